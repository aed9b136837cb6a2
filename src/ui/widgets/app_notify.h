#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

enum class AppNoteType { success, error, warning, info };

struct AppNotifyAction {
    QString caption;
    std::function<void()> onPressed;
};

// The named arguments of the facade; absent fields take the defaults of each kind.
struct AppNotifyOptions {
    std::optional<QString> message;
    QStringList details;
    std::optional<int> durationMs;
    std::optional<QString> actionLabel; // placed first, with onAction
    std::function<void()> onAction;
    QList<AppNotifyAction> actions;
};

// Hands a notification to the host on screen; with no host mounted it is logged as a warning
// and dropped, not queued.
class AppNotify {
public:
    static constexpr int kDefaultDurationMs = 4000;
    static constexpr int kErrorDurationMs = 6000;

    static void show(const QString& title, AppNoteType type, const AppNotifyOptions& options = {});
    static void error(const QString& title, std::optional<QString> message = {}, std::optional<int> durationMs = {});
    static void success(const QString& title, const AppNotifyOptions& options = {});
    static void warning(const QString& title, std::optional<QString> message = {});
    static void info(const QString& title);

    // Failure texts read better without the leading "Exception: " of an exception's text.
    static QString withoutExceptionPrefix(const QString& text);
};
