/*
 * Turns a new business file back into one of an earlier version, upgrades it, and checks that its
 * schema and rows come out right. A table of additions says what each step brought; makeVersion
 * removes whatever is later than the wanted version and stores that version number, so the next
 * open has real steps to run. The target schema is recorded in SetUp, before anything is removed.
 * Tests that want to watch or catch the upgrade reopen without migrating and call migrate
 * themselves. Further tests cover moved data, failing steps and versions that are too old or too
 * new.
 */
#include "database/schema_upgrade.h"
#include "domain/rules/qstring_printer.h"
#include "support/business_file.h"

#include <QFile>

namespace {

// What each release added, as the old files lack it: a table (no columns) or columns.
struct Addition {
    // The version that brought the addition. A file at that version already has it, so
    // makeVersion(84) keeps the entries of 84 and removes those from 85 on.
    int step;
    const char* table;
    const char* columns; // space-separated; nullptr when the step created the table
};
// A table may appear once as created and again for later columns. payroll_records came with 70:
// below that the whole table goes and its column entries are skipped, while at 84 the table stays
// and loses just advance_recovered (85) and tax_deduction (90). A new upgrade step needs its entry
// here, or the aged files would already contain what the step should add.
const Addition kAdditions[] = {
    {18, "inventory_lots", nullptr},
    {18, "stock_movements", nullptr},
    {18, "sales_invoice_items", "unit_id unit_factor"},
    {18, "purchase_invoice_items", "unit_id unit_factor"},
    {19, "payment_splits", nullptr},
    {19, "sales_invoices", "discount_type tax_amount"},
    {19, "purchase_invoices", "discount_type tax_amount"},
    {19, "sales_invoice_items", "tax_percent tax_amount"},
    {19, "purchase_invoice_items", "tax_percent tax_amount"},
    {19, "sales_returns",
     "warehouse_id returned_tax exchange_tax credit_note_no credit_amount currency_id exchange_rate_at_return"},
    {19, "sales_return_items", "unit_id unit_factor tax_percent tax_amount"},
    {20, "products", "product_type"},
    {21, "cash_flow", "currency_id exchange_rate_at_entry"},
    {22, "estimates", "currency_id exchange_rate_at_estimate"},
    {23, "account_groups", nullptr},
    {23, "account_group_names", nullptr},
    {23, "accounts", "group_id"},
    {24, "journal_lines", "currency_id exchange_rate_at_entry original_amount"},
    {25, "reminders", nullptr},
    {26, "languages", nullptr},
    {26, "translations", nullptr},
    {27, "production_entries", nullptr},
    {27, "production_raw_lines", nullptr},
    {27, "production_output_lines", nullptr},
    {28, "products", "expiry_date expiry_alert_months details"},
    {29, "products", "brand_id manufacturer_id"},
    {30, "sales_invoice_items", "warehouse_id"},
    {31, "purchase_invoice_items", "warehouse_id"},
    {32, "products", "is_active"},
    {33, "journal_entries", "created_by updated_at updated_by is_verified verified_at verified_by"},
    {34, "accounts", "is_pinned is_blocked is_locked"},
    {34, "account_attachments", nullptr},
    {35, "estimate_items", "unit_id unit_factor"},
    {36, "sales_invoices", "is_edited edited_by_user_id"},
    {37, "purchase_invoices", "is_edited edited_by_user_id"},
    {38, "stock_adjustments", nullptr},
    {38, "stock_adjustment_items", nullptr},
    {39, "estimate_items", "warehouse_id"},
    {40, "sales_invoices", "cash_account_id"},
    {41, "purchase_invoices", "cash_account_id"},
    {41, "expenses", "cash_account_id"},
    {42, "sales_invoices", "sold_by_user_id"},
    {43, "users", "pin_hash pin_failed_attempts pin_locked_until"},
    {46, "production_raw_relations", nullptr},
    {46, "production_relation_raw_items", nullptr},
    {46, "production_relation_output_items", nullptr},
    {47, "auto_production_entries", nullptr},
    {47, "auto_production_raw_lines", nullptr},
    {47, "auto_production_output_lines", nullptr},
    {51, "purchase_invoices", "transit_status"},
    {51, "purchase_invoice_items", "received_qty"},
    {51, "transits", nullptr},
    {51, "transit_items", nullptr},
    {51, "transit_expenses", nullptr},
    {53, "fiscal_years", nullptr},
    {54, "production_raw_relations", "name"},
    {56, "depot_items", nullptr},
    {56, "depot_stock_ins", nullptr},
    {56, "depot_stock_outs", nullptr},
    {57, "inventory_lots", "expiry_date"},
    {57, "stock_movements", "batch_number"},
    {58, "purchase_returns", "currency_id exchange_rate_at_return"},
    {59, "sales_invoice_items", "batch_number"},
    {60, "products", "custom_field1 custom_field2 custom_field3"},
    {61, "products", "track_imei"},
    {61, "sales_invoice_items", "imei_numbers"},
    {61, "product_imeis", nullptr},
    {62, "accounts", "is_system"},
    {63, "document_categories", nullptr},
    {63, "documents", nullptr},
    {63, "document_files", nullptr},
    {64, "audit_logs", nullptr},
    {64, "login_activities", nullptr},
    {65, "departments", nullptr},
    {66, "designations", nullptr},
    {67, "shifts", nullptr},
    {68, "employees", nullptr},
    {69, "attendance_records", nullptr},
    {70, "payroll_records", nullptr},
    {71, "payroll_records", "paid_from_account_id"},
    {72, "leave_types", nullptr},
    {72, "leave_requests", nullptr},
    {73, "payroll_records", "unpaid_leave_days"},
    {74, "payroll_records", "overtime_minutes"},
    {75, "overtime_entries", nullptr},
    {75, "payroll_records", "overtime_amount"},
    {76, "fixed_asset_categories", nullptr},
    {77, "fixed_assets", nullptr},
    {78, "asset_vouchers", nullptr},
    {78, "asset_voucher_lines", nullptr},
    {79, "asset_maintenances", nullptr},
    {80, "asset_maintenances", "vendor_account_id"},
    {82, "asset_vouchers", "vendor_account_id currency_id exchange_rate"},
    {82, "asset_maintenances", "maintenance_no"},
    {83, "services", nullptr},
    {83, "service_invoices", nullptr},
    {83, "service_invoice_items", nullptr},
    {84, "hr_loans", nullptr},
    {84, "hr_loan_repayments", nullptr},
    {84, "hr_loan_attachments", nullptr},
    {84, "payroll_records", "loan_deduction"},
    {85, "employee_advances", nullptr},
    {85, "employee_advance_recoveries", nullptr},
    {85, "payroll_records", "advance_recovered"},
    {85, "production_output_lines", "qty_damage damage_cost"},
    {85, "auto_production_output_lines", "qty_damage damage_cost"},
    {86, "production_output_lines", "cost_percent expenses"},
    {87, "sale_additional_services", nullptr},
    {88, "sale_additional_services", "currency_id entry_cost entry_sale_price"},
    {89, "roles", nullptr},
    {90, "employees", "tax_type tax_value"},
    {90, "payroll_records", "tax_deduction"},
    {90, "salary_tax_payments", nullptr},
    {91, "production_raw_lines", "unit_id unit_factor"},
    {91, "production_output_lines", "unit_id unit_factor"},
    {91, "production_relation_raw_items", "unit_id unit_factor"},
    {91, "production_relation_output_items", "unit_id unit_factor"},
    {91, "auto_production_raw_lines", "unit_id unit_factor"},
    {91, "auto_production_output_lines", "unit_id unit_factor"},
    {91, "production_raw_relations", "primary_unit_id primary_unit_factor"},
    {92, "warehouse_transfer_items", "unit_id unit_factor"},
};

// The items of a CREATE statement, sorted: column order differs after ADD COLUMN, the
// definitions (type, null, default, check) must not.
QString normalisedCreate(const QString& sql)
{
    // Splits the statement at its first opening and last closing bracket. Text after the last one,
    // such as WITHOUT ROWID, takes no part in the comparison.
    const qsizetype open = sql.indexOf(u'(');
    const QString head = sql.left(open).simplified();
    const QString body = sql.mid(open + 1, sql.lastIndexOf(u')') - open - 1);
    QStringList items;
    int depth = 0;
    bool quoted = false;
    QString current;
    for (QChar c : body) {
        // A doubled quote inside a literal flips the flag twice and so leaves it as it was.
        if (c == u'\'')
            quoted = !quoted;
        if (!quoted && c == u'(')
            ++depth;
        if (!quoted && c == u')')
            --depth;
        // A comma separates items just at the outer level and outside quotes. "CREATE TABLE t (b
        // TEXT, a INT CHECK (a IN (1, 2)))" gives two items and comes back as "CREATE TABLE t (a
        // INT CHECK (a IN (1, 2)), b TEXT)".
        if (!quoted && depth == 0 && c == u',') {
            items.append(current.simplified());
            current.clear();
        } else {
            current += c;
        }
    }
    // The last item has no comma after it, so it is added here.
    items.append(current.simplified());
    items.sort();
    return head + QStringLiteral(" (") + items.join(QStringLiteral(", ")) + u')';
}

class SchemaUpgradeTest : public BusinessFileTest {
protected:
    void SetUp() override
    {
        BusinessFileTest::SetUp();
        // Both texts are taken from the untouched new file. The first holds tables alone, for
        // checking the steps by themselves; the second also holds indexes, triggers and views,
        // which must be back after a full open.
        m_newSchema = schemaText(false);
        m_newSchemaWithIndexes = schemaText(true);
    }

