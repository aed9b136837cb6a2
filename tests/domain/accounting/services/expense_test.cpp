/*
 * Records, updates and deletes expenses and checks every place a payment leaves a trace: the
 * journal, the payer's balance, the bank ledger and the queued sync records. An expense type is
 * first resolved to a chart account, which takes the debit, while the paying cash or bank account
 * takes the credit. Updating replaces the old effect with the new one under the same expense id,
 * and deleting undoes it. The repair tests write journal entries directly, without the service, to
 * set up debits on cost of goods that the repair then moves. Tables of cases often share one
 * database, so their order can decide the expected codes.
 */
#include "base/domain_exceptions.h"
#include "domain/accounting/expense_coa_account.h"
#include "domain/accounting/expense_service.h"
#include "domain/accounting/system_cash_account.h"
#include "money_fixture.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {

// The fixture offers two payers, the default cash account and a bank linked to chart account 1100,
// with AFN as base currency at rate 1. Amounts therefore read the same in the journal and in the
// balances.
class ExpenseTest : public MoneyTest {
protected:
    QString afn;
    QString cash;
    QString bank;

    void SetUp() override
    {
        MoneyTest::SetUp();
        afn = addCurrency(QStringLiteral("AFN"), 1.0, true);
        // The cash account is looked up through the same resolver name the application offers, not
        // added by hand, so a request that names no cash account can be compared with it.
        cash = resolveDefaultCashAccountId(db(), tenant);
        bank = addLinkedParty(QStringLiteral("bank"), QStringLiteral("Main"), QStringLiteral("1100"));
        addYear(QStringLiteral("fy-2026"), at(2026, 1, 1, 0), at(2026, 12, 31, 0), false, QStringLiteral("FY 2026"));
    }

    // Without a chart account the type stays unlinked, and resolving it has to find or make one.
    // The row is read back after the insert, so callers get the stored state.
    ExpenseType addType(const QString& id, const QString& name, std::optional<QString> coa = std::nullopt)
    {
        auto row = ExpenseTypesCompanion::insert(id, tenant, name);
        row.coaAccountId = coa;
        db().expenseTypes().insert(row);
        return *db().expenseTypes().findByKey(id);
    }
    QString addChart(const QString& code, const QString& name, const QString& type, std::optional<QString> parent = std::nullopt)
    {
        // The id is built from the code, so a case can refer to an account as "coa-5000" without
        // keeping the returned value. Within one test a code can be added only once.
        const QString id = QStringLiteral("coa-") + code;
        auto row = CoaAccountsCompanion::insert(id, tenant, code, name, type);
        row.parentId = parent;
        db().coaAccounts().insert(row);
        return id;
    }
    // Everything not passed in stays empty, including the cash account and the currency, so the
    // service has to fill them in. The date falls inside the open year 2026.
    ExpenseRequest request(const QString& typeId, double amount, const QString& method = QStringLiteral("cash"),
                           std::optional<QString> bankId = std::nullopt)
    {
        return {typeId,       amount,         std::nullopt,        method,       bankId,
                std::nullopt, at(2026, 2, 3), QStringLiteral("n"), std::nullopt, std::nullopt};
    }
    ExpenseService service() { return ExpenseService(db(), tenant); }
};

