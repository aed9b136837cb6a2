/*
 * Drives the accounting and party services through thousands of pseudo-random operations on one
 * database and checks the books after each step. SetUp fills pools of ids and installs temporary
 * triggers, runOne draws an operation and its arguments from those pools, and the test body sorts
 * the outcome into done, refused or failed and runs the invariant queries. The triggers and the
 * checks meet in two temporary tables: one counts row changes, the other lists the parties that
 * moved and is emptied by the check that reads it. Within a step the order is fixed: read the
 * counter, run, compare, check, and only then advance the journal line mark.
 */
#include "base/domain_exceptions.h"
#include "domain/accounting/bank_transaction_service.h"
#include "domain/accounting/currency_catalogue.h"
#include "domain/accounting/exchange_journal_service.h"
#include "domain/accounting/expense_service.h"
#include "domain/accounting/fiscal_year_service.h"
#include "domain/accounting/journal_posting.h"
#include "domain/accounting/payment_service.h"
#include "domain/accounting/system_cash_account.h"
#include "domain/parties/customer_refund_service.h"
#include "domain/parties/payment_receipt_service.h"
#include "domain/parties/vendor_refund_service.h"
#include "money_fixture.h"

#include <QElapsedTimer>

#include <cmath>
#include <cstdio>
#include <random>

namespace {

// Mixed money operations from a fixed seed; after each one every entry balances, every running
// balance it moved is the signed sum of its rows, every money party's aggregate balance it moved
// is the signed base sum of its rows, and an operation that was refused changed no row. All
// balances are checked whole every 500 operations and after a base switch.
// KESTROVAN_MONEY_SEED and KESTROVAN_MONEY_OPS replay or resize a run.
class MoneyRandomTest : public MoneyTest {
protected:
    // The one source of randomness. SetUp draws from it before the test body seeds it, so the
    // fixture's own draws come from the default seed of mt19937_64 and are the same in every run;
    // only the operations follow the chosen seed.
    std::mt19937_64 rng;
    std::vector<QString> currencies;
    std::vector<QString> customers;
    std::vector<QString> vendors;
    std::vector<QString> banks; // the last one is deleted
    std::vector<QString> cashBoxes;
    std::vector<QString> types;
    // Ids of chart accounts, not of parties; a party's own id does not belong in this pool.
    std::vector<QString> voucherAccounts;
    // Ids of the expenses that exist at this moment. Update and delete draw from it, so it has to
    // follow recordExpense and deleteExpense exactly.
    std::vector<QString> expenses;
    std::vector<QString> vouchers;
    std::vector<QString> yearIds;
    // Highest journal line rowid after the previous operation. Lines above it count as new, and
    // the starting zero makes the first check look at every line.
    qint64 lastLineRowid = 0;
    int voucherCounter = 0;

    // Yields 0 to n - 1. n must be positive, since zero would divide by zero.
    int pick(int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); }
    // The vector must not be empty, because pick(0) is not allowed. SetUp fills the fixed pools
    // and nothing shrinks them; expenses and vouchers can run empty, so runOne tests those two
    // before drawing.
    template <class T>
    const T& any(const std::vector<T>& items)
    {
        return items[static_cast<size_t>(pick(static_cast<int>(items.size())))];
    }
    // Draws from 0.01 up to top and rounds to cents: 12.3456 becomes 1234.56, then 1235, then
    // 12.35. The lower bound keeps a drawn amount from being zero, and top has to stay above it
    // for the distribution to be valid.
    double amount(double top = 2000.0)
    {
        return std::round(std::uniform_real_distribution<double>(0.01, top)(rng) * 100.0) / 100.0;
    }
    // Days stop at 28 so that every month accepts them. The two years are the ones SetUp opens, so
    // each drawn date falls inside one of its fiscal years.
    QDateTime date() { return at(2026 + pick(2), 1 + pick(12), 1 + pick(28), pick(24)); }
    // No currency one time in three, which exercises the path where the service has to settle on
    // one itself; the three currencies share the rest.
    std::optional<QString> currency() { return pick(3) == 0 ? std::nullopt : std::optional<QString>(any(currencies)); }
    QString method() { return pick(2) ? QStringLiteral("cash") : QStringLiteral("bank"); }
    // One draw in ten names no bank and three in ten name the deleted one (0.9 times a third). The
    // payment method is drawn separately, so a bank payment without a usable bank comes up
    // regularly and has to be refused cleanly.
    std::optional<QString> bankChoice() { return pick(10) == 0 ? std::nullopt : std::optional<QString>(any(banks)); }

