/*
 * Inserts rows by plain SQL, so a test decides each figure and date itself and no service derives
 * or checks them. The catalogue comes first, then runs, then the lines, audit entries and
 * movements that name a run by its id. Manual and automatic runs live in separate tables, and a
 * flag on the line methods picks between them. All inserts pass through one statement helper and
 * write to whichever database was set last.
 */
#pragma once

#include "database/app_database.h"

#include <QString>
#include <QVariant>

// Production runs, their lines, audit entries and stock movements written straight into a
// business file's tables of tenant t1, as the manual and automatic production services leave them.
class ProductionRows {
public:
    // Leaves the database pointer null, so writeTo() must come before any insert.
    ProductionRows() = default;
    explicit ProductionRows(AppDatabase& db)
        : m_db(&db)
    {
    }
    // The id counter runs on when the target changes, so ids do not start over in the new file.
    void writeTo(AppDatabase& db) { m_db = &db; }

    // Units, two warehouses, the afghani (base) and the dollar, bread, cake, flour and sugar in
    // pieces, tea in boxes of 12, and two formulas, one without a name.
    void seedCatalogue()
    {
        // Units precede the products that use them, and products precede the formulas that name
        // them, so each reference points at a row already written.
        exec("INSERT INTO units (id, tenant_id, name_en) VALUES ('pc', 't1', 'Piece'), ('box', 't1', 'Box'), ('kg', 't1', 'Kg')");
        exec("INSERT INTO warehouses (id, tenant_id, name_en) VALUES ('w1', 't1', 'Main'), ('w2', 't1', 'Back')");
        exec("INSERT INTO currencies (id, tenant_id, code, symbol, name_en, is_base) VALUES ('afn', 't1', 'AFN', '؋', 'Afghani', 1), "
             "('usd', 't1', 'USD', '$', 'Dollar', 0)");
        product("bread", "Bread", 100, "finished_goods");
        product("cake", "Cake", 0, "finished_goods");
        product("flour", "Flour", 0, "raw_material");
        product("sugar", "Sugar", 0, "raw_material");
        // Boxes of 12 pieces: a line without a factor counts in boxes.
        exec("INSERT INTO products (id, tenant_id, name_en, unit_id, unit2_id, unit2_factor, product_type) VALUES "
             "('tea', 't1', 'Tea', 'pc', 'box', 12, 'finished_goods')");
        // The second formula's name is three spaces rather than NULL, so a reader has to trim it
        // to see that it is blank.
        exec("INSERT INTO production_raw_relations (id, tenant_id, name, primary_product_id) VALUES ('f1', 't1', 'Bread mix', 'bread'), "
             "('f2', 't1', '   ', 'cake')");
    }