    QString schemaText(bool withIndexes)
    {
        QStringList lines;
        // Indexes that SQLite makes by itself for keys have no SQL text and are left out. The
        // fixed order makes two texts comparable line by line.
        const SqlResult rows = db().customSelect(
            QStringLiteral("SELECT type, name, sql FROM sqlite_master WHERE sql IS NOT NULL ORDER BY type, name"));
        for (const auto& row : rows.rows) {
            if (row[0].toText() == QStringLiteral("table"))
                lines.append(normalisedCreate(row[2].toText()));
            else if (withIndexes)
                lines.append(row[2].toText());
        }
        return lines.join(u'\n');
    }

    // Turns the new file into one written at that version: what later steps add is removed.
    void makeVersion(int version)
    {
        // Names of the tables removed in the first pass; the second pass must not try to alter
        // them.
        std::set<QString> dropped;
        for (const Addition& a : kAdditions) {
            if (a.step <= version || a.columns)
                continue;
            // Whole tables go first. Triggers and views that mention them have to follow before
            // the second pass, since SQLite reads the whole schema again when it drops a column
            // and fails on a reference to a missing table.
            db().dropTable(QString::fromLatin1(a.table));
            dropped.insert(QString::fromLatin1(a.table));
            // Nor did the triggers on other tables that read it.
            for (const auto& row : db().customSelect(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'trigger' AND sql LIKE ?"),
                                                     {QStringLiteral("%") + QString::fromLatin1(a.table) + QStringLiteral("%")})
                                       .rows)
                db().customStatement(QStringLiteral("DROP TRIGGER \"%1\"").arg(row[0].toText()));
            // Nor the views over it (a folded search index reads its table through one).
            for (const auto& row : db().customSelect(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'view' AND sql LIKE ?"),
                                                     {QStringLiteral("%") + QString::fromLatin1(a.table) + QStringLiteral("%")})
                                       .rows)
                db().customStatement(QStringLiteral("DROP VIEW \"%1\"").arg(row[0].toText()));
        }
        // The second pass removes single columns from tables that already existed at the wanted
        // version.
        for (const Addition& a : kAdditions) {
            if (a.step <= version || !a.columns || dropped.count(QString::fromLatin1(a.table)))
                continue;
            for (const QString& column : QString::fromLatin1(a.columns).split(u' ')) {
                // Indexes and triggers made at open over a later column did not exist at that version either.
                // A trigger on another table that reads the column goes too.
                const SqlResult local = db().customSelect(
                    QStringLiteral("SELECT type, name FROM sqlite_master WHERE type IN ('index', 'trigger') AND (tbl_name = ? "
                                   "OR (type = 'trigger' AND sql LIKE '%' || ? || '%')) AND sql LIKE ?"),
                    {QString::fromLatin1(a.table), QString::fromLatin1(a.table), QStringLiteral("%") + column + QStringLiteral("%")});
                // SQLite refuses to drop a column that an index or trigger still uses, so these go
                // before the ALTER TABLE. The search goes by text and may catch more than needed,
                // which does no harm to the checks as long as the open makes them again.
                for (const auto& row : local.rows)
                    db().customStatement(QStringLiteral("DROP %1 \"%2\"").arg(row[0].toText().toUpper(), row[1].toText()));
                db().customStatement(
                    QStringLiteral("ALTER TABLE \"%1\" DROP COLUMN \"%2\"").arg(QString::fromLatin1(a.table), column));
            }
        }
        // Set last, when the schema fits the number. This stored number is what a later open
        // starts from.
        setVersion(version);
    }
    void setVersion(int version) { db().customStatement(QStringLiteral("PRAGMA user_version = %1").arg(version)); }
    qint64 version() { return scalar(QStringLiteral("PRAGMA user_version")); }
    qint64 scalar(const QString& sql, const SqlArgs& args = {}) { return db().customSelect(sql, args).scalar().toInt(); }
    SqlResult select(const QString& sql) { return db().customSelect(sql); }
    void exec(const QString& sql) { db().customStatement(sql); }

