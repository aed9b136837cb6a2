#pragma once

#include "base/ordered_json.h"
#include "platform/business_files/account_meta.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

// The business list file: one JSON array, one object per entry, keys in a fixed order.

// Local time as YYYY-MM-DDTHH:MM:SS.mmm without a zone.
QString formatListDate(const QDateTime& when);

OrderedJson accountMetaToJson(const AccountMeta& meta);
// Throws std::invalid_argument naming the key that is missing or does not read.
AccountMeta accountMetaFromJson(const QJsonObject& object);

struct AccountListRead {
    QList<AccountMeta> accounts;
    // Elements that could not be read, as compact JSON text, kept so they can be set aside.
    QList<QByteArray> badEntries;
    // The whole file could not be read (unreadable, not JSON, not an array).
    std::optional<QString> error;
    // With an error: the file was still an array, and accounts holds the entries that could be
    // read one by one; the broken text is left for the caller to set aside with the file.
    bool recovered = false;
};

// A missing file reads as an empty list with no error.
AccountListRead readAccountList(const QString& path);

// Writes the whole list through a temporary file and a rename, so a failed write leaves the
// old file whole. Throws std::runtime_error when it cannot.
void writeAccountList(const QString& path, const QList<AccountMeta>& accounts);
