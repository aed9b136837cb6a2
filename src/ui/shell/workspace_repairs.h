#pragma once

#include <QString>
#include <QStringList>

#include <memory>

class AppDatabase;

// The four repairs the workspace runs for every opened business and signed-in tenant, also
// for a business reached over the local network. Each is harmless when repeated and each runs
// whether or not the one before it failed. Answers the names of the failed ones.
QStringList runWorkspaceRepairs(AppDatabase& db, const QString& tenantId);

// Runs the repairs once per pair of database and tenant: again for a newly opened business or
// another signed-in tenant, not on every page change.
class WorkspaceRepairRunner {
public:
    // Whether the repairs ran now.
    bool runFor(const std::shared_ptr<AppDatabase>& db, const QString& tenantId);

private:
    std::weak_ptr<AppDatabase> m_lastDatabase;
    const AppDatabase* m_lastAddress = nullptr;
    QString m_lastTenant;
};