    // Runs the steps alone, without the rest of an open, and returns their labels in the order
    // they ran. The starting version is passed in and not read from the file, so a test may run
    // old steps over a schema that already has their additions.
    QStringList stepsFrom(int from)
    {
        QStringList labels;
        db().transaction([&] { upgradeSchema(db(), from, [&](const QString& step) { labels.append(step); }); });
        return labels;
    }

    // Every row of every table on disk, as text; the product search index is derived from the
    // products rows and keeps some of its tables without rowids.
    QStringList content()
    {
        QStringList lines;
        for (const auto& table : select(QStringLiteral("SELECT name, sql LIKE '%WITHOUT ROWID' FROM sqlite_master WHERE type = "
                                                       "'table' AND name NOT GLOB 'products_search*' AND name NOT GLOB "
                                                       "'accounts_search*' ORDER BY name"))
                                     .rows) {
            const QString name = table.front().toText();
            // A table without rowid reads in the order of its key.
            const QString order = table[1].toBool() ? QString() : QStringLiteral(" ORDER BY rowid");
            for (const auto& row : select(QStringLiteral("SELECT * FROM \"%1\"").arg(name) + order).rows) {
                // The table name leads each line, so the same values in two tables stay distinct.
                QStringList values{name};
                for (const SqlValue& value : row)
                    values.append(value.isNull() ? QStringLiteral("<null>") : value.toText());
                lines.append(values.join(u'|'));
            }
        }
        return lines;
    }

