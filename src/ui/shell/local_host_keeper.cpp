/*
 * Runs the start and stop hooks once per opened local business, telling businesses apart by the
 * ActiveAccount generation. workspaceShown claims the current generation and starts; a change of
 * generation, release or destruction ends in stopHost, which gives the claim up.
 */
#include "ui/shell/local_host_keeper.h"

#include "base/log.h"
#include "database/app_database.h"
#include "platform/business_files/active_account.h"
#include "session/app_state.h"

#include <exception>

LocalHostKeeper::LocalHostKeeper(Hooks hooks, QObject* parent)
    : QObject(parent)
    , m_hooks(std::move(hooks))
{
    connect(&ActiveAccount::generation(), &StateNode::changed, this, &LocalHostKeeper::onBusinessChanged);
}

LocalHostKeeper::~LocalHostKeeper()
{
    stopHost();
}

void LocalHostKeeper::workspaceShown()
{
    const int generation = ActiveAccount::generation().get();
    if (m_runningFor == generation || !openBusinessDatabase() || ActiveAccount::isRemote())
        return;
    // Claimed before the hook runs, so showing the workspace again does not retry a start that was
    // missing or threw.
    m_runningFor = generation;
    if (!m_hooks.start)
        return;
    try {
        m_hooks.start(dbProvider().get());
    } catch (const std::exception& error) {
        logDebug("LocalHost", QStringLiteral("not started: ") + QString::fromUtf8(error.what()));
    }
}

void LocalHostKeeper::onBusinessChanged()
{
    if (m_runningFor != 0 && m_runningFor != ActiveAccount::generation().get())
        stopHost();
}

void LocalHostKeeper::stopHost()
{
    if (m_runningFor == 0)
        return;
    // Cleared first, so a stop hook that throws is not called again by the destructor.
    m_runningFor = 0;
    if (!m_hooks.stop)
        return;
    try {
        m_hooks.stop();
    } catch (const std::exception& error) {
        logDebug("LocalHost", QStringLiteral("stop failed: ") + QString::fromUtf8(error.what()));
    }
}

void LocalHostKeeper::release()
{
    stopHost();
    m_hooks = {};
}

LocalHostKeeper& localHostKeeper()
{
    static LocalHostKeeper keeper({});
    return keeper;
}
