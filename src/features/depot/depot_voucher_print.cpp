/*
 * Shows the print preview of a stock-in or stock-out voucher. The two public print functions turn
 * their row and its names into a DepotVoucher and pass it to one shared function, which opens the
 * preview dialog with two ways to make the PDF: a direct one, and a prepared one that gathers its
 * inputs first and returns a job. Both take their texts from depotPrintTexts and their letterhead
 * from the open database.
 */
#include "features/depot/depot_voucher_print.h"

#include "base/localization/translate.h"
#include "database/app_database.h"
#include "print/depot_voucher_pdf.h"
#include "print/journal_voucher_pdf.h"
#include "print/pdf_fonts.h"
#include "session/app_state.h"
#include "session/translation_cache.h"
#include "ui/widgets/print_preview_dialog.h"

#include <QStyle>
#include <QWidget>

#include <stdexcept>

namespace {

void showDepotVoucherPreview(QWidget* parent, const DepotEnvironment& env, const DepotVoucher& voucher)
{
    const auto db = env.openDatabase();
    if (!db)
        throw std::runtime_error("No active database. Please select an account.");
    // The letterhead is one settings read, made once for every format and language shown.
    const std::weak_ptr<AppDatabase> weak = db;
    // Holds the database weakly, so this closure does not keep it alive; if it has been released
    // by the time a document is asked for, the call throws.
    const auto letterheadFor = [weak](const QHash<QString, QString>& texts) {
        const QString appName = texts.value(QStringLiteral("appName"));
        const auto open = weak.lock();
        if (!open)
            throw std::runtime_error("No active database. Please select an account.");
        return PrintLetterhead::load(*open, appName.isEmpty() ? QStringLiteral("Kestrovan") : appName);
    };
    PrintPreviewOptions options;
    options.pageFormats = journalVoucherPageFormats(kv::t(QStringLiteral("thermal80mm")));
    // Texts, letterhead and theme are gathered here, before the job exists. The job gets them by
    // value and reads neither the database nor the translation cache, which is what lets it run on
    // a worker thread.
    options.prepareInBackground = [voucher, letterheadFor](const PageFormat& format, const QString& language) -> PdfJob {
        const QHash<QString, QString> texts = depotPrintTexts(language);
        PrintLetterhead letterhead = letterheadFor(texts);
        pdf::Theme theme = PdfFonts::theme();
        return [voucher, letterhead = std::move(letterhead), texts, language, format, theme = std::move(theme)] {
            return buildDepotVoucherPdf(voucher, letterhead, texts, language, format, theme);
        };
    };
    const QIcon icon = parent ? parent->style()->standardIcon(QStyle::SP_FileDialogDetailedView) : QIcon();
    showPrintPreviewDialog(
        [voucher, letterheadFor](const PageFormat& format, const QString& language) {
            const QHash<QString, QString> texts = depotPrintTexts(language);
            return buildDepotVoucherPdf(voucher, letterheadFor(texts), texts, language, format);
        },
        parent, icon, voucher.fileName, PrintPreviewEnvironment{db.get(), localePod().get(), env.tenant()}, voucher.shareText,
        voucher.previewTitle, std::move(options));
}

} // namespace

// Loads nothing: a language not in the cache yet falls back. The table is returned by value, so a
// print job can keep it after the cache changes.
QHash<QString, QString> depotPrintTexts(const QString& languageCode)
{
    TranslationCache& cache = translationCache();
    const TranslationSet& all = cache.state().get();
    return all.contains(languageCode) ? all.value(languageCode) : cache.currentTranslations().get();
}

void printDepotInEntry(QWidget* parent, const DepotEnvironment& env, const DepotStockIn& stockIn, const QString& accountName,
                       const QString& itemName, const QString& currencyCode)
{
    showDepotVoucherPreview(parent, env, depotInVoucher(stockIn, accountName, itemName, currencyCode));
}

void printDepotOutEntry(QWidget* parent, const DepotEnvironment& env, const DepotStockOut& stockOut,
                        const QString& expenseTypeName, const QString& itemName)
{
    showDepotVoucherPreview(parent, env, depotOutVoucher(stockOut, expenseTypeName, itemName));
}
