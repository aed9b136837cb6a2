// Opens a new business, signs in and reaches the documents hub from the sidebar, files a few
// documents with their files through the service, then saves pictures of the three tabs, the
// document panel, and the preview of an image, a PDF, a CSV, a workbook and a word file, in one
// language. Usage: documents_screenshots <folder> <en|ps|fa>
#include "database/app_database.h"
#include "domain/documents/document_service.h"
#include "domain/parties/account_attachment_service.h"
#include "features/documents/documents_screen.h"
#include "features/parties/account_attachments_dialog.h"
#include "features/parties/accounts_ledger_screen.h"
#include "platform/documents/preview_fixtures.h"
#include "support/signed_in_program.h"
#include "ui/widgets/document_preview/document_file_actions.h"
#include "ui/widgets/document_preview/document_preview_dialog.h"
#include "ui/widgets/tab_hub_shell.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

namespace {

QString folder;
QString language;
MainWindow* window = nullptr;

void shot(const QString& name)
{
    saveScreenshot(window, folder, language, QStringLiteral("documents"), name);
}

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

QByteArray shotsPdf()
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    QPainter painter(&writer);
    for (int page = 0; page < 2; ++page) {
        if (page)
            writer.newPage();
        painter.setFont(QFont(QStringLiteral("Noto Sans"), 24));
        painter.drawText(600, 1200, QStringLiteral("Trade licence, page %1").arg(page + 1));
    }
    painter.end();
    return bytes;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("/tmp/documents-shots");
    language = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral("en");
    QDir().mkpath(folder);
    const char* failedStep = "";
    const std::unique_ptr<SignedInProgram> opened = openSignedInProgram(language, failedStep);
    if (!opened)
        return screenshotsStopped("documents", failedStep);
    window = opened->window;

