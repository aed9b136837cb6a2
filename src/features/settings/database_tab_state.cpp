/*
 * Runs the logic behind the database settings: hosting and its password, backups, a restore, and
 * the wipe of the business. Database work is handed to env.runOnWorker as a pair of callables, one
 * given the AppDatabase and one given the outcome, with results crossing between them in shared
 * holders. Outcomes arrive later, so they test a QPointer before touching the state object. The
 * hooks in env.dataTools may be unset and are tested before a call. A restore and a wipe both take
 * a fresh backup first and stop if none was made; the busy flags keep a second run out meanwhile.
 */
#include "features/settings/database_tab_state.h"

#include "base/exception_text.h"
#include "base/localization/translate.h"
#include "database/app_database.h"
#include "domain/settings/lan_settings.h"
#include "domain/users/own_credentials.h"
#include "domain/users/password_hashing.h"
#include "features/settings/credential_check_state.h"
#include "features/settings/settings_state.h"
#include "platform/audit/device_id.h"
#include "platform/backup/data_tools.h"
#include "session/auth/off_thread.h"

#include <QFileInfo>
#include <QLocale>
#include <QPointer>
#include <QTimer>

#include <atomic>

#include <memory>

// A language code other than "fa" or "ps" falls back to English words. Only the weekday and the
// AM/PM text come from the locale; the date order and the digits are the same for all three.
QString backupDateText(const QDateTime& modified, const QString& language)
{
    // The weekday and the half of the day in the reader's language; the figures as every date shows them.
    const QLocale words = language == u"fa" ? QLocale(QLocale::Persian, QLocale::Afghanistan)
        : language == u"ps"                 ? QLocale(QLocale::Pashto, QLocale::Afghanistan)
                                            : QLocale(QLocale::English);
    const QDateTime local = modified.toLocalTime();
    const QDate date = local.date();
    const QTime time = local.time();
    // The remainder alone would show noon and midnight as 0, hence the swap to 12; hour 14 gives
    // 2.
    const int hour12 = time.hour() % 12 == 0 ? 12 : time.hour() % 12;
    // Pads to two digits, so 7 becomes "07". A plain %1 ignores the locale, which keeps the digits
    // Western in Persian and Pashto too.
    const auto two = [](int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); };
    return words.dayName(date.dayOfWeek(), QLocale::ShortFormat) + QLatin1Char(' ') + two(date.day()) + QLatin1Char('/')
        + two(date.month()) + QLatin1Char('/') + QString::number(date.year()) + QLatin1Char(' ') + two(hour12)
        + QLatin1Char(':') + two(time.minute()) + QLatin1Char(':') + two(time.second())
        + QLatin1Char(' ') + (time.hour() >= 12 ? words.pmText() : words.amText());
}

DatabaseTabState::DatabaseTabState(SettingsEnvironment env, QObject* parent)
    : QObject(parent)
    , m_env(std::move(env))
{
    // The host can change state without this tab having asked, so the change is passed on as
    // changed(). The QPointer makes a late call after the tab's end do nothing.
    if (m_env.dataTools.watchHost) {
        QPointer<DatabaseTabState> self(this);
        m_env.dataTools.watchHost(this, [self] {
            if (self)
                emit self->changed();
        });
    }
}

bool DatabaseTabState::canEdit() const
{
    return settingsEditable(m_env.permissions);
}

LocalHostState DatabaseTabState::hostState() const
{
    // Without the hook the caller gets a default-built state, so it needs no test of its own.
    return m_env.dataTools.hostState ? m_env.dataTools.hostState() : LocalHostState{};
}

QString DatabaseTabState::backupsFolder() const
{
    // Works from the business cached by reloadBackups(), so the answer is empty until the first
    // load has finished, and also for a remote business or one without a file path.
    if (!m_meta || m_meta->isRemote() || m_meta->dbPath.isEmpty())
        return QString();
    return BackupService::backupsDirFor(*m_meta);
}

