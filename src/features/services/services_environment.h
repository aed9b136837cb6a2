#pragma once

#include "base/page_format.h"
#include "base/solar_hijri.h"
#include "database/schema_tables.h"
#include "session/module_environment.h"
#include "ui/state/date_range_state.h"
#include "ui/state/document_editor_state.h"
#include "ui/state/tab_hub_state.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>

class QWidget;
struct InvoicePrintRef;

// The draft print of the service invoice editor, as the preview opens it.
struct ServicePreviewRequest {
    std::function<QByteArray(const PageFormat& format, const QString& language)> build;
    QString fileName;
    QString shareText;
    QString title;
    NamedPageFormats pageFormats;
};

// What the service screens work with besides the module basics; the workspace fills it from
// the running application (applicationServicesEnvironment), tests with their own stand-ins.
struct ServicesEnvironment : ModuleEnvironment {
    using ModuleEnvironment::ModuleEnvironment;

    // The question before a delete: depotConfirmDelete unless a test stands in.
    std::function<bool(QWidget* parent, const PermissionTest& guard)> confirmDelete;
    // Translations and languages a print reads.
    std::function<InvoicePrintRef()> printRef;
    // The editor's draft in the print preview.
    std::function<void(QWidget* context, const ServicePreviewRequest& request)> openPreview;
    // The print preview of a stored service invoice under the customer's display name.
    std::function<void(QWidget* context, const ServiceInvoice& invoice, const QString& customerName)> printInvoice;
    // Not offered by the service invoice editor: a customer is chosen from the accounts.
    std::function<std::optional<QString>(QWidget* context, const QString& type)> newAccount;
    // What the editor tells the user; the program's notices when not given.
    DocumentEditorNotices notices;
    // The editor's date pickers (Gregorian between the first and last day, Solar Hijri); the
    // program's dialogs when not given.
    std::function<std::optional<QDate>(QWidget* parent, const QDate& initial, const QDate& first, const QDate& last)> pickDay;
    std::function<std::optional<JalaliDate>(QWidget* parent, JalaliDate initial)> pickHijriDay;
    // The list's range dialog; a dismissed one changes nothing.
    std::function<std::optional<DateRangeResult>(QWidget* context, std::optional<QDateTime> from, std::optional<QDateTime> to)>
        chooseDateRange;
};
