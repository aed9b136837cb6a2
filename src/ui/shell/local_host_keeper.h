#pragma once

#include <QObject>

#include <functional>
#include <memory>

class AppDatabase;

// Keeps the local-network host with the open business rather than with a screen: it starts
// once the workspace is first shown for a local business and stops only when that business
// is closed or switched, so leaving the shell for the point of sale or the sign-in page does
// not drop the host's clients.
class LocalHostKeeper : public QObject {
    Q_OBJECT
public:
    struct Hooks {
        // Whether the host really starts (the lan_host_enabled preference, one already running,
        // failures) is decided there.
        std::function<void(std::shared_ptr<AppDatabase>)> start;
        std::function<void()> stop;
    };

    explicit LocalHostKeeper(Hooks hooks, QObject* parent = nullptr);
    ~LocalHostKeeper() override;

    void setHooks(Hooks hooks) { m_hooks = std::move(hooks); }
    // Stops the host it keeps and forgets the hooks: whoever installed them is going away, and
    // the keeper, which lives to the end of the process, must not call them after.
    void release();

    // The workspace is on screen: start the host for the open business once.
    void workspaceShown();
    bool running() const { return m_runningFor != 0; }

private:
    void onBusinessChanged();
    void stopHost();

    Hooks m_hooks;
    int m_runningFor = 0; // the generation of the business the host serves, 0 for none
};

// The process-wide keeper; its hooks are installed by the local-network part.
LocalHostKeeper& localHostKeeper();
