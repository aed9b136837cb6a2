#pragma once

#include "print/account_statement_pdf.h"
#include "ui/widgets/print_preview_dialog.h"

#include <QString>

#include <functional>
#include <memory>

class CurrencyLedgerCardState;
class QWidget;

// The statement print dialog's own options, alive while it is open; they start from the card
// and the stored setting and never go back to either.
struct AccountStatementPrintOptions {
    bool detailed = false;
    bool showDecimals = true;
    // "detailed|showDecimals", each true or false: the preview builds again when it changes.
    QString previewStateText() const;
};

// The statement the card shows, as its print reads it.
AccountStatementRequest accountStatementRequest(const CurrencyLedgerCardState& card);

// What the preview is opened with: the build action over the options, the preview state and the
// mode and decimals chips.
struct AccountStatementPrint {
    std::shared_ptr<AccountStatementPrintOptions> options;
    BuildPdf build;
    PrintPreviewOptions preview;
};
AccountStatementPrint accountStatementPrint(const CurrencyLedgerCardState& card, std::function<InvoicePrintRef()> ref,
                                            bool showDecimals, std::function<QString(const QString&)> tr,
                                            AccountStatementPdfOptions pdfOptions = {});

// The card's print: the preview of "account_statement.pdf" over context, returning when it closes.
void openAccountStatementPrintDialog(QWidget* context, const CurrencyLedgerCardState& card, const QIcon& icon = {});