TEST_F(ExpenseTest, ResolvesTheTypesAccount)
{
    addChart(QStringLiteral("5000"), QStringLiteral("Cost of Goods Sold"), QStringLiteral("expense"));
    addChart(QStringLiteral("5100"), QStringLiteral("Rent Expense"), QStringLiteral("expense"));
    struct Case {
        const char* name;
        QString typeName;
        std::optional<QString> link;
        bool nest;
        QString expectedCode;
        bool linked;
    };
    // The rows run in order against one chart. Fuel takes 5600-1, Water 5600-2 and Cost of Goods
    // 5600-3, so inserting or moving a row shifts the codes after it. A match by name, such as
    // Rent with "Rent Expense", is used but not saved on the type, while a newly made child is.
    const Case cases[] = {
        {"name found in the chart, not linked", QStringLiteral("Rent"), std::nullopt, true, QStringLiteral("5100"), false},
        {"a new child of 5600, linked", QStringLiteral("Fuel"), std::nullopt, true, QStringLiteral("5600-1"), true},
        {"the next child", QStringLiteral("Water"), std::nullopt, true, QStringLiteral("5600-2"), true},
        {"never matched by name to cost of goods", QStringLiteral("Cost of Goods"), std::nullopt, true, QStringLiteral("5600-3"),
         true},
        {"a link to 5000 is kept", QStringLiteral("Freight"), QStringLiteral("coa-5000"), true, QStringLiteral("5000"), true},
        {"only spaces resolve to the parent", QStringLiteral("   "), std::nullopt, true, QStringLiteral("5600"), false},
        {"without nesting the parent", QStringLiteral("Salaries"), std::nullopt, false, QStringLiteral("5600"), false},
    };
    int n = 0;
    for (const Case& c : cases) {
        const ExpenseType type = addType(QStringLiteral("t%1").arg(++n), c.typeName, c.link);
        // With nesting off, an unmatched type shares the parent 5600 and gets no child or link of
        // its own.
        const CoaAccount account = resolveExpenseCoaAccount(db(), tenant, type, c.nest);
        EXPECT_EQ(account.accountCode, c.expectedCode) << c.name;
        // The type is read again because the copy above was taken before resolving and cannot show
        // a link saved since.
        const auto stored = db().expenseTypes().findByKey(type.id);
        EXPECT_EQ(stored->coaAccountId.has_value(), c.linked) << c.name;
    }
}

TEST_F(ExpenseTest, NextChildCodeFollowsTheHighestSuffix)
{
    const QString parent = addChart(QStringLiteral("5600"), QStringLiteral("Other Expenses"), QStringLiteral("expense"));
    addChart(QStringLiteral("5600-1"), QStringLiteral("Old"), QStringLiteral("expense"), parent);
    addChart(QStringLiteral("5600-3"), QStringLiteral("Older"), QStringLiteral("expense"), parent);
    // 5600-2 was deleted: two children remain, so counting would make 5600-3 again.
    const CoaAccount made = resolveExpenseCoaAccount(db(), tenant, addType(QStringLiteral("t"), QStringLiteral("Fuel")));
    // The highest suffix is 3, so the next is 4. The gap at 2 is not filled.
    EXPECT_EQ(made.accountCode, QStringLiteral("5600-4"));
}

TEST_F(ExpenseTest, BankExpenseCreditsTheBanksOwnAccountAndDeletingRestoresIt)
{
    // No chart account matches "Rent" in this test, so the debit lands on a new child, 5600-1.
    addType(QStringLiteral("rent"), QStringLiteral("Rent"));
    const QString id = service().recordExpense(request(QStringLiteral("rent"), 120.0, QStringLiteral("bank"), bank));

    EXPECT_EQ(journal(),
              (std::vector<GoldenEntry>{{QStringLiteral("expense"),
                                         QStringLiteral("Expense: Rent"),
                                         {{QStringLiteral("5600-1"), 120.0, 0.0, QStringLiteral("Expense: Rent")},
                                          {QStringLiteral("1100-Main"), 0.0, 120.0, QStringLiteral("Payment for: Rent")}}}}));
    EXPECT_DOUBLE_EQ(balanceOf(bank), -120.0);
    // A bank payment is recorded in the bank ledger and leaves the cash flow table empty.
    EXPECT_EQ(db().bankAccountLedger().count(), 1);
    EXPECT_EQ(db().cashFlow().count(), 0);
    EXPECT_EQ(outboxCount(QStringLiteral("expenses")), 1);
    const auto stored = db().expenses().findByKey(id);
    // The request named no currency, so the base currency is stored. The cash account stays empty
    // because the bank pays.
    EXPECT_EQ(stored->currencyId, std::optional<QString>(afn));
    EXPECT_FALSE(stored->cashAccountId.has_value());

    service().deleteExpense(id);
    EXPECT_DOUBLE_EQ(balanceOf(bank), 0.0);
    EXPECT_EQ(db().journalEntries().count(), 0);
    EXPECT_EQ(db().bankAccountLedger().count(), 0);
    EXPECT_EQ(db().currencyLedgerEntries().count(), 0);
    EXPECT_EQ(db().expenses().count(), 0);
    // Deleting an id that is already gone is accepted quietly, unlike updating an unknown id,
    // which throws.
    EXPECT_NO_THROW(service().deleteExpense(id));
}

