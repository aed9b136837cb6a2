/*
 * Keeps two derived tables about expenses and reads the expense figures from them. One holds a row
 * per tenant with the count and sum of its expenses beside what automatic production used; the
 * other holds a bucket per day, expense type and payment method. Triggers take a changed row's old
 * share out and put its new share in, and the recount functions rebuild the same figures from the
 * source rows. The readers add whole days from the buckets and go to expenses itself only for the
 * parts of a day at the ends of a period. ensureExpenseListSums has to run before they do.
 */
#include "database/expense_list_sums.h"

#include "database/app_database.h"
#include "database/ledger_day_totals.h"
#include "database/trigger_kept_table.h"

namespace {

// The statements below are fixed text: only this file's names are put in.
QString centsOf(const QString& value)
{
    // Each row is rounded to whole cents before it is summed, and NULL counts as 0. Two values of
    // 0.004 therefore add up to 0 cents, not to the 1 cent their sum would round to. Whole numbers
    // also let a removal cancel its addition exactly, with no rounding residue.
    return QStringLiteral("CAST(round(coalesce(%1, 0) * 100) AS INTEGER)").arg(value);
}

QString expenseCents(const QString& row)
{
    // An amount of 20 at a rate of 1.5 gives 3000 cents; without a rate it counts at 1 and gives
    // 2000. The triggers, the recounts and the direct reads all use this expression, which keeps
    // their cents comparable.
    return centsOf(QStringLiteral("%1.amount * coalesce(%1.exchange_rate_at_entry, 1)").arg(row));
}

QString usedCents(const QString& row)
{
    return centsOf(row + QStringLiteral(".system_expenses"));
}

QString addExpense(const QString& row)
{
    // The conflict branch leaves used_cents alone, because a production entry may have made the
    // tenant's row before its first expense.
    return QStringLiteral("INSERT INTO expense_pool_sums (tenant_id, expenses, overall_cents, used_cents) "
                          "VALUES (%1.tenant_id, 1, %2, 0) ON CONFLICT (tenant_id) DO UPDATE SET "
                          "expenses = expenses + 1, overall_cents = overall_cents + excluded.overall_cents;")
        .arg(row, expenseCents(row));
}

QString removeExpense(const QString& row)
{
    // The row stays even when the count reaches 0, as it may still carry the used_cents of
    // production entries.
    return QStringLiteral("UPDATE expense_pool_sums SET expenses = expenses - 1, overall_cents = overall_cents - %2 "
                          "WHERE tenant_id = %1.tenant_id;")
        .arg(row, expenseCents(row));
}

QString addProduction(const QString& row)
{
    // Mirrors addExpense: a tenant with production but no expenses gets a row with zeros for the
    // expense half, and an existing row changes only in used_cents.
    return QStringLiteral("INSERT INTO expense_pool_sums (tenant_id, expenses, overall_cents, used_cents) "
                          "VALUES (%1.tenant_id, 0, 0, %2) ON CONFLICT (tenant_id) DO UPDATE SET "
                          "used_cents = used_cents + excluded.used_cents;")
        .arg(row, usedCents(row));
}

QString removeProduction(const QString& row)
{
    return QStringLiteral("UPDATE expense_pool_sums SET used_cents = used_cents - %2 WHERE tenant_id = %1.tenant_id;")
        .arg(row, usedCents(row));
}

QString dayOf(const QString& column)
{
    // Rounds down for dates before 1970 too: -86400 has no remainder and gives day -1, while
    // -86401 gives -1 - 1 = -2.
    return QStringLiteral("(CAST(%1 AS INTEGER) / 86400 - (CAST(%1 AS INTEGER) % 86400 < 0))").arg(column);
}

QString addDay(const QString& row)
{
    // A missing type or payment method is stored as an empty string. The key columns are NOT NULL,
    // and SQLite treats NULLs in a unique key as distinct, so they would never meet the conflict
    // that adds to an existing bucket.
    return QStringLiteral("INSERT INTO expense_day_counts (tenant_id, day, expense_type_id, payment_method, expenses, cents) "
                          "VALUES (%1.tenant_id, %2, coalesce(%1.expense_type_id, ''), coalesce(%1.payment_method, ''), 1, %3) "
                          "ON CONFLICT (tenant_id, day, expense_type_id, payment_method) DO UPDATE SET expenses = expenses + 1, "
                          "cents = cents + excluded.cents;")
        .arg(row, dayOf(row + QStringLiteral(".expense_date")), expenseCents(row));
}

// An emptied bucket goes, so a type's days do not pile up as zeros.
QString removeDay(const QString& row)
{
    // The condition has to name the bucket exactly as addDay does, with the same day and the same
    // empty strings for NULL, or the removal would miss it.
    const QString match = QStringLiteral("tenant_id = %1.tenant_id AND day = %2 AND expense_type_id = coalesce(%1.expense_type_id, '') "
                                         "AND payment_method = coalesce(%1.payment_method, '')")
                              .arg(row, dayOf(row + QStringLiteral(".expense_date")));
    // The count goes down first, so the delete sees the new value: a bucket of 1 drops to 0 and is
    // removed, one of 3 stays at 2.
    return QStringLiteral("UPDATE expense_day_counts SET expenses = expenses - 1, cents = cents - %2 WHERE %1; "
                          "DELETE FROM expense_day_counts WHERE expenses <= 0 AND %1;")
        .arg(match, expenseCents(row));
}

void recountPool(AppDatabase& db)
{
    db.executor().execute(QStringLiteral("DELETE FROM expense_pool_sums"));
    // Expenses and production entries are each summed per tenant and then stacked, not joined, so
    // neither multiplies the other and a tenant found in only one of them still gets a row. A
    // tenant with 3 expenses and 2 production entries gives two inner rows, (3, overall, 0) and
    // (0, 0, used), which the outer sum folds into one.
    db.executor().execute(QStringLiteral("INSERT INTO expense_pool_sums (tenant_id, expenses, overall_cents, used_cents) "
                                         "SELECT tenant_id, sum(n), sum(overall), sum(used) FROM ("
                                         "SELECT e.tenant_id, count(*) AS n, sum(%1) AS overall, 0 AS used FROM expenses e "
                                         "GROUP BY e.tenant_id UNION ALL "
                                         "SELECT a.tenant_id, 0, 0, sum(%2) FROM auto_production_entries a GROUP BY a.tenant_id) "
                                         "GROUP BY tenant_id")
                              .arg(expenseCents(QStringLiteral("e")), usedCents(QStringLiteral("a"))));
}

void recountDays(AppDatabase& db)
{
    db.executor().execute(QStringLiteral("DELETE FROM expense_day_counts"));
    // Groups by the same four expressions that addDay writes, so later triggers find these buckets
    // under their keys.
    db.executor().execute(QStringLiteral("INSERT INTO expense_day_counts (tenant_id, day, expense_type_id, payment_method, expenses, "
                                         "cents) SELECT tenant_id, %1, coalesce(expense_type_id, ''), coalesce(payment_method, ''), "
                                         "count(*), sum(%2) FROM expenses GROUP BY 1, 2, 3, 4")
                              .arg(dayOf(QStringLiteral("expense_date")), expenseCents(QStringLiteral("expenses"))));
}

const TriggerKeptTable& poolDefinition()
{
    // The update triggers name only the columns that enter the sums, so an edit to any other
    // column of an expense or a production entry costs nothing here. tenant_id is among them
    // because a row that changes tenant has to leave one sum and join another.
    static const TriggerKeptTable table{
        kExpensePoolSumsTable,
        QStringLiteral("CREATE TABLE IF NOT EXISTS expense_pool_sums (tenant_id TEXT NOT NULL PRIMARY KEY, "
                       "expenses INTEGER NOT NULL DEFAULT 0, overall_cents INTEGER NOT NULL DEFAULT 0, "
                       "used_cents INTEGER NOT NULL DEFAULT 0)"),
        {
            {QStringLiteral("expense_pool_sums_expense_insert"), QStringLiteral("AFTER INSERT ON expenses"),
             addExpense(QStringLiteral("NEW"))},
            {QStringLiteral("expense_pool_sums_expense_delete"), QStringLiteral("AFTER DELETE ON expenses"),
             removeExpense(QStringLiteral("OLD"))},
            {QStringLiteral("expense_pool_sums_expense_update"),
             QStringLiteral("AFTER UPDATE OF tenant_id, amount, exchange_rate_at_entry ON expenses"),
             removeExpense(QStringLiteral("OLD")) + u' ' + addExpense(QStringLiteral("NEW"))},
            {QStringLiteral("expense_pool_sums_production_insert"), QStringLiteral("AFTER INSERT ON auto_production_entries"),
             addProduction(QStringLiteral("NEW"))},
            {QStringLiteral("expense_pool_sums_production_delete"), QStringLiteral("AFTER DELETE ON auto_production_entries"),
             removeProduction(QStringLiteral("OLD"))},
            {QStringLiteral("expense_pool_sums_production_update"),
             QStringLiteral("AFTER UPDATE OF tenant_id, system_expenses ON auto_production_entries"),
             removeProduction(QStringLiteral("OLD")) + u' ' + addProduction(QStringLiteral("NEW"))},
        },
        recountPool,
        QStringLiteral("the expense pool's sums were incomplete and were taken again"),
        {}};
    return table;
}

// The day's buckets carry the count and, in whole cents at the rate of entry, the sum, so the
// expense reports add whole days from them.
const TriggerKeptTable& dayDefinition()
{
    // The prepare step calls dayDefinition() again, so it may run only once this initialiser has
    // returned; entering a static's initialisation again while it is under way is undefined in
    // C++. Here it is only stored.
    static const TriggerKeptTable table = [] {
        TriggerKeptTable made{
        kExpenseDayCountsTable,
        QStringLiteral("CREATE TABLE IF NOT EXISTS expense_day_counts (tenant_id TEXT NOT NULL, day INTEGER NOT NULL, "
                       "expense_type_id TEXT NOT NULL, payment_method TEXT NOT NULL, expenses INTEGER NOT NULL DEFAULT 0, "
                       "cents INTEGER NOT NULL DEFAULT 0, PRIMARY KEY (tenant_id, day, expense_type_id, payment_method))"),
        {
            {QStringLiteral("expense_day_counts_insert"), QStringLiteral("AFTER INSERT ON expenses"), addDay(QStringLiteral("NEW"))},
            {QStringLiteral("expense_day_counts_delete"), QStringLiteral("AFTER DELETE ON expenses"),
             removeDay(QStringLiteral("OLD"))},
            {QStringLiteral("expense_day_counts_update"),
             QStringLiteral("AFTER UPDATE OF tenant_id, expense_date, expense_type_id, payment_method, amount, "
                            "exchange_rate_at_entry ON expenses"),
             removeDay(QStringLiteral("OLD")) + u' ' + addDay(QStringLiteral("NEW"))},
        },
        recountDays,
        QStringLiteral("the expense list's counts were incomplete and were taken again"),
        // A type's rows in date order for the list's pages, and a day's rows for the edges of a period.
        {QStringLiteral("CREATE INDEX IF NOT EXISTS idx_expenses_list_type ON expenses (tenant_id, expense_type_id, expense_date)"),
         QStringLiteral("CREATE INDEX IF NOT EXISTS idx_expenses_list_date ON expenses (tenant_id, expense_date)")}};
        // Files made before kept counts only: their buckets go and are taken again with the sums.
        made.prepare = [](AppDatabase& db) { dropEarlierKeptForm(db, dayDefinition(), QStringLiteral("cents")); };
        return made;
    }();
    return table;
}

} // namespace

