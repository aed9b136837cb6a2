/*
 * Builds the print preview of an account statement from a ledger card. The card is read once into
 * a request; after that the PDF builders, the preview state and the chips work together through
 * one shared options object. A chip changes the options through the preview's rebuild action, and
 * the next build reads them anew. The dialog function at the end supplies the application's
 * current business, the stored decimals setting and the translations.
 */
#include "ui/widgets/account_statement_print.h"

#include "base/localization/translate.h"
#include "database/business_database.h"
#include "platform/business_files/active_account.h"
#include "print/print_margins.h"
#include "session/app_state.h"
#include "ui/state/currency_ledger_card_state.h"
#include "ui/widgets/print_option_chip.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QStyle>
#include <QWidget>

// Detailed without decimals gives "true|false". An option that changes the document has to be part
// of this text, or the preview would not notice its change.
QString AccountStatementPrintOptions::previewStateText() const
{
    const auto word = [](bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); };
    return word(detailed) + QLatin1Char('|') + word(showDecimals);
}

// Reads the query and both dates into a value of its own, so the builders that capture it need no
// access to the card later.
AccountStatementRequest accountStatementRequest(const CurrencyLedgerCardState& card)
{
    AccountStatementRequest request;
    request.statement = card.statementQuery({});
    request.fromDate = card.fromDate();
    request.toDate = card.toDate();
    return request;
}

AccountStatementPrint accountStatementPrint(const CurrencyLedgerCardState& card, std::function<InvoicePrintRef()> ref,
                                            bool showDecimals, std::function<QString(const QString&)> tr,
                                            AccountStatementPdfOptions pdfOptions)
{
    AccountStatementPrint print;
    // Shared ownership keeps the options alive as long as any of the closures below, and lets them
    // all see the same current values.
    print.options = std::make_shared<AccountStatementPrintOptions>(AccountStatementPrintOptions{card.detailed(), showDecimals});
    // The card's filters as they stand now: the dialog is modal, so they cannot change under it.
    print.build = [request = accountStatementRequest(card), ref, options = print.options,
                   pdfOptions](const PageFormat& format, const QString& language) {
        // The options are read when the build runs, so it follows the chips, while the request
        // stays as captured. An empty ref stands for a default InvoicePrintRef.
        return buildLedgerPdf(format, language, options->detailed, options->showDecimals, request,
                              ref ? ref() : InvoicePrintRef{}, pdfOptions);
    };
    // The preview's document: read on the open business's worker and laid out on a pool thread,
    // while the preview shows its loading state.
    print.preview.prepareInBackground = [request = accountStatementRequest(card), ref, options = print.options,
                                         pdfOptions](const PageFormat& format, const QString& language) -> PdfJob {
        // Everything before the returned job runs on the caller's thread. The session, the options
        // and the active business are read here, and the job gets its own copies.
        const InvoicePrintRef current = ref ? ref() : InvoicePrintRef{};
        AppDatabase& db = current.database(); // no business or nobody signed in: refused here
        LedgerPdfLayout layout = ledgerPdfLayout(format, language, options->showDecimals, request, current, pdfOptions);
        // Copied because the chips may change the options while the job is still running.
        const bool detailed = options->detailed;
        const std::shared_ptr<BusinessDatabase> business = ActiveAccount::business();
        // The business's worker reads that business's file, so it serves only when the print
        // refers to the same database; otherwise the statement would come from another file.
        if (!business || current.db != ActiveAccount::db()) {
            // A file without a worker of its own (reached over the local network, a test's) is
            // read here; only the layout moves off.
            auto data = std::make_shared<const AccountStatementData>(
                readAccountStatement(db, current.tenantId, detailed, request, pdfOptions.pageSize));
            // The rows are already read, so this job needs no database.
            return [layout = std::move(layout), data] { return layout(*data); };
        }
        // The captured shared pointer keeps the business alive until the job is done, even if
        // another one becomes active meanwhile.
        return [layout = std::move(layout), business, tenant = current.tenantId, detailed, request,
                pageSize = pdfOptions.pageSize] {
            // The worker only reads; its result comes back to the job's thread, where the layout
            // runs.
            return layout(business->call(
                [&](AppDatabase& worker) { return readAccountStatement(worker, tenant, detailed, request, pageSize); }));
        };
    };
    print.preview.previewState = [options = print.options] { return QVariant(options->previewStateText()); };
    print.preview.extraControls = [options = print.options, tr = std::move(tr)](const PreviewRebuild& rebuild) {
        auto* row = new QWidget;
        row->setObjectName(QStringLiteral("statementPrintOptions"));
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        // The change is handed to rebuild as an action and not made here, so the preview decides
        // when the options change and builds again.
        const auto setMode
            = [options, rebuild](bool detailed) { rebuild([options, detailed] { options->detailed = detailed; }); };
        layout->addWidget(printModeChip(tr(QStringLiteral("summary")), false, options->detailed, setMode));
        layout->addSpacing(6);
        layout->addWidget(printModeChip(tr(QStringLiteral("switchToDetailedLedger")), true, options->detailed, setMode));
        layout->addSpacing(12);
        auto* decimals = new PrintOptionChip(tr(QStringLiteral("printDecimals")), options->showDecimals, [options, rebuild] {
            // Flips the value found when the action runs, so two presses lead back to the start.
            rebuild([options] { options->showDecimals = !options->showDecimals; });
        });
        decimals->setObjectName(QStringLiteral("printDecimals"));
        layout->addWidget(decimals);
        row->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        // The row has no parent yet; the receiver has to place it in a widget that will own it.
        return QList<QWidget*>{row};
    };
    return print;
}

void openAccountStatementPrintDialog(QWidget* context, const CurrencyLedgerCardState& card, const QIcon& icon)
{
    // Fetched before anything is shown: the decimals setting needs its database.
    const InvoicePrintRef current = InvoicePrintRef::fromApplication();
    const bool decimals = loadShowDecimalsSetting(current.database());
    QPointer<QWidget> alive(context);
    // A null context ends here, before its style is asked for the default icon.
    if (!alive)
        return;
    // The session is asked for again at each build, whereas the decimals setting is read once and
    // only gives the starting value.
    const AccountStatementPrint print = accountStatementPrint(
        card, [] { return InvoicePrintRef::fromApplication(); }, decimals, [](const QString& key) { return kv::t(key); });
    const QString title = kv::t(QStringLiteral("accountStatement"));
    showPrintPreviewDialog(
        print.build, context, icon.isNull() ? context->style()->standardIcon(QStyle::SP_FileDialogDetailedView) : icon,
        QStringLiteral("account_statement.pdf"), PrintPreviewEnvironment{current.db.get(), localePod().get(), current.tenantId},
        title, title, print.preview);
}
