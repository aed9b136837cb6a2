/*
 * Builds a new business file under a working name and moves it to its final name once its first
 * rows are written and it is in the business list. A lock file and a line in the record of
 * creations accompany each run, so that a later start can tell a running creation from a killed
 * one. If a creation was killed before listing, removeAbandonedCreations deletes its working file;
 * if it was killed between listing and renaming, completeInterruptedCreations finishes the rename.
 * That recovery depends on the order of steps in createBusinessFile.
 */
#include "platform/business_files/business_creation.h"

#include "platform/localization/translation_seeding.h"

#include "base/atomic_file.h"
#include "base/log.h"
#include "database/app_database.h"
#include "database/business_database.h"
#include "domain/accounting/accounting_rules.h"
#include "domain/parties/account_coa_linker.h"
#include "domain/users/password_hashing.h"
#include "platform/business_files/account_manager.h"
#include "platform/business_files/business_list_file.h"
#include "platform/business_files/credential_store.h"
#include "platform/localization/default_translations.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QPointer>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

std::optional<QString> nullWhenEmpty(const QString& text)
{
    return text.isEmpty() ? std::nullopt : std::optional(text);
}

// Reads with a point as the decimal sign, so "1.5" gives 1.5 while "1,5", "abc" and "inf" all give
// 1. A plain "0" stays 0, and the caller has to handle it before dividing.
double readRate(const QString& text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    return ok && std::isfinite(value) ? value : 1.0;
}

// Holds the new file's database for as long as receiver lives, so the last reference is
// always dropped on receiver's thread and never on the worker's own.
class DatabaseKeeper final : public QObject {
public:
    DatabaseKeeper(std::shared_ptr<BusinessDatabase> db, QObject* parent)
        : QObject(parent)
        , m_db(std::move(db))
    {
    }
    // Leaves the keeper empty, so deleting it afterwards releases nothing and the caller holds the
    // reference.
    std::shared_ptr<BusinessDatabase> take() { return std::move(m_db); }

private:
    std::shared_ptr<BusinessDatabase> m_db;
};

void removeWithSideFiles(const QString& path)
{
    QFile::remove(path);
    for (const QString& side : databaseSideFiles(path))
        QFile::remove(side);
}

// Both creationWorkingPath and the check in removeAbandonedCreations use this suffix. If it
// changes, files noted under the old one are no longer recognised and stay on disk.
const QString kWorkingSuffix = QStringLiteral(".creating");

// Held by a creation for its whole run, so a second start of the program never takes a
// working file that is still being written for an abandoned one. A lock whose process is gone
// counts as free.
std::unique_ptr<QLockFile> creationLock(const QString& working)
{
    auto lock = std::make_unique<QLockFile>(working + QStringLiteral(".lock"));
    // Zero turns off expiry by age. With the default of 30 seconds, a creation that runs longer
    // could have its lock taken over while it is still writing.
    lock->setStaleLockTime(0);
    return lock;
}

// A record that is missing or cannot be opened reads as an empty list, which is the normal state
// when no creation is under way.
QStringList readCreationsRecord(const QString& documentsFolder)
{
    QFile file(creationsRecordPath(documentsFolder));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

// An empty list deletes the record instead of leaving an empty file. Otherwise the file is
// replaced as a whole, one path per line, so a stop in the middle does not leave half a list.
void writeCreationsRecord(const QString& documentsFolder, const QStringList& workingPaths)
{
    const QString path = creationsRecordPath(documentsFolder);
    if (workingPaths.isEmpty()) {
        QFile::remove(path);
        return;
    }
    QDir().mkpath(documentsFolder);
    writeFileAtomically(path, (workingPaths.join(u'\n') + u'\n').toUtf8());
}

void noteCreation(const QString& documentsFolder, const QString& working, bool started)
{
    QStringList noted = readCreationsRecord(documentsFolder);
    // Taking the path out first keeps it from being listed twice when a killed creation is started
    // again under the same name.
    noted.removeAll(working);
    if (started)
        noted.append(working);
    writeCreationsRecord(documentsFolder, noted);
}

// Strikes the creation off the record and frees its lock once it has ended either way.
class CreationTicket {
public:
    CreationTicket(QString documentsFolder, QString working, std::unique_ptr<QLockFile> lock)
        : m_documentsFolder(std::move(documentsFolder))
        , m_working(std::move(working))
        , m_lock(std::move(lock))
    {
    }
    // The path is struck off while the lock is still held. The other way round, a new creation of
    // the same name could take the lock and note itself, and this one would then erase that note.
    // A failed write is logged, since an exception must not leave a destructor.
    ~CreationTicket()
    {
        try {
            noteCreation(m_documentsFolder, m_working, false);
        } catch (const std::exception& error) {
            logWarning("AccountManager", "Could not update the record of creations: " + QString::fromUtf8(error.what()));
        }
        m_lock->unlock();
    }

private:
    QString m_documentsFolder;
    QString m_working;
    std::unique_ptr<QLockFile> m_lock;
};

} // namespace

