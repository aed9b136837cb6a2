/*
 * Holds the signed-in user and a cached description of this computer in one process-wide state
 * behind a single mutex. The slow work, asking the platform and reading the device id, runs with
 * the mutex released: a load notes the epoch under the lock, gathers its answers, then hands them
 * to store, which keeps them if that epoch still stands. deviceNow does this through a pool thread
 * and a reload mark, while device does it on the calling thread. Functions ending in Locked expect
 * the mutex to be held already.
 */
#include "platform/audit/audit_context.h"

#include "base/log.h"
#include "platform/audit/audit_platform.h"
#include "platform/audit/device_id.h"
#include "platform/api/machine_id.h"
#include "platform/business_files/active_account.h"
#include "platform/business_files/credential_store.h"

#include <QMutex>
#include <QThreadPool>

#include <exception>

namespace {

struct ContextState {
    QMutex mutex;
    std::optional<QString> userId;
    std::optional<QString> userName;
    std::optional<AuditDevice> cached;
    QDateTime loadedAt;
    quint64 epoch = 0; // raised whenever another business is open
    std::optional<quint64> reloadingEpoch;
    std::function<QDateTime()> clock;
    std::shared_ptr<AuditPlatform> platform;
};

ContextState& state()
{
    static ContextState instance;
    return instance;
}

// Caller holds the mutex.
QDateTime nowLocked(ContextState& s)
{
    // The injected clock runs with the mutex held, and QMutex is not recursive by default, so a
    // clock that called back into AuditContext would deadlock.
    return s.clock ? s.clock() : QDateTime::currentDateTime();
}

std::shared_ptr<AuditPlatform> platformLocked(ContextState& s)
{
    if (!s.platform)
        s.platform = systemAuditPlatform();
    return s.platform;
}

bool freshLocked(ContextState& s, const QDateTime& now)
{
    // With the limit of 300, a description stored at 10:00:00 is fresh at 10:04:59 (299 s) and
    // stale at 10:05:00 (300 s).
    return s.cached && s.loadedAt.isValid() && s.loadedAt.secsTo(now) < AuditContext::kCacheSeconds;
}

// Turns a throw into an unknown value, so one failed question leaves the others to be answered and
// does not end the load.
template <class Question>
std::optional<QString> ask(const char* what, Question question)
{
    try {
        return question();
    } catch (const std::exception& error) {
        logDebug("Audit",
                 QStringLiteral("could not read the %1: %2").arg(QLatin1StringView(what), QString::fromUtf8(error.what())));
    } catch (...) {
        logDebug("Audit", QStringLiteral("could not read the %1").arg(QLatin1StringView(what)));
    }
    return std::nullopt;
}

// The platform's part of the description; never fails.
AuditDevice askPlatform(const AuditPlatform& platform)
{
    AuditDevice device;
    device.deviceName = ask("host name", [&] {
        const QString name = platform.hostName().trimmed();
        return name.isEmpty() ? std::nullopt : std::optional(name);
    });
    device.os = ask("operating system", [&] {
        const QString name = platform.osName().trimmed();
        return name.isEmpty() ? std::nullopt : std::optional(name);
    });
    device.appVersion = ask("application version", [&] { return std::optional(appVersionText(platform.applicationVersion())); });
    if (!device.appVersion)
        device.appVersion = appVersionText({});
    device.ipAddress = ask("network address", [&] { return firstUsableAddress(platform.interfaceAddresses()); });
    return device;
}

std::optional<QString> readDeviceId(AppDatabase& db)
{
    // A business reached over the local network holds the host's device id; a change made at
    // this desk is this installation's.
    if (ActiveAccount::isRemote())
        return ask("device id", [] { return std::optional(getOrCreateMachineId(credentialStore())); });
    return ask("device id", [&] { return std::optional(getOrCreateDeviceId(db)); });
}

// Takes the mutex itself, so the caller must not hold it. The age counts from here, not from the
// start of the load.
void store(const AuditDevice& device, quint64 epoch)
{
    ContextState& s = state();
    QMutexLocker lock(&s.mutex);
    if (s.epoch != epoch)
        return; // loaded for a business that is no longer open
    s.cached = device;
    s.loadedAt = nowLocked(s);
}

} // namespace

std::optional<QString> AuditContext::currentUserId()
{
    QMutexLocker lock(&state().mutex);
    return state().userId;
}

