/*
 * Posts journal entries for stock entering and leaving the depot, values that stock in base
 * currency and writes entries that are missing. A stock in debits the depot stock account and
 * credits a payable account; a stock out debits an expense account and credits depot stock. An
 * entry's id is worked out from its record, so posting again replaces the entry instead of adding
 * one. The backfill uses the same valuing and posting functions. It also opens its own
 * transaction, while the posting functions leave that to their caller.
 */
#include "domain/depot/depot_journals.h"

#include "base/log.h"
#include "base/money.h"
#include "database/app_database.h"
#include "domain/accounting/accounting_rules.h"
#include "domain/accounting/currency_conversion.h"
#include "domain/accounting/expense_coa_account.h"
#include "domain/accounting/journal_posting.h"
#include "domain/stock/inventory_rules.h"

#include <QSet>

#include <utility>

namespace {

// Ids bound per statement when many depot records are looked up at once.
constexpr int depotIdsPerRead = 400;

// 3 gives "?,?,?", one mark for each id bound after it. The caller's batches hold at least one id,
// so the list in its IN is not empty.
QString questionMarks(qsizetype count)
{
    QString marks;
    for (qsizetype i = 0; i < count; ++i)
        marks += i == 0 ? QStringLiteral("?") : QStringLiteral(",?");
    return marks;
}

// The entry is written again in place: its old lines go first, so a record posted twice still
// has one entry of two lines.
void writeDepotJournal(AppDatabase& db, const QDateTime& entryDate, const QString& description, const QString& recordId,
                       std::vector<JournalLineWrite> lines, const QString& referenceType, const QString& tenantId, bool newRecord)
{
    const QString entryId = depotJournalId(referenceType, recordId);
    // newRecord skips this delete and is handed on as freshId. It may be true only for a record
    // that was not posted before, or the old lines would stay beside the new ones.
    if (!newRecord)
        db.journalLines().deleteWhere(QStringLiteral("\"journal_entry_id\" = ?"), {entryId});
    writeJournal(db, JournalEntryWrite{.tenantId = tenantId,
                                       .entryId = entryId,
                                       .referenceId = recordId,
                                       .referenceType = referenceType,
                                       .description = description,
                                       .entryDate = entryDate,
                                       .freshId = newRecord,
                                       .lines = std::move(lines)});
}

// Lines are kept in cents: what is nothing in cents gets no journal.
bool worthAJournal(double baseAmount)
{
    // 0.004 comes to 0.00 and gets no journal, 0.006 comes to 0.01 and gets one. A negative amount
    // gets none either.
    return roundMoney(baseAmount) > 0.0;
}

} // namespace

// Without an item name the bill number takes its place and so stands twice: "Depot: 17 · Bill 17".
QString depotInDescription(const QString& itemName, const QString& billNo)
{
    return QStringLiteral("Depot: ") + (itemName.isEmpty() ? billNo : itemName) + QStringLiteral(" \u00b7 Bill ") + billNo;
}

// An empty part is left out together with its dot: item "Cement" without details gives "Depot out
// · Cement".
QString depotOutDescription(const QString& itemName, const std::optional<QString>& details)
{
    QStringList words{QStringLiteral("Depot out")};
    if (!itemName.isEmpty())
        words << itemName;
    if (details && !details->isEmpty())
        words << *details;
    return words.join(QStringLiteral(" \u00b7 "));
}

// Must give the same id for the same pair every time, since writeDepotJournal clears the old lines
// by it. The two depot kinds have their own builders; another kind "x" with record "42" gives
// "je_x_42".
QString depotJournalId(const QString& referenceType, const QString& recordId)
{
    if (referenceType == DepotReferenceType::stockIn)
        return depotStockInJournalEntryId(recordId);
    if (referenceType == DepotReferenceType::stockOut)
        return depotStockOutJournalEntryId(recordId);
    return QStringLiteral("je_") + referenceType + QStringLiteral("_") + recordId;
}

CoaAccount depotStockAccount(AppDatabase& db, const QString& tenantId)
{
    return getOrCreateCoaAccount(db, QStringLiteral("1320"), QStringLiteral("Depot Stock"), LedgerDirection::debit, tenantId,
                                 ChartAccountType::asset);
}

