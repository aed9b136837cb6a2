#pragma once

#include "base/page_format.h"
#include "database/schema_tables.h"
#include "features/sales/additional_service_dialog_state.h"
#include "print/thermal_print.h"
#include "session/fiscal_year_view.h"
#include "session/module_environment.h"
#include "ui/state/date_range_state.h"
#include "ui/state/print_preview_state.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class AppDatabase;
class PermissionState;
class QObject;
class QWidget;
class StateNode;
struct CreditLimitViolation;
struct InvoicePrintRef;

// Renders a document for a paper and a print language.
using SaleDocumentBuilder = std::function<QByteArray(const PageFormat& format, const QString& language)>;

// The print preview as the sale entry opens it: the builder, the file name used when saving or
// sharing, the text that goes with a shared file, the dialog's title and the papers offered.
struct SalePreviewRequest {
    SaleDocumentBuilder build;
    QString fileName;
    QString shareText;
    QString title;
    NamedPageFormats pageFormats;
};

// What the sale entry screens work with. The workspace passes the open business's objects;
// tests pass their own, and stand in for every dialog.
struct SalesEnvironment : ModuleEnvironment {
    using ModuleEnvironment::ModuleEnvironment;

    // The invoice tax switch and the node that tells when it changes.
    std::function<bool()> showTax;
    StateNode* showTaxChanged = nullptr;
    // Translations and languages a print reads.
    std::function<InvoicePrintRef()> printRef;

    // Dialogs. Each returns when the dialog has closed.
    std::function<void(QWidget* context, const CreditLimitViolation& violation)> showCreditLimit;
    std::function<void(QWidget* context, const SalePreviewRequest& request)> openPreview;
    // The party-account form for a new account of the type; the new id, none when cancelled.
    std::function<std::optional<QString>(QWidget* context, const QString& type)> newAccount;
    // The quick-add product form, the typed text as the new product's name; the product as
    // stored after a save, none when refused or closed.
    std::function<std::optional<Product>(QWidget* context, const QString& initialName, bool focusPurchasePrice)> newProduct;
    // The IMEI choice of a line over the offered rows; the chosen rows, none when cancelled.
    std::function<std::optional<QList<ProductImei>>(QWidget* context, const QList<ProductImei>& options,
                                                    const QString& productName, const QStringList& initialSelectedIds)>
        chooseImeis;

    // The additional-service dialog for a new service (none) or the one given, in the invoice's
    // currency, symbol and rate; the entry and its vendor's name, none when cancelled.
    std::function<std::optional<AdditionalServiceDialogState::Result>(
        QWidget* context, const std::optional<AdditionalServiceEntry>& existing, const std::optional<QString>& currencyId,
        const QString& symbol, double rate)>
        editService;

    // Feature switches, read at the moment they matter; without them, off.
    std::function<bool()> useBatch;
    std::function<bool()> useImei;
    std::function<bool()> useExpiry;
    StateNode* useBatchChanged = nullptr;
    // Runs a read behind one line (its lots, its cost) together with applying its answer.
    // Without it the read runs at once; a test may hold reads back and finish them in any order.
    std::function<void(std::function<void()> read)> lineRead;

    // The sales register. Values a list reads on every redraw, and the nodes that announce
    // their changes (none in tests, which redraw by hand).
    std::function<void(const QString& location)> navigate;
    std::function<std::vector<Currency>()> currencies;
    std::function<QString()> baseSymbol;
    std::function<QHash<QString, QString>()> customerNames;
    std::function<std::vector<Account>()> customerAccounts;
    std::function<QSet<QString>()> returnedInvoiceIds;
    QList<StateNode*> registerNodes;
    // The fiscal-year view around the chosen year, and the hook that calls back in context
    // whenever the years change.
    std::function<FiscalYearView(const std::optional<FiscalYear>& chosen)> fiscalYearView;
    std::function<void(QObject* context, std::function<void()> onChange)> onFiscalYearsChanged;
    std::function<std::optional<DateRangeResult>(QWidget* context, std::optional<QDateTime> from, std::optional<QDateTime> to)>
        chooseDateRange;
    std::function<void(QWidget* context, const QString& customerName, const SalesInvoice& invoice)> printInvoice;
    // An export was written: the file and the text it is shared with. Without it a notification names the file.
    std::function<void(const QString& path, const QString& shareText)> exported;
    // Asks every live query of the open business to read again.
    std::function<void()> refetchAll;

    // The invoice panel, the return dialog and the invoice pages.
    std::function<QHash<QString, QString>()> currencySymbols;
    std::function<QHash<QString, QString>()> userNames;
    // The question before a cancellation (the delete right is checked first); true when confirmed.
    std::function<bool(QWidget* context, const QString& title, const QString& message, const QString& confirmLabel,
                       const QString& cancelLabel)>
        confirmCancel;
    std::function<void(QWidget* context, const SalesInvoice& invoice)> openReturn;
    // The interface language and the active languages.
    std::function<QString()> languageCode;
    std::function<QList<PreviewLanguage>()> activeLanguages;
    // Without a share sheet a written file is handed on here with its text.
    std::function<void(const QString& shareText, const QString& path)> shareFile;
    // Saves a PDF where the user chooses (a file dialog).
    std::function<void(QWidget* context, const QString& fileName, const QByteArray& bytes)> savePdf;
    std::function<std::unique_ptr<RollPrintDialog>(QWidget* context)> printDialog;

    static bool isOn(const std::function<bool()>& flag) { return flag && flag(); }
};