    const std::shared_ptr<AppDatabase> db = dbProvider().get();
    const QString tenant
        = db->customSelect(QStringLiteral("SELECT tenant_id FROM coa_accounts WHERE account_code = '1000' LIMIT 1"))
              .scalar()
              .toText();
    const bool dari = language != u"en";
    DocumentService documents(*db, tenant);
    const QDateTime now = QDateTime::currentDateTime();
    const DocumentCategory licences
        = documents.saveCategory(std::nullopt, dari ? QStringLiteral("جوازها") : QStringLiteral("Licences"), now);
    documents.saveCategory(std::nullopt, dari ? QStringLiteral("قراردادها") : QStringLiteral("Contracts"), now);
    const QByteArray csv = dari ? QStringLiteral("جنس,تعداد,قیمت\nبوره,12,1,250.00\nآرد,4,900\n").toUtf8()
                                : QByteArrayLiteral("Item,Qty,Price\nSugar,12,\"1,250.00\"\nFlour,4,900\n");
    const QByteArray xlsx = xlsxOf(
        QStringLiteral("<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>Month</t></is></c>"
                       "<c r=\"B1\" t=\"inlineStr\"><is><t>Sales</t></is></c></row>"
                       "<row r=\"2\"><c r=\"A2\" t=\"inlineStr\"><is><t>March</t></is></c><c r=\"B2\"><v>125000</v></c></row>"));
    const QByteArray docx
        = docxOf(QStringLiteral("<w:p><w:pPr><w:pStyle w:val=\"Heading1\"/></w:pPr><w:r><w:t>Shop lease</w:t></w:r></w:p>"
                                "<w:p><w:r><w:t>The shop at Mandawi is let for one year.</w:t></w:r></w:p>"
                                "<w:tbl><w:tr><w:tc><w:p><w:r><w:t>Rent</w:t></w:r></w:p></w:tc>"
                                "<w:tc><w:p><w:r><w:t>Due</w:t></w:r></w:p></w:tc></w:tr>"
                                "<w:tr><w:tc><w:p><w:r><w:t>12,000</w:t></w:r></w:p></w:tc>"
                                "<w:tc><w:p><w:r><w:t>1st</w:t></w:r></w:p></w:tc></w:tr></w:tbl>"));
    const QList<std::pair<QString, QByteArray>> files{{QStringLiteral("shop.png"), shotsPicture()},
                                                      {QStringLiteral("licence.pdf"), shotsPdf()},
                                                      {QStringLiteral("prices.csv"), csv},
                                                      {QStringLiteral("sales.xlsx"), xlsx},
                                                      {QStringLiteral("lease.docx"), docx}};
    for (int i = 0; i < 17; ++i) {
        DocumentDraft draft;
        draft.name = dari ? QStringLiteral("سند %1").arg(i + 1) : QStringLiteral("Document %1").arg(i + 1);
        draft.details = i % 2 ? (dari ? QStringLiteral("جزئیات") : QStringLiteral("Details of the shop")) : QString();
        draft.categoryId = i % 3 ? std::optional<QString>(licences.id) : std::nullopt;
        if (i == 16)
            for (const auto& [name, bytes] : files)
                draft.newFiles.append({name, bytes});
        else if (i % 4 == 0)
            draft.newFiles.append({files[i % 5].first, files[i % 5].second});
        documents.saveDocument(draft, now.addSecs(i));
    }
    const QString customer
        = db->customSelect(QStringLiteral("SELECT id FROM accounts WHERE tenant_id = ? LIMIT 1"), {tenant}).scalar().toText();
    if (!customer.isEmpty())
        AccountAttachmentService(*db, tenant).add(customer, QStringLiteral("id-card.png"), shotsPicture(), now);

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
    window->resize(1366, 768);
    settle(400);
    for (const auto& [name, bytes] : files) {
        DocumentPreviewDialog dialog(name, QString::fromLatin1(bytes.toBase64()), window);
        dialog.show();
        waitFor([&dialog] { return dialog.body()->shown() != DocumentPreviewBody::Shown::loading; }, 5000);
        settle(800);
        const QString file
            = QDir(folder).filePath(language + QStringLiteral("-documents-preview-") + name + QStringLiteral(".png"));
        dialog.grab().save(file);
        std::printf("%s\n", qPrintable(file));
        if (name.endsWith(QStringLiteral(".pdf"))) {
            // Printed to a file, as the print dialog's "print to file" does.
            QPrinter printer(QPrinter::HighResolution);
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
    if (hub) {
        hub->select(1);
        settle(600);
        shot(QStringLiteral("wide-categories"));
        hub->select(2);
        settle(800);
        shot(QStringLiteral("wide-attachments"));
    }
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
    for (const Account& account : db->accounts().select(Query{.where = QStringLiteral("\"id\" = ?"), .args = {customer}}))
        ledger->openAccount(account);
    settle(800);
    auto* attachments = ledger->accountPageShown()
        ? ledger->accountPageShown()->findChild<QPushButton*>(QStringLiteral("attachmentsButton"))
        : nullptr;
    if (!attachments)
        return screenshotsStopped("documents", "the account page's attachments button");
    shot(QStringLiteral("account-page"));
    const QString attachmentId = AccountAttachmentService(*db, tenant).list(customer).front().id;
    const std::optional<AccountAttachment> stored = AccountAttachmentService(*db, tenant).withContent(attachmentId);
    QTimer::singleShot(900, [&] {
        auto* dialog = qobject_cast<AccountAttachmentsDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        const QString file = QDir(folder).filePath(language + QStringLiteral("-documents-account-attachments.png"));
        dialog->grab().save(file);
        std::printf("%s\n", qPrintable(file));
        QTimer::singleShot(1500, [dialog] {
            if (QWidget* preview = QApplication::activeModalWidget(); preview && preview != dialog) {
                const QString shown = QDir(folder).filePath(language + QStringLiteral("-documents-account-preview.png"));
                preview->grab().save(shown);
                std::printf("%s\n", qPrintable(shown));
                preview->close();
            }
            QTimer::singleShot(300, dialog, [dialog] { dialog->reject(); });
        });
        if (stored)
            dialog->previewAttachment(*stored);
    });
    attachments->click();
    settle(300);
    return 0;
}