CoaAccount depotPayableAccount(AppDatabase& db, const QString& tenantId, const std::optional<Account>& supplier)
{
    if (supplier && supplier->coaAccountId && !supplier->coaAccountId->isEmpty()) {
        // The look-up goes by the account's id alone, so the tenant has to be compared afterwards.
        // A linked account of another tenant, or one that is not a liability, is passed over in
        // favour of account 2000, as is a supplier without a link.
        const auto linked = db.coaAccounts().findByKey(*supplier->coaAccountId);
        if (linked && linked->tenantId == tenantId && linked->accountType.toLower() == ChartAccountType::liability)
            return *linked;
    }
    return getOrCreateCoaAccount(db, QStringLiteral("2000"), QStringLiteral("Accounts Payable"), LedgerDirection::credit, tenantId,
                                 ChartAccountType::liability);
}

bool postDepotInJournal(AppDatabase& db, const QDateTime& entryDate, const QString& description, const QString& stockInId,
                        const QString& tenantId, const std::optional<Account>& supplier, double baseAmount, bool newRecord)
{
    // Tested before the accounts are fetched, so a record without value does not cause any to be
    // made. False means nothing was touched, an earlier entry of the record included.
    if (!worthAJournal(baseAmount))
        return false;
    const CoaAccount stock = depotStockAccount(db, tenantId);
    const CoaAccount payable = depotPayableAccount(db, tenantId, supplier);
    // Both lines carry the same amount, so the entry balances: a stock in worth 250 is 250 debit
    // on depot stock and 250 credit on the payable account.
    writeDepotJournal(db, entryDate, description, stockInId,
                      {{stock.id, baseAmount, 0.0, description}, {payable.id, 0.0, baseAmount, description}},
                      DepotReferenceType::stockIn, tenantId, newRecord);
    return true;
}

bool postDepotOutJournal(AppDatabase& db, const QDateTime& entryDate, const QString& description, const QString& expenseTypeId,
                         const QString& stockOutId, const QString& tenantId, double baseAmount, bool newRecord)
{
    if (!worthAJournal(baseAmount))
        return false;
    // The type is looked for within the tenant. If there is none, the empty result goes on to
    // resolveExpenseCoaAccount, which settles the account.
    const auto type = db.expenseTypes().selectOne(
        Query{.where = QStringLiteral("\"id\" = ? AND \"tenant_id\" = ?"), .args = {expenseTypeId, tenantId}});
    const CoaAccount expense = resolveExpenseCoaAccount(db, tenantId, type, false);
    const CoaAccount stock = depotStockAccount(db, tenantId);
    // Mirrors the stock in: the credit takes the goods' value off the same depot stock account
    // that the stock in debited.
    writeDepotJournal(db, entryDate, description, stockOutId,
                      {{expense.id, baseAmount, 0.0, description}, {stock.id, 0.0, baseAmount, description}},
                      DepotReferenceType::stockOut, tenantId, newRecord);
    return true;
}

// Finds entries by their reference, not by the id depotJournalId gives.
void removeDepotJournal(AppDatabase& db, const QString& tenantId, const QString& referenceType, const QString& recordId)
{
    removeJournalEntriesOf(db, tenantId, referenceType, recordId);
}

