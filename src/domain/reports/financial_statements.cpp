/*
 * Turns accounts, journal entries, journal lines and expenses into the figures of the trial
 * balance, profit and loss, equity statement, general ledger and expense list. The statements sum
 * lines to a debit and a credit per account for the dates that count, then shape those totals into
 * sections. Trial balance and profit and loss first fold sub-accounts into control accounts;
 * equity and retained earnings read each account by its own code. The general ledger keeps single
 * lines: collect, sort, run balances, then reverse if asked. The lookup maps point into the
 * caller's vectors, which must not change meanwhile.
 */
#include "domain/reports/financial_statements.h"

#include "base/localization/account_names.h"
#include "base/money.h"
#include "database/general_ledger_lines.h"
#include "domain/accounting/fx_gain_loss.h"
#include "domain/reports/report_format.h"

#include <QSet>

#include <algorithm>
#include <cmath>
#include <map>

namespace {

// Account types and names are compared through this, so "Income" and "income" are one type. A
// comparison that skips it would miss accounts stored with capitals.
QString lower(const QString& text)
{
    return text.toLower();
}

// The part of a code before its first dash: "1200-0007" gives "1200", and a code without a dash
// comes back whole.
QString rootText(const QString& code)
{
    const qsizetype dash = code.indexOf(u'-');
    return dash < 0 ? code : code.left(dash);
}

// The pointers refer into entries, so the map is good only while that vector lives and is not
// resized. If two entries share an id, the later one is found.
QHash<QString, const JournalEntry*> entriesById(const std::vector<JournalEntry>& entries)
{
    QHash<QString, const JournalEntry*> byId;
    byId.reserve(qsizetype(entries.size()));
    for (const JournalEntry& entry : entries)
        byId.insert(entry.id, &entry);
    return byId;
}

// The types are stored in lower case, ready for isIncomeOrExpense. An id that is not in the chart
// reads as an empty type, which is neither income nor expense.
QHash<QString, QString> typesById(const std::vector<CoaAccount>& accounts)
{
    QHash<QString, QString> types;
    for (const CoaAccount& account : accounts)
        types.insert(account.id, lower(account.accountType));
    return types;
}

// The first amount for an id creates its entry at zero. Later code relies on this: an id missing
// from the map means that no line was counted for that account.
void add(TotalsMap& totals, const QString& id, double debit, double credit)
{
    DebitCredit& sums = totals[id];
    sums.debit += debit;
    sums.credit += credit;
}

double sumOf(const std::vector<PlLine>& lines)
{
    double total = 0.0;
    for (const PlLine& line : lines)
        total += line.amount;
    return total;
}

// Expects a type already in lower case, as typesById gives it.
bool isIncomeOrExpense(const QString& type)
{
    return type == QLatin1StringView("income") || type == QLatin1StringView("expense");
}

} // namespace

// Only the local day of to counts, not its time: a to of 31 March 08:00 still takes in an entry of
// 31 March 17:00. No to means no upper end.
std::optional<QDateTime> StatementPeriod::endBound() const
{
    if (!to)
        return std::nullopt;
    return QDateTime(to->toLocalTime().date(), QTime(23, 59, 59));
}

// Both ends are inclusive. From is compared as the exact instant it holds, while to is stretched
// to the end of its day by endBound.
bool StatementPeriod::contains(const QDateTime& date) const
{
    if (from && date < *from)
        return false;
    const std::optional<QDateTime> end = endBound();
    return !(end && date > *end);
}

// "1200-0007" gives 1200. A root that is not a number gives 0, so the range tests below count such
// an asset or liability among the current ones.
int rootOf(const QString& code)
{
    bool ok = false;
    const int root = rootText(code).toInt(&ok);
    return ok ? root : 0;
}

// Folds the chart in two passes. Each account's sums first go to the control account at the top of
// its parent chain, then controls of one type that share a root number or an English name become
// one. The result's totals are keyed only by ids of accounts that are in the result. Totals whose
// id is not among accounts are dropped.
RolledChart rollUpToControlAccounts(const std::vector<CoaAccount>& accounts, const TotalsMap& totals)
{
    QHash<QString, const CoaAccount*> byId;
    for (const CoaAccount& account : accounts)
        byId.insert(account.id, &account);
    // For each root number, the first account with no parent and no dash in its code stands as the
    // control. Sub-accounts that have only their code to go by are attached to it.
    QHash<int, const CoaAccount*> rootByCode;
    for (const CoaAccount& account : accounts)
        if (!account.parentId && !account.accountCode.contains(u'-') && !rootByCode.contains(rootOf(account.accountCode)))
            rootByCode.insert(rootOf(account.accountCode), &account);

    // Climbs the parents to the top. A missing parent ends the climb at the account reached. So
    // does a loop, through visited: with A under B and B under A, starting at A goes to B, back to
    // A, and returns A. Without visited it would never end.
    const auto controlOf = [&](const CoaAccount& start) -> const CoaAccount* {
        const CoaAccount* current = &start;
        QSet<QString> visited;
        while (current->parentId) {
            const auto parent = byId.constFind(*current->parentId);
            if (parent == byId.constEnd() || visited.contains(current->id))
                return current;
            visited.insert(current->id);
            current = *parent;
        }
        // A top account whose code has a dash is a sub-account without a parent link: "1200-0007"
        // goes to the control with root 1200, or stands for itself if there is none.
        if (current->accountCode.contains(u'-'))
            return rootByCode.value(rootOf(current->accountCode), current);
        return current;
    };

    TotalsMap controlTotals;
    QHash<QString, const CoaAccount*> controls;
    std::vector<const CoaAccount*> controlOrder;
    for (const CoaAccount& account : accounts) {
        // Every control is noted even when it has no sums, so the rolled chart also holds accounts
        // without movement. Callers that want only moved accounts must test for that themselves.
        const CoaAccount* control = controlOf(account);
        if (!controls.contains(control->id)) {
            controls.insert(control->id, control);
            controlOrder.push_back(control);
        }
        const auto found = totals.constFind(account.id);
        if (found != totals.constEnd())
            add(controlTotals, control->id, found->debit, found->credit);
    }

    // The oldest account comes first because the merge below keeps the first one it meets. The id
    // settles equal creation times, so the same account survives whatever order the accounts
    // arrive in.
    std::stable_sort(controlOrder.begin(), controlOrder.end(), [](const CoaAccount* a, const CoaAccount* b) {
        if (a->createdAt != b->createdAt)
            return a->createdAt < b->createdAt;
        return a->id < b->id;
    });
    QHash<QString, const CoaAccount*> byTypeRoot;
    QHash<QString, const CoaAccount*> byTypeName;
    RolledChart result;
    for (const CoaAccount* item : controlOrder) {
        const QString type = lower(item->accountType);
        const QString key1 = type + u'|' + QString::number(rootOf(item->accountCode));
        const QString key2 = type + u'|' + lower(item->nameEn.trimmed());
        // A match on root number wins over a match on name, and no match leaves the item as its
        // own target. Two expense controls with root 5000 become the older one, which receives the
        // sums of both. Keys are entered only for accounts that are kept, so a target is never
        // itself merged away.
        const CoaAccount* target = byTypeRoot.value(key1, byTypeName.value(key2, item));
        if (target == item) {
            byTypeRoot.insert(key1, item);
            byTypeName.insert(key2, item);
            result.accounts.push_back(*item);
        }
        const auto found = controlTotals.constFind(item->id);
        if (found != controlTotals.constEnd())
            add(result.totals, target->id, found->debit, found->credit);
    }
    // The merge needed creation order; the statements list by code. Codes compare as text here,
    // not as numbers.
    std::stable_sort(result.accounts.begin(), result.accounts.end(),
                     [](const CoaAccount& a, const CoaAccount& b) { return a.accountCode < b.accountCode; });
    return result;
}

