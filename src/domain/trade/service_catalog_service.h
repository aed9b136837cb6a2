#pragma once

#include "base/domain_input_error.h"
#include "database/schema_trade.h"
#include "domain/trade/purchase_posting.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class AppDatabase;
class LiveQuery;

// A service refused before anything was written: "serviceNameRequired", "serviceRateInvalid"
// or "serviceNameExists" (which names the clashing name, trimmed, as {name}).
class ServiceValidationException : public DomainInputError {
public:
    explicit ServiceValidationException(QString key, std::optional<QString> name = std::nullopt);
    const std::optional<QString>& name() const { return m_name; }

private:
    std::optional<QString> m_name;
};

// The tenant's catalogue of services sold without stock: each has a name unique by its key,
// an optional unit and currency (none: the base) and a rate. Every change is queued for the
// cloud in the transaction that writes it; the caller asks for the push.
class ServiceCatalogService {
public:
    ServiceCatalogService(AppDatabase& db, QString tenantId, TradeClock clock = {});

    // The tenant's live services by name.
    std::shared_ptr<LiveQuery> watchServices(std::function<void(std::vector<Service>)> onResult) const;
    std::vector<Service> services() const;
    // id none: a new service. Yields the id. The name check and the write share one
    // transaction, so a row written in between (a pull, another client) is seen.
    QString save(const std::optional<QString>& id, const QString& name, const std::optional<QString>& unitId,
                 const std::optional<QString>& currencyId, double rate);
    // Soft delete; invoices that used the service keep their lines.
    void delete_(const QString& id);
    // Whatever its tenant or deletion.
    std::optional<Service> byId(const QString& id) const;
    // Trimmed, lower case, each run of white space one space.
    static QString _key(const QString& name);

private:
    void _queue(const QString& id, const QString& operation);

    AppDatabase& m_db;
    QString m_tenantId;
    TradeClock m_clock;
};
