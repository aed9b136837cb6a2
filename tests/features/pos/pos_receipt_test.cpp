/*
 * Sells one product through a till that has no screen and checks the receipt by reading back the
 * PDF which the recording printer kept. Each test stores its settings first and then calls sell(),
 * because a sale with automatic printing lays out and prints its document before completeSale()
 * returns. The sale, its number and its date are caught by the onSold callback, so a test can
 * share or compare them later. Tests with several cases start a fresh business for each and empty
 * the printer record they count on.
 */
#include "base/localization/translate.h"
#include "domain/trade/invoice_numbers.h"
#include "features/pos/pos_queries.h"
#include "features/pos/pos_screen_state.h"
#include "features/pos/till_sale_state.h"
#include "pos_fixture.h"
#include "print/pdf_read_back.h"
#include "support/screenshot_language.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>

#include <gtest/gtest.h>

namespace pos_receipt_test {

// The till's receipt, read back from the PDF it prints, on real encrypted business files.
class PosReceiptTest : public PosTest {
protected:
    void SetUp() override
    {
        PosTest::SetUp();
        // sell() dereferences the row of p1 without a check, so the product has to exist, with
        // stock received, before a test sells.
        addProduct(QStringLiteral("p1"), 40.0, 120.0);
        receive(QStringLiteral("p1"), QStringLiteral("w1"), 10, 40, 1);
    }
    void TearDown() override
    {
        // The language chosen by a test would otherwise carry over into the next one.
        useLanguage(QStringLiteral("en"));
        PosTest::TearDown();
    }

    void setting(const QString& key, const QString& value, const QString& tenantId = {})
    {
        // The running number keeps the row ids apart when a key is stored twice, as the paper size
        // is for two tenants: "s-receipt_paper_size0", then "s-receipt_paper_size1". An empty
        // tenantId means the tenant of the fixture.
        auto row = PosSettingsCompanion::insert(QStringLiteral("s-") + key + QString::number(m_settingRows++),
                                                tenantId.isEmpty() ? tenant : tenantId, key);
        row.settingValue = value;
        db().posSettings().insert(row);
    }

    // Sells qty of p1 at the price from a till on screen-less state; the printed documents land
    // in m_printer.
    std::unique_ptr<PosScreenState> sell(double qty, double price, const QString& method, const QString& received,
                                         bool withCustomer = false)
    {
        auto state = std::make_unique<PosScreenState>(env());
        // Copies the sale into the fixture, because the till that made it is destroyed at once
        // when the caller drops the returned pointer.
        state->onSold = [this](const TillSale& sale, const QString&, const QString& number, const QDateTime& date) {
            m_sale = sale;
            m_number = number;
            m_date = date;
        };
        state->loadCurrency();
        state->addProduct(*db().products().findByKey(QStringLiteral("p1")));
        // Adding the product creates the line; quantity and price are then overwritten, so the
        // price charged is the one the test names and not the stored price.
        CartLine& line = state->activeCart().lines.front();
        line.qty = qty;
        line.unitPrice = price;
        state->activeCart().paymentMethod = method;
        state->activeCart().receivedText = received;
        if (withCustomer) {
            state->activeCart().walkIn = false;
            state->activeCart().customerId = customer;
        }
        // The receipt settings' switch, as a shop that prints every sale keeps it.
        if (m_autoPrint && tillFirstSetting(db(), QStringLiteral("receipt_auto_print")).isEmpty())
            setting(QStringLiteral("receipt_auto_print"), QStringLiteral("true"));
        // A fatal assertion cannot be used in a function that returns a value, so a failed sale is
        // reported with the notices on screen and the test goes on.
        EXPECT_EQ(state->completeSale(), PosScreenState::Checkout::completed) << noteTitles().join(u'|').toStdString();
        return state;
    }

    // Returns a copy of the first matching notice, so its actions can still be pressed after the
    // queue has changed.
    std::optional<AppNote> saleNotice() const
    {
        for (const AppNote& note : m_host->queue().notes())
            if (note.title == kv::t(QStringLiteral("saleCompleted")))
                return note;
        return std::nullopt;
    }