void DatabaseTabState::load()
{
    // With no worker to read from, the switch keeps its default (on, no stored password). The flag
    // drops before reloadBackups(), because that call emits the changed() on which listeners look
    // at isLoading().
    if (!m_env.runOnWorker) {
        m_loading = false;
        reloadBackups();
        return;
    }
    struct Read {
        bool enabled = true;
        bool hasPassword = false;
    };
    // Owned by both callables: the worker fills it and the outcome reads it afterwards, so the
    // worker never writes into this object.
    auto read = std::make_shared<Read>();
    QPointer<DatabaseTabState> alive(this);
    m_env.runOnWorker(
        [read](AppDatabase& db) {
            read->enabled = lanHostEnabled(db);
            read->hasPassword = hasLanPassword(db);
        },
        [alive, read](std::exception_ptr error) {
            if (!alive)
                return;
            // After a failed read the earlier values stay as they were, yet loading still ends and
            // the backups are still listed.
            if (!error) {
                alive->m_hostEnabled = read->enabled;
                // Kept apart from m_hostEnabled: the switch may be moved without saving, while
                // warnsOpenHost() must speak of what is saved.
                alive->m_savedHostEnabled = read->enabled;
                alive->m_hasStoredPassword = read->hasPassword;
            }
            alive->m_password.clear();
            alive->m_loading = false;
            alive->reloadBackups();
        });
}

void DatabaseTabState::reloadBackups()
{
    m_meta = m_env.dataTools.business ? m_env.dataTools.business() : std::nullopt;
    // Size and list are emptied before the business is looked at, so nothing of a previous
    // business stays on show when the new one is remote, has no file or is absent.
    m_dbSize.reset();
    m_backups.clear();
    if (m_meta && !m_meta->isRemote() && !m_meta->dbPath.isEmpty()) {
        const QFileInfo file(m_meta->dbPath);
        // A missing file leaves the size unset, which is different from a file of 0 bytes.
        if (file.exists())
            m_dbSize = file.size();
        // A folder that cannot be listed shows as no backups; the exception must not escape, or
        // changed() below would not be emitted.
        try {
            m_backups = BackupService::instance().list(*m_meta);
        } catch (const std::exception&) {
            m_backups.clear();
        }
    }
    emit changed();
}

void DatabaseTabState::setHostEnabled(bool on)
{
    // Setting the same value again emits nothing, so a listener that writes the value back while
    // handling changed() does not start a loop.
    if (m_hostEnabled == on)
        return;
    m_hostEnabled = on;
    emit changed();
}

void DatabaseTabState::setPassword(const QString& text)
{
    // The field keeps its own text; nothing is redrawn while the user types.
    m_password = text;
}

void DatabaseTabState::saveHosting()
{
    if (m_saving || isRemote())
        return;
    if (!guardSettingsEdit(m_env.permissions))
        return;
    // Switch and text are taken once here. Hashing and storing finish later, and the values
    // checked now must be the ones that get saved.
    const bool enabled = m_hostEnabled;
    const QString typed = m_password;
    if (enabled && typed.isEmpty() && !m_hasStoredPassword) {
        emit notifyError(kv::t(QStringLiteral("lanPasswordRequired")));
        return;
    }
    // Tested before m_saving is set, since without a worker no outcome would come to clear it.
    if (!m_env.runOnWorker)
        return;
    m_saving = true;
    emit changed();
    QPointer<DatabaseTabState> alive(this);
    // A copy, because the outcome of the store needs the hooks even when the tab has gone: the
    // host is still restarted with the saved settings.
    const SettingsEnvironment env = m_env;
    // Shared end for a failed hash and a failed store. The typed password is left in place, so the
    // user can save again without retyping it.
    const auto fail = [alive](const QString& error) {
        if (!alive)
            return;
        alive->m_saving = false;
        emit alive->changed();
        emit alive->notifyError(kv::t(QStringLiteral("error")) + QStringLiteral(": ") + error);
    };
    // Takes the new hash, or nullopt when the field was empty. Both ways of saving meet here, so
    // the store and the restart of the host are written once.
    const auto store = [alive, env, enabled, fail](std::optional<QString> hash) {
        const bool newPassword = hash.has_value();
        // The tenant is read while the callable is being built, on the calling thread, and travels
        // to the worker as a plain value.
        env.runOnWorker([tenant = env.tenant(), enabled, hash](AppDatabase& db) { saveLanHosting(db, tenant, enabled, hash); },
                        [alive, env, enabled, newPassword, fail](std::exception_ptr error) {
                            if (error) {
                                fail(exceptionText(error));
                                return;
                            }
                            // Handed to restartHost when there is one, so m_saving stays set and
                            // success is not announced until the hook reports back.
                            const auto done = [alive, enabled, newPassword] {
                                if (!alive)
                                    return;
                                alive->m_saving = false;
                                alive->m_savedHostEnabled = enabled;
                                // Saving without a new password must not lose the knowledge of an
                                // old one: stored before, or stored now, both leave it true.
                                alive->m_hasStoredPassword = alive->m_hasStoredPassword || newPassword;
                                alive->m_password.clear();
                                emit alive->changed();
                                emit alive->notifySuccess(kv::t(QStringLiteral("savedSuccessfully")));
                            };
                            if (env.dataTools.restartHost)
                                env.dataTools.restartHost(enabled, done);
                            else
                                done();
                        });
    };
    if (typed.isEmpty()) {
        store(std::nullopt);
        return;
    }
    // PBKDF2 on a thread of its own; the typed text goes nowhere else.
    runOffThread(
        this, [typed] { return hashPassword(typed); },
        [store, fail](std::optional<QString> hash, std::exception_ptr error) {
            // Either an error or a missing hash ends the save before the store, so a failed hash
            // is never taken for the nullopt that stands for an empty field.
            if (error || !hash) {
                fail(error ? exceptionText(error) : QStringLiteral("the password could not be hashed"));
                return;
            }
            store(hash);
        });
}