    // These three tables exist in every version the tests go back to; the list of additions has no
    // entry that creates them. The rows can therefore be planted in the new schema and outlive
    // makeVersion.
    void addBusinessRows()
    {
        exec(QStringLiteral(
            "INSERT INTO currencies (id, tenant_id, code, symbol, name_en) VALUES ('c1', 't1', 'AFN', 'A', 'Afghani')"));
        exec(QStringLiteral("INSERT INTO coa_accounts (id, tenant_id, account_code, name_en, account_type) "
                            "VALUES ('a1', 't1', '1000', 'Cash', 'asset')"));
        exec(QStringLiteral("INSERT INTO accounts (id, tenant_id, type, name) VALUES ('p1', 't1', 'customer', 'Ali')"));
    }

    QString m_newSchema;
    QString m_newSchemaWithIndexes;
};

// The parameter is the stored version the file starts from.
class OldFileTest : public SchemaUpgradeTest, public ::testing::WithParamInterface<int> {};

TEST_P(OldFileTest, ReachesTheNewSchemaThroughItsStepsAndKeepsItsRows)
{
    const int from = GetParam();
    addBusinessRows();
    makeVersion(from);
    // Makes sure that ageing the file removed something; otherwise the upgrade below would have
    // nothing to prove.
    ASSERT_NE(schemaText(false), m_newSchema);
    // Opens the file without upgrading it, so the steps can first be tried on their own.
    reopen(false);

    // The steps alone, without the heal, must bring every table and column back.
    EXPECT_THROW(db().transaction([&] {
        upgradeSchema(db(), from);
        // Compared without indexes and triggers, as the steps are checked here for tables and
        // columns.
        EXPECT_EQ(schemaText(false), m_newSchema);
        // Thrown on purpose: it rolls the trial back, so that migrate below starts from the old
        // schema again. The check around it expects this very exception.
        throw std::runtime_error("undo");
    }),
                 std::runtime_error);

    db().migrate();
    // The current schema version. A new upgrade step raises it here and in the other tests that
    // name it.
    EXPECT_EQ(version(), 92);
    EXPECT_EQ(schemaText(true), m_newSchemaWithIndexes);
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM currencies WHERE id = 'c1' AND code = 'AFN'")), 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM coa_accounts WHERE id = 'a1' AND account_code = '1000'")), 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM accounts WHERE id = 'p1' AND name = 'Ali'")), 1);
    // The open puts a copy of the old file beside it, named after the version it had.
    EXPECT_TRUE(QFile::exists(filePath() + QStringLiteral(".pre-upgrade-%1.db").arg(from)));
}

