/*
 * Prints the ledger statement of one account and reads the finished PDF back as text, positions
 * and pixels. A test posts entries into the fixture's database, describes the wanted view with a
 * CurrencyLedgerCardState and prints it, either through build() or through the
 * accountStatementPrint() that the print dialog uses. The clock is fixed where the texts of two
 * builds are compared. The last two tests split the print into a preparing step and a job run on
 * another thread, and compare the result with the direct build.
 */
#include "base/solar_hijri.h"
#include "database/business_database.h"
#include "database/interface_database.h"
#include "domain/accounting/expense_service.h"
#include "domain/accounting/ledger_fixture.h"
#include "domain/accounting/system_cash_account.h"
#include "print/account_statement_pdf.h"
#include "print/pdf_fonts.h"
#include "platform/business_files/active_account.h"
#include "print/pdf_read_back.h"
#include "session/translation_cache.h"
#include "ui/state/currency_ledger_card_state.h"
#include "ui/widgets/account_statement_print.h"
#include "ui/widgets/print_option_chip.h"

#include <QAbstractButton>

#include <thread>

#include <gtest/gtest.h>

namespace {

// These must equal the ids that addParty() makes from the type and the name, since the tests post
// to the accounts by these constants.
const QString customer = QStringLiteral("acc-customer-Karim");
const QString vendor = QStringLiteral("acc-vendor-Zahir");

// Whether the box holds ink of about the colour (each channel within 40).
bool inkOfColour(const PdfReadBack& pdf, int page, const QRectF& area, const QColor& colour)
{
    // PDF positions are in points; at four pixels to the point, thin strokes have pixels of their
    // full colour instead of only blends with the page.
    constexpr double scale = 4;
    const QImage image = pdf.render(page, scale);
    // The box is rounded outward, so ink at its edge counts, and then cut to the image, so no
    // pixel outside is read. A null box, as for a text that was not found, leaves no pixels and
    // the answer is false.
    const QRect pixels = QRectF(area.topLeft() * scale, area.size() * scale).toAlignedRect() & image.rect();
    for (int y = pixels.top(); y <= pixels.bottom(); ++y) {
        for (int x = pixels.left(); x <= pixels.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // The limit of 40 lets slightly blended pixels count but keeps greys out. For the red
            // 0xD32F2F, red must lie within 172 to 250 and green within 8 to 86, which no grey can
            // meet.
            if (std::abs(c.red() - colour.red()) < 40 && std::abs(c.green() - colour.green()) < 40
                && std::abs(c.blue() - colour.blue()) < 40)
                return true;
        }
    }
    return false;
}

// The darkest grey level of the box: about 0x61 for grey text, near 0 for black.
int darkestGrey(const PdfReadBack& pdf, int page, const QRectF& area)
{
    constexpr double scale = 4;
    const QImage image = pdf.render(page, scale);
    const QRect pixels = QRectF(area.topLeft() * scale, area.size() * scale).toAlignedRect() & image.rect();
    // Starts at white, so an empty box gives 255 and cannot be taken for dark text.
    int darkest = 255;
    for (int y = pixels.top(); y <= pixels.bottom(); ++y) {
        for (int x = pixels.left(); x <= pixels.right(); ++x)
            darkest = std::min(darkest, qGray(image.pixel(x, y)));
    }
    return darkest;
}

class AccountStatementPrintTest : public LedgerTest {
protected:
    void SetUp() override
    {
        // The base class comes first because db() and the currencies changed below are its work.
        LedgerTest::SetUp();
        testTheme();
        // The tests search for amounts such as "$1235" and "Af80", so the symbols are set here and
        // do not depend on what the fixture seeded.
        db().customStatement(QStringLiteral("UPDATE currencies SET symbol = '$' WHERE id = ?"), {usd});
        db().customStatement(QStringLiteral("UPDATE currencies SET symbol = 'Af' WHERE id = ?"), {afn});
        addParty(QStringLiteral("customer"), QStringLiteral("Karim"));
        addParty(QStringLiteral("vendor"), QStringLiteral("Zahir"));
        db().customStatement(QStringLiteral("UPDATE accounts SET phone = '0700 111 222' WHERE id = ?"), {customer});
    }

    InvoicePrintRef ref(AppDatabase* database = nullptr)
    {
        InvoicePrintRef ref;
        // The fixture owns the database, so the shared pointer gets a deleter that does nothing; a
        // print made from this reference must not outlive the test. Passing another database, such
        // as the counting one, lets a test see which statements a print runs.
        ref.db = std::shared_ptr<AppDatabase>(database ? database : &db(), [](AppDatabase*) {});
        ref.tenantId = tenant;
        ref.translations = builtinTranslationSet();
        ref.currentTranslations = ref.translations.value(QStringLiteral("en"));
        ref.activeLanguages = {{QStringLiteral("en"), false}, {QStringLiteral("ps"), true}};
        return ref;
    }

