/*
 * Builds currency balance statements for sample parties and reads the PDFs back as text,
 * positions, page sizes and pixels, then drives the preview dialog that shows and shares them. The
 * fixture puts running balances, settings and active languages into the database, and build()
 * turns a party into PDF bytes under a fixed clock. Rows have to be stored before build() is
 * called or a dialog is made, since the results are checked against what the database holds by
 * then. Expected strings are written without spaces wherever compactText() is searched.
 */
#include "base/localization/builtin_catalogue.h"
#include "base/localization/translate.h"
#include "features/parties/account_detail_screen.h"
#include "features/parties/balance_statement_dialog.h"
#include "parties_fixture.h"
#include "print/pdf_fonts.h"
#include "print/pdf_read_back.h"
#include "session/translation_cache.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

namespace balance_statement_test {

namespace {

// The darkest pixel's colour in the box.
QColor darkest(const PdfReadBack& pdf, const QRectF& area)
{
    // The area is in page units, so it is multiplied by the same factor the page is rendered with:
    // a box of 10 by 3 units covers 40 by 12 pixels. Cutting it to the image keeps pixelColor()
    // within bounds.
    constexpr double scale = 4;
    const QImage image = pdf.render(0, scale);
    const QRect pixels = QRectF(area.topLeft() * scale, area.size() * scale).toAlignedRect() & image.rect();
    // Grey levels end at 255, so 256 lets the first pixel win even if it is white. An empty area
    // runs neither loop and returns white, which fails the colour checks of the status test.
    int level = 256;
    QColor result(Qt::white);
    for (int y = pixels.top(); y <= pixels.bottom(); ++y)
        for (int x = pixels.left(); x <= pixels.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (qGray(c.rgb()) < level) {
                level = qGray(c.rgb());
                result = c;
            }
        }
    return result;
}

class BalanceStatementTest : public PartiesFileTest {
protected:
    void SetUp() override
    {
        // The base step comes first because it stores the AFN and USD currencies that the balances
        // refer to.
        PartiesFileTest::SetUp();
        testTheme();
    }

    // The row's id is made from account and currency, so a test can store one balance for each
    // pair; a second call for the same pair would repeat the id.
    void running(const QString& account, const QString& type, const QString& currency, double balance)
    {
        auto row = CurrencyRunningBalancesCompanion::insert(QStringLiteral("crb_") + account + currency, tenant, type, account,
                                                            currency);
        row.balance = balance;
        db().currencyRunningBalances().insert(row);
    }
    // The key serves as the row's id too, so each setting can be stored once in a test.
    void setting(const QString& key, const QString& value)
    {
        auto row = PosSettingsCompanion::insert(key, tenant, key);
        row.settingValue = std::optional<QString>(value);
        db().posSettings().insert(row);
    }

    InvoicePrintRef ref()
    {
        InvoicePrintRef ref;
        // The database belongs to the fixture. The empty deleter lets the shared pointer go away
        // without destroying it.
        ref.db = std::shared_ptr<AppDatabase>(&db(), [](AppDatabase*) {});
        ref.tenantId = tenant;
        ref.translations = builtinTranslationSet();
        ref.currentTranslations = ref.translations.value(QStringLiteral("en"));
        // The flag beside each code marks a right-to-left language, which is what mirrors the
        // Pashto layout in the test below.
        ref.activeLanguages = {{QStringLiteral("en"), false}, {QStringLiteral("ps"), true}, {QStringLiteral("fa"), true}};
        return ref;
    }

    // The e-mail is left empty on purpose while phone and address are filled, so one statement
    // shows both a printed contact line and an omitted one.
    BalanceStatementParty party(const QString& type, const QString& id, const QString& name = QStringLiteral("Zia Traders"))
    {
        return {type,
                id,
                name,
                AccountDetailState::typeLabel(type),
                QStringLiteral("0700 111 222"),
                std::nullopt,
                QStringLiteral("Kabul")};
    }

    // The clock is fixed at 2026-03-10 09:04:05, which makes the "Generated on" line a constant
    // the tests can search for. ref() is made anew for each call, so settings and balances stored
    // between two builds are read from the same live database.
    QByteArray build(const BalanceStatementParty& p, const QString& language = QStringLiteral("en"),
                     const PageFormat& format = a4PageFormat())
    {
        return buildBalancePdf(p, format, language, ref(),
                               {.clock = [] { return QDateTime(QDate(2026, 3, 10), QTime(9, 4, 5)); }});
    }