void DatabaseTabState::backUpNow()
{
    // The flag is set while a restore runs, and that restore takes a backup of its own through the
    // same hook.
    if (m_busy)
        return;
    if (!guardSettingsEdit(m_env.permissions))
        return;
    if (!m_env.dataTools.backUp) {
        emit notifySuccess(kv::t(QStringLiteral("nothingToBackUp")));
        return;
    }
    QPointer<DatabaseTabState> alive(this);
    m_env.dataTools.backUp([alive](std::optional<QString> file) {
        if (!alive)
            return;
        // The list is read again before the message goes out, so a new file is already in
        // backups() when the user is told its name.
        alive->reloadBackups();
        if (!file)
            emit alive->notifySuccess(kv::t(QStringLiteral("nothingToBackUp")));
        else
            emit alive->notifySuccess(kv::t(QStringLiteral("backupCreated")) + QLatin1Char(' ') + QFileInfo(*file).fileName());
    });
}

bool DatabaseTabState::mayRestore() const
{
    // Reads the cached business, so it is false until one is known. restore() repeats these
    // conditions itself and does not count on the caller having asked.
    return !m_busy && canEdit() && m_meta && !m_meta->isRemote();
}

void DatabaseTabState::restore(BackupInfo backup)
{
    // A business served by another computer has no file here to put a backup over.
    if (m_busy || isRemote())
        return;
    if (!guardSettingsEdit(m_env.permissions))
        return;
    // Both hooks must be there before the flag is set; a restore that could not go on would
    // otherwise leave the tab busy.
    if (!m_meta || !m_env.dataTools.backUp || !m_env.dataTools.replaceWithBackup)
        return;
    m_busy = true;
    emit changed();
    QPointer<DatabaseTabState> alive(this);
    // The steps below run later and may outlive the tab, so they work on copies of the business
    // and the hooks and never reach back through this.
    const AccountMeta business = *m_meta;
    const DataToolHooks hooks = m_env.dataTools;
    // The one place that clears m_busy after a restore has begun. Once replaceWithBackup is called
    // the flag stays set.
    const auto refuse = [alive](const QString& why) {
        if (!alive)
            return;
        alive->m_busy = false;
        emit alive->changed();
        emit alive->notifyError(kv::t(QStringLiteral("error")) + QStringLiteral(": ") + why);
    };
    // Second half of the restore, run directly or after the check has passed. It takes the safety
    // copy first, and passes its path on so that replaceWithBackup knows where the previous state
    // lies.
    const auto replace = [refuse, business, hooks, path = backup.path] {
        hooks.backUp([refuse, business, hooks, path](std::optional<QString> safety) {
            if (!safety) {
                // No copy of the business as it stands: nothing is closed, nothing replaced.
                refuse(kv::t(QStringLiteral("restoreBackupFailed")));
                return;
            }
            // From here the business closes and the tab goes with it; a failure is reported on the list.
            hooks.replaceWithBackup(business, path, safety);
        });
    };
    if (!hooks.checkBackup) {
        replace();
        return;
    }
    // A file that is not a whole backup of this business never replaces it.
    hooks.checkBackup(backup.path, [refuse, replace](std::optional<QString> refusal) {
        if (refusal)
            refuse(*refusal);
        else
            replace();
    });
}

FlashDialogState::FlashDialogState(bool hasCredential, Submit submit, QObject* parent)
    : QObject(parent)
    , m_hasCredential(hasCredential)
    , m_submit(std::move(submit))
{
}