// Sums the movements within the period only, for every type of account. Lines whose entry is not
// in entries are left out, since they have no date to test.
TotalsMap periodTotals(const std::vector<JournalEntry>& entries, const std::vector<JournalLine>& lines,
                       const StatementPeriod& period)
{
    const QHash<QString, const JournalEntry*> byId = entriesById(entries);
    TotalsMap totals;
    for (const JournalLine& line : lines) {
        const JournalEntry* entry = byId.value(line.journalEntryId);
        if (!entry || !period.contains(entry->entryDate))
            continue;
        add(totals, line.coaAccountId, line.debit, line.credit);
    }
    return totals;
}

// Assets, liabilities and equity carry everything up to the end, while income and expenses count
// only from the period's start. With a cash sale of 100 in February and one of 50 in March, a
// period from 1 March gives cash 150 but income 50.
TotalsMap positionTotalsForBalanceSheet(const std::vector<CoaAccount>& accounts, const std::vector<JournalEntry>& entries,
                                        const std::optional<QDateTime>& from, const std::vector<JournalLine>& lines,
                                        const std::optional<QDateTime>& to)
{
    const QHash<QString, QString> types = typesById(accounts);
    const QHash<QString, const JournalEntry*> byId = entriesById(entries);
    const std::optional<QDateTime> end = StatementPeriod{std::nullopt, to}.endBound();
    TotalsMap totals;
    for (const JournalLine& line : lines) {
        const JournalEntry* entry = byId.value(line.journalEntryId);
        if (!entry || (end && entry->entryDate > *end))
            continue;
        if (isIncomeOrExpense(types.value(line.coaAccountId)) && from && entry->entryDate < *from)
            continue;
        add(totals, line.coaAccountId, line.debit, line.credit);
    }
    return totals;
}

// Reaches the split of positionTotalsForBalanceSheet from two ready sums. Income and expenses lose
// what came before the start: a credit of 150 up to the end less 100 before it leaves 50. Other
// accounts keep their full sum. For a period without a start, beforeFrom has to be empty.
TotalsMap positionFromTotals(const std::vector<CoaAccount>& accounts, const TotalsMap& upToEnd, const TotalsMap& beforeFrom)
{
    const QHash<QString, QString> types = typesById(accounts);
    TotalsMap position = upToEnd;
    for (auto it = beforeFrom.constBegin(); it != beforeFrom.constEnd(); ++it) {
        if (!isIncomeOrExpense(types.value(it.key())))
            continue;
        add(position, it.key(), -it->debit, -it->credit);
    }
    return position;
}

// Depot expenses of the period at their rate of entry; a missing rate counts as 1. Trial balance
// and profit and loss take this figure as depotTotal and show it apart from the other expenses.
double depotConsumptionTotal(const std::vector<Expense>& expenses, const StatementPeriod& period)
{
    double total = 0.0;
    for (const Expense& expense : expenses)
        if (expense.paymentMethod == QLatin1StringView("depot") && period.contains(expense.expenseDate))
            total += expense.amount * expense.exchangeRateAtEntry.value_or(1.0);
    return total;
}

double TbSection::total() const
{
    double sum = 0.0;
    for (const TbLine& line : lines)
        sum += line.amount;
    return sum;
}

double TrialBalanceData::totalDebit() const
{
    double sum = 0.0;
    for (const TbSection& section : debitSections)
        sum += section.total();
    return sum;
}

double TrialBalanceData::totalCredit() const
{
    double sum = 0.0;
    for (const TbSection& section : creditSections)
        sum += section.total();
    return sum;
}

// Differences under a cent come from adding doubles and do not count. A NaN sum is never balanced.
bool TrialBalanceData::balanced() const
{
    const double diff = difference();
    return !std::isnan(diff) && std::abs(diff) < 0.01;
}

