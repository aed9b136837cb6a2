/*
 * Keeps the list of businesses and opens, closes, moves, deletes and imports the encrypted files
 * behind it. The list lives in m_accounts, which loadAccounts fills and saveMeta writes back
 * whole; m_open, m_openRemote and m_openId describe the one business in use. Both ways of opening
 * a local file go through startOpen, then finishOpen or rethrowOpenFailure, and closeActive ends
 * what was open before. Operations on a closed file first prove that it belongs to its entry, then
 * order their steps so that a stop between them loses no data.
 */
#include "platform/business_files/account_manager.h"

#include "base/atomic_file.h"
#include "base/exception_text.h"
#include "base/log.h"
#include "database/sqlcipher_setup.h"
#include "database/sqlite_executor.h"
#include "platform/backup/backup_service.h"
#include "platform/business_files/active_account.h"
#include "platform/business_files/business_creation.h"
#include "platform/business_files/business_file_ops.h"
#include "platform/business_files/business_list_file.h"
#include "platform/business_files/credential_store.h"
#include "platform/business_files/safe_file_name.h"
#include "platform/lan/host_live_connector.h"
#include "platform/localization/translation_seeding.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QUuid>

#include <algorithm>

namespace {

const char* const kTag = "AccountManager";

// Gives 36 characters, lower-case hex with hyphens and no braces. File names are built from it,
// and the pattern in requireOwnBusinessFile accepts just this shape.
QString newUuid()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

// Credential store failures never stop an operation.
void cachePassword(const QString& id, const QString& password)
{
    try {
        credentialStore().write(AccountManager::passwordKey(id), password);
    } catch (...) {
    }
}

void forgetPassword(const QString& id)
{
    try {
        credentialStore().remove(AccountManager::passwordKey(id));
    } catch (...) {
    }
}

// Compares the absolute paths as text after folding "." and "..", so "a/../Shop.db" and "Shop.db"
// meet when taken from the same folder. Symbolic links are not followed.
bool samePath(const QString& a, const QString& b)
{
    return QDir::cleanPath(QFileInfo(a).absoluteFilePath()) == QDir::cleanPath(QFileInfo(b).absoluteFilePath());
}

// Moves a file, copying across drives where a rename cannot.
void moveFile(const QString& from, const QString& to)
{
    if (QFile::rename(from, to))
        return;
    if (!QFile::copy(from, to))
        throw std::runtime_error(("Cannot move " + from + " to " + to).toStdString());
    // The source goes only once the copy is complete. Neither QFile::rename nor QFile::copy writes
    // over an existing target, so a name already taken ends in the exception above.
    QFile::remove(from);
}

// The length is given so that the closing zero byte counts as part of the 16-byte header; without
// it the array would stop at 15.
const QByteArray kPlainSqliteHeader("SQLite format 3\0", 16);

// A file opened through its entry with the password that opens it is that business's: one
// made before files carried their id gets it now.
void stampBusinessId(AppDatabase& database, const QString& id)
{
    const QString key = QString::fromLatin1(AccountManager::businessIdPref);
    // An id already inside is left alone, even when it differs from the entry's.
    if (!database.getPref(key))
        database.setPref(key, id);
}

BusinessFileRefusal businessIsOpen()
{
    return BusinessFileRefusal(QStringLiteral("businessOpenCloseFirst"),
                               QStringLiteral("This business is open. Close it first, then try again."));
}

BusinessFileRefusal fileNotFound()
{
    return BusinessFileRefusal(QStringLiteral("databaseFileMissing"),
                               QStringLiteral("The database file of this business was not found. Use \"Locate file…\" "
                                              "to point it at the file."));
}

} // namespace

// Works on a bare executor, so a file can be questioned before it is opened as a business. A null
// value comes back as nothing, which callers read as "the file does not say".
std::optional<QString> preferenceOf(SqliteExecutor& probe, const QString& key)
{
    const SqlValue value
        = probe.select(QStringLiteral("SELECT \"value\" FROM app_preferences WHERE \"key\" = ?"), {key}).scalar();
    if (value.isNull())
        return std::nullopt;
    return value.toText();
}

// SQLite names these by adding to the full file name: Shop.db has Shop.db-wal and Shop.db-shm. The
// order is fixed, and callers that carry files pair the old and new lists by index.
QStringList databaseSideFiles(const QString& dbPath)
{
    return {dbPath + QStringLiteral("-wal"), dbPath + QStringLiteral("-shm")};
}

AccountManager::AccountManager(QString documentsFolder)
    : m_documentsFolder(documentsFolder.isEmpty() ? userDocumentsFolder() : std::move(documentsFolder))
{
}

// closeActive can throw, and an exception leaving a destructor would end the program, so a failure
// is logged and goes no further.
AccountManager::~AccountManager()
{
    // A clean end closes the open business the same way a close from the list does.
    try {
        closeActive();
    } catch (const std::exception& error) {
        logDebug(kTag, QStringLiteral("Closing at the end failed: ") + QString::fromUtf8(error.what()));
    }
}

QString AccountManager::userDocumentsFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

QString AccountManager::listFilePath() const
{
    return QDir(m_documentsFolder).filePath(QStringLiteral("kestrovan_accounts.json"));
}

