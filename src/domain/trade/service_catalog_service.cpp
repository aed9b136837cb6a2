#include "domain/trade/service_catalog_service.h"

#include "database/app_database.h"
#include "database/sync_payloads.h"
#include "database/sync_queue.h"
#include "domain/trade/trade_rules.h"

#include <cmath>

namespace {

const QString kServicesTable = QStringLiteral("services");
const QString kTenantLive = QStringLiteral("\"tenant_id\" = ? AND \"is_deleted\" = 0");
const QString kTenantRow = QStringLiteral("\"id\" = ? AND \"tenant_id\" = ?");

std::vector<Service> liveServices(AppDatabase& db, const QString& tenantId)
{
    return db.services().select(Query{.where = kTenantLive, .args = {tenantId}, .orderBy = QStringLiteral("\"name\" ASC")});
}

} // namespace

ServiceValidationException::ServiceValidationException(QString key, std::optional<QString> name)
    : DomainInputError(std::move(key), {DomainInputError::text(QStringLiteral("name"), name.value_or(QString()))})
    , m_name(std::move(name))
{
}

ServiceCatalogService::ServiceCatalogService(AppDatabase& db, QString tenantId, TradeClock clock)
    : m_db(db)
    , m_tenantId(std::move(tenantId))
    , m_clock(std::move(clock))
{
}

std::shared_ptr<LiveQuery> ServiceCatalogService::watchServices(std::function<void(std::vector<Service>)> onResult) const
{
    const QString tenantId = m_tenantId;
    return m_db.watch(
        {kServicesTable}, [tenantId](AppDatabase& db) { return liveServices(db, tenantId); }, std::move(onResult));
}

std::vector<Service> ServiceCatalogService::services() const
{
    return liveServices(m_db, m_tenantId);
}

QString ServiceCatalogService::_key(const QString& name)
{
    return serviceNameKey(name);
}

QString ServiceCatalogService::save(const std::optional<QString>& id, const QString& name, const std::optional<QString>& unitId,
                                    const std::optional<QString>& currencyId, double rate)
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        throw ServiceValidationException(QStringLiteral("serviceNameRequired"));
    if (!std::isfinite(rate) || rate < 0.0)
        throw ServiceValidationException(QStringLiteral("serviceRateInvalid"));
    const QString key = _key(trimmed);
    QString savedId;
    m_db.transaction([&] {
        for (const Service& other : liveServices(m_db, m_tenantId)) {
            if ((!id || other.id != *id) && _key(other.name) == key)
                throw ServiceValidationException(QStringLiteral("serviceNameExists"), trimmed);
        }
        savedId = id.value_or(AppDatabase::newId());
        ServicesCompanion values = id ? ServicesCompanion() : ServicesCompanion::insert(savedId, m_tenantId, trimmed);
        values.name = trimmed;
        values.unitId = unitId;
        values.currencyId = currencyId;
        values.rate = rate;
        values.updatedAt = tradeNow(m_clock);
        if (id) {
            // Only the tenant's own service is changed; an id of another business changes nothing.
            if (m_db.services().update(values, kTenantRow, {savedId, m_tenantId}) == 0)
                return;
            _queue(savedId, QStringLiteral("update"));
        } else {
            m_db.services().insert(values);
            _queue(savedId, QStringLiteral("create"));
        }
    });
    return savedId;
}

void ServiceCatalogService::delete_(const QString& id)
{
    m_db.transaction([&] {
        ServicesCompanion change;
        change.isDeleted = true;
        change.updatedAt = tradeNow(m_clock);
        if (m_db.services().update(change, kTenantRow, {id, m_tenantId}) > 0)
            _queue(id, QStringLiteral("update"));
    });
}

std::optional<Service> ServiceCatalogService::byId(const QString& id) const
{
    return m_db.services().findByKey(id);
}

void ServiceCatalogService::_queue(const QString& id, const QString& operation)
{
    const auto row = byId(id);
    if (!row)
        return;
    queueSyncRecord(m_db, operation, syncPayload(*row), id, kServicesTable, row->tenantId);
}
