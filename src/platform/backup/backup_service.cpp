#include "platform/backup/backup_service.h"

#include "base/atomic_file.h"
#include "base/localization/file_size_text.h"
#include "base/log.h"
#include "database/app_database.h"
#include "database/business_database.h"
#include "database/sqlite_executor.h"
#include "platform/business_files/account_manager.h"
#include "platform/business_files/business_file_ops.h"
#include "platform/business_files/credential_store.h"
#include "platform/business_files/safe_file_name.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace {

const char* const kTag = "BackupService";

// Copies every page of the open connection into a fresh file keyed alike.
void onlineBackup(SqliteExecutor& source, const QString& targetPath, const QString& keyHex)
{
    auto target = SqliteExecutor::openEncrypted(targetPath, keyHex);
    sqlite3_backup* backup = sqlite3_backup_init(target->handle(), "main", source.handle(), "main");
    if (!backup)
        throw std::runtime_error(sqlite3_errmsg(target->handle()));
    const int stepCode = sqlite3_backup_step(backup, -1);
    const int finishCode = sqlite3_backup_finish(backup);
    if (stepCode != SQLITE_DONE || finishCode != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(target->handle()));
    target->close();
}

// The copy counts only when it opens with the key and reads back.
void proveBackup(const QString& path, const QString& keyHex)
{
    auto check = SqliteExecutor::openEncrypted(path, keyHex);
    const SqlResult result = check->select(QStringLiteral("PRAGMA quick_check"));
    if (result.rows.empty() || result.rows[0][0].toText() != QStringLiteral("ok"))
        throw std::runtime_error("the copy does not pass its check");
}

} // namespace

BackupService& BackupService::instance()
{
    static BackupService service;
    return service;
}

QString BackupService::backupBaseName(const AccountMeta& meta)
{
    QString name = sanitizedFileName(meta.name);
    if (name.size() > maxBaseNameLength) {
        qsizetype cut = maxBaseNameLength;
        if (name[cut - 1].isHighSurrogate())
            --cut;
        name = sanitizedFileName(name.left(cut));
    }
    return name.isEmpty() ? QStringLiteral("Business") : name;
}

QString BackupService::backupsDirFor(const AccountMeta& meta)
{
    const QString folder = QFileInfo(meta.dbPath).absolutePath();
    const QString base = backupBaseName(meta) + QStringLiteral(" Backups");
    // A name that sanitising or the cap changed could meet another business's folder, so it
    // always carries the business's own tag; an unchanged name does so only when another
    // business already owns the plain folder.
    const QString tagged = base + QStringLiteral(" ") + ownerTag(meta);
    if (backupBaseName(meta) != meta.name)
        return pathInsideFolder(folder, tagged);
    const QString plain = pathInsideFolder(folder, base);
    QFile owner(QDir(plain).filePath(QString::fromLatin1(ownerFileName)));
    if (owner.open(QIODevice::ReadOnly) && QString::fromUtf8(owner.readAll()).trimmed() != ownerId(meta))
        return pathInsideFolder(folder, tagged);
    return plain;
}

QString BackupService::ownerId(const AccountMeta& meta)
{
    return meta.id.isEmpty() ? QDir::cleanPath(QFileInfo(meta.dbPath).absoluteFilePath()) : meta.id;
}

QString BackupService::ownerTag(const AccountMeta& meta)
{
    const QByteArray digest = QCryptographicHash::hash(ownerId(meta).toUtf8(), QCryptographicHash::Sha256).toHex();
    return QString::fromLatin1(digest.left(8));
}

void BackupService::claimFolder(const QString& folder, const AccountMeta& meta)
{
    const QString markerPath = QDir(folder).filePath(QString::fromLatin1(ownerFileName));
    if (QFile::exists(markerPath))
        return;
    // An unwritten or half-written marker would later read as another business's folder.
    if (!tryWriteFileAtomically(markerPath, ownerId(meta).toUtf8()))
        throw std::runtime_error(("cannot mark " + folder + " as this business's").toStdString());
}

