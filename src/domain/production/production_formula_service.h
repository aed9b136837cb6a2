#pragma once

#include "database/schema_production.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

class AppDatabase;

// One raw item of a formula as written: its quantity as typed in its unit (the unit's id and
// factor beside it; no unit: none and 0, read as the product's largest unit) and its cost per
// base unit of the product, as automatic production reads it (quantity × factor × cost).
struct FormulaRawItemEntry {
    QString productId;
    double qty = 0.0;
    double cost = 0.0;
    std::optional<QString> unitId;
    double unitFactor = 0.0;
};

// One further product of a formula, with the share of the cost it carries, in percent.
struct FormulaOutputItemEntry {
    QString productId;
    double qty = 0.0;
    double costPercent = 0.0;
    double cost = 0.0;
    std::optional<QString> unitId;
    double unitFactor = 0.0;
};

// A formula to write: id none for a new one. The main cost is per base unit, as the items' are.
struct FormulaEntry {
    std::optional<QString> id;
    QString name;
    std::optional<QString> primaryProductId;
    double primaryQty = 0.0;
    double primaryCost = 0.0;
    std::optional<QString> primaryUnitId;
    double primaryUnitFactor = 0.0;
    std::vector<FormulaRawItemEntry> rawItems;
    std::vector<FormulaOutputItemEntry> outputItems;
};

struct FormulaItems {
    std::vector<ProductionRelationRawItem> raw;
    std::vector<ProductionRelationOutputItem> output;
};

// The tenant's production formulas: recipes that automatic production scales. A save writes the
// formula with its items and one outbox record (with its audit entry) in one transaction and
// asks for a push after it; nothing is posted and no stock moves. Refusals are DomainInputErrors
// under the field's key, before anything is written: "nameRequired" (a blank name),
// "selectItem" (no main product, or an item without one), "qtyUsed" (a main quantity not above
// 0), "numberNotFinite" naming the field ("qtyUsed", "cost", "costPercent") of a quantity, factor,
// cost or percent that is no finite number, "formulaGone" (an edit of a formula no longer the
// tenant's).
class ProductionFormulaService {
public:
    using Clock = std::function<QDateTime()>;
    // push runs after each commit; the program's push request when not given.
    ProductionFormulaService(AppDatabase& db, QString tenantId, Clock clock = {}, std::function<void()> push = {});

    // A new formula, or the tenant's formula of that id rewritten: its row keeps id, tenant and
    // creation time, its items are written anew under new ids. Yields the id.
    QString saveFormula(const FormulaEntry& entry);
    // Marks the tenant's formula deleted (its items stay) with its record in one transaction;
    // false when there is no such live formula.
    bool deleteFormula(const QString& id);
    // The formula's items in the order they were written.
    FormulaItems formulaItems(const QString& id) const;
    // The tenant's live formulas, newest first.
    std::vector<ProductionRawRelation> formulas() const;
    // The cost per base unit of a product: the quantity-weighted average of its lots with stock,
    // else its purchase price, else 0 (not a product of the tenant).
    double fetchCost(const QString& productId) const;

    // The refusals of saveFormula, for a form that checks before it writes.
    static void checkEntry(const FormulaEntry& entry);
    // The sum of the further products' cost percents; above 100 the main product is left nothing
    // and the outputs carry more than the raw materials cost.
    static double costPercentTotal(const FormulaEntry& entry);

private:
    void _queue(const QString& id, const QString& operation);

    AppDatabase& m_db;
    QString m_tenantId;
    Clock m_clock;
    std::function<void()> m_push;
};
