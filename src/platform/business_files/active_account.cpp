/*
 * Keeps the open business in one record built on first use, and the static methods read or change
 * that record. Whoever opens a business calls set and whoever closes it calls clear; both raise
 * the generation counter so that others can notice the change. A lost host connection is counted
 * separately.
 */
#include "platform/business_files/active_account.h"

#include "base/log.h"

#include <exception>

namespace {

struct Holder {
    std::shared_ptr<AppDatabase> db;
    std::shared_ptr<BusinessDatabase> business;
    std::optional<AccountMeta> meta;
    bool remoteConnected = false;
    std::optional<QString> disconnectReason;
    std::function<void()> stopSyncHook;
};

Holder& holder()
{
    static Holder instance;
    return instance;
}

void raise(Pod<int>& counter)
{
    counter.set(counter.get() + 1);
}

} // namespace

std::shared_ptr<AppDatabase> ActiveAccount::db()
{
    return holder().db;
}
std::shared_ptr<BusinessDatabase> ActiveAccount::business()
{
    return holder().business;
}
std::optional<AccountMeta> ActiveAccount::meta()
{
    return holder().meta;
}

Pod<int>& ActiveAccount::generation()
{
    static Pod<int> counter(0);
    return counter;
}

Pod<int>& ActiveAccount::remoteConnectionLost()
{
    static Pod<int> counter(0);
    return counter;
}

bool ActiveAccount::remoteConnected()
{
    return holder().remoteConnected;
}
void ActiveAccount::setRemoteConnected(bool connected)
{
    holder().remoteConnected = connected;
}
std::optional<QString> ActiveAccount::disconnectReason()
{
    return holder().disconnectReason;
}
void ActiveAccount::setDisconnectReason(std::optional<QString> reason)
{
    holder().disconnectReason = std::move(reason);
}
void ActiveAccount::setStopSyncHook(std::function<void()> hook)
{
    holder().stopSyncHook = std::move(hook);
}

// The counter goes up last, so code reacting to the new number already finds the new database,
// worker database and entry.
void ActiveAccount::set(std::shared_ptr<AppDatabase> db, AccountMeta meta, std::shared_ptr<BusinessDatabase> business)
{
    holder().db = std::move(db);
    holder().business = std::move(business);
    holder().meta = std::move(meta);
    raise(generation());
}

void ActiveAccount::stopSync()
{
    // A copy is run, so the hook may itself call setStopSyncHook without destroying the function
    // being executed.
    const std::function<void()> hook = holder().stopSyncHook;
    if (!hook)
        return;
    try {
        hook();
    } catch (const std::exception& error) {
        logDebug("ActiveAccount", QStringLiteral("stopping sync failed: ") + QString::fromUtf8(error.what()));
    } catch (...) {
        logDebug("ActiveAccount", QStringLiteral("stopping sync failed"));
    }
}

void ActiveAccount::clear()
{
    Holder& h = holder();
    // Lowered before anything is torn down, so a socket closing during the teardown is not counted
    // as a lost host. Sync stops next, while the database is still held.
    h.remoteConnected = false;
    stopSync();
    h.db.reset();
    h.business.reset();
    h.meta.reset();
    raise(generation());
}

bool ActiveAccount::isRemote()
{
    return holder().meta && holder().meta->isRemote();
}

void ActiveAccount::onRemoteSocketClosed()
{
    Holder& h = holder();
    // A second report of the same closed socket, or one after clear, ends here and leaves the
    // reason and the counter unchanged.
    if (!h.remoteConnected)
        return;
    h.remoteConnected = false;
    h.disconnectReason = QStringLiteral("hostConnectionLost");
    raise(remoteConnectionLost());
}