QRegularExpression BackupService::pattern(const QString& businessName)
{
    return QRegularExpression(QStringLiteral("^") + QRegularExpression::escape(businessName)
                              + QStringLiteral(" \\((\\d+)\\)\\.db$"));
}

int BackupService::nextIndex(const QString& folder, const QString& businessName)
{
    const QDir dir(folder);
    if (!dir.exists())
        return 1;
    const QRegularExpression names = pattern(businessName);
    qint64 largest = 0;
    for (const QString& file : dir.entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden)) {
        const QRegularExpressionMatch match = names.match(file);
        if (!match.hasMatch())
            continue;
        bool ok = false;
        const qint64 n = match.captured(1).toLongLong(&ok);
        largest = std::max(largest, ok ? n : 0);
    }
    return static_cast<int>(largest + 1);
}

std::optional<QString> BackupService::createBackup(const std::optional<AccountMeta>& meta, BusinessDatabase* db)
{
    if (!meta || meta->isRemote() || meta->dbPath.isEmpty() || !db)
        return std::nullopt;
    if (!QFile::exists(meta->dbPath))
        return std::nullopt;
    try {
        const QString key = db->keyHex();
        return writeBackup(*meta, key, [&](const QString& working) {
            db->call([&](AppDatabase&) { onlineBackup(db->connection(), working, key); });
        });
    } catch (const std::exception& error) {
        logWarning(kTag, "Backup failed for " + meta->name + ": " + QString::fromUtf8(error.what()));
        return std::nullopt;
    }
}

QString BackupService::backupCommittedState(const AccountMeta& meta, const QString& keyHex)
{
    if (meta.isRemote() || meta.dbPath.isEmpty() || !QFile::exists(meta.dbPath))
        throw std::runtime_error("the business has no local file to back up");
    return writeBackup(meta, keyHex, [&](const QString& working) {
        // A reader of its own: the business's connection may be inside a write transaction,
        // which the engine's backup cannot read from.
        auto reader = SqliteExecutor::openEncrypted(meta.dbPath, keyHex);
        onlineBackup(*reader, working, keyHex);
        reader->close();
    });
}

QString BackupService::writeBackup(const AccountMeta& meta, const QString& keyHex,
                                   const std::function<void(const QString& working)>& copy)
{
    const QString folder = backupsDirFor(meta);
    if (!QDir().mkpath(folder))
        throw std::runtime_error(("cannot create " + folder).toStdString());
    claimFolder(folder, meta);
    const QString base = backupBaseName(meta);
    const QString fileName = base + QStringLiteral(" (%1).db").arg(nextIndex(folder, base));
    const QString target = pathInsideFolder(folder, fileName);
    // Written under a working name first, so a half-written copy never carries a number.
    const QString working = target + QStringLiteral(".part");
    QFile::remove(working);
    try {
        copy(working);
        proveBackup(working, keyHex);
        if (!QFile::rename(working, target))
            throw std::runtime_error(("cannot name the copy " + target).toStdString());
    } catch (...) {
        QFile::remove(working);
        for (const QString& side : databaseSideFiles(working))
            QFile::remove(side);
        throw;
    }
    logDebug(kTag, "Backup written: " + target);
    return target;
}

QList<BackupInfo> BackupService::list(const AccountMeta& meta) const
{
    QList<BackupInfo> found;
    const QDir dir(backupsDirFor(meta));
    if (!dir.exists())
        return found;
    const QRegularExpression names = pattern(backupBaseName(meta));
    for (const QFileInfo& file : dir.entryInfoList(QDir::Files)) {
        if (!names.match(file.fileName()).hasMatch() || !looksLikeEncryptedDatabase(file.absoluteFilePath()))
            continue;
        found.append({file.fileName().chopped(3), file.lastModified(), file.size(), file.absoluteFilePath()});
    }
    std::stable_sort(found.begin(), found.end(),
                     [](const BackupInfo& a, const BackupInfo& b) { return a.modified > b.modified; });
    return found;
}

