#pragma once

#include "platform/api/cloud_account_book.h"

#include <utility>
#include <vector>

class AccountManager;

// Cloud provisioning over the business list. The files it opens are served by a database worker
// of their own, as the business list opens them, so the sync worker that restores the business
// reaches the same connection; the sign-in steps write the cloud link before the business is
// handed over.
class ManagerAccountBook final : public CloudAccountBook {
public:
    explicit ManagerAccountBook(AccountManager& manager);

    QList<AccountMeta> accounts() override;
    std::shared_ptr<AppDatabase> open(const AccountMeta& account, const QString& password) override;
    std::optional<QString> cachedPassword(const QString& accountId) override;
    ProvisionedAccount createAccount(const QString& name, const QString& password) override;
    void tagCloudIdentity(const QString& accountId, const QString& email, const QString& tenantId) override;
    void deleteAccount(const AccountMeta& account) override;
    std::shared_ptr<BusinessDatabase> serverOf(const AppDatabase& db) override;

    // A migrated database on the file, closed when the last holder lets it go.
    static std::shared_ptr<AppDatabase> openDirect(const QString& path, const QString& password);

private:
    std::shared_ptr<AppDatabase> openServed(const QString& path, const QString& password);

    AccountManager& m_manager;
    std::vector<std::pair<const AppDatabase*, std::weak_ptr<BusinessDatabase>>> m_servers;
};
