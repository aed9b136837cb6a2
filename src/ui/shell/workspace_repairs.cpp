/*
 * Runs the data repairs for an opened business and remembers for which database and tenant they
 * last ran. A caller may call runFor() freely: it compares the pair with the stored one and starts
 * runWorkspaceRepairs() only on a change.
 */
#include "ui/shell/workspace_repairs.h"

#include "base/log.h"
#include "database/app_database.h"
#include "database/coa_type_repair.h"
#include "database/pos_settings_repair.h"
#include "domain/accounting/currency_conversion.h"

#include <exception>
#include <functional>

QStringList runWorkspaceRepairs(AppDatabase& db, const QString& tenantId)
{
    const std::pair<const char*, std::function<void()>> repairs[] = {
        {"repairLegacyCurrencyTenantId", [&] { repairLegacyCurrencyTenantId(db, tenantId); }},
        {"repairLegacyBusinessAddressKey", [&] { repairLegacyBusinessAddressKey(db); }},
        {"repairDuplicatePosSettings", [&] { repairDuplicatePosSettings(db); }},
        {"repairLegacyCoaAccountTypes", [&] { repairLegacyCoaAccountTypes(db, tenantId); }},
    };
    QStringList failed;
    for (const auto& [name, repair] : repairs) {
        try {
            repair();
        } catch (const std::exception& error) {
            failed << QString::fromLatin1(name);
            logDebug("Workspace", QStringLiteral("%1 failed: %2").arg(QLatin1String(name), QString::fromUtf8(error.what())));
        }
    }
    return failed;
}

bool WorkspaceRepairRunner::runFor(const std::shared_ptr<AppDatabase>& db, const QString& tenantId)
{
    // Nobody signed in: the repairs wait for a tenant rather than run for "".
    if (!db || tenantId.isEmpty())
        return false;
    // The address alone is not enough: a new database can be allocated where a closed one lay. The
    // expired weak pointer tells the two apart.
    const bool sameDatabase = m_lastAddress == db.get() && !m_lastDatabase.expired();
    if (sameDatabase && m_lastTenant == tenantId)
        return false;
    // Stored before the run, so a failed repair is logged but not tried again for the same pair.
    m_lastDatabase = db;
    m_lastAddress = db.get();
    m_lastTenant = tenantId;
    runWorkspaceRepairs(*db, tenantId);
    return true;
}
