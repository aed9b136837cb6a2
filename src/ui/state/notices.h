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

// The named arguments of a notice; absent fields take the defaults of each kind.
struct AppNotifyOptions {
    std::optional<QString> message;
    QStringList details;
    std::optional<int> durationMs;
    std::optional<QString> actionLabel; // placed first, with onAction
    std::function<void()> onAction;
    QList<AppNotifyAction> actions;
};

// What a state class tells the user, without a widget: the interface installs the notices that
// reach the notification host on screen, and a state asks appNotices() for them.
class Notices {
public:
    static constexpr int kDefaultDurationMs = 4000;
    static constexpr int kErrorDurationMs = 6000;

    virtual ~Notices() = default;
    virtual void show(const QString& title, AppNoteType type, const AppNotifyOptions& options = {}) const = 0;

    void error(const QString& title, std::optional<QString> message = {}, std::optional<int> durationMs = {}) const;
    void success(const QString& title, const AppNotifyOptions& options = {}) const;
    void warning(const QString& title, std::optional<QString> message = {}) const;
    void info(const QString& title) const;
};

// The notices the interface installed; before it did (or in a program without one), notices
// that log what the user would have read and drop it.
const Notices& appNotices();
// The notices that log what the user would have read and drop it.
const Notices& droppedNotices();
// Installs the program's notices; they must outlive every state. Null puts the logging ones back.
void setAppNotices(const Notices* notices);

// Failure texts read better without the leading "Exception: " of an exception's text.
QString withoutExceptionPrefix(const QString& text);
