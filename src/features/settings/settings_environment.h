#pragma once

#include "features/settings/data_tool_hooks.h"
#include "platform/localization/translation_row.h"
#include "session/module_environment.h"

#include <QString>

#include <exception>
#include <functional>

class SyncStateHolder;

class AppDatabase;

// What the settings page works with. The workspace passes the open business's objects and who
// is signed in; tests pass their own.
struct SettingsEnvironment : NavigatingEnvironment {
    using NavigatingEnvironment::NavigatingEnvironment;

    // Runs work with the database off the interface thread and hands its outcome (null when it
    // went through) to done on the interface thread, also after the page has gone, so a save
    // under way still completes and asks for its push.
    using Work = std::function<void(AppDatabase&)>;
    using Done = std::function<void(std::exception_ptr error)>;
    std::function<void(Work work, Done done)> runOnWorker;
    // The database tab's backups, restore, host and cloud.
    DataToolHooks dataTools;
    // Signs out, closes the business and shows the business list.
    std::function<void()> signOut;
    // The interface language's code ("en", "ps", "fa", ...).
    std::function<QString()> languageCode;
    // Opens a link in the application the system has for it; false when none took it.
    std::function<bool(const QString& link)> openLink;
    // Puts a text on the clipboard.
    std::function<void(const QString& text)> copyText;

    // Makes the language of the code the interface language and keeps it as the business's
    // preference.
    std::function<void(const QString& code)> chooseLanguage;
    // Hands every translation row, read after a write, to the interface's texts.
    std::function<void(const QList<TranslationRow>& rows)> reloadTexts;
    // Tells the interface that the business's languages changed.
    std::function<void()> languagesChanged;
    // The cloud sync's state and the request for a sync now; none for a page with no engine.
    SyncStateHolder* syncState = nullptr;
    std::function<void()> syncNow;
    // Asks for the cloud e-mail and password and links the open business; none when no cloud
    // service is configured or the signed-in user may not link it.
    std::function<void()> linkToCloud;
};
