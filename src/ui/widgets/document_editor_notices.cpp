/*
 * Fills an editor's three notice callbacks with calls to AppNotify. The lambdas capture nothing,
 * so the returned value depends on no widget's lifetime.
 */
#include "ui/widgets/document_editor_notices.h"

#include "ui/widgets/app_notify.h"

DocumentEditorNotices appDocumentEditorNotices()
{
    DocumentEditorNotices notices;
    notices.warning = [](const QString& title) { AppNotify::warning(title); };
    // Only the message loses its exception prefix; the title passes through unchanged.
    notices.error = [](const QString& title, const QString& message) {
        AppNotify::error(title, AppNotify::withoutExceptionPrefix(message));
    };
    notices.success = [](const QString& title, const QString& message, const QStringList& details) {
        AppNotifyOptions options;
        options.message = message;
        options.details = details;
        AppNotify::success(title, options);
    };
    return notices;
}
