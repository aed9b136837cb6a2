/*
 * Sends each notice to the installed Notices object, or to one that logs it while the installed
 * pointer is null. error(), success(), warning() and info() only prepare the options and end in
 * the virtual show(), so an implementation has that single method to override.
 */
#include "ui/state/notices.h"

#include "base/log.h"

#include <atomic>

namespace {

class LoggedNotices final : public Notices {
public:
    void show(const QString& title, AppNoteType, const AppNotifyOptions& options) const override
    {
        // Nothing on screen can show it; the log keeps what the user would have read.
        QString text = withoutExceptionPrefix(title);
        if (options.message && !options.message->isEmpty())
            text += QStringLiteral(": ") + withoutExceptionPrefix(*options.message);
        logWarning("Notify", QStringLiteral("no notification host; dropped: ") + text);
    }
};

const LoggedNotices loggedNotices;
// A bare pointer, not owned. Being atomic, it can be swapped while another thread reads it; that
// does not extend the life of the object behind it.
std::atomic<const Notices*> installed{nullptr};

} // namespace

void Notices::error(const QString& title, std::optional<QString> message, std::optional<int> durationMs) const
{
    AppNotifyOptions options;
    options.message = std::move(message);
    options.durationMs = durationMs.value_or(kErrorDurationMs);
    show(title, AppNoteType::error, options);
}

void Notices::success(const QString& title, const AppNotifyOptions& options) const
{
    show(title, AppNoteType::success, options);
}

void Notices::warning(const QString& title, std::optional<QString> message) const
{
    // The duration stays unset here, whereas error() fills in 6000 ms.
    AppNotifyOptions options;
    options.message = std::move(message);
    show(title, AppNoteType::warning, options);
}

void Notices::info(const QString& title) const
{
    show(title, AppNoteType::info);
}

const Notices& droppedNotices()
{
    return loggedNotices;
}

const Notices& appNotices()
{
    const Notices* notices = installed.load();
    return notices ? *notices : loggedNotices;
}

void setAppNotices(const Notices* notices)
{
    installed.store(notices);
}

QString withoutExceptionPrefix(const QString& text)
{
    // One prefix is removed, matched with its case: "Exception: Exception: x" becomes "Exception:
    // x".
    static const QString prefix = QStringLiteral("Exception: ");
    return text.startsWith(prefix) ? text.mid(prefix.size()) : text;
}
