// A new user's two trials, at the laptop size in one language: a photo of about 4 MB picked as
// the invoice banner (the settings' preview, then the banner as the invoice prints it, drawn
// from the stored text), and the wipe of a book of many journal lines, pictured while it runs.
// Usage: banner_wipe_screenshots <folder> <en|ps|fa>
#include "database/app_database.h"
#include "database/business_database.h"
#include "features/settings/database_tab.h"
#include "features/settings/invoice_tab.h"
#include "features/settings/invoice_tab_state.h"
#include "features/settings/settings_screen.h"
#include "features/settings/settings_state.h"
#include "print/invoice_pdf.h"
#include "print/letterhead.h"
#include "print/pdf_read_back.h"
#include "print/print_settings.h"
#include "support/signed_in_program.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPointer>
#include <QProgressBar>
#include <QScreen>
#include <QScrollArea>
#include <QToolButton>

#include <cstdio>

namespace {

// Set once at the start of main and read by screenShot and printInvoice, so neither may run
// earlier. The language leads each picture's name, which lets runs in several languages share one
// folder.
QString shotsFolder;
QString shotsLanguage;

// Window 0 stands for the whole screen, so a dialog with its own window is pictured along with the
// main one. In English the name "wipe-done" ends up as en-banner-wipe-wipe-done.png.
void screenShot(const QString& name)
{
    settle(200);
    const QString file = QDir(shotsFolder).filePath(shotsLanguage + QStringLiteral("-banner-wipe-") + name + QStringLiteral(".png"));
    QGuiApplication::primaryScreen()->grabWindow(0).save(file);
    std::printf("%s\n", qPrintable(file));
}

// A photograph's worth of detail, saved as a JPEG of a few megabytes.
QString writePhoto(const QString& folder)
{
    const QString file = QDir(folder).filePath(QStringLiteral("shop-front.jpg"));
    QFile out(file);
    if (out.open(QIODevice::WriteOnly))
        out.write(encodedImage(grainyPicture(2400, 1600), "JPEG", 92));
    // Closing writes out what QFile still buffers. The size printed next is read from the disk and
    // could otherwise come out too small.
    out.close();
    std::printf("picked photo: %lld bytes\n", static_cast<long long>(QFileInfo(file).size()));
    return file;
}

// The next sales invoice as the program prints it from the stored settings, its first page
// saved as a picture.
void printInvoice(const QString& language)
{
    testTheme(); // the print fonts the build copies for the tests
    InvoiceDocLine tea;
    tea.name = QStringLiteral("Green Tea");
    tea.quantity = 3;
    tea.rate = 12;
    // 3 at 12 make 36, and the subtotal, total and amount paid below repeat it, so the figures
    // agree with the "paid" status. These amounts are given, not worked out here, and must be
    // changed together.
    tea.total = 36;
    InvoiceDocInput input;
    input.ref = InvoicePrintRef::fromApplication();
    input.invoiceDate = QDateTime::currentDateTime();
    input.invoiceNumber = QStringLiteral("INV-00001");
    input.languageCode = language;
    input.lines = {tea};
    input.pageFormat = a4PageFormat();
    input.partyLabel = QStringLiteral("Customer");
    input.partyLabelKey = QStringLiteral("customer");
    input.partyName = QStringLiteral("Ahmad Karimi");
    input.paymentStatus = QStringLiteral("paid");
    input.amountPaid = 36;
    input.subtotal = 36;
    input.total = 36;
    input.title = QStringLiteral("Sales Invoice");
    input.titleKey = QStringLiteral("salesInvoice");
    // No banner is put into the input, so one that shows on the printed page was found by the
    // print code itself and not handed over here.
    const PdfReadBack printed(buildInvoiceDocPdf(input));
    const QString file = QDir(shotsFolder).filePath(shotsLanguage + QStringLiteral("-banner-wipe-printed-invoice.png"));
    printed.render(0, 1.5).save(file);
    std::printf("%s (%d pages)\n", qPrintable(file), printed.pageCount());
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    shotsFolder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("/tmp/banner-wipe-shots");
    shotsLanguage = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral("en");
    // QPixmap::save does not create folders, so the folder and its parents are made before the
    // first picture.
    QDir().mkpath(shotsFolder);
    const char* failedStep = "";
    // Owns the program for the rest of main. The window, screen and tab pointers taken below are
    // plain pointers into it and hold only while it lives.
    const std::unique_ptr<SignedInProgram> opened = openSignedInProgram(shotsLanguage, failedStep);
    if (!opened)
        return screenshotsStopped("banner-wipe", failedStep);
    MainWindow* window = opened->window;

    auto* entry = findVisible<QToolButton>(window, QStringLiteral("nav:/settings"));
    if (!entry)
        return screenshotsStopped("banner-wipe", "the sidebar's settings entry");
    entry->click();
    auto* screen = findVisible<SettingsScreen>(window, QString());
    // The page loads by itself after the click, so the tab and section are chosen only once its
    // state has finished loading.
    if (!screen || !waitFor([screen] { return !screen->state().isLoading(); }))
        return screenshotsStopped("banner-wipe", "the settings page");
    screen->state().chooseTab(QStringLiteral("general"));
    screen->state().chooseSection(QStringLiteral("system"));
    settle(600);
    auto* invoices = findVisible<_InvoiceTab>(window, QString());
    if (!invoices)
        return screenshotsStopped("banner-wipe", "the invoice settings");
    bool saved = false;
    QString refusal;
    // Both signals are connected before the photo is picked, so an early answer is not missed.
    QObject::connect(&invoices->state(), &InvoiceTabState::bannerSaved, [&] { saved = true; });
    QObject::connect(&invoices->state(), &InvoiceTabState::imageRefused, [&](const QString& key) { refusal = key; });
    invoices->state().pickBanner(writePhoto(opened->documents.path()));
    // Either signal ends the wait, and the second test then turns a refusal into a stop. The
    // refusal key goes into the message. If the time ran out with no answer, the key is empty and
    // the message reads "the banner ()".
    if (!waitFor([&] { return saved || !refusal.isEmpty(); }, 60000) || !saved)
        return screenshotsStopped("banner-wipe", qPrintable(QStringLiteral("the banner (%1)").arg(refusal)));
    settle(800);
    // Each part is looked up by object name and scrolled into view with 40 pixels to spare above
    // and below. A picture is taken for each name even when there was nothing to scroll to.
    for (const char* part : {"bannerArea", "designPreviewCard_modern"}) {
        auto* scroll = screen->sectionContent() ? screen->sectionContent()->findChild<QScrollArea*>() : nullptr;
        QWidget* target = scroll ? scroll->widget()->findChild<QWidget*>(QString::fromLatin1(part)) : nullptr;
        if (target)
            scroll->ensureWidgetVisible(target, 0, 40);
        screenShot(QStringLiteral("banner-") + QString::fromLatin1(part));
    }

    // The banner as every invoice's letterhead takes it from the stored settings.
    auto business = opened->program->accounts().openDatabase();
    const std::optional<QByteArray> printed = business->call([](AppDatabase& db) {
        return PrintLetterhead::fromSettings(loadPrintSettings(db), QString()).invoiceBanner;
    });
    // An empty optional means the letterhead carries no banner. The temporary text behind
    // qPrintable lives until the end of the whole statement, so printf can still read it.
    std::printf("letterhead banner: %s\n", printed ? qPrintable(QStringLiteral("%1 bytes").arg(printed->size())) : "left out");
    printInvoice(shotsLanguage);

    // A big book: many journal lines, so the wipe takes long enough to be watched.
    business->call([](AppDatabase& db) {
        // One transaction around the three inserts, 450,000 rows in all, so they are committed
        // together and a failure leaves no half-made book.
        db.transaction([&] {
            // The recursive query counts from 1 to 150,000 and makes one entry for each number,
            // dated a minute apart: entry 1 gets 1700000060, entry 2 gets 1700000120. The "je-"
            // prefix is what the next two statements select by, so the entries must come first.
            db.customStatement(QStringLiteral(
                "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 150000) "
                "INSERT INTO journal_entries (id, tenant_id, reference_type, description, entry_date) "
                "SELECT 'je-' || i, 'tenant-1', 'manual', 'Day book ' || i, 1700000000 + i * 60 FROM n"));
            db.customStatement(QStringLiteral(
                "INSERT INTO journal_lines (id, journal_entry_id, coa_account_id, debit, credit) "
                "SELECT 'jl-d-' || e.id, e.id, (SELECT id FROM coa_accounts ORDER BY account_code LIMIT 1), 10.0, 0.0 "
                "FROM journal_entries e WHERE e.id LIKE 'je-%'"));
            // The credit half: 10.0 on the last account by code, against the 10.0 debit on the
            // first, so each entry balances.
            db.customStatement(QStringLiteral(
                "INSERT INTO journal_lines (id, journal_entry_id, coa_account_id, debit, credit) "
                "SELECT 'jl-c-' || e.id, e.id, (SELECT id FROM coa_accounts ORDER BY account_code DESC LIMIT 1), 0.0, 10.0 "
                "FROM journal_entries e WHERE e.id LIKE 'je-%'"));
        });
    });
    // Gives up this function's own handle on the business before the wipe is started.
    business.reset();
    screen->state().chooseTab(QStringLiteral("database"));
    settle(800);
    auto* database = findVisible<_DatabaseTab>(window, QString());
    if (!database)
        return screenshotsStopped("banner-wipe", "the database tab");
    database->startFlash();
    // The dialog opens some time after startFlash returns, so its pointer stays null until then.
    if (!waitFor([database] { return database->openDialog() != nullptr; }))
        return screenshotsStopped("banner-wipe", "the wipe dialog");
    auto* dialog = qobject_cast<_FlashDatabaseDialog*>(database->openDialog());
    settle(400);
    dialog->field()->setText(QStringLiteral("secret1"));
    screenShot(QStringLiteral("wipe-asked"));
    dialog->flashButton()->click();
    int pictured = 0;
    // Becomes null when the dialog is destroyed, which is how the wait below learns that the wipe
    // has closed it.
    QPointer<_FlashDatabaseDialog> watched(dialog);
    // The wait doubles as the photographer: returning false keeps it polling, and only the
    // dialog's end returns true. If the limit runs out first, the last picture is still taken.
    waitFor(
        [&] {
            if (!watched)
                return true;
            // Up to three pictures, each needing more progress than the one before: the first a
            // value above 0, the second above 10, the third above 20.
            if (watched->progressBar()->isVisible() && pictured < 3 && watched->progressBar()->value() > pictured * 10) {
                screenShot(QStringLiteral("wipe-progress-%1").arg(++pictured));
                std::printf("progress %d of %d\n", watched->progressBar()->value(), watched->progressBar()->maximum());
            }
            return false;
        },
        300000);
    settle(1500);
    screenShot(QStringLiteral("wipe-done"));
    return 0;
}
