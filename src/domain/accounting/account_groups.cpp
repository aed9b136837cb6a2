/*
 * Stores an account group with its names per language, and picks the name to show from stored
 * rows. The choice itself is left to the pair-based overload in the accounting rules.
 */
#include "domain/accounting/account_groups.h"

#include "database/app_database.h"
#include "domain/accounting/accounting_rules.h"

#include <QStringList>

QString createAccountGroup(AppDatabase& db, const QList<QPair<QString, QString>>& namesByLanguage, const QString& tenantId,
                           const QString& partyType)
{
    return db.transaction([&] {
        const QString groupId = AppDatabase::newId();
        db.accountGroups().insert(AccountGroupsCompanion::insert(groupId, tenantId, partyType));
        QStringList written;
        for (const auto& [languageCode, rawName] : namesByLanguage) {
            const QString name = rawName.trimmed();
            // A blank name is skipped before its language is marked, so ("en", " ") followed by
            // ("en", "Shops") still stores "Shops".
            if (name.isEmpty() || written.contains(languageCode))
                continue;
            db.accountGroupNames().insert(AccountGroupNamesCompanion::insert(AppDatabase::newId(), groupId, languageCode, name));
            written << languageCode;
        }
        return groupId;
    });
}

QString resolveGroupName(const QList<AccountGroupName>& names, const QString& languageCode)
{
    QList<QPair<QString, QString>> byLanguage;
    byLanguage.reserve(names.size());
    // Row order is kept because the last fallback takes the first non-blank name.
    for (const AccountGroupName& row : names)
        byLanguage.append({row.languageCode, row.name});
    return resolveGroupName(byLanguage, languageCode);
}