// Sorts the rolled accounts into debit and credit sections by type and root number. An account
// stays on the side of its type even when its balance runs the other way, and then shows a
// negative amount. The depot line and the exchange result are taken out of their accounts and
// shown as lines of their own.
TrialBalanceData buildTrialBalance(const std::vector<CoaAccount>& accounts, const TotalsMap& totals, const TranslateFunction& tr,
                                   double depotTotal, double retainedEarnings)
{
    const RolledChart rolled = rollUpToControlAccounts(accounts, totals);
    const auto sums = [&](const CoaAccount& a) { return rolled.totals.value(a.id); };
    // Tests the two sums, not their difference: an account with 100 debited and 100 credited did
    // move and is listed with 0.
    const auto active = [&](const CoaAccount& a) {
        const DebitCredit s = sums(a);
        return s.debit != 0.0 || s.credit != 0.0;
    };
    const auto debitLine = [&](const CoaAccount& a) { return TbLine{a.accountCode, a.nameEn, sums(a).debit - sums(a).credit}; };
    const auto creditLine = [&](const CoaAccount& a) { return TbLine{a.accountCode, a.nameEn, sums(a).credit - sums(a).debit}; };
    const auto linesWhere = [&](const QString& type, auto test, bool debitSide) {
        std::vector<TbLine> lines;
        for (const CoaAccount& a : rolled.accounts)
            if (lower(a.accountType) == type && active(a) && test(a))
                lines.push_back(debitSide ? debitLine(a) : creditLine(a));
        return lines;
    };
    const QString asset = QStringLiteral("asset"), expense = QStringLiteral("expense"), liability = QStringLiteral("liability"),
                  equity = QStringLiteral("equity"), income = QStringLiteral("income");
    const QString exchangeCode = QStringLiteral("4300");

    // Credit less debit, so a gain is positive. The account is kept out of the expense and income
    // sections below, because its result is added at the end as either a gain or a loss and would
    // otherwise count twice.
    double exchange = 0.0;
    for (const CoaAccount& a : rolled.accounts)
        if (a.accountCode == exchangeCode)
            exchange += sums(a).credit - sums(a).debit;
    double operating = 0.0;
    double salaries = 0.0;
    for (const CoaAccount& a : rolled.accounts) {
        if (lower(a.accountType) != expense || a.accountCode == exchangeCode)
            continue;
        const int root = rootOf(a.accountCode);
        const double amount = sums(a).debit - sums(a).credit;
        // Root 5100 feeds the salaries line. Root 5000 is passed over because it is listed account
        // by account under cost of goods sold. Everything else is operating.
        if (root == 5100)
            salaries += amount;
        else if (root != 5000)
            operating += amount;
    }

    std::vector<TbSection> debit;
    debit.push_back({QStringLiteral("currentAssets"),
                     linesWhere(
                         asset, [](const CoaAccount& a) { return rootOf(a.accountCode) < 1500; }, true)});
    debit.push_back({QStringLiteral("nonCurrentAssets"),
                     linesWhere(
                         asset, [](const CoaAccount& a) { return rootOf(a.accountCode) >= 1500; }, true)});
    debit.push_back(
        {QStringLiteral("costOfGoodsSold"),
         linesWhere(
             expense, [&](const CoaAccount& a) { return a.accountCode != exchangeCode && rootOf(a.accountCode) == 5000; },
             true)});
    // Depot use is already part of operating, so it is split off rather than added. Operating 500
    // with a depot total of 120 shows as expenses 380 and depot 120, still 500 together. A part
    // under a cent gets no line.
    TbSection expenses{QStringLiteral("expenses"), {}};
    if (std::abs(operating - depotTotal) >= 0.01)
        expenses.lines.push_back({QString(), tr(QStringLiteral("expenses")), operating - depotTotal});
    if (std::abs(depotTotal) >= 0.01)
        expenses.lines.push_back({QString(), tr(QStringLiteral("depot")), depotTotal});
    debit.push_back(expenses);
    TbSection salaryLines{QStringLiteral("salaries"), {}};
    if (std::abs(salaries) >= 0.01)
        salaryLines.lines.push_back({QString(), tr(QStringLiteral("salaries")), salaries});
    debit.push_back(salaryLines);
    // A loss is turned positive and stands on the debit side; a gain goes to the credit side
    // further down. Between -0.005 and 0.005 neither section appears.
    if (exchange < -0.005)
        debit.push_back(
            {QStringLiteral("lossFromExchange"), {{exchangeCode, tr(QStringLiteral("lossFromExchange")), -exchange}}});

    std::vector<TbSection> credit;
    credit.push_back({QStringLiteral("currentLiabilities"),
                      linesWhere(
                          liability, [](const CoaAccount& a) { return rootOf(a.accountCode) < 2200; }, false)});
    credit.push_back({QStringLiteral("nonCurrentLiabilities"),
                      linesWhere(
                          liability, [](const CoaAccount& a) { return rootOf(a.accountCode) >= 2200; }, false)});
    TbSection equityLines{QStringLiteral("equity"),
                          linesWhere(
                              equity, [](const CoaAccount&) { return true; }, false)};
    // Earlier years' result is handed in, not worked out here. A loss brought forward is negative
    // and lowers the equity section.
    if (std::abs(retainedEarnings) >= 0.01)
        equityLines.lines.push_back({QString(), tr(QStringLiteral("retainedEarningsBroughtForward")), retainedEarnings});
    credit.push_back(equityLines);
    const auto incomeWithRoot = [&](auto rootTest) {
        return linesWhere(
            income, [&](const CoaAccount& a) { return a.accountCode != exchangeCode && rootTest(rootOf(a.accountCode)); }, false);
    };
    // Sales returns (4900) stand with the sales they take back, as a contra account, not as
    // some other income.
    const auto salesRoot = [](int root) { return root == 4000 || root == 4900; };
    credit.push_back({QStringLiteral("salesRevenue"), incomeWithRoot(salesRoot)});
    credit.push_back({QStringLiteral("servicesRevenue"), incomeWithRoot([](int root) { return root == 4100; })});
    // Takes every income root that the two sections above do not, so no income account is lost or
    // listed twice. Giving another root its own section means excluding it here too.
    credit.push_back(
        {QStringLiteral("otherIncome"), incomeWithRoot([&](int root) { return !salesRoot(root) && root != 4100; })});
    if (exchange > 0.005)
        credit.push_back(
            {QStringLiteral("gainFromExchange"), {{exchangeCode, tr(QStringLiteral("gainFromExchange")), exchange}}});

    // Sections without lines are dropped, so a reader of the data must look sections up by key and
    // not by position.
    TrialBalanceData data;
    for (TbSection& section : debit)
        if (!section.lines.empty())
            data.debitSections.push_back(std::move(section));
    for (TbSection& section : credit)
        if (!section.lines.empty())
            data.creditSections.push_back(std::move(section));
    return data;
}

