/*
 * Writes one tenant's expense types and queues every change for the cloud. Text input is checked
 * and trimmed before the transaction opens; inside it the row is written first and the outbox
 * record second. Changes to an existing type go through requireType, so an id that is unknown or
 * belongs to another tenant throws before anything is written.
 */
#include "domain/accounting/expense_type_service.h"

#include "base/ordered_json.h"
#include "database/app_database.h"
#include "database/sync_payloads.h"
#include "database/sync_queue.h"

namespace {

const QString kTable = QStringLiteral("expense_types");

// " Rent " gives "Rent"; an empty or all-space text gives none, which is stored as null.
std::optional<QString> noneWhenBlank(const QString& text)
{
    const QString trimmed = text.trimmed();
    return trimmed.isEmpty() ? std::nullopt : std::optional<QString>(trimmed);
}

QString requireName(const QString& name)
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        throw ExpenseTypeError("nameRequired");
    return trimmed;
}

} // namespace

ExpenseTypeService::ExpenseTypeService(AppDatabase& db, QString tenantId)
    : m_db(db)
    , m_tenantId(std::move(tenantId))
{
}

// The tenant is part of the condition, so a type of another tenant counts as not found.
ExpenseType ExpenseTypeService::requireType(const QString& id) const
{
    const auto type = m_db.expenseTypes().selectOne(
        Query{.where = QStringLiteral("\"id\" = ? AND \"tenant_id\" = ?"), .args = {id, m_tenantId}});
    if (!type)
        throw ExpenseTypeError("expenseTypeNotFound");
    return *type;
}

QString ExpenseTypeService::createType(const QString& name, const QString& description)
{
    const QString trimmed = requireName(name);
    const std::optional<QString> details = noneWhenBlank(description);
    return m_db.transaction([&] {
        const QString id = AppDatabase::newId();
        auto row = ExpenseTypesCompanion::insert(id, m_tenantId, trimmed);
        row.description = details;
        row.isActive = true;
        m_db.expenseTypes().insert(row);
        // The tenant stays out and the chart link goes as null: the cloud links its own.
        ExpenseTypesCompanion sent = row;
        sent.tenantId = Value<QString>::absent();
        sent.coaAccountId = std::optional<QString>();
        queueSyncRecord(m_db, QStringLiteral("create"), syncPayload(sent), id, kTable, m_tenantId);
        return id;
    });
}

void ExpenseTypeService::renameType(const QString& id, const QString& name, const QString& description)
{
    const QString trimmed = requireName(name);
    const std::optional<QString> details = noneWhenBlank(description);
    m_db.transaction([&] {
        requireType(id);
        ExpenseTypesCompanion change;
        change.nameEn = trimmed;
        // A blank description clears the stored one instead of leaving it as it was.
        change.description = details;
        m_db.expenseTypes().update(change, QStringLiteral("\"id\" = ? AND \"tenant_id\" = ?"), {id, m_tenantId});
        // Set only after the table update: the id is not a column to change there, but the payload
        // must name its row.
        change.id = id;
        queueSyncRecord(m_db, QStringLiteral("update"), syncPayload(change), id, kTable, m_tenantId);
    });
}

void ExpenseTypeService::setActive(const QString& id, bool active)
{
    // Setting the state a type already has still writes the row and queues an update.
    m_db.transaction([&] {
        requireType(id);
        ExpenseTypesCompanion change;
        change.isActive = active;
        m_db.expenseTypes().update(change, QStringLiteral("\"id\" = ? AND \"tenant_id\" = ?"), {id, m_tenantId});
        change.id = id;
        queueSyncRecord(m_db, QStringLiteral("update"), syncPayload(change), id, kTable, m_tenantId);
    });
}

void ExpenseTypeService::deleteType(const QString& id)
{
    m_db.transaction([&] {
        // Without this check an unknown id would delete nothing and still queue a delete.
        requireType(id);
        m_db.expenseTypes().deleteWhere(QStringLiteral("\"id\" = ? AND \"tenant_id\" = ?"), {id, m_tenantId});
        queueSyncRecord(m_db, QStringLiteral("delete"), syncKeyPayload(id), id, kTable, m_tenantId);
    });
}
