#pragma once

#include "database/schema_production.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

class AppDatabase;

// A raw material of a run as the form holds it: the formula's quantity scaled to the run, in the
// line's unit (no unit: factor 0, counted in the product's unit one).
struct AutoRunRawLine {
    QString productId;
    std::optional<QString> warehouseId; // none: the first warehouse that holds the product
    std::optional<QString> unitId;
    double unitFactor = 0.0;
    double qty = 0.0;
    double damage = 0.0;          // part of qty that is spoiled
    double previewUnitCost = 0.0; // per base unit; the cost of a shortfall
};

// The main product or a by-product of a run, received at its share of the run's real cost.
struct AutoRunOutputLine {
    QString productId;
    std::optional<QString> warehouseId;
    std::optional<QString> unitId;
    double unitFactor = 0.0;
    double qty = 0.0;
    double damage = 0.0;      // clamped to qty
    double costPercent = 0.0; // by-products only: the main product takes what they leave
};

struct AutoRunRequest {
    QString relationId;
    QString productionNumber; // as typed; blank gives a number from the clock
    std::optional<QString> currencyId;
    AutoRunOutputLine primary;
    std::vector<AutoRunRawLine> rawLines;
    std::vector<AutoRunOutputLine> byProducts;
    // In the run currency. A typed raw cost replaces what the stock taken cost; none: that cost.
    std::optional<double> typedRawCost;
    double expensesUse = 0.0;
};

struct AutoRunPosted {
    QString id;
    QString productionNumber;
};

// Automatic production: a formula's raw materials taken by the costing method, its main product
// and by-products received at their shares of the raw cost plus the expenses the run absorbs
// from the tenant's free expense pool. A post and a deletion are each one transaction holding
// the stock movements, the run's rows, its journal entry, its damage document and the outbox
// (with the audit); the push is asked for after the commit. A refusal (DomainInputError,
// ProductionEditException, ClosedPeriodException, InsufficientStockException) writes nothing.
class AutoProductionService {
public:
    using Clock = std::function<QDateTime()>;
    // push runs after each commit; the program's push request when not given.
    AutoProductionService(AppDatabase& db, QString tenantId, std::optional<QString> userId, Clock clock = {},
                          std::function<void()> push = {});

    AutoRunPosted post(const AutoRunRequest& request);
    // Takes the run back: each output out of its own lot, each raw material back as it was
    // taken; drops its journal entry, damage document and rows. Refused once an output left its
    // lot or when the run's year is closed. A run that is not the tenant's is left alone.
    void remove(const QString& runId);

    std::vector<AutoProductionRawLine> rawLinesOf(const QString& runId);
    std::vector<AutoProductionOutputLine> outputLinesOf(const QString& runId);
    // The number the form proposes: the largest of the tenant's "APRD-" numbers plus one.
    QString proposedNumber();
    // The warehouses (ids, in the given order) a raw material may be taken from: those whose
    // lots hold it, else every one when negative stock is allowed, else none.
    std::vector<QString> warehousesWithStock(const QString& productId, const std::vector<QString>& warehouseIds);

    // The code and English name of the account absorbed expenses are credited to.
    static const char* const absorbedExpensesCode;
    static const char* const absorbedExpensesName;

private:
    QDateTime now() const;
    QString numberFor(const QString& typed, const QDateTime& at);

    AppDatabase& m_db;
    QString m_tenantId;
    std::optional<QString> m_userId;
    Clock m_clock;
    std::function<void()> m_push;
};