// The paying account's new balance travels with its own change: a pulled book never recomputes
// it, so another computer would otherwise keep the old balance.
TEST_F(ExpenseTest, ThePayersNewBalanceIsQueuedOnRecordUpdateAndDelete)
{
    addType(QStringLiteral("rent"), QStringLiteral("Rent"));
    // Returns the balance in the newest sync record queued for an account, or nothing if none was
    // queued. An empty result then fails the comparison with a number instead of reading a missing
    // row.
    const auto lastQueuedBalance = [&](const QString& account) -> std::optional<double> {
        const SqlResult rows = db().customSelect(
            QStringLiteral("SELECT payload FROM sync_records WHERE entity_table = 'accounts' AND record_id = ? "
                           "ORDER BY rowid DESC LIMIT 1"),
            {account});
        if (rows.rows.empty())
            return std::nullopt;
        const QJsonObject payload = QJsonDocument::fromJson(rows.rows[0][0].toText().toUtf8()).object();
        EXPECT_EQ(payload.value(QStringLiteral("id")).toString(), account);
        return payload.value(QStringLiteral("balance")).toDouble();
    };
    struct Case {
        const char* name;
        QString method;
        std::optional<QString> bankId;
        QString payer;
    };
    const Case cases[] = {
        {"cash", QStringLiteral("cash"), std::nullopt, cash},
        {"bank", QStringLiteral("bank"), bank, bank},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const double start = balanceOf(c.payer);
        const QString id = service().recordExpense(request(QStringLiteral("rent"), 40.0, c.method, c.bankId));
        EXPECT_DOUBLE_EQ(balanceOf(c.payer), start - 40.0);
        // This comparison is exact, without the tolerance of the line above. It holds because the
        // whole-number amounts survive the trip through JSON unchanged.
        EXPECT_EQ(lastQueuedBalance(c.payer), std::optional<double>(start - 40.0));
        service().updateExpense(id, request(QStringLiteral("rent"), 65.0, c.method, c.bankId));
        // The update must first take back the 40 and then apply 65. From a start of 0 the balance
        // goes to -40, then -65 and not -105, and returns to 0 after the delete.
        EXPECT_EQ(lastQueuedBalance(c.payer), std::optional<double>(start - 65.0));
        service().deleteExpense(id);
        EXPECT_EQ(lastQueuedBalance(c.payer), std::optional<double>(start));
        EXPECT_DOUBLE_EQ(balanceOf(c.payer), start);
    }
}

TEST_F(ExpenseTest, UpdateKeepsTheIdAndChecksBothDates)
{
    addType(QStringLiteral("fuel"), QStringLiteral("Fuel"));
    const QString id = service().recordExpense(request(QStringLiteral("fuel"), 50.0));
    // The journal entry's id is kept to show that an update writes a new entry, while the expense
    // keeps its own id.
    const QString firstEntry = db().journalEntries().selectOne(Query{})->id;
    EXPECT_EQ(db().expenses().findByKey(id)->cashAccountId, std::optional<QString>(cash));
    EXPECT_DOUBLE_EQ(balanceOf(cash), -50.0);

    ExpenseRequest changed = request(QStringLiteral("fuel"), 80.0);
    service().updateExpense(id, changed);
    EXPECT_DOUBLE_EQ(db().expenses().findByKey(id)->amount, 80.0);
    EXPECT_NE(db().journalEntries().selectOne(Query{})->id, firstEntry);
    // Only the new amount counts: -80, not the -130 that would result if the first 50 were still
    // in place.
    EXPECT_DOUBLE_EQ(balanceOf(cash), -80.0);

    addYear(QStringLiteral("fy-2025"), at(2025, 1, 1, 0), at(2025, 12, 31, 0), true, QStringLiteral("FY 2025"));
    const auto before = fingerprint();
    // The stored date lies in the open year 2026 and only the new one falls in closed 2025, so
    // this refusal comes from checking the target date.
    changed.expenseDate = at(2025, 5, 5);
    EXPECT_THROW(service().updateExpense(id, changed), ClosedPeriodException);
    EXPECT_THROW(service().updateExpense(QStringLiteral("nope"), request(QStringLiteral("fuel"), 1.0)), std::invalid_argument);
    // Neither the closed year nor the unknown id may leave a change behind, even though an update
    // involves undoing the old posting.
    EXPECT_EQ(fingerprint(), before);

    // An expense in a closed year can be neither changed nor deleted.
    FiscalYearsCompanion close;
    close.isClosed = true;
    // Now the stored date itself is in a closed year, which must block the delete as well.
    db().fiscalYears().update(close, QStringLiteral("\"id\" = 'fy-2026'"), {});
    const auto locked = fingerprint();
    EXPECT_THROW(service().deleteExpense(id), ClosedPeriodException);
    EXPECT_EQ(fingerprint(), locked);
}

