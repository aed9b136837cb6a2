#pragma once

#include "core/state/account_meta.h"

#include <QDateTime>
#include <QList>
#include <QRegularExpression>
#include <QString>

#include <optional>

class BusinessDatabase;

// One backup found beside a business.
struct BackupInfo {
    QString name; // the file name without ".db": Shop (3)
    QDateTime modified;
    qint64 size = 0;
    QString path;
};

// Numbered copies of the open local business in "<name> Backups" beside its file. Copies are
// made with the engine's online backup on the business's own worker, never by copying a live
// file, and each written copy is opened once with the same key before it counts. Backups are
// never deleted here.
class BackupService {
public:
    static BackupService& instance();

    static QString backupsDirFor(const AccountMeta& meta);
    // "^<name escaped> \((\d+)\)\.db$", matched against file names only.
    static QRegularExpression pattern(const QString& businessName);
    // One above the largest number already used in the folder; gaps are not filled.
    static int nextIndex(const QString& folder, const QString& businessName);

    // Waits for the copy; nothing when no local business is given, or the copy failed (logged).
    std::optional<QString> createBackup(const std::optional<AccountMeta>& meta, BusinessDatabase* db);
    QList<BackupInfo> list(const AccountMeta& meta) const;
    // The business must be closed: the copy replaces its file and its side files are removed.
    void overwriteDbWith(const AccountMeta& meta, const QString& backupFile);

    static QString formatBytes(qint64 bytes);
};
