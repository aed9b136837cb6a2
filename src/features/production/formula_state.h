#pragma once

#include "database/schema_inventory.h"
#include "database/schema_production.h"
#include "domain/production/production_formula_service.h"
#include "domain/stock/unit_options.h"
#include "session/business_worker_job.h"
#include "session/module_environment.h"

#include <QList>
#include <QString>

#include <exception>
#include <functional>
#include <map>

class QWidget;
#include <optional>

// What the formula screens work with besides the module basics.
struct FormulaEnvironment : ModuleEnvironment {
    using ModuleEnvironment::ModuleEnvironment;

    // Where the screen's writes run: the business's worker in the workspace; none in tests,
    // which write on a later turn.
    WorkerRun runOnWorker;
    // The add or edit right of the tab's scope, telling a refusal itself.
    std::function<bool(char action)> guard;
    // The question before a delete (the delete right first); the program's when not given.
    std::function<bool(QWidget* parent, const std::function<bool(const QString&, char)>& guard)> confirmDelete;
    // The question before a formula whose percents pass 100 is saved; yes saves.
    std::function<bool(const QString& text)> confirm;
    std::function<void(const QString& title)> warning;
    std::function<void(const QString& title, const QString& message)> error;
    std::function<void(const QString& title)> success;
    // Runs a save's write off the interface thread and tells its outcome back on it; the save
    // writes in place when not given (tests of the state).
    std::function<void(std::function<void(AppDatabase&)> work, std::function<void(std::exception_ptr)> done)> runWrite;
};

enum class FormulaRow { main, raw, output };

// What opening a stored formula reads, off the interface thread: its items and the unit
// choices of every live product the formula names, by product id.
struct FormulaEditRead {
    FormulaItems items;
    std::map<QString, QList<UnitOption>> units;
};

// A raw item of the draft. A line whose product has left the catalogue keeps what was stored
// (shown as "—") and is saved back unchanged unless it is removed.
struct _RelRawLine {
    QString productId;
    std::optional<Product> product; // none: deleted since
    double qty = 0.0;
    // Per base unit of the product, as automatic production reads it.
    double cost = 0.0;
    std::optional<UnitOption> unit;
    // A deleted product's stored unit, written back as it was.
    std::optional<QString> storedUnitId;
    double storedUnitFactor = 0.0;
    int costTicket = 0; // the lookup whose answer the line still waits for; 0: none
};

struct _RelOutLine : _RelRawLine {
    double costPercent = 0.0;
};

// One entry row of the form (the main fields are one too): the chosen product, its unit
// choices and unit, the typed texts, and the cost per base unit the lookup brought.
struct FormulaEntryRow {
    std::optional<Product> product;
    QString productText;
    QList<UnitOption> units;
    std::optional<UnitOption> unit;
    QString qtyText = QStringLiteral("1");
    QString percentText = QStringLiteral("1"); // the output row's only
    double cost = 0.0;
    int ticket = 0; // the newest lookup started for this row
};

// The formula editor without widgets. A formula item's cost is always per base unit of its
// product, as automatic production reads it (quantity × the unit's factor × cost): a chosen
// product's cost is fetched per base unit, shown on a line as quantity × factor × cost, and a
// re-opened formula fetches nothing unless a product is chosen again.
class FormulaState {
public:
    explicit FormulaState(FormulaEnvironment env);

    const FormulaEnvironment& environment() const { return m_env; }

    // The tenant's live products by English name, the source of the three product fields.
    void setProducts(QList<Product> products) { m_products = std::move(products); }
    const QList<Product>& products() const { return m_products; }
    // A product made from a product field: offered at once, at the end of the list.
    void _onProductCreated(const Product& product) { m_products.append(product); }

    void _openCreate();
    // The reads of an edit, for the worker; throws when a read fails.
    static FormulaEditRead readForEdit(AppDatabase& db, const QString& tenant, const ProductionRawRelation& formula);
    // Restores the stored formula from what readForEdit answered; reads nothing.
    void _openEdit(const ProductionRawRelation& formula, const FormulaEditRead& read);
    // Both at once on the calling thread; false when the read failed (the list stays).
    bool _openEdit(const ProductionRawRelation& formula);
    // Whether the editor holds something typed that closing would lose.
    bool holdsInput() const;
    void _resetRawEntry();
    void _resetOutEntry();
    void closeForm() { m_formShown = false; }

    bool formShown() const { return m_formShown; }
    bool saving() const { return m_saving; }
    const std::optional<QString>& editingId() const { return m_editingId; }
    QString titleKey() const
    {
        return m_editingId ? QStringLiteral("editProductionRawRelation") : QStringLiteral("newProductionRawRelation");
    }
    QString name;
    FormulaEntryRow& row(FormulaRow which);
    const FormulaEntryRow& row(FormulaRow which) const;
    const QList<_RelRawLine>& rawLines() const { return m_raw; }
    const QList<_RelOutLine>& outputLines() const { return m_out; }

    // A product chosen in a row: its units and cost are looked up off the interface thread;
    // the ticket names the answers that belong to this choice.
    int chooseProduct(FormulaRow which, const Product& product);
    // The units of the product a row holds; an answer for another product is dropped.
    void unitsArrived(FormulaRow which, const QString& productId, const QList<UnitOption>& units);
    // The cost of a choice: the row takes it while it still holds that choice, and so does a
    // line added from it before the answer came; an answer of an older choice is dropped.
    void costArrived(FormulaRow which, int ticket, double cost);
    void chooseUnit(FormulaRow which, int index);

    // The entry row as a new line; "selectItem" or "qtyUsed" warned and nothing added.
    bool _addRawItem();
    bool _addOutItem();
    void _removeRawItem(int index);
    void _removeOutItem(int index);

    // The texts of a line as the form lists it, and its cost: quantity × factor × cost.
    QString lineTitle(const _RelRawLine& line) const;
    QString rawDetail(const _RelRawLine& line) const;
    QString outputDetail(const _RelOutLine& line) const;
    static double lineCost(const _RelRawLine& line);
    // The unit chooser: a read-only box under two choices, its text the choice or "—".
    static QString unitBoxText(const FormulaEntryRow& row);

    // The draft as the service writes it.
    FormulaEntry draftEntry() const;

    enum class SaveResult { refused, declined, saved, failed, pending };
    // The right, the checks (warned in the user's language), the question when the percents
    // pass 100, then the write; a refused, declined or failed save keeps the form as typed.
    // With runWrite the write goes to the worker and the answer is pending until finished is
    // told the outcome; without it both happen before the return.
    SaveResult _save(std::function<void(SaveResult)> finished = {});

    // Numbers as the form writes them: two decimals, or whole when those are ".00".
    static QString numberText(double value);
    // A typed number; not a number reads as 0.
    static double typedNumber(const QString& text);

private:
    std::optional<Product> heldProduct(const QString& id) const;
    template <class Line>
    void fillLine(Line& line, const QString& productId, double qty, double cost, const std::optional<QString>& unitId,
                  double unitFactor, const FormulaEditRead& read) const;
    template <class Line>
    void takeCost(QList<Line>& lines, int ticket, double cost);
    void warn(const QString& key) const;
    SaveResult saveAnswered(std::exception_ptr error);

    FormulaEnvironment m_env;
    QList<Product> m_products;
    std::optional<QString> m_editingId;
    bool m_formShown = false;
    bool m_saving = false;
    FormulaEntryRow m_main;
    FormulaEntryRow m_rawEntry;
    FormulaEntryRow m_outEntry;
    QList<_RelRawLine> m_raw;
    QList<_RelOutLine> m_out;
    int m_lastTicket = 0;
};
