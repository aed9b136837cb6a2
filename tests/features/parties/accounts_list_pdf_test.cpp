/*
 * Stores accounts and balances in a test database, prints the accounts list to PDF bytes and reads
 * text, positions and ink colours back from them. The path is the same throughout: add() and
 * running() fill the tables, print() ties a query to the database, texts and clock from ref(), and
 * build() makes the bytes for one page format and language. text() is enough for wording and
 * order, while PdfReadBack itself is used where a place or a colour matters. The last test starts
 * one step earlier, at the ledger screen's print button, and changes the choices through the
 * dialog's own controls.
 */
#include "features/parties/accounts_ledger_screen.h"
#include "features/parties/accounts_list_print.h"
#include "parties_fixture.h"
#include "print/pdf_fonts.h"
#include "print/pdf_read_back.h"
#include "session/translation_cache.h"
#include "ui/widgets/print_option_chip.h"

#include <QApplication>
#include <QComboBox>
#include <QPushButton>

namespace {

// The darkest pixel's red and green levels in the box: red ink has much more red than green.
std::pair<int, int> darkestRedGreen(const PdfReadBack& pdf, const QRectF& area)
{
    constexpr double scale = 4;
    const QImage image = pdf.render(0, scale);
    // The area is multiplied by the same factor as the rendering, so both are in pixels.
    // toAlignedRect() rounds outwards to take in partly covered pixels, and the intersection keeps
    // pixelColor() inside the image.
    const QRect pixels = QRectF(area.topLeft() * scale, area.size() * scale).toAlignedRect() & image.rect();
    // One above the highest grey level of 255, so even a white pixel replaces it. An empty area
    // runs no loop and gives back white, 255 and 255.
    int darkest = 256;
    std::pair<int, int> result{255, 255};
    for (int y = pixels.top(); y <= pixels.bottom(); ++y) {
        for (int x = pixels.left(); x <= pixels.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // Smoothed edges of a glyph are lighter than its core, so the darkest pixel is the one
            // closest to the true ink colour. Pure red has a grey level of 87, far below white.
            if (qGray(c.rgb()) < darkest) {
                darkest = qGray(c.rgb());
                result = {c.red(), c.green()};
            }
        }
    }
    return result;
}

class AccountsListPdfTest : public PartiesFileTest {
protected:
    void SetUp() override
    {
        PartiesFileTest::SetUp();
        testTheme();
    }

    // Stores one account and returns its id, a0001 for the first. The more callback changes the
    // row before it is inserted, which is how a test sets a phone or the blocked flag.
    QString add(const QString& type, const QString& name, std::function<void(AccountsCompanion&)> more = {})
    {
        const QString id = QStringLiteral("a%1").arg(++m_accounts, 4, 10, QLatin1Char('0'));
        auto row = AccountsCompanion::insert(id, tenant, type, name);
        if (more)
            more(row);
        db().accounts().insert(row);
        return id;
    }

    // Writes a running balance directly, without any ledger entry behind it. The row's id is built
    // from account and currency, so call it once for each such pair.
    void running(const QString& account, const QString& type, const QString& currency, double balance)
    {
        auto row = CurrencyRunningBalancesCompanion::insert(QStringLiteral("crb_") + account + currency, tenant, type, account,
                                                            currency);
        row.balance = balance;
        db().currencyRunningBalances().insert(row);
    }

    InvoicePrintRef ref(bool translated = true)
    {
        InvoicePrintRef ref;
        // The fixture keeps ownership of the database: the empty deleter stops the shared pointer
        // from destroying it when the last copy goes.
        ref.db = std::shared_ptr<AppDatabase>(&db(), [](AppDatabase*) {});
        ref.tenantId = tenant;
        // Without translations both members stay empty, which makes the print use its fallback
        // texts.
        if (translated) {
            ref.translations = builtinTranslationSet();
            ref.currentTranslations = ref.translations.value(QStringLiteral("en"));
        }
        ref.activeLanguages = {{QStringLiteral("en"), false}, {QStringLiteral("fa"), true}};
        return ref;
    }