    void activeLanguages(const QStringList& codes)
    {
        // The whole table is emptied first, so the codes given replace the earlier languages and
        // do not add to them.
        db().languages().deleteWhere(QStringLiteral("1 = 1"), {});
        int n = 0;
        for (const QString& code : codes) {
            auto row = LanguagesCompanion::insert(code, code, code == u"en" ? QStringLiteral("English") : code, QString());
            row.isRtl = code != u"en";
            row.isActive = true;
            // Each language is created one second after the one before, at 1000, 1001 and 1002 for
            // three codes, so creation time follows the order of the list.
            row.createdAt = QDateTime::fromSecsSinceEpoch(1000 + n++);
            db().languages().insert(row);
        }
    }
};

TEST_F(BalanceStatementTest, EachBalanceRowPrintsItsAmountAndWhoOwes)
{
    struct Case {
        const char* name;
        const char* type;
        double balance;
        const char* amount;
        const char* status;
        QColor colour;
    };
    // A positive balance means the party owes us, except for a vendor, where it means we owe. The
    // amount is printed without its sign, so -250 shows as $250.00 and the status alone carries
    // the direction. The 0.001 case shows that the status is judged on the stored value and not on
    // the rounded $0.00.
    const Case cases[] = {
        {"exactly 0 is settled", "customer", 0.0, "$0.00", "Settled", QColor(0x61, 0x61, 0x61)},
        {"0.001 is not settled", "customer", 0.001, "$0.00", "Owesus", QColor(0xD3, 0x2F, 0x2F)},
        {"a customer at -250", "customer", -250.0, "$250.00", "Weowe", QColor(0x38, 0x8E, 0x3C)},
        {"a vendor at 250", "vendor", 250.0, "$250.00", "Weowe", QColor(0x38, 0x8E, 0x3C)},
        {"a vendor at -250", "vendor", -250.0, "$250.00", "Owesus", QColor(0xD3, 0x2F, 0x2F)},
        {"a bank at 99.5", "bank", 99.5, "$99.50", "Owesus", QColor(0xD3, 0x2F, 0x2F)},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets an account of its own, acc-0 to acc-5, because the balances of earlier
        // cases stay in the database.
        const QString id = QStringLiteral("acc-%1").arg(n++);
        running(id, QString::fromLatin1(c.type), usd, c.balance);
        const PdfReadBack pdf(build(party(QString::fromLatin1(c.type), id)));
        ASSERT_TRUE(pdf.ready());
        EXPECT_EQ(pdf.pageCount(), 1);
        const QString text = pdf.compactText(0);
        EXPECT_EQ(
            missingInOrder(text,
                           {"BusinessName", "BALANCESTATEMENT", "Generatedon2026-03-1009:04:05", "ZiaTraders", "Phone:0700111222",
                            "Address:Kabul", "Currency", "Balance", "Status", "USD", QString::fromUtf8(c.amount),
                            QString::fromUtf8(c.status), "Thisisasystem-generatedstatementanddoesnotrequireasignature."}),
            QString())
            << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("Email"))) << "an absent e-mail prints no line";
        const QColor ink = darkest(pdf, pdf.find(0, QString::fromUtf8(c.status)));
        // Smoothed text rarely has the exact colour, hence the tolerance of 40. It still tells the
        // three colours apart: red's 211 in the red channel accepts 171 to 251, while green has 56
        // and grey 97 there.
        EXPECT_NEAR(ink.red(), c.colour.red(), 40);
        EXPECT_NEAR(ink.green(), c.colour.green(), 40);
        EXPECT_NEAR(ink.blue(), c.colour.blue(), 40);
    }
}