    void SetUp() override
    {
        MoneyTest::SetUp();
        currencies = {addCurrency(QStringLiteral("AFN"), 1.0, true), addCurrency(QStringLiteral("USD"), 70.0, false),
                      addCurrency(QStringLiteral("EUR"), 75.0, false)};
        for (const char* name : {"A", "B", "C"}) {
            customers.push_back(addLinkedParty(QStringLiteral("customer"), QString::fromLatin1(name), QStringLiteral("1200")));
            vendors.push_back(addLinkedParty(QStringLiteral("vendor"), QString::fromLatin1(name), QStringLiteral("2000")));
            banks.push_back(addLinkedParty(QStringLiteral("bank"), QString::fromLatin1(name), QStringLiteral("1100")));
        }
        // The deleted bank stays in the pool on purpose: drawing it tests that a refusal leaves no
        // rows behind. Its row remains in the table, only the flag changes.
        AccountsCompanion gone;
        gone.isDeleted = true;
        db().accounts().update(gone, QStringLiteral("\"id\" = ?"), {banks.back()});
        cashBoxes = {resolveDefaultCashAccountId(db(), tenant),
                     addLinkedParty(QStringLiteral("cash"), QStringLiteral("Till"), QStringLiteral("1000"))};
        for (const char* name : {"Rent", "Fuel", "Power"}) {
            const QString id = QStringLiteral("type-") + QString::fromLatin1(name);
            db().expenseTypes().insert(ExpenseTypesCompanion::insert(id, tenant, QString::fromLatin1(name)));
            types.push_back(id);
        }
        // Both the account row and its coaAccountId are dereferenced without a test, so only
        // parties made with addLinkedParty, or the default cash account, may be listed here. The
        // deleted bank is left out.
        for (const QString& party : {customers[0], vendors[0], banks[0], banks[1], cashBoxes[0], cashBoxes[1]})
            voucherAccounts.push_back(*db().accounts().findByKey(party)->coaAccountId);
        // An income account gives vouchers a side that belongs to none of the parties above.
        voucherAccounts.push_back(getOrCreateCoaAccount(db(), QStringLiteral("4000"), QStringLiteral("Sales"),
                                                        QStringLiteral("credit"), tenant, QStringLiteral("income"))
                                      .id);
        // Each shareholder starts with a credit of 1000 to 1999, which the balance query counts as
        // positive for this type.
        for (const char* name : {"Ahmad", "Bashir"}) {
            const QString id = addParty(QStringLiteral("shareholder"), QString::fromLatin1(name));
            postCurrencyLedgerEntry(db(),
                                    {.amount = 1000.0 + pick(1000),
                                     .currencyId = std::nullopt,
                                     .description = std::nullopt,
                                     .direction = QStringLiteral("credit"),
                                     .entityId = id,
                                     .entityType = QStringLiteral("shareholder"),
                                     .referenceType = QStringLiteral("investment"),
                                     .tenantId = tenant});
        }
        // Both years start open and together span all dates that date() can draw, so a
        // closed-period refusal can only arise after the run itself has closed a year.
        addYear(QStringLiteral("fy-2026"), at(2026, 1, 1, 0), at(2026, 12, 31, 0), false, QStringLiteral("FY 2026"));
        addYear(QStringLiteral("fy-2027"), at(2027, 1, 1, 0), at(2027, 12, 31, 0), false, QStringLiteral("FY 2027"));
        // Durability is not what this test is about; thousands of commits would wait on the disk.
        db().customStatement(QStringLiteral("PRAGMA synchronous = OFF"));
        // Installed after the fixture rows are written, so the counter starts at zero and the list
        // of moved parties starts empty. The postings above are covered by the checks that read
        // whole tables.
        installChangeWatch();
        // Indexes for the invariant queries only; the services do not need them.
        db().customStatement(QStringLiteral("CREATE INDEX IF NOT EXISTS test_lines_entry ON journal_lines (journal_entry_id)"));
        db().customStatement(QStringLiteral("CREATE INDEX IF NOT EXISTS test_ledger_party ON currency_ledger_entries (tenant_id, "
                                            "entity_type, entity_id, currency_id)"));
    }