void FlashDialogState::confirm(const QString& typed, const std::function<bool()>& confirmCloud)
{
    if (m_busy)
        return;
    // Looks at the raw text, so a single space gets through here and is judged by whoever receives
    // the submit.
    if (typed.isEmpty()) {
        emit refused(kv::t(QStringLiteral("fieldRequired")));
        return;
    }
    // The extra question comes only with the cloud option on, and before the form turns busy, so a
    // "no" leaves nothing to undo. With no callback given, the option alone is enough.
    if (m_alsoCloud && confirmCloud && !confirmCloud())
        return;
    // Must come before m_submit, which may answer at once, as for a wrong word. Set afterwards,
    // the flag would stay on with no answer left to clear it.
    m_busy = true;
    emit busyChanged(true);
    QPointer<FlashDialogState> alive(this);
    m_submit(typed, m_alsoCloud, [alive](const std::optional<QString>& error) {
        if (!alive)
            return;
        // No error text means success. The form stays busy then, so a second confirm() while the
        // dialog closes stops at the first test.
        if (!error) {
            emit alive->succeeded();
            return;
        }
        alive->m_busy = false;
        emit alive->busyChanged(false);
        emit alive->refused(*error);
    });
}

FlashFlowState::FlashFlowState(SettingsEnvironment env, QString userId, QObject* parent)
    : QObject(parent)
    , m_env(std::move(env))
    , m_userId(std::move(userId))
{
}

bool FlashFlowState::servedElsewhere() const
{
    // Asks for the business anew each time instead of keeping it, since start() and onConfirm()
    // are separated by however long the dialog stays open. No open business counts as not remote.
    const std::optional<AccountMeta> business = m_env.dataTools.business ? m_env.dataTools.business() : std::nullopt;
    return business && business->isRemote();
}

void FlashFlowState::start()
{
    // The wipe is the host's own: a business served by another computer is never wiped from here.
    if (servedElsewhere() || !guardSettingsEdit(m_env.permissions))
        return;
    if (m_userId.isEmpty() || !m_env.runOnWorker)
        return;
    auto who = std::make_shared<std::optional<OwnCredentials>>();
    QPointer<FlashFlowState> alive(this);
    m_env.runOnWorker([who, id = m_userId](AppDatabase& db) { *who = readOwnCredentials(db, id); },
                      [alive, who](std::exception_ptr error) {
                          if (!alive || error)
                              return;
                          alive->m_hasCredential = *who && (*who)->hasCredential();
                          alive->m_userName = *who ? (*who)->name : QString();
                          // Cleared for the new run, so that a cloud failure from an earlier one
                          // is not reported again by finish().
                          alive->m_cloudFailed = false;
                          emit alive->ready(alive->m_hasCredential);
                      });
}

void FlashFlowState::onConfirm(const QString& typed, bool alsoCloud, SubmitAnswer answer)
{
    if (servedElsewhere()) {
        answer(kv::t(QStringLiteral("lanRefusedHere")));
        return;
    }
    if (!m_hasCredential) {
        // Case and outer spaces do not matter: " flash " becomes "FLASH" and passes, "flash it"
        // does not.
        if (typed.trimmed().toUpper() != QStringLiteral("FLASH")) {
            answer(kv::t(QStringLiteral("flashTypeWordError")));
            return;
        }
        wipe(alsoCloud, std::move(answer));
        return;
    }
    QPointer<FlashFlowState> alive(this);
    checkOwnCredential(m_env, this, m_userId, CredentialUse::pinOrPassword, typed, std::nullopt,
                       [alive, alsoCloud, answer](const CredentialAnswer& checked) {
                           if (!alive)
                               return;
                           switch (checked.kind) {
                           case CredentialAnswer::Kind::passed:
                               alive->wipe(alsoCloud, answer);
                               return;
                           // A wrong entry and an unknown user get the same text, so the message
                           // does not tell them apart.
                           case CredentialAnswer::Kind::wrong:
                           case CredentialAnswer::Kind::noUser:
                               answer(kv::t(QStringLiteral("incorrectPinOrPassword")));
                               return;
                           case CredentialAnswer::Kind::locked:
                               answer(credentialLockedText(checked.minutesLeft));
                               return;
                           case CredentialAnswer::Kind::failed:
                               answer(kv::t(QStringLiteral("error")) + QStringLiteral(": ") + checked.error);
                               return;
                           }
                       });
}

