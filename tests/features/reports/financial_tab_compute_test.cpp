/*
 * Tests the report tabs as plain computations: choices and a period are packed into parameters, a
 * compute function turns these into a model, and the model is checked against figures worked out
 * separately. For the general ledger the reference is the full row list loaded in one go, against
 * which the counts, pages, tiles and totals are compared. The exchange and expense tabs are
 * checked against literal amounts from a few rows. Each test fills its own book before computing,
 * except the one that only takes the parameters there and back.
 */
#include "features/reports/financial_ledger_queries.h"

#include "financial_reports_test_support.h"

#include "base/localization/translate.h"
#include "domain/reports/ledger_report_tables.h"
#include "ui/state/report_tabs_state.h"

#include <gtest/gtest.h>

namespace financial_tab_compute_test {

namespace {

const TranslateFunction english = [](const QString& key) { return kv::t(key); };
// With a factor of 1.0 the amounts shown are the book's own, so expected texts can be made
// straight from stored sums.
const StatementCurrency afn{QStringLiteral("AFN"), QStringLiteral("AFN"), 1.0};

QDateTime at(int year, int month, int day, int hour = 10)
{
    return QDateTime(QDate(year, month, day), QTime(hour, 0));
}

QStringList texts(const QList<ReportCell>& cells)
{
    return ledgerCellTexts(cells);
}

// The ledger tabs computed without a window, over a book on a real file.
class FinancialTabComputeTest : public FinancialBookTest {
protected:
    // Adds one line to an entry and creates the entry on the first call for its id. Later calls
    // with that id reuse the entry, so their date is ignored; both sides of an entry are therefore
    // written with the same date. Nothing here checks that the entry balances, which is left to
    // the caller's pair of calls.
    void line(const QString& entry, const QDateTime& date, const QString& account, double debit, double credit)
    {
        if (!db().journalEntries().findByKey(entry)) {
            auto row = JournalEntriesCompanion::insert(entry, tenant);
            row.entryDate = date;
            row.createdAt = date;
            db().journalEntries().insert(row);
        }
        // The running number keeps line ids apart even when an account appears twice in one entry.
        auto row = JournalLinesCompanion::insert(entry + account + QString::number(++m_lines), entry, account);
        row.debit = debit;
        row.credit = credit;
        db().journalLines().insert(row);
    }
    // Two customers sharing code 1200-1 (one run), another customer, a supplier, cash.
    void book()
    {
        // Accounts c1 and c1b share a code but not an id or a name, so code that tells accounts
        // apart by code alone would mix their lines.
        addAccount(QStringLiteral("c1"), QStringLiteral("1200-1"), QStringLiteral("Zed"), QStringLiteral("asset"),
                   QStringLiteral("debit"));
        addAccount(QStringLiteral("c1b"), QStringLiteral("1200-1"), QStringLiteral("Zed Two"), QStringLiteral("asset"),
                   QStringLiteral("debit"));
        addAccount(QStringLiteral("c2"), QStringLiteral("1200-2"), QStringLiteral("adam"), QStringLiteral("asset"),
                   QStringLiteral("debit"));
        addAccount(QStringLiteral("v1"), QStringLiteral("2000-1"), QStringLiteral("Supplier"), QStringLiteral("liability"),
                   QStringLiteral("credit"));
        addAccount(QStringLiteral("cash"), QStringLiteral("1000"), QStringLiteral("Cash"), QStringLiteral("asset"),
                   QStringLiteral("debit"));
        const QString parties[] = {QStringLiteral("c1"), QStringLiteral("c1b"), QStringLiteral("c2"), QStringLiteral("v1")};
        for (int i = 0; i < 37; ++i) {
            // The party repeats every 4 entries and the credit every 5, so all four parties
            // receive both debits and credits: the credits at i = 0, 5, 10 and 15 go to c1, c1b,
            // c2 and v1.
            const QString party = parties[i % 4];
            const QString id = QStringLiteral("e%1").arg(i, 2, 10, QLatin1Char('0'));
            // Months run from January to June and days stop at 27, so every date exists, February
            // included. Entry dates do not follow the order of insertion: i = 5 falls on 6 June, i
            // = 6 on 7 January.
            const QDateTime date = at(2025, 1 + i % 6, 1 + i % 27, 8 + i % 5);
            const double amount = 10.0 + i;
            // Every fifth a credit to the party; a few lines of 0 and 0.
            if (i % 5 == 0) {
                line(id, date, party, 0, amount);
                line(id, date, QStringLiteral("cash"), amount, 0);
            } else {
                // Zero lines come from i = 7, 14, 21 and 28. The multiples 0 and 35 also divide by
                // 5 and have already taken the credit branch with their full amounts.
                line(id, date, party, i % 7 == 0 ? 0 : amount, 0);
                line(id, date, QStringLiteral("cash"), 0, i % 7 == 0 ? 0 : amount);
            }
        }
        // Many lines of one account on one day, and lines at either edge of a day.
        for (int j = 0; j < 6; ++j) {
            const QString id = QStringLiteral("d%1").arg(j);
            // Six lines of c2 at 9:00 to 14:00 with amounts 3 to 8. Entry e13 of the loop above
            // also falls on 14 February, at 11:00, the same moment as d2, so two entries tie on
            // their time.
            line(id, at(2025, 2, 14, 9 + j), QStringLiteral("c2"), 3.0 + j, 0);
            line(id, at(2025, 2, 14, 9 + j), QStringLiteral("cash"), 0, 3.0 + j);
        }
        for (const QTime& time : {QTime(0, 0), QTime(23, 59, 59)}) {
            // The time goes into the id, giving edge000000 and edge235959, two entries at the
            // first and last second of 1 March.
            const QString id = QStringLiteral("edge") + time.toString(QStringLiteral("hhmmss"));
            line(id, QDateTime(QDate(2025, 3, 1), time), QStringLiteral("c2"), 2, 0);
            line(id, QDateTime(QDate(2025, 3, 1), time), QStringLiteral("v1"), 0, 2);
        }
    }
    // Leaving a bound out means the edge of the 2025 working year, while passing std::nullopt
    // means no bound on that side.
    ReportParams params(const LedgerChoices& choices, std::optional<QDateTime> from = year2025().startDate,
                        std::optional<QDateTime> to = year2025().endDate, const StatementCurrency& currency = afn)
    {
        ReportParams base;
        base.tenant = tenant;
        base.tr = english;
        return ledgerTabParams(base, {from, to}, choices, currency);
    }