double ProfitLossData::totalRevenue() const
{
    return sumOf(revenue);
}
double ProfitLossData::totalCogs() const
{
    return sumOf(cogs);
}
double ProfitLossData::totalDamages() const
{
    return sumOf(damages);
}
double ProfitLossData::totalOperating() const
{
    return sumOf(operating);
}
double ProfitLossData::totalSalaries() const
{
    return sumOf(salaries);
}
double ProfitLossData::totalDepot() const
{
    return sumOf(depot);
}

double ProfitLossData::totalExpenses() const
{
    return totalCogs() + totalDamages() + totalOperating() + totalSalaries() + totalDepot();
}

// The order here is the order in which the expense lines are shown, and it differs from the order
// of the sum in totalExpenses.
std::vector<PlLine> ProfitLossData::expenses() const
{
    std::vector<PlLine> all;
    for (const std::vector<PlLine>* list : {&cogs, &damages, &salaries, &operating, &depot})
        all.insert(all.end(), list->begin(), list->end());
    return all;
}

// Ties journal lines to expense types by way of the entry's reference to its expense. It is the
// entry's date that must fall in the period. Every line of such an entry is returned, including
// the one on the paying account; buildProfitLoss later drops those that are not on an expense
// account.
std::vector<ExpenseTypeLine> expenseTypeLinesFor(const std::vector<JournalEntry>& entries, const std::vector<Expense>& expenses,
                                                 const std::optional<QDateTime>& from, const std::vector<JournalLine>& lines,
                                                 const std::optional<QDateTime>& to, const std::vector<ExpenseType>& expenseTypes)
{
    const StatementPeriod period{from, to};
    QHash<QString, const Expense*> expenseById;
    for (const Expense& expense : expenses)
        expenseById.insert(expense.id, &expense);
    QHash<QString, QString> typeNames;
    for (const ExpenseType& type : expenseTypes)
        typeNames.insert(type.id, type.nameEn.trimmed());
    QHash<QString, QString> expenseOfEntry;
    for (const JournalEntry& entry : entries)
        if (entry.referenceType == QStringLiteral("expense") && entry.referenceId && period.contains(entry.entryDate))
            expenseOfEntry.insert(entry.id, *entry.referenceId);
    std::vector<ExpenseTypeLine> result;
    for (const JournalLine& line : lines) {
        const auto ref = expenseOfEntry.constFind(line.journalEntryId);
        if (ref == expenseOfEntry.constEnd())
            continue;
        const Expense* expense = expenseById.value(*ref);
        // Depot expenses have their own line in the profit and loss. Typed here as well, they
        // would be taken off the operating costs twice.
        if (!expense || expense->paymentMethod == QLatin1StringView("depot"))
            continue;
        // An expense whose type is unknown or has a blank name gives no typed line. Its amount is
        // not lost: it stays in the remainder that buildProfitLoss shows.
        const QString name = typeNames.value(expense->expenseTypeId);
        if (!name.isEmpty())
            result.push_back({line.coaAccountId, line.debit - line.credit, name});
    }
    return result;
}

namespace {

// The name also decides, so a cost of goods account under another root is still recognised. The
// same holds for isDamage with "shrinkage".
bool isCogs(const CoaAccount& a)
{
    return rootOf(a.accountCode) == 5000 || lower(a.nameEn).contains(QStringLiteral("cost of goods"));
}
bool isSalaries(const CoaAccount& a)
{
    return rootOf(a.accountCode) == 5100;
}
bool isDamage(const CoaAccount& a)
{
    return rootOf(a.accountCode) == 5700 || lower(a.nameEn).contains(QStringLiteral("shrinkage"));
}

} // namespace

