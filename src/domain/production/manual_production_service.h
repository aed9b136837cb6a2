#pragma once

#include "base/domain_exceptions.h"
#include "database/schema_inventory.h"
#include "database/schema_production.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <map>
#include <optional>
#include <vector>

class AppDatabase;

// A raw-material line as the form holds it: quantities in the chosen unit, taken from one lot.
struct ManualRunRawLine {
    QString productId;
    QString warehouseId;
    QString lotId;
    std::optional<QString> unitId;
    double unitFactor = 0.0; // base units in the chosen unit; 0: no unit chosen, unit one stands in
    double used = 0.0;
    double recycle = 0.0; // part of used that goes back into the lot
    double damage = 0.0;  // part of used that is spoiled
};

// A produced line: quantities in the chosen unit, a share of the raw cost and its own expenses.
struct ManualRunOutputLine {
    QString productId;
    QString warehouseId;
    std::optional<QString> batchNumber;
    std::optional<QString> unitId;
    double unitFactor = 0.0;
    double qty = 0.0;
    double damage = 0.0;
    double costPercent = 0.0;
    double expenses = 0.0;
};

struct ManualRunRequest {
    std::optional<QString> editingId; // the stored run being edited; none for a new run
    QString productionNumber;         // as typed; blank gives a number from the clock
    std::optional<QString> currencyId;
    QString comment;
    std::vector<ManualRunRawLine> rawLines;
    std::vector<ManualRunOutputLine> outputLines;
};

struct ManualRunPosted {
    QString id;
    QString productionNumber;
};

// The products among ids that stand (not deleted), by id, read in one statement: a run's lines
// look up each of theirs there instead of reading it line by line.
std::map<QString, Product> standingProducts(AppDatabase& db, const std::vector<QString>& ids);

// A stored run that may no longer be changed, under its catalogue key; the product's name fills
// "{name}" where the key has it.
class ProductionEditException : public DomainException {
public:
    explicit ProductionEditException(QString key, std::optional<QString> productName = std::nullopt);
    const QString& key() const { return m_key; }
    const std::optional<QString>& productName() const { return m_productName; }
    QString message() const override;

private:
    QString m_key;
    std::optional<QString> m_productName;
};

// Manual production: raw materials taken lot by lot, products received at their share of the raw
// cost plus their expenses. A post, an edit and a deletion are each one transaction holding the
// stock movements, the run's rows, its journal entry, its damage document and the outbox; a
// refusal (DomainInputError, ProductionEditException, ClosedPeriodException) writes nothing.
class ManualProductionService {
public:
    using Clock = std::function<QDateTime()>;
    ManualProductionService(AppDatabase& db, QString tenantId, std::optional<QString> userId, Clock clock = {});

    // New, or the edited run again under its id after undoing what it stored.
    ManualRunPosted post(const ManualRunRequest& request);
    // Takes the run back (reversing stock, dropping its journal, damage document and line rows)
    // and deletes it.
    void remove(const QString& runId);

    std::vector<ProductionRawLine> rawLinesOf(const QString& runId);
    std::vector<ProductionOutputLine> outputLinesOf(const QString& runId);
    // Why the run may not be edited or deleted: one of its produced lots holds less than the run
    // left in it, or is gone. Reads only.
    std::optional<ProductionEditException> blockingReason(const QString& runId);
    // Undoes the stored run's stock, journal, damage document and line rows, dated at date (now
    // when none); the run's row stays. Runs inside the caller's transaction.
    void reverse(const QString& runId, const std::optional<QDateTime>& date = std::nullopt);

    // The number the form proposes: the largest of the tenant's "PRD-" numbers plus one.
    QString proposedNumber();

private:
    QDateTime now() const;
    void checkRequest(const ManualRunRequest& request);
    QString numberFor(const QString& typed, const QString& runId, const QDateTime& at);

    AppDatabase& m_db;
    QString m_tenantId;
    std::optional<QString> m_userId;
    Clock m_clock;
};
