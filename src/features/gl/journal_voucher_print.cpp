/*
 * Builds the voucher's PDF and shows it in the shared print preview. The preview is handed a
 * callback that builds the document for a given page format and language, so the voucher's values
 * stay fixed while its texts and layout can change. Account details and letterhead are read anew
 * at each build.
 */
#include "features/gl/journal_voucher_print.h"

#include "base/localization/translate.h"
#include "database/app_database.h"
#include "print/journal_voucher_pdf.h"
#include "session/app_state.h"
#include "session/translation_cache.h"
#include "ui/widgets/print_preview_dialog.h"

#include <QStyle>
#include <QWidget>

#include <stdexcept>

QByteArray buildVoucherPdf(const JournalScreenState& state, const JournalVoucherValues& values, const QString& languageCode,
                           const PageFormat& format)
{
    TranslationCache& cache = translationCache();
    const TranslationSet& all = cache.state().get();
    // The print language can differ from the interface's, so its own texts are looked up first.
    const QHash<QString, QString> texts
        = all.contains(languageCode) ? all.value(languageCode) : cache.currentTranslations().get();
    const auto db = state.environment().openDatabase();
    if (!db)
        throw std::runtime_error("No active database. Please select an account.");
    const QString appName = texts.value(QStringLiteral("appName"));
    // The letterhead gets the app's name in the print language, or a fixed name when that text is
    // missing or empty.
    const PrintLetterhead letterhead = PrintLetterhead::load(*db, appName.isEmpty() ? QStringLiteral("Kestrovan") : appName);
    const JournalVoucherSide debit = state.acctInfo(values.debitAccountId, values.debitCurrencyId);
    const JournalVoucherSide credit = state.acctInfo(values.creditAccountId, values.creditCurrencyId);
    return buildJournalVoucherPdf(values, debit, credit, letterhead, texts, languageCode, format);
}

void showJournalVoucherPreview(QWidget* parent, const JournalScreenState& state, const JournalVoucherValues& values)
{
    // The preview environment below takes a raw pointer from this handle, so the handle has to
    // stay in scope until the dialog returns.
    const auto db = state.environment().openDatabase();
    PrintPreviewOptions options;
    options.pageFormats = journalVoucherPageFormats(kv::t(QStringLiteral("thermal80mm")));
    const QString share
        = values.narration.trimmed().isEmpty() ? kv::t(QStringLiteral("journalVoucher")) : values.narration.trimmed();
    const QIcon icon = parent ? parent->style()->standardIcon(QStyle::SP_FileDialogDetailedView) : QIcon();
    // The values are copied into the callback, but the state is held by reference and must outlive
    // the preview.
    showPrintPreviewDialog([&state, values](const PageFormat& format,
                                            const QString& language) { return buildVoucherPdf(state, values, language, format); },
                           parent, icon, QStringLiteral("Journal_Voucher.pdf"),
                           PrintPreviewEnvironment{db.get(), localePod().get(), state.environment().tenant()}, share,
                           kv::t(QStringLiteral("printPreview")), options);
}