// Groups the rolled income and expense accounts, then breaks the operating costs down by expense
// type where typed lines exist. What the types do not explain is shown as one remainder line, so
// the operating and depot lines together still match the accounts to within a cent.
ProfitLossData buildProfitLoss(const std::vector<CoaAccount>& accounts, const std::vector<ExpenseTypeLine>& expenseTypeLines,
                               const TotalsMap& totals, const TranslateFunction& tr, double depotTotal)
{
    QHash<QString, const CoaAccount*> byId;
    for (const CoaAccount& account : accounts)
        byId.insert(account.id, &account);
    const RolledChart rolled = rollUpToControlAccounts(accounts, totals);
    ProfitLossData data;

    // Income accounts with the same name, apart from case and outer spaces, share one line under
    // the first spelling met. The map holds positions and not pointers, because data.revenue moves
    // its elements as it grows. Accounts without movement stay in at 0.
    QHash<QString, std::size_t> revenueGroup;
    for (const CoaAccount& a : rolled.accounts) {
        if (lower(a.accountType) != QLatin1StringView("income"))
            continue;
        const DebitCredit s = rolled.totals.value(a.id);
        const QString key = lower(a.nameEn.trimmed());
        const auto found = revenueGroup.constFind(key);
        if (found == revenueGroup.constEnd()) {
            revenueGroup.insert(key, data.revenue.size());
            data.revenue.push_back({a.nameEn.trimmed(), s.credit - s.debit});
        } else {
            data.revenue[*found].amount += s.credit - s.debit;
        }
    }

    double cogs = 0.0, salaries = 0.0, damages = 0.0, operating = 0.0;
    // Cost of goods is one line for all its accounts, named after the first of them in code order.
    // That line appears even at 0, as long as such an account exists.
    const CoaAccount* firstCogs = nullptr;
    for (const CoaAccount& a : rolled.accounts) {
        if (lower(a.accountType) != QLatin1StringView("expense"))
            continue;
        const DebitCredit s = rolled.totals.value(a.id);
        const double amount = s.debit - s.credit;
        if (isCogs(a)) {
            cogs += amount;
            if (!firstCogs)
                firstCogs = &a;
        }
        if (isSalaries(a))
            salaries += amount;
        if (isDamage(a))
            damages += amount;
        if (!isCogs(a) && !isSalaries(a) && !isDamage(a))
            operating += amount;
    }

    std::vector<PlLine> typed;
    QHash<QString, std::size_t> typeIndex;
    for (const ExpenseTypeLine& line : expenseTypeLines) {
        // The account is looked up as it was posted to, not its control. Lines on paying accounts,
        // and on accounts already counted as cost of goods, salaries or damages, are skipped,
        // since only operating costs are broken down here.
        const CoaAccount* account = byId.value(line.accountId);
        if (!account || lower(account->accountType) != QLatin1StringView("expense") || isCogs(*account) || isSalaries(*account)
            || isDamage(*account))
            continue;
        const auto found = typeIndex.constFind(line.typeName);
        if (found == typeIndex.constEnd()) {
            typeIndex.insert(line.typeName, typed.size());
            typed.push_back({line.typeName, line.amount});
        } else {
            typed[*found].amount += line.amount;
        }
    }
    // Types whose sum is under a cent get no line and are also kept out of typedSum, so their
    // amount ends up in the remainder.
    double typedSum = 0.0;
    for (const PlLine& line : typed)
        if (line.amount != 0.0 && std::abs(line.amount) >= 0.01) {
            data.operating.push_back(line);
            typedSum += line.amount;
        }

    if (firstCogs)
        data.cogs.push_back({firstCogs->nameEn, cogs});
    if (std::abs(damages) >= 0.01)
        data.damages.push_back({tr(QStringLiteral("productDamages")), damages});
    // Operating 1000 with a depot total of 200, rent 500 and fuel 150 leaves 150, shown as other
    // expenses. The remainder may be negative. Without any typed line, the whole 800 is shown as
    // expenses, and that line appears even at 0.
    const double rest = operating - depotTotal - typedSum;
    if (!data.operating.empty()) {
        if (std::abs(rest) >= 0.01)
            data.operating.push_back({tr(QStringLiteral("otherExpenses")), rest});
    } else {
        data.operating.push_back({tr(QStringLiteral("expenses")), rest});
    }
    if (std::abs(salaries) >= 0.01)
        data.salaries.push_back({tr(QStringLiteral("salaries")), salaries});
    if (std::abs(depotTotal) >= 0.01)
        data.depot.push_back({tr(QStringLiteral("depot")), depotTotal});
    return data;
}

// Works on the accounts as given, without rolling them up. Code 4300 is tested first, so it goes
// to the exchange result whatever its type. Income under root 4200 is other income, which takes in
// "4200-3" too. Remaining income less expenses is the profit; other types are ignored.
NetIncomeSplit splitNetIncomeForStatement(const std::vector<CoaAccount>& accounts, const TotalsMap& totals)
{
    NetIncomeSplit split;
    double income = 0.0;
    double expenses = 0.0;
    for (const CoaAccount& a : accounts) {
        const auto found = totals.constFind(a.id);
        if (found == totals.constEnd())
            continue;
        const QString type = lower(a.accountType);
        if (a.accountCode == QLatin1StringView("4300"))
            split.exchange += found->credit - found->debit;
        else if (type == QLatin1StringView("income") && rootText(a.accountCode) == QLatin1StringView("4200"))
            split.otherIncome += found->credit - found->debit;
        else if (type == QLatin1StringView("income"))
            income += found->credit - found->debit;
        else if (type == QLatin1StringView("expense"))
            expenses += found->debit - found->credit;
    }
    split.profit = income - expenses;
    return split;
}

double retainedEarningsFromTotals(const std::vector<CoaAccount>& accounts, const TotalsMap& beforeFrom)
{
    return splitNetIncomeForStatement(accounts, beforeFrom).total();
}

// Without a start there is no earlier time to bring anything forward from, hence 0. An entry
// exactly at from belongs to the period, so it is not counted here.
double retainedEarningsBefore(const std::vector<CoaAccount>& accounts, const std::vector<JournalEntry>& entries,
                              const std::optional<QDateTime>& from, const std::vector<JournalLine>& lines)
{
    if (!from)
        return 0.0;
    const QHash<QString, const JournalEntry*> byId = entriesById(entries);
    TotalsMap before;
    for (const JournalLine& line : lines) {
        const JournalEntry* entry = byId.value(line.journalEntryId);
        if (entry && entry->entryDate < *from)
            add(before, line.coaAccountId, line.debit, line.credit);
    }
    return retainedEarningsFromTotals(accounts, before);
}

// Withdrawals need no abs because splitEquityForStatement never gives them a negative sign, while
// the other three can be losses.
bool EquityStatement::hasPeriodActivity() const
{
    return std::abs(profit) >= 0.01 || std::abs(exchange) >= 0.01 || std::abs(otherIncome) >= 0.01 || withdrawals >= 0.01;
}

// Each account counts by its net movement. An account credited with 1000 and debited with 300
// gives contributions of 700 and no withdrawals; the 300 would show only if it stood on an account
// of its own.
std::pair<double, double> splitEquityForStatement(const std::vector<CoaAccount>& equityAccounts, const TotalsMap& periodTotals)
{
    double contributions = 0.0;
    double withdrawals = 0.0;
    for (const CoaAccount& a : equityAccounts) {
        const auto found = periodTotals.constFind(a.id);
        if (found == periodTotals.constEnd())
            continue;
        const double v = found->credit - found->debit;
        if (v >= 0.0)
            contributions += v;
        else
            withdrawals -= v;
    }
    return {contributions, withdrawals};
}