    // Decoded as UTF-8 because the currency statement holds the afghani sign.
    void exec(const char* sql, const SqlArgs& args = {}) { m_db->customStatement(QString::fromUtf8(sql), args); }
    void product(const char* id, const char* name, double price, const char* type)
    {
        // Id, name and type are read as Latin-1, so text beyond that range would be garbled here.
        // The unit is fixed to pieces.
        exec("INSERT INTO products (id, tenant_id, name_en, unit_id, selling_price, product_type) VALUES (?, 't1', ?, 'pc', ?, ?)",
             {QString::fromLatin1(id), QString::fromLatin1(name), price, QString::fromLatin1(type)});
    }
    void manualRun(const QString& id, const QString& number, qint64 when, double raw, const QVariant& comment = {},
                   const QString& currency = QStringLiteral("afn"), const QString& tenant = QStringLiteral("t1"))
    {
        // A null comment is stored as SQL NULL, not as empty text.
        exec("INSERT INTO production_entries (id, tenant_id, production_number, currency_id, comment, total_raw_cost, entry_date) "
             "VALUES (?, ?, ?, ?, ?, ?, ?)",
             {id, tenant, number, currency, comment.isNull() ? SqlValue() : SqlValue(comment.toString()), raw, when});
    }
    void autoRun(const QString& id, const QString& number, qint64 when, const QString& relation, double raw, double labor,
                 const QString& currency = QStringLiteral("afn"))
    {
        // Labor is stored as system_expenses and bound ahead of raw, the reverse of the parameter
        // order.
        exec("INSERT INTO auto_production_entries (id, tenant_id, production_number, currency_id, relation_id, system_expenses, "
             "total_raw_cost, entry_date) VALUES (?, 't1', ?, ?, ?, ?, ?, ?)",
             {id, number, currency, relation, labor, raw, when});
    }
    // The total is stored as given, not worked out from quantity and cost. Expenses and batch
    // reach manual lines only; for an automatic run both arguments are ignored.
    void output(bool manual, const QString& run, const QString& productId, double qty, double unitCost, double total,
                double damage = 0, double expenses = 0, double factor = 1, const QVariant& batch = {})
    {
        const QString id = QStringLiteral("o%1").arg(++m_ids);
        if (manual)
            exec("INSERT INTO production_output_lines (id, production_entry_id, product_id, warehouse_id, qty, unit_cost, total_cost, "
                 "qty_damage, expenses, unit_factor, batch_number) VALUES (?, ?, ?, 'w1', ?, ?, ?, ?, ?, ?, ?)",
                 {id, run, productId, qty, unitCost, total, damage, expenses, factor,
                  batch.isNull() ? SqlValue() : SqlValue(batch.toString())});
        else
            exec("INSERT INTO auto_production_output_lines (id, auto_production_entry_id, product_id, warehouse_id, qty, unit_cost, "
                 "total_cost, qty_damage, unit_factor) VALUES (?, ?, ?, 'w1', ?, ?, ?, ?, ?)",
                 {id, run, productId, qty, unitCost, total, damage, factor});
    }
    // The total cost covers the used quantity alone: 10 used and 2 damaged at 5 each store 50. The
    // recycled quantity is dropped for an automatic run, and for a manual one it is bound before
    // the damaged quantity, unlike in the parameters.
    void raw(bool manual, const QString& run, const QString& productId, double used, double damaged, double recycled,
             double unitCost, double factor = 1)
    {
        const QString id = QStringLiteral("r%1").arg(++m_ids);
        if (manual)
            exec("INSERT INTO production_raw_lines (id, production_entry_id, product_id, warehouse_id, lot_id, qty_used, qty_recycle, "
                 "qty_damage, unit_cost, total_cost, unit_factor) VALUES (?, ?, ?, 'w1', '', ?, ?, ?, ?, ?, ?)",
                 {id, run, productId, used, recycled, damaged, unitCost, used * unitCost, factor});
        else
            exec("INSERT INTO auto_production_raw_lines (id, auto_production_entry_id, product_id, warehouse_id, qty_used, qty_damage, "
                 "unit_cost, total_cost, unit_factor) VALUES (?, ?, ?, 'w1', ?, ?, ?, ?, ?)",
                 {id, run, productId, used, damaged, unitCost, used * unitCost, factor});
    }
    void audit(const QString& run, const char* action, const QString& userId, const QVariant& userName, qint64 when)
    {
        // Module and entity table are constants, so only the run id ties the entry to its run.
        exec("INSERT INTO audit_logs (id, tenant_id, occurred_at, user_id, user_name, module, action, entity_table, record_id) "
             "VALUES (?, 't1', ?, ?, ?, 'production', ?, 'production_entries', ?)",
             {QStringLiteral("a%1").arg(++m_ids), when, userId, userName.isNull() ? SqlValue() : SqlValue(userName.toString()),
              QString::fromLatin1(action), run});
    }
    // The sign of qty gives the direction: above zero is stock in, below zero stock out.
    void movement(const QString& productId, double qty, double unitCost, const char* type, const QVariant& referenceType,
                  const QVariant& run, qint64 when, const QVariant& batch = {}, const QString& warehouse = QStringLiteral("w1"))
    {
        const auto opt = [](const QVariant& v) { return v.isNull() ? SqlValue() : SqlValue(v.toString()); };
        // The braced list is evaluated left to right, so the id raises the counter before
        // created_at adds it. With the counter at 4 and when at 1000, the row is m5, created at
        // 1005; movements of the same date thus keep their writing order.
        exec("INSERT INTO stock_movements (id, tenant_id, product_id, warehouse_id, qty_delta, unit_cost, movement_type, "
             "reference_type, reference_id, batch_number, movement_date, created_at) VALUES (?, 't1', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
             {QStringLiteral("m%1").arg(++m_ids), productId, warehouse, qty, unitCost, QString::fromLatin1(type), opt(referenceType),
              opt(run), opt(batch), when, when + m_ids});
    }

private:
    AppDatabase* m_db = nullptr;
    // Shared by lines, audit entries and movements, with a letter for each kind: an output
    // followed by a raw line gives o1 and r2. Two writers on one file would both start at 1 and
    // repeat ids.
    int m_ids = 0;
};
