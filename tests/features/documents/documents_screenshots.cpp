// Opens a new business, signs in and reaches the documents hub from the sidebar, files a few
// documents with their files through the service, then saves pictures of the three tabs, the
// document panel, and the preview of an image, a PDF, a CSV, a workbook and a word file, in one
// language. Usage: documents_screenshots <folder> <en|ps|fa>
#include "database/app_database.h"
#include "domain/documents/document_service.h"
#include "domain/parties/account_attachment_service.h"
#include "features/documents/documents_kit.h"
#include "features/documents/documents_screen.h"
#include "features/parties/account_attachments_dialog.h"
#include "features/parties/accounts_ledger_screen.h"
#include "platform/documents/preview_fixtures.h"
#include "support/signed_in_program.h"
#include "ui/widgets/document_preview/document_file_actions.h"
#include "ui/widgets/document_preview/document_preview_dialog.h"
#include "ui/widgets/tab_hub_shell.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace {

// These three are set at the start of main and read by shot and by the file names built in main,
// so nothing may be pictured before window is assigned. The window is only borrowed here: main
// holds the program it came from until it returns.
QString folder;
QString language;
MainWindow* window = nullptr;

void shot(const QString& name)
{
    saveScreenshot(window, folder, language, QStringLiteral("documents"), name);
}

// Draws the sample picture in memory and returns it encoded as PNG, so the run needs no image on
// disk.
QByteArray shotsPicture()
{
    QImage image(900, 600, QImage::Format_RGB32);
    image.fill(QColor(30, 90, 140));
    QPainter painter(&image);
    painter.setPen(Qt::white);
    painter.setFont(QFont(QStringLiteral("Noto Sans"), 40));
    painter.drawText(image.rect(), Qt::AlignCenter, QStringLiteral("Kabul Traders"));
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Writes a two-page PDF into memory. The bytes are complete only after painter.end(), which
// finishes the document, so the return has to come after it.
QByteArray shotsPdf()
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    QPainter painter(&writer);
    for (int page = 0; page < 2; ++page) {
        // Starting the painter already opens the first page, so newPage is called only for page 1
        // of the loop. Calling it on every turn would leave a blank page in front.
        if (page)
            writer.newPage();
        painter.setFont(QFont(QStringLiteral("Noto Sans"), 24));
        // The position is in the writer's dots. At its default 1200 dots per inch, (600, 1200) is
        // half an inch across and one inch down.
        painter.drawText(600, 1200, QStringLiteral("Trade licence, page %1").arg(page + 1));
    }
    painter.end();
    return bytes;
}

// Runs step every interval with the window that is modal then, while timer lives: the dialogs
// the user would answer come and go inside the steps' clicks.
void driveModals(QTimer& timer, int interval, std::function<void(QWidget* modal)> step)
{
    // A dialog that runs its own event loop still lets this timer fire, so a step can answer it
    // while the click that opened it has not yet returned. The step gets null when nothing is
    // modal and must cope with that. The connection goes away with the timer.
    timer.setInterval(interval);
    QObject::connect(&timer, &QTimer::timeout, [step = std::move(step)] { step(QApplication::activeModalWidget()); });
    timer.start();
}