// Opening capital is the equity balance before the period plus all net income up to then: capital
// of 10000 and earlier profits of 2000 open at 12000. The two totals must not overlap, or the same
// line would count in the opening and in the period.
EquityStatement equityStatementFromTotals(const std::vector<CoaAccount>& accounts, const TotalsMap& beforeFrom,
                                          const TotalsMap& inPeriod)
{
    std::vector<CoaAccount> equityAccounts;
    for (const CoaAccount& a : accounts)
        if (lower(a.accountType) == QLatin1StringView("equity"))
            equityAccounts.push_back(a);
    EquityStatement statement;
    double opening = 0.0;
    for (const CoaAccount& a : equityAccounts) {
        const auto found = beforeFrom.constFind(a.id);
        if (found != beforeFrom.constEnd())
            opening += found->credit - found->debit;
    }
    statement.openingCapital = opening + splitNetIncomeForStatement(accounts, beforeFrom).total();
    const auto [contributions, withdrawals] = splitEquityForStatement(equityAccounts, inPeriod);
    statement.contributions = contributions;
    statement.withdrawals = withdrawals;
    const NetIncomeSplit split = splitNetIncomeForStatement(accounts, inPeriod);
    statement.profit = split.profit;
    statement.exchange = split.exchange;
    statement.otherIncome = split.otherIncome;
    return statement;
}

// Sorts every line into one of two sums in a single pass: before the start, or from the start to
// the end. Without a start everything falls in the period and the opening capital is 0.
EquityStatement buildEquityStatement(const std::vector<CoaAccount>& accounts, const std::vector<JournalEntry>& entries,
                                     const std::optional<QDateTime>& from, const std::vector<JournalLine>& lines,
                                     const std::optional<QDateTime>& to)
{
    const QHash<QString, QString> types = typesById(accounts);
    const QHash<QString, const JournalEntry*> byId = entriesById(entries);
    const std::optional<QDateTime> end = StatementPeriod{std::nullopt, to}.endBound();
    TotalsMap before;
    TotalsMap period;
    for (const JournalLine& line : lines) {
        const JournalEntry* entry = byId.value(line.journalEntryId);
        if (!entry)
            continue;
        const QString type = types.value(line.coaAccountId);
        if (type != QLatin1StringView("equity") && !isIncomeOrExpense(type))
            continue;
        if (end && entry->entryDate > *end)
            continue;
        add(from && entry->entryDate < *from ? before : period, line.coaAccountId, line.debit, line.credit);
    }
    return equityStatementFromTotals(accounts, before, period);
}

// Also decides which accounts the general ledger lists: one whose root is not in this table has no
// group, and its lines are left out. "1200-0007" is a customer; "1500" gives none.
std::optional<QString> glAccountTypeOf(const QString& code)
{
    static const QHash<QString, QString> types{{QStringLiteral("1000"), QStringLiteral("cash")},
                                               {QStringLiteral("1100"), QStringLiteral("bank")},
                                               {QStringLiteral("1200"), QStringLiteral("customer")},
                                               {QStringLiteral("2000"), QStringLiteral("vendor")},
                                               {QStringLiteral("3000"), QStringLiteral("shareholder")}};
    const auto found = types.constFind(rootText(code));
    if (found == types.constEnd())
        return std::nullopt;
    return *found;
}

QString generalLedgerJournalNo(const QString& entryId)
{
    return shortRefCode(entryId);
}

// The id is shortened just as generalLedgerJournalNo does it, so a reference to an entry reads the
// same as that entry's journal number. An empty id counts as none, which avoids a bare " #" at the
// end.
QString generalLedgerReference(const QString& kindLabel, const std::optional<QString>& referenceId)
{
    if (!referenceId || referenceId->isEmpty())
        return kindLabel;
    return kindLabel + QStringLiteral(" #") + generalLedgerJournalNo(*referenceId);
}

// Ranks accounts by name without regard to case, then by code. Accounts equal in both share a
// rank: two "Cash" accounts with code 1000 followed by "Sales" get 0, 0 and 2. The keys are the
// addresses of the elements in accounts, so look-ups must use those same elements.
QHash<const CoaAccount*, int> generalLedgerRanks(const std::vector<CoaAccount>& accounts)
{
    std::vector<std::pair<QString, const CoaAccount*>> byName;
    byName.reserve(accounts.size());
    for (const CoaAccount& a : accounts)
        byName.emplace_back(lower(a.nameEn), &a);
    std::sort(byName.begin(), byName.end(), [](const auto& a, const auto& b) {
        return a.first != b.first ? a.first < b.first : a.second->accountCode < b.second->accountCode;
    });
    QHash<const CoaAccount*, int> rankOf;
    for (size_t i = 0; i < byName.size(); ++i) {
        // Equal neighbours take the rank of the first among them, so their ledger rows mix by date
        // into one run. That also makes it harmless that std::sort may leave equal elements in
        // either order.
        const bool tied = i > 0 && byName[i].first == byName[i - 1].first
            && byName[i].second->accountCode == byName[i - 1].second->accountCode;
        rankOf.insert(byName[i].second, tied ? rankOf.value(byName[i - 1].second) : int(i));
    }
    return rankOf;
}