    // The print gets ref() as a callback that captures this fixture, so it must not outlive the
    // test. The fixed clock is what makes the "Generated on" line comparable: 2024-03-31 14:05:09.
    AccountsListPrint print(const AccountsListQuery& list, bool translated = true)
    {
        return accountsListPrint(
            env(), list, [this, translated] { return ref(translated); },
            [] { return QDateTime(QDate(2024, 3, 31), QTime(14, 5, 9)); });
    }

    static QString text(const QByteArray& bytes) { return PdfReadBack(bytes).compactTextOfAll(); }

private:
    int m_accounts = 0;
};

TEST_F(AccountsListPdfTest, ChoicesSearchAndCaptionsDecideThePrintedRows)
{
    add(QStringLiteral("customer"), QStringLiteral("Karim"), [](AccountsCompanion& r) { r.phone = QStringLiteral("0700 1"); });
    add(QStringLiteral("vendor"), QStringLiteral("Zahir"));
    add(QStringLiteral("customer"), QStringLiteral("Bashir"), [](AccountsCompanion& r) { r.isBlocked = true; });
    add(QStringLiteral("other_income"), QStringLiteral("Rent"));

    struct Case {
        const char* name;
        QString type;
        QString search;
        QString sort;
        QStringList inOrder;
        QStringList absent;
    };
    // Four accounts are stored and Bashir is blocked, so the unfiltered total is 3. Karim has no
    // running balance, hence the dash at the end of his row; in the last case there is no row, so
    // there must be no dash either.
    const Case cases[] = {
        {"every account not blocked, by type then name",
         QStringLiteral("all"),
         {},
         QStringLiteral("type"),
         {"ACCOUNTS LIST", "Generated on 2024-03-31 14:05:09", "Account: Account", "Sort: Type, then name", "Total accounts: 3",
          "#", "Name", "Account", "Phone", "Balance", "1", "Karim", "Customers", "0700 1", "—"},
         {"Bashir"}},
        {"names from Z",
         QStringLiteral("all"),
         {},
         QStringLiteral("name_desc"),
         {"Sort: Name (Z–A)", "Total accounts: 3", "1", "Zahir", "2", "Rent", "Other Income", "3", "Karim"},
         {"Bashir"}},
        {"the blocked ones alone",
         QStringLiteral("blocked"),
         {},
         QStringLiteral("name_asc"),
         {"Account: blocked", "Sort: Name (A–Z)", "Total accounts: 1", "Bashir"},
         {"Karim", "Zahir"}},
        {"the list's search narrows the print",
         QStringLiteral("all"),
         QStringLiteral("zah"),
         QStringLiteral("type"),
         {"Total accounts: 1", "Zahir", "Vendors"},
         {"Karim", "Rent"}},
        {"no account left: the header row alone",
         QStringLiteral("customer"),
         QStringLiteral("nobody"),
         QStringLiteral("type"),
         {"Account: Customers", "Total accounts: 0", "#", "Name", "Account", "Phone", "Balance"},
         {"Karim", "—"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AccountsListQuery list;
        list.typeFilter = c.type;
        list.search = c.search;
        list.sort = c.sort;
        const QString printed = text(print(list).build(a4PageFormat(), QStringLiteral("en")));
        // The pieces must follow one another in the printed text, so the list checks row order and
        // row numbers along with the wording. An empty result means that none was missing.
        EXPECT_EQ(missingInOrder(printed, c.inOrder), QString()) << printed.toStdString();
        for (const QString& absent : c.absent)
            EXPECT_FALSE(printed.contains(absent)) << absent.toStdString();
    }

    // Without a text for "customers" the type prints its fallback.
    AccountsListQuery customers;
    customers.typeFilter = QStringLiteral("customer");
    const QString fallback = text(print(customers, false).build(a4PageFormat(), QStringLiteral("en")));
    EXPECT_EQ(missingInOrder(fallback, {"Account: Customer", "Karim", "Customer"}), QString()) << fallback.toStdString();
    // "Customer" is also found inside "Customers", so the check above would pass with either text.
    // This one tells the fallback from the translation.
    EXPECT_FALSE(fallback.contains(QStringLiteral("Customers")));
}

TEST_F(AccountsListPdfTest, BalancesAreTheRunningOnesInTheirOrderAndSignedAndRedWhenNegative)
{
    const QString karim = add(QStringLiteral("customer"), QStringLiteral("Karim"));
    running(karim, QStringLiteral("customer"), usd, -20.5);
    running(karim, QStringLiteral("customer"), afn, 1500);
    // No currency is stored here under this id. Its balance is still printed, with a question mark
    // in place of the code: "3?".
    running(karim, QStringLiteral("customer"), QStringLiteral("cur-gone"), 3);
    running(karim, QStringLiteral("customer"), QStringLiteral("cur-zero"), 0);
    // A ledger row that the running balances do not show: a chosen year would count it, the print does not.
    auto entry = CurrencyLedgerEntriesCompanion::insert(QStringLiteral("e1"), tenant, QStringLiteral("customer"), karim, usd, 999,
                                                        QStringLiteral("debit"), 1.0, 999);
    entry.entryDate = QDateTime(QDate(2025, 1, 1), QTime(10, 0));
    db().currencyLedgerEntries().insert(entry);

    const QByteArray bytes = print(AccountsListQuery{}).build(a4PageFormat(), QStringLiteral("en"));
    // The compact text has no space between amount and code, so the checks on it look for
    // "1500AFN", while find() further down takes "1500 AFN".
    const QString printed = text(bytes);
    // One line per non-zero balance, in the order the store returns them.
    for (const QString& line :
         {QStringLiteral("Karim"), QStringLiteral("20.50USD"), QStringLiteral("1500AFN"), QStringLiteral("3?")})
        EXPECT_EQ(printed.count(line), 1) << line.toStdString() << " in " << printed.toStdString();
    EXPECT_FALSE(printed.contains(QStringLiteral("999")));
    EXPECT_TRUE(printed.contains(QStringLiteral("-20.50USD"))) << "a negative balance keeps its sign on paper, not only its red";
    EXPECT_FALSE(printed.contains(QStringLiteral("-1500")));
    const PdfReadBack pdf(bytes);
    const auto [negativeRed, negativeGreen] = darkestRedGreen(pdf, pdf.find(0, QStringLiteral("-20.50 USD")));
    // Pure red would give a difference of 255 and black one of 0. The limits of 80 and 30 leave
    // room for smoothing and for a darker red.
    EXPECT_GT(negativeRed - negativeGreen, 80) << "red";
    const auto [positiveRed, positiveGreen] = darkestRedGreen(pdf, pdf.find(0, QStringLiteral("1500 AFN")));
    EXPECT_LT(std::abs(positiveRed - positiveGreen), 30) << "black";
}

TEST_F(AccountsListPdfTest, MarginsStayAndRightToLeftPutsTheNumberAtTheRightEdge)
{
    add(QStringLiteral("vendor"), QStringLiteral("Zahir"));
    const AccountsListPrint list = print(AccountsListQuery{});
    PageFormat wide = a4PageFormat();
    wide.marginLeft = wide.marginRight = wide.marginTop = 100;
    const PdfReadBack plain(list.build(a4PageFormat(), QStringLiteral("en")));
    const PdfReadBack margins(list.build(wide, QStringLiteral("en")));
    const QRectF name = plain.find(0, QStringLiteral("Zahir"));
    // Two texts that were not found would both give a null box and compare as equal, so the name
    // must be found first.
    ASSERT_FALSE(name.isNull());
    EXPECT_EQ(margins.find(0, QStringLiteral("Zahir")), name) << "the preview's margins move nothing";
    EXPECT_LT(plain.find(0, QStringLiteral("#")).left(), 40);

    // The same print object is built a third time, now in a right-to-left language. Columns are
    // mirrored: the number column moves from within 40 of the left edge to within 60 of the right
    // one.
    const PdfReadBack dari(list.build(a4PageFormat(), QStringLiteral("fa")));
    const QRectF mirrored = dari.find(0, QStringLiteral("Zahir"));
    ASSERT_FALSE(mirrored.isNull());
    EXPECT_GT(mirrored.left(), dari.pageSize(0).width() / 2) << "the name column near the right edge";
    EXPECT_GT(dari.find(0, QStringLiteral("#")).right(), dari.pageSize(0).width() - 60);
}

TEST_F(AccountsListPdfTest, TheDialogsChoicesStartFromTheListAndNeverGoBack)
{
    add(QStringLiteral("customer"), QStringLiteral("Karim"));
    add(QStringLiteral("vendor"), QStringLiteral("Zahir"));
    // Stays empty until the hook runs, so a click that never reaches it is told apart from one
    // that passes a default query.
    std::optional<AccountsListQuery> asked;
    AccountsLedgerScreen::Hooks hooks;
    hooks.print = [&](QWidget*, const AccountsListQuery& list) { asked = list; };
    AccountsLedgerScreen screen(env(), QStringLiteral("customer"), hooks);
    screen.resize(1100, 600);
    ASSERT_NE(screen.printButton(), nullptr);
    screen.printButton()->click();
    ASSERT_TRUE(asked.has_value());
    EXPECT_EQ(asked->typeFilter, QStringLiteral("customer"));

    AccountsListPrint dialog = print(*asked);
    EXPECT_EQ(dialog.preview.previewState().toString(), QStringLiteral("customer|type"));
    int rebuilds = 0;
    // The callback stands in for the preview: it counts a rebuild and then runs the change it was
    // handed, which is what applies the new choice.
    const QList<QWidget*> controls = dialog.preview.extraControls([&](const std::function<void()>& change) {
        ++rebuilds;
        change();
    });
    ASSERT_EQ(controls.size(), 1);
    auto* type = controls.front()->findChild<QComboBox*>(QStringLiteral("printTypeFilter"));
    auto* az = controls.front()->findChild<PrintOptionChip*>(QStringLiteral("sortAZ"));
    auto* za = controls.front()->findChild<PrintOptionChip*>(QStringLiteral("sortZA"));
    ASSERT_TRUE(type && az && za);
    EXPECT_EQ(type->currentData().toString(), QStringLiteral("customer"));
    EXPECT_FALSE(az->selected()) << "the type order lights neither chip";
    EXPECT_FALSE(za->selected());
    za->click();
    type->setCurrentIndex(type->findData(QStringLiteral("vendor")));
    // Qt sends activated only when a user picks an entry, not for setCurrentIndex(), so the test
    // sends it itself. The count of 2 below, one for the chip and one for the type, also shows
    // that setting the index alone causes no rebuild.
    emit type->activated(type->currentIndex());
    EXPECT_EQ(rebuilds, 2);
    EXPECT_EQ(dialog.preview.previewState().toString(), QStringLiteral("vendor|name_desc"));
    const QString printed = text(dialog.build(a4PageFormat(), QStringLiteral("en")));
    EXPECT_TRUE(printed.contains(QStringLiteral("Zahir")));
    EXPECT_FALSE(printed.contains(QStringLiteral("Karim")));
    // The dialog works on its own copy of the query: after the switch to vendor and name_desc, the
    // screen still holds customer and type.
    EXPECT_EQ(screen.state().query().typeFilter, QStringLiteral("customer")) << "the list keeps its own choices";
    EXPECT_EQ(screen.state().query().sort, QStringLiteral("type"));
    qDeleteAll(controls);
}

} // namespace