// 16 is the oldest version that is upgraded step by step, as 15 is rebuilt instead, and 91 is one
// step short of the current one.
INSTANTIATE_TEST_SUITE_P(Versions, OldFileTest, ::testing::Values(16, 30, 50, 84, 91));

TEST_F(SchemaUpgradeTest, AFileAtFifteenIsRebuiltEmptyAndForeignTablesStay)
{
    addBusinessRows();
    // A table the program does not know. The rebuild replaces the program's own tables and must
    // leave this one with its row.
    exec(QStringLiteral("CREATE TABLE legacy_notes (note TEXT)"));
    exec(QStringLiteral("INSERT INTO legacy_notes VALUES ('kept')"));
    setVersion(15);
    EXPECT_EQ(stepsFrom(15), QStringList{QStringLiteral("rebuild")});

    // Marked as 15 once more, so that the open takes the rebuild path too and not just the direct
    // call above.
    setVersion(15);
    reopen();
    EXPECT_EQ(version(), 92);
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM currencies")), 0);
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM coa_accounts")), 0);
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM legacy_notes")), 1);
    // Removed before the comparison, as the schema text lists every table on disk and the target
    // was recorded without this one.
    exec(QStringLiteral("DROP TABLE legacy_notes"));
    EXPECT_EQ(schemaText(true), m_newSchemaWithIndexes);
}

TEST_F(SchemaUpgradeTest, StepsRunInTheReleaseOrderAboveTheStoredVersion)
{
    makeVersion(84);
    // The order is not numeric: 87 comes first, then 92 counting down, and 85 runs as two separate
    // steps. Steps may rely on this order, so it is compared as a whole.
    EXPECT_EQ(stepsFrom(84), (QStringList{"87", "92", "91", "90", "89", "88", "86", "85 (first)", "85 (second)"}));
    // The schema already has everything at this point, so the steps must also cope with additions
    // that are present.
    EXPECT_EQ(stepsFrom(91), QStringList{QStringLiteral("92")});

    const QStringList all = stepsFrom(16);
    // Fixed so that the positions below mean something. Step 17 stands at 0, which puts 43 at 26;
    // the last slice starts at 58 and holds 15 labels, and 58 + 15 = 73.
    ASSERT_EQ(all.size(), 73);
    EXPECT_EQ(all.mid(0, 3), (QStringList{"17", "18", "19"}));
    // There are no steps labelled 44, 45, 49 or 50, so 46 follows 43 and 51 follows 48.
    EXPECT_EQ(all.mid(26, 5), (QStringList{"43", "46", "47", "48", "51"}));
    EXPECT_EQ(
        all.mid(58),
        (QStringList{"79", "80", "87", "92", "91", "90", "89", "88", "86", "85 (first)", "85 (second)", "84", "83", "82", "81"}));
}