NewBusinessForm defaultNewBusinessForm(const QDate& today)
{
    NewBusinessForm form;
    form.currencies.append({QStringLiteral("Afghani"), QStringLiteral("افغانی"), QStringLiteral("؋"), QStringLiteral("AFN"),
                            QStringLiteral("1"), true});
    form.fiscalYearName = QStringLiteral("FY %1").arg(today.year());
    form.fiscalYearStart = QDate(today.year(), 1, 1);
    form.fiscalYearEnd = QDate(today.year(), 12, 31);
    return form;
}

// Rates are typed against a common unit and stored relative to the base. With a base rate of 1 and
// a row rate of 70 the result is 1 / 70, about 0.0143; with a base rate of 70 and a row rate of 1
// it is 70. The zero check also prevents a division by zero.
double initialExchangeRate(const NewCurrencyRow& row, const QString& baseRateText)
{
    const double rate = readRate(row.rate);
    if (row.isBase || rate == 0.0)
        return 1.0;
    return readRate(baseRateText) / rate;
}

void writeInitialRows(AppDatabase& db, const QString& tenantId, const NewBusinessForm& form, const QString& password)
{
    const QDateTime now = QDateTime::currentDateTime();
    db.transaction([&] {
        QList<std::pair<QString, QString>> settings = {
            {QStringLiteral("business_name"), form.companyName.trimmed()},
            {QStringLiteral("address"), form.address.trimmed()},
            {QStringLiteral("email"), form.email.trimmed()},
            {QStringLiteral("phone"), form.phone},
            {QStringLiteral("phone_2"), form.phone2},
        };
        if (form.logoBase64)
            settings.append({QStringLiteral("business_logo"), *form.logoBase64});
        for (const auto& [key, value] : settings) {
            auto row = PosSettingsCompanion::insert(AppDatabase::newId(), tenantId, key);
            // An empty setting still gets its row, with a null value, so the key exists from the
            // start.
            row.settingValue = nullWhenEmpty(value);
            row.updatedAt = now;
            db.posSettings().insert(row);
        }

        // The first row marked as base supplies the base rate. When none is marked, the first row
        // of the list does, and its own rate comes out as 1 unless it is zero, which gives 1 as
        // well; its isBase flag still stays false.
        const NewCurrencyRow* base = nullptr;
        for (const NewCurrencyRow& row : form.currencies)
            if (row.isBase && !base)
                base = &row;
        if (!base && !form.currencies.isEmpty())
            base = &form.currencies.front();
        const QString baseRate = base ? base->rate : QStringLiteral("1");
        for (const NewCurrencyRow& currency : form.currencies) {
            if (currency.name.trimmed().isEmpty())
                continue;
            auto row = CurrenciesCompanion::insert(AppDatabase::newId(), tenantId, currency.code.trimmed(),
                                                   currency.symbol.trimmed(), currency.name.trimmed());
            row.nameAr = nullWhenEmpty(currency.localName.trimmed());
            row.exchangeRate = initialExchangeRate(currency, baseRate);
            row.isBase = currency.isBase;
            row.isActive = true;
            row.createdAt = now;
            db.currencies().insert(row);
        }

        // Both dates are stored as midnight at the start of the day, so a year ending on 31
        // December is stored as ending at 00:00 that day. Comparisons with a time of day have to
        // allow for this.
        auto year = FiscalYearsCompanion::insert(AppDatabase::newId(), tenantId, form.fiscalYearName.trimmed(),
                                                 QDateTime(form.fiscalYearStart, QTime(0, 0)),
                                                 QDateTime(form.fiscalYearEnd, QTime(0, 0)));
        year.code = nullWhenEmpty(form.fiscalYearCode.trimmed());
        year.description = nullWhenEmpty(form.fiscalYearDescription.trimmed());
        year.isClosed = false;
        year.createdAt = now;
        year.updatedAt = now;
        db.fiscalYears().insert(year);

        // Made before the row because the user_id preference below must name the same
        // administrator.
        const QString adminId = AppDatabase::newId();
        auto admin = UsersCompanion::insert(adminId, tenantId, form.adminName.trimmed());
        admin.email = nullWhenEmpty(form.email.trimmed());
        admin.role = QStringLiteral("admin");
        admin.token = AppDatabase::newId();
        admin.passwordHash = hashPassword(password);
        admin.pinFailedAttempts = 0;
        admin.createdAt = now;
        db.users().insert(admin);

        for (const auto& [key, value] :
             {std::pair{QStringLiteral("tenant_id"), tenantId}, std::pair{QStringLiteral("user_id"), adminId},
              std::pair{QString::fromLatin1(AccountManager::businessIdPref), tenantId},
              // A new business is not served to the network until its owner switches hosting on
              // with a connect password.
              std::pair{QStringLiteral("lan_host_enabled"), QStringLiteral("false")}}) {
            auto pref = AppPreferencesCompanion::insert(key);
            pref.value = value;
            db.appPreferences().insertOnConflictUpdate(pref);
        }

        // In a new file this makes 1000 "Cash" and its first child 1000-1, both queued.
        const QString childId = AccountCoaLinker::linkNewAccount(PartyType::cash, db, QStringLiteral("Cash"), tenantId);

        // Comes after the linker because the row points to the chart account that the linker has
        // just made.
        auto cash = AccountsCompanion::insert(AppDatabase::newId(), tenantId, QStringLiteral("cash"), QStringLiteral("Cash"));
        cash.coaAccountId = childId;
        cash.isSystem = true;
        cash.creditLimit = 0.0;
        cash.balance = 0.0;
        cash.createdAt = now;
        cash.updatedAt = now;
        db.accounts().insert(cash);
    });
}