std::optional<QString> AuditContext::currentUserName()
{
    QMutexLocker lock(&state().mutex);
    return state().userName;
}

void AuditContext::setCurrentUser(std::optional<QString> userId, std::optional<QString> userName)
{
    QMutexLocker lock(&state().mutex);
    state().userId = std::move(userId);
    state().userName = std::move(userName);
}

void AuditContext::clearCurrentUser()
{
    setCurrentUser(std::nullopt, std::nullopt);
}

QDateTime AuditContext::now()
{
    ContextState& s = state();
    QMutexLocker lock(&s.mutex);
    return nowLocked(s);
}

AuditDevice AuditContext::deviceNow(AppDatabase& db)
{
    ContextState& s = state();
    AuditDevice given;
    quint64 epoch = 0;
    std::shared_ptr<AuditPlatform> platform;
    {
        QMutexLocker lock(&s.mutex);
        if (freshLocked(s, nowLocked(s)))
            return *s.cached;
        given = s.cached.value_or(AuditDevice{});
        // After a business change the mark still holds the older epoch and does not block: with a
        // reload for 4 running and the epoch now 5, a new one starts and moves the mark to 5. The
        // older reload then finds 5 and leaves the mark alone.
        if (s.reloadingEpoch == s.epoch)
            return given;
        epoch = s.epoch;
        s.reloadingEpoch = epoch;
        platform = platformLocked(s);
    }
    // The id is read on this thread with the caller's own database (served by its worker);
    // the platform is asked on a pool thread, which never touches the database.
    std::optional<QString> deviceId = readDeviceId(db);
    const bool started = QThreadPool::globalInstance()->tryStart([platform, deviceId, epoch] {
        AuditDevice loaded = askPlatform(*platform);
        loaded.deviceId = deviceId;
        // Stored before the mark is cleared: the other way round, a call between the two steps
        // could find neither a fresh description nor a reload and start another.
        store(loaded, epoch);
        ContextState& st = state();
        QMutexLocker lock(&st.mutex);
        if (st.reloadingEpoch == epoch)
            st.reloadingEpoch.reset();
    });
    // Left in place, the mark would turn away later calls of this epoch although no reload is
    // running.
    if (!started) {
        QMutexLocker lock(&s.mutex);
        if (s.reloadingEpoch == epoch)
            s.reloadingEpoch.reset(); // the pool is full: the next entry tries again
    }
    return given;
}

AuditDevice AuditContext::device(AppDatabase& db)
{
    ContextState& s = state();
    quint64 epoch = 0;
    std::shared_ptr<AuditPlatform> platform;
    {
        QMutexLocker lock(&s.mutex);
        if (freshLocked(s, nowLocked(s)))
            return *s.cached;
        epoch = s.epoch;
        platform = platformLocked(s);
    }
    // The mark is neither set nor checked here, so this load can overlap a background one; the
    // later store wins. The caller gets its own result even when store drops it.
    AuditDevice loaded = askPlatform(*platform);
    loaded.deviceId = readDeviceId(db);
    store(loaded, epoch);
    return loaded;
}

void AuditContext::businessChanged()
{
    ContextState& s = state();
    QMutexLocker lock(&s.mutex);
    ++s.epoch;
    s.cached.reset();
    s.loadedAt = {};
}

void AuditContext::followOpenBusiness()
{
    // The initializer of a local static runs once even with concurrent callers, so repeated calls
    // add no second connection.
    static const bool following = [] {
        QObject::connect(&ActiveAccount::generation(), &StateNode::changed, [] { AuditContext::businessChanged(); });
        return true;
    }();
    (void)following;
}

void AuditContext::setSources(Sources sources)
{
    ContextState& s = state();
    QMutexLocker lock(&s.mutex);
    s.clock = std::move(sources.clock);
    s.platform = std::move(sources.platform);
}

void AuditContext::reset()
{
    ContextState& s = state();
    QMutexLocker lock(&s.mutex);
    s.userId.reset();
    s.userName.reset();
    s.cached.reset();
    s.loadedAt = {};
    // Raised rather than zeroed, so a reload begun before the reset finds another epoch and cannot
    // store its answers.
    ++s.epoch;
    s.reloadingEpoch.reset();
    s.clock = nullptr;
    s.platform.reset();
}

bool AuditContext::reloadUnderWay()
{
    ContextState& s = state();
    QMutexLocker lock(&s.mutex);
    return s.reloadingEpoch.has_value();
}