// Takes the list, the business files and the stored passwords over to the new names. It writes the
// file that loadAccounts reads, so it has to run before it. The old list is removed last and its
// presence is what asks for the work, so a run that was stopped or failed is taken up again the
// next time.
void AccountManager::migrateLegacyBranding(const QString& documentsFolder)
{
    const QDir documents(documentsFolder.isEmpty() ? userDocumentsFolder() : documentsFolder);
    const QString legacyList = documents.filePath(QStringLiteral("tarmelo_accounts.json"));
    const QString currentList = documents.filePath(QStringLiteral("kestrovan_accounts.json"));
    if (!QFile::exists(legacyList))
        return;
    try {
        QJsonArray source;
        // When both lists exist, an earlier run got as far as writing the new one, so that one is
        // carried on from.
        QFile file(QFile::exists(currentList) ? currentList : legacyList);
        if (file.open(QIODevice::ReadOnly)) {
            const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
            if (document.isArray())
                source = document.array();
        }
        // Key order of each entry is kept as the file has it.
        QByteArray out = "[";
        int count = 0;
        for (const QJsonValue& element : source) {
            if (!element.isObject())
                throw std::runtime_error("an entry is not an object");
            QJsonObject entry = element.toObject();
            const QString id = entry.value(QStringLiteral("id")).toString();
            const QString path = entry.value(QStringLiteral("dbPath")).toString();
            const QString fileName = QFileInfo(path).fileName();
            // The prefix is 8 characters long, which mid(8) drops: "tarmelo_ab.db" becomes
            // "kestrovan_ab.db". Files the user named otherwise keep their names.
            if (!path.isEmpty() && fileName.startsWith(QStringLiteral("tarmelo_"))) {
                const QString renamed = QFileInfo(path).dir().filePath(QStringLiteral("kestrovan_") + fileName.mid(8));
                try {
                    // After a run that stopped once the file had moved, the old name is gone and
                    // the new one is taken: nothing moves then, and the entry is just pointed at
                    // the new name.
                    if (QFile::exists(path) && !QFile::exists(renamed)) {
                        moveFile(path, renamed);
                        const QStringList oldSides = databaseSideFiles(path);
                        const QStringList newSides = databaseSideFiles(renamed);
                        for (int i = 0; i < oldSides.size(); ++i)
                            if (QFile::exists(oldSides[i]))
                                moveFile(oldSides[i], newSides[i]);
                    }
                    entry.insert(QStringLiteral("dbPath"), renamed);
                } catch (const std::exception& error) {
                    logDebug(kTag, "legacy db rename failed for " + id + ": " + QString::fromUtf8(error.what()));
                }
            }
            if (!id.isEmpty()) {
                // The password is written under its new name before the old one is removed, so a
                // stop in between leaves it readable. An exception here ends the whole run with
                // the old list still in place.
                if (const auto legacy = credentialStore().readOptional(QStringLiteral("tarmelo_pass_") + id)) {
                    credentialStore().write(passwordKey(id), *legacy);
                    credentialStore().remove(QStringLiteral("tarmelo_pass_") + id);
                }
            }
            QByteArray text = QJsonDocument(element.toObject()).toJson(QJsonDocument::Compact);
            // Only dbPath changes: splice its new value into the entry's own text.
            if (entry.value(QStringLiteral("dbPath")) != element.toObject().value(QStringLiteral("dbPath"))) {
                // The compact form has no blank after the colon, and the search text counts on
                // that. jsonQuoted has to escape a path the way the JSON writer does, or the text
                // is not found and the old path stays.
                const QByteArray oldValue = jsonQuoted(path);
                const QByteArray newValue = jsonQuoted(entry.value(QStringLiteral("dbPath")).toString());
                text.replace("\"dbPath\":" + oldValue, "\"dbPath\":" + newValue);
            }
            if (count++ > 0)
                out += ',';
            out += text;
        }
        out += ']';
        // The new list is complete on disk before the old one goes, so there is no moment without
        // a list.
        writeFileAtomically(currentList, out);
        QFile::remove(legacyList);
        logDebug(kTag, QStringLiteral("Legacy branding migration complete (%1 accounts).").arg(count));
    } catch (const std::exception& error) {
        logDebug(kTag, "Legacy branding migration skipped: " + QString::fromUtf8(error.what()));
    }
}

