#pragma once

#include "base/page_format.h"
#include "database/schema_tables.h"
#include "session/fiscal_year_view.h"
#include "session/module_environment.h"
#include "ui/state/date_range_state.h"
#include "ui/state/tab_hub_state.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class AppDatabase;
class PermissionState;
class QObject;
class QWidget;
class StateNode;
struct InvoicePrintRef;

// Renders a document for a paper and a print language.
using PurchaseDocumentBuilder = std::function<QByteArray(const PageFormat& format, const QString& language)>;

// The print preview as the purchases module opens it.
struct PurchasePreviewRequest {
    PurchaseDocumentBuilder build;
    QString fileName;
    QString shareText;
    QString title;
    NamedPageFormats pageFormats;
};

// What the purchase screens work with. The workspace passes the open business's objects;
// tests pass their own and stand in for every dialog.
struct PurchasesEnvironment : ModuleEnvironment {
    using ModuleEnvironment::ModuleEnvironment;

    // Feature switches, read when they matter, and the nodes that tell when they change.
    std::function<bool()> showTax;
    std::function<bool()> useBatch;
    std::function<bool()> useExpiry;
    StateNode* showTaxChanged = nullptr;
    StateNode* useBatchChanged = nullptr;
    StateNode* useExpiryChanged = nullptr;
    // Translations and languages a print reads.
    std::function<InvoicePrintRef()> printRef;

    // Dialogs. Each returns when the dialog has closed.
    std::function<void(QWidget* context, const PurchasePreviewRequest& request)> openPreview;
    // The party-account form for a new account of the type; the new id, none when cancelled.
    std::function<std::optional<QString>(QWidget* context, const QString& type)> newAccount;
    // The quick-add product form; the product as stored, none when refused or closed.
    std::function<std::optional<Product>(QWidget* context, const QString& initialName, bool focusPurchasePrice)> newProduct;
    // The date picker of a line's expiry between the two days; none when cancelled.
    std::function<std::optional<QDate>(QWidget* context, const QDate& initial, const QDate& first, const QDate& last)> pickDate;
    // The camera scan sheet: the first code read, none when closed without one.
    std::function<std::optional<QString>(QWidget* context)> scanBarcode;

    // The purchases list. Its reads run through listRead (a test may hold them back and finish
    // them in any order); without it they run at once.
    std::function<void(std::function<void()> read)> listRead;
    // The fiscal-year view around the chosen year, and the hook that calls back in context
    // whenever the years change.
    std::function<FiscalYearView(const std::optional<FiscalYear>& chosen)> fiscalYearView;
    std::function<void(QObject* context, std::function<void()> onChange)> onFiscalYearsChanged;
    // User id to name, for the edited marks, and the node that tells when the users change.
    std::function<QHash<QString, QString>()> userNames;
    StateNode* userNamesChanged = nullptr;
    std::function<std::optional<DateRangeResult>(QWidget* context, std::optional<QDateTime> from, std::optional<QDateTime> to)>
        chooseDateRange;
    // The question before a deletion; guard is the delete right, checked first. True when confirmed.
    std::function<bool(QWidget* context, const QString& title, const QString& message, const PermissionTest& guard)>
        confirmDelete;
    // The print preview of a saved purchase, with the vendor name the list shows.
    std::function<void(QWidget* context, const PurchaseInvoice& invoice, const QString& vendorName)> printInvoice;

    static bool isOn(const std::function<bool()>& flag) { return flag && flag(); }
};
