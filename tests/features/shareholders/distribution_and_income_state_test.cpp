/*
 * Runs the shareholder screens' state objects, loaders and posting functions together against a
 * seeded database and compares the figures shown and the rows written with worked values. Each
 * database test starts from the same book: two currencies, one closed and one open year, a sales
 * and a rent account, and a bank. The usual path is to insert raw journal lines or balances, load
 * them into a state object, read what it would show, then hand its request to a posting function
 * and read the ledger, the outbox and the state again. Tests that walk a table of cases share one
 * database across the cases, so they must clear what the previous case left or only read.
 */
#include "base/domain_input_error.h"
#include "database/database_base.h"
#include "domain/reports/report_model.h"
#include "features/shareholders/other_income_state.h"
#include "features/shareholders/profit_distribution_state.h"
#include "features/shareholders/shareholders_list_state.h"
#include "features/shareholders/shareholders_queries.h"
#include "money_fixture.h"

namespace {

// The distribution, the shareholders list and the other income on a real encrypted file: the
// figures each shows, and what each save posts, compared whole.
class DistributionAndIncomeTest : public MoneyTest {
protected:
    // Ids of the seeded rows. AFN is the base currency at rate 1 and USD is worth 70 of it, which
    // is where the factor 70 in the expected figures comes from.
    QString afn;
    QString usd;
    QString bank;

    // The base class has to be set up first, since the helpers below write through its database.
    // The order of the years' flags matters to the tests: 2024 is closed and refuses postings,
    // while 2025 is open and holds the dates that are meant to succeed.
    void SetUp() override
    {
        MoneyTest::SetUp();
        afn = addCurrency(QStringLiteral("AFN"), 1.0, true);
        usd = addCurrency(QStringLiteral("USD"), 70.0, false);
        addYear(QStringLiteral("fy-2024"), at(2024, 1, 1, 0), at(2024, 12, 31, 0), true, QStringLiteral("FY 2024"));
        addYear(QStringLiteral("fy-2025"), at(2025, 1, 1, 0), at(2025, 12, 31, 0), false, QStringLiteral("FY 2025"));
        // Only the two accounts that book() uses are needed: an income account of credit nature
        // and an expense account of debit nature. Profit is read from lines on these types.
        auto income = CoaAccountsCompanion::insert(QStringLiteral("coa-sales"), tenant, QStringLiteral("4000"), QStringLiteral("Sales"),
                                                   QStringLiteral("income"));
        income.accountNature = QStringLiteral("credit");
        db().coaAccounts().insert(income);
        auto expense = CoaAccountsCompanion::insert(QStringLiteral("coa-rent"), tenant, QStringLiteral("5000"), QStringLiteral("Rent"),
                                                    QStringLiteral("expense"));
        expense.accountNature = QStringLiteral("debit");
        db().coaAccounts().insert(expense);
        bank = addParty(QStringLiteral("bank"), QStringLiteral("Main"));
    }