namespace {

// The filtered rows in ascending order with their accounts, balances not yet run.
GeneralLedgerBook collectGeneralLedgerRows(const std::vector<CoaAccount>& accounts, const std::vector<JournalEntry>& entries,
                                           const std::vector<JournalLine>& lines, const StatementPeriod& period,
                                           const GeneralLedgerFilter& filter, const TranslateFunction& tr)
{
    static const QSet<QString> admitted(generalLedgerJournalKinds().cbegin(), generalLedgerJournalKinds().cend());
    const QHash<QString, const JournalEntry*> byId = entriesById(entries);
    QHash<QString, const CoaAccount*> accountById;
    QHash<QString, QString> natureByCode;
    for (const CoaAccount& a : accounts) {
        accountById.insert(a.id, &a);
        natureByCode.insert(a.accountCode, a.accountNature);
    }

    // What each row needs of its entry, worked out once an entry: a local date's instant costs a
    // time-zone look-up, and an entry has several lines.
    struct EntryFacts {
        bool listed = false;
        qint64 instant = 0;
        QString journalNo;
        QString reference;
    };
    QHash<const JournalEntry*, EntryFacts> factsOf;
    QHash<QString, QString> labelOf;
    // The returned reference points into factsOf and may dangle after the next new entry is
    // inserted. It is meant to be used up within one turn of the loop over the lines.
    const auto factsFor = [&](const JournalEntry* entry) -> const EntryFacts& {
        auto found = factsOf.find(entry);
        if (found != factsOf.end())
            return *found;
        EntryFacts facts;
        // Entries without a reference type are listed; those with one only if it is an admitted
        // kind. For entries that are not listed the texts are never built, and the caller must
        // check listed before reading them.
        facts.listed = (!entry->referenceType || admitted.contains(*entry->referenceType)) && period.contains(entry->entryDate);
        if (facts.listed) {
            // 0 only fills the gap for an invalid date. The sort looks at validDate first, so such
            // an entry is not taken for one of 1 January 1970.
            facts.instant = entry->entryDate.isValid() ? entry->entryDate.toMSecsSinceEpoch() : 0;
            facts.journalNo = generalLedgerJournalNo(entry->id);
            const QString type = entry->referenceType.value_or(QString());
            auto label = labelOf.find(type);
            if (label == labelOf.end())
                label = labelOf.insert(type, journalRefTypeLabelFor(tr, entry->referenceType));
            facts.reference = generalLedgerReference(*label, entry->referenceId);
        }
        return *factsOf.insert(entry, std::move(facts));
    };

    const QHash<const CoaAccount*, int> rankOf = generalLedgerRanks(accounts);
    const bool debitsOnly = filter.side == QStringLiteral("debit");
    const bool creditsOnly = filter.side == QStringLiteral("credit");

    struct Key {
        int rank;
        bool validDate;
        qint64 instant;
        size_t row;
    };
    std::vector<Key> keys;
    std::vector<GeneralLedgerRow> rows;
    std::vector<const CoaAccount*> accountOf;
    std::vector<QString> groupOf;
    for (const JournalLine& line : lines) {
        const JournalEntry* entry = byId.value(line.journalEntryId);
        if (!entry)
            continue;
        const EntryFacts& facts = factsFor(entry);
        if (!facts.listed)
            continue;
        const CoaAccount* account = accountById.value(line.coaAccountId);
        if (!account)
            continue;
        const std::optional<QString> partyType = glAccountTypeOf(account->accountCode);
        if (!partyType || (filter.accountId && *filter.accountId != account->id)
            || (filter.partyType && *filter.partyType != *partyType))
            continue;
        // To the cent, as the ledger's stored rows and its sums count a line.
        const double debit = roundMoney(line.debit);
        const double credit = roundMoney(line.credit);
        // Tested after rounding, so a debit of 0.004 counts as none and the row is left out.
        if (debitsOnly && !(debit > 0.0))
            continue;
        if (creditsOnly && !(credit > 0.0))
            continue;
        // The line's own text comes first; the entry's text stands in when the line has none.
        QString description = line.description.value_or(QString());
        if (description.isEmpty())
            description = entry->description.value_or(QString());
        // rows.size() is the index the row is about to get. Keys, accountOf, groupOf and rows each
        // grow by one per listed line, so that index fits all of them. A continue placed between
        // these pushes would shift them apart.
        keys.push_back({rankOf.value(account), entry->entryDate.isValid(), facts.instant, rows.size()});
        accountOf.push_back(account);
        groupOf.push_back(*partyType);
        rows.push_back({account->accountCode, generalLedgerAccountShown(*account, tr), credit, entry->entryDate, debit,
                        generalLedgerDescriptionShown(description, tr),
                        facts.journalNo, facts.reference, 0.0});
    }
    // Only the small keys are sorted, not the rows with their strings. The comparison still reads
    // the journal numbers from rows, so no row may be moved out before the sort has finished.
    // Lines equal in everything keep the order they came in.
    std::stable_sort(keys.begin(), keys.end(), [&rows](const Key& a, const Key& b) {
        if (a.rank != b.rank)
            return a.rank < b.rank;
        if (a.validDate != b.validDate || a.instant != b.instant) {
            // An invalid date sorts first, as the date type orders it.
            if (a.validDate != b.validDate)
                return !a.validDate;
            return a.instant < b.instant;
        }
        return rows[a.row].journalNo < rows[b.row].journalNo;
    });
    GeneralLedgerBook book;
    book.rows.reserve(rows.size());
    book.accountIds.reserve(rows.size());
    book.groups.reserve(rows.size());
    for (const Key& key : keys) {
        book.accountIds.push_back(accountOf[key.row]->id);
        book.groups.push_back(groupOf[key.row]);
        // Each key has its own row index, so each row is moved out exactly once.
        book.rows.push_back(std::move(rows[key.row]));
    }
    // If several accounts share a code, the nature of the last one holds for all of them, as
    // balances run per code and need one sign.
    for (const CoaAccount& a : accounts) {
        if (natureByCode.value(a.accountCode) == QLatin1StringView("credit"))
            book.creditNatureCodes.insert(a.accountCode);
    }
    return book;
}

// Balances restart at each change of code; reversed last, each row keeping its balance.
void runBalances(std::vector<GeneralLedgerRow>& rows, const QSet<QString>& creditNatureCodes, bool ascending)
{
    double balance = 0.0;
    const QString* previous = nullptr;
    bool creditNature = false;
    for (GeneralLedgerRow& row : rows) {
        // Relies on rows of one code standing together, oldest first, as the sort leaves them.
        if (!previous || *previous != row.accountCode) {
            balance = 0.0;
            creditNature = creditNatureCodes.contains(row.accountCode);
        }
        previous = &row.accountCode;
        // With a credit nature, a credit of 500 and then a debit of 200 run to 500 and 300;
        // otherwise they run to -500 and -300. The unshaped balance is carried on, and only the
        // row gets the value prepared for display.
        balance += creditNature ? row.credit - row.debit : row.debit - row.credit;
        row.runningBalance = runningBalanceShown(balance);
    }
    // Reversing turns the whole list round, so the accounts run from last to first as well. Done
    // before the loop, it would make the balances count backwards from the newest row.
    if (!ascending)
        std::reverse(rows.begin(), rows.end());
}

} // namespace

