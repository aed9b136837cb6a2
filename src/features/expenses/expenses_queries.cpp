#include "features/expenses/expenses_queries.h"

#include "base/text_fold.h"
#include "base/text_sort.h"
#include "database/app_database.h"
#include "database/expense_list_sums.h"
#include "database/search_candidates.h"
#include "domain/accounting/system_cash_account.h"
#include "ui/state/list_frame_state.h"

#include <QHash>

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

namespace {

// The instants the year and the range leave, both ends included; nothing when they do not meet.
struct Window {
    std::optional<qint64> from;
    std::optional<qint64> to;
    bool nothing = false;
};

Window windowOf(const ExpenseListFilter& filter)
{
    Window w;
    if (filter.year.kind == FiscalYearWindow::Kind::nothing) {
        w.nothing = true;
        return w;
    }
    if (filter.year.kind == FiscalYearWindow::Kind::range) {
        w.from = filter.year.fromSecs;
        w.to = filter.year.toSecs;
    }
    if (filter.rangeFrom) {
        const qint64 from = QDateTime(filter.rangeFrom->date(), QTime(0, 0)).toSecsSinceEpoch();
        w.from = w.from ? std::max(*w.from, from) : from;
    }
    if (filter.rangeTo) {
        const qint64 to = QDateTime(filter.rangeTo->date(), QTime(23, 59, 59)).toSecsSinceEpoch();
        w.to = w.to ? std::min(*w.to, to) : to;
    }
    w.nothing = w.from && w.to && *w.from > *w.to;
    return w;
}

const QString kTextIndex = QStringLiteral("expenses_search");

// instr() takes the text as typed: no wildcard in it means anything. fold_search() folds the
// letters of every cased script, as the needle was folded.
const QString kTextTest = QStringLiteral("instr(fold_search(notes), ?) > 0 OR instr(fold_search(employee_name), ?) > 0 "
                                         "OR instr(fold_search(reference_no), ?) > 0");

// Every test but the type's, for the rows of one type or the counts of all. With named (the
// statement's own "named" rows hold the texts' index's answer) only those rows are read, and
// only their texts are tested: the searched types' rows are taken apart.
ListWhere rowWhere(const ExpenseListFilter& filter, const Window& w, const QStringList& searchedTypes, bool named = false,
                   const std::optional<QString>& typeId = std::nullopt)
{
    // The unary pluses keep the engine on the few candidates, off the tenant's dates.
    const QString plus = named ? QStringLiteral("+") : QString();
    ListWhere where(plus + QStringLiteral("tenant_id = ?"), {filter.tenantId});
    if (w.from && w.to)
        where.add(plus + QStringLiteral("expense_date BETWEEN ? AND ?"), {*w.from, *w.to});
    else if (w.from)
        where.add(plus + QStringLiteral("expense_date >= ?"), {*w.from});
    else if (w.to)
        where.add(plus + QStringLiteral("expense_date <= ?"), {*w.to});
    if (filter.paymentMethod)
        where.add(QStringLiteral("payment_method = ?"), {*filter.paymentMethod});
    // A page's type before the texts' test: the engine tests in the written order, and folding
    // the texts of every type's rows cost a page of one type as much as the count.
    if (typeId)
        where.add(QStringLiteral("expense_type_id = ?"), {*typeId});
    if (named) {
        where.add(QStringLiteral("rowid IN (SELECT rowid FROM named)"));
        const QString needle = foldForSearch(filter.search);
        where.add(u'(' + kTextTest + u')', {needle, needle, needle});
        if (!searchedTypes.isEmpty()) {
            QStringList marks;
            SqlArgs ids;
            for (const QString& id : searchedTypes) {
                marks.append(QStringLiteral("?"));
                ids.push_back(id);
            }
            where.add(QStringLiteral("(expense_type_id IS NULL OR +expense_type_id NOT IN (") + marks.join(u',') + QStringLiteral("))"),
                      std::move(ids));
        }
        return where;
    }
    if (!filter.search.isEmpty()) {
        // The type's name is matched here, among the active types, and bound as the ids it leaves.
        const QString needle = foldForSearch(filter.search);
        QString test = u'(' + kTextTest;
        SqlArgs args{needle, needle, needle};
        if (!searchedTypes.isEmpty()) {
            QStringList marks;
            for (const QString& id : searchedTypes) {
                marks.append(QStringLiteral("?"));
                args.push_back(id);
            }
            test += QStringLiteral(" OR expense_type_id IN (") + marks.join(u',') + u')';
        }
        where.add(test + u')', std::move(args));
    }
    return where;
}

} // namespace