    // Temporary triggers count every row change that survives and note which parties moved; a
    // rolled-back operation takes its notes with it, so a refused one must leave both as they were.
    void installChangeWatch()
    {
        db().customStatement(QStringLiteral("CREATE TEMP TABLE test_changes (n INTEGER)"));
        // The triggers only update this row. Without it their updates would match nothing and no
        // change would ever be counted.
        db().customStatement(QStringLiteral("INSERT INTO test_changes VALUES (0)"));
        // Has no key, so a party moved several times in one operation is listed several times; the
        // reader takes distinct rows.
        db().customStatement(QStringLiteral("CREATE TEMP TABLE test_touched (tenant_id, entity_type, entity_id, currency_id)"));
        // SQLite triggers fire once per row, so an UPDATE that hits five rows adds five. Only
        // tables in the registry are watched, and the main. prefix ties each trigger to the real
        // table rather than a temporary one of the same name.
        for (const TableInfo* table : AppDatabase::registry())
            for (const char* event : {"INSERT", "UPDATE", "DELETE"})
                db().customStatement(QStringLiteral("CREATE TEMP TRIGGER \"test_count_%1_%2\" AFTER %2 ON main.\"%1\" "
                                                    "BEGIN UPDATE test_changes SET n = n + 1; END")
                                         .arg(table->sqlName, QLatin1String(event)));
        // The values text is pasted in as SQL, not bound, because NEW and OLD columns only get a
        // meaning when the trigger fires. The four-argument form of arg replaces all markers in
        // one pass, so inserted text is not searched for markers again.
        const auto note = [&](const QString& name, const QString& event, const QString& table, const QString& values) {
            db().customStatement(QStringLiteral("CREATE TEMP TRIGGER \"%1\" AFTER %2 ON main.\"%3\" BEGIN "
                                                "INSERT INTO test_touched VALUES (%4); END")
                                     .arg(name, event, table, values));
        };
        // NEW exists for inserts and updates only, which is why the delete trigger below spells
        // out the same columns with OLD.
        const QString fresh = QStringLiteral("NEW.tenant_id, NEW.entity_type, NEW.entity_id, NEW.currency_id");
        note(QStringLiteral("test_note_ledger_in"), QStringLiteral("INSERT"), QStringLiteral("currency_ledger_entries"), fresh);
        note(QStringLiteral("test_note_ledger_out"), QStringLiteral("DELETE"), QStringLiteral("currency_ledger_entries"),
             QStringLiteral("OLD.tenant_id, OLD.entity_type, OLD.entity_id, OLD.currency_id"));
        note(QStringLiteral("test_note_running_in"), QStringLiteral("INSERT"), QStringLiteral("currency_running_balances"),
             fresh);
        note(QStringLiteral("test_note_running_set"), QStringLiteral("UPDATE"), QStringLiteral("currency_running_balances"),
             fresh);
        // An aggregate balance has no currency, so NULL is noted. The running-balance query skips
        // such rows, and they serve only to bring the account into the aggregate query.
        note(QStringLiteral("test_note_account_set"), QStringLiteral("UPDATE"), QStringLiteral("accounts"),
             QStringLiteral("NEW.tenant_id, NEW.type, NEW.id, NULL"));
    }

    qint64 survivingChanges() { return scalarInt(QStringLiteral("SELECT n FROM test_changes")); }