TEST_F(ExpenseTest, RepairMovesCostOfGoodsDebitsToTheTypesAccount)
{
    const QString cogs = addChart(QStringLiteral("5000"), QStringLiteral("Cost of Goods Sold"), QStringLiteral("expense"));
    const QString cashChart = addChart(QStringLiteral("1000"), QStringLiteral("Cash"), QStringLiteral("asset"));
    addType(QStringLiteral("rent"), QStringLiteral("Rent"));
    auto expense = ExpensesCompanion::insert(QStringLiteral("e1"), tenant, QStringLiteral("rent"), 120.0);
    db().expenses().insert(expense);
    // Writes an expense entry straight into the tables with 120 debited to cost of goods and 120
    // credited to cash. Going through the service would resolve the type and never produce such a
    // debit.
    auto misposted = [&](const QString& entryId, const QString& expenseId) {
        JournalEntriesCompanion entry;
        entry.id = entryId;
        entry.tenantId = tenant;
        entry.referenceId = std::optional<QString>(expenseId);
        entry.referenceType = std::optional<QString>(QStringLiteral("expense"));
        db().journalEntries().insert(entry);
        for (const auto& [account, debit, credit] : {std::tuple{cogs, 120.0, 0.0}, std::tuple{cashChart, 0.0, 120.0}}) {
            JournalLinesCompanion line;
            line.id = AppDatabase::newId();
            line.journalEntryId = entryId;
            line.coaAccountId = account;
            line.debit = debit;
            line.credit = credit;
            db().journalLines().insert(line);
        }
    };
    // The first entry's expense exists, so its type leads to 5600-1. The second points to an
    // expense that is not there, so no type can be found and the debit goes to the parent 5600.
    misposted(QStringLiteral("je-1"), QStringLiteral("e1"));
    misposted(QStringLiteral("je-2"), QStringLiteral("deleted-expense"));

    EXPECT_EQ(repairMispostedExpenseJournals(db()), 2);
    const auto entries = journal();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].lines[0].code, QStringLiteral("5600-1"));
    EXPECT_EQ(entries[0].lines[1].code, QStringLiteral("1000"));
    EXPECT_EQ(entries[1].lines[0].code, QStringLiteral("5600"));
    // A second run finds nothing to move, so the repair can be repeated without harm to entries it
    // has already handled.
    EXPECT_EQ(repairMispostedExpenseJournals(db()), 0);
}

