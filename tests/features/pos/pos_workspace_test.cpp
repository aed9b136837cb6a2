/*
 * Drives the assembled workspace window with key presses and mouse clicks, from sign-in to a paid
 * and printed sale. The first test seeds a product, a base currency, a warehouse, stock and the
 * print setting, then follows one cash sale from F2 to the stored invoice and the text of the
 * receipt PDF. The second signs in a user given the dashboard view alone and tries to reach the
 * till by key and by route. Navigation finishes in the event loop, so the tests wait with
 * processEventsUntil before going on.
 */
#include "domain/stock/inventory_service.h"
#include "features/pos/pos_controls.h"
#include "features/pos/pos_screen.h"
#include "features/pos/product_panel.h"
#include "ui/shell/route_access_gate.h"
#include "ui/shell/workspace/workspace_fixture.h"

#include "domain/trade/invoice_numbers.h"
#include "print/pdf_fonts.h"
#include "print/pdf_read_back.h"

#include <QDir>
#include <QRegularExpression>
#include <QFile>
#include <QRegularExpression>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTimer>

namespace {

class PosWorkspaceTest : public WorkspaceTest {};

TEST_F(PosWorkspaceTest, F2OpensTheTillWithTheFocusInTheSearchAndBackLeadsToTheDashboard)
{
    auto product = ProductsCompanion::insert(QStringLiteral("cola"), QStringLiteral("tenant-1"), QStringLiteral("Cola"));
    // The keystrokes typed further down spell this same barcode; the two texts have to stay equal
    // for the sale to get its line.
    product.barcode = std::optional<QString>(QStringLiteral("4006381333931"));
    db().products().insert(product);
    auto afn = CurrenciesCompanion::insert(QStringLiteral("cur-afn"), QStringLiteral("tenant-1"), QStringLiteral("AFN"),
                                           QStringLiteral("؋"), QStringLiteral("Afghani"));
    afn.isBase = true;
    db().currencies().insert(afn);
    db().warehouses().insert(
        WarehousesCompanion::insert(QStringLiteral("w1"), QStringLiteral("tenant-1"), QStringLiteral("Store")));
    InventoryService(db(), QStringLiteral("tenant-1"))
        .receiveStock(QStringLiteral("cola"), QStringLiteral("purchase_invoice"), QStringLiteral("w1"), 5, 8.0);
    // The shop prints every sale: the receipt settings' switch is on.
    auto autoPrint = PosSettingsCompanion::insert(QStringLiteral("s-auto-print"), QStringLiteral("tenant-1"),
                                                  QStringLiteral("receipt_auto_print"));
    autoPrint.settingValue = QStringLiteral("true");
    db().posSettings().insert(autoPrint);
    // Set before anything is printed. The macro has to expand to a string literal, as
    // QStringLiteral takes nothing else.
    PdfFonts::setAssetFolder(QStringLiteral(KESTROVAN_TEST_ASSET_DIR));
    signIn(QStringLiteral("admin@example.com"));
    showWorkspace();
    ASSERT_TRUE(processEventsUntil([&] { return router().location() == QStringLiteral("/dashboard"); }));

    press(Qt::Key_F2);
    ASSERT_TRUE(processEventsUntil([&] { return router().location() == QStringLiteral("/pos"); }));
    PosScreen* till = nullptr;
    ASSERT_TRUE(processEventsUntil([&] {
        // findChild gives null until the till is built, so the pointer is tested before its search
        // field is asked for. Declared outside the lambda, it keeps the found screen for the later
        // checks.
        till = m_workspace->findChild<PosScreen*>();
        return till && till->productPanel()->searchField()->hasFocus();
    })) << "the cashier can scan at once";
    EXPECT_EQ(m_workspace->shell(), nullptr) << "the till stands outside the workspace frame";

    // A scanner types into whatever has the focus.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("4006381333931"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QApplication::processEvents();
    ASSERT_EQ(till->state().activeCart().lines.size(), 1u);
    EXPECT_DOUBLE_EQ(till->state().activeCart().lines.front().qty, 1.0);

    // Cash, nothing typed: paid in full with Ctrl+S. The receipt goes to the system print
    // dialog, which prints it here into a file.
    // A folder of this run's own: another run beside it must not write or remove the same file.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString receiptFile = folder.filePath(QStringLiteral("receipt.pdf"));
    QString job;
    // A modal dialog runs its own event loop, so the Ctrl+S click may not return until the dialog
    // is closed, and code after it could not answer the dialog. Started beforehand, the timer
    // still fires inside that loop and looks every 10 ms.
    QTimer printer;
    printer.setInterval(10);
    QObject::connect(&printer, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        // Stopping first means the dialog is answered once. The job name is read while the dialog
        // is still open.
        printer.stop();
        job = dialog->printer()->docName();
        // Accepting applies the dialog's own choices to the printer; the file is set after.
        dialog->accept();
        dialog->printer()->setOutputFormat(QPrinter::PdfFormat);
        dialog->printer()->setOutputFileName(receiptFile);
    });
    printer.start();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
    ASSERT_TRUE(processEventsUntil([&] { return !job.isEmpty() && QFile::exists(receiptFile); })) << "the receipt is printed";
    const auto invoices = db().salesInvoices().select();
    ASSERT_EQ(invoices.size(), 1u);
    EXPECT_EQ(job, printableInvoiceNumber(invoices.front().invoiceNumber));
    QFile file(receiptFile);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const PdfReadBack receipt(file.readAll());
    ASSERT_TRUE(receipt.ready());
    // The printer gets the receipt as text on one page of the roll's width, as long as the
    // receipt, not as a picture on a sheet.
    ASSERT_EQ(receipt.pageCount(), 1);
    EXPECT_LE(receipt.pageSize(0).width(), kRollWidthPt + 0.5);
    EXPECT_GE(receipt.pageSize(0).width(), thermalPageFormat(0.5).width - 0.5);
    EXPECT_LT(receipt.pageSize(0).height(), 297 * kPointsPerMm) << "as long as the receipt";
    EXPECT_TRUE(receipt.compactText(0).contains(printableInvoiceNumber(invoices.front().invoiceNumber)))
        << receipt.compactText(0).toStdString();
    // The words are joined because compactText gives the page's text without its blanks.
    EXPECT_TRUE(receipt.compactText(0).contains(QStringLiteral("Thankyouforyourvisit!")));
    // The first readAll left the position at the end of the file. Without the seek the second
    // would read nothing, and the search for an image would pass on an empty text.
    file.seek(0);
    EXPECT_FALSE(QString::fromLatin1(file.readAll()).contains(QRegularExpression(QStringLiteral("/Subtype\\s*/Image"))))
        << "no picture of the page";
    const QImage page = receipt.render(0, 2.0);
    EXPECT_FALSE(inkBox(page, 2.0, QRectF(QPointF(0, 0), receipt.pageSize(0))).isNull());
    file.close();
    EXPECT_EQ(invoices.front().paymentStatus, QStringLiteral("paid"));
    EXPECT_EQ(invoices.front().paymentMethod, QStringLiteral("cash"));
    EXPECT_TRUE(till->state().activeCart().lines.empty());