QString creationWorkingPath(const QString& path)
{
    return path + kWorkingSuffix;
}

QString creationsRecordPath(const QString& documentsFolder)
{
    return QDir(documentsFolder).filePath(QStringLiteral("kestrovan_creations.txt"));
}

// For each noted path there are three outcomes. A path whose lock is held, or which a listed
// business still waits for, stays in the record; a leftover file is deleted and reported; anything
// else, including a line that is not an absolute working path, just drops out when the record is
// rewritten.
QStringList removeAbandonedCreations(const QString& documentsFolder, const QList<AccountMeta>& accounts)
{
    QStringList removed;
    QStringList stillNoted;
    for (const QString& working : readCreationsRecord(documentsFolder)) {
        // Only a working name of ours is ever removed, whatever else the record holds.
        if (!working.endsWith(kWorkingSuffix) || QFileInfo(working).isRelative())
            continue;
        const QString target = working.chopped(kWorkingSuffix.size());
        std::unique_ptr<QLockFile> lock = creationLock(working);
        if (!lock->tryLock(0)) {
            stillNoted.append(working); // a creation that is still running
            continue;
        }
        // For "/docs/shop.db.creating" the target is "/docs/shop.db". If an entry lists that
        // target and no file is there, the working file holds the only data of that business and
        // must be kept.
        const bool awaited = std::any_of(accounts.begin(), accounts.end(), [&](const AccountMeta& meta) {
            return meta.dbPath == target && !QFileInfo::exists(target);
        });
        if (awaited) {
            stillNoted.append(working);
        } else if (QFileInfo::exists(working) || QFileInfo::exists(working + QStringLiteral("-wal"))) {
            removeWithSideFiles(working);
            removed.append(working);
            logDebug("AccountManager", "Removed the working file of an abandoned creation: " + working);
        }
        lock->unlock();
    }
    try {
        writeCreationsRecord(documentsFolder, stillNoted);
    } catch (const std::exception& error) {
        logWarning("AccountManager", "Could not update the record of creations: " + QString::fromUtf8(error.what()));
    }
    return removed;
}