// Only an expense entry's debits on a cost-of-goods account move: a sale's cost, a credit to
// cost of goods, a debit to another expense and a child of 5000 in a big book of other entries.
TEST_F(ExpenseTest, RepairPicksOnlyExpenseDebitsOnCostOfGoodsAmongOtherEntries)
{
    const QString cogs = addChart(QStringLiteral("5000"), QStringLiteral("Cost of Goods Sold"), QStringLiteral("expense"));
    const QString cogsChild = addChart(QStringLiteral("5000-2"), QStringLiteral("Freight in"), QStringLiteral("expense"));
    const QString rentChart = addChart(QStringLiteral("5100"), QStringLiteral("Rent"), QStringLiteral("expense"));
    const QString cashChart = addChart(QStringLiteral("1000"), QStringLiteral("Cash"), QStringLiteral("asset"));
    // The expected account is written in two ways: an id starting with "coa-" when the line should
    // stay, and a bare code when it should move to 5600, whose id the test does not know
    // beforehand.
    struct RepairCase {
        const char* entryId;
        const char* referenceType;
        QString account;
        double debit;
        double credit;
        QString expectedAccount;
    };
    // A line moves only if its entry is an expense, it is a debit, and it sits on 5000 or a child
    // of it. The rows that stay each break one of these conditions; only je-child and je-cogs meet
    // them all.
    const std::vector<RepairCase> cases{
        {"je-sale", "sales_invoice", cogs, 50.0, 0.0, cogs},
        {"je-credit", "expense", cogs, 0.0, 30.0, cogs},
        {"je-rent", "expense", rentChart, 40.0, 0.0, rentChart},
        {"je-child", "expense", cogsChild, 20.0, 0.0, QStringLiteral("5600")},
        {"je-depot", "depot_out", cogs, 10.0, 0.0, cogs},
        {"je-cogs", "expense", cogs, 15.0, 0.0, QStringLiteral("5600")},
    };
    QHash<QString, QString> lineOf;
    for (const RepairCase& c : cases) {
        const QString entryId = QString::fromLatin1(c.entryId);
        JournalEntriesCompanion entry;
        entry.id = entryId;
        entry.tenantId = tenant;
        // None of these references matches a stored expense, so both moved lines end on the parent
        // 5600 and not on a child for some type.
        entry.referenceId = std::optional<QString>(QStringLiteral("gone-") + entryId);
        entry.referenceType = std::optional<QString>(QString::fromLatin1(c.referenceType));
        db().journalEntries().insert(entry);
        JournalLinesCompanion line;
        line.id = QStringLiteral("line-") + entryId;
        line.journalEntryId = entryId;
        line.coaAccountId = c.account;
        line.debit = c.debit;
        line.credit = c.credit;
        db().journalLines().insert(line);
        lineOf.insert(entryId, QStringLiteral("line-") + entryId);
        JournalLinesCompanion other;
        other.id = QStringLiteral("cash-") + entryId;
        other.journalEntryId = entryId;
        other.coaAccountId = cashChart;
        // Debit and credit are swapped on the cash line so that each entry balances. For je-credit
        // this makes cash the debit side with 30, which the repair must also leave alone.
        other.debit = c.credit;
        other.credit = c.debit;
        db().journalLines().insert(other);
    }

    EXPECT_EQ(repairMispostedExpenseJournals(db()), 2);
    for (const RepairCase& c : cases) {
        const auto line = db().journalLines().findByKey(lineOf.value(QString::fromLatin1(c.entryId)));
        ASSERT_TRUE(line) << c.entryId;
        const auto account = db().coaAccounts().findByKey(line->coaAccountId);
        ASSERT_TRUE(account) << c.entryId;
        // Both kinds of expectation are reduced to an account code here, so one comparison serves
        // the lines that stay and the lines that move.
        const QString expected = c.expectedAccount.startsWith(QLatin1String("coa-"))
                                     ? db().coaAccounts().findByKey(c.expectedAccount)->accountCode
                                     : c.expectedAccount;
        EXPECT_EQ(account->accountCode, expected) << c.entryId;
        // The opposite line must keep its account in every case, including the two entries whose
        // debit was moved.
        EXPECT_EQ(db().journalLines().findByKey(QStringLiteral("cash-") + QString::fromLatin1(c.entryId))->coaAccountId, cashChart)
            << c.entryId;
    }
    EXPECT_EQ(repairMispostedExpenseJournals(db()), 0);
}


// What an expense sends is the wire format peers read: every key, in order, and every value.
TEST_F(ExpenseTest, AnExpenseSendsItsRecordWhole)
{
    addType(QStringLiteral("rent"), QStringLiteral("Rent"));
    ExpenseRequest paid = request(QStringLiteral("rent"), 120.5, QStringLiteral("bank"), bank);
    const QString id = service().recordExpense(paid);
    // A bank expense also queues a record for the paying account, so the query filters on the
    // table as well as the id.
    const auto record = db().syncRecords().selectOne(
        Query{.where = QStringLiteral("\"entity_table\" = 'expenses' AND \"record_id\" = ?"), .args = {id}});
    ASSERT_TRUE(record);
    EXPECT_EQ(record->operation, "create");
    // The payload is compared as text, not as parsed JSON, so key order and number format count:
    // the rate must read 1.0, and empty fields must be sent as null instead of being left out. The
    // currency and its rate come from the service, since the request gave neither.
    EXPECT_EQ(record->payload,
              QStringLiteral(R"({"id":"%1","expense_type_id":"rent","amount":120.5,"payment_method":"bank",)"
                             R"("bank_account_id":"%2","cash_account_id":null,"notes":"n","reference_no":null,)"
                             R"("employee_name":null,"currency_id":"%3","exchange_rate_at_entry":1.0,)"
                             R"("expense_date":"2026-02-03T12:00:00.000"})")
                  .arg(id, bank, afn));
}

} // namespace