    // One journal entry on the day: revenue credited to sales, expenses debited to rent.
    void book(const QDateTime& day, double revenue, double expenses)
    {
        // Static, so ids go on rising across the cases and tests of one run, and an entry never
        // reuses the id of an earlier one.
        static int next = 0;
        const QString id = QStringLiteral("je-%1").arg(++next);
        auto entry = JournalEntriesCompanion::insert(id, tenant);
        entry.entryDate = day;
        entry.referenceType = std::optional<QString>(QStringLiteral("sale"));
        db().journalEntries().insert(entry);
        // A zero side gets no line, so book(day, 0, 0) leaves an entry without lines. Rows are
        // inserted directly, not through a posting function, so the currency ledger stays
        // untouched.
        if (revenue != 0.0) {
            auto line = JournalLinesCompanion::insert(id + QStringLiteral("-r"), id, QStringLiteral("coa-sales"));
            line.credit = revenue;
            db().journalLines().insert(line);
        }
        if (expenses != 0.0) {
            auto line = JournalLinesCompanion::insert(id + QStringLiteral("-e"), id, QStringLiteral("coa-rent"));
            line.debit = expenses;
            db().journalLines().insert(line);
        }
    }
    // Writes the running balance directly, without ledger rows behind it. The key is built from
    // holder and currency, so one holder can have a balance in several currencies but only one in
    // each.
    void holdBalance(const QString& holder, const QString& currency, double balance)
    {
        auto row = CurrencyRunningBalancesCompanion::insert(QStringLiteral("rb-") + holder + currency, tenant,
                                                            QStringLiteral("shareholder"), holder, currency);
        row.balance = balance;
        db().currencyRunningBalances().insert(row);
    }
    // The tab's state after its opening sequence over the book as it stands.
    ProfitDistributionState opened(const QDateTime& from, const QDateTime& to, const std::optional<QString>& currency = {})
    {
        // The date given to the constructor is replaced as a period by the two assignments below,
        // so each caller decides the range.
        ProfitDistributionState state(at(2025, 6, 30));
        state.periodFrom = from;
        state.periodTo = to;
        state.number = shNextNumber(db(), tenant, ShareholderReference::distribution);
        state.applyCurrency(loadShPickedCurrency(db(), tenant, currency));
        // The ticket from requestFigures() must still be the newest when the answer is handed in,
        // otherwise takeFigures() returns false and the figures stay as they were.
        EXPECT_TRUE(state.takeFigures(state.requestFigures(), loadShPeriodFigures(db(), tenant, from, to)));
        state.setSplitInputs(loadShSplitInputs(db(), tenant));
        return state;
    }
    // Builds a request whose receiving account is the seeded bank. Without a currency the posting
    // is made in AFN, the base currency.
    OtherIncomeRequest income(const QString& owner, double amount, const QDateTime& date, const QString& note = {},
                              std::optional<QString> currency = std::nullopt)
    {
        return {owner, bank, amount, currency, date, note, QStringLiteral("Other income Debited to"),
                QStringLiteral("Other income Credited to")};
    }
};

TEST_F(DistributionAndIncomeTest, EveryCaseOfTheDistributionShowsAndPostsItsFigures)
{
    // A holder may have an empty balance list, which means that no running balance row exists for
    // him at all.
    struct Holder {
        const char* name;
        std::vector<std::pair<const char*, double>> balances; // currency code, balance
    };
    // One expected ledger row. The amount is in the row's own currency; the base amount is worked
    // out from the rate when the rows are compared.
    struct Posted {
        const char* holder;
        double amount;
        const char* direction;
        const char* currency;
    };
    // One book and what the tab must make of it. A case with a refusal stops before saving, so its
    // posted list is empty; a case without one is saved and its ledger rows are compared.
    struct Case {
        const char* what;
        double revenue;
        double expenses;
        std::vector<Holder> holders;
        std::optional<QString> currency;
        // Posts the whole profit once before the state under test is opened, so that state meets a
        // period already paid out.
        bool distributeFirst;
        bool periodBackwards;
        double otherIncome;
        // Shown in the picked currency.
        double shownRevenue;
        double shownAvailable;
        // Matched by index with the shareholders in the loaded split inputs, so the order here has
        // to be theirs.
        std::vector<double> percents;
        std::optional<ProfitDistributionState::Refusal> refusal;
        std::vector<Posted> posted;
    };
    using R = ProfitDistributionState::Refusal;
    // Worked figures: Ahmad's 1,000 AFN and 10 USD at 70 make 1,700 against Bashir's 700, so he
    // gets 1,700 / 2,400 = 70.83% and 708.33 of 1,000. Three equal shares of 1,000 round to 333.33
    // each, 999.99 together, and the missing cent goes to the first holder. 7,000 AFN in dollars
    // is 7,000 / 70 = 100, or 50 each. A loss of 500 is posted as positive amounts of 250 with the
    // direction debit. What remains counts as nothing at 0.004 but is kept unrounded at 0.006 and
    // posted as 0.01.
    const Case cases[] = {
        {"a new business", 0, 0, {{"Ahmad", {}}}, {}, false, false, 0, 0, 0, {100},
         R{QStringLiteral("netProfit"), QStringLiteral("0.00")}, {}},
        {"all distributed already", 1000, 0, {{"Ahmad", {{"AFN", 100}}}}, {}, true, false, 0, 1000, 0, {100},
         R{QStringLiteral("profitAlreadyDistributed"), QStringLiteral("0.00")}, {}},
        {"0.004 left is nothing", 0.004, 0, {{"Ahmad", {}}}, {}, false, false, 0, 0.004, 0, {100},
         R{QStringLiteral("netProfit"), QStringLiteral("0.00")}, {}},
        {"0.006 left is a cent", 0.006, 0, {{"Ahmad", {}}}, {}, false, false, 0, 0.006, 0.006, {100}, {},
         {{"Ahmad", 0.01, "credit", "AFN"}}},
        {"1,000 over 1,700 and 700", 1000, 0, {{"Ahmad", {{"AFN", 1000}, {"USD", 10}}}, {"Bashir", {{"AFN", 700}}}}, {}, false,
         false, 0, 1000, 1000, {1700.0 / 24, 700.0 / 24}, {},
         {{"Ahmad", 708.33, "credit", "AFN"}, {"Bashir", 291.67, "credit", "AFN"}}},
        {"three without a balance", 1000, 0, {{"Ahmad", {}}, {"Bashir", {}}, {"Karim", {}}}, {}, false, false, 0, 1000, 1000,
         {100.0 / 3, 100.0 / 3, 100.0 / 3}, {},
         {{"Ahmad", 333.34, "credit", "AFN"}, {"Bashir", 333.33, "credit", "AFN"}, {"Karim", 333.33, "credit", "AFN"}}},
        {"in dollars at 70", 7000, 0, {{"Ahmad", {{"AFN", 500}}}, {"Bashir", {{"AFN", 500}}}}, QStringLiteral("cur-USD"), false,
         false, 0, 100, 100, {50, 50}, {}, {{"Ahmad", 50, "credit", "USD"}, {"Bashir", 50, "credit", "USD"}}},
        {"a loss of 500", 0, 500, {{"Ahmad", {{"AFN", 100}}}, {"Bashir", {{"AFN", 100}}}}, {}, false, false, 0, 0, -500, {50, 50},
         {}, {{"Ahmad", 250, "debit", "AFN"}, {"Bashir", 250, "debit", "AFN"}}},
        {"a period backwards", 1000, 0, {{"Ahmad", {}}}, {}, false, true, 0, 0, 0, {100},
         R{QStringLiteral("netProfit"), QStringLiteral("0.00")}, {}},
        {"no shareholders", 1000, 0, {}, {}, false, false, 0, 1000, 1000, {}, R{QStringLiteral("totalPercent"), QStringLiteral("0%")},
         {}},
        {"other income is the owner's already", 0, 0, {{"Ahmad", {}}}, {}, false, false, 300, 0, 0, {100},
         R{QStringLiteral("netProfit"), QStringLiteral("0.00")}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Journal lines go before the entries they name. Clearing these tables also restarts the
        // numbering, which the check for distribution number 2 at the end of a saved case relies
        // on, and empties the outbox so that its count covers one case.
        for (const char* table : {"currency_ledger_entries", "currency_running_balances", "journal_lines", "journal_entries",
                                  "sync_records"})
            db().customStatement(QStringLiteral("DELETE FROM \"%1\"").arg(QString::fromLatin1(table)));
        // Shareholders go too, because a holder's id is made from his name and the next case adds
        // the same names again.
        db().customStatement(QStringLiteral("DELETE FROM \"accounts\" WHERE \"type\" = 'shareholder'"));
        QHash<QString, QString> ids;
        for (const Holder& h : c.holders) {
            const QString id = addParty(QStringLiteral("shareholder"), QString::fromLatin1(h.name));
            ids.insert(QString::fromLatin1(h.name), id);
            for (const auto& [code, balance] : h.balances)
                holdBalance(id, QStringLiteral("cur-") + QString::fromLatin1(code), balance);
        }
        book(at(2025, 3, 10), c.revenue, c.expenses);
        // Credits Ahmad through the ledger. The case expects revenue and available profit to
        // remain 0, so other income must not be counted as profit to share out.
        if (c.otherIncome > 0)
            postShOtherIncome(db(), tenant, income(ids.value(QStringLiteral("Ahmad")), c.otherIncome, at(2025, 3, 12)));
        // Backwards means from 31 December to 1 January, a range that holds no day; the booked
        // 1,000 must then not appear.
        const QDateTime from = c.periodBackwards ? at(2025, 12, 31, 0) : at(2025, 1, 1, 0);
        const QDateTime to = c.periodBackwards ? at(2025, 1, 1, 0) : at(2025, 6, 30);
        if (c.distributeFirst) {
            // Opened without the case's currency, so this first distribution is posted in AFN.
            ProfitDistributionState first = opened(from, to);
            postShDistribution(db(), tenant, first.request());
        }
        ProfitDistributionState state = opened(from, to, c.currency);
        EXPECT_NEAR(state.inPicked(state.figures().profit.revenue), c.shownRevenue, 1e-9);
        EXPECT_NEAR(state.availableInPicked(), c.shownAvailable, 1e-9);
        // The text at two decimals is compared as well, since that is what a reader sees: 0.006
        // has to come out as 0.01.
        EXPECT_EQ(QString::number(state.availableInPicked(), 'f', 2), QString::number(c.shownAvailable, 'f', 2));
        // An assertion rather than an expectation, because the loop below indexes the shareholders
        // by the size of the expected list.
        ASSERT_EQ(state.splitInputs().shareholders.size(), c.percents.size());
        for (size_t i = 0; i < c.percents.size(); ++i)
            EXPECT_NEAR(state.split().percentages.value(state.splitInputs().shareholders[i].id), c.percents[i], 1e-9);
        EXPECT_EQ(state.saveRefusal(), c.refusal);
        if (c.refusal) {
            // Applies to the refusal for a percent total of 0: with nobody to share among, there
            // must be no shares. For other refusals the shares are left open.
            EXPECT_TRUE(state.shares().size() == 0 || c.refusal->titleKey != QStringLiteral("totalPercent"));
            continue;
        }
        const std::vector<qint64> before = rowCounts();
        // beginSave() takes the save and keeps it until endSave(), so a double press cannot post
        // the same distribution twice.
        ASSERT_TRUE(state.beginSave());
        EXPECT_FALSE(state.beginSave()) << "a second press while the first runs";
        const DistributionPosted posted = postShDistribution(db(), tenant, state.request());
        state.endSave();
        EXPECT_EQ(posted.number, state.number);
        std::vector<GoldenLedgerRow> expected;
        for (const Posted& p : c.posted) {
            const QString currency = QStringLiteral("cur-") + QString::fromLatin1(p.currency);
            const double rate = currency == usd ? 70.0 : 1.0;
            // The base amount is the amount times the rate, so 50 USD must be stored with rate 70
            // and 3,500.
            expected.push_back({QStringLiteral("shareholder"), ids.value(QString::fromLatin1(p.holder)), currency, p.amount,
                                QString::fromLatin1(p.direction), rate, p.amount * rate, QStringLiteral("profit_distribution")});
        }
        std::vector<GoldenLedgerRow> rows;
        // The rows are compared as a list, so their order counts too: one for each shareholder, in
        // the order of the case.
        for (const GoldenLedgerRow& row : ledger())
            if (row.referenceType == QLatin1String("profit_distribution"))
                rows.push_back(row);
        EXPECT_EQ(rows, expected);
        // Index 3 of the row counts is the currency ledger. Counting the whole table catches an
        // extra row that the filter on the reference type would hide.
        EXPECT_EQ(db().currencyLedgerEntries().count(), before[3] + qint64(c.posted.size()));
        // Each ledger row must be queued for sync exactly once. The outbox was emptied at the
        // start of the case, and no case that gets here has posted anything before.
        EXPECT_EQ(outboxCount(QStringLiteral("currency_ledger_entries")), qint64(c.posted.size()));
        // Read again after the save: what was posted is distributed, nothing is left.
        ProfitDistributionState after = opened(from, to, c.currency);
        // Exactly zero, even where rounding paid out more than there was: with 0.006 available and
        // 0.01 posted, the raw difference is -0.004, which again counts as nothing.
        EXPECT_EQ(after.available(), 0.0);
        EXPECT_EQ(after.saveRefusal()->titleKey, QStringLiteral("profitAlreadyDistributed"));
        EXPECT_EQ(after.number, shareholderNumberText(QStringLiteral("DIST"), 2));
    }
}

// Two loads are in flight at once and answer in the wrong order. Each request raises the ticket,
// so only the answer carrying the last one may land.
TEST_F(DistributionAndIncomeTest, OnlyTheNewestFiguresAreKeptAndSaveWaitsForThem)
{
    book(at(2025, 3, 10), 1000, 0);
    addParty(QStringLiteral("shareholder"), QStringLiteral("Ahmad"));
    ProfitDistributionState state(at(2025, 6, 30));
    state.setSplitInputs(loadShSplitInputs(db(), tenant));
    const int march = state.requestFigures();
    const int april = state.requestFigures();
    EXPECT_TRUE(state.figuresLoading());
    EXPECT_FALSE(state.mayStartSave()) << "figures on their way";
    // April's (empty) answer comes first; March's arrives late and is dropped.
    EXPECT_TRUE(state.takeFigures(april, loadShPeriodFigures(db(), tenant, at(2025, 4, 1, 0), at(2025, 4, 30))));
    EXPECT_FALSE(state.takeFigures(march, loadShPeriodFigures(db(), tenant, at(2025, 3, 1, 0), at(2025, 3, 31))));
    // The revenue was booked in March, so 1,000 here would mean that the late answer had replaced
    // April's.
    EXPECT_EQ(state.figures().profit.revenue, 0.0);
    EXPECT_FALSE(state.figuresLoading());
    // True although April has no profit: mayStartSave() answers whether the tab is ready, while
    // saveRefusal() answers whether there is anything to distribute.
    EXPECT_TRUE(state.mayStartSave());
}

// The split weighs balances by size without their sign: 250 and 750 make 25% and 75% of 1,000.
// With signs, the total would be 500 and Ahmad would be given -50%.
TEST_F(DistributionAndIncomeTest, ANegativeBalanceStillSharesAndIsNamed)
{
    book(at(2025, 3, 10), 1000, 0);
    const QString ahmad = addParty(QStringLiteral("shareholder"), QStringLiteral("Ahmad"));
    const QString bashir = addParty(QStringLiteral("shareholder"), QStringLiteral("Bashir"));
    holdBalance(ahmad, afn, -250);
    holdBalance(bashir, afn, 750);
    ProfitDistributionState state = opened(at(2025, 1, 1, 0), at(2025, 6, 30));
    EXPECT_EQ(state.negativeNames(), QStringList{QStringLiteral("Ahmad")});
    const std::vector<ShareholderShare> shares = state.shares();
    ASSERT_EQ(shares.size(), 2u);
    EXPECT_DOUBLE_EQ(shares[0].amount, 250.0);
    EXPECT_DOUBLE_EQ(shares[1].amount, 750.0);
}

// Each holder's balances are first added up in the base currency, signs included, and only the sum
// is weighed. 1,000 AFN and -10 USD at 70 leave Ahmad 300 against Bashir's 900, so 25% and 75%.
// When all sums are zero the holders share equally, and a single holder has 100% even at -40. The
// text drops trailing zeros and is not forced to add up to 100, as three times 33.33% shows.
TEST_F(DistributionAndIncomeTest, TheListShowsEveryShareholdersPercentOfAllBalances)
{
    struct Case {
        const char* what;
        std::vector<std::tuple<const char*, const char*, double>> holders; // name, currency, balance
        std::vector<std::pair<QString, QString>> percents;                  // name shown, percent text
    };
    const Case cases[] = {
        {"none", {}, {}},
        {"one at 100 whatever he holds", {{"Ahmad", "AFN", -40}}, {{QStringLiteral("Ahmad"), QStringLiteral("100%")}}},
        {"three at zero",
         {{"Ahmad", "AFN", 0}, {"Bashir", "AFN", 0}, {"Karim", "AFN", 0}},
         {{QStringLiteral("Ahmad"), QStringLiteral("33.33%")}, {QStringLiteral("Bashir"), QStringLiteral("33.33%")},
          {QStringLiteral("Karim"), QStringLiteral("33.33%")}}},
        {"1,000 and 10 at 70 against 700",
         {{"Ahmad", "AFN", 1000}, {"Ahmad", "USD", 10}, {"Bashir", "AFN", 700}},
         {{QStringLiteral("Ahmad"), QStringLiteral("70.83%")}, {QStringLiteral("Bashir"), QStringLiteral("29.17%")}}},
        {"opposite signs offset",
         {{"Ahmad", "AFN", 1000}, {"Ahmad", "USD", -10}, {"Bashir", "AFN", 900}},
         {{QStringLiteral("Ahmad"), QStringLiteral("25%")}, {QStringLiteral("Bashir"), QStringLiteral("75%")}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        db().customStatement(QStringLiteral("DELETE FROM \"currency_running_balances\""));
        db().customStatement(QStringLiteral("DELETE FROM \"accounts\" WHERE \"type\" = 'shareholder'"));
        for (const auto& [name, code, balance] : c.holders) {
            // Mirrors how addParty() forms its ids, so a holder listed twice with two currencies
            // is created once and gets two balances.
            const QString id = QStringLiteral("acc-shareholder-") + QString::fromLatin1(name);
            if (!db().accounts().findByKey(id))
                addParty(QStringLiteral("shareholder"), QString::fromLatin1(name));
            holdBalance(id, QStringLiteral("cur-") + QString::fromLatin1(code), balance);
        }
        const ShHoldersPage page = loadShHoldersPage(db(), {tenant}, 0);
        std::vector<std::pair<QString, QString>> shown;
        for (const ShHolderRow& row : page.slice.rows)
            shown.emplace_back(row.account.name, shareholderPercentText(row.percent));
        EXPECT_EQ(shown, c.percents);
        // The total counts the holders, not their balances: Ahmad with AFN and USD is one.
        EXPECT_EQ(page.slice.total, int(c.percents.size()));
    }
}

TEST_F(DistributionAndIncomeTest, TheListPagesByNameAndSettlesOnTheLastPage)
{
    // Numbers are padded to two digits so that order by name equals order by number; unpadded,
    // "Holder 10" would come before "Holder 2".
    for (int i = 1; i <= 17; ++i)
        addParty(QStringLiteral("shareholder"), QStringLiteral("Holder %1").arg(i, 2, 10, QLatin1Char('0')));
    // Someone else's and a deleted one are not listed.
    addParty(QStringLiteral("shareholder"), QStringLiteral("Other"), 0.0, std::nullopt, QStringLiteral("tenant-b"));
    db().customStatement(QStringLiteral("UPDATE \"accounts\" SET \"is_deleted\" = 1 WHERE \"name\" = 'Holder 17'"));
    ShareholdersListState state;
    // Sixteen holders remain, fifteen to a page, so page 1, counted from 0, has just the
    // sixteenth.
    state.setResult(loadShHoldersPage(db(), state.filter(tenant), 1));
    ASSERT_TRUE(state.result());
    EXPECT_EQ(state.result()->slice.total, 16);
    ASSERT_EQ(state.result()->slice.rows.size(), 1);
    EXPECT_EQ(state.result()->slice.rows[0].account.name, QStringLiteral("Holder 16"));
    EXPECT_NEAR(state.result()->slice.rows[0].percent, 100.0 / 16, 1e-9) << "the percent of all sixteen, not of the page";
    db().customStatement(QStringLiteral("UPDATE \"accounts\" SET \"is_deleted\" = 1 WHERE \"name\" = 'Holder 16'"));
    // With fifteen left, page 1 no longer exists. The state must follow the page that was really
    // loaded, or it would show an empty page.
    state.setResult(loadShHoldersPage(db(), state.filter(tenant), state.pageToLoad()));
    EXPECT_EQ(state.page(), 0);
    EXPECT_EQ(state.result()->slice.rows.size(), 15);
}

TEST_F(DistributionAndIncomeTest, OtherIncomeRowsPairTheirTwoSidesAndFilterByWholeDays)
{
    const QString ahmad = addParty(QStringLiteral("shareholder"), QStringLiteral("Ahmad"));
    const QString bashir = addParty(QStringLiteral("shareholder"), QStringLiteral("Bashir"));
    // The times sit at the edges of their days, the first moment of 5 March and the last second of
    // 6 March, so a filter that cuts a day short loses a row.
    const QString first = postShOtherIncome(db(), tenant, income(ahmad, 250, at(2025, 3, 5, 0), QStringLiteral("rent")));
    postShOtherIncome(db(), tenant, income(bashir, 100, QDateTime(QDate(2025, 3, 6), QTime(23, 59, 59))));
    postShOtherIncome(db(), tenant, income(ahmad, 10, at(2025, 3, 7), {}, usd));
    EXPECT_EQ(first, QStringLiteral("OI-00001"));
    // Bashir goes: his posting stays with "—" and keeps its voucher.
    db().customStatement(QStringLiteral("UPDATE \"accounts\" SET \"is_deleted\" = 1 WHERE \"id\" = ?"), {bashir});

    struct Case {
        const char* what;
        std::optional<QString> currency;
        std::optional<QDate> from;
        std::optional<QDate> to;
        std::vector<std::tuple<QString, double, QString, QString>> rows; // owner, amount, code, description
        // The number of postings regardless of the filter, which is why it stays 3 in cases that
        // show fewer rows or none.
        qint64 unfiltered;
    };
    // Owner and description are read as UTF-8 because the dash for a missing value lies outside
    // Latin-1.
    const auto row = [](const char* owner, double amount, const char* code, const char* description) {
        return std::tuple{QString::fromUtf8(owner), amount, QString::fromLatin1(code), QString::fromUtf8(description)};
    };
    const Case cases[] = {
        {"all, newest first", {}, {}, {}, {row("Ahmad", 10, "USD", "—"), row("—", 100, "AFN", "—"), row("Ahmad", 250, "AFN", "rent")}, 3},
        {"one currency", afn, {}, {}, {row("—", 100, "AFN", "—"), row("Ahmad", 250, "AFN", "rent")}, 3},
        {"one whole day to its last second", {}, QDate(2025, 3, 6), QDate(2025, 3, 6), {row("—", 100, "AFN", "—")}, 3},
        {"from the first moment of a day", {}, QDate(2025, 3, 5), QDate(2025, 3, 5), {row("Ahmad", 250, "AFN", "rent")}, 3},
        {"a day without any", {}, QDate(2025, 4, 1), {}, {}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OtherIncomeListState state;
        state.chooseChip(c.currency);
        // The range is set at noon on purpose. If the time of day counted, noon to noon on one day
        // would find neither the posting at midnight nor the one at 23:59:59.
        state.setRange(c.from ? std::optional<QDateTime>(QDateTime(*c.from, QTime(12, 0))) : std::nullopt,
                       c.to ? std::optional<QDateTime>(QDateTime(*c.to, QTime(12, 0))) : std::nullopt);
        state.setResult(loadOtherIncomePage(db(), state.filter(tenant), state.pageToLoad()));
        std::vector<std::tuple<QString, double, QString, QString>> shown;
        for (const OtherIncomeRow& r : state.result()->slice.rows) {
            shown.emplace_back(r.owner, r.amount, r.currencyCode, r.description);
            EXPECT_EQ(r.debitAccount, QStringLiteral("Main"));
            EXPECT_TRUE(r.ownerEntryId.has_value()) << "every row keeps its owner's entry for the voucher";
        }
        EXPECT_EQ(shown, c.rows);
        EXPECT_EQ(state.result()->unfiltered, c.unfiltered);
        // The key follows the unfiltered count and not the rows shown, so it reads the same in
        // each case here; "noData" is kept for a book without any other income.
        EXPECT_EQ(state.emptyKey(), QStringLiteral("noResults"));
        EXPECT_EQ(state.mayPrint(), !c.rows.empty());
        // The loader used for printing takes the same filter but no page, so both must agree on
        // the rows.
        EXPECT_EQ(loadOtherIncomeRows(db(), state.filter(tenant)).size(), c.rows.size());
    }
    // A posting that lost its owner's entry still shows, by its other side, with nothing to print.
    db().customStatement(QStringLiteral("DELETE FROM \"currency_ledger_entries\" WHERE \"entity_type\" = 'shareholder' "
                                        "AND \"amount\" = 100"));
    const OtherIncomePage ownerless = loadOtherIncomePage(db(), {tenant, {}, {}, {}}, 0);
    ASSERT_EQ(ownerless.slice.rows.size(), 3);
    EXPECT_EQ(ownerless.slice.rows[1].owner, QStringLiteral("—"));
    EXPECT_EQ(ownerless.slice.rows[1].debitAccount, QStringLiteral("Main"));
    EXPECT_DOUBLE_EQ(ownerless.slice.rows[1].amount, 100.0);
    EXPECT_FALSE(ownerless.slice.rows[1].ownerEntryId.has_value());
    EXPECT_EQ(ownerless.slice.total, 3);
    // Only the ledger is emptied and the journal entries stay, so the list has to be read from the
    // ledger alone.
    db().customStatement(QStringLiteral("DELETE FROM \"currency_ledger_entries\""));
    OtherIncomeListState empty;
    empty.setResult(loadOtherIncomePage(db(), empty.filter(tenant), 0));
    EXPECT_EQ(empty.emptyKey(), QStringLiteral("noData"));
    EXPECT_FALSE(empty.mayPrint());
}

TEST_F(DistributionAndIncomeTest, OtherIncomePagesOfFifteenAndAFilterGoesBackToTheFirst)
{
    const QString ahmad = addParty(QStringLiteral("shareholder"), QStringLiteral("Ahmad"));
    // Amounts equal the day number, which makes positions easy to check. Odd days are in USD and
    // even days in AFN, twenty of each.
    for (int day = 1; day <= 40; ++day)
        postShOtherIncome(db(), tenant, income(ahmad, day, at(2025, 2, 1).addDays(day), {}, day % 2 ? std::optional(usd) : std::nullopt));
    OtherIncomeListState state;
    // Asked once before a page is chosen, so the starting filter is already known to the state
    // when setPage(2) is called. A page belongs to the filter it was chosen under, and after the
    // chip changes the same call gives 0.
    state.pageToLoad();
    state.setPage(2);
    state.setResult(loadOtherIncomePage(db(), state.filter(tenant), state.pageToLoad()));
    EXPECT_EQ(state.result()->slice.page, 2);
    EXPECT_EQ(state.result()->slice.rows.size(), 10);
    // Newest first, the pages hold 40 to 26, 25 to 11 and 10 to 1, so the third begins with 10.
    EXPECT_DOUBLE_EQ(state.result()->slice.rows.front().amount, 10.0);
    state.chooseChip(afn);
    EXPECT_EQ(state.pageToLoad(), 0);

    // The print holds every filtered row, not the page; one currency prints its total, two none.
    const auto tr = [](const QString& key) { return key; };
    const ReportModel mixed = otherIncomeReport(loadOtherIncomeRows(db(), OtherIncomeFilter{tenant, {}, {}, {}}), {tenant, {}, {}, {}},
                                                QString(), tr);
    EXPECT_EQ(mixed.rows().size(), 40);
    EXPECT_EQ(mixed.pdfFileName, QStringLiteral("Other_Income.pdf"));
    QStringList mixedTotals;
    // The totals row exists even with mixed currencies, but its seven cells are blank, since
    // adding AFN to USD would give a meaningless sum.
    for (const ReportCell& cell : *mixed.totals())
        mixedTotals << cell.text;
    EXPECT_EQ(mixedTotals, QStringList(7, QString()));
    // A start without an end: the report shows the day first and writes "..." for the open side.
    const OtherIncomeFilter afnOnly{tenant, afn, QDate(2025, 2, 1), {}};
    const ReportModel one = otherIncomeReport(loadOtherIncomeRows(db(), afnOnly), afnOnly, QStringLiteral("AFN"), tr);
    EXPECT_EQ(one.rows().size(), 20);
    QStringList totals;
    for (const ReportCell& cell : *one.totals())
        totals << cell.text;
    // 2 + 4 + ... + 40
    EXPECT_EQ(totals, (QStringList{QString(), QString(), QStringLiteral("total"), QStringLiteral("420.00"), QString(), QString(), QString()}));
    ASSERT_EQ(one.meta.size(), 2);
    EXPECT_EQ(one.meta[0].value, QStringLiteral("01/02/2025 – ..."));
    EXPECT_EQ(one.meta[1].value, QStringLiteral("AFN"));
    // The fourth column is the amount, the same one that carries the total; the newest AFN posting
    // is day 40.
    EXPECT_EQ(one.rows().front().cells[3].text, QStringLiteral("40.00"));
}

TEST_F(DistributionAndIncomeTest, AnOtherIncomeSaveChecksInOrderAndARefusalWritesNothing)
{
    const QString ahmad = addParty(QStringLiteral("shareholder"), QStringLiteral("Ahmad"));
    // Copies taken while both accounts exist. The form checks its choices against these lists, so
    // an id that isn't in them is refused like an empty choice.
    const std::vector<Account> owners{*db().accounts().findByKey(ahmad)};
    const std::vector<Account> accounts{*db().accounts().findByKey(bank)};
    struct Case {
        std::optional<QString> owner;
        std::optional<QString> account;
        const char* amount;
        const char* refusal;
    };
    // The accounts are checked before the amount: without an owner, "abc" still gives
    // "selectAccount". The amount must be a plain number above zero; spaces around it are
    // accepted, a thousands comma is not. An empty text means no refusal.
    const Case cases[] = {
        {ahmad, {}, "250", "selectAccount"},
        {{}, bank, "abc", "selectAccount"},
        {QStringLiteral("gone"), bank, "250", "selectAccount"},
        {ahmad, bank, "0", "enterAmount"},
        {ahmad, bank, "-5", "enterAmount"},
        {ahmad, bank, "letters", "enterAmount"},
        {ahmad, bank, "1,000", "enterAmount"},
        {ahmad, bank, " 250 ", ""},
    };
    for (const Case& c : cases) {
        OtherIncomeFormState form(at(2025, 3, 5));
        form.ownerId = c.owner;
        form.accountId = c.account;
        form.amount = QString::fromLatin1(c.amount);
        EXPECT_EQ(form.inputRefusal(owners, accounts), QString::fromLatin1(c.refusal)) << c.amount;
    }
    // A shareholder deleted after being chosen: the posting refuses it and writes nothing.
    const std::vector<qint64> before = rowCounts();
    db().customStatement(QStringLiteral("UPDATE \"accounts\" SET \"is_deleted\" = 1 WHERE \"id\" = ?"), {ahmad});
    // Counted again after the account is marked, so the comparison below measures the posting
    // alone.
    const std::vector<qint64> deleted = rowCounts();
    EXPECT_THROW(postShOtherIncome(db(), tenant, income(ahmad, 250, at(2025, 3, 5))), DomainInputError);
    EXPECT_EQ(rowCounts(), deleted);
    db().customStatement(QStringLiteral("UPDATE \"accounts\" SET \"is_deleted\" = 0 WHERE \"id\" = ?"), {ahmad});
    // A closed year refuses too, and keeps every count.
    EXPECT_ANY_THROW(postShOtherIncome(db(), tenant, income(ahmad, 250, at(2024, 3, 5))));
    EXPECT_EQ(rowCounts(), before);

    OtherIncomeFormState form(at(2025, 3, 5));
    form.ownerId = ahmad;
    form.accountId = bank;
    form.currencyId = usd;
    form.amount = QStringLiteral(" 250 ");
    form.description = QStringLiteral("rent");
    ASSERT_TRUE(form.beginSave());
    EXPECT_FALSE(form.beginSave());
    // The request is built before reset(), which empties the owner, the account, the amount and
    // the description.
    const QString number = postShOtherIncome(db(), tenant, form.request(QStringLiteral("Debited to"), QStringLiteral("Credited to")));
    form.endSave();
    form.reset(at(2025, 3, 6));
    // Still the first number, so the two refused postings above used none up.
    EXPECT_EQ(number, QStringLiteral("OI-00001"));
    EXPECT_FALSE(form.ownerId || form.accountId);
    EXPECT_TRUE(form.amount.isEmpty() && form.description.isEmpty());
    EXPECT_EQ(form.currencyId, usd) << "the currency stays";
    // 250 USD at 70 is 17,500 in base on both sides: credited to the owner and debited to the
    // bank.
    const std::vector<GoldenLedgerRow> expected{
        {QStringLiteral("shareholder"), ahmad, usd, 250, QStringLiteral("credit"), 70, 17500, QStringLiteral("other_income")},
        {QStringLiteral("bank"), bank, usd, 250, QStringLiteral("debit"), 70, 17500, QStringLiteral("other_income")},
    };
    std::vector<GoldenLedgerRow> rows = ledger();
    // Sorted by entity type in descending order, which puts "shareholder" before "bank" whatever
    // order the rows were written in.
    std::sort(rows.begin(), rows.end(), [](const GoldenLedgerRow& a, const GoldenLedgerRow& b) { return a.entityType > b.entityType; });
    EXPECT_EQ(rows, expected);
    ASSERT_EQ(journal().size(), 1u);
    EXPECT_EQ(journal().front().referenceType, QStringLiteral("other_income"));
    // Two ledger rows and one journal entry are queued, so the refused postings left nothing in
    // the outbox either.
    EXPECT_EQ(outboxCount(QStringLiteral("currency_ledger_entries")), 2);
    EXPECT_EQ(outboxCount(QStringLiteral("journal_entries")), 1);
}

// Needs no database. Before anything is loaded the period starts on 1 January of the given date's
// year and the number is a placeholder. Base amounts are divided by the rate, so 1 leaves 500 as
// it is and 70 turns 700 into 10.
TEST(ShPickedCurrency, ARateNeverSetShowsBaseAmounts)
{
    ProfitDistributionState state(QDateTime(QDate(2025, 6, 30), QTime(12, 0)));
    EXPECT_EQ(state.periodFrom, QDateTime(QDate(2025, 1, 1), QTime(0, 0)));
    EXPECT_EQ(state.number, QStringLiteral("…"));
    state.applyCurrency({QStringLiteral("cur-X"), 1.0, QStringLiteral("X")});
    EXPECT_DOUBLE_EQ(state.inPicked(500), 500);
    state.applyCurrency({QStringLiteral("cur-USD"), 70.0, QStringLiteral("USD")});
    EXPECT_DOUBLE_EQ(state.inPicked(700), 10);
}

} // namespace