QSet<QString> expenseListTables()
{
    return {QStringLiteral("expenses"), QStringLiteral("expense_types"), QStringLiteral("accounts"),
            QStringLiteral("auto_production_entries")};
}

QList<ExpenseType> loadExpenseTypes(AppDatabase& db, const QString& tenantId)
{
    const std::vector<ExpenseType> rows = db.expenseTypes().select(
        Query{.where = QStringLiteral("\"tenant_id\" = ?"), .args = {tenantId}, .orderBy = QStringLiteral("rowid")});
    return QList<ExpenseType>(rows.begin(), rows.end());
}

ExpenseListPage loadExpenseListPage(AppDatabase& db, const ExpenseListFilter& filter, int page)
{
    ExpenseListPage result;
    result.types = loadExpenseTypes(db, filter.tenantId);
    result.pool = expensePoolFigures(db, filter.tenantId);
    for (const Account& account :
         db.accounts().select(Query{.where = QStringLiteral("\"tenant_id\" = ? AND \"is_deleted\" = 0 AND \"type\" IN ('bank', 'cash')"),
                                    .args = {filter.tenantId},
                                    .orderBy = QStringLiteral("rowid")}))
        (account.type == u"bank" ? result.bankAccounts : result.cashAccounts).append(account);
    result.defaultCashId = defaultCashAccountId(db, filter.tenantId);

    for (const auto& row : db.customSelect(QStringLiteral("SELECT id, account_code FROM coa_accounts WHERE tenant_id = ? AND id IN "
                                                          "(SELECT coa_account_id FROM expense_types WHERE tenant_id = ?)"),
                                           {filter.tenantId, filter.tenantId})
                               .rows)
        result.coaCodes.insert(row[0].toText(), row[1].isNull() ? QString() : row[1].toText());

    // The name a row sorts and is searched by: its active type's, else none.
    QHash<QString, QString> sortName;
    QStringList searchedTypes;
    const QString needle = foldForSearch(filter.search);
    for (const ExpenseType& type : std::as_const(result.types)) {
        if (!type.isActive || sortName.contains(type.id))
            continue;
        sortName.insert(type.id, type.nameEn);
        if (!filter.search.isEmpty() && foldForSearch(type.nameEn).contains(needle))
            searchedTypes.append(type.id);
    }

    const Window w = windowOf(filter);
    // A text of three letters or more that few expenses hold: its rows are read from the texts'
    // index, and a searched type's rows are every row of the type, counted from the kept counts.
    // The index is asked once for the count and how many it names.
    std::optional<QString> candidates;
    QHash<QString, qint64> counts;
    // With candidates: each type's rows the texts' test kept, as (date, row id).
    QHash<QString, std::vector<std::pair<qint64, qint64>>> found;
    if (!filter.search.isEmpty() && !w.nothing) {
        for (const QString& phrase : piecesPhrases(needle)) {
            const ListWhere where = rowWhere(filter, w, searchedTypes, true);
            SqlArgs args{phrase, qint64(kExpenseSearchFewCandidates) + 1};
            args.insert(args.end(), where.args.begin(), where.args.end());
            // The rows found come back with their type and date, not only counted: the page is cut
            // from them, so the index and the candidates' rows are read once, not again per page.
            const SqlResult rows = db.customSelect(
                QStringLiteral("WITH named AS MATERIALIZED (SELECT rowid FROM ") + kTextIndex + QStringLiteral(" WHERE ")
                    + kTextIndex
                    + QStringLiteral(" MATCH ? LIMIT ?) SELECT 0, NULL, count(*), NULL FROM named UNION ALL SELECT 1, "
                                     "expense_type_id, expense_date, rowid FROM expenses WHERE ")
                    + where.sql,
                args);
            const auto named = std::find_if(rows.rows.begin(), rows.rows.end(), [](const auto& row) { return row[0].toInt() == 0; });
            if (named == rows.rows.end() || (*named)[2].toInt() > kExpenseSearchFewCandidates)
                continue;
            candidates = phrase;
            for (const auto& row : rows.rows) {
                if (row[0].toInt() != 1)
                    continue;
                const QString type = row[1].isNull() ? QString() : row[1].toText();
                ++counts[type];
                found[type].push_back({row[2].toInt(), row[3].toInt()});
            }
            if (!searchedTypes.isEmpty()) {
                const QHash<QString, qint64> typed = expenseCountsByType(db, filter.tenantId, w.from, w.to, filter.paymentMethod);
                for (const QString& id : std::as_const(searchedTypes))
                    counts[id] += typed.value(id);
            }
            break;
        }
    }
    if (!w.nothing && !candidates) {
        if (filter.search.isEmpty()) {
            counts = expenseCountsByType(db, filter.tenantId, w.from, w.to, filter.paymentMethod);
        } else {
            const ListWhere where = rowWhere(filter, w, searchedTypes);
            const SqlResult rows = db.customSelect(
                QStringLiteral("SELECT expense_type_id, count(*) FROM expenses WHERE ") + where.sql + QStringLiteral(" GROUP BY 1"),
                where.args);
            for (const auto& row : rows.rows)
                counts[row[0].isNull() ? QString() : row[0].toText()] += row[1].toInt();
        }
    }
    if (filter.typeId) {
        const qint64 only = counts.value(*filter.typeId);
        counts.clear();
        if (only > 0)
            counts.insert(*filter.typeId, only);
    }

    struct Group {
        QString typeId;
        QString name;
        qint64 rows = 0;
    };
    std::vector<Group> groups;
    qint64 total = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() <= 0)
            continue;
        groups.push_back({it.key(), sortName.value(it.key()), it.value()});
        total += it.value();
    }
    std::sort(groups.begin(), groups.end(), [&](const Group& a, const Group& b) {
        const int order = compareForSort(a.name, b.name, filter.sortAsc);
        return order != 0 ? order < 0 : a.typeId < b.typeId;
    });

    result.slice = listPageWindow<Expense>(int(total), page);
    qint64 skip = result.slice.start;
    qint64 wanted = result.slice.pageSize;
    ExpenseListFilter unsearched = filter;
    unsearched.search.clear();
    for (const Group& group : groups) {
        if (wanted <= 0)
            break;
        if (skip >= group.rows) {
            skip -= group.rows;
            continue;
        }
        // Within a type the newest first; the row id keeps the pages stable.
        const QString newestFirst = QStringLiteral("expense_date DESC, rowid DESC");
        std::vector<Expense> rows;
        if (candidates && !searchedTypes.contains(group.typeId)) {
            // The found rows of the type in the list's order; the page's few read by row id.
            std::vector<std::pair<qint64, qint64>>& of = found[group.typeId];
            const auto from = of.begin() + std::min<qint64>(skip, qint64(of.size()));
            const auto to = from + std::min<qint64>(wanted, of.end() - from);
            std::partial_sort(of.begin(), to, of.end(), std::greater<>());
            QStringList marks;
            SqlArgs ids;
            for (auto it = from; it != to; ++it) {
                marks.append(QStringLiteral("?"));
                ids.push_back(it->second);
            }
            if (!ids.empty())
                rows = db.expenses().select(Query{.where = QStringLiteral("rowid IN (") + marks.join(u',') + u')',
                                                  .args = std::move(ids),
                                                  .orderBy = newestFirst});
        } else {
            const ListWhere where = candidates ? rowWhere(unsearched, w, {}, false, group.typeId)
                                               : rowWhere(filter, w, searchedTypes, false, group.typeId);
            rows = db.expenses().select(
                Query{.where = where.sql, .args = where.args, .orderBy = newestFirst, .limit = int(wanted), .offset = int(skip)});
        }
        for (const Expense& row : rows)
            result.slice.rows.append(row);
        wanted -= qint64(rows.size());
        skip = 0;
    }
    return result;
}
