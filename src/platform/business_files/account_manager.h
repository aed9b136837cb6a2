#pragma once

#include "database/business_database.h"
#include "platform/business_files/account_meta.h"
#include "platform/business_files/business_file_ops.h"
#include "platform/lan/live_database_connector.h"

#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>

// Raised when a business file would be moved onto a file that is already there.
class DestinationFileExistsException : public std::runtime_error {
public:
    DestinationFileExistsException()
        : std::runtime_error("A file with the same name already exists in the selected folder")
    {
    }
};

// A business-file action refused for a reason the user can act on. It carries the catalogue
// key of its message, the English text and at most one placeholder, so that the screen shows it
// in the user's language.
class BusinessFileRefusal : public std::runtime_error {
public:
    BusinessFileRefusal(QString key, const QString& english, QString placeholder = {}, QString value = {})
        : std::runtime_error(
            (placeholder.isEmpty() ? english : QString(english).replace(u'{' + placeholder + u'}', value)).toStdString())
        , key(std::move(key))
        , english(english)
        , placeholder(std::move(placeholder))
        , value(std::move(value))
    {
    }
    QString key;
    QString english;
    QString placeholder;
    QString value;
};

// A list file that could not be read whole: where it was set aside and how many businesses
// were kept from it.
struct ListRecovery {
    QString setAsidePath;
    int kept = 0;
    int setAside = 0; // entries that could not be read
};

struct CreatedAccount {
    AccountMeta account;
    std::shared_ptr<BusinessDatabase> db;
};

// The business list and the business files: keeps the list in display order, writes it to
// the list file in the documents folder, and creates, opens, moves and deletes the files.
// The password never reaches the list; it is cached in the credential store by id.
class AccountManager {
public:
    static constexpr int defaultRemotePort = 54921;

    // The documents folder; empty means the user's own.
    explicit AccountManager(QString documentsFolder = {});
    ~AccountManager();

    static QString userDocumentsFolder();
    QString documentsFolder() const { return m_documentsFolder; }
    QString listFilePath() const;

    // Moves the list, the files and the cached passwords of the former name to the current
    // ones; runs once at start-up before loadAccounts.
    static void migrateLegacyBranding(const QString& documentsFolder = {});

    // Reads the list file. Entries that cannot be read are set aside in a side file and the
    // good ones kept; a file that cannot be read at all is renamed aside before anything
    // could be written over it.
    QList<AccountMeta> loadAccounts();
    QList<AccountMeta> accounts() const { return m_accounts; }
    // The last list file set aside by loadAccounts, once: the list screen tells the user.
    std::optional<ListRecovery> takeRecovery() { return std::exchange(m_recovery, std::nullopt); }
    // The entries the last loadAccounts could not read, once: where they went and how many.
    std::optional<ListRecovery> takeSetAsideEntries() { return std::exchange(m_setAsideEntries, std::nullopt); }