    // The invariants, for the parties the last operation moved only.
    qint64 touchedMismatches()
    {
        // For the four listed types a credit raises the balance, for all others a debit does. A
        // vendor credit of 300 counts as +300 and a customer credit of 300 as -300. The services
        // must use the same convention, or every movement would show up as a mismatch.
        const QString signedAmount
            = QStringLiteral("CASE WHEN e.entity_type IN ('vendor','loan','shareholder','other_income') "
                             "THEN (CASE WHEN e.direction = 'debit' THEN -e.amount ELSE e.amount END) "
                             "ELSE (CASE WHEN e.direction = 'debit' THEN e.amount ELSE -e.amount END) END");
        // Compares the stored balance with the sum of ledger rows for each moved party and
        // currency. A missing balance row and an empty sum both count as zero, so a party whose
        // rows are all gone agrees when its balance is zero or absent. The small tolerance absorbs
        // floating-point error from adding many rows.
        const qint64 running = scalarInt(
            QStringLiteral(
                "SELECT COUNT(*) FROM (SELECT DISTINCT tenant_id, entity_type, entity_id, currency_id FROM test_touched "
                "WHERE currency_id IS NOT NULL) t WHERE ABS(COALESCE((SELECT r.balance FROM currency_running_balances r "
                "WHERE r.tenant_id = t.tenant_id AND r.entity_type = t.entity_type AND r.entity_id = t.entity_id "
                "AND r.currency_id = t.currency_id ORDER BY r.id LIMIT 1), 0) - COALESCE((SELECT SUM(%1) FROM "
                "currency_ledger_entries e "
                "WHERE e.tenant_id = t.tenant_id AND e.entity_type = t.entity_type AND e.entity_id = t.entity_id "
                "AND e.currency_id = t.currency_id), 0)) > 0.000001")
                .arg(signedAmount));
        // Works in base amounts: a customer receipt of 100 at a rate of 70 has to show as -7000 on
        // the account. Vendor is the only one of these four types that grows by credit, hence the
        // single reversed branch.
        const qint64 aggregate = scalarInt(
            QStringLiteral("SELECT COUNT(*) FROM accounts a WHERE a.type IN ('cash','bank','customer','vendor') "
                           "AND a.id IN (SELECT entity_id FROM test_touched) AND ABS(a.balance - COALESCE((SELECT SUM(CASE WHEN "
                           "a.type = 'vendor' "
                           "THEN (CASE WHEN e.direction = 'debit' THEN -e.base_amount ELSE e.base_amount END) "
                           "ELSE (CASE WHEN e.direction = 'debit' THEN e.base_amount ELSE -e.base_amount END) END) FROM "
                           "currency_ledger_entries e "
                           "WHERE e.tenant_id = a.tenant_id AND e.entity_type = a.type AND e.entity_id = a.id), 0)) > 0.0001"));
        // Empties the list for the next operation; otherwise it would keep growing and each check
        // would go over earlier parties again. The table is not in the registry, so this delete
        // does not touch the change counter.
        db().customStatement(QStringLiteral("DELETE FROM test_touched"));
        // A party wrong in both respects is counted twice. Callers only ask whether the sum is
        // zero.
        return running + aggregate;
    }

    // Entries written since the last check, with all their lines.
    qint64 unbalancedNewEntries()
    {
        // The inner query finds entries that own at least one new line, the outer one adds up all
        // lines of those entries, older ones included, so an entry that was extended is judged as
        // a whole. Debits of 100.00 against credits of 100.01 differ by more than 0.005 and are
        // reported.
        return scalarInt(
            QStringLiteral(
                "SELECT COUNT(*) FROM (SELECT \"journal_entry_id\" FROM \"journal_lines\" WHERE \"journal_entry_id\" IN "
                "(SELECT \"journal_entry_id\" FROM \"journal_lines\" WHERE rowid > ?) GROUP BY 1 "
                "HAVING ABS(SUM(\"debit\") - SUM(\"credit\")) > 0.005)"),
            {lastLineRowid});
    }