TEST_F(SchemaUpgradeTest, TheSupplierVocabularyChangesOnlyBelowSeventeen)
{
    // 16 is below the limit and has the words changed; 17 is the counter-check with the same rows,
    // where nothing may change.
    for (int from : {16, 17}) {
        SCOPED_TRACE(from);
        // The second round plants the same ids again, and rows changed in the first round must not
        // be counted.
        for (const char* table : {"accounts", "currency_balances", "currency_ledger_entries", "currency_running_balances"})
            db().customStatement(QStringLiteral("DELETE FROM %1").arg(QString::fromLatin1(table)));
        exec(QStringLiteral("INSERT INTO accounts (id, tenant_id, type, name) VALUES ('s', 't1', 'supplier', 'S'), "
                            "('c', 't1', 'customer', 'C')"));
        // The first two values are to be changed to their vendor forms. The third differs by a
        // capital letter and must stay in both rounds.
        exec(QStringLiteral("INSERT INTO currency_balances (id, tenant_id, entity_type, entity_id, currency_id) VALUES "
                            "('b1', 't1', 'supplier', 's', 'c1'), ('b2', 't1', 'supplier_credit', 's', 'c1'), "
                            "('b3', 't1', 'Supplier', 's', 'c1')"));
        stepsFrom(from);
        const bool changed = from == 16;
        EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM accounts WHERE type = 'vendor'")), changed ? 1 : 0);
        EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM accounts WHERE type = 'customer'")), 1);
        EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM currency_balances WHERE entity_type = 'vendor_credit'")),
                  changed ? 1 : 0);
        EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM currency_balances WHERE entity_type = 'Supplier'")), 1);
    }
}

class BackfillTest : public SchemaUpgradeTest {
protected:
    void makeStockFile()
    {
        // At 17 the tables for lots and stock movements do not exist yet; step 18 creates them and
        // fills them from the rows planted here.
        makeVersion(17);
        // The default warehouse W1 is the younger one and is planted second, so stock assigned by
        // age or by row order would end up in W2.
        exec(QStringLiteral("INSERT INTO warehouses (id, tenant_id, name_en, is_default, created_at) VALUES "
                            "('W2', 't1', 'Second', 0, 100), ('W1', 't1', 'Main', 1, 200)"));
        // P has 10 pieces, but its warehouse rows below hold 3 + 2 = 5, so 5 are in no warehouse.
        // Q is at -1 and has nothing to open a lot with.
        exec(QStringLiteral("INSERT INTO products (id, tenant_id, name_en, quantity, purchase_price) VALUES "
                            "('P', 't1', 'Pen', 10, 1.5), ('Q', 't1', 'Quill', -1, 2)"));
        exec(QStringLiteral("INSERT INTO product_warehouse_stock (id, product_id, warehouse_id, quantity, updated_at) VALUES "
                            "('s1', 'P', 'W1', 3, 1000), ('s2', 'P', 'W2', 2, 1000), ('s3', 'Q', 'W1', 0, 1000), "
                            "('s4', 'Q', 'W2', -1, 1000)"));
    }
    // Writes each lot as one line, for example "P W1 3 @1.5 opening id32": product, warehouse,
    // quantity left, unit cost, reference type and length of the id. An id with anything but
    // lowercase hex digits gets " not hex" at the end.
    QStringList lots()
    {
        QStringList out;
        for (const auto& row : select(QStringLiteral("SELECT product_id, warehouse_id, qty_remaining, unit_cost, reference_type, "
                                                     "length(id), id GLOB '*[^0-9a-f]*' FROM inventory_lots "
                                                     "ORDER BY product_id, warehouse_id, qty_remaining"))
                                   .rows)
            out.append(QStringLiteral("%1 %2 %3 @%4 %5 id%6%7")
                           .arg(row[0].toText(), row[1].toText())
                           .arg(row[2].toReal())
                           .arg(row[3].toReal())
                           .arg(row[4].toText())
                           .arg(row[5].toInt())
                           .arg(row[6].toInt() ? QStringLiteral(" not hex") : QString()));
        return out;
    }
    QStringList stock()
    {
        QStringList out;
        for (const auto& row : select(QStringLiteral("SELECT product_id, warehouse_id, quantity FROM product_warehouse_stock "
                                                     "ORDER BY product_id, warehouse_id"))
                                   .rows)
            out.append(QStringLiteral("%1 %2 %3").arg(row[0].toText(), row[1].toText()).arg(row[2].toReal()));
        return out;
    }
    void expectBackfilled()
    {
        // P gets a lot for each warehouse row, 3 in W1 and 2 in W2, and one more of 5 in W1, the
        // default, for the rest. All carry the purchase price 1.5, and Q gets none.
        EXPECT_EQ(lots(), (QStringList{"P W1 3 @1.5 opening id32", "P W1 5 @1.5 opening id32", "P W2 2 @1.5 opening id32"}));
        EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM stock_movements WHERE movement_type = 'opening' "
                                        "AND reference_type = 'opening'")),
                  3);
        // One movement for each lot: 3 + 5 + 2 = 10, the quantity the product had before.
        EXPECT_EQ(scalar(QStringLiteral("SELECT sum(qty_delta) FROM stock_movements")), 10);
        // The warehouse rows now agree with the lots: W1 went from 3 to 3 + 5 = 8, and the -1 of Q
        // in W2 was raised to 0.
        EXPECT_EQ(stock(), (QStringList{"P W1 8", "P W2 2", "Q W1 0", "Q W2 0"}));
        EXPECT_EQ(scalar(QStringLiteral("SELECT quantity FROM products WHERE id = 'P'")), 10);
        EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM inventory_lots WHERE batch_number IS NOT NULL "
                                        "OR expiry_date IS NOT NULL")),
                  0);
    }
};

