/*
 * Runs currency saves, base switches, deletions and restores against a real database fixture and
 * checks that stored amounts, rates and the outgoing sync queue stay in step. The tests start from
 * AFN as base at 1, USD at 70 and EUR at 75, so expected figures follow from those rates. A
 * refused operation is checked by taking a fingerprint before the call and comparing it
 * afterwards, which is why any setup writes must come before the fingerprint. The last test
 * watches the same table through the observable state that screens read.
 */
#include "database/sync_queue.h"
#include "domain/accounting/currency_catalogue.h"
#include "domain/accounting/journal_posting.h"
#include "money_fixture.h"
#include "session/currency_state.h"
#include "support/refusal_languages.h"

namespace {

// The base class must be set up first, because the currencies go into its database. A changed rate
// here shifts the worked figures in nearly all the tests below.
class CurrencyCatalogueTest : public MoneyTest {
protected:
    QString afn;
    QString usd;
    QString eur;

    void SetUp() override
    {
        MoneyTest::SetUp();
        afn = addCurrency(QStringLiteral("AFN"), 1.0, true);
        usd = addCurrency(QStringLiteral("USD"), 70.0, false);
        eur = addCurrency(QStringLiteral("EUR"), 75.0, false);
    }

    // The id must name a stored row, since the optional is dereferenced without a check. Each call
    // reads afresh, so a test sees what the last save wrote.
    Currency row(const QString& id) { return *db().currencies().findByKey(id); }

    // A sale of 7000 in the base currency: receivable against sales.
    void postSaleOf7000()
    {
        // The receivable holds 7000 in one amount slot and sales holds 7000 in the other, so the
        // entry balances before any switch.
        postCompoundJournalEntry(
            db(),
            {QStringLiteral("sale"),
             at(2026, 1, 5),
             {{QStringLiteral("1200"), 0.0, 7000.0, QStringLiteral("Receivable"), QStringLiteral("debit"),
               QStringLiteral("asset")},
              {QStringLiteral("4000"), 7000.0, 0.0, QStringLiteral("Sales"), QStringLiteral("credit"), QStringLiteral("income")}},
             std::nullopt,
             std::nullopt,
             tenant});
    }