    int m_lines = 0;
};

TEST_F(FinancialTabComputeTest, TheParametersCarryTheChoicesAndTheCurrencyBothWays)
{
    LedgerChoices choices;
    choices.accountId = QStringLiteral("c1");
    choices.group = QStringLiteral("customer");
    choices.journalType = QStringLiteral("credit");
    choices.ascending = false;
    choices.expenseTypeId = QStringLiteral("fuel");
    // One seventieth has no finite decimal form, so the comparison below fails if the factor is
    // written with too few digits.
    const StatementCurrency usd{QStringLiteral("$"), QStringLiteral("USD"), 1.0 / 70.0};
    const ReportParams p = params(choices, at(2025, 2, 1), std::nullopt, usd);
    const LedgerChoices back = ledgerChoicesOf(p);
    EXPECT_EQ(back.accountId, choices.accountId);
    EXPECT_EQ(back.group, choices.group);
    EXPECT_EQ(back.journalType, choices.journalType);
    EXPECT_EQ(back.expenseTypeId, choices.expenseTypeId);
    EXPECT_FALSE(back.ascending);
    // Untouched choices must come back as the defaults: ascending order and no account, rather
    // than an account with an empty id.
    EXPECT_TRUE(ledgerChoicesOf(params({})).ascending);
    EXPECT_FALSE(ledgerChoicesOf(params({})).accountId);
    const StatementCurrency shown = ledgerCurrencyOf(p);
    EXPECT_EQ(shown.symbol, QStringLiteral("$"));
    EXPECT_EQ(shown.code, QStringLiteral("USD"));
    EXPECT_DOUBLE_EQ(shown.factor, 1.0 / 70.0) << "the factor survives its text";
    EXPECT_EQ(p.from, at(2025, 2, 1));
    EXPECT_FALSE(p.to);
}

// Every page the tab reads by its place is the slice of the whole list at that place, running
// balances included, in both directions and under every filter.
TEST_F(FinancialTabComputeTest, EveryPageByPlaceIsTheWholeListsSliceWithItsRunningBalances)
{
    book();
    struct Case {
        const char* name;
        std::optional<QString> account;
        std::optional<QString> group;
        std::optional<QString> side;
        std::optional<QDateTime> from;
        // Cases that give no end take the end of the working year. Even the whole book, which has
        // no start, is bounded above this way.
        std::optional<QDateTime> to = year2025().endDate;
    };
    // The bounds are set against particular entries. 1 March 9:00 and 1 March 12:00 both lie
    // between the two edge entries, and 14 February 11:00 is exactly the time of d2 and e13.
    const Case cases[] = {
        {"everything", std::nullopt, std::nullopt, std::nullopt, year2025().startDate},
        {"the whole book", std::nullopt, std::nullopt, std::nullopt, std::nullopt},
        {"debits", std::nullopt, std::nullopt, QStringLiteral("debit"), year2025().startDate},
        {"credits", std::nullopt, std::nullopt, QStringLiteral("credit"), year2025().startDate},
        {"one account", QStringLiteral("c1b"), std::nullopt, std::nullopt, year2025().startDate},
        {"suppliers", std::nullopt, QStringLiteral("vendor"), std::nullopt, year2025().startDate},
        {"from March", std::nullopt, std::nullopt, std::nullopt, at(2025, 3, 1, 9)},
        {"to midday", std::nullopt, std::nullopt, std::nullopt, year2025().startDate, at(2025, 2, 14, 11)},
        {"one customer's crowded day", QStringLiteral("c2"), std::nullopt, std::nullopt, at(2025, 2, 14, 0),
         at(2025, 3, 1, 12)},
    };
    for (const Case& c : cases) {
        for (const bool ascending : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (ascending ? " A–Z" : " Z–A"));
            LedgerChoices choices;
            choices.accountId = c.account;
            choices.group = c.group;
            choices.journalType = c.side;
            choices.ascending = ascending;
            const ReportParams p = params(choices, c.from, c.to);
            // The reference list uses the same period and a filter made from the same choices, so
            // a difference further down comes from counting or paging and not from another
            // selection.
            const std::vector<GeneralLedgerRow> whole
                = loadGeneralLedgerRows(db(), tenant, {c.from, c.to}, generalLedgerFilterOf(choices), english);
            // An empty reference would leave no row to compare, and the case would pass without
            // testing anything.
            ASSERT_FALSE(whole.empty());
            const ReportModel model = computeGeneralLedgerTab(db(), p);
            // The model carries the number of rows for the pager, while the rows themselves are
            // read page by page below.
            ASSERT_EQ(model.pagedRowCount, int(whole.size()));
            EXPECT_TRUE(model.rows().isEmpty()) << "the computation reads no rows";
            // A limit of 1 makes every row the first of its page, so its running balance has to
            // account for the rows before it without their being on the page.
            for (const int limit : {1, 4, 15}) {
                // The offset may reach the size itself. With 8 rows and a limit of 4 the offsets
                // are 0, 4 and 8, and the last page is expected to hold min(4, 0) = 0 rows.
                for (int offset = 0; offset <= int(whole.size()); offset += limit) {
                    const QList<ReportRow> page = readGeneralLedgerTabPage(db(), p, ReportPageRequest{offset, limit});
                    const int expected = std::min(limit, int(whole.size()) - offset);
                    ASSERT_EQ(page.size(), expected) << "offset " << offset << " limit " << limit;
                    for (int i = 0; i < expected; ++i) {
                        const GeneralLedgerRow& row = whole[size_t(offset + i)];
                        EXPECT_EQ(texts(page[i].cells), texts(generalLedgerCells(row, [](double a) { return afn.money(a); }, 1.0)))
                            << "offset " << offset << " row " << i;
                    }
                }
            }
            // A place beyond the end gives an empty page, not an error or the last page again.
            EXPECT_TRUE(readGeneralLedgerTabPage(db(), p, ReportPageRequest{int(whole.size()) + 3, 15}).isEmpty());
        }
    }
}

// What the old screen showed, computed without it: the tiles, the totals, the empty tab.
TEST_F(FinancialTabComputeTest, TheLedgerTabsModelsHoldTheTilesAndTotalsTheScreenShowed)
{
    book();
    // The empty filter matches the untouched choices given to the tab below, so both sides cover
    // the same lines of 2025.
    const std::vector<GeneralLedgerRow> whole
        = loadGeneralLedgerRows(db(), tenant, {year2025().startDate, year2025().endDate}, {}, english);
    const LedgerTotals sums = generalLedgerTotals(whole);
    const ReportModel ledger = computeGeneralLedgerTab(db(), params({}));
    // The size is asserted first because the checks below index the tiles directly; a failed
    // ASSERT ends the test before they run.
    ASSERT_EQ(ledger.tiles.size(), 3);
    const auto money = [](double amount) { return afn.money(amount); };
    EXPECT_EQ(ledger.tiles[0].value.shownText({}), money(sums.first));
    EXPECT_EQ(ledger.tiles[1].value.shownText({}), money(sums.second));
    EXPECT_EQ(ledger.tiles[2].value.shownText({}), money(sums.first - sums.second));
    ASSERT_TRUE(ledger.totals());
    EXPECT_EQ(texts(*ledger.totals()), texts(generalLedgerTotalsCells(whole, money, 1.0, english)));
    // The columns are compared with those of a model built from no rows at all, so they must not
    // depend on the data.
    EXPECT_EQ(ledger.columns, generalLedgerModel({}, money, 1.0, english).columns);

    // Shown in dollars the texts and the CSV's numbers follow the factor.
    const StatementCurrency usd{QStringLiteral("$"), QStringLiteral("USD"), 0.5};
    const ReportModel inDollars = computeGeneralLedgerTab(db(), params({}, year2025().startDate, year2025().endDate, usd));
    // The expected text is made from the unconverted sum, since the currency is what applies the
    // factor. The tile's number is already converted: a sum of 100 must be held as 50.
    EXPECT_EQ(inDollars.tiles[0].value.shownText({}), usd.money(sums.first));
    EXPECT_DOUBLE_EQ(inDollars.tiles[0].value.value, sums.first * 0.5);

    // The book's last entries are in June 2025, so this period is empty. The tiles must still be
    // there and show zero, while the totals row is left out.
    const ReportModel none = computeGeneralLedgerTab(db(), params({}, at(2030, 1, 1), at(2030, 12, 31)));
    EXPECT_EQ(none.pagedRowCount, 0);
    EXPECT_FALSE(none.totals()) << "no totals row for nothing";
    EXPECT_EQ(none.tiles[0].value.shownText({}), QStringLiteral("AFN 0.00"));
}

TEST_F(FinancialTabComputeTest, TheExpenseAndExchangeTabsComputeWhatTheirRowsMake)
{
    addAccount(QStringLiteral("fx"), QStringLiteral("4300"), QStringLiteral("Exchange Gain/Loss"), QStringLiteral("income"),
               QStringLiteral("credit"));
    addAccount(QStringLiteral("bank"), QStringLiteral("1100"), QStringLiteral("Bank"), QStringLiteral("asset"),
               QStringLiteral("debit"));
    // A gain credits the exchange account, here 12.50 against the bank; the loss of 7.00 the next
    // day debits it.
    line(QStringLiteral("g"), at(2025, 4, 1), QStringLiteral("bank"), 12.5, 0);
    line(QStringLiteral("g"), at(2025, 4, 1), QStringLiteral("fx"), 0, 12.5);
    line(QStringLiteral("l"), at(2025, 4, 2), QStringLiteral("fx"), 7, 0);
    line(QStringLiteral("l"), at(2025, 4, 2), QStringLiteral("bank"), 0, 7);
    db().expenseTypes().insert(ExpenseTypesCompanion::insert(QStringLiteral("fuel"), tenant, QStringLiteral("Fuel")));
    db().expenseTypes().insert(ExpenseTypesCompanion::insert(QStringLiteral("rent"), tenant, QStringLiteral("Rent")));
    // Writes only the expense record and no journal lines, so these amounts do not reach the
    // exchange figures checked below.
    const auto expense = [this](const char* id, const char* type, double amount, const QDateTime& date) {
        auto row = ExpensesCompanion::insert(QString::fromLatin1(id), tenant, QString::fromLatin1(type), amount);
        row.expenseDate = date;
        row.paymentMethod = QStringLiteral("cash");
        db().expenses().insert(row);
    };
    expense("x1", "fuel", 100, at(2025, 3, 1));
    expense("x2", "rent", 40, at(2025, 3, 2));
    expense("x3", "fuel", 5, at(2024, 3, 2));

    const ReportModel fx = computeFxGainLossTab(db(), params({}));
    ASSERT_EQ(fx.rows().size(), 2);
    // Rows come newest first, so the loss of 2 April is row 0 and the gain of 1 April row 1. The
    // tone sits on the amount's own cell, 4 for a loss and 3 for a gain.
    EXPECT_EQ(fx.rows()[0].cells[4].tone, ReportCellTone::Bad) << "the newest line, a loss";
    EXPECT_EQ(fx.rows()[1].cells[3].tone, ReportCellTone::Good);
    EXPECT_FALSE(fx.rows()[1].cells[2].tone);
    QStringList tiles;
    for (const ReportTile& tile : fx.tiles)
        tiles << tile.value.shownText({});
    // Gains, losses, their difference 12.50 - 7.00 = 5.50, and the number of lines.
    EXPECT_EQ(tiles, (QStringList{QStringLiteral("AFN 12.50"), QStringLiteral("AFN 7.00"), QStringLiteral("AFN 5.50"),
                                  QStringLiteral("2")}));
    EXPECT_EQ(fx.tiles[2].tone, ReportTile::Tone::Positive);

    const ReportModel all = computeExpenseTab(db(), params({}));
    ASSERT_EQ(all.rows().size(), 2) << "the 2024 expense is outside the period";
    // 100 of fuel and 40 of rent; the 5 from 2024 would make it 145.
    EXPECT_EQ(all.tiles[0].value.shownText({}), QStringLiteral("AFN 140.00"));
    LedgerChoices fuel;
    fuel.expenseTypeId = QStringLiteral("fuel");
    const ReportModel fuelOnly = computeExpenseTab(db(), params(fuel));
    // Both filters apply together: x1 remains, x2 is of another type and x3, though fuel, is
    // outside the period.
    ASSERT_EQ(fuelOnly.rows().size(), 1);
    EXPECT_EQ(fuelOnly.rows()[0].cells[2].text, QStringLiteral("Fuel"));
    EXPECT_EQ(fuelOnly.tiles[1].value.shownText({}), QStringLiteral("1"));

    const ReportLookups lookups = financialReportLookups(db(), params({}));
    const QList<ReportFilterOption> types = lookups.value(QString::fromLatin1(kExpenseTypesLookup));
    ASSERT_EQ(types.size(), 2);
    // An option pairs the label shown with the id, the same id that the fuel choice above puts in
    // expenseTypeId.
    EXPECT_EQ(types[0], (ReportFilterOption{QStringLiteral("Fuel"), QStringLiteral("fuel")}));
}

} // namespace

} // namespace financial_tab_compute_test
