/*
 * Loads one page of a tenant's staff: it counts, works out the page window, then reads just those
 * rows.
 */
#include "features/users/staff_list_queries.h"

#include "database/app_database.h"
#include "ui/state/list_frame_state.h"

StaffListPage loadStaffListPage(AppDatabase& db, const StaffListFilter& filter, int page)
{
    StaffListPage result;
    const ListWhere all(QStringLiteral("tenant_id = ?"), {filter.tenantId});
    result.titleCount
        = int(db.customSelect(QStringLiteral("SELECT count(*) FROM users WHERE ") + all.sql, all.args).scalar().toInt());
    // Starts from the tenant condition, so a search can only narrow the tenant's own users.
    ListWhere w = all;
    // instr() takes the text as typed: no wildcard in it means anything.
    if (!filter.search.isEmpty())
        w.add(QStringLiteral("(instr(lower(name), ?) > 0 OR instr(lower(coalesce(email, '')), ?) > 0 OR instr(lower(role), ?) > 0)"),
              {filter.search, filter.search, filter.search});
    // Without a search both counts are equal, so the second query is saved. With 45 users and 3
    // matches, titleCount is 45 and total is 3.
    const int total = filter.search.isEmpty()
        ? result.titleCount
        : int(db.customSelect(QStringLiteral("SELECT count(*) FROM users WHERE ") + w.sql, w.args).scalar().toInt());
    result.slice = listPageWindow<User>(total, page);
    if (total == 0)
        return result;
    // The rowid settles the order of equal names; without it, a row could appear on two pages or
    // on none.
    const std::vector<User> rows = db.users().select(Query{.where = w.sql,
                                                           .args = w.args,
                                                           .orderBy = QStringLiteral("\"name\" ASC, rowid ASC"),
                                                           .limit = result.slice.pageSize,
                                                           .offset = result.slice.start});
    result.slice.rows = QList<User>(rows.begin(), rows.end());
    return result;
}
