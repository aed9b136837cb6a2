#pragma once

#include "ui/state/notices.h"

#include <QString>

#include <optional>

// Hands a notification to the host on screen; with no host mounted it is logged as a warning
// and dropped, not queued. A mounted host installs notices() as the program's notices, so the
// state classes reach it through appNotices().
class AppNotify {
public:
    static constexpr int kDefaultDurationMs = Notices::kDefaultDurationMs;
    static constexpr int kErrorDurationMs = Notices::kErrorDurationMs;

    static void show(const QString& title, AppNoteType type, const AppNotifyOptions& options = {});
    static void error(const QString& title, std::optional<QString> message = {}, std::optional<int> durationMs = {});
    static void success(const QString& title, const AppNotifyOptions& options = {});
    static void warning(const QString& title, std::optional<QString> message = {});
    static void info(const QString& title);

    // The notices that show through the current host.
    static const Notices& notices();

    // Failure texts read better without the leading "Exception: " of an exception's text.
    static QString withoutExceptionPrefix(const QString& text) { return ::withoutExceptionPrefix(text); }
};
