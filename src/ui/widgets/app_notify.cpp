#include "ui/widgets/app_notify.h"

#include "base/log.h"
#include "ui/widgets/notification_host.h"

void AppNotify::show(const QString& title, AppNoteType type, const AppNotifyOptions& options)
{
    NotificationHost* host = NotificationHost::current();
    if (!host) {
        // Nothing on screen can show it; the log keeps what the user would have read.
        QString text = withoutExceptionPrefix(title);
        if (options.message && !options.message->isEmpty())
            text += QStringLiteral(": ") + withoutExceptionPrefix(*options.message);
        logWarning("Notify", QStringLiteral("no notification host; dropped: ") + text);
        return;
    }
    QList<AppNotifyAction> actions;
    if (options.actionLabel)
        actions.append({*options.actionLabel, options.onAction ? options.onAction : [] {}});
    actions.append(options.actions);
    std::optional<QString> message = options.message;
    if (message)
        message = withoutExceptionPrefix(*message);
    host->queue().show(withoutExceptionPrefix(title), type, message, options.details,
                       options.durationMs.value_or(kDefaultDurationMs), actions);
}

void AppNotify::error(const QString& title, std::optional<QString> message, std::optional<int> durationMs)
{
    AppNotifyOptions options;
    options.message = std::move(message);
    options.durationMs = durationMs.value_or(kErrorDurationMs);
    show(title, AppNoteType::error, options);
}

void AppNotify::success(const QString& title, const AppNotifyOptions& options)
{
    show(title, AppNoteType::success, options);
}

void AppNotify::warning(const QString& title, std::optional<QString> message)
{
    AppNotifyOptions options;
    options.message = std::move(message);
    show(title, AppNoteType::warning, options);
}

void AppNotify::info(const QString& title)
{
    show(title, AppNoteType::info);
}

QString AppNotify::withoutExceptionPrefix(const QString& text)
{
    static const QString prefix = QStringLiteral("Exception: ");
    return text.startsWith(prefix) ? text.mid(prefix.size()) : text;
}