// A stock in is worth the sum of its currency ledger rows. Where that sum is not above zero,
// quantity times cost is converted at the current rate instead.
QHash<QString, double> depotStockInBaseValues(AppDatabase& db, const std::vector<DepotStockIn>& stockIns)
{
    QHash<QString, double> values;
    if (stockIns.empty())
        return values;
    QHash<QString, QString> tenantOf;
    for (const DepotStockIn& stockIn : stockIns) {
        // Every id starts at 0, so the result has an entry for each stock in given, with or
        // without ledger rows.
        values.insert(stockIn.id, 0.0);
        tenantOf.insert(stockIn.id, stockIn.tenantId);
    }
    // The ledger rows of these stock ins only, found through their reference.
    for (size_t from = 0; from < stockIns.size(); from += depotIdsPerRead) {
        // The last batch may be shorter: 900 records are read as 400, 400 and 100.
        const size_t to = std::min(stockIns.size(), from + depotIdsPerRead);
        // The reference type is bound first because its question mark stands before the ids in the
        // statement.
        SqlArgs args{QString(DepotReferenceType::stockIn)};
        for (size_t i = from; i < to; ++i)
            args.push_back(stockIns[i].id);
        const SqlResult rows = db.customSelect(
            QStringLiteral("SELECT \"reference_id\", \"tenant_id\", \"base_amount\" FROM \"currency_ledger_entries\" "
                           "WHERE \"reference_type\" = ? AND \"reference_id\" IN (")
                + questionMarks(static_cast<qsizetype>(to - from)) + QStringLiteral(")"),
            args);
        for (const auto& row : rows.rows) {
            const QString id = row[0].toText();
            // The statement filters by reference only, so a row counts only if its tenant is that
            // of the stock in. Several rows for one stock in add up.
            if (tenantOf.value(id) == row[1].toText())
                values[id] += row[2].toReal();
        }
    }
    // Never posted (or posted to nothing): valued at today's rate.
    QHash<QString, double> rateOf;
    for (const DepotStockIn& stockIn : stockIns) {
        if (values.value(stockIn.id) > 0.0)
            continue;
        // One rate is worked out per tenant and currency and then reused. A stock in without a
        // currency shares the key with an empty currency part.
        const QString key = stockIn.tenantId + QLatin1Char('|') + stockIn.currencyId.value_or(QString());
        auto rate = rateOf.constFind(key);
        if (rate == rateOf.constEnd()) {
            const Currency currency = resolveCurrency(db, stockIn.tenantId, stockIn.currencyId);
            // A currency that counts as base gets exactly 1.0, without its posting rate being
            // asked for.
            rate = rateOf.insert(key, countsAsBase(db, stockIn.tenantId, currency) ? 1.0 : postingRate(currency));
        }
        // 3 pieces at 10.00 and a rate of 1.25 give 37.50. Rounding comes last, on the whole
        // product, so it happens once for each stock in.
        values[stockIn.id] = roundMoney(stockIn.qty * stockIn.cost * *rate);
    }
    return values;
}

double depotSumsBaseValue(AppDatabase& db, const QString& tenantId, const DepotItemSums& sums)
{
    // Nothing unposted means nothing to convert, and the currency look-up is saved.
    if (sums.inUnposted == 0.0)
        return sums.inBase;
    const Currency currency
        = resolveCurrency(db, tenantId, sums.currencyId.isEmpty() ? std::nullopt : std::optional<QString>(sums.currencyId));
    const double rate = countsAsBase(db, tenantId, currency) ? 1.0 : postingRate(currency);
    // Only the unposted part is converted and rounded: 500 in base and 100 unposted at 1.2 give
    // 620.
    return sums.inBase + roundMoney(sums.inUnposted * rate);
}

// Average weighted by quantity over the stock ins; what went out plays no part. 10 pieces for 100
// and 30 for 500 give 600 / 40 = 15.
double depotAvgBaseCostOf(AppDatabase& db, const QString& tenantId, const QList<DepotItemSums>& itemSums)
{
    double quantity = 0.0;
    double value = 0.0;
    for (const DepotItemSums& sums : itemSums) {
        quantity += sums.inQty;
        value += depotSumsBaseValue(db, tenantId, sums);
    }
    // A quantity within the tolerance counts as none, which avoids dividing by zero or by a
    // leftover of rounding. The cost is then 0.
    return quantity > depotQuantityTolerance ? value / quantity : 0.0;
}

double depotItemAvgBaseCost(AppDatabase& db, const QString& tenantId, const QString& itemId)
{
    return depotAvgBaseCostOf(db, tenantId, depotItemSumsBetween(db, tenantId, std::nullopt, std::nullopt, itemId));
}

// Nothing holds the result at zero: 5 in and 8 out give -3.
double depotOnHandOf(const QList<DepotItemSums>& itemSums)
{
    double onHand = 0.0;
    for (const DepotItemSums& sums : itemSums)
        onHand += sums.inQty - sums.outQty;
    return onHand;
}

double depotItemOnHand(AppDatabase& db, const QString& tenantId, const QString& itemId)
{
    return depotOnHandOf(depotItemSumsBetween(db, tenantId, std::nullopt, std::nullopt, itemId));
}