void FlashFlowState::wipe(bool alsoCloud, SubmitAnswer answer)
{
    if (!m_env.dataTools.backUp) {
        answer(kv::t(QStringLiteral("flashBackupFailed")));
        return;
    }
    QPointer<FlashFlowState> alive(this);
    m_env.dataTools.backUp([alive, alsoCloud, answer](std::optional<QString> file) {
        if (!alive)
            return;
        if (!file) {
            // Nothing is erased without a proved copy of what would be.
            answer(kv::t(QStringLiteral("flashBackupFailed")));
            return;
        }
        alive->m_backupFile = *file;
        // Built only now because it names the backup file. The user's name in it was read by
        // start(), so that read must have finished before a wipe begins.
        WipeWitness witness{alive->m_env.tenant(), alive->m_userId, alive->m_userName, alive->m_env.now(), *file};
        // The worker writes how far it came; the interface reads it on a timer of its own, so
        // nothing of the worker ever touches this object.
        auto reached = std::make_shared<std::atomic<int>>(0);
        auto steps = std::make_shared<std::atomic<int>>(0);
        auto* poll = new QTimer(alive);
        // The lambda is not mutable, so the last reported count sits behind a pointer. It begins
        // at -1 so that a first count of 0 is reported too.
        QObject::connect(poll, &QTimer::timeout, alive, [alive, reached, steps, last = std::make_shared<int>(-1)] {
            const int done = reached->load();
            // Waits until the total is known and speaks only on a change: with 0 of 12 done, the
            // first tick emits progress(0, 12) and the next stays silent. Steps that pass between
            // two ticks are skipped.
            if (done != *last && steps->load() > 0) {
                *last = done;
                emit alive->progress(done, steps->load());
            }
        });
        poll->start(100);
        alive->m_env.runOnWorker(
            [witness, reached, steps](AppDatabase& db) {
                clearWrongCredentials(db, witness.userId);
                wipeBusinessData(db, witness, [reached, steps](int done, int total) {
                    // The total goes in before the count, and the timer reads them the other way
                    // round, so a count it sees always has its total.
                    steps->store(total);
                    reached->store(done);
                });
            },
            [alive, alsoCloud, answer, poll](std::exception_ptr error) {
                if (!alive)
                    return;
                // The timer is a child of the flow, so this raw pointer is good only after the
                // test above. It is stopped for failure and success alike.
                poll->deleteLater();
                if (error) {
                    answer(kv::t(QStringLiteral("error")) + QStringLiteral(": ") + exceptionText(error));
                    return;
                }
                if (!alsoCloud) {
                    // The local wipe never asks the cloud by itself; the trail's row travels.
                    alive->m_env.push();
                    answer(std::nullopt);
                    return;
                }
                alive->wipeCloud(answer);
            });
    });
}

// Reached once the local data is already gone. Trouble with the cloud therefore does not answer
// with an error, which would reopen the dialog for another try; it is kept in m_cloudFailed for
// finish().
void FlashFlowState::wipeCloud(SubmitAnswer answer)
{
    QPointer<FlashFlowState> alive(this);
    auto deviceId = std::make_shared<QString>();
    const auto cloudFailed = [alive, answer] {
        if (!alive)
            return;
        alive->m_cloudFailed = true;
        alive->m_env.push();
        answer(std::nullopt);
    };
    m_env.runOnWorker([deviceId](AppDatabase& db) { *deviceId = getOrCreateDeviceId(db); },
                      [alive, deviceId, answer, cloudFailed](std::exception_ptr error) {
                          if (!alive)
                              return;
                          // A missing postCloud hook is treated like a failed request: the user
                          // asked for the cloud wipe and it did not happen.
                          if (error || !alive->m_env.dataTools.postCloud) {
                              cloudFailed();
                              return;
                          }
                          alive->m_env.dataTools.postCloud(
                              kCloudWipePath, cloudWipeBody(*deviceId),
                              [alive, answer, cloudFailed](const std::optional<QJsonValue>& reply) {
                                  if (!alive)
                                      return;
                                  // push() waits until the worker is done with the reply. The
                                  // outcome of that write is not looked at, as the cloud has
                                  // answered by then, and the dialog is told of success either
                                  // way.
                                  alive->m_env.runOnWorker([reply](AppDatabase& db) { keepCloudWipeCursor(db, reply); },
                                                           [alive, answer](std::exception_ptr) {
                                                               if (!alive)
                                                                   return;
                                                               alive->m_env.push();
                                                               answer(std::nullopt);
                                                           });
                              },
                              [cloudFailed](std::exception_ptr) { cloudFailed(); });
                      });
}

void FlashFlowState::finish()
{
    // Emitted before the move to the dashboard, so directly connected listeners have run by the
    // time the page changes.
    emit finished(m_cloudFailed);
    m_env.go(QStringLiteral("/dashboard"));
}