    // Reads the first page only, and gives an empty string when there is no such document or it
    // cannot be read.
    QString printedText(size_t index = 0)
    {
        if (index >= m_printer.printed.size())
            return {};
        const PdfReadBack pdf(m_printer.printed[index]);
        return pdf.ready() ? pdf.compactText(0) : QString();
    }

    // The text read back carries no spaces, so expected pieces lose theirs before they are
    // compared.
    static QString compact(QString text) { return text.remove(QRegularExpression(QStringLiteral("\\s"))); }

    int m_settingRows = 0;
    // While this is true, sell() switches automatic printing on unless a test has stored a value
    // itself.
    bool m_autoPrint = true;
    // Keeps the till alive for tests that press the notice's actions after the sale.
    std::unique_ptr<PosScreenState> m_till;
    TillSale m_sale;
    // The full number as the till reports it; printed documents carry the shorter one that
    // printableInvoiceNumber() makes from it.
    QString m_number;
    QDateTime m_date;
};

TEST_F(PosReceiptTest, TheRollPrintsTheSaleAsHandedOver)
{
    struct Case {
        const char* name;
        double qty;
        double price;
        QString method;
        QString received;
        QStringList present;
        QStringList absent;
    };
    // In the first case 4 pieces at 120 make 480, and 500 received leaves 20 to give back. The
    // words leave out the fraction of 1250.75. In the last case 2.5 pieces at 15 make 37.5,
    // printed as 38 beside a quantity rounded to 3.
    const Case cases[] = {
        {"500 on 480: the change",
         4,
         120,
         "cash",
         "500",
         {"WalkingCustomer", "Cashier:Sara", "Paid:Af500.00", "ChangeAf20.00", "TOTALAf480.00", "(FourHundredEightyAfghanionly)",
          "INV-D-00001"},
         {"Discount", "Walk-inCustomer"}},
        {"credit: paid 0 and no change", 4, 120, "credit", "", {"PaidAf0.00", "CustomerAli"}, {"Change", "WalkingCustomer"}},
        {"1250.75 in words", 1, 1250.75, "cash", "", {"(OneThousandTwoHundredFiftyAfghanionly)", "Af1250.75"}, {}},
        {"2.5 pieces print as 3, their total without decimals", 2.5, 15, "cash", "", {"Product p1 3 15 38"}, {}},
    };
    for (const Case& c : cases) {
        // Numbering starts again with each business, which is why the first case can expect
        // INV-D-00001 and why each case ends with exactly one invoice.
        freshBusiness();
        m_printer = {};
        m_events.clear();
        // Only the credit case sells to a named customer; the cash cases stay walk-in sales.
        sell(c.qty, c.price, c.method, c.received, c.method == u"credit");
        ASSERT_EQ(m_printer.jobs.size(), 1) << c.name;
        EXPECT_EQ(m_printer.jobs.front(), printableInvoiceNumber(m_number)) << c.name << ": the job carries the printable number";
        // Label colons are left out: only the words and amounts are compared.
        const QString text = printedText().remove(QLatin1Char(':'));
        for (const QString& piece : c.present) {
            EXPECT_TRUE(text.contains(compact(piece).remove(QLatin1Char(':'))))
                << c.name << ": " << piece.toStdString() << " in " << text.toStdString();
        }
        // The colons are already gone from the text, so an absent piece must be written without
        // one: with a colon it could never be found and the check would prove nothing.
        for (const QString& piece : c.absent)
            EXPECT_FALSE(text.contains(compact(piece))) << c.name << ": " << piece.toStdString();
        // The till's own number is longer than the printed one, so finding it whole would mean the
        // suffix had reached the paper.
        EXPECT_FALSE(text.contains(m_number)) << c.name << ": no time suffix";
        EXPECT_EQ(db().salesInvoices().select().size(), 1u) << c.name;
    }
}

TEST_F(PosReceiptTest, AnA4RowOfAnyTenantPrintsTheSalesInvoice)
{
    struct Case {
        const char* name;
        QString value;
        bool a4;
    };
    // The shop's own row says 80mm in both cases, so only the other tenant's row decides. The
    // exact spelling "A4" wins over it, while "a4" leaves the roll in place.
    const Case cases[]
        = {{"A4 under another tenant", QStringLiteral("A4"), true}, {"lower case is no A4", QStringLiteral("a4"), false}};
    for (const Case& c : cases) {
        freshBusiness();
        m_printer = {};
        setting(QStringLiteral("receipt_paper_size"), QStringLiteral("80mm"));
        setting(QStringLiteral("receipt_paper_size"), c.value, QStringLiteral("other-tenant"));
        sell(4, 120, QStringLiteral("cash"), QString());
        ASSERT_EQ(m_printer.printed.size(), 1u) << c.name;
        const PdfReadBack pdf(m_printer.printed.front());
        ASSERT_TRUE(pdf.ready()) << c.name;
        // An A4 page is about 595 points wide and an 80 mm roll about 227, so 500 separates the
        // two.
        EXPECT_EQ(pdf.pageSize(0).width() > 500, c.a4) << c.name;
        const QString text = pdf.compactText(0);
        // The two layouts name an anonymous buyer differently, "Walk-in Customer" on the invoice
        // and "Walking Customer" on the roll, so the wording shows which one was built.
        EXPECT_EQ(text.contains(QStringLiteral("Walk-inCustomer")), c.a4) << c.name << " " << text.toStdString();
        EXPECT_EQ(text.contains(QStringLiteral("WalkingCustomer")), !c.a4) << c.name;
        EXPECT_EQ(m_printer.jobs.front(), printableInvoiceNumber(m_number)) << c.name;
    }
}

TEST_F(PosReceiptTest, TheBusinessBlockFollowsTheSettings)
{
    struct Case {
        const char* name;
        std::vector<std::pair<QString, QString>> settings;
        QStringList present;
        QStringList absent;
    };
    // A missing name row and an empty one are different: the first falls back to the label, the
    // second prints no name. With decimals off, "480.00" has to be listed as absent too, because
    // "TOTALAf480" would also match the start of "TOTALAf480.00".
    const Case cases[] = {
        {"no name row: the label", {}, {"BusinessInvoice", "Thankyouforyourvisit!"}, {"Mob"}},
        {"an empty name row prints empty", {{"business_name", ""}}, {}, {"Business"}},
        {"name, phones, address, terms and footer",
         {{"business_name", "Kabul Mart"},
          {"phone", " 0700 111 "},
          {"phone_2", "0799 222"},
          {"address", " Shar-e-Naw "},
          {"invoice_terms", "No returns"},
          {"receipt_footer", "Come again"}},
         {"KabulMart", "Mob:0700111/0799222", "Address:Shar-e-Naw", "Terms&Conditions:", "Noreturns", "Comeagain"},
         {"Thankyou"}},
        {"switched off",
         {{"business_name", "Kabul Mart"},
          {"receipt_show_name", "false"},
          {"phone", "0700"},
          {"receipt_show_phone", "false"},
          {"invoice_show_decimals", "false"}},
         {"TOTALAf480"},
         {"KabulMart", "Mob", "480.00"}},
    };
    for (const Case& c : cases) {
        freshBusiness();
        m_printer = {};
        // The settings go in before the sale, since the receipt is printed while the sale
        // completes.
        for (const auto& [key, value] : c.settings)
            setting(key, value);
        sell(4, 120, QStringLiteral("cash"), QString());
        const QString text = printedText();
        for (const QString& piece : c.present)
            EXPECT_TRUE(text.contains(compact(piece))) << c.name << ": " << piece.toStdString() << " in " << text.toStdString();
        for (const QString& piece : c.absent)
            EXPECT_FALSE(text.contains(compact(piece))) << c.name << ": " << piece.toStdString() << " in " << text.toStdString();
    }
}

TEST_F(PosReceiptTest, DariRunsTheReceiptRightToLeft)
{
    useLanguage(QStringLiteral("fa"));
    // Two switches have to agree: useLanguage() changes the texts that kv::t() returns, while
    // m_language is what the till's environment reports as its language.
    m_language = QStringLiteral("fa");
    sell(4, 120, QStringLiteral("cash"), QString());
    ASSERT_EQ(m_printer.printed.size(), 1u);
    const PdfReadBack pdf(m_printer.printed.front());
    ASSERT_TRUE(pdf.ready());
    const QString dateLabel = kv::t(QStringLiteral("date"));
    // Proves that the translation is active; with the English label the position check below would
    // say nothing about Dari.
    EXPECT_NE(dateLabel, QStringLiteral("Date"));
    const QRectF label = pdf.find(0, dateLabel);
    const QRectF value = pdf.find(0, QStringLiteral("02-03-2026"));
    // A text that is not found gives a null rectangle, whose coordinates would make the comparison
    // meaningless.
    ASSERT_FALSE(label.isNull()) << pdf.compactText(0).toStdString();
    ASSERT_FALSE(value.isNull());
    EXPECT_GT(label.left(), value.right()) << "the label stands at the right, the value at the left";
}

// The sale takes place on 2 March 2026, the fixture's starting time, which is 11 Esfand 1404 in
// the solar calendar. Each language must therefore print both 02-03-2026 and, in Persian digits,
// 1404/12/11.
TEST_F(PosReceiptTest, TheAmountInWordsAndTheDateSpeakThePrintLanguage)
{
    struct Case {
        const char* name;
        QString language;
        QStringList present;
        QStringList absent;
    };
    // 140 in words with the currency's name, as the A4 invoice writes it; the date in both calendars.
    const Case cases[] = {
        {"English", QStringLiteral("en"), {"(One Hundred Forty Afghani only)", "02-03-2026 10:00", "۱۴۰۴/۱۲/۱۱"}, {}},
        {"Dari", QStringLiteral("fa"), {"صد و چهل افغانی فقط", "02-03-2026", "۱۴۰۴/۱۲/۱۱"}, {"One Hundred"}},
        {"Pashto, with the Dari words of every right-to-left print",
         QStringLiteral("ps"),
         {"صد و چهل افغانی", "02-03-2026", "۱۴۰۴/۱۲/۱۱"},
         {"One Hundred", "only"}},
    };
    for (const Case& c : cases) {
        freshBusiness();
        m_printer = {};
        // Both language switches are set before the sale because the words and the date are fixed
        // when the document is laid out.
        useLanguage(c.language);
        m_language = c.language;
        sell(1, 140, QStringLiteral("cash"), QString());
        const QString text = printedText();
        for (const QString& piece : c.present)
            EXPECT_TRUE(text.contains(compact(piece))) << c.name << ": " << piece.toStdString() << " in " << text.toStdString();
        for (const QString& piece : c.absent)
            EXPECT_FALSE(text.contains(compact(piece))) << c.name << ": " << piece.toStdString() << " in " << text.toStdString();
    }
}

TEST_F(PosReceiptTest, PrintedToAFileTheReceiptIsOneTextPageOfTheRollsWidth)
{
    struct Case {
        const char* name;
        // The paper loaded in the printer, which can be wider than the page that comes out:
        // widthPt is the width expected after scaling.
        double paperMm;
        QString scalePercent; // empty: automatic
        double widthPt;
    };
    const PageFormat paper58{58 * kPointsPerMm, 297 * kPointsPerMm, 0, 0, 0, 0};
    const PageFormat paper80{80 * kPointsPerMm, 297 * kPointsPerMm, 0, 0, 0, 0};
    // The automatic cases take their expected width from the scale computed for the bare paper. A
    // stored 100 percent replaces that scale, so the page keeps the full roll width, about 227
    // points for 80 mm.
    const Case cases[] = {
        {"58 mm paper, scaled to its printable width", 58, {}, thermalPageFormat(thermalAutoScale(paper58)).width},
        {"80 mm paper, scaled to its printable width", 80, {}, thermalPageFormat(thermalAutoScale(paper80)).width},
        {"a manual 100 percent: the whole 80 mm", 80, QStringLiteral("100"), kRollWidthPt},
    };
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    for (const Case& c : cases) {
        freshBusiness();
        m_printer = {};
        // Paper and file are set after the record is emptied, because the assignment above puts
        // both back to their defaults.
        m_printer.paper = {c.paperMm * kPointsPerMm, 297 * kPointsPerMm, 0, 0, 0, 0};
        // All cases write to the same name; the bytes were copied into the record when each was
        // printed, so overwriting loses nothing.
        m_printer.file = folder.filePath(QStringLiteral("receipt.pdf"));
        if (!c.scalePercent.isEmpty())
            setting(QStringLiteral("receipt_scale_percent"), c.scalePercent);
        sell(4, 120, QStringLiteral("cash"), QStringLiteral("500"));
        ASSERT_EQ(m_printer.printed.size(), 1u) << c.name;
        const QByteArray bytes = m_printer.printed.front();
        const PdfReadBack pdf(bytes);
        ASSERT_TRUE(pdf.ready()) << c.name;
        ASSERT_EQ(pdf.pageCount(), 1) << c.name;
        EXPECT_NEAR(pdf.pageSize(0).width(), c.widthPt, 0.5) << c.name;
        // The paper is 297 mm long, about 842 points; a shorter page shows that the length follows
        // the content.
        EXPECT_LT(pdf.pageSize(0).height(), 297 * kPointsPerMm) << c.name << ": as long as the receipt";
        const QString text = pdf.compactText(0);
        for (const char* piece : {"WalkingCustomer", "TOTALAf480.00", "ChangeAf20.00", "Thankyouforyourvisit!"})
            EXPECT_TRUE(text.contains(QString::fromLatin1(piece))) << c.name << ": " << piece << " in " << text.toStdString();
        // The raw bytes are searched, one character for each byte, for the entry that marks an
        // image object in a PDF. A receipt painted as a picture would contain it.
        EXPECT_FALSE(QString::fromLatin1(bytes).contains(QRegularExpression(QStringLiteral("/Subtype\\s*/Image"))))
            << c.name << ": text and lines, no picture of the page";
    }
}

// The receipt settings' "Print Automatically" decides whether a sale opens the print dialog;
// switched off (as it starts) the sale notice offers the print instead, and it prints only while
// the till lives.
TEST_F(PosReceiptTest, TheAutoPrintSwitchDecidesWhetherASaleOpensThePrintDialog)
{
    struct Case {
        const char* name;
        const char* stored; // null: never saved
        size_t printedBySale;
        bool offersPrint;
    };
    const Case cases[] = {
        {"never saved: off", nullptr, 0, true},
        {"switched off", "false", 0, true},
        {"switched on", "true", 1, false},
    };
    for (const Case& c : cases) {
        freshBusiness();
        // saleNotice() takes the first match, so a notice left from the case before would be found
        // instead of the new one.
        clearNotes();
        m_printer.printed.clear();
        // Keeps sell() from storing the switch itself, so that the case's own value, or the lack
        // of one, decides.
        m_autoPrint = false;
        if (c.stored)
            setting(QStringLiteral("receipt_auto_print"), QString::fromLatin1(c.stored));
        // The till is kept because the notice's print action works only while it exists.
        m_till = sell(4, 120, QStringLiteral("cash"), QString());
        EXPECT_EQ(m_printer.printed.size(), c.printedBySale) << c.name;
        const std::optional<AppNote> notice = saleNotice();
        ASSERT_TRUE(notice) << c.name;
        const auto print = std::find_if(notice->actions.cbegin(), notice->actions.cend(),
                                        [](const AppNotifyAction& a) { return a.caption == kv::t(QStringLiteral("print")); });
        // Has to be fatal: the iterator is dereferenced below and would otherwise point past the
        // last action.
        ASSERT_EQ(print != notice->actions.cend(), c.offersPrint) << c.name;
        if (!c.offersPrint)
            continue;
        print->onPressed();
        ASSERT_EQ(m_printer.printed.size(), 1u) << c.name << ": the notice's print prints the sale";
        EXPECT_TRUE(printedText().contains(QStringLiteral("TOTAL"))) << c.name;
        m_till.reset();
        // The notice is a copy and keeps its callback, so it can still be pressed; the count goes
        // from 0 to 1 with the first press and must stay at 1 here.
        print->onPressed();
        EXPECT_EQ(m_printer.printed.size(), 1u) << c.name << ": nothing prints once the till is gone";
    }
    m_autoPrint = true;
}

TEST_F(PosReceiptTest, AFailingPrinterLeavesTheSaleRecorded)
{
    // The dialog throws inside the sale's print step, yet sell() still expects the checkout to
    // report completion.
    m_printer.fail = true;
    sell(4, 120, QStringLiteral("cash"), QString());
    EXPECT_EQ(db().salesInvoices().select().size(), 1u);
    const QStringList titles = noteTitles();
    // The exception's own text is appended to the translated title.
    EXPECT_TRUE(titles.contains(kv::t(QStringLiteral("printError")) + QStringLiteral(": printer offline")))
        << titles.join(u'|').toStdString();
    EXPECT_TRUE(titles.contains(kv::t(QStringLiteral("saleCompleted")))) << "the success notice still follows";
    // The sale is still scheduled for sending, once.
    EXPECT_EQ(m_events.filter(QStringLiteral("push")).size(), 1);
}

TEST_F(PosReceiptTest, ASharedReceiptStaysInTheTemporaryFolderUnderASafeName)
{
    // A prefix with slashes, a space and leading dots would reach into other folders if it were
    // used as a file name unchanged.
    setting(QStringLiteral("invoice_prefix"), QStringLiteral("../Shop 1/INV"));
    m_till = sell(4, 120, QStringLiteral("cash"), QStringLiteral("500"));
    const QString printable = printableInvoiceNumber(m_number);
    // Without a slash in the printed number the name check below would prove little.
    ASSERT_TRUE(printable.contains(QLatin1Char('/')));
    // Sharing is a static call that builds the PDF from the sale, number and date it is given, so
    // it needs no till.
    const QString path = PosScreenState::shareViaWhatsApp(env(), m_sale, m_number, m_date);
    ASSERT_FALSE(path.isEmpty());
    const QFileInfo file(path);
    EXPECT_EQ(file.absolutePath(), QFileInfo(QDir::tempPath()).absoluteFilePath());
    // Letters, digits, underscore, dot and hyphen stay and any other character becomes an
    // underscore: "../Shop 1/INV" turns into ".._Shop_1_INV", a plain name within the folder.
    EXPECT_EQ(file.fileName(),
              QString(printable).replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_.-]")), QStringLiteral("_"))
                  + QStringLiteral(".pdf"));
    ASSERT_TRUE(file.exists());
    QFile bytes(path);
    ASSERT_TRUE(bytes.open(QIODevice::ReadOnly));
    const PdfReadBack pdf(bytes.readAll());
    EXPECT_TRUE(pdf.compactText(0).contains(QStringLiteral("ChangeAf20.00")));
    ASSERT_EQ(m_shared.size(), 1);
    // The recorder joins text, subject and path with bars, so the double bar means that the
    // subject was empty.
    EXPECT_EQ(m_shared.front(), QStringLiteral("Receipt ") + printable + QStringLiteral("||") + path);