TEST_F(BalanceStatementTest, TheLayoutFollowsTheSettingsTheLanguageAndThePage)
{
    // No balances: the letterhead, the party box and the line instead of the table.
    const PdfReadBack none(build(party(QStringLiteral("customer"), QStringLiteral("acc-none"))));
    EXPECT_EQ(missingInOrder(none.compactText(0), {"ZiaTraders", "Customer", "Nocurrencybalancesrecorded."}), QString());
    EXPECT_FALSE(none.compactText(0).contains(QStringLiteral("Status")));

    // Decimals off round to whole numbers; a currency that is gone prints "?" without a symbol.
    setting(QStringLiteral("invoice_show_decimals"), QStringLiteral("false"));
    setting(QStringLiteral("business_name"), QStringLiteral("Kabul Traders"));
    running(QStringLiteral("acc-1"), QStringLiteral("customer"), usd, 1234.56);
    // No currency row exists under this id, so the balance points at nothing. The row must still
    // be printed and not dropped.
    running(QStringLiteral("acc-1"), QStringLiteral("customer"), QStringLiteral("cur-GONE"), 5.0);
    const QString rounded = PdfReadBack(build(party(QStringLiteral("customer"), QStringLiteral("acc-1")))).compactText(0);
    EXPECT_EQ(missingInOrder(rounded, {"KabulTraders", "USD", "$1235", "?", "5Owesus"}), QString()) << rounded.toStdString();
    EXPECT_FALSE(rounded.contains(QStringLiteral("1234.56")));

    // Right to left: Status, Balance, Currency from left to right, in the language's own words.
    const PdfReadBack pashto(build(party(QStringLiteral("customer"), QStringLiteral("acc-1")), QStringLiteral("ps")));
    const auto word
        = [](const char* key) { return BuiltinCatalogue::instance().ownText(QStringLiteral("ps"), QString::fromLatin1(key)); };
    // The positions are compared by edges: a column lies left of another when its right edge comes
    // before the other's left edge. The null check must come first, as an empty box would make the
    // comparisons meaningless.
    const QRectF status = pashto.find(0, word("theyOwe"));
    const QRectF balance = pashto.find(0, QStringLiteral("$1235"));
    const QRectF currency = pashto.find(0, QStringLiteral("USD"));
    ASSERT_FALSE(status.isNull() || balance.isNull() || currency.isNull()) << pashto.text(0).toStdString();
    EXPECT_LT(status.right(), balance.left());
    EXPECT_LT(balance.right(), currency.left());
    EXPECT_LT(pashto.find(0, word("status")).right(), pashto.find(0, word("currency")).left());
    EXPECT_GT(currency.right(), pashto.pageSize(0).width() / 2);
    EXPECT_GT(pashto.find(0, QStringLiteral("ZiaTraders")).right(), pashto.pageSize(0).width() / 2)
        << "the party box starts at the right";

    // Many currencies: still one page, of the format asked for.
    for (int i = 0; i < 80; ++i) {
        // Codes are padded to two digits, C00 to C79, and addCurrency() puts "cur-" before the
        // code, so the balance names the same id. The first balance is 0 and the last 79.
        const QString code = QStringLiteral("C%1").arg(i, 2, 10, QLatin1Char('0'));
        addCurrency(code, 1.0, false, QStringLiteral("c"));
        running(QStringLiteral("acc-many"), QStringLiteral("vendor"), QStringLiteral("cur-") + code, i);
    }
    const PdfReadBack many(
        build(party(QStringLiteral("vendor"), QStringLiteral("acc-many")), QStringLiteral("en"), a5PageFormat()));
    EXPECT_EQ(many.pageCount(), 1);
    // An A5 page is 148 mm wide, which is 148 / 25.4 * 72 = 419.53 points.
    EXPECT_NEAR(many.pageSize(0).width(), 419.53, 0.5);
}

TEST_F(BalanceStatementTest, FileNamesKeepOnlySafeCharacters)
{
    // Each character outside the kept set becomes one underscore and runs are not merged: the
    // space, slash and space give three. The four letters of the second name give four, and the
    // fifth underscore belongs to "_balance".
    EXPECT_EQ(balanceStatementFileName(QStringLiteral("Ali Khan / Kabul")), QStringLiteral("Ali_Khan___Kabul_balance.pdf"));
    EXPECT_EQ(balanceStatementFileName(QStringLiteral("شرکت")), QStringLiteral("_____balance.pdf"));
    EXPECT_EQ(balanceStatementFileName(QStringLiteral("a-b_c.9")), QStringLiteral("a-b_c_9_balance.pdf"));
}

