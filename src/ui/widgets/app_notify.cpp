/*
 * Routes notifications to the mounted host. The error, success, warning and info helpers go
 * through notices(), whose HostNotices object passes show() back to AppNotify::show, where the
 * host is looked up.
 */
#include "ui/widgets/app_notify.h"

#include "ui/widgets/notification_host.h"

namespace {

// Holds no host pointer: each call looks up the current one, so the object outlives changes of
// host.
class HostNotices final : public Notices {
public:
    void show(const QString& title, AppNoteType type, const AppNotifyOptions& options) const override
    {
        AppNotify::show(title, type, options);
    }
};

} // namespace

void AppNotify::show(const QString& title, AppNoteType type, const AppNotifyOptions& options)
{
    NotificationHost* host = NotificationHost::current();
    if (!host) {
        droppedNotices().show(title, type, options);
        return;
    }
    QList<AppNotifyAction> actions;
    // The labelled action comes before the list in options.actions; without a callback it gets one
    // that does nothing.
    if (options.actionLabel)
        actions.append({*options.actionLabel, options.onAction ? options.onAction : [] {}});
    actions.append(options.actions);
    std::optional<QString> message = options.message;
    if (message)
        message = withoutExceptionPrefix(*message);
    // Title and message lose the exception prefix, while details pass unchanged.
    host->queue().show(withoutExceptionPrefix(title), type, message, options.details,
                       options.durationMs.value_or(kDefaultDurationMs), actions);
}

void AppNotify::error(const QString& title, std::optional<QString> message, std::optional<int> durationMs)
{
    notices().error(title, std::move(message), durationMs);
}

void AppNotify::success(const QString& title, const AppNotifyOptions& options)
{
    notices().success(title, options);
}

void AppNotify::warning(const QString& title, std::optional<QString> message)
{
    notices().warning(title, std::move(message));
}

void AppNotify::info(const QString& title)
{
    notices().info(title);
}

const Notices& AppNotify::notices()
{
    static const HostNotices host;
    return host;
}