    void setPinned(const QString& id, bool pinned);
    CreatedAccount createAccount(const QString& name, const QString& password);
    // Opens a local business, waiting for its worker; releases the one opened before.
    std::shared_ptr<BusinessDatabase> openAccount(const AccountMeta& meta, const QString& password);
    // The same without blocking: done runs on receiver's thread with the database or the error.
    void openAccountAsync(const AccountMeta& meta, const QString& password, QObject* receiver,
                          std::function<void(std::shared_ptr<BusinessDatabase>, std::exception_ptr)> done);
    // Opens a business served on the local network (port 54921 when the entry has none)
    // through the live connector; the list is not touched and no password is cached. done
    // runs on receiver's thread with the database or LiveConnectException.
    void openRemoteAccount(const AccountMeta& meta, const QString& password, QObject* receiver, LiveDatabaseConnector::Done done);
    // The way to hosts on the local network; the sign-in over HTTP unless replaced.
    void setLiveConnector(std::unique_ptr<LiveDatabaseConnector> connector);
    std::shared_ptr<AppDatabase> openRemoteDatabase() const { return m_openRemote; }
    std::optional<QString> getCachedPassword(const QString& id) const;
    AccountMeta registerAccount(const QString& dbPath, const QString& name, std::optional<QString> id = std::nullopt);
    void tagCloudIdentity(const QString& id, const QString& email, const QString& tenantId);
    // Drops an entry from the list without touching any file.
    void forgetEntry(const QString& id);
    // Erases a business this run has just made and no one has used (a cloud restore that
    // failed). Refuses while that business is open, and acts only on a file that is this
    // entry's own business file (it opens with the cached password; with none cached, it passes
    // the header check and is one of this manager's file names in the documents folder) and on
    // that file's own -wal and -shm. Any other file is refused with a message.
    void deleteAccount(const AccountMeta& meta);
    // Deleting from the list: the password must open the file and the file must carry this
    // business's id; the file is then moved into the business's backups folder as a dated copy
    // that "Open Database" takes back, and the entry and its cached password are dropped. Gives
    // the copy's path, or nothing when the entry had no file to move. Refusals are
    // BusinessFileRefusal.
    std::optional<QString> deleteToBackup(const AccountMeta& meta, const QString& password);
    // Carries the file and its side files to the folder; the list is written before and after,
    // so a stop at any step leaves the entry pointing at a whole file with its log. The file is
    // checked to be this business's with the password (the cached one when none is given).
    AccountMeta changeDatabaseLocation(const AccountMeta& meta, const QString& folder,
                                       std::optional<QString> password = std::nullopt);
    // Points the entry at a file found elsewhere, once the password opens it and the file
    // carries this business's id.
    AccountMeta locateFile(const AccountMeta& meta, const QString& path, const QString& password);
    // The id a business file carries inside, under the preference business_id.
    static constexpr const char* businessIdPref = "business_id";
    // Runs after each step of a delete or a move; tests stop there.
    void setStepHook(FileStepHook hook);
    // Copies an encrypted business file of this system into the documents folder and lists it;
    // refuses a plain SQLite file and any file the password does not open.
    AccountMeta importDatabase(const QString& sourcePath, const QString& name, const QString& password);
    void closeActive();

    std::shared_ptr<BusinessDatabase> openDatabase() const { return m_open; }
    std::optional<QString> openAccountId() const { return m_openId; }

    static AccountMeta makeRemoteAccount(const QString& host, const QString& name, int port);
    static bool isWrongKeyError(const QString& errorText);
    static QString passwordToHexKey(const QString& password);
    static QString passwordKey(const QString& id) { return QStringLiteral("kestrovan_pass_") + id; }

private:
    void sortAccounts();
    void saveMeta();
    void releaseActive();
    std::shared_ptr<BusinessDatabase> startOpen(const AccountMeta& meta, const QString& password);
    void finishOpen(const AccountMeta& meta, const QString& password, std::shared_ptr<BusinessDatabase> db);
    [[noreturn]] static void rethrowOpenFailure(const AccountMeta& meta, std::exception_ptr error);
    static bool opensAsBusiness(const QString& path, const QString& password);
    void requireOwnBusinessFile(const AccountMeta& meta, const char* refusal) const;
    // Throws BusinessFileRefusal unless path opens with password and carries meta's id; leaves
    // the file's log written back into it.
    static void requireBusinessOf(const AccountMeta& meta, const QString& path, const QString& password);
    AccountMeta pointEntryAt(const AccountMeta& meta, const QString& path);
    bool isOpen(const AccountMeta& meta) const;

    QString m_documentsFolder;
    QList<AccountMeta> m_accounts;
    std::shared_ptr<BusinessDatabase> m_open;
    std::shared_ptr<BusinessDatabase> m_pendingOpen;
    std::shared_ptr<AppDatabase> m_openRemote;
    std::unique_ptr<LiveDatabaseConnector> m_liveConnector;
    std::optional<QString> m_openId;
    std::optional<QString> m_saveBlocked; // why the list file must not be written now
    FileStepHook m_stepHook;
    std::optional<ListRecovery> m_recovery;
    std::optional<ListRecovery> m_setAsideEntries;
};

// The side files of an SQLite database in write-ahead mode.
QStringList databaseSideFiles(const QString& dbPath);

// A preference as a business file holds it, read through a connection opened on the file itself.
std::optional<QString> preferenceOf(SqliteExecutor& probe, const QString& key);