// Returns the number of entries written. Records without value are counted apart, go into the log
// and still have no journal afterwards.
int backfillDepotJournals(AppDatabase& db)
{
    // The records no journal names are kept apart by the file's triggers: a book of a million
    // depot records reads a few rows here, and none when nothing is missing.
    const QString missing = QStringLiteral(
        "\"id\" IN (SELECT \"record_id\" FROM \"depot_journal_gaps\" WHERE \"reference_type\" = ?)");
    const auto missingIns = db.depotStockIns().select(
        Query{.where = missing, .args = {QString(DepotReferenceType::stockIn)}, .orderBy = QStringLiteral("rowid")});
    const auto missingOuts = db.depotStockOuts().select(
        Query{.where = missing, .args = {QString(DepotReferenceType::stockOut)}, .orderBy = QStringLiteral("rowid")});
    // Leaves before the item names are loaded and a transaction is opened, so a run with nothing
    // missing stays cheap.
    if (missingIns.empty() && missingOuts.empty())
        return 0;
    // Holds the items of every tenant, so the key joins tenant and item id. An item that is not
    // found gives an empty name, which the description functions allow for.
    QHash<QString, QString> itemNames;
    for (const DepotItem& item : db.depotItems().select(Query{}))
        itemNames.insert(item.tenantId + QLatin1Char('|') + item.id, item.name);
    const auto nameOf = [&](const QString& tenantId, const QString& itemId) {
        return itemNames.value(tenantId + QLatin1Char('|') + itemId);
    };

    int written = 0;
    int nothingToPost = 0;
    // One transaction covers the whole run: if a record fails part way, the entries written before
    // it are undone too.
    db.transaction([&] {
        if (!missingIns.empty()) {
            // Valued together before the loop, so the ledger is read in batches and not once for
            // each record.
            const QHash<QString, double> values = depotStockInBaseValues(db, missingIns);
            // A supplier is looked for in its stock in's own tenant only.
            QHash<QString, std::optional<Account>> suppliers;
            for (const DepotStockIn& stockIn : missingIns) {
                const QString supplierKey = stockIn.tenantId + QLatin1Char('|') + stockIn.accountId;
                auto supplier = suppliers.constFind(supplierKey);
                // A supplier that was not found is remembered as well, so many stock ins naming it
                // cost one query.
                if (supplier == suppliers.constEnd())
                    supplier = suppliers.insert(
                        supplierKey, db.accounts().selectOne(Query{.where = QStringLiteral("\"id\" = ? AND \"tenant_id\" = ?"),
                                                                   .args = {stockIn.accountId, stockIn.tenantId}}));
                const QString name = nameOf(stockIn.tenantId, stockIn.itemId);
                if (postDepotInJournal(db, stockIn.entryDate, depotInDescription(name, stockIn.billNo), stockIn.id,
                                       stockIn.tenantId, *supplier, values.value(stockIn.id)))
                    ++written;
                else
                    ++nothingToPost;
            }
        }
        if (!missingOuts.empty()) {
            QHash<QString, Expense> depotExpenses;
            for (const Expense& expense : db.expenses().select(Query{.where = QStringLiteral("\"payment_method\" = ?"),
                                                                     .args = {QString(ExpensePaymentMethod::depot)},
                                                                     .orderBy = QStringLiteral("rowid")})) {
                // The reference number is matched with a stock out's id further down. When two
                // expenses share one, the later row replaces the earlier.
                if (expense.referenceNo && !expense.referenceNo->isEmpty())
                    depotExpenses.insert(expense.tenantId + QLatin1Char('|') + *expense.referenceNo, expense);
            }
            QHash<QString, double> averageOf;
            for (const DepotStockOut& stockOut : missingOuts) {
                double amount = 0.0;
                const auto expense = depotExpenses.constFind(stockOut.tenantId + QLatin1Char('|') + stockOut.id);
                if (expense != depotExpenses.constEnd()) {
                    // The expense's own amount at the rate kept with it is preferred to a fresh
                    // valuation: 80 at 1.25 gives 100. Without a kept rate the amount counts as
                    // base already.
                    amount = expense->amount * expense->exchangeRateAtEntry.value_or(1.0);
                } else {
                    // With no expense to go by, the item's average cost stands in, worked out once
                    // per tenant and item: 4 pieces at an average of 15 give 60.
                    const QString itemKey = stockOut.tenantId + QLatin1Char('|') + stockOut.itemId;
                    auto average = averageOf.constFind(itemKey);
                    if (average == averageOf.constEnd())
                        average = averageOf.insert(itemKey, depotItemAvgBaseCost(db, stockOut.tenantId, stockOut.itemId));
                    amount = stockOut.qty * *average;
                }
                const QString name = nameOf(stockOut.tenantId, stockOut.itemId);
                if (postDepotOutJournal(db, stockOut.entryDate, depotOutDescription(name), stockOut.expenseTypeId, stockOut.id,
                                        stockOut.tenantId, amount))
                    ++written;
                else
                    ++nothingToPost;
            }
        }
    });
    if (nothingToPost > 0)
        logDebug("Depot", QStringLiteral("%1 depot record(s) without a journal have no value to post").arg(nothingToPost));
    return written;
}