ExpensePoolSums readExpensePoolSums(AppDatabase& db, const QString& tenantId)
{
    ExpensePoolSums sums;
    const SqlResult rows = db.customSelect(
        QStringLiteral("SELECT expenses, overall_cents, used_cents FROM expense_pool_sums WHERE tenant_id = ?"), {tenantId});
    // A tenant without expenses or production entries has no row and gets the sums as they were
    // constructed.
    if (!rows.rows.empty()) {
        sums.expenses = rows.rows[0][0].toInt();
        sums.overallCents = rows.rows[0][1].toInt();
        sums.usedCents = rows.rows[0][2].toInt();
    }
    return sums;
}

QHash<QString, ExpenseFigures> expenseFiguresByType(AppDatabase& db, const QString& tenantId, std::optional<qint64> from,
                                                    std::optional<qint64> to, const std::optional<QString>& paymentMethod)
{
    QHash<QString, ExpenseFigures> figures;
    // A reversed period gives an empty result without touching the database.
    if (from && to && *from > *to)
        return figures;
    // The one fragment serves both queries, since expenses and expense_day_counts both have a
    // payment_method column. Its argument goes last, after the two ends.
    const QString method = paymentMethod ? QStringLiteral(" AND payment_method = ?") : QString();
    // Adds to what is already there, because one type can come from up to three reads: the buckets
    // and the two ends. Expenses without a type gather under the empty key.
    const auto add = [&](const SqlResult& rows) {
        for (const auto& row : rows.rows) {
            ExpenseFigures& into = figures[row[0].isNull() ? QString() : row[0].toText()];
            into.expenses += row[1].toInt();
            into.cents += row[2].toInt();
        }
    };
    // Folds a NULL type into the empty string as the buckets do, so both kinds of read land on the
    // same key.
    const auto direct = [&](qint64 first, qint64 last) {
        SqlArgs args{tenantId, first, last};
        if (paymentMethod)
            args.push_back(*paymentMethod);
        add(db.customSelect(QStringLiteral("SELECT coalesce(expense_type_id, ''), count(*), sum(%1) FROM expenses WHERE tenant_id = ? "
                                           "AND expense_date BETWEEN ? AND ?")
                                    .arg(expenseCents(QStringLiteral("expenses")))
                                + method + QStringLiteral(" GROUP BY 1"),
                            args));
    };
    const WholeDays days = wholeDaysWithin(from, to);
    if (days.empty()) {
        direct(*from, *to);
    } else {
        SqlArgs args{tenantId, days.first, days.last};
        if (paymentMethod)
            args.push_back(*paymentMethod);
        add(db.customSelect(QStringLiteral("SELECT expense_type_id, sum(expenses), sum(cents) FROM expense_day_counts WHERE tenant_id = ? "
                                           "AND day BETWEEN ? AND ?")
                                + method + QStringLiteral(" GROUP BY 1"),
                            args));
        if (from && *from < days.first * 86400)
            direct(*from, days.first * 86400 - 1);
        // With to at 300000 the last whole day is 2, which ends at 259199, so 259200..300000 is
        // read directly. A to that is the last second of a day leaves no remainder.
        if (to && *to >= (days.last + 1) * 86400)
            direct((days.last + 1) * 86400, *to);
    }
    // Only types with a count are handed back. erase returns the next element, so the loop steps
    // forward by itself only when it keeps one.
    for (auto it = figures.begin(); it != figures.end();)
        it = it.value().expenses == 0 ? figures.erase(it) : std::next(it);
    return figures;
}

