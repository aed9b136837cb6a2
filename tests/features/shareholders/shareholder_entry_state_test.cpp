/*
 * Runs the logic behind the shareholder entry forms and their list against a real database,
 * without widgets. A form state checks its input, blocks a second save while one runs and builds
 * the request that saveShareholderEntry posts; afterwards it is reset and offered the next number.
 * Results are judged by the complete ledger rows, so amounts, directions and descriptions are all
 * compared. The list state holds the filter and the page, and takes in what loadShEntriesPage
 * reads for them. The set-up has a closed year 2024 and an open year 2025, so an entry's date
 * decides whether it may be posted.
 */
#include "base/domain_exceptions.h"
#include "base/domain_input_error.h"
#include "database/database_base.h"
#include "features/shareholders/sh_entries_list_state.h"
#include "features/shareholders/shareholder_entry_state.h"
#include "features/shareholders/shareholders_queries.h"
#include "money_fixture.h"

namespace shareholder_entry_state_test {

namespace {

using Kind = ShareholderEntryState::Kind;

// The entry forms' saves on a real encrypted file: what each save posts, compared whole.
class ShareholderEntryStateTest : public MoneyTest {
protected:
    QString afn;
    QString usd;
    QString ahmad;
    QString bashir;
    QString bank;

    void SetUp() override
    {
        MoneyTest::SetUp();
        // The last argument makes this the base currency. An entry without a currency id is posted
        // in it.
        afn = addCurrency(QStringLiteral("AFN"), 1.0, true);
        usd = addCurrency(QStringLiteral("USD"), 70.0, false);
        // The year 2024 is closed and 2025 open, which the refusal test relies on.
        addYear(QStringLiteral("fy-2024"), at(2024, 1, 1, 0), at(2024, 12, 31, 0), true, QStringLiteral("FY 2024"));
        addYear(QStringLiteral("fy-2025"), at(2025, 1, 1, 0), at(2025, 12, 31, 0), false, QStringLiteral("FY 2025"));
        ahmad = addParty(QStringLiteral("shareholder"), QStringLiteral("Ahmad"));
        bashir = addParty(QStringLiteral("shareholder"), QStringLiteral("Bashir"));
        bank = addParty(QStringLiteral("bank"), QStringLiteral("Main"));
    }

