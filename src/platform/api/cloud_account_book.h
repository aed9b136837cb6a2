#pragma once

#include "platform/business_files/account_meta.h"

#include <QList>
#include <QString>

#include <memory>
#include <optional>

class AppDatabase;
class BusinessDatabase;

// A business and its open database, as creating or reusing one yields it.
struct ProvisionedAccount {
    AccountMeta account;
    std::shared_ptr<AppDatabase> db;
    bool created = false; // made for this sign-in, so a failed restore removes it again
    // The server of the file behind db, on which the sync worker opens its own client; none
    // for a book that opens files directly.
    std::shared_ptr<BusinessDatabase> business;
};

// What cloud provisioning needs of the business list. The business list's manager provides
// it; tests use a small one of their own.
class CloudAccountBook {
public:
    virtual ~CloudAccountBook() = default;
    // The entries in list order.
    virtual QList<AccountMeta> accounts() = 0;
    // Opens the business's file with the password; throws when it does not open.
    virtual std::shared_ptr<AppDatabase> open(const AccountMeta& account, const QString& password) = 0;
    // The cached database password of the business, if any.
    virtual std::optional<QString> cachedPassword(const QString& accountId) = 0;
    // A new business named name whose database password is password, entered first in the list.
    virtual ProvisionedAccount createAccount(const QString& name, const QString& password) = 0;
    virtual void tagCloudIdentity(const QString& accountId, const QString& email, const QString& tenantId) = 0;
    // Its database file, its list entry and its cached password.
    virtual void deleteAccount(const AccountMeta& account) = 0;
    // The server behind a database this book opened; none when it opened the file directly.
    virtual std::shared_ptr<BusinessDatabase> serverOf(const AppDatabase& db)
    {
        (void)db;
        return nullptr;
    }
};
