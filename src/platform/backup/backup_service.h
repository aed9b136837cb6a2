#pragma once

#include "platform/business_files/account_manager.h"
#include "platform/business_files/account_meta.h"
#include "platform/business_files/business_file_ops.h"

#include <QDateTime>
#include <QList>
#include <QRegularExpression>
#include <QString>

#include <functional>
#include <optional>

class AppDatabase;
class BusinessDatabase;

// Who a business file says it is: the business id and the tenant it carries inside.
struct BusinessIdentity {
    std::optional<QString> businessId;
    std::optional<QString> tenantId;
};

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

    // Longest business name part of a backup's folder and file names, so every path stays short
    // enough to be written.
    static constexpr qsizetype maxBaseNameLength = 100;

    // "<name> Backups" beside the business file; one business's own, whatever its name
    // sanitises to (a tag of the business is added where names could meet).
    static QString backupsDirFor(const AccountMeta& meta);
    // The business name as backup files carry it: safe as a file name and capped.
    static QString backupBaseName(const AccountMeta& meta);
    // "^<name escaped> \((\d+)\)\.db$", matched against file names only.
    static QRegularExpression pattern(const QString& businessName);
    // One above the largest number already used in the folder; gaps are not filled.
    static int nextIndex(const QString& folder, const QString& businessName);

    // Waits for the copy; nothing when no local business is given, or the copy failed (logged).
    std::optional<QString> createBackup(const std::optional<AccountMeta>& meta, BusinessDatabase* db);
    // The same copy read through a connection of its own, so it can be taken while the
    // business's connection holds a write transaction (the sync apply before a pulled wipe):
    // it holds what was last committed. Gives the written file; throws when it was not
    // written and proved.
    QString backupCommittedState(const AccountMeta& meta, const QString& keyHex);
    // Only files that pass the cheap header check of an encrypted business file are listed.
    QList<BackupInfo> list(const AccountMeta& meta) const;
    // The identity the open business carries, read through its own connection.
    static BusinessIdentity identityOf(AppDatabase& db);
    // Whether backupFile may take the business's place, read only and changing nothing: the
    // header, the key, the encryption's own page check, the engine's integrity check, and the
    // business id and tenant against expected. The refusal names the check that failed.
    static std::optional<BusinessFileRefusal> checkRestorable(const QString& backupFile, const QString& keyHex,
                                                              const BusinessIdentity& expected);
    // The business must be closed. The old file's log is brought into it with its own key (given,
    // or the cached password's), the copy is written beside the file, and one rename puts the copy
    // in place: a stop at any step leaves either the old business with everything it committed or
    // the restored one. A file that cannot be read keeps its -wal and -shm aside until the rename.
    // afterStep runs after each step.
    void overwriteDbWith(const AccountMeta& meta, const QString& backupFile, const FileStepHook& afterStep = {},
                         std::optional<QString> keyHex = std::nullopt);
    // At start-up: removes what a restore stopped part-way left beside the business, putting
    // back the old file's set-aside log when the copy never took its place.
    static void finishInterruptedRestore(const QString& dbPath);

    static QString formatBytes(qint64 bytes);

private:
    QString writeBackup(const AccountMeta& meta, const QString& keyHex, const std::function<void(const QString& working)>& copy);
    static constexpr const char* ownerFileName = ".kestrovan-business";
    static QString ownerId(const AccountMeta& meta);
    static QString ownerTag(const AccountMeta& meta);
    // Marks a folder as this business's backups unless it is marked already.
    static void claimFolder(const QString& folder, const AccountMeta& meta);
};