// Reads the list file and settles what earlier runs left unfinished. A file that fails as a whole
// is renamed aside and its readable entries are written to a fresh list; single bad entries go to
// a side file and the rest carries on. Interrupted restores and creations are dealt with only in
// the second case and in a clean read. Failures end up in the log and in m_saveBlocked.
QList<AccountMeta> AccountManager::loadAccounts()
{
    const QString path = listFilePath();
    AccountListRead read = readAccountList(path);
    // Each load judges the file anew, so a block from an earlier read does not outlive its cause.
    m_saveBlocked.reset();
    if (read.error) {
        logDebug(kTag, "Error loading accounts: " + *read.error);
        // Set the unreadable file aside so no later save can write over it.
        const QString aside = path + QStringLiteral(".unreadable-")
            + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"));
        // The name carries the time down to the millisecond, which keeps files set aside earlier
        // apart from this one. If the rename fails, the unreadable file is still at the list's
        // path, and saving is blocked so it stays there.
        const bool setAside = QFile::rename(path, aside);
        if (!setAside)
            m_saveBlocked = QStringLiteral("The business list file could not be read or set aside: ") + path;
        // What could still be read stays listed and is written back at once, so the next start
        // finds it in the list file again.
        m_accounts = read.accounts;
        sortAccounts();
        if (setAside) {
            m_recovery = ListRecovery{aside, static_cast<int>(m_accounts.size())};
            // With nothing recovered no list is written: the set-aside file is then all there is.
            if (!m_accounts.isEmpty()) {
                try {
                    saveMeta();
                } catch (const std::exception& error) {
                    logDebug(kTag, QStringLiteral("Error saving the recovered list: ") + QString::fromUtf8(error.what()));
                }
            }
        }
        return m_accounts;
    }
    if (!read.badEntries.isEmpty()) {
        logDebug(kTag,
                 QStringLiteral("Error loading accounts: %1 entries could not be read and were set aside")
                     .arg(read.badEntries.size()));
        // Lines set aside by earlier loads are read back and the new ones added after them, one
        // entry to a line, so the atomic rewrite keeps both.
        const QString asidePath = path + QStringLiteral(".set-aside");
        QFile previous(asidePath);
        QByteArray lines;
        if (previous.open(QIODevice::ReadOnly))
            lines = previous.readAll();
        for (const QByteArray& entry : read.badEntries)
            lines += entry + '\n';
        try {
            writeFileAtomically(asidePath, lines);
            m_setAsideEntries
                = ListRecovery{asidePath, static_cast<int>(read.accounts.size()), static_cast<int>(read.badEntries.size())};
        } catch (const std::exception& error) {
            // Without the side file the bad entries exist only in the list file, so saving is
            // blocked to keep them there.
            m_saveBlocked = QString::fromUtf8(error.what());
        }
    }
    m_accounts = read.accounts;
    // This comes before the list is handed out, so no business is opened while a stopped restore's
    // leftovers still lie beside its file.
    for (const AccountMeta& account : std::as_const(m_accounts))
        BackupService::finishInterruptedRestore(account.dbPath);
    completeInterruptedCreations(m_accounts);
    // With every entry read, a noted working file no entry waits for is a killed creation's;
    // with entries set aside, one of them might still wait for its file, so nothing goes.
    if (read.badEntries.isEmpty())
        removeAbandonedCreations(m_documentsFolder, m_accounts);
    sortAccounts();
    // m_setAsideEntries may still be set from an earlier load, so this load's own bad entries are
    // asked for as well.
    if (m_setAsideEntries && !read.badEntries.isEmpty()) {
        // Kept safe in the side file: the list goes on without them, so they are set aside
        // (and told) once.
        try {
            saveMeta();
        } catch (const std::exception& error) {
            logDebug(kTag,
                     QStringLiteral("Error saving the list without its unreadable entries: ") + QString::fromUtf8(error.what()));
        }
    }
    return m_accounts;
}

// Pinned entries come first, then the most recently used: a pinned business last opened on Monday
// stands above an unpinned one opened on Friday. Entries equal in both keep their order.
void AccountManager::sortAccounts()
{
    std::stable_sort(m_accounts.begin(), m_accounts.end(), [](const AccountMeta& a, const AccountMeta& b) {
        if (a.pinned != b.pinned)
            return a.pinned;
        return a.lastAccessed > b.lastAccessed;
    });
}

void AccountManager::saveMeta()
{
    // While the block is set, the file on disk holds entries that are kept nowhere else, so every
    // save is turned away with the stored reason.
    if (m_saveBlocked)
        throw std::runtime_error(m_saveBlocked->toStdString());
    QDir().mkpath(m_documentsFolder);
    writeAccountList(listFilePath(), m_accounts);
}

void AccountManager::setPinned(const QString& id, bool pinned)
{
    for (AccountMeta& meta : m_accounts) {
        if (meta.id == id) {
            meta.pinned = pinned;
            // Sorting moves the entries about, so the loop's reference no longer names the same
            // business afterwards; the method saves and returns without touching it again. An
            // unknown id changes nothing.
            sortAccounts();
            saveMeta();
            return;
        }
    }
}

// Builds the file first and lists it last: when opening or filling the database throws, the list
// is unchanged. The open database goes to the caller and is not recorded in m_open here.
CreatedAccount AccountManager::createAccount(const QString& name, const QString& password)
{
    const QString id = newUuid();
    QDir().mkpath(m_documentsFolder);
    const QString path = pathInsideFolder(m_documentsFolder, QStringLiteral("kestrovan_") + id + QStringLiteral(".db"));
    auto db = std::make_shared<BusinessDatabase>(path, passwordToHexKey(password));
    // Blocks until the worker has opened the file and its tables exist, since the seeding below
    // writes into them.
    const int languages = db->waitUntilOpen();
    logDebug(kTag, QStringLiteral("Migration complete, %1 languages found").arg(languages));
    db->call([&id](AppDatabase& database) {
        // The translations and the business id go in together, so a file never carries one without
        // the other.
        database.transaction([&] {
            seedDefaultTranslations(database);
            database.setPref(QString::fromLatin1(businessIdPref), id);
        });
    });
    AccountMeta meta;
    meta.id = id;
    meta.name = name;
    meta.dbPath = path;
    meta.createdAt = meta.lastAccessed = QDateTime::currentDateTime();
    m_accounts.prepend(meta);
    saveMeta();
    cachePassword(id, password);
    return {meta, db};
}

// Makes room for the next business. A close that fails must not keep another business from
// opening, so the error is logged and the three members are cleared here once more, for the case
// that closeActive threw before it reached them.
void AccountManager::releaseActive()
{
    if (!m_open && !m_openRemote)
        return;
    logDebug(kTag, QStringLiteral("Releasing previously open database first"));
    try {
        closeActive();
    } catch (const std::exception& error) {
        logDebug(kTag, QStringLiteral("⚠ Release failed (continuing): ") + QString::fromUtf8(error.what()));
    }
    m_open.reset();
    m_openRemote.reset();
    m_openId.reset();
}