    // Yields a short name of what ran.
    const char* runOne()
    {
        const QString user = QStringLiteral("user-1");
        // Each number has a chance of one in twenty, so the doubled cases run twice as often. The
        // test body compares some returned names to choose its checks and to count what ran; a
        // name changed here must be changed there too, or the full check is silently dropped.
        // Refusals leave as exceptions and yield no name.
        switch (pick(20)) {
        case 0:
        case 1:
            PaymentReceiptService(db(), tenant, user)
                .receiveCustomerPayment(
                    {any(customers), amount(), currency(), method(), bankChoice(), date(), QStringLiteral("in")});
            return "receipt";
        case 2:
            PaymentReceiptService(db(), tenant, user)
                .payVendor({any(vendors), amount(), currency(), method(), bankChoice(), date(), {}});
            return "vendor payment";
        case 3: {
            CustomerRefundService refunds(db(), tenant, user);
            const QString customer = any(customers);
            // Drawn once and used for both the balance lookup and the request. A second draw could
            // measure the credit in one currency and refund in another.
            const auto cur = currency();
            // Reaches 20 percent past the credit: with 500 refundable the amount runs up to 600,
            // so about one draw in six is too high and gets refused. With nothing refundable the
            // floor of 1.0 keeps the range valid and yields a refund that has to be refused.
            const double top = std::max(1.0, refunds.refundableBalance(customer, cur) * 1.2);
            refunds.issueCustomerRefund({customer, amount(top), cur, method(), bankChoice(), date(), {}});
            return "customer refund";
        }
        case 4:
            // Method and bank stay empty because a goods return books no cash flow; it moves the
            // vendor's balance and so gives the vendor refund below something to pay back.
            VendorRefundService(db(), tenant, user).recordVendorRefund({any(vendors), amount(), currency(), {}, {}, date(), {}});
            return "goods return";
        case 5: {
            VendorRefundService refunds(db(), tenant, user);
            const QString vendor = any(vendors);
            const auto cur = currency();
            const double top = std::max(1.0, refunds.refundableBalance(vendor, cur) * 1.2);
            refunds.payVendorRefund({vendor, amount(top), cur, method(), bankChoice(), date(), {}});
            return "vendor refund";
        }
        case 6:
            // Source and target are drawn independently. Of the nine pairs only two join different
            // banks that both still exist; the rest must be refused.
            BankTransactionService(db(), tenant)
                .transferBetweenBanks({any(banks), any(banks), amount(), date(), QStringLiteral("t")});
            return "transfer";
        case 7:
        case 8: {
            const QString m = method();
            // A refused recordExpense throws before push_back runs, so only stored expenses enter
            // the pool.
            expenses.push_back(ExpenseService(db(), tenant)
                                   .recordExpense({any(types), amount(500.0), currency(), m, bankChoice(),
                                                   pick(2) ? std::nullopt : std::optional<QString>(any(cashBoxes)), date(),
                                                   std::nullopt, std::nullopt, std::nullopt}));
            return "expense";
        }
        case 9:
            if (expenses.empty())
                return "nothing";
            // The expense keeps its id, so the pool needs no change. Currency, method and bank are
            // drawn anew, so the old posting often has to be undone on a different account than
            // the one the new posting uses.
            ExpenseService(db(), tenant)
                .updateExpense(any(expenses),
                               {any(types), amount(500.0), currency(), method(), bankChoice(), std::nullopt, date(), std::nullopt,
                                std::nullopt, std::nullopt});
            return "expense update";
        case 10: {
            if (expenses.empty())
                return "nothing";
            // Draws an index instead of using any() because the same element is erased afterwards.
            // The erase comes after the delete, so an expense whose deletion is refused stays in
            // the pool.
            const size_t i = static_cast<size_t>(pick(static_cast<int>(expenses.size())));
            ExpenseService(db(), tenant).deleteExpense(expenses[i]);
            expenses.erase(expenses.begin() + static_cast<long>(i));
            return "expense delete";
        }
        case 11:
        case 12: {
            // The counter advances before posting, so a refused voucher uses up its number and no
            // id is offered twice as new.
            const QString id = QStringLiteral("jv-%1").arg(++voucherCounter);
            // The two sides are drawn independently and may differ in currency and amount or name
            // the same account. Whatever comes of it, the entry must balance or leave no rows.
            ExchangeJournalService(db(), tenant, user)
                .post({{any(voucherAccounts), currency(), amount()},
                       {any(voucherAccounts), currency(), amount()},
                       date(),
                       id,
                       true,
                       {},
                       {}});
            vouchers.push_back(id);
            return "voucher";
        }
        case 13: {
            if (vouchers.empty())
                return "nothing";
            const QString id = any(vouchers);
            // Reversal and new posting share one transaction. If the new posting is refused, the
            // exception has to undo the reversal as well; otherwise the refusal check would find
            // changed rows.
            db().transaction([&] {
                ExchangeJournalService service(db(), tenant, user);
                service.reverse(id);
                service.post({{any(voucherAccounts), currency(), amount()},
                              {any(voucherAccounts), currency(), amount()},
                              date(),
                              id,
                              false,
                              {},
                              {}});
            });
            return "voucher edit";
        }
        case 14: {
            if (vouchers.empty())
                return "nothing";
            const size_t i = static_cast<size_t>(pick(static_cast<int>(vouchers.size())));
            ExchangeJournalService(db(), tenant, user).deleteVoucher(vouchers[i]);
            vouchers.erase(vouchers.begin() + static_cast<long>(i));
            return "voucher delete";
        }
        case 15: {
            // A closed year is reopened at the next chance and closing is rarer, so a year stays
            // closed for a short stretch only: refusals for a closed period then stay a minority
            // and the other operations keep being exercised.
            const auto years = db().fiscalYears().select(Query{.orderBy = QStringLiteral("rowid")});
            FiscalYearService service(db(), tenant, user);
            // A close is only tried when no year is closed, so at most one is closed at a time.
            // With both open, a close comes up about once in 80 operations (a twentieth times a
            // quarter), and the next visit to this case, on average 20 operations later, reopens
            // it.
            for (const FiscalYear& year : years) {
                if (year.isClosed) {
                    service.deleteClosing(year);
                    return "undo close";
                }
            }
            if (pick(4) != 0)
                return "nothing";
            service.close(any(years), date(), at(2026, 12, 16));
            return "close";
        }
        case 16: {
            // One value serves both lines on opposite sides, which is what balances the entry.
            const double value = amount();
            postCompoundJournalEntry(db(),
                                     {QStringLiteral("manual"),
                                      date(),
                                      {{QStringLiteral("5600"), 0.0, value, QStringLiteral("Other Expenses"),
                                        QStringLiteral("debit"), QStringLiteral("expense")},
                                       {QStringLiteral("4000"), value, 0.0, QStringLiteral("Sales"), QStringLiteral("credit"),
                                        QStringLiteral("income")}},
                                      std::nullopt,
                                      std::nullopt,
                                      tenant});
            return "compound entry";
        }
        case 17: {
            PaymentRequest sale;
            sale.currencyId = currency();
            sale.description = QStringLiteral("Sale");
            sale.date = date();
            sale.invoiceId = AppDatabase::newId();
            sale.total = amount();
            // A sale is paid in full or not at all. The method below follows from this value,
            // which works because a drawn total is at least 0.01.
            sale.amount = pick(2) ? sale.total : 0.0;
            sale.invoiceNumber = QStringLiteral("INV");
            sale.isSale = true;
            sale.method = sale.amount > 0 ? QStringLiteral("cash") : QStringLiteral("credit");
            sale.customerId = any(customers);
            PaymentService(db(), tenant).processPayment(sale);
            return "sale payment";
        }
        case 18: {
            // One in thirty of a twentieth is about one switch in 600 operations, some 17 in a run
            // of 10000. Each one triggers the checks over whole tables.
            if (pick(30) != 0)
                return "nothing";
            const Currency target = *db().currencies().findByKey(any(currencies));
            // The draw may hit the currency that is already the base, in which case it is saved
            // again with rate 1.
            saveCurrency(
                db(), tenant,
                {target.code, target, true, true, {}, target.nameEn, target.isBase ? 1.0 : target.exchangeRate, target.symbol});
            return "base switch";
        }
        default: {
            const Currency target = *db().currencies().findByKey(any(currencies));
            if (target.isBase)
                return "nothing";
            // The factor runs from 0.9 to 1.098, so a rate of 70 lands between 63 and 76.86 and
            // always stays positive.
            saveCurrency(db(), tenant,
                         {target.code,
                          target,
                          true,
                          false,
                          {},
                          target.nameEn,
                          target.exchangeRate * (0.9 + 0.2 * (pick(100) / 100.0)),
                          target.symbol});
            return "rate change";
        }
        }
    }
};

