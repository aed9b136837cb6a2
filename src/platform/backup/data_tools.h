#pragma once

#include "base/ordered_json.h"
#include "database/data_wipe.h"
#include "platform/business_files/account_meta.h"

#include <QDateTime>
#include <QJsonValue>
#include <QString>

#include <functional>
#include <optional>

class AppDatabase;

// The database tab's writing steps: wiping the business data, asking the cloud to wipe its
// copy, and restoring a backup over the business file. The settings page decides when; these
// know no screen.

// Who wiped, when, from where, and the backup proved just before.
struct WipeWitness {
    QString tenantId;
    QString userId;
    QString userName;
    QDateTime at;
    QString backupFile; // full path of the numbered backup written before the wipe
};

// The audit row that stands after a wipe: module "settings", action "database_wiped", the table
// "database", the backup's file name as the record, and who, when and this computer's device.
inline const QString kDatabaseWipedAction = QStringLiteral("database_wiped");

// Erases the business data (AppDatabase::flashAllData: every table but languages,
// translations, preferences, currencies, tenants, settings and users, the outbox and the
// audit log among the erased) and, in the same transaction, writes the one audit row of the
// wipe and its outbox record. All or nothing: a failure leaves every row as it was. The
// backup must have been written and proved by the caller first; an empty backupFile is
// refused before anything is erased.
// progress hears the wipe's steps as they end, on the database's worker.
void wipeBusinessData(AppDatabase& db, const WipeWitness& witness, const WipeProgress& progress = {});

// The cloud wipe's request: POST "/sync/wipe" with {"deviceId"}.
inline const QString kCloudWipePath = QStringLiteral("/sync/wipe");
OrderedJson cloudWipeBody(const QString& deviceId);
// After an accepted cloud wipe: an answer object whose "lastChangeId" is present and not null
// becomes the pull cursor "last_change_id" (as text); anything else leaves it as it was.
// Answers whether it was written.
bool keepCloudWipeCursor(AppDatabase& db, const std::optional<QJsonValue>& answer);

// Restoring a backup over the open business, in the order that keeps a way back: a fresh
// numbered backup of the business as it stands (no backup, no restore), sign-out, closing the
// business, the copy over its file, and the business list. A failure once the business is
// closed has no page left to show it: it is handed to reportOnList after the list is shown.
struct RestoreSteps {
    std::function<void()> signOut;
    std::function<void()> closeBusiness;
    // Copies backupFile over the business's file (BackupService::overwriteDbWith); throws.
    std::function<void(const AccountMeta& business, const QString& backupFile)> overwrite;
    std::function<void()> showBusinessList;
    std::function<void(const QString& error)> reportOnList;
};

// How a restore ended.
struct RestoreOutcome {
    enum class Stage { aborted, restored, failedAfterClose };
    Stage stage = Stage::aborted;
    QString error;           // aborted or failedAfterClose: why
    QString safetyBackup;    // the backup written first, when one was
};

// Runs the steps after the safety backup, which the caller wrote (off the interface thread) and
// hands in. Aborted (nothing done, the user still signed in) without it, or when the business
// has no file here or the chosen backup is gone; otherwise the business is closed, and the
// outcome says whether the copy took its place.
RestoreOutcome restoreBackupOver(const AccountMeta& business, const QString& backupFile,
                                 const std::optional<QString>& safetyBackup, const RestoreSteps& steps);