    QByteArray build(const CurrencyLedgerCardState& card, bool detailed, bool decimals,
                     const QString& language = QStringLiteral("en"), int pageSize = 500)
    {
        AccountStatementPdfOptions options;
        // The number of ledger rows read at a time, not the rows on a sheet of paper. 500 is more
        // than these tests post, so only a test that passes a smaller size reads in several steps.
        options.pageSize = pageSize;
        // The fixed moment makes the "Generated on" line predictable and lets the text of two
        // builds be compared as a whole.
        options.clock = [] { return QDateTime(QDate(2026, 6, 1), QTime(14, 7, 9)); };
        return buildLedgerPdf(a4PageFormat(), language, detailed, decimals, accountStatementRequest(card), ref(), options);
    }

    // Without a fiscal year view the card covers the entries of all years.
    static CurrencyLedgerCardState card(const QString& type, const QString& id, std::optional<FiscalYearView> view = {})
    {
        return CurrencyLedgerCardState(type, id, CurrencyLedgerCardMode::fullPanel, std::move(view));
    }
};

TEST_F(AccountStatementPrintTest, MoneyFollowsTheDecimalsSwitchAndNegativeBalancesPrintRed)
{
    // 1234.56 - 2484.56 = -1250.00. Both amounts have a fraction above one half, so without
    // decimals they print rounded up as 1235 and 2485, where cutting would give 1234 and 2484.
    post(QStringLiteral("customer"), customer, usd, 1234.56, QStringLiteral("debit"), at(2026, 3, 5));
    post(QStringLiteral("customer"), customer, usd, 2484.56, QStringLiteral("credit"), at(2026, 3, 6));
    const CurrencyLedgerCardState statement = card(QStringLiteral("customer"), customer);

    struct Case {
        bool decimals;
        QStringList inOrder;
    };
    const Case cases[] = {
        {false,
         {"ACCOUNT STATEMENT",
          "Generated on 2026-06-01 14:07:09",
          "Karim",
          "0700 111 222",
          "Balance: $-1250",
          "Period:",
          "05/03/2026 – 06/03/2026",
          "Summary",
          "Date",
          "Description",
          "Module",
          "Debit",
          "Credit",
          "Balance",
          "05/03/2026",
          "Adjustment (USD)",
          "$1235",
          "—",
          "$1235",
          "06/03/2026",
          "—",
          "$2485",
          "$-1250"}},
        {true, {"Balance: $-1250.00", "05/03/2026", "$1234.56", "—", "$1234.56", "06/03/2026", "—", "$2484.56", "$-1250.00"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.decimals ? "with decimals" : "without decimals");
        const QByteArray bytes = build(statement, false, c.decimals);
        const QString text = PdfReadBack(bytes).compactTextOfAll();
        // missingInOrder() gives an empty text when the wanted texts all appear one after the
        // other. It copes with the spaces in them, while a plain contains() on the compact text
        // needs them written without spaces.
        EXPECT_EQ(missingInOrder(text, c.inOrder), QString()) << text.toStdString();
        EXPECT_EQ(c.decimals, text.contains(QStringLiteral("1234.56")));
    }
    const PdfReadBack pdf(build(statement, false, true));
    // Below the header, right of the credit column: the balance column alone, where only the
    // second row's -1250.00 is negative.
    const QRectF credit = pdf.find(0, QStringLiteral("Credit"));
    // A heading that was not found would give a null box, and the area computed from it would
    // cover a wrong part of the page.
    ASSERT_FALSE(credit.isNull());
    const QRectF balances(credit.left() + 70, credit.bottom() + 2, pdf.pageSize(0).width() - credit.left() - 70, 200);
    EXPECT_TRUE(inkOfColour(pdf, 0, balances, QColor(0xD3, 0x2F, 0x2F))) << "the running balance of -1250 in red";
}

TEST_F(AccountStatementPrintTest, ACashStatementOfAnExpenseReadsInTheReadersLanguageAndTheTypedNameAsTyped)
{
    // The system cash account pays a typed expense type; the entry is stored as "Expense: Fuel".
    const QString cash = resolveDefaultCashAccountId(db(), tenant);
    db().expenseTypes().insert(ExpenseTypesCompanion::insert(QStringLiteral("fuel"), tenant, QStringLiteral("Fuel")));
    ExpenseService(db(), tenant)
        .recordExpense({QStringLiteral("fuel"), 40.0, usd, QStringLiteral("cash"), std::nullopt, std::nullopt, at(2026, 3, 5),
                        std::nullopt, std::nullopt, std::nullopt});
    const auto stored = db().journalEntries().select(Query{.where = QStringLiteral("reference_type = 'expense'")});
    ASSERT_EQ(stored.size(), 1u);
    // The cases below look for the word in the reader's language. They prove a translation only if
    // the stored text really is the English one, so that is settled first.
    ASSERT_EQ(stored.front().description, QStringLiteral("Expense: Fuel")) << "the stored text is kept as written";

    const CurrencyLedgerCardState statement = card(QStringLiteral("cash"), cash);
    struct Case {
        const char* language;
        QStringList shown;
        QStringList absent;
    };
    // Right-to-left text reads back in drawing order, so the words are looked for one by one.
    const Case cases[] = {
        {"en", {"Cash", "Expense:Fuel(USD)", "Category:Fuel"}, {}},
        {"ps", {"Fuel", "صندوق"}, {"Expense", "Cash", "Category"}},
        {"fa", {"مصرف", "Fuel", "صندوق"}, {"Expense", "Cash", "Category"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        // The read-back text has no spaces.
        const QString text = PdfReadBack(build(statement, true, true, QString::fromLatin1(c.language))).compactTextOfAll();
        for (const QString& shown : c.shown)
            EXPECT_TRUE(text.contains(shown)) << shown.toStdString() << "\n" << text.toStdString();
        for (const QString& absent : c.absent)
            EXPECT_FALSE(text.contains(absent)) << absent.toStdString() << "\n" << text.toStdString();
    }
}

TEST_F(AccountStatementPrintTest, TheDialogsModeStartsFromTheCardAndNeverGoesBack)
{
    const QString cashCoa = addChartAccount(QStringLiteral("coa-cash"), QStringLiteral("1000"), at(2026, 1, 1));
    db().journalEntries().insert(JournalEntriesCompanion::insert(QStringLiteral("je-1"), tenant));
    auto debit = JournalLinesCompanion::insert(QStringLiteral("jl-1"), QStringLiteral("je-1"), cashCoa);
    debit.debit = 80;
    debit.description = QStringLiteral("Cash taken");
    db().journalLines().insert(debit);
    // This line points at a chart account that does not exist. The detailed print still lists it,
    // with a dash in place of the account: "—: Cr Af80".
    auto credit = JournalLinesCompanion::insert(QStringLiteral("jl-2"), QStringLiteral("je-1"), QStringLiteral("coa-gone"));
    credit.credit = 80;
    db().journalLines().insert(credit);
    // The ledger entry names je-1 as its source, which is how the detailed print finds the two
    // journal lines to show below it.
    addEntry(QStringLiteral("customer"), customer, afn, 80, QStringLiteral("debit"), at(2026, 4, 2),
             QStringLiteral("exchange_journal"), QStringLiteral("je-1"), QStringLiteral("JV 7"));

    CurrencyLedgerCardState statement = card(QStringLiteral("customer"), customer);
    // Returns the key itself, so the labels of the controls can be compared with translation keys.
    // The PDF takes its words from the translations in ref() instead.
    const auto tr = [](const QString& key) { return key; };
    AccountStatementPrint print = accountStatementPrint(
        statement, [this] { return ref(); }, false, tr);
    // The state text is "detailed|decimals", so a change of either option gives a different text.
    EXPECT_EQ(print.preview.previewState().toString(), QStringLiteral("false|false"));

    int rebuilds = 0;
    // The controls hand over a change as a function instead of making it themselves. The callback
    // runs it at once and counts the call, so a test can tell a click that asked for a new build
    // from one that did not.
    const QList<QWidget*> controls = print.preview.extraControls([&](const std::function<void()>& change) {
        ++rebuilds;
        change();
    });
    ASSERT_EQ(controls.size(), 1);
    const QList<QAbstractButton*> modes = controls.front()->findChildren<QAbstractButton*>(QStringLiteral("printModeChip"));
    ASSERT_EQ(modes.size(), 2);
    auto* decimals = controls.front()->findChild<PrintOptionChip*>(QStringLiteral("printDecimals"));
    ASSERT_NE(decimals, nullptr);
    EXPECT_EQ(modes[0]->text(), QStringLiteral("summary"));
    EXPECT_EQ(modes[1]->text(), QStringLiteral("switchToDetailedLedger"));
    EXPECT_TRUE(qobject_cast<PrintOptionChip*>(modes[0])->selected());
    EXPECT_FALSE(qobject_cast<PrintOptionChip*>(modes[1])->selected());
    EXPECT_FALSE(decimals->selected());

    const QString summary = PdfReadBack(print.build(a4PageFormat(), QStringLiteral("en"))).compactTextOfAll();
    // "Cash taken" stands only in a journal line, so finding it would mean that the summary prints
    // the details.
    EXPECT_FALSE(summary.contains(QStringLiteral("Cashtaken")));
    modes[1]->click();
    EXPECT_EQ(rebuilds, 1);
    EXPECT_EQ(print.preview.previewState().toString(), QStringLiteral("true|false"));
    const QString detailed = PdfReadBack(print.build(a4PageFormat(), QStringLiteral("en"))).compactTextOfAll();
    EXPECT_EQ(missingInOrder(detailed,
                             {"Period:", "Detailed Ledger", "02/04/2026", "JV 7 (AFN)",
                              "Chart 1000: Dr Af80 — Cash taken", "—: Cr Af80", "Af80"}),
              QString())
        << detailed.toStdString();
    EXPECT_FALSE(detailed.contains(QStringLiteral("SwitchtoDetailedLedger"))) << "the period line has a label of its own";
    modes[1]->click(); // a tap on the chosen mode keeps it
    // The second click still asks for a rebuild, but it sets the mode and does not toggle it, so
    // the print stays detailed.
    EXPECT_EQ(rebuilds, 2);
    EXPECT_TRUE(print.options->detailed);
    decimals->click();
    EXPECT_EQ(print.preview.previewState().toString(), QStringLiteral("true|true"));
    // The print works on options of its own, copied from the card when it was made; what is chosen
    // in the dialog does not flow back.
    EXPECT_FALSE(statement.detailed()) << "the card keeps its mode";
    // The controls come without a parent, so the test deletes them. The chip pointers found inside
    // them are not to be used after this.
    qDeleteAll(controls);

    // Opened again, the dialog starts from the card's mode; a detailed card starts detailed.
    EXPECT_EQ(accountStatementPrint(
                  statement, [this] { return ref(); }, true, tr)
                  .preview.previewState()
                  .toString(),
              QStringLiteral("false|true"));
    statement.setDetailed(true);
    EXPECT_EQ(accountStatementPrint(
                  statement, [this] { return ref(); }, false, tr)
                  .preview.previewState()
                  .toString(),
              QStringLiteral("true|false"));
}

TEST_F(AccountStatementPrintTest, ACurrencyFilterNarrowsTheRowsButNotThePartyBlock)
{
    const FiscalYear closed2025 = calendarYear(QStringLiteral("fy-2025"), 2025, true);
    const FiscalYear open2026 = calendarYear(QStringLiteral("fy-2026"), 2026, false);
    // The postings of the closed year 2025 come back in 2026 as opening balances: $40 and Af900.
    // With the 2026 rows the balances become 40 + 10 = $50 and 900 - 300 = Af600.
    post(QStringLiteral("customer"), customer, usd, 40, QStringLiteral("debit"), at(2025, 5, 1));
    post(QStringLiteral("customer"), customer, afn, 900, QStringLiteral("debit"), at(2025, 6, 1));
    post(QStringLiteral("customer"), customer, usd, 10, QStringLiteral("debit"), at(2026, 2, 1));
    post(QStringLiteral("customer"), customer, afn, 300, QStringLiteral("credit"), at(2026, 2, 2));
    CurrencyLedgerCardState statement
        = card(QStringLiteral("customer"), customer, FiscalYearView{std::nullopt, open2026, {closed2025}, true});

    struct Case {
        const char* name;
        std::optional<QString> currency;
        QStringList inOrder;
        QStringList absent;
    };
    // With the dollar filter the party block still shows Af600, so the absent texts use Af900 and
    // Af300, which occur only in the rows. The period shrinks to 1 February, because the row of 2
    // February is in afghanis.
    const Case cases[] = {
        {"every currency",
         std::nullopt,
         {"Balance: $50", "Balance: Af600", "Period:", "01/02/2026 – 02/02/2026", "Summary", "Opening Balance", "Af900",
          "Opening Balance", "$40", "01/02/2026", "$10", "$50", "02/02/2026", "Af300", "Af600"},
         {}},
        {"dollars only",
         usd,
         {"Balance: $50", "Balance: Af600", "01/02/2026 – 01/02/2026", "USD", "Summary", "Opening Balance", "$40", "01/02/2026",
          "$50"},
         {"Af900", "Af300", "02/02/2026"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One card serves both cases, so the filter is set in each round, also back to no
        // currency.
        statement.setSelectedCurrencyId(c.currency);
        const QString text = PdfReadBack(build(statement, false, false)).compactTextOfAll();
        EXPECT_EQ(missingInOrder(text, c.inOrder), QString()) << text.toStdString();
        for (const QString& absent : c.absent)
            EXPECT_FALSE(text.contains(absent)) << absent.toStdString();
    }
}

TEST_F(AccountStatementPrintTest, AClosedYearPrintsItsClosingBalancesWithoutBroughtForwardRows)
{
    const FiscalYear closed2025 = calendarYear(QStringLiteral("fy-2025"), 2025, true);
    const FiscalYear open2026 = calendarYear(QStringLiteral("fy-2026"), 2026, false);
    // For a vendor a credit raises the balance: 40 from 2024 less 15 in 2025 leaves $25 at the end
    // of 2025. The 100 of January 2026 would make it $125 and must not count.
    post(QStringLiteral("vendor"), vendor, usd, 40, QStringLiteral("credit"), at(2024, 5, 1));
    // The last second of the year must still belong to it; an end taken at midnight of 31 December
    // would lose this row and leave $40.
    post(QStringLiteral("vendor"), vendor, usd, 15, QStringLiteral("debit"), QDateTime(QDate(2025, 12, 31), QTime(23, 59, 59)));
    post(QStringLiteral("vendor"), vendor, afn, 700, QStringLiteral("credit"), at(2025, 7, 1));
    post(QStringLiteral("vendor"), vendor, usd, 100, QStringLiteral("credit"), at(2026, 1, 3));
    const CurrencyLedgerCardState statement
        = card(QStringLiteral("vendor"), vendor, FiscalYearView{closed2025, open2026, {closed2025}, true});
    // The running balance ends at $25.00 although the 40 from 2024 has no row of its own in the
    // print. The period starts with the first printed row, on 1 July 2025.
    const QString text = PdfReadBack(build(statement, false, true)).compactTextOfAll();
    // Closing order follows the first row of each currency: dollars from 2024, then afghanis.
    EXPECT_EQ(missingInOrder(text,
                             {"Balance: $25.00", "Balance: Af700.00", "Period:", "01/07/2025 – 31/12/2025", "01/07/2025",
                              "Af700.00", "31/12/2025", "$15.00", "$25.00"}),
              QString())
        << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("OpeningBalance")));
    EXPECT_FALSE(text.contains(QStringLiteral("$125.00"))) << "today's balance is not the year's";
}

TEST_F(AccountStatementPrintTest, PeriodsWithoutRowsAndTheirDates)
{
    const FiscalYear closed2025 = calendarYear(QStringLiteral("fy-2025"), 2025, true);
    const FiscalYear open2026 = calendarYear(QStringLiteral("fy-2026"), 2026, false);
    post(QStringLiteral("customer"), customer, usd, 40, QStringLiteral("debit"), at(2025, 5, 1));

    struct Case {
        const char* name;
        std::optional<FiscalYearView> view;
        std::optional<QDate> from;
        std::optional<QDate> to;
        QStringList inOrder;
        bool table;
    };
    // The period line takes the chosen range first, even if just one end is set, and otherwise the
    // dates of the printed rows. Brought forward rows add no date, so a statement made only of
    // them shows a dash at both ends, yet it still gets a table.
    const Case cases[] = {
        {"a range without rows",
         std::nullopt,
         QDate(2026, 3, 1),
         QDate(2026, 3, 31),
         {"Period:", "01/03/2026 – 31/03/2026", "No transactions in this period"},
         false},
        {"brought forward rows alone make the table",
         FiscalYearView{std::nullopt, open2026, {closed2025}, true},
         std::nullopt,
         std::nullopt,
         {"Period:", "— – —", "Date", "Opening Balance", "$40"},
         true},
        {"without a range the period runs over the printed rows",
         std::nullopt,
         std::nullopt,
         std::nullopt,
         {"Period:", "01/05/2025 – 01/05/2025", "Date", "01/05/2025", "$40"},
         true},
        {"no rows at all",
         std::nullopt,
         std::nullopt,
         QDate(2024, 1, 1),
         {"Period:", "— – 01/01/2024", "No transactions"},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CurrencyLedgerCardState statement = card(QStringLiteral("customer"), customer, c.view);
        statement.setDateRange(c.from, c.to);
        const QString text = PdfReadBack(build(statement, false, false)).compactTextOfAll();
        EXPECT_EQ(missingInOrder(text, c.inOrder), QString()) << text.toStdString();
        // Either the table or the notice is printed, not both. "Description" stands for the table,
        // as it is one of its column headings.
        EXPECT_EQ(text.contains(QStringLiteral("Notransactionsinthisperiod")), !c.table);
        EXPECT_EQ(text.contains(QStringLiteral("Description")), c.table);
    }
    // The same with nothing listed at all: both ends print as a dash.
    db().customStatement(QStringLiteral("DELETE FROM currency_ledger_entries"));
    const QString empty = PdfReadBack(build(card(QStringLiteral("customer"), customer), false, false)).compactTextOfAll();
    EXPECT_EQ(missingInOrder(empty, {"Period:", "— – —", "No transactions in this period"}), QString()) << empty.toStdString();
}

TEST_F(AccountStatementPrintTest, UnrecordedPurchasesOddDirectionsAndGreyTotals)
{
    // The invoice is added without a ledger entry, so it appears in the list but does not move the
    // balance: the next row shows $30, not $530.
    addPurchaseInvoice(QStringLiteral("pi-7"), vendor, QStringLiteral("P-7"), 500, at(2026, 3, 2), QStringLiteral("unpaid"), usd);
    addEntry(QStringLiteral("vendor"), vendor, usd, 30, QStringLiteral("adjust"), at(2026, 3, 3), QStringLiteral("adjustment"));
    const QByteArray bytes = build(card(QStringLiteral("vendor"), vendor), false, false);
    const QString text = PdfReadBack(bytes).compactTextOfAll();
    // The invoice: its total in the debit column, dashes in credit and balance; the entry of
    // neither direction in the debit column (counted as a credit-normal party's increase).
    EXPECT_EQ(missingInOrder(text,
                             {"02/03/2026", "Purchase • P-7 (Paid) (USD)", "$500", "—", "—", "03/03/2026", "Adjustment (USD)",
                              "$30", "—", "$30"}),
              QString())
        << text.toStdString();
    const PdfReadBack pdf(bytes);
    const QRectF total = pdf.find(0, QStringLiteral("$500"));
    ASSERT_FALSE(total.isNull());
    const int darkest = darkestGrey(pdf, 0, total);
    // The two limits frame the expected grey of about 0x61. Black text would fall below 0x48, and
    // an empty or very pale box would come out above 0x80.
    EXPECT_GT(darkest, 0x48) << "grey, not black";
    EXPECT_LT(darkest, 0x80);
    const QRectF odd = pdf.find(0, QStringLiteral("$30"));
    EXPECT_TRUE(inkOfColour(pdf, 0, odd, QColor(0xD3, 0x2F, 0x2F))) << "a debit-column amount in red";
}

TEST_F(AccountStatementPrintTest, PashtoMirrorsTheTableButKeepsDatesLeftToRight)
{
    post(QStringLiteral("customer"), customer, usd, 75, QStringLiteral("debit"), at(2026, 3, 5));
    CurrencyLedgerCardState statement = card(QStringLiteral("customer"), customer);
    // The range gives the period line dates that differ from the row's 5 March, so a search for a
    // date finds the intended place.
    statement.setDateRange(QDate(2026, 3, 1), QDate(2026, 3, 31));
    const QByteArray english = build(statement, false, false);
    const QByteArray pashto = build(statement, false, false, QStringLiteral("ps"));
    const PdfReadBack en(english);
    const PdfReadBack ps(pashto);
    // The row's date and the first amount printed: the debit in English, the balance when mirrored.
    const auto positions = [](const PdfReadBack& pdf) {
        return std::pair(pdf.find(0, QStringLiteral("05/03/2026")), pdf.find(0, QStringLiteral("$75")));
    };
    const auto [enDate, enAmount] = positions(en);
    const auto [psDate, psAmount] = positions(ps);
    ASSERT_FALSE(enDate.isNull());
    ASSERT_FALSE(psDate.isNull()) << "the date reads left to right in Pashto too";
    const double width = en.pageSize(0).width();
    // The outer quarters of the page are used as bounds, so small changes of the column widths do
    // not matter while a table that is not mirrored still fails.
    EXPECT_LT(enDate.left(), width / 4);
    EXPECT_GT(psDate.right(), width * 3 / 4) << "the date column at the right edge";
    EXPECT_GT(psDate.left(), psAmount.right()) << "the amounts to the left of the date";
    EXPECT_GT(enAmount.left(), enDate.right());
    // The period's dates still read from start to end, left to right.
    const QRectF start = ps.find(0, QStringLiteral("01/03/2026"));
    const QRectF end = ps.find(0, QStringLiteral("31/03/2026"));
    // Both must be found first: two null boxes would both start at 0 and say nothing about the
    // order.
    ASSERT_FALSE(start.isNull() || end.isNull());
    EXPECT_LT(start.left(), end.left());
    EXPECT_TRUE(ps.compactText(0).contains(QStringLiteral("2026-06-0114:07:09"))) << "the build's moment left to right";
    EXPECT_TRUE(ps.compactText(0).contains(QStringLiteral("$75"))) << "the symbol before the amount";
    QString hijri = solarHijriText(at(2026, 3, 5));
    // The compact page text holds no spaces, so those between day, month and year are removed from
    // the expected text as well.
    hijri.remove(QLatin1Char(' '));
    EXPECT_TRUE(ps.compactText(0).contains(hijri)) << "the Solar Hijri date in its own order";
    EXPECT_FALSE(ps.compactText(0).contains(QStringLiteral("ACCOUNTSTATEMENT"))) << "the Pashto texts";
}

TEST_F(AccountStatementPrintTest, ALongStatementIsReadAPageAtATimeInOrder)
{
    // Sixty rows read seven at a time take nine reads, the last one with four rows, so the
    // boundaries fall in many places of the table.
    constexpr int n = 60;
    for (int i = 0; i < n; ++i)
        post(QStringLiteral("customer"), customer, usd, 10, QStringLiteral("debit"),
             QDateTime(QDate(2026, 1, 1).addDays(i), QTime(9, 0)));
    const QByteArray bytes = build(card(QStringLiteral("customer"), customer), false, false, QStringLiteral("en"), 7);
    // One sheet would not show that the heading is repeated, so the loop below needs at least two.
    EXPECT_GE(PdfReadBack(bytes).pageCount(), 2);
    const QString text = PdfReadBack(bytes).compactTextOfAll();
    QStringList balances;
    for (int i = 0; i < n; ++i)
        balances << QDate(2026, 1, 1).addDays(i).toString(QStringLiteral("dd/MM/yyyy"))
                 << QStringLiteral("$%1").arg((i + 1) * 10);
    EXPECT_EQ(missingInOrder(text, balances), QString()) << text.toStdString();
    const PdfReadBack pdf(bytes);
    for (int page = 0; page < pdf.pageCount(); ++page)
        EXPECT_EQ(pdf.compactText(page).count(QStringLiteral("Description")), 1) << "the header row opens page " << page;
}

TEST_F(AccountStatementPrintTest, ALogoThatDoesNotDecodeIsLeftOutAndThePrintWritesNothing)
{
    post(QStringLiteral("customer"), customer, usd, 5, QStringLiteral("debit"), at(2026, 3, 5));
    const auto setLogo = [this](const QString& value) {
        // The new row uses the same id for every case, so the row of the case before has to go
        // first.
        db().customStatement(QStringLiteral("DELETE FROM pos_settings WHERE setting_key = 'business_logo'"));
        auto row = PosSettingsCompanion::insert(QStringLiteral("set-logo"), tenant, QStringLiteral("business_logo"));
        row.settingValue = value;
        db().posSettings().insert(row);
    };
    // The place of the logo in points from the top left corner, 48 on a side. With a logo the
    // business name must start to the right of 28 + 48 = 76; without one it takes the free place.
    const QRectF logoBox(28, 28, 48, 48);
    struct Case {
        const char* name;
        QString value;
        bool logo;
    };
    // The first two values fail at different steps: one is not base64 at all, the other decodes to
    // bytes that are no image. Neither may stop the print.
    const Case cases[] = {
        {"no base64", QStringLiteral("not*base64!"), false},
        {"base64 of no image", QString::fromLatin1(QByteArray("plain text").toBase64()), false},
        {"a PNG", QString::fromLatin1(testPng(40, 40, QColor(0x10, 0x20, 0xC0)).toBase64()), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setLogo(c.value);
        // Cleared after the setting is written, so the list holds only what the build itself runs.
        counter().statements.clear();
        AccountStatementPdfOptions options;
        const QByteArray bytes
            = buildLedgerPdf(a4PageFormat(), QStringLiteral("en"), true, true,
                             accountStatementRequest(card(QStringLiteral("customer"), customer)), ref(&counted()), options);
        const PdfReadBack pdf(bytes);
        ASSERT_TRUE(pdf.ready());
        EXPECT_EQ(inkOfColour(pdf, 0, logoBox, QColor(0x10, 0x20, 0xC0)), c.logo);
        // The business name moves over for a logo only.
        EXPECT_EQ(pdf.find(0, QStringLiteral("Business Name")).left() > 28 + 48, c.logo);
        // A print has to leave the file as it was, so a statement that starts with anything but
        // SELECT fails the test.
        for (const QString& sql : counter().statements)
            EXPECT_TRUE(sql.trimmed().startsWith(QStringLiteral("SELECT"), Qt::CaseInsensitive)) << sql.toStdString();
    }
}

TEST_F(AccountStatementPrintTest, ThePreviewReadsFirstAndLaysOutOnAnotherThreadWithoutTouchingTheFile)
{
    // Debits and credits alternate and the days start over after the 28th, so several rows share a
    // date and the order within a day must also be the same in both ways of building.
    for (int i = 0; i < 40; ++i)
        post(QStringLiteral("customer"), customer, usd, 10 + i, i % 2 ? QStringLiteral("credit") : QStringLiteral("debit"),
             at(2026, 3, 1 + i % 28));
    const CurrencyLedgerCardState statement = card(QStringLiteral("customer"), customer);
    const auto tr = [](const QString& key) { return key; };
    AccountStatementPdfOptions options;
    options.clock = [] { return QDateTime(QDate(2026, 6, 1), QTime(14, 7, 9)); };
    AccountStatementPrint print = accountStatementPrint(
        statement, [this] { return ref(&counted()); }, true, tr, options);
    ASSERT_TRUE(print.preview.prepareInBackground) << "the preview builds in the background";
    const QString expected = PdfReadBack(print.build(a4PageFormat(), QStringLiteral("en"))).compactTextOfAll();
    ASSERT_TRUE(expected.contains(QStringLiteral("Karim")));

    // Both modes: the job reads nothing and gives what the direct build gives.
    for (const bool detailed : {false, true}) {
        SCOPED_TRACE(detailed);
        // The preview and the direct build share these options, so setting them here switches the
        // mode for both.
        print.options->detailed = detailed;
        const QString direct = PdfReadBack(print.build(a4PageFormat(), QStringLiteral("ps"))).compactTextOfAll();
        counter().statements.clear();
        const PdfJob job = print.preview.prepareInBackground(a4PageFormat(), QStringLiteral("ps"));
        // This also proves that the counting works; without it the unchanged count after the job
        // would mean little.
        EXPECT_FALSE(counter().statements.isEmpty()) << "a file without a worker is read while preparing";
        const qsizetype read = counter().statements.size();
        QByteArray bytes;
        std::thread worker([&] { bytes = job(); });
        // join() comes before the bytes and the count are read, so the two threads do not touch
        // them at the same time and no lock is needed.
        worker.join();
        EXPECT_EQ(counter().statements.size(), read) << "the job itself reads nothing";
        EXPECT_EQ(PdfReadBack(bytes).compactTextOfAll(), direct);
    }
}

TEST_F(AccountStatementPrintTest, WithTheBusinessOpenTheStatementIsReadOnItsWorkerFromTheJobsThread)
{
    for (int i = 0; i < 12; ++i)
        post(QStringLiteral("customer"), customer, afn, 100 + i, QStringLiteral("debit"), at(2026, 4, 1 + i));
    // Built from the fixture's own connection before the business is opened, with the same fixed
    // clock as below, so the two texts can be compared in full.
    const QString direct = PdfReadBack(build(card(QStringLiteral("customer"), customer), false, true)).compactTextOfAll();

    // Opens the fixture's file a second time, as a business with a worker of its own. The key has
    // to fit the one the fixture made the file with.
    auto business = std::make_shared<BusinessDatabase>(filePath(), databaseKeyForPassword(QStringLiteral("secret1")));
    business->waitUntilOpen();
    const std::shared_ptr<AppDatabase> shared = interfaceDatabaseOver(business);
    AccountMeta meta;
    meta.id = QStringLiteral("b1");
    meta.name = QStringLiteral("Shop");
    meta.dbPath = filePath();
    // The active account is global to the process; it is how a print can find the business, and
    // with it the worker, that belongs to the database it was given.
    ActiveAccount::set(shared, meta, business);
    const CurrencyLedgerCardState statement = card(QStringLiteral("customer"), customer);
    AccountStatementPdfOptions options;
    options.clock = [] { return QDateTime(QDate(2026, 6, 1), QTime(14, 7, 9)); };
    AccountStatementPrint print = accountStatementPrint(
        statement,
        [this, shared] {
            InvoicePrintRef open = ref();
            // The rest of the reference stays the fixture's; only the database changes to the one
            // that goes through the business.
            open.db = shared;
            return open;
        },
        true, [](const QString& key) { return key; }, options);
    PdfJob job = print.preview.prepareInBackground(a4PageFormat(), QStringLiteral("en"));
    ASSERT_TRUE(job);
    // The interface thread waits here with no event loop turning: the job needs none of it.
    QByteArray bytes;
    std::thread worker([&] { bytes = job(); });
    // The calling thread is blocked here. If the job sent work to it and waited for the answer,
    // neither side could go on and the test would hang.
    worker.join();
    EXPECT_EQ(PdfReadBack(bytes).compactTextOfAll(), direct);
    // The job is dropped first, so that whatever it holds of the open business is let go before
    // the account is cleared. Clearing keeps the global account from reaching the tests that
    // follow.
    job = {};
    ActiveAccount::clear();
}

} // namespace