    // Leaves currency and details empty, so the entry is in the base currency and its ledger
    // description is the bare number.
    ShareholderEntryState filled(Kind kind, const QString& holder, const QString& amount, const QDateTime& date)
    {
        ShareholderEntryState state(kind, date);
        state.shareholderId = holder;
        state.moneyAccountId = bank;
        state.amount = amount;
        return state;
    }
    // Takes the steps of a form's save in their order: check, lock, post, unlock, reset, next
    // number. The state is a new entry afterwards, so what was saved can only be read from the
    // result. An exception from the posting would skip the unlocking, which is why the cases
    // expected to throw call saveShareholderEntry themselves.
    ShSaveResult save(ShareholderEntryState& state)
    {
        EXPECT_EQ(state.inputRefusal(), QString());
        EXPECT_TRUE(state.beginSave());
        ShSaveResult result = saveShareholderEntry(db(), tenant, state.request());
        state.endSave();
        state.reset(at(2025, 6, 1));
        state.offerNumber(shNextNumber(db(), tenant, state.referenceType()));
        return result;
    }
    // Every ledger row as (entity, currency, amount, direction, reference type, description).
    std::vector<QStringList> ledgerRows()
    {
        std::vector<QStringList> rows;
        // Ordered by rowid, the order of insertion, so the two rows of an entry stay together and
        // rows written again by an edit come last.
        for (const CurrencyLedgerEntry& e : db().currencyLedgerEntries().select(Query{.orderBy = QStringLiteral("rowid")}))
            rows.push_back({e.entityId, e.currencyId, QString::number(e.amount, 'f', 2), e.direction,
                            e.referenceType.value_or(QString()), e.description.value_or(QString())});
        return rows;
    }
    qint64 count(const char* table)
    {
        // A table name cannot be bound as a parameter, so it is put into the text; the tests pass
        // only fixed names.
        return scalarInt(QStringLiteral("SELECT count(*) FROM \"%1\"").arg(QString::fromLatin1(table)));
    }
    QString referenceOfNumber(const QString& number)
    {
        // The number ends the description with or without details before it, as in "Capital -
        // SINV-00003", so the pattern leaves the beginning open. Both rows of an entry carry the
        // same reference, so one is enough.
        return db().customSelect(QStringLiteral("SELECT \"reference_id\" FROM \"currency_ledger_entries\" WHERE "
                                                "\"description\" LIKE ? LIMIT 1"),
                                 {QStringLiteral("%") + number})
            .scalar()
            .toText();
    }
};

TEST(ShareholderEntryChecks, AccountsBeforeAmountAndOnlyPlainPositiveDecimals)
{
    struct Case {
        bool holder;
        bool money;
        const char* amount;
        const char* refusal;
        double parsed;
    };
    // The last rows show the order of the checks: a missing account is named even when the amount
    // is unusable too. Signs, group commas, exponents and words for special numbers are refused,
    // while spaces around the number and a trailing point are accepted.
    const Case cases[] = {
        {true, true, "", "enterAmount", 0},
        {true, true, "0", "enterAmount", 0},
        {true, true, "-5", "enterAmount", 0},
        {true, true, "abc", "enterAmount", 0},
        {true, true, "1,000", "enterAmount", 0},
        {true, true, "nan", "enterAmount", 0},
        {true, true, "inf", "enterAmount", 0},
        {true, true, "1e400", "enterAmount", 0},
        {true, true, "1e3", "enterAmount", 0},
        {true, true, " 250 ", "", 250},
        {true, true, "0.5", "", 0.5},
        {true, true, "12.", "", 12},
        {true, false, "250", "selectAccount", 250},
        {false, true, "", "selectAccount", 0},
        {false, false, "abc", "selectAccount", 0},
    };
    for (const Case& c : cases) {
        ShareholderEntryState state(Kind::investment, QDateTime(QDate(2025, 3, 5), QTime(10, 0)));
        if (c.holder)
            state.shareholderId = QStringLiteral("h");
        if (c.money)
            state.moneyAccountId = QStringLiteral("m");
        state.amount = QString::fromLatin1(c.amount);
        EXPECT_EQ(state.inputRefusal(), QString::fromLatin1(c.refusal)) << c.amount;
        // No amount counts as 0 in this comparison. The accepted values 250, 0.5 and 12 are exact
        // as doubles, so they can be compared without a tolerance.
        EXPECT_EQ(ShareholderEntryState::parseAmount(state.amount).value_or(0.0), c.parsed) << c.amount;
    }
    // A save in flight takes no second one.
    ShareholderEntryState state(Kind::withdrawal, QDateTime::currentDateTime());
    EXPECT_TRUE(state.beginSave());
    EXPECT_FALSE(state.beginSave());
    state.endSave();
    EXPECT_TRUE(state.beginSave());
    // Whole amounts are shown without decimals and others with two, so 1500.5 becomes 1500.50.
    EXPECT_EQ(ShareholderEntryState::amountText(1500), QStringLiteral("1500"));
    EXPECT_EQ(ShareholderEntryState::amountText(1500.5), QStringLiteral("1500.50"));
}

TEST_F(ShareholderEntryStateTest, InvestmentSavesResetsAndEditsKeepTheirNumber)
{
    ShareholderEntryState form(Kind::investment, at(2025, 3, 5));
    // Until a number has been offered the form shows this sign in its place.
    EXPECT_EQ(form.number, QStringLiteral("…"));
    form.offerNumber(shNextNumber(db(), tenant, form.referenceType()));
    EXPECT_EQ(form.number, QStringLiteral("SINV-00001"));
    for (const char* amount : {"1000", "2000", "1500.5"}) {
        // The accounts, details and date are set in each round because the save before it has
        // reset them.
        form.shareholderId = ahmad;
        form.moneyAccountId = bank;
        form.currencyId = usd;
        form.amount = QString::fromLatin1(amount);
        form.details = QStringLiteral("Capital");
        form.date = at(2025, 3, 5);
        save(form);
    }
    // After a save: a new entry of today with no accounts, the currency kept, the next number.
    EXPECT_FALSE(form.editing());
    EXPECT_EQ(form.date, at(2025, 6, 1));
    EXPECT_FALSE(form.shareholderId || form.moneyAccountId);
    EXPECT_TRUE(form.amount.isEmpty() && form.details.isEmpty());
    EXPECT_EQ(form.currencyId, std::optional(usd));
    EXPECT_EQ(form.number, QStringLiteral("SINV-00004"));
    // An investment credits the shareholder and debits the money account with the same amount. The
    // description joins details and number with a dash.
    const std::vector<QStringList> posted{
        {ahmad, usd, "1000.00", "credit", "shareholder_investment", "Capital - SINV-00001"},
        {bank, usd, "1000.00", "debit", "shareholder_investment", "Capital - SINV-00001"},
        {ahmad, usd, "2000.00", "credit", "shareholder_investment", "Capital - SINV-00002"},
        {bank, usd, "2000.00", "debit", "shareholder_investment", "Capital - SINV-00002"},
        {ahmad, usd, "1500.50", "credit", "shareholder_investment", "Capital - SINV-00003"},
        {bank, usd, "1500.50", "debit", "shareholder_investment", "Capital - SINV-00003"}};
    ASSERT_EQ(ledgerRows(), posted);

    // The third loaded back: its values and number, saved as an edit under the same reference.
    const QString third = referenceOfNumber(QStringLiteral("SINV-00003"));
    const auto record = ShareholderService(db(), tenant).investmentOf(third);
    ASSERT_TRUE(record);
    // Takes over the stored values together with the reference, under which the next save replaces
    // the entry instead of adding one. The right needed changes from add to edit.
    form.startEdit(third, *record);
    EXPECT_TRUE(form.editing());
    EXPECT_EQ(form.saveAction(), PermAction::edit);
    EXPECT_EQ(form.number, QStringLiteral("SINV-00003"));
    EXPECT_EQ(form.amount, QStringLiteral("1500.50"));
    EXPECT_EQ(form.shareholderId, std::optional(ahmad));
    EXPECT_EQ(form.moneyAccountId, std::optional(bank));
    form.offerNumber(QStringLiteral("SINV-00004")); // a late preview leaves the edited number
    EXPECT_EQ(form.number, QStringLiteral("SINV-00003"));
    form.amount = QStringLiteral("1750");
    form.shareholderId = bashir;
    const qint64 outboxBefore = count("sync_records");
    EXPECT_EQ(save(form).number, QStringLiteral("SINV-00003"));
    EXPECT_FALSE(form.editing());
    EXPECT_EQ(form.number, QStringLiteral("SINV-00004"));
    // The first two investments keep their four rows untouched. The pair of the third is gone, and
    // its replacement stands at the end with the new holder and 1750.
    std::vector<QStringList> edited(posted.begin(), posted.begin() + 4);
    edited.push_back({bashir, usd, "1750.00", "credit", "shareholder_investment", "Capital - SINV-00003"});
    edited.push_back({bank, usd, "1750.00", "debit", "shareholder_investment", "Capital - SINV-00003"});
    EXPECT_EQ(ledgerRows(), edited);
    EXPECT_GT(count("sync_records"), outboxBefore) << "the edit goes out";
    // The rows are new but the reference is the old one, so whatever points to the entry still
    // finds it.
    EXPECT_EQ(referenceOfNumber(QStringLiteral("SINV-00003")), third);
}

TEST_F(ShareholderEntryStateTest, WithdrawalInTheBaseCurrencyPostsPastBothBalances)
{
    ShareholderEntryState invest = filled(Kind::investment, ahmad, QStringLiteral("1000"), at(2025, 3, 1));
    save(invest);
    ShareholderEntryState form = filled(Kind::withdrawal, ahmad, QStringLiteral("5000"), at(2025, 3, 5));
    EXPECT_EQ(form.request().currencyId, std::nullopt) << "the base currency stores no id";
    // Without a currency id the balance is read in the base currency; below, the bank's is read
    // with that currency's own id.
    EXPECT_EQ(shBalanceIn(db(), tenant, QStringLiteral("shareholder"), ahmad, std::nullopt), 1000.0);
    const ShSaveResult result = save(form);
    // The result names the account that was short and what it held before the withdrawal: 1000
    // against the 5000 taken out. It is a notice only, the entry is posted and both balances go to
    // 1000 - 5000 = -4000.
    EXPECT_EQ(result, (ShSaveResult{QStringLiteral("SWD-00001"), QStringLiteral("Main"), 1000.0}));
    EXPECT_EQ(form.number, QStringLiteral("SWD-00002"));
    const std::vector<QStringList> rows = ledgerRows();
    ASSERT_EQ(rows.size(), 4u);
    // The directions are the reverse of an investment's: the shareholder is debited and the money
    // account credited.
    EXPECT_EQ(rows[2], (QStringList{ahmad, afn, "5000.00", "debit", "shareholder_withdrawal", "SWD-00001"}));
    EXPECT_EQ(rows[3], (QStringList{bank, afn, "5000.00", "credit", "shareholder_withdrawal", "SWD-00001"}));
    EXPECT_EQ(shBalanceIn(db(), tenant, QStringLiteral("shareholder"), ahmad, std::nullopt), -4000.0);
    EXPECT_EQ(shBalanceIn(db(), tenant, QStringLiteral("bank"), bank, afn), -4000.0);
    // Within what the account holds, no notice.
    ShareholderEntryState small = filled(Kind::withdrawal, bashir, QStringLiteral("10"), at(2025, 3, 6));
    // Bashir's 5000 bring the bank from -4000 to 1000, so the withdrawal of 10 is covered. The
    // assignment yields the variable itself, which save needs because it changes the state it is
    // given.
    save(invest = filled(Kind::investment, bashir, QStringLiteral("5000"), at(2025, 3, 6)));
    EXPECT_EQ(save(small).shortAccountName, std::nullopt);
}

TEST_F(ShareholderEntryStateTest, RefusedSavesWriteNothing)
{
    ShareholderEntryState closedYear = filled(Kind::investment, ahmad, QStringLiteral("100"), at(2024, 6, 1));
    ShareholderEntryState open = filled(Kind::investment, ahmad, QStringLiteral("100"), at(2025, 6, 1));
    save(open);
    // Posted into the closed year through the service's own check is refused; so is moving an
    // open investment into it, deleting or editing one that lies there, and a money account gone.
    const QString reference = referenceOfNumber(QStringLiteral("SINV-00001"));
    // The service would refuse to post into 2024, so the entry is made in the open year and its
    // rows are moved there by hand. Dates are stored as seconds since the epoch.
    db().customStatement(QStringLiteral("UPDATE \"currency_ledger_entries\" SET \"entry_date\" = ? WHERE \"reference_id\" = ?"),
                         {at(2024, 6, 1).toSecsSinceEpoch(), reference});
    // Taken after the rows were moved, so that every case is compared with the state it started
    // from.
    const auto before = ledgerRows();
    const qint64 outbox = count("sync_records");
    const qint64 journal = count("journal_entries");
    ShareholderEntryState edit(Kind::investment, at(2025, 6, 1));
    edit.startEdit(reference, *ShareholderService(db(), tenant).investmentOf(reference));
    // The new date lies in the open year, so the refusal can only come from where the stored entry
    // lies.
    edit.date = at(2025, 7, 1);
    ShareholderEntryState gone = filled(Kind::withdrawal, ahmad, QStringLiteral("5"), at(2025, 6, 1));
    gone.moneyAccountId = QStringLiteral("acc-none");
    struct Case {
        const char* what;
        std::function<void()> run;
        bool closedPeriod;
    };
    const Case cases[] = {
        {"a new one in the closed year", [&] { saveShareholderEntry(db(), tenant, closedYear.request()); }, true},
        {"an edit of a closed-year one", [&] { saveShareholderEntry(db(), tenant, edit.request()); }, true},
        {"a delete of a closed-year one", [&] { ShareholderService(db(), tenant).removeInvestment(reference); }, true},
        {"a money account gone", [&] { saveShareholderEntry(db(), tenant, gone.request()); }, false},
    };
    // Only the expected kinds of exception are caught, and an input error counts only with the key
    // for a missing account. Any other exception fails the test.
    for (const Case& c : cases) {
        bool closed = false;
        bool refused = false;
        try {
            c.run();
        } catch (const ClosedPeriodException&) {
            closed = refused = true;
        } catch (const DomainInputError& error) {
            refused = error.key() == QStringLiteral("selectAccount");
        }
        EXPECT_TRUE(refused) << c.what;
        EXPECT_EQ(closed, c.closedPeriod) << c.what;
        EXPECT_EQ(ledgerRows(), before) << c.what;
        // Unchanged sync and journal counts show that the refusal left nothing half done beside
        // the ledger.
        EXPECT_EQ(count("sync_records"), outbox) << c.what;
        EXPECT_EQ(count("journal_entries"), journal) << c.what;
    }
}

TEST_F(ShareholderEntryStateTest, EntriesListPagesNamesAndDistributions)
{
    for (int i = 1; i <= 16; ++i) {
        // The entry of day i has the amount i, so an amount tells its place in the list. Only the
        // first belongs to Bashir.
        ShareholderEntryState form = filled(Kind::investment, i == 1 ? bashir : ahmad, QString::number(i), at(2025, 2, i));
        save(form);
    }
    ShEntriesListState list{QString(ShareholderReference::investment)};
    list.pageToLoad(); // the first read of a filter is its first page
    // The page is set first, because the state derives from it which page to load, and then takes
    // in the result.
    const auto read = [&](int page) {
        list.setPage(page);
        list.setResult(loadShEntriesPage(db(), list.filter(tenant), list.pageToLoad()));
    };
    read(1);
    ASSERT_TRUE(list.result());
    // Pages count from 0 and hold 15, so 16 entries leave one on page 1. An entry counts once,
    // although it posts two ledger rows.
    EXPECT_EQ(list.result()->slice.total, 16);
    EXPECT_EQ(list.result()->slice.pageCount, 2);
    ASSERT_EQ(list.result()->slice.rows.size(), 1);
    // A copy, because the next read replaces the result. Its reference is needed later to delete
    // the entry.
    const ShEntryRow oldest = list.result()->slice.rows.front();
    EXPECT_EQ(oldest.entry.amount, 1.0) << "newest first: the first entry is the last row";
    EXPECT_EQ(oldest.shareholderName, QStringLiteral("Bashir"));
    EXPECT_EQ(oldest.currencyCode, QStringLiteral("AFN"));
    read(0);
    EXPECT_EQ(list.result()->slice.rows.front().entry.amount, 16.0);

    // A shareholder deleted shows "—", a currency gone "?".
    db().customStatement(QStringLiteral("UPDATE \"accounts\" SET \"is_deleted\" = 1 WHERE \"id\" = ?"), {bashir});
    // The amount 2 picks the entry of 2 February, the last row of the first page, which runs from
    // 16 down to 2.
    db().customStatement(QStringLiteral("UPDATE \"currency_ledger_entries\" SET \"currency_id\" = 'cur-gone' WHERE \"amount\" = 2"));
    read(1);
    EXPECT_EQ(list.result()->slice.rows.front().shareholderName, QStringLiteral("—"));
    read(0);
    EXPECT_EQ(list.result()->slice.rows.last().currencyCode, QStringLiteral("?"));

    // Deleting the sixteenth on page 2 settles the list on page 1.
    read(1);
    ShareholderService(db(), tenant).removeInvestment(*oldest.entry.referenceId);
    // The state still asks for page 1, which no longer exists with 15 entries left. Taking in the
    // result moves it back to page 0.
    list.setResult(loadShEntriesPage(db(), list.filter(tenant), list.pageToLoad()));
    EXPECT_EQ(list.page(), 0);
    EXPECT_EQ(list.result()->slice.total, 15);

    // A distribution among three shareholders is three rows of its list.
    const QString third = addParty(QStringLiteral("shareholder"), QStringLiteral("Chaman"));
    // The shares of 100, 60 and 40 are 50, 30 and 20 percent of 200. Bashir's account is marked
    // deleted by now, and his share still counts as a row.
    ShareholderService(db(), tenant)
        .postDistribution(std::nullopt, at(2025, 12, 31), {}, at(2025, 1, 1), at(2025, 12, 31),
                          {{100, 50, ahmad}, {60, 30, bashir}, {40, 20, third}});
    ShEntriesListState distributions{QString(ShareholderReference::distribution)};
    distributions.setResult(loadShEntriesPage(db(), distributions.filter(tenant), 0));
    EXPECT_EQ(distributions.result()->slice.total, 3);
    // Another tenant's rows are not this list's.
    EXPECT_EQ(loadShEntriesPage(db(), {QStringLiteral("other"), QString(ShareholderReference::investment)}, 0).slice.total, 0);
}

} // namespace

} // namespace shareholder_entry_state_test