TEST_F(BalanceStatementTest, ThePreviewOffersLanguagesAndSharesAnA4Copy)
{
    running(QStringLiteral("acc-1"), QStringLiteral("customer"), usd, 10.0);
    QWidget host;
    host.resize(1000, 800);
    host.show();
    const BalanceStatementParty p
        = party(QStringLiteral("customer"), QStringLiteral("acc-1"), QStringLiteral("Ali Khan / Kabul"));

    // One active language: no choice, and that language when the interface's is not active.
    activeLanguages({QStringLiteral("fa")});
    auto single = makeBalanceStatementDialog(&host, env(), p, [this] { return ref(); });
    EXPECT_FALSE(single->findChild<QComboBox*>(QStringLiteral("languageDropdown")));
    EXPECT_FALSE(single->findChild<QLabel*>(QStringLiteral("languageLabel")));
    EXPECT_EQ(single->state().language(), QStringLiteral("fa"));
    EXPECT_EQ(single->size(), QSize(900, 720));

    activeLanguages({QStringLiteral("en"), QStringLiteral("ps"), QStringLiteral("fa")});
    auto dialog = makeBalanceStatementDialog(&host, env(), p, [this] { return ref(); });
    auto* languages = dialog->findChild<QComboBox*>(QStringLiteral("languageDropdown"));
    ASSERT_TRUE(languages);
    EXPECT_EQ(languages->count(), 3);
    ASSERT_TRUE(dialog->findChild<QLabel*>(QStringLiteral("languageLabel")));
    EXPECT_EQ(dialog->findChild<QLabel*>(QStringLiteral("languageLabel"))->text(), QStringLiteral("Report Language"));
    EXPECT_EQ(dialog->state().language(), QStringLiteral("en"));

    // Landscape A5, then another language: back to A4 portrait in that language.
    auto* format = dialog->findChild<QComboBox*>(QStringLiteral("pageFormat"));
    // setCurrentIndex() does not emit activated(), which Qt keeps for a choice made by the user,
    // so the test emits it itself.
    format->setCurrentIndex(1);
    emit format->activated(1);
    dialog->findChild<QToolButton*>(QStringLiteral("orientation"))->click();
    EXPECT_TRUE(dialog->isLandscape());
    languages->setCurrentIndex(2);
    emit languages->activated(2);
    EXPECT_FALSE(dialog->isLandscape());
    EXPECT_EQ(dialog->shownFormat(), a4PageFormat());
    EXPECT_TRUE(PdfReadBack(dialog->pdfBytes())
                    .text(0)
                    .contains(BuiltinCatalogue::instance().ownText(QStringLiteral("fa"), QStringLiteral("balance"))));

    // The share: A4 in the chosen language, under the account's file name, with the share text.
    QString sharedText;
    QString sharedPath;
    dialog->setShareHandler([&](const QString& text, const QString& file) {
        sharedText = text;
        sharedPath = file;
    });
    // The preview is put back on A5 so that the A4 width of the shared file, 595.28 points, can't
    // come from the format on display.
    format->setCurrentIndex(1);
    emit format->activated(1);
    QString written;
    // The callback receives the path of the written file, and the share handler gets the same path
    // with the text. Both have run by the time share() returns, so the values can be checked at
    // once.
    ASSERT_TRUE(dialog->share([&](const QString& file) { written = file; }));
    EXPECT_EQ(written, QDir(QDir::tempPath()).filePath(QStringLiteral("Ali_Khan___Kabul_balance.pdf")));
    EXPECT_EQ(sharedPath, written);
    EXPECT_EQ(sharedText, QStringLiteral("Balance statement — Ali Khan / Kabul"));
    QFile file(written);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const PdfReadBack shared(file.readAll());
    EXPECT_NEAR(shared.pageSize(0).width(), 595.28, 0.5);
    EXPECT_TRUE(shared.text(0).contains(BuiltinCatalogue::instance().ownText(QStringLiteral("fa"), QStringLiteral("balance"))));
    QFile::remove(written);

    dialog->setShareHandler([](const QString&, const QString&) { throw std::runtime_error("no share sheet"); });
    dialog->show();
    // The starting text tells a callback with an empty path apart from no callback at all. A
    // handler that throws still makes share() return true; the failure shows in the empty path and
    // the note.
    QString failed = QStringLiteral("not called");
    ASSERT_TRUE(dialog->share([&](const QString& file) { failed = file; }));
    EXPECT_TRUE(failed.isEmpty());
    EXPECT_EQ(noteTitles().last(), QStringLiteral("Could not share balance statement: no share sheet"));
    QFile::remove(written);
}

} // namespace

} // namespace balance_statement_test