QHash<QString, qint64> expenseCountsByType(AppDatabase& db, const QString& tenantId, std::optional<qint64> from,
                                           std::optional<qint64> to, const std::optional<QString>& paymentMethod)
{
    QHash<QString, qint64> counts;
    const QHash<QString, ExpenseFigures> figures = expenseFiguresByType(db, tenantId, from, to, paymentMethod);
    for (auto it = figures.begin(); it != figures.end(); ++it)
        counts.insert(it.key(), it.value().expenses);
    return counts;
}

// Gives one result per period at the same index. The periods have to be in ascending order,
// because the single bucket read runs from the start of the first to the end of the last; a period
// reaching outside that span would lose its whole days. Gaps between periods do no harm.
std::vector<ExpenseFigures> expenseFiguresOfPeriods(AppDatabase& db, const QString& tenantId,
                                                    const std::vector<ExpensePeriod>& periods)
{
    std::vector<ExpenseFigures> figures(periods.size());
    if (periods.empty())
        return figures;
    // Every whole day of the periods' span, from the buckets in one read.
    const WholeDays span = wholeDaysWithin(periods.front().first, periods.back().last);
    // Types and payment methods are added together here, leaving one entry per day.
    QHash<qint64, ExpenseFigures> byDay;
    if (!span.empty())
        for (const auto& row : db.customSelect(QStringLiteral("SELECT day, sum(expenses), sum(cents) FROM expense_day_counts "
                                                              "WHERE tenant_id = ? AND day BETWEEN ? AND ? GROUP BY day"),
                                               {tenantId, span.first, span.last})
                                   .rows)
            byDay.insert(row[0].toInt(), ExpenseFigures{row[1].toInt(), row[2].toInt()});
    // An aggregate without GROUP BY returns one row even when nothing matches, so the first row
    // can be read untested. The sum would be NULL then, which coalesce turns into 0.
    const auto direct = [&](qint64 first, qint64 last, ExpenseFigures& into) {
        const SqlResult rows = db.customSelect(QStringLiteral("SELECT count(*), coalesce(sum(%1), 0) FROM expenses WHERE tenant_id = ? "
                                                              "AND expense_date BETWEEN ? AND ?")
                                                   .arg(expenseCents(QStringLiteral("expenses"))),
                                               {tenantId, first, last});
        into.expenses += rows.rows[0][0].toInt();
        into.cents += rows.rows[0][1].toInt();
    };
    for (std::size_t i = 0; i < periods.size(); ++i) {
        const ExpensePeriod& period = periods[i];
        // A reversed period keeps its place in the result with nothing added.
        if (period.first > period.last)
            continue;
        ExpenseFigures& into = figures[i];
        const WholeDays days = wholeDaysWithin(period.first, period.last);
        if (days.empty()) {
            direct(period.first, period.last, into);
            continue;
        }
        // A period holds few days (a month): walking them costs less than a second read.
        for (qint64 day = days.first; day <= days.last; ++day) {
            const auto found = byDay.constFind(day);
            // A day without expenses has no bucket, so a miss adds nothing.
            if (found != byDay.cend()) {
                into.expenses += found->expenses;
                into.cents += found->cents;
            }
        }
        // A period of 100000..400000 holds the whole days 2 and 3, taken from the buckets above.
        // The rest is read directly: 100000..172799 here and 345600..400000 below.
        if (period.first < days.first * 86400)
            direct(period.first, days.first * 86400 - 1, into);
        if (period.last >= (days.last + 1) * 86400)
            direct((days.last + 1) * 86400, period.last, into);
    }
    return figures;
}