    QTest::mouseClick(till->header()->findChild<QPushButton*>(QStringLiteral("posBack")), Qt::LeftButton);
    EXPECT_TRUE(processEventsUntil([&] { return router().location() == QStringLiteral("/dashboard"); }));
}

TEST_F(PosWorkspaceTest, AUserWithoutTheSalesRightSeesNoTill)
{
    setCashierViews({QStringLiteral("dashboard")});
    signIn(QStringLiteral("cash@example.com"));
    showWorkspace();
    ASSERT_TRUE(processEventsUntil([&] { return router().location() == QStringLiteral("/dashboard"); }));
    press(Qt::Key_F2);
    EXPECT_EQ(router().location(), QStringLiteral("/dashboard")) << "F2 is not offered without the right";
    // Going to the route directly leaves the key out, so the gate is checked apart from the
    // shortcut.
    router().go(QStringLiteral("/pos"));
    QApplication::processEvents();
    auto* gate = m_workspace->findChild<RouteAccessGate*>();
    ASSERT_NE(gate, nullptr);
    EXPECT_TRUE(processEventsUntil([&] { return gate->showsNoAccess(); }));
    auto* till = m_workspace->findChild<PosScreen*>();
    // Either result will do: a till that was never built, or one that exists but stays hidden.
    EXPECT_TRUE(!till || !till->isVisible());
}

} // namespace
