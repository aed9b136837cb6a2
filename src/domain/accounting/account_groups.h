#pragma once

#include <QList>
#include <QPair>
#include <QString>

class AppDatabase;
struct AccountGroupName;

// Writes a group for the party type with one name row per language (the first given) whose
// name is not blank, the names trimmed. Not queued: the caller queues the group together with its names.
QString createAccountGroup(AppDatabase& db, const QList<QPair<QString, QString>>& namesByLanguage, const QString& tenantId,
                           const QString& partyType);

// The group's name for the language, else its English name, else any name, else "—".
QString resolveGroupName(const QList<AccountGroupName>& names, const QString& languageCode);
