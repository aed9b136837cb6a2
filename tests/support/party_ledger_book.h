#pragma once

#include "database/app_database.h"

#include <QDateTime>
#include <QString>

// Writes the parties, groups and party-ledger rows that report tests and screenshots read,
// straight into a business file (no posting, no outbox).
struct PartyLedgerBook {
    AppDatabase& db;
    QString tenant;

    void party(const char* id, const char* type, const char* name, bool deleted = false, const char* group = nullptr,
               const char* otherTenant = nullptr) const
    {
        auto row = AccountsCompanion::insert(QString::fromLatin1(id), otherTenant ? QString::fromLatin1(otherTenant) : tenant,
                                             QString::fromLatin1(type), QString::fromUtf8(name));
        row.isDeleted = deleted;
        if (group)
            row.groupId = QString::fromLatin1(group);
        db.accounts().insert(row);
    }
    // A group with its name in each (language, name) pair given.
    void group(const char* id, const char* type, std::initializer_list<std::pair<const char*, const char*>> names) const
    {
        db.accountGroups().insert(AccountGroupsCompanion::insert(QString::fromLatin1(id), tenant, QString::fromLatin1(type)));
        for (const auto& [language, name] : names) {
            db.accountGroupNames().insert(AccountGroupNamesCompanion::insert(
                AppDatabase::newId(), QString::fromLatin1(id), QString::fromLatin1(language), QString::fromUtf8(name)));
        }
    }
    // A base-currency row of the party's ledger, entered and created at the date.
    void entry(const char* type, const char* party, const char* direction, double amount, const QDateTime& date,
               const char* otherTenant = nullptr, const QString& id = AppDatabase::newId()) const
    {
        auto row = CurrencyLedgerEntriesCompanion::insert(
            id, otherTenant ? QString::fromLatin1(otherTenant) : tenant, QString::fromLatin1(type), QString::fromLatin1(party),
            QStringLiteral("afn"), amount, QString::fromLatin1(direction), 1.0, amount);
        row.entryDate = date;
        row.createdAt = date;
        db.currencyLedgerEntries().insert(row);
    }
};