QString generalLedgerAccountShown(const CoaAccount& account, const TranslateFunction& tr)
{
    return account_names::chartAccount(account.accountCode, account.nameEn, tr);
}

QString generalLedgerDescriptionShown(const QString& stored, const TranslateFunction& tr)
{
    return fxLineDescriptionShown(account_names::journalDescription(stored, tr), tr);
}

// The filter applies before the balances run, so with one side chosen the balance adds up only the
// rows shown.
std::vector<GeneralLedgerRow> buildGeneralLedgerRows(const std::vector<CoaAccount>& accounts,
                                                     const std::vector<JournalEntry>& entries,
                                                     const std::vector<JournalLine>& lines, const StatementPeriod& period,
                                                     const GeneralLedgerFilter& filter, const TranslateFunction& tr)
{
    GeneralLedgerBook book = collectGeneralLedgerRows(accounts, entries, lines, period, filter, tr);
    runBalances(book.rows, book.creditNatureCodes, filter.ascending);
    // A member of a local object is copied on return unless it is moved explicitly.
    return std::move(book.rows);
}

// Collects once with a default filter, so that filterGeneralLedgerRows can answer changing filters
// without reading entries and lines again. The rows stay in ascending order because that function
// depends on it.
GeneralLedgerBook buildGeneralLedgerBook(const std::vector<CoaAccount>& accounts, const std::vector<JournalEntry>& entries,
                                         const std::vector<JournalLine>& lines, const StatementPeriod& period,
                                         const TranslateFunction& tr)
{
    GeneralLedgerBook book = collectGeneralLedgerRows(accounts, entries, lines, period, {}, tr);
    runBalances(book.rows, book.creditNatureCodes, true);
    return book;
}

// Must apply the same tests as collectGeneralLedgerRows, or a filtered book would differ from rows
// built directly. Row i belongs with accountIds[i] and groups[i], so the book's three lists may
// not be reordered separately.
std::vector<GeneralLedgerRow> filterGeneralLedgerRows(const GeneralLedgerBook& book, const GeneralLedgerFilter& filter)
{
    const bool debitsOnly = filter.side == QStringLiteral("debit");
    const bool creditsOnly = filter.side == QStringLiteral("credit");
    std::vector<GeneralLedgerRow> rows;
    rows.reserve(book.rows.size());
    for (size_t i = 0; i < book.rows.size(); ++i) {
        const GeneralLedgerRow& row = book.rows[i];
        if ((filter.accountId && *filter.accountId != book.accountIds[i])
            || (filter.partyType && *filter.partyType != book.groups[i]) || (debitsOnly && !(row.debit > 0.0))
            || (creditsOnly && !(row.credit > 0.0)))
            continue;
        rows.push_back(row);
    }
    // The copied rows still carry the balances of the full book; they are run anew over the rows
    // that are left.
    runBalances(rows, book.creditNatureCodes, filter.ascending);
    return rows;
}

QString expensePayerMethodText(const QString& storedMethod, const TranslateFunction& tr)
{
    const QString method = storedMethod.trimmed().toLower();
    if (method.isEmpty())
        return QStringLiteral("—");
    // The methods the program stores read in the reader's language; anything else as stored.
    if (method == u"cash" || method == u"bank") {
        // Without a translator, or when it just hands the key back, the stored word is used with a
        // capital: "cash" becomes "Cash".
        const QString text = tr ? tr(method) : QString();
        if (!text.isEmpty() && text != method)
            return text;
    }
    return storedMethod.left(1).toUpper() + storedMethod.mid(1);
}

// Amounts are in the base currency at the rate of entry, with a missing rate taken as 1. An
// expense whose type is not in types is still listed, as uncategorized, so the rows add up to the
// whole period.
std::vector<ExpenseReportRow> buildExpenseRows(const std::vector<Expense>& expenses, const std::vector<ExpenseType>& types,
                                               const QHash<QString, QString>& partyNames, const StatementPeriod& period,
                                               const std::optional<QString>& expenseTypeId, const TranslateFunction& tr)
{
    QHash<QString, const ExpenseType*> typeById;
    for (const ExpenseType& type : types)
        typeById.insert(type.id, &type);
    const QString dash = QStringLiteral("—");
    std::vector<ExpenseReportRow> rows;
    for (const Expense& e : expenses) {
        if (!period.contains(e.expenseDate) || (expenseTypeId && *expenseTypeId != e.expenseTypeId))
            continue;
        const ExpenseType* type = typeById.value(e.expenseTypeId);
        // The bank account wins if both are set. When neither is set, or the name is not known,
        // the payment method stands in for the payer.
        const std::optional<QString> partyId = e.bankAccountId ? e.bankAccountId : e.cashAccountId;
        QString account = partyId ? partyNames.value(*partyId) : QString();
        if (account.isEmpty())
            account = expensePayerMethodText(e.paymentMethod, tr);
        const auto orDash = [&](const std::optional<QString>& text) { return text && !text->isEmpty() ? *text : dash; };
        rows.push_back({account, e.amount * e.exchangeRateAtEntry.value_or(1.0),
                        type ? type->nameEn : tr(QStringLiteral("uncategorized")), e.expenseDate, e.notes.value_or(QString()),
                        orDash(e.referenceNo), orDash(e.employeeName)});
    }
    // Newest first; expenses with the same date keep the order they were passed in.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const ExpenseReportRow& a, const ExpenseReportRow& b) { return a.date > b.date; });
    return rows;
}