std::optional<ExpensePeriod> expenseDateSpan(AppDatabase& db, const QString& tenantId)
{
    // Two seeks of the date index; min and max in one statement would walk all of it.
    const auto end = [&](const char* order) {
        // The direction is put in as text because a keyword cannot be a bound parameter. NULL
        // dates are left out since SQLite sorts them first, and the ascending read would return
        // one.
        return db.customSelect(QStringLiteral("SELECT expense_date FROM expenses WHERE tenant_id = ? AND expense_date IS NOT NULL "
                                              "ORDER BY expense_date %1 LIMIT 1")
                                   .arg(QLatin1String(order)),
                               {tenantId});
    };
    const SqlResult first = end("ASC");
    // No dated expense means there is no span, and the second read is spared.
    if (first.rows.empty())
        return std::nullopt;
    const SqlResult last = end("DESC");
    return ExpensePeriod{first.rows[0][0].toInt(), last.rows[0][0].toInt()};
}

void ensureExpenseListSums(AppDatabase& db, bool rebuild)
{
    ensureTriggerKeptTable(db, poolDefinition(), rebuild);
    ensureTriggerKeptTable(db, dayDefinition(), rebuild);
}

// The pool's triggers stand on auto_production_entries as well as on expenses, so this belongs
// before a rebuild of either table.
void dropExpenseListSumsTriggers(AppDatabase& db)
{
    dropKeptTriggers(db, poolDefinition());
    dropKeptTriggers(db, dayDefinition());
}