BusinessIdentity BackupService::identityOf(AppDatabase& db)
{
    return {db.getPref(QString::fromLatin1(AccountManager::businessIdPref)), db.getPref(QStringLiteral("tenant_id"))};
}

namespace {

BusinessFileRefusal backupRefusal(const char* key, const char* english, const QString& backupFile)
{
    return BusinessFileRefusal(QString::fromLatin1(key), QString::fromUtf8(english), QStringLiteral("file"),
                               QFileInfo(backupFile).fileName());
}

// The rows of a check pragma: "ok" alone, or what it found.
bool backupCheckPasses(SqliteExecutor& file, const QString& pragma, bool emptyIsOk)
{
    const SqlResult rows = file.select(pragma);
    if (rows.rows.empty())
        return emptyIsOk;
    return rows.rows.size() == 1 && rows.rows[0][0].toText() == QStringLiteral("ok");
}

} // namespace

std::optional<BusinessFileRefusal> BackupService::checkRestorable(const QString& backupFile, const QString& keyHex,
                                                                  const BusinessIdentity& expected)
{
    if (!looksLikeEncryptedDatabase(backupFile))
        return backupRefusal("restoreCheckNotDatabase", "{file} is not a database backup of this program, so nothing was restored.",
                              backupFile);
    std::unique_ptr<SqliteExecutor> file;
    try {
        file = SqliteExecutor::openEncryptedReadOnly(backupFile, keyHex);
    } catch (const InvalidAccountPasswordException&) {
        return backupRefusal("restoreCheckKey", "{file} does not open with this business's key, so nothing was restored.",
                              backupFile);
    } catch (const std::exception&) {
        return backupRefusal("restoreCheckDamaged", "{file} is damaged and cannot be read, so nothing was restored.",
                              backupFile);
    }
    try {
        // The encryption's own check of every page (nothing listed when all pass), then the engine's.
        if (!backupCheckPasses(*file, QStringLiteral("PRAGMA cipher_integrity_check"), true))
            return backupRefusal("restoreCheckCipher", "{file} fails the encryption check of its pages, so nothing was restored.",
                                  backupFile);
        if (!backupCheckPasses(*file, QStringLiteral("PRAGMA integrity_check"), false))
            return backupRefusal("restoreCheckIntegrity", "{file} fails the database integrity check, so nothing was restored.",
                                  backupFile);
    } catch (const std::exception&) {
        return backupRefusal("restoreCheckIntegrity", "{file} fails the database integrity check, so nothing was restored.",
                              backupFile);
    }
    BusinessIdentity inside;
    try {
        inside.businessId = preferenceOf(*file, QString::fromLatin1(AccountManager::businessIdPref));
        inside.tenantId = preferenceOf(*file, QStringLiteral("tenant_id"));
    } catch (const std::exception&) {
        return backupRefusal("restoreCheckOtherBusiness", "{file} is not a backup of this business, so nothing was restored.",
                              backupFile);
    }
    // A copy from before files carried their id is known by its tenant alone.
    const bool sameId = !inside.businessId || !expected.businessId || inside.businessId == expected.businessId;
    if (!sameId || inside.tenantId != expected.tenantId)
        return backupRefusal("restoreCheckOtherBusiness", "{file} is not a backup of this business, so nothing was restored.",
                              backupFile);
    return std::nullopt;
}