void completeInterruptedCreations(const QList<AccountMeta>& accounts)
{
    for (const AccountMeta& meta : accounts) {
        // Entries without a path have no local file, and an existing file means the rename was
        // already done.
        if (meta.dbPath.isEmpty() || QFileInfo::exists(meta.dbPath))
            continue;
        const QString working = creationWorkingPath(meta.dbPath);
        // Guards against moving a missing or partly written file to the name under which the
        // business will be opened.
        if (!looksLikeEncryptedDatabase(working))
            continue;
        try {
            renameWithoutReplacing(working, meta.dbPath);
            logDebug("AccountManager", "Finished an interrupted creation: " + meta.dbPath);
        } catch (const std::exception& error) {
            logWarning("AccountManager", "Could not finish an interrupted creation: " + QString::fromUtf8(error.what()));
        }
    }
}

// The early refusals call done directly, before this function returns; otherwise done is called
// after the worker's job. The manager is captured by reference and must outlive the creation.
void createBusinessFile(AccountManager& manager, const QString& path, const QString& password, const QString& tenantId,
                        const NewBusinessForm& form, QObject* receiver,
                        std::function<void(std::optional<AccountMeta>, std::exception_ptr)> done, FileStepHook afterStep)
{
    if (QFile::exists(path)) {
        done(std::nullopt, std::make_exception_ptr(std::runtime_error("A database with this name already exists.")));
        return;
    }
    const QString working = creationWorkingPath(path);
    std::unique_ptr<QLockFile> lock = creationLock(working);
    if (!lock->tryLock(0)) {
        // LockFailedError means that another holder has the lock. Other errors mean the lock file
        // could not be made, which is reported as a folder that cannot be written in.
        const std::string why = lock->error() == QLockFile::LockFailedError
            ? std::string("A database with this name is being created already.")
            : QStringLiteral("Cannot write in %1").arg(QFileInfo(path).absolutePath()).toStdString();
        done(std::nullopt, std::make_exception_ptr(std::runtime_error(why)));
        return;
    }
    try {
        noteCreation(manager.documentsFolder(), working, true);
    } catch (...) {
        done(std::nullopt, std::current_exception());
        return;
    }
    auto ticket = std::make_shared<CreationTicket>(manager.documentsFolder(), working, std::move(lock));
    // Left by a creation that was stopped before it listed anything: ours, and of no use.
    removeWithSideFiles(working);
    auto db = std::make_shared<BusinessDatabase>(working, AccountManager::passwordToHexKey(password));
    QPointer<DatabaseKeeper> keeper = new DatabaseKeeper(db, receiver);
    db->run(
        receiver,
        [form, tenantId, password](AppDatabase& database) {
            database.transaction([&] { seedDefaultTranslations(database); });
            writeInitialRows(database, tenantId, form, password);
        },
        [&manager, keeper, ticket, path, working, password, tenantId, form, done = std::move(done),
         afterStep = std::move(afterStep)](JobResult<std::monostate> result) mutable {
            // Struck off the record when this ends, whatever the outcome.
            const std::shared_ptr<CreationTicket> ending = std::move(ticket);
            // The database is closed before any later step, because those steps flush, rename or
            // delete the file, and the rename moves the main file without its side files. The
            // keeper is null if it was already destroyed along with receiver.
            if (keeper) {
                keeper->take()->close();
                delete keeper.data();
            }
            if (!result.ok()) {
                removeWithSideFiles(working);
                done(std::nullopt, result.error());
                return;
            }
            try {
                // The rows must be on the disk before the entry is listed, because from then on a
                // restart will put this working file in place as the finished business.
                syncFileToDisk(working);
                reachedStep(afterStep, QStringLiteral("rows written"));
                // Lists the final path although the file still has its working name. If the rename
                // came first, a stop in between would leave a finished file that no entry knows
                // and that blocks the name.
                const AccountMeta meta = manager.registerAccount(path, form.companyName.trimmed(), tenantId);
                reachedStep(afterStep, QStringLiteral("listed"));
                try {
                    renameWithoutReplacing(working, path);
                } catch (...) {
                    // A file may have appeared at path since the check at the beginning. The entry
                    // is withdrawn so the list does not show a business without a file, and the
                    // outer handler reports the failure.
                    manager.forgetEntry(meta.id);
                    removeWithSideFiles(working);
                    throw;
                }
                reachedStep(afterStep, QStringLiteral("renamed"));
                // By now the business is listed and in place, so failing to store the password
                // does not turn the creation into a failure.
                try {
                    credentialStore().write(AccountManager::passwordKey(tenantId), password);
                } catch (...) {
                }
                done(meta, nullptr);
            } catch (...) {
                done(std::nullopt, std::current_exception());
            }
        });
}
