// The invoice page with its receipt, and the print page, offscreen on real encrypted files.
#include "features/sales/invoice_print_screen.h"
#include "features/sales/sale_detail_screen.h"
#include "features/sales/sale_receipt.h"
#include "print/pdf_read_back.h"
#include "sales_register_fixture.h"
#include "ui/state/print_preview_state.h"
#include "support/wait.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPdfDocument>
#include <QPdfView>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

namespace {

// Fixture for the screens that take their outside actions as functions in a SalesEnvironment. It
// swaps in functions that record or return fixed values, so a test can check what a screen asked
// for without a real share sheet or language setup.
class SaleDetailScreenTest : public SalesRegisterTest {
protected:
    // Filled by the shareFile function from pageEnv(). Its size shows whether a share took place,
    // so a test that expects nothing to be shared checks that the size did not move.
    QList<std::pair<QString, QString>> shared; // text, path
    QList<PreviewLanguage> languages{{"en", "English", ""}, {"ps", "Pashto", QStringLiteral("پښتو")}};

    // Adds fixed answers to the register's environment. The language list is read from the member
    // when the screen asks for it, so a test changes the menu by assigning `languages` before it
    // builds the screen. The functions hold `this`, so the environment must not outlive the
    // fixture.
    SalesEnvironment pageEnv()
    {
        SalesEnvironment e = registerEnv();
        e.languageCode = [] { return QStringLiteral("en"); };
        e.activeLanguages = [this] { return languages; };
        e.shareFile = [this](const QString& text, const QString& path) { shared.append({text, path}); };
        e.currencySymbols = [] { return QHash<QString, QString>{}; };
        return e;
    }
    // Inserts a row under a fresh id and never updates an existing one. A test that gives the same
    // key another value clears the table first, as the scale loop further down does.
    void setting(const QString& key, const QString& value)
    {
        auto row = PosSettingsCompanion::insert(AppDatabase::newId(), tenant, key);
        row.settingValue = value;
        db().posSettings().insert(row);
    }
    // The total stays 1234.56 whatever the discount, because the subtotal grows by the same
    // amount: a discount of 5 gives 1239.56 less 5. The lines are 12 each and serve to set the
    // receipt's length; they are not meant to add up to the total.
    SaleReceiptData receipt(int lines, double discount = 0)
    {
        SaleReceiptData data;
        data.invoice.invoiceNumber = QStringLiteral("INV-D-7-k2");
        data.invoice.invoiceDate = at(2026, 3, 2, 14, 5);
        data.invoice.subtotal = 1234.56 + discount;
        data.invoice.discountAmount = discount;
        data.invoice.total = 1234.56;
        data.invoice.amountPaid = 1000;
        for (int i = 0; i < lines; ++i) {
            SalesInvoiceItem item;
            item.nameEn = QStringLiteral("Item %1").arg(i);
            item.quantity = 1;
            item.unitPrice = 12;
            item.total = 12;
            data.items.append(item);
        }
        data.customerName = QStringLiteral("Ali");
        data.symbol = QStringLiteral("AFN");
        return data;
    }
};

TEST_F(SaleDetailScreenTest, TheReceiptsPageAndFigures)
{
    EXPECT_DOUBLE_EQ(saleReceiptHeight(10, {}), 620.0);
    EXPECT_DOUBLE_EQ(saleReceiptHeight(10, QString(90, u'x')), 654.0) << "90 characters of terms add 34";
    // One character more than 90 adds another 9 points (654 to 663), while the first 90 together
    // added 34. The height grows in steps with the length of the terms, not by a little for each
    // character.
    EXPECT_DOUBLE_EQ(saleReceiptHeight(10, QString(91, u'x')), 663.0);

    struct Case {
        const char* name;
        QHash<QString, QString> settings;
        double discount;
        QStringList present;
        QStringList absent;
    };
    // The needles have no spaces because compactText() is searched. With decimals off, 1234.56 is
    // rounded to 1235, yet the words in the first case come from the whole part and end in four.
    // That case also checks that no discount row is printed when the discount is zero.
    const Case cases[] = {
        {"decimals on by default; words of the whole part", {}, 0, {"AFN1234.56", "(OneThousandTwoHundredThirtyFour"}, {"-AFN"}},
        {"decimals off", {{"invoice_show_decimals", "false"}}, 0, {"AFN1235", "AFN1000"}, {"1234.56"}},
        {"a discount prints its row", {{"invoice_show_decimals", "true"}}, 5, {"-AFN5.00"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SaleReceiptData data = receipt(1, c.discount);
        data.settings = c.settings;
        const PdfReadBack pdf(buildSaleReceiptPdf(data, QStringLiteral("en")));
        ASSERT_TRUE(pdf.ready());
        // The same height holds for all three cases, so the discount row of the last one does not
        // lengthen the page. Ten items give 620 by comparison, 324 points more for nine more
        // lines.
        EXPECT_NEAR(pdf.pageSize(0).height(), 296.0, 0.5);
        const QString text = pdf.compactText(0);
        for (const QString& needle : c.present)
            EXPECT_TRUE(text.contains(needle)) << needle.toStdString() << " in " << text.toStdString();
        for (const QString& needle : c.absent)
            EXPECT_FALSE(text.contains(needle)) << needle.toStdString();
    }
    SaleReceiptData ten = receipt(10);
    ten.settings.insert(QStringLiteral("receipt_scale_percent"), QStringLiteral("100"));
    EXPECT_NEAR(PdfReadBack(buildSaleReceiptPdf(ten, QStringLiteral("en"))).pageSize(0).height(), 620.0, 0.5);
    // A stored 200 would double the page to 1240 points, but the factor is held at 1.5, so 620
    // becomes 930. The width is scaled by the same factor, which keeps the proportions of the
    // roll.
    ten.settings.insert(QStringLiteral("receipt_scale_percent"), QStringLiteral("200"));
    const PdfReadBack scaled(buildSaleReceiptPdf(ten, QStringLiteral("en")));
    EXPECT_NEAR(scaled.pageSize(0).height(), 930.0, 0.5) << "the scale stops at 1.5";
    EXPECT_NEAR(scaled.pageSize(0).width(), kRollWidthPt * 1.5, 0.5);
}

TEST_F(SaleDetailScreenTest, PashtoReceiptsRunRightToLeft)
{
    const SaleReceiptData data = receipt(1);
    const PdfReadBack ltr(buildSaleReceiptPdf(data, QStringLiteral("en")));
    const PdfReadBack rtl(buildSaleReceiptPdf(data, QStringLiteral("ps")));
    const QRectF left = ltr.find(0, QStringLiteral("Item0"));
    const QRectF right = rtl.find(0, QStringLiteral("Item0"));
    // A text that is not found gives a null rectangle, whose centre is at 0. Without this check a
    // missing item would pass the left-half comparison below.
    ASSERT_FALSE(left.isNull());
    ASSERT_FALSE(right.isNull());
    EXPECT_LT(left.center().x(), ltr.pageSize(0).width() / 2);
    EXPECT_GT(right.center().x(), rtl.pageSize(0).width() / 2) << "the item column stands at the right";
}

TEST_F(SaleDetailScreenTest, ThePageShowsTheInvoiceAndSharesItsReceipt)
{
    const QString unsafe = QStringLiteral("../INV/D-5");
    addInvoice({QStringLiteral("d1"), unsafe, at(2026, 3, 2, 9), QStringLiteral("cancelled"), customer, 300, 100});
    // A quantity of 2.5 at 120 gives the line total of 300. The fraction matters, since the page
    // is expected to show the quantity with two decimals.
    SalesInvoiceItemsCompanion item = SalesInvoiceItemsCompanion::insert(
        QStringLiteral("di1"), QStringLiteral("d1"), QStringLiteral("p1"), QStringLiteral("Tea"), 2.5, 120, 300);
    db().salesInvoiceItems().insert(item);
    SaleDetailScreen page(pageEnv(), QStringLiteral("d1"));
    page.resize(900, 800);
    page.show();
    QApplication::processEvents();
    ASSERT_TRUE(page.invoice());
    EXPECT_EQ(page.findChild<QLabel*>(QStringLiteral("statusBadge"))->text(), "cancelled");
    EXPECT_EQ(page.findChild<QLabel*>(QStringLiteral("itemQty"))->text(), "2.50");
    EXPECT_EQ(page.findChild<QLabel*>(QStringLiteral("infoNotes")), nullptr) << "no notes, no row";

    const std::optional<QString> first = page.shareReceipt();
    ASSERT_TRUE(first);
    EXPECT_EQ(QFileInfo(*first).absolutePath(), QFileInfo(QDir::tempPath()).absoluteFilePath())
        << "the file stays in the temporary folder";
    // Each slash in the invoice number becomes an underscore, so "../INV/D-5" turns into a single
    // file name with no folder part. The text that goes with the share keeps the number as it is
    // stored.
    EXPECT_EQ(QFileInfo(*first).fileName(), ".._INV_D-5.pdf");
    ASSERT_EQ(shared.size(), 1);
    EXPECT_EQ(shared[0].first, kv::t(QStringLiteral("receipt")) + QStringLiteral(" ../INV/D-5"));
    QFile::remove(*first);

    // An id with no invoice leaves the page on its loading mark. shareReceipt() then gives back
    // nothing and does not call shareFile, so the list keeps its one entry from the first page.
    SaleDetailScreen missing(pageEnv(), QStringLiteral("nope"));
    missing.show();
    QApplication::processEvents();
    EXPECT_NE(missing.findChild<QWidget*>(QStringLiteral("loading")), nullptr);
    EXPECT_FALSE(missing.shareReceipt());
    EXPECT_EQ(shared.size(), 1) << "nothing to share, silently";
}

// Replaces the print screen's timers with a list that the test empties by hand. This lets a test
// decide whether the database read or the time limit comes first, with no real waiting.
class PrintScreenTest : public SaleDetailScreenTest {
protected:
    std::vector<std::pair<int, std::function<void()>>> held;
    // The QObject argument is dropped, so held work is not tied to the life of the screen that
    // asked for it. The tests therefore clear `held` before they go on to another screen.
    InvoicePrintScreen::After holder()
    {
        return [this](QObject*, int ms, std::function<void()> work) { held.push_back({ms, std::move(work)}); };
    }
    // Runs the held work that was asked for with exactly this delay and leaves the rest waiting.
    // The function is moved out and its place set to null before it runs, so a second call with
    // the same delay does not run it again.
    void runHeld(int ms)
    {
        for (auto& [delay, work] : held)
            if (delay == ms && work) {
                auto run = std::move(work);
                work = nullptr;
                run();
            }
    }
};

// Stands in for a print dialog that asks for the layout more than once. Each print() adds two
// documents to `printed`: one in the format it was given and one in another paper size, letter for
// a fixed layout and a roll format for a dynamic one.
struct FakePrinter : RollPrintDialog {
    int calls = 0;
    QList<QByteArray> printed;
    void print(const QString&, const PageFormat& format, bool dynamicLayout, const Layout& layout) override
    {
        ++calls;
        printed << layout(format).save();
        if (!dynamicLayout)
            printed << layout(letterPageFormat()).save();
        else
            printed << layout(thermalPageFormat(0.8, 297)).save();
    }
};

TEST_F(PrintScreenTest, LoadingNotFoundAndTheTimeLimit)
{
    InvoicePrintScreen missing(pageEnv(), QStringLiteral("nope"), holder());
    runHeld(0);
    EXPECT_EQ(missing.state().load, InvoicePrintState::Load::missing);
    ASSERT_NE(missing.findChild<QLabel*>(QStringLiteral("notFound")), nullptr);
    EXPECT_EQ(missing.findChild<QLabel*>(QStringLiteral("notFound"))->text(), "Invoice not found");
    EXPECT_EQ(missing.findChild<QWidget*>(QStringLiteral("printButton")), nullptr);
    EXPECT_NE(missing.findChild<QWidget*>(QStringLiteral("paperMenu")), nullptr);
    EXPECT_NE(missing.findChild<QWidget*>(QStringLiteral("languageMenu")), nullptr);

    // Drops the time limit still held for the first screen. Otherwise the count of two below would
    // include its entries, and running the limit would fire it for both screens.
    held.clear();
    addInvoice({QStringLiteral("p-1"), QStringLiteral("INV-D-9-zz1"), at(2026, 3, 2)});
    InvoicePrintScreen slow(pageEnv(), QStringLiteral("p-1"), holder());
    ASSERT_EQ(held.size(), 2u);
    EXPECT_EQ(held[1].first, InvoicePrintScreen::kLoadLimitMs);
    // The limit runs before the read, as it would with a database that answers too slowly. The
    // read is still held and is let go only afterwards.
    runHeld(InvoicePrintScreen::kLoadLimitMs);
    EXPECT_EQ(slow.state().load, InvoicePrintState::Load::failed);
    EXPECT_EQ(slow.state().loadError, kv::t(QStringLiteral("dbReadTimedOut")));
    runHeld(0);
    EXPECT_EQ(slow.state().load, InvoicePrintState::Load::failed) << "a read that comes after the limit is ignored";
    held.clear();
    slow.findChild<QPushButton*>(QStringLiteral("retryButton"))->click();
    runHeld(0);
    EXPECT_EQ(slow.state().load, InvoicePrintState::Load::ready);
}

TEST_F(PrintScreenTest, ScaleLanguagesPrintingAndSharing)
{
    addInvoice({QStringLiteral("p-1"), QStringLiteral("INV-D-9-zz1"), at(2026, 3, 2), QStringLiteral("paid"), std::nullopt});
    struct Scale {
        std::optional<QString> stored;
        double scale;
    };
    // Values out of range are held between 0.5 and 1.5, so 30 gives 0.5 and 200 gives 1.5. A
    // missing, empty or negative value counts as no setting: -5 gives 1.0, not the lower limit.
    for (const Scale& s : {Scale{std::nullopt, 1.0}, Scale{"200", 1.5}, Scale{"30", 0.5}, Scale{"", 1.0}, Scale{"-5", 1.0}}) {
        db().posSettings().deleteAll();
        if (s.stored)
            setting(QStringLiteral("receipt_scale_percent"), *s.stored);
        InvoicePrintScreen page(pageEnv(), QStringLiteral("p-1"), holder());
        runHeld(0);
        // The page goes at the end of this round while its time limit is still held, so the list
        // is emptied before the next page is built.
        held.clear();
        EXPECT_DOUBLE_EQ(page.state().thermalFormat().width, kRollWidthPt * s.scale)
            << s.stored.value_or("missing").toStdString();
    }
    db().posSettings().deleteAll();

    languages = {{"en", "English", ""}};
    InvoicePrintScreen single(pageEnv(), QStringLiteral("p-1"), holder());
    runHeld(0);
    held.clear();
    EXPECT_EQ(single.findChild<QWidget*>(QStringLiteral("languageMenu")), nullptr) << "one language, no menu";
    EXPECT_TRUE(PdfReadBack(single.previewBytes()).compactText(0).contains(QStringLiteral("INV-D-9")));
    EXPECT_EQ(single.state().data->customerName, kv::t(QStringLiteral("walkingCustomer")));
    // The list holds only English at this point, so "fa" has no name to show and the label falls
    // back to the code in capitals.
    single.state().languageCode = QStringLiteral("fa");
    EXPECT_EQ(single.state().languageLabel(QStringLiteral("en"), languages), "FA");

    auto printer = std::make_shared<FakePrinter>();
    SalesEnvironment env = pageEnv();
    // The screen takes ownership of the dialog it is given, so it gets a small forwarder. The
    // FakePrinter behind it is shared and can still be read after the dialog is gone.
    env.printDialog = [printer](QWidget*) {
        struct Forward : RollPrintDialog {
            std::shared_ptr<FakePrinter> to;
            void print(const QString& n, const PageFormat& f, bool d, const Layout& l) override { to->print(n, f, d, l); }
        };
        auto forward = std::make_unique<Forward>();
        forward->to = printer;
        return std::unique_ptr<RollPrintDialog>(std::move(forward));
    };
    InvoicePrintScreen page(env, QStringLiteral("p-1"), holder());
    runHeld(0);
    auto* document = page.findChild<QPdfDocument*>();
    ASSERT_NE(document, nullptr);
    int reloads = 0;
    QObject::connect(document, &QPdfDocument::statusChanged, &page, [&reloads] { ++reloads; });
    page.setPaper(QStringLiteral("a4"));
    EXPECT_GT(reloads, 0) << "another paper shows other pages";
    // Counted after the change of paper, so that only the builds made by doPrint() are measured.
    // FakePrinter asks for two layouts, and a rise of one shows that both were served from a
    // single build.
    const int before = page.builds();
    reloads = 0;
    page.doPrint();
    EXPECT_EQ(printer->calls, 1);
    EXPECT_EQ(page.builds(), before + 1) << "A4 is built once whatever paper is picked";
    // The busy mark redraws the screen twice while the last preview still draws its pages on its
    // own thread: the same pages stay loaded under it, and the preview shown holds them.
    EXPECT_EQ(reloads, 0);
    auto* shown = page.findChild<QPdfView*>(QStringLiteral("pdfPreview"));
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->document(), document);
    EXPECT_GT(document->pageCount(), 0);
    // The one document, written twice (each write has its own time stamp).
    EXPECT_EQ(printer->printed[0].size(), printer->printed[1].size());
    EXPECT_FALSE(page.state().busy);

    const std::optional<QString> first = page.doShare();
    ASSERT_TRUE(first);
    // Cutting the file to 3 bytes makes a rewrite visible. The name is the same both times, so the
    // size is what shows that the second share wrote the file again.
    QFile::resize(*first, 3);
    const std::optional<QString> second = page.doShare();
    ASSERT_TRUE(second);
    EXPECT_EQ(*first, *second) << "the same name";
    EXPECT_GT(QFileInfo(*second).size(), 3) << "the second share replaces the file";
    EXPECT_EQ(QFileInfo(*second).fileName(), "INV-D-9.pdf");
    EXPECT_EQ(shared.back().first, "Invoice INV-D-9");
    QFile::remove(*second);

    // A pressed button only asks: the work and its busy redraws come once the click has returned,
    // and they keep the preview whose pages may still be drawn on their own thread.
    const qsizetype sharedBefore = shared.size();
    const int printsBefore = printer->calls;
    for (const char* name : {"shareButton", "savePdfButton", "printButton"}) {
        // QPointer turns null when the view is destroyed. It catches a preview that was replaced
        // by a new one under the same object name, which looking it up by name alone would miss.
        const QPointer<QPdfView> preview = page.findChild<QPdfView*>(QStringLiteral("pdfPreview"));
        ASSERT_FALSE(preview.isNull());
        const int builds = page.builds();
        auto* button = page.findChild<QToolButton*>(QString::fromLatin1(name));
        ASSERT_NE(button, nullptr) << name;
        button->click();
        EXPECT_EQ(page.builds(), builds) << name << ": nothing is built inside the click";
        EXPECT_FALSE(page.state().busy) << name;
        ASSERT_TRUE(processEventsUntil([&] { return page.builds() > builds && !page.state().busy; })) << name;
        // Gives late redraws and queued deletions time to run, so a preview dropped just after the
        // work ended is noticed too.
        processEventsFor(20);
        EXPECT_FALSE(preview.isNull()) << name;
        EXPECT_EQ(page.findChild<QPdfView*>(QStringLiteral("pdfPreview")), preview.data()) << name;
    }
    // Three buttons were pressed, but only one adds a share and only one prints. Saving the PDF
    // does neither.
    ASSERT_EQ(shared.size(), sharedBefore + 1);
    QFile::remove(shared.back().second);
    EXPECT_EQ(printer->calls, printsBefore + 1);
}

} // namespace