namespace {

const QString kRestoringSuffix = QStringLiteral(".restoring");
const QString kReplacedSuffix = QStringLiteral(".replaced");

// Brings the old file's log into the file with the file's own key and closes it, which removes
// the side files. False when the file cannot be read with it (a damaged business being restored).
bool checkpointOldFile(const QString& dbPath, const QString& keyHex)
{
    try {
        auto old = SqliteExecutor::openEncrypted(dbPath, keyHex);
        const SqlResult result = old->select(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
        if (result.empty() || result.rows[0][0].toInt() != 0)
            throw std::runtime_error("The business is still in use. Close it before restoring a backup.");
        old->close();
    } catch (const DatabaseException& error) {
        logWarning(kTag, QStringLiteral("the old file could not be checkpointed before the restore: ") + QString::fromUtf8(error.what()));
        return false;
    } catch (const InvalidAccountPasswordException& error) {
        // Not this key's file (a damaged business being restored): its side files are kept aside.
        logWarning(kTag, QStringLiteral("the old file does not open with the key before the restore: ") + QString::fromUtf8(error.what()));
        return false;
    }
    return true;
}

} // namespace

void BackupService::overwriteDbWith(const AccountMeta& meta, const QString& backupFile, const FileStepHook& afterStep,
                                    std::optional<QString> keyHex)
{
    // At every step the business path holds either the old file with everything it committed or
    // the restored copy, and never meets the other file's write-ahead log.
    if (!keyHex) {
        try {
            if (const auto password = credentialStore().readOptional(AccountManager::passwordKey(meta.id)))
                keyHex = AccountManager::passwordToHexKey(*password);
        } catch (const std::exception&) {
            // No store: the log is set aside instead.
        }
    }
    const bool checkpointed = keyHex && QFile::exists(meta.dbPath) && checkpointOldFile(meta.dbPath, *keyHex);
    if (checkpointed) {
        for (const QString& side : databaseSideFiles(meta.dbPath)) {
            if (!QFile::exists(side))
                continue;
            if (side.endsWith(QLatin1String("-wal")) && QFileInfo(side).size() > 0)
                throw std::runtime_error("The business is still in use. Close it before restoring a backup.");
            QFile::remove(side); // empty: nothing of the old file is in it
        }
        reachedStep(afterStep, QStringLiteral("checkpointed"));
    }

    const QString working = meta.dbPath + kRestoringSuffix;
    QFile::remove(working);
    if (!QFile::copy(backupFile, working))
        throw std::runtime_error(("Cannot copy " + backupFile).toStdString());
    syncFileToDisk(working);
    reachedStep(afterStep, QStringLiteral("copied"));

    // Side files of the old file only: replayed into the copy they would corrupt it.
    QStringList aside;
    for (const QString& side : databaseSideFiles(meta.dbPath)) {
        if (!QFile::exists(side))
            continue;
        // A file that cannot be read keeps its log beside it until the copy took the name; the
        // next start puts it back while the copy still waits under its working name.
        const QString moved = side + kReplacedSuffix;
        replaceFileAtomically(side, moved);
        aside.append(moved);
    }
    if (!aside.isEmpty())
        reachedStep(afterStep, QStringLiteral("side files set aside"));

    replaceFileAtomically(working, meta.dbPath);
    reachedStep(afterStep, QStringLiteral("replaced"));

    for (const QString& moved : aside)
        QFile::remove(moved);
    reachedStep(afterStep, QStringLiteral("cleaned up"));
}

void BackupService::finishInterruptedRestore(const QString& dbPath)
{
    if (dbPath.isEmpty())
        return;
    const QString working = dbPath + kRestoringSuffix;
    // A copy still under its working name never took the business's place: the old file stands,
    // and the log set aside beside it goes back to it.
    const bool replaced = !QFile::exists(working);
    if (!replaced) {
        QFile::remove(working);
        logWarning(kTag, QStringLiteral("an interrupted restore was undone: ") + dbPath);
    }
    for (const QString& side : databaseSideFiles(dbPath)) {
        const QString moved = side + kReplacedSuffix;
        if (!QFile::exists(moved))
            continue;
        if (!replaced && !QFile::exists(side))
            replaceFileAtomically(moved, side);
        else
            QFile::remove(moved);
    }
}

QString BackupService::formatBytes(qint64 bytes)
{
    // Rounded half up, as the size column shows it, with the unit in the reader's language.
    return fileSizeText(bytes);
}