void AccountManager::setLiveConnector(std::unique_ptr<LiveDatabaseConnector> connector)
{
    m_liveConnector = std::move(connector);
}

// Closes what is open, then connects without waiting. The members are set only when a database
// arrives without an error, and done hears the outcome in both cases. The callback uses this
// manager, which therefore has to outlive the attempt. The id is copied because meta is only a
// reference.
void AccountManager::openRemoteAccount(const AccountMeta& meta, const QString& password, QObject* receiver,
                                       LiveDatabaseConnector::Done done)
{
    releaseActive();
    // A connector handed in through setLiveConnector is used as it is; the standard one is made on
    // first need and kept for later connections.
    if (!m_liveConnector)
        m_liveConnector = std::make_unique<HostLiveConnector>();
    const QString host = meta.remoteHost.value_or(QString());
    const int port = meta.remotePort.value_or(defaultRemotePort);
    m_liveConnector->connect(
        host, password, port, receiver,
        [this, id = meta.id, done = std::move(done)](std::shared_ptr<AppDatabase> db, std::exception_ptr error) {
            if (!error && db) {
                ActiveAccount::setRemoteConnected(true);
                m_openRemote = db;
                m_openId = id;
            }
            done(db, error);
        });
}

// The half both ways of opening share. The current business is closed before the new file is
// looked at, so a refusal here leaves none open. What comes back may still be opening: a wrong
// password or a damaged file shows only when the caller waits for it or runs a job on it.
std::shared_ptr<BusinessDatabase> AccountManager::startOpen(const AccountMeta& meta, const QString& password)
{
    releaseActive();
    const QString key = passwordToHexKey(password);
    QFileInfo file(meta.dbPath);
    if (meta.dbPath.isEmpty() || !file.exists()) {
        logDebug(kTag, QStringLiteral("✗ File not found: ") + meta.dbPath);
        throw BusinessFileRefusal(QStringLiteral("businessFileNotFound"),
                                  QStringLiteral("Database file not found. The account may have been deleted."));
    }
    logDebug(kTag, QStringLiteral("File exists, size=%1 bytes").arg(file.size()));
    // Read before any engine connection opens the file: the last connection to close removes the
    // "-wal" and "-shm" beside it, and those may belong to another program's database.
    if (!looksLikeEncryptedDatabase(meta.dbPath))
        throw BusinessFileRefusal(QStringLiteral("notAnEncryptedBusinessFile"),
                                  QStringLiteral("This file is not an encrypted business file. It was left as it is."));
    return std::make_shared<BusinessDatabase>(meta.dbPath, key);
}

// Does not return: a wrong password passes through with its own type, so the caller can ask again,
// and everything else becomes a refusal naming the backups folder. The error must not be null.
// openAccount relies on this, as its database pointer is already reset when it calls.
void AccountManager::rethrowOpenFailure(const AccountMeta& meta, std::exception_ptr error)
{
    const QString text = exceptionText(error);
    logDebug(kTag, QStringLiteral("✗ Open failed: ") + text);
    try {
        std::rethrow_exception(error);
    } catch (const InvalidAccountPasswordException&) {
        // Only the engine's not-a-database answer to the very first read means a wrong key.
        throw;
    } catch (...) {
        // Anything later is a damaged file: asking for the password again would not help. The
        // engine's own words stay in the log above; the user reads where the backups are.
        throw BusinessFileRefusal(QStringLiteral("businessFileUnreadable"),
                                  QStringLiteral("This database could not be opened: the file could not be read. Its "
                                                 "backups are in {path}"),
                                  QStringLiteral("path"), QDir::toNativeSeparators(BackupService::backupsDirFor(meta)));
    }
}

// Runs only after the file has opened, so the password stored here is one that works. A list that
// cannot be saved costs no more than the new access time; the business stays open. The entries are
// not sorted again, so the order on screen holds until the next sort.
void AccountManager::finishOpen(const AccountMeta& meta, const QString& password, std::shared_ptr<BusinessDatabase> db)
{
    for (AccountMeta& entry : m_accounts) {
        if (entry.id == meta.id) {
            entry.lastAccessed = QDateTime::currentDateTime();
            try {
                saveMeta();
            } catch (const std::exception& error) {
                logDebug(kTag, "Could not save the list: " + QString::fromUtf8(error.what()));
            }
            break;
        }
    }
    cachePassword(meta.id, password);
    m_open = std::move(db);
    m_openId = meta.id;
}

// Blocks the calling thread until the file is open and carries its id; openAccountAsync does the
// same work without waiting.
std::shared_ptr<BusinessDatabase> AccountManager::openAccount(const AccountMeta& meta, const QString& password)
{
    auto db = startOpen(meta, password);
    try {
        const int languages = db->waitUntilOpen();
        logDebug(kTag, QStringLiteral("✓ DB opened, %1 languages").arg(languages));
        db->call([&meta](AppDatabase& database) { stampBusinessId(database, meta.id); });
    } catch (...) {
        // Lets go of the database before the error is passed on, so this method holds nothing on
        // the file when the user tries again.
        db.reset();
        rethrowOpenFailure(meta, std::current_exception());
    }
    finishOpen(meta, password, db);
    return db;
}