// The preview dialog when it is modal and its file is drawn, else none.
DocumentPreviewDialog* drawnPreview(QWidget* modal)
{
    // The cast gives null both for no modal widget and for another kind of dialog. A preview that
    // is still loading also gives null, so the caller does nothing on that beat and looks again on
    // the next.
    auto* preview = qobject_cast<DocumentPreviewDialog*>(modal);
    return preview && preview->body()->shown() != DocumentPreviewBody::Shown::loading ? preview : nullptr;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("/tmp/documents-shots");
    language = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral("en");
    // Saving a picture does not create missing folders, so the folder is made before the first
    // one.
    QDir().mkpath(folder);
    const char* failedStep = "";
    // The returned object is kept in main to the end, because window points to what it opened.
    const std::unique_ptr<SignedInProgram> opened = openSignedInProgram(language, failedStep);
    if (!opened)
        return screenshotsStopped("documents", failedStep);
    window = opened->window;

    const std::shared_ptr<AppDatabase> db = dbProvider().get();
    // The tenant is read from the account with code 1000, so that the documents below are filed
    // under the business just opened.
    const QString tenant
        = db->customSelect(QStringLiteral("SELECT tenant_id FROM coa_accounts WHERE account_code = '1000' LIMIT 1"))
              .scalar()
              .toText();
    // Every language but en gets the Dari sample texts, so a ps run shows the program in ps with
    // Dari document names.
    const bool dari = language != u"en";
    DocumentService documents(*db, tenant);
    const QDateTime now = QDateTime::currentDateTime();
    const DocumentCategory licences
        = documents.saveCategory(std::nullopt, dari ? QStringLiteral("جوازها") : QStringLiteral("Licences"), now);
    // No document below is filed under this second category; only the id of the first is kept.
    documents.saveCategory(std::nullopt, dari ? QStringLiteral("قراردادها") : QStringLiteral("Contracts"), now);
    const QByteArray csv = dari ? QStringLiteral("جنس,تعداد,قیمت\nبوره,12,1,250.00\nآرد,4,900\n").toUtf8()
                                : QByteArrayLiteral("Item,Qty,Price\nSugar,12,\"1,250.00\"\nFlour,4,900\n");
    // The texts are inline strings, so the sheet needs no shared string table. B2 has no type
    // attribute and is therefore a number, 125000.
    const QByteArray xlsx = xlsxOf(
        QStringLiteral("<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>Month</t></is></c>"
                       "<c r=\"B1\" t=\"inlineStr\"><is><t>Sales</t></is></c></row>"
                       "<row r=\"2\"><c r=\"A2\" t=\"inlineStr\"><is><t>March</t></is></c><c r=\"B2\"><v>125000</v></c></row>"));
    // The body holds one heading, one paragraph and a table of two rows by two columns, so the
    // preview has each of these to draw.
    const QByteArray docx
        = docxOf(QStringLiteral("<w:p><w:pPr><w:pStyle w:val=\"Heading1\"/></w:pPr><w:r><w:t>Shop lease</w:t></w:r></w:p>"
                                "<w:p><w:r><w:t>The shop at Mandawi is let for one year.</w:t></w:r></w:p>"
                                "<w:tbl><w:tr><w:tc><w:p><w:r><w:t>Rent</w:t></w:r></w:p></w:tc>"
                                "<w:tc><w:p><w:r><w:t>Due</w:t></w:r></w:p></w:tc></w:tr>"
                                "<w:tr><w:tc><w:p><w:r><w:t>12,000</w:t></w:r></w:p></w:tc>"
                                "<w:tc><w:p><w:r><w:t>1st</w:t></w:r></w:p></w:tc></w:tr></w:tbl>"));
    // The order matters: entries 1 and 2 are picked from disk further down, and the loops take
    // entries by index. The preview loop also goes by the .pdf and .csv endings.
    const QList<std::pair<QString, QByteArray>> files{{QStringLiteral("shop.png"), shotsPicture()},
                                                      {QStringLiteral("licence.pdf"), shotsPdf()},
                                                      {QStringLiteral("prices.csv"), csv},
                                                      {QStringLiteral("sales.xlsx"), xlsx},
                                                      {QStringLiteral("lease.docx"), docx}};
    // The total of 17 is waited for again after the hub opens, and as 18 once the panel has saved
    // one more, so those numbers change with this one.
    for (int i = 0; i < 17; ++i) {
        DocumentDraft draft;
        draft.name = dari ? QStringLiteral("سند %1").arg(i + 1) : QStringLiteral("Document %1").arg(i + 1);
        draft.details = i % 2 ? (dari ? QStringLiteral("جزئیات") : QStringLiteral("Details of the shop")) : QString();
        // Every third document stays without a category: 0, 3, 6, 9, 12 and 15, which is six. The
        // other eleven go under the first category.
        draft.categoryId = i % 3 ? std::optional<QString>(licences.id) : std::nullopt;
        // This is tested first because 16 is also divisible by 4. The last document takes all five
        // files, while 0, 4, 8 and 12 take one each: entries 0, 4, 3 and 2. The PDF is thus only
        // in the last one.
        if (i == 16)
            for (const auto& [name, bytes] : files)
                draft.newFiles.append({name, bytes});
        else if (i % 4 == 0)
            draft.newFiles.append({files[i % 5].first, files[i % 5].second});
        // Each document is dated one second after the one before, so no two share a time.
        documents.saveDocument(draft, now.addSecs(i));
    }
    // Any account of the tenant will do. When there is none the id is empty, no files are
    // attached, and the run ends before the account page.
    const QString customer
        = db->customSelect(QStringLiteral("SELECT id FROM accounts WHERE tenant_id = ? LIMIT 1"), {tenant}).scalar().toText();
    // The account's files: one of each kind the preview shows.
    if (!customer.isEmpty())
        for (int i = 0; i < files.size(); ++i)
            AccountAttachmentService(*db, tenant).add(customer, files[i].first, files[i].second, now.addSecs(i));

    // The documents were saved before this click, so the screen can find all 17 when it first
    // loads.
    auto* entry = findVisible<QToolButton>(window, QStringLiteral("nav:/documents"));
    if (!entry)
        return screenshotsStopped("documents", "the sidebar's documents entry");
    entry->click();
    auto* screen = findVisible<DocumentsScreen>(window, QString());
    if (!screen || !waitFor([screen] { return screen->delivered() && screen->page().slice.total == 17; }))
        return screenshotsStopped("documents", "the documents tab");
    window->resize(1366, 768);
    settle(600);
    shot(QStringLiteral("wide-list"));

    // A document saved with two files through the panel, as the user does: the header's add
    // button, the name typed, two files picked from disk, save; then one file previewed and the
    // other downloaded from its row, each through the chooser.
    QStringList onDisk;
    for (const int f : {1, 2}) {
        const QString path = QDir(folder).filePath(language + QStringLiteral("-picked-") + files[f].first);
        // The file object ends with each turn of the loop, which closes it and writes out its
        // bytes before the panel reads the path.
        QFile out(path);
        if (out.open(QIODevice::WriteOnly))
            out.write(files[f].second);
        onDisk << path;
    }
    // Each pick takes the next path from onDisk, the PDF and then the CSV, and an empty string
    // once both are used. The list is captured by reference, so it must outlive these answers.
    setDocumentFileDialogs({[&onDisk](QWidget*, const QString&) { return onDisk.isEmpty() ? QString() : onDisk.takeFirst(); },
                            [](QWidget*, const QString& suggested, const QString&) {
                                return QDir(folder).filePath(language + QStringLiteral("-downloaded-") + suggested);
                            }});
    // A widget missing in these steps is passed over without a message. The wait for 18 documents
    // is what stops the run if the saving did not come about.
    if (auto* add = findVisible<QPushButton>(window, QStringLiteral("documentsAdd")))
        add->click();
    settle(500);
    // Typed through the input method, as a Dari keyboard layout sends its letters.
    const QString savedName = dari ? QStringLiteral("جواز تجارتی ۲۰۲۶") : QStringLiteral("Trade licence 2026");
    const auto type = [](QWidget* field, const QString& text) {
        field->setFocus();
        QInputMethodEvent typed;
        typed.setCommitString(text);
        QApplication::sendEvent(field, &typed);
    };
    if (auto* name = findVisible<QLineEdit>(window, QStringLiteral("documentNameField")))
        type(name, savedName);
    for (int i = 0; i < 2; ++i) {
        // Each click uses up one path, and the pause after it lets the panel show the file before
        // the next click.
        if (auto* attach = findVisible<QPushButton>(window, QStringLiteral("documentAttachFile")))
            attach->click();
        settle(300);
    }
    shot(QStringLiteral("panel-two-files"));
    if (auto* save = findVisible<QPushButton>(window, QStringLiteral("documentsPanelSave")))
        save->click();
    if (!waitFor([screen] { return screen->page().slice.total == 18; }))
        return screenshotsStopped("documents", "the saved document");
    // Found again through the search field.
    if (auto* search = findVisible<QLineEdit>(window, QStringLiteral("documentsSearch")))
        type(search, savedName);
    // None of the 17 earlier names contains the new one, so a total of one means that the search
    // has been applied.
    if (!waitFor([screen] { return screen->page().slice.total == 1; }))
        return screenshotsStopped("documents", "the search for the saved document");
    settle(600);
    shot(QStringLiteral("saved-two-files"));
    std::printf("saved \"%s\" with %lld files\n", qPrintable(screen->page().slice.rows.front().name),
                static_cast<long long>(screen->page().slice.rows.front().files.size()));
    // Says which chooser entry the driver presses and also numbers the chooser's picture. The
    // driver reads it by reference, so it is set before each click on a row action.
    int chooserEntry = 0;
    QTimer answer;
    // One driver answers both kinds of dialog: a drawn preview is pictured and closed, and a
    // chooser is pictured and has one entry pressed. On other beats it does nothing.
    driveModals(answer, 300, [&](QWidget* modal) {
        if (auto* preview = drawnPreview(modal)) {
            const QString file = QDir(folder).filePath(language + QStringLiteral("-documents-row-preview.png"));
            preview->grab().save(file);
            std::printf("%s\n", qPrintable(file));
            preview->close();
        } else if (modal && modal->objectName() == u"documentChooseFile") {
            const QString file = QDir(folder).filePath(language + QStringLiteral("-documents-chooser-")
                                                       + QString::number(chooserEntry) + QStringLiteral(".png"));
            modal->grab().save(file);
            const QList<QPushButton*> entries = modal->findChildren<QPushButton*>(QStringLiteral("documentChooseEntry"));
            // The press is posted so that this beat can return first. If the preview's loop ran
            // inside the beat, the timer could not fire again to close it. Posting to the button
            // also drops the press if the button is gone by then.
            if (chooserEntry < entries.size())
                QTimer::singleShot(0, entries[chooserEntry], &QPushButton::click);
        }
    });
    // The row's preview and download actions, the first and second icon of the newest row.
    const auto rowAction = [&](int which) -> DocumentsIconAction* {
        // The row is looked up on every call, so the download does not rely on a widget found
        // before the preview ran.
        const QList<QWidget*> rows = screen->findChildren<QWidget*>(QStringLiteral("documentsRow"));
        if (rows.isEmpty())
            return nullptr;
        const QList<DocumentsIconAction*> actions = rows.front()->findChildren<DocumentsIconAction*>();
        return which < actions.size() ? actions[which] : nullptr;
    };
    if (DocumentsIconAction* preview = rowAction(0)) {
        chooserEntry = 0;
        QTest::mouseClick(preview, Qt::LeftButton);
        settle(300);
    }
    if (DocumentsIconAction* download = rowAction(1)) {
        // Entry 1 is the second file in the chooser, so the two actions try different files.
        chooserEntry = 1;
        QTest::mouseClick(download, Qt::LeftButton);
        settle(300);
        std::printf("downloaded %s\n", qPrintable(QDir(folder).filePath(language + QStringLiteral("-downloaded-") + files[2].first)));
    }
    // The driver stops and the file answers are taken back before the run goes on, so neither
    // touches the previews opened later.
    answer.stop();
    setDocumentFileDialogs({});
    if (auto* search = findVisible<QLineEdit>(window, QStringLiteral("documentsSearch")))
        search->clear();
    if (!waitFor([screen] { return screen->page().slice.total == 18; }))
        return screenshotsStopped("documents", "the whole list again");
    // The row is copied, because the screen may replace its page while the panel is open.
    const DocumentListRow withFiles = screen->page().slice.rows.front();
    screen->openEdit(withFiles);
    settle(600);
    shot(QStringLiteral("wide-panel"));
    screen->closePanel();
    settle(300);
    // A smaller window: the panel covers the table, the table scrolls sideways.
    window->resize(1024, 768);
    settle(400);
    shot(QStringLiteral("narrow-list"));
    screen->openCreate();
    settle(600);
    shot(QStringLiteral("narrow-panel"));
    screen->closePanel();
    // Back to the wide size, so the tab pictures below match the first one.
    window->resize(1366, 768);
    settle(400);
    for (const auto& [name, bytes] : files) {
        // Base64 is plain ASCII, so reading it as Latin-1 loses nothing.
        DocumentPreviewDialog dialog(name, QString::fromLatin1(bytes.toBase64()), window);
        // The dialog is shown, not executed, so this loop keeps control and can picture it and
        // press its buttons without a driver.
        dialog.show();
        // The result is not checked: a file still loading when the wait runs out is pictured as it
        // stands.
        waitFor([&dialog] { return dialog.body()->shown() != DocumentPreviewBody::Shown::loading; }, 5000);
        settle(800);
        // The whole file name is kept, so shop.png gives en-documents-preview-shop.png.png in an
        // English run.
        const QString file
            = QDir(folder).filePath(language + QStringLiteral("-documents-preview-") + name + QStringLiteral(".png"));
        dialog.grab().save(file);
        std::printf("%s\n", qPrintable(file));
        if (name.endsWith(QStringLiteral(".pdf"))) {
            // Printed to a file, as the print dialog's "print to file" does.
            QPrinter printer(QPrinter::HighResolution);
            // With the PDF format and a file name set, no real printer is needed.
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(QDir(folder).filePath(language + QStringLiteral("-printed-licence.pdf")));
            const QString error = dialog.body()->printPdfTo(printer);
            std::printf("printed %s %s\n", qPrintable(printer.outputFileName()), qPrintable(error));
        }
        if (name.endsWith(QStringLiteral(".csv"))) {
            // Saved through the header's download button, the save dialog answered with a path.
            setDocumentFileDialogs({{}, [](QWidget*, const QString&, const QString&) {
                                        return QDir(folder).filePath(language + QStringLiteral("-saved-prices"));
                                    }});
            dialog.headerButton(QStringLiteral("download"))->click();
            setDocumentFileDialogs({});
            std::printf("saved %s\n", qPrintable(QDir(folder).filePath(language + QStringLiteral("-saved-prices.csv"))));
        }
    }
    auto* hub = findVisible<TabHubShell>(window, QString());
    // A missing hub only leaves out these two pictures; the run goes on to the accounts.
    if (hub) {
        hub->select(1);
        settle(600);
        shot(QStringLiteral("wide-categories"));
        hub->select(2);
        settle(800);
        shot(QStringLiteral("wide-attachments"));
    }
    // Without an account there are no attachments to show, so this counts as a finished run.
    if (customer.isEmpty())
        return 0;
    // The account page's attachments, from the sidebar: the dialog, then its file in the preview.
    auto* accounts = findVisible<QToolButton>(window, QStringLiteral("nav:/accounts"));
    if (!accounts)
        return screenshotsStopped("documents", "the sidebar's accounts entry");
    accounts->click();
    settle(800);
    auto* ledger = findVisible<AccountsLedgerScreen>(window, QString());
    if (!ledger)
        return screenshotsStopped("documents", "the accounts list");
    // If the account is not found the loop does nothing, and the check for the attachments button
    // below stops the run.
    for (const Account& account : db->accounts().select(Query{.where = QStringLiteral("\"id\" = ?"), .args = {customer}}))
        ledger->openAccount(account);
    settle(800);
    auto* attachments = ledger->accountPageShown()
        ? ledger->accountPageShown()->findChild<QPushButton*>(QStringLiteral("attachmentsButton"))
        : nullptr;
    if (!attachments)
        return screenshotsStopped("documents", "the account page's attachments button");
    shot(QStringLiteral("account-page"));
    // Driven as the user does once the attachments dialog is up: each file's name pressed in turn,
    // its preview pictured (the PDF also printed to a file, the sheet saved through the header's
    // download button) and closed, then the dialog closed.
    int next = 0;
    bool dialogShot = false;
    QTimer driver;
    // With five files, the first beat on the dialog pictures it and later ones press names 0 to 4.
    // Each preview takes at least two beats, one to mark it and one to picture and close it. The
    // next beat on the dialog finds next at 5 and ends the drive.
    driveModals(driver, 400, [&](QWidget* modal) {
        if (auto* preview = drawnPreview(modal)) {
            // The mark is kept on the preview itself, so each new preview starts without one and
            // gets its extra beat.
            const QString name = preview->property("shotName").toString();
            if (name.isEmpty()) {
                preview->setProperty("shotName", QStringLiteral("seen"));
                return; // one more beat for the view to draw
            }
            // next was already raised when the name was pressed, so these pictures are numbered
            // from 1.
            const QString shown = QDir(folder).filePath(language + QStringLiteral("-documents-account-preview-")
                                                        + QString::number(next) + QStringLiteral(".png"));
            preview->grab().save(shown);
            std::printf("%s\n", qPrintable(shown));
            // The kind is asked of the preview's body, since the driver is not told which file was
            // pressed.
            if (preview->body()->shown() == DocumentPreviewBody::Shown::pdf) {
                QPrinter printer(QPrinter::HighResolution);
                printer.setOutputFormat(QPrinter::PdfFormat);
                printer.setOutputFileName(QDir(folder).filePath(language + QStringLiteral("-account-printed.pdf")));
                const QString error = preview->body()->printPdfTo(printer);
                std::printf("printed %s %s\n", qPrintable(printer.outputFileName()), qPrintable(error));
            }
            if (preview->body()->shown() == DocumentPreviewBody::Shown::spreadsheet) {
                setDocumentFileDialogs({{}, [](QWidget*, const QString&, const QString&) {
                                            return QDir(folder).filePath(language + QStringLiteral("-account-saved"));
                                        }});
                preview->headerButton(QStringLiteral("download"))->click();
                setDocumentFileDialogs({});
                std::printf("saved from the account page into %s\n", qPrintable(folder));
            }
            // Closing the preview leaves the attachments dialog as the modal one, so a later beat
            // goes on to the next name.
            preview->close();
            return;
        }
        // Null here means that nothing is modal, that a preview is still loading, or that another
        // dialog is up; the beat then passes.
        auto* dialog = qobject_cast<AccountAttachmentsDialog*>(modal);
        if (!dialog)
            return;
        if (!dialogShot) {
            dialogShot = true;
            const QString file = QDir(folder).filePath(language + QStringLiteral("-documents-account-attachments.png"));
            dialog->grab().save(file);
            std::printf("%s\n", qPrintable(file));
            return;
        }
        const QList<QPushButton*> names = dialog->findChildren<QPushButton*>(QStringLiteral("attachmentName"));
        // A dialog without files also ends here, right after its picture. The driver is stopped
        // before the dialog closes, so no further beat follows.
        if (next >= names.size()) {
            driver.stop();
            dialog->reject();
            return;
        }
        // Pressed after this beat returns: the preview's own loop must not run inside the timer.
        QTimer::singleShot(0, names[next++], &QPushButton::click);
    });
    // The driver must be running before this click, since it is what closes the dialog that the
    // click opens.
    attachments->click();
    settle(300);
    return 0;
}
