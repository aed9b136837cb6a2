/*
 * Prepares the print preview of one party's balance statement. balanceStatementPrint bundles the
 * build action with the file name and the texts, and makeBalanceStatementDialog adds the preview
 * state, icon and size and hands it all to the dialog. The PDF is not built here: the build action
 * waits until it is called with a page format and a language.
 */
#include "features/parties/balance_statement_dialog.h"

#include "base/localization/translate.h"

#include <QStyle>
#include <QWidget>

BalanceStatementPrint balanceStatementPrint(const BalanceStatementParty& party, std::function<InvoicePrintRef()> ref,
                                            BalanceStatementPdfOptions options)
{
    BalanceStatementPrint print;
    // The closure holds its own copies, because it runs after this function has returned. It calls
    // ref anew for each build, so a build uses the print data of that moment; without a ref it
    // passes a default InvoicePrintRef.
    print.build = [party, ref = std::move(ref), options = std::move(options)](const PageFormat& format, const QString& language) {
        return buildBalancePdf(party, format, language, ref ? ref() : InvoicePrintRef{}, options);
    };
    print.fileName = balanceStatementFileName(party.name);
    print.shareText = kv::t(QStringLiteral("balanceStatementShareText"), {{QStringLiteral("name"), party.name}});
    print.preview.languageLabel = kv::t(QStringLiteral("reportLanguage"));
    print.preview.shareFailureText = [](const QString& error) {
        return kv::t(QStringLiteral("couldNotShareBalanceStatement"), {{QStringLiteral("error"), error}});
    };
    return print;
}

std::unique_ptr<PrintPreviewDialog> makeBalanceStatementDialog(QWidget* context, const PartiesEnvironment& env,
                                                               const BalanceStatementParty& party,
                                                               std::function<InvoicePrintRef()> ref)
{
    // Must come before ref is moved into the print below, as a moved-from function can't be relied
    // on.
    const InvoicePrintRef current = ref ? ref() : InvoicePrintRef{};
    AppDatabase& db = current.database();
    BalanceStatementPrint print = balanceStatementPrint(party, std::move(ref));
    // Reads the page formats out of print.preview, so it has to run before print.preview is moved
    // into the dialog.
    PrintPreviewState state = PrintPreviewState::load(db, print.preview.pageFormats, env.language());
    const QString title = kv::t(QStringLiteral("balanceStatement"));
    const QIcon icon = context->style()->standardIcon(QStyle::SP_FileDialogContentsView);
    auto dialog = std::make_unique<PrintPreviewDialog>(
        print.build, icon, print.fileName, print.shareText, title, std::move(state),
        PrintPreviewEnvironment{&db, env.language(), env.tenant()}, std::move(print.preview), context);
    dialog->setObjectName(QStringLiteral("balanceStatementDialog"));
    // Sized from the top-level window, not from context itself, in whole numbers: a window of 1366
    // x 768 gives 1229 x 691.
    const QSize window = context->window()->size();
    dialog->resize(window.width() * 9 / 10, window.height() * 9 / 10);
    return dialog;
}