TEST_F(BackfillTest, OpeningLotsComeFromTheWarehouseRowsAndTheRemainderAndOpeningTwiceChangesNothing)
{
    makeStockFile();
    reopen();
    expectBackfilled();
    // The stored version is current by now, so the backfill must not run again; doing so would
    // double the lots.
    reopen();
    expectBackfilled();
}

TEST_F(BackfillTest, AFailureAfterTheBackfillUndoesItSoTheNextOpenDoesNotDoubleIt)
{
    makeStockFile();
    exec(QStringLiteral("DROP TABLE cash_flow")); // step 21 adds to it
    reopen(false);
    try {
        db().migrate();
        FAIL() << "the open should fail";
    } catch (const SchemaUpgradeException& error) {
        // The exception names the step that failed. Step 18 with its backfill ran before it in the
        // same upgrade.
        EXPECT_EQ(error.step(), QStringLiteral("21"));
        EXPECT_NE(QString::fromUtf8(error.what()).indexOf(QStringLiteral("step 21")), -1) << error.what();
    }
    // All steps share one transaction, so even the table created by step 18 is gone and the
    // version is unchanged. Had the lots stayed, the next open would add them a second time.
    EXPECT_FALSE(db().tablesOnDisk().contains(QStringLiteral("inventory_lots")));
    EXPECT_EQ(version(), 17);

    // Puts the missing table back in its current form, so the retry gets past step 21 and the
    // result can be compared with a normal upgrade.
    db().createTable(CashFlowTable::schema());
    reopen();
    expectBackfilled();
}

TEST_F(SchemaUpgradeTest, AFailedStepLeavesTheFileAsItWasAndTheCopyBesideIt)
{
    addBusinessRows();
    makeVersion(84);
    exec(QStringLiteral("DROP TABLE production_output_lines")); // step 91 adds to it, after 87 and 92 ran
    // Both snapshots are taken after the table was dropped, as the file has to return to exactly
    // this state and not to a complete one.
    const QStringList rowsBefore = content();
    const QString schemaBefore = schemaText(true);
    reopen(false);

    try {
        db().migrate();
        FAIL() << "the open should fail";
    } catch (const SchemaUpgradeException& error) {
        EXPECT_EQ(error.step(), QStringLiteral("91"));
    }
    EXPECT_EQ(version(), 84);
    EXPECT_EQ(content(), rowsBefore);
    EXPECT_EQ(schemaText(true), schemaBefore);

    // The copy stays after a failure. It is opened as a database of its own to show that it holds
    // the old version and the old rows.
    const QString copy = filePath() + QStringLiteral(".pre-upgrade-84.db");
    ASSERT_TRUE(QFile::exists(copy));
    auto connection = SqliteExecutor::openEncrypted(copy, databaseKeyForPassword(QStringLiteral("secret1")));
    AppDatabase copied(*connection);
    EXPECT_EQ(copied.customSelect(QStringLiteral("PRAGMA user_version")).scalar().toInt(), 84);
    EXPECT_EQ(copied.customSelect(QStringLiteral("SELECT name_en FROM currencies WHERE id = 'c1'")).scalar().toText(),
              QStringLiteral("Afghani"));
    // The copy is encrypted like the file itself: a key from another password does not open it.
    EXPECT_THROW(SqliteExecutor::openEncrypted(copy, databaseKeyForPassword(QStringLiteral("other"))),
                 InvalidAccountPasswordException);
}

