#pragma once

#include "platform/api/cloud_account_book.h"

class AccountManager;

// Cloud provisioning over the business list. The files it opens get a direct connection of
// their own on the calling thread, as the create wizard's new file does, so the sign-in steps
// can write the cloud link before the business is handed over.
class ManagerAccountBook final : public CloudAccountBook {
public:
    explicit ManagerAccountBook(AccountManager& manager);

    QList<AccountMeta> accounts() override;
    std::shared_ptr<AppDatabase> open(const AccountMeta& account, const QString& password) override;
    std::optional<QString> cachedPassword(const QString& accountId) override;
    ProvisionedAccount createAccount(const QString& name, const QString& password) override;
    void tagCloudIdentity(const QString& accountId, const QString& email, const QString& tenantId) override;
    void deleteAccount(const AccountMeta& account) override;

    // A migrated database on the file, closed when the last holder lets it go.
    static std::shared_ptr<AppDatabase> openDirect(const QString& path, const QString& password);

private:
    AccountManager& m_manager;
};