// A refusal from startOpen reaches done before this method returns; later results come through the
// receiver. Callers must be ready for both.
void AccountManager::openAccountAsync(const AccountMeta& meta, const QString& password, QObject* receiver,
                                      std::function<void(std::shared_ptr<BusinessDatabase>, std::exception_ptr)> done)
{
    std::shared_ptr<BusinessDatabase> db;
    try {
        db = startOpen(meta, password);
    } catch (...) {
        done(nullptr, std::current_exception());
        return;
    }
    // The manager holds the opening database; the callback only a weak reference, so the
    // last reference is never dropped on the worker's own thread.
    m_pendingOpen = db;
    std::weak_ptr<BusinessDatabase> pending = db;
    db->run(
        receiver,
        [id = meta.id](AppDatabase& database) {
            // Counting the languages reads from the file, so one that cannot be read fails in this
            // job and the error arrives in the result below.
            const int languages = static_cast<int>(database.languages().count());
            stampBusinessId(database, id);
            return languages;
        },
        [this, meta, password, pending, done = std::move(done)](JobResult<int> result) mutable {
            std::shared_ptr<BusinessDatabase> opened = pending.lock();
            // Another open may have taken this place in the meantime, so it is cleared only while
            // it still holds this database.
            if (m_pendingOpen == opened)
                m_pendingOpen.reset();
            // The database is gone when a later openAccountAsync replaced the last reference to
            // it; done is not called for the open that was overtaken.
            if (!opened)
                return;
            if (!result.ok()) {
                // The reference is dropped before done hears of the failure, so a new attempt from
                // inside the callback does not meet this one.
                opened.reset();
                try {
                    rethrowOpenFailure(meta, result.error());
                } catch (...) {
                    done(nullptr, std::current_exception());
                }
                return;
            }
            logDebug(kTag, QStringLiteral("✓ DB opened, %1 languages").arg(result.get()));
            finishOpen(meta, password, opened);
            done(opened, nullptr);
        });
}

// A credential store that fails looks the same as one without the password: the caller gets
// nothing and has to do without or ask.
std::optional<QString> AccountManager::getCachedPassword(const QString& id) const
{
    try {
        return credentialStore().readOptional(passwordKey(id));
    } catch (...) {
        return std::nullopt;
    }
}

// Adds an entry at the top and saves, without looking at the file. A given id must not be in the
// list yet, which importDatabase checks before it calls.
AccountMeta AccountManager::registerAccount(const QString& dbPath, const QString& name, std::optional<QString> id)
{
    AccountMeta meta;
    meta.id = id.value_or(newUuid());
    meta.name = name;
    meta.dbPath = dbPath;
    meta.createdAt = meta.lastAccessed = QDateTime::currentDateTime();
    m_accounts.prepend(meta);
    saveMeta();
    return meta;
}

// Calling it again with the same values writes nothing. The tenant kept here is also what lets
// requireBusinessOf recognise a file that carries no business id.
void AccountManager::tagCloudIdentity(const QString& id, const QString& email, const QString& tenantId)
{
    for (AccountMeta& meta : m_accounts) {
        if (meta.id != id)
            continue;
        if (meta.cloudTenantId == tenantId && meta.cloudEmail == email)
            return;
        meta.cloudTenantId = tenantId;
        meta.cloudEmail = email;
        saveMeta();
        return;
    }
}

// Touches the list alone; the file and the stored password are left to the caller.
void AccountManager::forgetEntry(const QString& id)
{
    m_accounts.erase(
        std::remove_if(m_accounts.begin(), m_accounts.end(), [&](const AccountMeta& entry) { return entry.id == id; }),
        m_accounts.end());
    saveMeta();
}

// Concerns local files only: with a remote business in use m_open is empty and the answer is no.
// The path counts beside the id because two entries can name one file, and moving or deleting it
// through the second would pull it from under the open one.
bool AccountManager::isOpen(const AccountMeta& meta) const
{
    return m_open && (m_openId == meta.id || (!meta.dbPath.isEmpty() && samePath(m_open->path(), meta.dbPath)));
}

