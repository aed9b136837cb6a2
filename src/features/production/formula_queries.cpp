/*
 * Reads one page of formulas in two steps: first how many rows fit, then just the rows of the
 * wanted page. The count and the page share one FROM and WHERE, so the pager and the rows agree.
 */
#include "features/production/formula_queries.h"

#include "base/text_fold.h"
#include "database/app_database.h"
#include "database/row_counts.h"
#include "ui/state/list_frame_state.h"

namespace {

// The product's conditions stand in the join and not in WHERE, so a formula whose product is
// deleted keeps its row, with a null product name.
const QString kFormulaFrom = QStringLiteral(
    "FROM production_raw_relations r LEFT JOIN products p ON p.id = r.primary_product_id AND p.tenant_id = r.tenant_id "
    "AND p.is_deleted = 0 WHERE ");

} // namespace

FormulaListPage loadFormulaPage(AppDatabase& db, const FormulaListFilter& filter, int page)
{
    FormulaListPage result;
    result.allCount = int(countedRows(db, formulaStatusCounts(), {filter.tenantId, QStringLiteral("0")}, {}));
    ListWhere where(QStringLiteral("r.tenant_id = ? AND r.is_deleted = 0"), {filter.tenantId});
    int total = result.allCount;
    const QString needle = foldForSearch(filter.search.trimmed());
    if (!needle.isEmpty()) {
        // instr() takes the text as typed: a "%" or "_" in it is a letter like any other.
        where.add(QStringLiteral("(instr(fold_search(r.name), ?) > 0 OR instr(fold_search(p.name_en), ?) > 0)"),
                  {needle, needle});
        total = int(db.customSelect(QStringLiteral("SELECT count(*) ") + kFormulaFrom + where.sql, where.args).scalar().toInt());
    }
    // The window is worked out from the total before the read, because LIMIT and OFFSET come from
    // it.
    result.slice = listPageWindow<FormulaListRow>(total, page);
    if (total == 0)
        return result;
    SqlArgs args = where.args;
    // Appended after the WHERE values, in the order of the placeholders: size, then start.
    args.push_back(qint64(result.slice.pageSize));
    args.push_back(qint64(result.slice.start));
    // The rowid settles equal creation times; without it a formula could show on two pages or on
    // none.
    const SqlResult rows
        = db.customSelect(QStringLiteral("SELECT r.*, p.name_en AS main_product_name ") + kFormulaFrom + where.sql
                              + QStringLiteral(" ORDER BY r.created_at DESC, r.rowid DESC LIMIT ? OFFSET ?"),
                          args);
    const std::vector<ProductionRawRelation> formulas = db.productionRawRelations().mapRows(rows);
    const int nameColumn = rows.columnIndex(QStringLiteral("main_product_name"));
    for (size_t i = 0; i < formulas.size(); ++i) {
        const SqlValue& name = rows.rows[i][nameColumn];
        FormulaListRow row{formulas[i], name.isNull() ? QStringLiteral("—") : name.toText(), QString()};
        row.shownName = row.formula.name.isEmpty() ? row.productName : row.formula.name;
        result.slice.rows.append(row);
    }
    return result;
}
