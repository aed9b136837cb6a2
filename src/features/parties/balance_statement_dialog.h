#pragma once

#include "features/parties/parties_environment.h"
#include "print/balance_statement_pdf.h"
#include "ui/widgets/print_preview_dialog.h"

#include <functional>
#include <memory>

// What the balance statement's preview is opened with: the build over the account, the file
// name, the share text and the share failure's message.
struct BalanceStatementPrint {
    BuildPdf build;
    QString fileName;
    QString shareText;
    PrintPreviewOptions preview;
};
BalanceStatementPrint balanceStatementPrint(const BalanceStatementParty& party, std::function<InvoicePrintRef()> ref,
                                            BalanceStatementPdfOptions options = {});

// The preview of the account's balance statement over context, 90 % of its window; the caller
// runs it. Reading the languages may fail; that reaches the caller.
std::unique_ptr<PrintPreviewDialog> makeBalanceStatementDialog(QWidget* context, const PartiesEnvironment& env,
                                                               const BalanceStatementParty& party,
                                                               std::function<InvoicePrintRef()> ref);
