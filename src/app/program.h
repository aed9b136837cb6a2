#pragma once

#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

class AccountManager;
class InterfaceLanguageKeeper;
class KestrovanApp;
class MainWindow;

// The program as it starts: the theme and the language direction of the application, the one
// window with its notification host, the business list and the root application with its
// start-up steps. main() and the start-up tests build exactly this.
class Program {
public:
    struct Options {
        QString documentsFolder;                                 // the user's own when empty
        std::function<void(int ms, std::function<void()>)> wait; // start-up pauses; timers when empty
        QString preferencesFile;                                 // the user's own preferences when empty
    };

    explicit Program(Options options = {});
    ~Program();

    void start();

    MainWindow* window() const;
    AccountManager& accounts() { return *m_accounts; }
    KestrovanApp& root() { return *m_root; }

private:
    // The sync controller's seams: the push after a save and the stop before a close.
    static void installSync();
    // The application notifier's cloud client, and what a link tells the business list.
    void installCloudLink();
    std::unique_ptr<AccountManager> m_accounts;
    std::unique_ptr<InterfaceLanguageKeeper> m_language;
    QPointer<MainWindow> m_window;
    std::unique_ptr<KestrovanApp> m_root;
};