    const QString again = PosScreenState::shareViaEmail(env(), m_sale, m_number, m_date);
    EXPECT_EQ(again, path) << "the second share replaces the file";
    EXPECT_EQ(m_shared.last(),
              QStringLiteral("Please find attached invoice ") + printable + QStringLiteral(".|Invoice ") + printable
                  + QLatin1Char('|') + path);
    // Removed so that the file found after pressing the notice's action can only have been written
    // by that action.
    QFile::remove(path);

    // The sale notice offers both, with the printable number; its share writes the same file,
    // even after the till has gone.
    std::optional<AppNote> notice;
    for (const AppNote& note : m_host->queue().notes()) {
        if (note.title == kv::t(QStringLiteral("saleCompleted")))
            notice = note;
    }
    ASSERT_TRUE(notice);
    EXPECT_EQ(notice->message, kv::t(QStringLiteral("saleCompleted")) + QStringLiteral(" — ") + printable);
    // Automatic printing was on for this sale, so no print action is offered and share and email
    // are the only two.
    ASSERT_EQ(notice->actions.size(), 2);
    EXPECT_EQ(notice->actions[0].caption, kv::t(QStringLiteral("share")));
    EXPECT_EQ(notice->actions[1].caption, kv::t(QStringLiteral("email")));
    // Sharing works from data held by the notice, whereas its print action does nothing once the
    // till is gone.
    m_till.reset();
    notice->actions[0].onPressed();
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_EQ(m_shared.last(), QStringLiteral("Receipt ") + printable + QStringLiteral("||") + path);
    QFile::remove(path);
}

} // namespace pos_receipt_test