    // Builds the request from the row as it stands now, so only the rate and the base flag can
    // differ from what is stored. Passing the row itself marks the save as an edit; a new currency
    // passes nullopt there.
    CurrencySaveRequest edit(const QString& id, double rate, bool makeBase)
    {
        const Currency current = row(id);
        return {current.code, current, true, makeBase, {}, current.nameEn, rate, current.symbol};
    }
};

TEST_F(CurrencyCatalogueTest, SwitchingTheBaseRescalesRatesAndRedenominatesEveryBalancedEntry)
{
    // The party balance matches the sale, so both must come down from 7000 to 100 when the base
    // moves to a currency worth 70.
    const QString customer = addParty(QStringLiteral("customer"), QStringLiteral("Ali"), 7000.0);
    postSaleOf7000();
    // 1234.57 / 70 is about 17.6367, which is not a whole number of cents. The entry shows that
    // both sides still agree after conversion, which the round 7000 could not show.
    postCompoundJournalEntry(
        db(),
        {QStringLiteral("odd"),
         at(2026, 1, 6),
         {{QStringLiteral("5600"), 0.0, 1234.57, QStringLiteral("Other"), QStringLiteral("debit"), QStringLiteral("expense")},
          {QStringLiteral("1000"), 1234.57, 0.0, QStringLiteral("Cash"), QStringLiteral("debit"), QStringLiteral("asset")}},
         std::nullopt,
         std::nullopt,
         tenant});
    // No currency is set on this expense, only the rate of 70 at which it was entered.
    auto expense = ExpensesCompanion::insert(QStringLiteral("exp-1"), tenant, QStringLiteral("type"), 5.0);
    expense.exchangeRateAtEntry = std::optional<double>(70.0);
    db().expenses().insert(expense);
    // Counted after the setup writes, so the difference at the end holds only what the save
    // queued.
    const qint64 outboxBefore = db().syncRecords().count();
    // Marks the backfill as already done, so that its absence after the save proves the switch
    // cleared it.
    db().setPref(QStringLiteral("sync_full_backfill_v2"), QStringLiteral("done"));
    std::vector<QString> resyncs;
    setFullBackfillHook([&](AppDatabase&, const QString& tenantId) { resyncs.push_back(tenantId); });

    const CurrencySaveOutcome outcome = saveCurrency(db(), tenant, edit(usd, 70.0, true));
    // The hook captures a local vector by reference, so it is removed before that vector goes out
    // of scope.
    setFullBackfillHook({});
    EXPECT_EQ(resyncs, std::vector<QString>{tenant}) << "restated amounts go out again once";
    EXPECT_FALSE(db().getPref(QStringLiteral("sync_full_backfill_v2")));

    EXPECT_TRUE(outcome.baseChanged);
    EXPECT_EQ(outcome.id, usd);
    EXPECT_TRUE(row(usd).isBase);
    EXPECT_DOUBLE_EQ(row(usd).exchangeRate, 1.0);
    EXPECT_FALSE(row(afn).isBase);
    // Rates are divided by the new base's old rate: AFN becomes 1 / 70, EUR 75 / 70, and USD 70 /
    // 70 = 1.
    EXPECT_DOUBLE_EQ(row(afn).exchangeRate, 1.0 / 70.0);
    EXPECT_DOUBLE_EQ(row(eur).exchangeRate, 75.0 / 70.0);
    // The sale was posted first, so the lowest rowid with a debit is its 7000 line, now 7000 / 70
    // = 100.
    EXPECT_DOUBLE_EQ(
        scalarReal(QStringLiteral("SELECT \"debit\" FROM \"journal_lines\" WHERE \"debit\" > 0 ORDER BY rowid LIMIT 1")), 100.0);
    EXPECT_EQ(unbalancedEntries(), 0);
    EXPECT_DOUBLE_EQ(balanceOf(customer), 100.0);
    const auto stored = db().expenses().findByKey(QStringLiteral("exp-1"));
    EXPECT_DOUBLE_EQ(*stored->exchangeRateAtEntry, 1.0);
    // A missing currency is read as the base, so the row has to name AFN once the base is USD;
    // otherwise its meaning would change with the switch.
    EXPECT_EQ(stored->currencyId, std::optional<QString>(afn));
    // The saved row and the two rescaled ones.
    EXPECT_EQ(db().syncRecords().count() - outboxBefore, 3);
}

// The base's own rate stays 1: a factor typed on it would leave every stored amount on the old
// scale and every new one on another. Only a switch, which converts the book, moves the base.
TEST_F(CurrencyCatalogueTest, TheBasesOwnRateCannotBeEdited)
{
    postSaleOf7000();
    struct Case {
        const char* name;
        double rate;
    };
    // The values lie on both sides of 1, and 1.0001 shows that even a small departure is refused
    // and not rounded away.
    const Case refused[] = {{"a redenomination factor", 10.0},
                            {"a factor below one", 0.5},
                            {"a rate of nothing", 0.0},
                            {"a negative factor", -2.0},
                            {"a hair above one", 1.0001}};
    const QStringList expected
        = catalogueTexts(QStringLiteral("baseCurrencyRateFixed"), {{QStringLiteral("code"), QStringLiteral("AFN")}});
    // Guards the comparisons below, which could otherwise match on a text that is absent from both
    // lists.
    ASSERT_FALSE(expected.contains(QString())) << "the message has a text in every language";
    for (const Case& c : refused) {
        SCOPED_TRACE(c.name);
        const auto before = fingerprint();
        EXPECT_EQ(refusalTexts([&] { saveCurrency(db(), tenant, edit(afn, c.rate, true)); }), expected);
        EXPECT_EQ(fingerprint(), before) << "nothing written, nothing queued";
        EXPECT_DOUBLE_EQ(row(afn).exchangeRate, 1.0);
        EXPECT_DOUBLE_EQ(row(usd).exchangeRate, 70.0);
        EXPECT_DOUBLE_EQ(row(eur).exchangeRate, 75.0);
    }

    // At rate 1 the base's other fields save, and no other rate moves.
    const qint64 outboxBefore = db().syncRecords().count();
    // Asking for the base flag on the currency that already has it is not a switch, so baseChanged
    // stays false and the book keeps its scale.
    CurrencySaveRequest renamed = edit(afn, 1.0, true);
    renamed.nameEn = QStringLiteral("Afghani");
    EXPECT_FALSE(saveCurrency(db(), tenant, renamed).baseChanged);
    EXPECT_EQ(row(afn).nameEn, QStringLiteral("Afghani"));
    EXPECT_DOUBLE_EQ(row(usd).exchangeRate, 70.0);
    EXPECT_DOUBLE_EQ(row(eur).exchangeRate, 75.0);
    EXPECT_EQ(db().syncRecords().count() - outboxBefore, 1) << "only the saved row";
    EXPECT_DOUBLE_EQ(
        scalarReal(QStringLiteral("SELECT \"debit\" FROM \"journal_lines\" WHERE \"debit\" > 0 ORDER BY rowid LIMIT 1")), 7000.0);
}

TEST_F(CurrencyCatalogueTest, FirstCurrencyOfAnEmptyCatalogueBecomesBase)
{
    const QString other = QStringLiteral("tenant-b");
    // The request asks for no base flag and a rate of 3.5, and both are overridden. The fixture's
    // tenant already has three currencies, so emptiness is judged per tenant.
    const CurrencySaveOutcome outcome = saveCurrency(
        db(), other, {QStringLiteral("PKR"), std::nullopt, true, false, {}, QStringLiteral("Rupee"), 3.5, QStringLiteral("Rs")});
    EXPECT_FALSE(outcome.baseChanged);
    EXPECT_TRUE(row(outcome.id).isBase);
    EXPECT_DOUBLE_EQ(row(outcome.id).exchangeRate, 1.0);
    EXPECT_EQ(row(outcome.id).tenantId, other);
}

TEST_F(CurrencyCatalogueTest, RedenominateRatesAndLandedCostDirections)
{
    struct Case {
        const char* name;
        double factor;
        QString rateOp;
        double expectedRate;
    };
    // With 70 as the factor, converted amounts shrink 70 times. A rate that divides must grow to
    // 70 * 70 = 4900 to give the smaller result, while one that multiplies must drop to 70 / 70 =
    // 1. Factors 1 and 0 leave the stored 70 alone.
    const Case cases[] = {
        {"divide-stored rate grows", 70.0, QStringLiteral("/"), 4900.0},
        {"multiply-stored rate shrinks", 70.0, QStringLiteral("*"), 1.0},
        {"factor 1 changes nothing", 1.0, QStringLiteral("/"), 70.0},
        {"factor 0 changes nothing", 0.0, QStringLiteral("*"), 70.0},
    };
    for (const Case& c : cases) {
        // Every round inserts the same id and reads the rate without a filter, so the table must
        // hold just one row.
        db().customStatement(QStringLiteral("DELETE FROM \"transit_expenses\""));
        db().customStatement(
            QStringLiteral("INSERT INTO \"transit_expenses\" (\"id\", \"transit_id\", \"amount\", \"converted_amount\", "
                           "\"rate\", \"rate_op\") VALUES ('te', 't', 1, 70, 70, ?)"),
            {c.rateOp});
        redenominate(db(), afn, c.factor);
        EXPECT_DOUBLE_EQ(scalarReal(QStringLiteral("SELECT \"rate\" FROM \"transit_expenses\"")), c.expectedRate) << c.name;
    }
}

TEST_F(CurrencyCatalogueTest, DeleteRefusesTheBaseAndACurrencyInUse)
{
    const auto before = fingerprint();
    EXPECT_THROW(deleteCurrency(db(), tenant, row(afn)), CannotDeleteBaseCurrency);
    EXPECT_EQ(fingerprint(), before);

    auto line = CashFlowCompanion::insert(QStringLiteral("cf"), tenant, 5.0, QStringLiteral("in"));
    line.currencyId = std::optional<QString>(usd);
    db().cashFlow().insert(line);
    // Taken again because the cash flow row has changed the database since the first fingerprint.
    const auto inUse = fingerprint();
    try {
        deleteCurrency(db(), tenant, row(usd));
        FAIL() << "a currency in use was deleted";
    } catch (const CurrencyInUseException& error) {
        EXPECT_EQ(error.message(), QStringLiteral("The currency USD is used by existing records and cannot be deleted."));
    }
    EXPECT_EQ(fingerprint(), inUse);

    // The copy is taken before the deletion, because restoring needs the full row and the table no
    // longer has it.
    const Currency euro = row(eur);
    deleteCurrency(db(), tenant, euro);
    EXPECT_FALSE(db().currencies().findByKey(eur).has_value());
    restoreCurrency(db(), tenant, euro);
    EXPECT_EQ(row(eur).exchangeRate, 75.0);
    EXPECT_EQ(row(eur).code, QStringLiteral("EUR"));
}

TEST_F(CurrencyCatalogueTest, ScreenStateListsTheBaseFirstAndFollowsTheTable)
{
    CurrencyState state;
    EXPECT_EQ(state.baseSymbol().get(), "AFN") << "nothing open yet";
    // The state does not own the business; its opener does.
    const std::shared_ptr<AppDatabase> open(&db(), [](AppDatabase*) {});
    state.attach(open, tenant);
    // Codes are their own symbols in this fixture; the base sorts first even when its code is last.
    const QString zar = addCurrency(QStringLiteral("ZZZ"), 1.0, false);
    // The switch happens after attaching, so the list below can only be right if the state follows
    // later changes to the table.
    saveCurrency(db(), tenant, edit(zar, 0.5, true));
    std::vector<QString> codes;
    for (const Currency& c : state.list().get())
        codes.push_back(c.code);
    EXPECT_EQ(codes,
              (std::vector<QString>{QStringLiteral("ZZZ"), QStringLiteral("AFN"), QStringLiteral("EUR"), QStringLiteral("USD")}));
    EXPECT_EQ(state.baseSymbol().get(), "ZZZ");
    EXPECT_EQ(state.symbolMap().get().value(usd), "USD");

    // Detaching drops the former base as well: the symbol returns to the AFN shown before anything
    // was opened, not to the last ZZZ.
    state.attach(nullptr, tenant);
    EXPECT_EQ(state.baseSymbol().get(), "AFN");
    EXPECT_TRUE(state.list().get().empty());
}

} // namespace