TEST_F(MoneyRandomTest, InvariantsHoldAfterEveryOperation)
{
    // A value that is not a number parses as 0 and becomes the seed.
    const quint64 seed = qEnvironmentVariableIsSet("KESTROVAN_MONEY_SEED")
        ? qEnvironmentVariable("KESTROVAN_MONEY_SEED").toULongLong()
        : 20261216ULL;
    const int operations
        = qEnvironmentVariableIsSet("KESTROVAN_MONEY_OPS") ? qEnvironmentVariableIntValue("KESTROVAN_MONEY_OPS") : 10000;
    rng.seed(seed);
    SCOPED_TRACE("replay with KESTROVAN_MONEY_SEED=" + std::to_string(seed));

    QElapsedTimer timer;
    timer.start();
    std::map<std::string, int> done;
    std::map<std::string, int> refused;
    int doneCount = 0;
    int refusedCount = 0;
    int closedPeriodRefusals = 0;
    for (int i = 0; i < operations; ++i) {
        const qint64 before = survivingChanges();
        const char* what = "?";
        std::string failure;
        // Handlers are tried from top to bottom: the closed-period one comes first so that it gets
        // counted, and std::exception comes last because it would also catch invalid_argument. The
        // first three are refusals and the run goes on; anything else is a failure that ends it.
        // After a throw, what still holds "?".
        try {
            what = runOne();
            // Draws that found nothing to work on count as done too, under the name "nothing".
            ++done[what];
            ++doneCount;
        } catch (const ClosedPeriodException& error) {
            failure = error.what();
            ++closedPeriodRefusals;
        } catch (const DomainException& error) {
            failure = error.what();
        } catch (const std::invalid_argument& error) {
            failure = error.what();
        } catch (const std::exception& error) {
            ADD_FAILURE() << "operation " << i << " failed: " << error.what();
            return;
        }
        if (!failure.empty()) {
            ++refusedCount;
            // Cutting at 40 characters groups messages that differ only in their figures: "Refund
            // exceeds refundable balance in AFN (300.0)" is cut just before the bracket, leaving
            // one group per currency.
            ++refused[failure.substr(0, 40)];
            ASSERT_EQ(survivingChanges(), before) << "operation " << i << " was refused (" << failure << ") but changed rows";
        }
        // Deleting lines lets SQLite hand their rowids out again, and a base switch rewrites every
        // amount: those get the full check, as does every 500th operation.
        const std::string kind = what;
        const bool fullCheck = i % 500 == 499 || kind == "base switch" || kind == "voucher edit" || kind == "voucher delete"
            || kind == "expense update" || kind == "expense delete";
        ASSERT_EQ(fullCheck ? unbalancedEntries() : unbalancedNewEntries(), 0) << "operation " << i << " " << what;
        // Has to run in every step, after refusals too, because it also clears the list of moved
        // parties.
        ASSERT_EQ(touchedMismatches(), 0) << "operation " << i << " " << what;
        // Index 499 is the 500th operation, so a run of 10000 gets 20 of these checks, the last
        // one after its final operation.
        if (i % 500 == 499 || kind == "base switch") {
            ASSERT_EQ(runningBalanceMismatches(), 0) << "operation " << i << " " << what;
            ASSERT_EQ(aggregateBalanceMismatches(), 0) << "operation " << i << " " << what;
        }
        // Read again from the table rather than only raised, since deleted lines can lower the
        // maximum. An empty table gives 0.
        lastLineRowid = scalarInt(QStringLiteral("SELECT COALESCE(MAX(rowid), 0) FROM \"journal_lines\""));
    }
    // Repeats the whole checks for runs whose length is not a multiple of 500.
    EXPECT_EQ(runningBalanceMismatches(), 0);
    EXPECT_EQ(aggregateBalanceMismatches(), 0);
    EXPECT_EQ(unbalancedEntries(), 0);
    std::string summary;
    for (const auto& [name, count] : done)
        summary += name + "=" + std::to_string(count) + " ";
    std::string refusals;
    for (const auto& [name, count] : refused)
        refusals += "[" + name + "]=" + std::to_string(count) + " ";
    std::printf("seed %llu, %d operations in %lld ms: %d done, %d refused (%d for a closed period)\n  done: %s\n  refused: %s\n",
                static_cast<unsigned long long>(seed), operations, static_cast<long long>(timer.elapsed()), doneCount,
                refusedCount, closedPeriodRefusals, summary.c_str(), refusals.c_str());
    // Keeps the run from passing by refusing nearly everything: of 10000 operations 4999 such
    // refusals pass and 5000 fail.
    EXPECT_LT(closedPeriodRefusals * 2, operations) << "closed years refused most operations, so little else was exercised";
    // Looking up an absent name yields 0 and fails here. These minimums need a run of some length:
    // with only a few dozen operations there may be no close at all.
    EXPECT_GT(done["receipt"], 0);
    EXPECT_GT(done["close"] + done["undo close"], 0);
}

} // namespace
