#pragma once

#include "print/shareholder_print.h"
#include "ui/widgets/print_preview_dialog.h"

#include <QString>

#include <memory>

class AppDatabase;
class QWidget;

// The preview's parts for a shareholder print whose data was read beforehand: the page formats of
// the journal voucher, and a document made on a worker from the read data, the texts of the
// chosen print language and the faces, taken on the interface thread. An error of the read (its
// text given instead of the data) reaches the preview as the document's failure.
struct ShareholderPreviewParts {
    BuildPdf build;
    PrintPreviewOptions options;
};
ShareholderPreviewParts shareholderVoucherPreviewParts(std::shared_ptr<const ShareholderVoucherData> data,
                                                       const PrintLetterhead& letterhead, const QString& accountName,
                                                       const QString& readError);
ShareholderPreviewParts shareholderStatementPreviewParts(std::shared_ptr<const ShareholderStatementData> data,
                                                         const PrintLetterhead& letterhead, const QString& readError);

// Reads the entry, its currency and the shareholder's balance off the interface thread, then
// opens the voucher's preview over context (nothing when context has gone by then).
void openShareholderVoucherPreview(QWidget* context, std::shared_ptr<AppDatabase> db, const QString& tenantId,
                                   const QString& entryId, const QString& accountName);
// The same for the statement of every entry of the shareholder.
void openShareholderStatementPreview(QWidget* context, std::shared_ptr<AppDatabase> db, const QString& tenantId,
                                     const QString& accountId, const QString& accountName);