// Both tables must be there: a database with only one of them counts 1 and is refused. A wrong
// key, a damaged file and a failed query all give false, so the caller cannot tell them apart.
bool AccountManager::opensAsBusiness(const QString& path, const QString& password)
{
    try {
        auto probe = SqliteExecutor::openEncrypted(path, passwordToHexKey(password));
        const SqlResult tables = probe->select(
            QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name IN ('languages', 'pos_settings')"));
        return !tables.rows.empty() && tables.rows[0][0].toInt() == 2;
    } catch (const std::exception&) {
        return false;
    }
}

// Guards deleteAccount against an entry that points at some other file. With a stored password the
// file must open as a business, and a password that does not fit is a refusal, not a reason to go
// by the name. The name check wants "kestrovan_", hex groups of 8, 4, 4, 4 and 12, and ".db"; \z
// pins the true end, where $ would let a trailing line break through.
void AccountManager::requireOwnBusinessFile(const AccountMeta& meta, const char* refusal) const
{
    bool own = looksLikeEncryptedDatabase(meta.dbPath);
    if (own) {
        if (const auto password = getCachedPassword(meta.id)) {
            own = opensAsBusiness(meta.dbPath, *password);
        } else {
            // Without the key only a file this manager named in its own folder is taken as ours.
            static const QRegularExpression ownName(
                QStringLiteral("^kestrovan_[0-9a-f]{8}(-[0-9a-f]{4}){3}-[0-9a-f]{12}\\.db\\z"));
            const QFileInfo file(meta.dbPath);
            own = samePath(file.absolutePath(), m_documentsFolder) && ownName.match(file.fileName()).hasMatch();
        }
    }
    if (!own)
        throw std::runtime_error(refusal);
}

// Proves that path holds the business of this entry and, as a second effect, empties its log into
// it. deleteToBackup and changeDatabaseLocation depend on both. The business must be closed, or
// the open connection could hold up the checkpoint.
void AccountManager::requireBusinessOf(const AccountMeta& meta, const QString& path, const QString& password)
{
    const BusinessFileRefusal notThisBusiness(QStringLiteral("notThisBusinessFile"),
                                              QStringLiteral("This file is not the business \"{name}\", so nothing was changed."),
                                              QStringLiteral("name"), meta.name);
    // The header is looked at before the engine opens anything, so a foreign file keeps its own
    // side files.
    if (!looksLikeEncryptedDatabase(path))
        throw notThisBusiness;
    std::unique_ptr<SqliteExecutor> probe;
    SqlResult tables;
    try {
        probe = SqliteExecutor::openEncrypted(path, passwordToHexKey(password));
        tables = probe->select(
            QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name IN ('languages', 'pos_settings', "
                           "'app_preferences')"));
    } catch (const std::exception&) {
        throw BusinessFileRefusal(QStringLiteral("databasePasswordDoesNotOpen"),
                                  QStringLiteral("This password does not open the database file of \"{name}\"."),
                                  QStringLiteral("name"), meta.name);
    }
    // One table more than opensAsBusiness asks for, because the ids are read from app_preferences
    // next.
    if (tables.rows.empty() || tables.rows[0][0].toInt() != 3)
        throw notThisBusiness;
    // The id inside decides; a file from before files carried one is known by its tenant.
    const std::optional<QString> inside = preferenceOf(*probe, QString::fromLatin1(businessIdPref));
    const std::optional<QString> tenant = preferenceOf(*probe, QStringLiteral("tenant_id"));
    // An id inside settles it alone: "B" in the file of entry "A" is refused even if the tenant
    // fits. Without one, the tenant must equal the entry's id or its cloud tenant. A file with
    // neither is refused, since an absent tenant never matches an absent cloud tenant.
    const bool ours = inside ? *inside == meta.id : tenant && (*tenant == meta.id || tenant == meta.cloudTenantId);
    if (!ours)
        throw notThisBusiness;
    // What the log holds goes into the file, so the file alone is the whole business.
    const SqlResult checkpoint = probe->select(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    // The first column of the checkpoint's answer is 0 when it ran to the end and 1 when another
    // connection blocked it. In that case the log may still hold data and the file alone is not
    // complete.
    if (!checkpoint.rows.empty() && checkpoint.rows[0][0].toInt() != 0)
        throw BusinessFileRefusal(QStringLiteral("businessFileInUse"),
                                  QStringLiteral("The database file of \"{name}\" is in use by another program. Close it "
                                                 "there, then try again."),
                                  QStringLiteral("name"), meta.name);
}

// Starts from the entry as it stands in the list, not from the caller's copy, so a pin or access
// time changed meanwhile survives. With no such entry, nothing is saved and the given data comes
// back with the new path.
AccountMeta AccountManager::pointEntryAt(const AccountMeta& meta, const QString& path)
{
    AccountMeta moved = meta;
    moved.dbPath = path;
    for (AccountMeta& entry : m_accounts) {
        if (entry.id == meta.id) {
            moved = entry;
            moved.dbPath = path;
            entry = moved;
            saveMeta();
            break;
        }
    }
    return moved;
}

// The file stays where the user has it; only the entry changes, and only after the file has proved
// to be this business.
AccountMeta AccountManager::locateFile(const AccountMeta& meta, const QString& path, const QString& password)
{
    if (isOpen(meta))
        throw businessIsOpen();
    requireBusinessOf(meta, path, password);
    return pointEntryAt(meta, QFileInfo(path).absoluteFilePath());
}

// Removes the business from the list but keeps its file among the backups. The result is the
// copy's path, or nothing when there was no file, in which case the password is not checked. A
// throw before the file has moved leaves entry and file as they were.
std::optional<QString> AccountManager::deleteToBackup(const AccountMeta& meta, const QString& password)
{
    if (isOpen(meta))
        throw businessIsOpen();
    std::optional<QString> copy;
    if (!meta.dbPath.isEmpty() && QFileInfo::exists(meta.dbPath)) {
        requireBusinessOf(meta, meta.dbPath, password);
        const QString folder = BackupService::backupsDirFor(meta);
        if (!QDir().mkpath(folder))
            throw BusinessFileRefusal(QStringLiteral("cannotWriteFolder"), QStringLiteral("Cannot write in {path}"),
                                      QStringLiteral("path"), QDir::toNativeSeparators(folder));
        // The time is written with hyphens because Windows allows no colon in a file name.
        const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH-mm-ss"));
        QString target = pathInsideFolder(
            folder, BackupService::backupBaseName(meta) + QStringLiteral(" deleted ") + stamp + QStringLiteral(".db"));
        // A second deletion within the same second gets " 2" before ".db", the next " 3". These
        // names lack the bracketed number that BackupService::pattern looks for, so they do not
        // match as numbered backups.
        for (int n = 2; QFile::exists(target); ++n)
            target = pathInsideFolder(folder,
                                      BackupService::backupBaseName(meta) + QStringLiteral(" deleted ") + stamp
                                          + QStringLiteral(" %1.db").arg(n));
        // The log was written back by the check: the file is whole on its own, and its empty
        // side files go after it.
        moveFile(meta.dbPath, target);
        reachedStep(m_stepHook, QStringLiteral("file set aside"));
        for (const QString& side : databaseSideFiles(meta.dbPath))
            QFile::remove(side);
        copy = target;
    }
    reachedStep(m_stepHook, QStringLiteral("file deleted"));
    // The entry goes after the file has moved: a stop in between leaves an entry without its file,
    // while the data is already in the backups folder.
    forgetEntry(meta.id);
    forgetPassword(meta.id);
    return copy;
}

// deleteToBackup, deleteAccount and changeDatabaseLocation report to this hook by step name, in
// the order the steps happen.
void AccountManager::setStepHook(FileStepHook hook)
{
    m_stepHook = std::move(hook);
}

// Deletes for good: unlike deleteToBackup it asks for no password and keeps no copy. An entry
// whose file is already missing is simply taken off the list.
void AccountManager::deleteAccount(const AccountMeta& meta)
{
    if (isOpen(meta))
        throw std::runtime_error("This business is open. Close it before deleting it.");
    if (!meta.dbPath.isEmpty() && QFileInfo::exists(meta.dbPath)) {
        requireOwnBusinessFile(meta, "This entry does not point at a business file of its own, so no file was deleted.");
        // Side files first: a stop in between leaves the file whole, never a stale log that a
        // later file of the same name would read.
        for (const QString& side : databaseSideFiles(meta.dbPath))
            QFile::remove(side);
        QFile file(meta.dbPath);
        if (!file.remove())
            logDebug(kTag, "Error deleting db file: " + file.errorString());
    }
    reachedStep(m_stepHook, QStringLiteral("file deleted"));
    forgetEntry(meta.id);
    forgetPassword(meta.id);
}

// Carries a closed business into another folder under the same file name. All checks come before
// the first write, and asking for the folder it is already in returns the entry unchanged, even
// while the business is open.
AccountMeta AccountManager::changeDatabaseLocation(const AccountMeta& meta, const QString& folder,
                                                   std::optional<QString> password)
{
    if (meta.dbPath.isEmpty() || !QFile::exists(meta.dbPath))
        throw fileNotFound();
    const QString target = pathInsideFolder(folder, QFileInfo(meta.dbPath).fileName());
    if (samePath(target, meta.dbPath))
        return meta;
    if (isOpen(meta))
        throw businessIsOpen();
    const QStringList oldSides = databaseSideFiles(meta.dbPath);
    const QStringList newSides = databaseSideFiles(target);
    // Side files at the target count as taken too: SQLite would read a foreign "-wal" there as the
    // log of the file that arrives.
    if (QFile::exists(target) || std::any_of(newSides.begin(), newSides.end(), [](const QString& p) { return QFile::exists(p); }))
        throw DestinationFileExistsException();
    // A password handed in goes before the stored one; with neither, the file cannot be checked
    // and nothing is moved.
    if (!password)
        password = getCachedPassword(meta.id);
    if (!password)
        throw BusinessFileRefusal(QStringLiteral("databasePasswordNeeded"),
                                  QStringLiteral("The database password of \"{name}\" is needed to check its file."),
                                  QStringLiteral("name"), meta.name);
    requireBusinessOf(meta, meta.dbPath, *password);

    // Until the list names the new place, the old files stay whole where they are; after it,
    // the new ones are whole: the entry always points at a file with its log beside it.
    saveMeta();
    reachedStep(m_stepHook, QStringLiteral("list written before"));
    // The side files go ahead of the main file, so when that appears at the target its log is
    // already beside it.
    for (int i = 0; i < oldSides.size(); ++i)
        if (QFile::exists(oldSides[i]))
            linkOrCopyFile(oldSides[i], newSides[i]);
    reachedStep(m_stepHook, QStringLiteral("side files carried"));
    linkOrCopyFile(meta.dbPath, target);
    reachedStep(m_stepHook, QStringLiteral("file carried"));

    // This is the turning point: a stop before it leaves the entry on the old file, a stop after
    // it on the new one, and both are whole at this moment.
    const AccountMeta moved = pointEntryAt(meta, target);
    reachedStep(m_stepHook, QStringLiteral("list written after"));
    for (const QString& side : oldSides)
        QFile::remove(side);
    QFile::remove(meta.dbPath);
    reachedStep(m_stepHook, QStringLiteral("old files removed"));
    return moved;
}

// Brings in a copy under a fresh name in the documents folder and leaves the source file where it
// is. The entry is added last, so every refusal before it leaves the list as it was.
AccountMeta AccountManager::importDatabase(const QString& sourcePath, const QString& name, const QString& password)
{
    QFile source(sourcePath);
    if (!source.exists())
        throw std::runtime_error("File not found");
    if (!source.open(QIODevice::ReadOnly))
        throw std::runtime_error(("Cannot read " + sourcePath + ": " + source.errorString()).toStdString());
    // An unencrypted database is told apart by its opening bytes to get a message of its own; an
    // encrypted file does not begin with this text.
    if (source.read(kPlainSqliteHeader.size()) == kPlainSqliteHeader)
        throw std::runtime_error("This file is a plain SQLite database, not an encrypted Kestrovan business file.");
    // The handle is released before the engine opens the same path. The probe below closes in turn
    // at the end of its block, before the file is copied.
    source.close();
    std::optional<QString> carriedId;
    try {
        auto probe = SqliteExecutor::openEncrypted(sourcePath, passwordToHexKey(password));
        const SqlResult tables = probe->select(
            QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name IN ('languages', 'pos_settings')"));
        if (tables.rows.empty() || tables.rows[0][0].toInt() != 2)
            throw std::runtime_error("not a business file");
        // Failing to read the id is no reason to refuse: the file then counts as carrying none and
        // gets a new one.
        try {
            carriedId = preferenceOf(*probe, QString::fromLatin1(businessIdPref));
        } catch (const std::exception&) {
        }
    } catch (const InvalidAccountPasswordException&) {
        throw std::runtime_error("This file is not a Kestrovan business file, or the password does not open it.");
    } catch (const std::exception&) {
        throw std::runtime_error("This file is not a Kestrovan business file, or the password does not open it.");
    }
    QDir().mkpath(m_documentsFolder);
    const QString target = pathInsideFolder(m_documentsFolder, QStringLiteral("kestrovan_") + newUuid() + QStringLiteral(".db"));
    if (!QFile::copy(sourcePath, target))
        throw std::runtime_error(("Cannot copy the file to " + target).toStdString());
    // Commits may still sit in the log alone, so it travels with the file. Cutting the source path
    // off "Shop.db-wal" leaves "-wal", which is added to the target's name.
    for (const QString& side : databaseSideFiles(sourcePath)) {
        const QString suffix = side.mid(sourcePath.size());
        if (QFile::exists(side))
            QFile::copy(side, target + suffix);
    }
    // A file that was listed before (a business deleted into its backups) comes back under its
    // own id while no entry holds that id; otherwise the copy is a business of its own.
    std::optional<QString> id;
    if (carriedId && !carriedId->isEmpty()
        && std::none_of(m_accounts.begin(), m_accounts.end(), [&](const AccountMeta& entry) { return entry.id == *carriedId; }))
        id = carriedId;
    else
        id = newUuid();
    try {
        auto copy = SqliteExecutor::openEncrypted(target, passwordToHexKey(password));
        // Writes the id whether or not the copy had one. An import of a business that is still
        // listed thus gets an id of its own, and requireBusinessOf can tell the two files apart.
        copy->execute(QStringLiteral("INSERT INTO app_preferences (\"key\", \"value\") VALUES (?, ?) "
                                     "ON CONFLICT (\"key\") DO UPDATE SET \"value\" = excluded.\"value\""),
                      {QString::fromLatin1(businessIdPref), *id});
    } catch (...) {
        // The connection was closed as the exception left its block, so the half-made copy can be
        // removed with its side files before the error goes on.
        for (const QString& side : databaseSideFiles(target))
            QFile::remove(side);
        QFile::remove(target);
        throw;
    }
    AccountMeta meta = registerAccount(target, name, id);
    cachePassword(meta.id, password);
    return meta;
}

// Ends the open business, local or remote, and does nothing more when no local file was open. The
// members are cleared before the file work starts, so even if closing throws, the manager no
// longer counts the business as open.
void AccountManager::closeActive()
{
    // The sync worker writes through this file: it ends before the file closes.
    ActiveAccount::stopSync();
    std::shared_ptr<BusinessDatabase> db = std::move(m_open);
    m_open.reset();
    m_openRemote.reset();
    m_openId.reset();
    if (!db)
        return;
    // The path is taken now because the database object is gone by the time the side files are
    // looked at.
    const QString path = db->path();
    bool written = false;
    try {
        // The log goes back into the file first, so that nothing of the business lives beside it.
        const SqlResult checkpoint = db->call(
            [](AppDatabase& database) { return database.customSelect(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)")); });
        written = !checkpoint.rows.empty() && checkpoint.rows[0][0].toInt() == 0;
    } catch (const std::exception& error) {
        logDebug(kTag, QStringLiteral("Checkpoint at close failed: ") + QString::fromUtf8(error.what()));
    }
    db->close();
    db.reset();
    const QFileInfo log(path + QStringLiteral("-wal"));
    // The side files go only when the checkpoint ran through and the log is empty or gone.
    // Otherwise the log may hold commits the file lacks, and it stays for the next open to read.
    if (written && (!log.exists() || log.size() == 0))
        for (const QString& side : databaseSideFiles(path))
            QFile::remove(side);
}

// Only builds the entry: it is neither listed nor saved here, and dbPath stays unset, as there is
// no local file.
AccountMeta AccountManager::makeRemoteAccount(const QString& host, const QString& name, int port)
{
    AccountMeta meta;
    meta.id = newUuid();
    meta.name = name;
    meta.createdAt = meta.lastAccessed = QDateTime::currentDateTime();
    meta.remoteHost = host;
    meta.remotePort = port;
    return meta;
}

// Goes by the wording alone, ignoring case, and one marker is enough. rethrowOpenFailure decides
// by exception type instead, so the two can differ on the same error.
bool AccountManager::isWrongKeyError(const QString& errorText)
{
    const QString text = errorText.toLower();
    for (const char* marker : {"file is not a database", "not a database", "encrypted", "hmac", "out of memory", "(code 7)"})
        if (text.contains(QString::fromUtf8(marker)))
            return true;
    return false;
}

// Opening, checking and importing all derive their key here, so it must keep giving the same key
// for the same password, or existing files would no longer open.
QString AccountManager::passwordToHexKey(const QString& password)
{
    return databaseKeyForPassword(password);
}