TEST_F(SchemaUpgradeTest, AFileFromANewerProgramIsRefusedAndKeepsItsVersion)
{
    addBusinessRows();
    // Higher than the current 92, as if a later program had written the file.
    setVersion(95);
    reopen(false);
    try {
        db().migrate();
        FAIL() << "the open should fail";
    } catch (const NewerSchemaException& error) {
        EXPECT_NE(QString::fromUtf8(error.what()).indexOf(QStringLiteral("newer version")), -1);
    }
    // The number must stay as it is, so that the newer program still recognises its own file.
    EXPECT_EQ(version(), 95);
}

TEST_F(SchemaUpgradeTest, OutputLinesGetTheirCostShareAndAnOrphanLineGetsZero)
{
    // Version 85 has the output lines but not yet cost_percent, which step 86 adds and fills.
    makeVersion(85);
    exec(QStringLiteral("INSERT INTO production_entries (id, tenant_id, production_number, total_raw_cost) VALUES "
                        "('e1', 't1', 'PR-1', 120), ('e0', 't1', 'PR-2', 0)"));
    // One line for each case: l1 has an entry with a raw cost of 120, the entry of l0 has a raw
    // cost of 0, and the orphan names an entry that does not exist.
    exec(QStringLiteral("INSERT INTO production_output_lines (id, production_entry_id, product_id, warehouse_id, qty, "
                        "unit_cost, total_cost) VALUES ('l1', 'e1', 'p', 'w', 1, 30, 30), ('l0', 'e0', 'p', 'w', 1, 5, 5), "
                        "('orphan', 'gone', 'p', 'w', 1, 5, 5)"));
    reopen();
    EXPECT_EQ(version(), 92);
    const SqlResult rows = select(QStringLiteral("SELECT id, cost_percent FROM production_output_lines ORDER BY id"));
    ASSERT_EQ(rows.rows.size(), 3u);
    EXPECT_EQ(rows.rows[0][0].toText(), QStringLiteral("l0"));
    // With a total of 0 there is nothing to divide by, so the share is 0 and not NULL.
    EXPECT_EQ(rows.rows[0][1].toReal(), 0.0);
    // The line l1: 30 of 120 is 25 per cent.
    EXPECT_EQ(rows.rows[1][1].toReal(), 25.0);
    EXPECT_EQ(rows.rows[2][0].toText(), QStringLiteral("orphan"));
    EXPECT_EQ(rows.rows[2][1].toReal(), 0.0);
}

TEST_F(SchemaUpgradeTest, MaintenancesAreNumberedPerTenantByDateThenId)
{
    // At 81 the table exists without maintenance_no, which step 82 adds and fills.
    makeVersion(81);
    const qint64 march1 = QDateTime(QDate(2026, 3, 1), QTime(0, 0)).toSecsSinceEpoch();
    const qint64 march5 = QDateTime(QDate(2026, 3, 5), QTime(0, 0)).toSecsSinceEpoch();
    // The rows go in as b, c, a, so numbering by insertion would show. The marker %1 stands there
    // twice, and a single arg call fills both places.
    exec(QStringLiteral("INSERT INTO asset_maintenances (id, tenant_id, asset_id, maintenance_date) VALUES "
                        "('m-b', 't1', 'a', %1), ('m-c', 't1', 'a', %2), ('m-a', 't1', 'a', %1), ('m-z', 't2', 'a', %2)")
             .arg(march1)
             .arg(march5));
    reopen();
    const SqlResult rows = select(QStringLiteral("SELECT id, maintenance_no FROM asset_maintenances ORDER BY id"));
    QStringList numbers;
    for (const auto& row : rows.rows)
        numbers.append(row[0].toText() + u'=' + row[1].toText());
    // In t1 the two rows of 1 March come first, ordered by id because their dates are equal, and 5
    // March follows as number 3. Tenant t2 has its own count and starts at 1 again.
    EXPECT_EQ(numbers, (QStringList{"m-a=MT-000001", "m-b=MT-000002", "m-c=MT-000003", "m-z=MT-000001"}));
}

} // namespace
