/*
 * Reads a page of sales or purchase returns from the database and keeps the state of the list that
 * shows it. The state builds a filter from its range, chip and picked return; loadReturnsPage()
 * answers it with rows, figures and a fresh copy of that return; setResult() stores the answer and
 * brings the pick up to date. Both kinds share one row layout, so the code after the query does
 * not depend on the kind. Items are read separately and handed over together with the return when
 * it is picked.
 */
#include "ui/state/returns_list_state.h"

#include "database/app_database.h"
#include "database/return_day_counts.h"

namespace {

// The two tables' own columns; fixed text, never input.
struct ReturnsTable {
    QString table;
    QString items;
    QString party;
    QString columns;
};

// Both column lists must keep the same 14 positions, because rowOf() reads by index. The purchase
// list fills the places of tax, credit note number and credit amount with 0.0, NULL and 0.0. A
// column added to one list needs its counterpart in the other and in rowOf().
const ReturnsTable& tableOf(ReturnsKind kind)
{
    static const ReturnsTable sales{
        QStringLiteral("sales_returns"), QStringLiteral("sales_return_items"), QStringLiteral("customer_name"),
        QStringLiteral("id, return_no, return_date, original_invoice_no, customer_name, payment_method, returned_subtotal, "
                       "returned_tax, returned_total, exchange_total, net_amount, credit_note_no, credit_amount, status")};
    static const ReturnsTable purchase{
        QStringLiteral("purchase_returns"), QStringLiteral("purchase_return_items"), QStringLiteral("supplier_name"),
        QStringLiteral("id, return_no, return_date, original_invoice_no, supplier_name, payment_method, returned_subtotal, "
                       "0.0, returned_total, exchange_total, net_amount, NULL, 0.0, status")};
    return kind == ReturnsKind::sales ? sales : purchase;
}

// Only NULL becomes "none"; an empty text stays an empty text, which is why readers such as
// hasCreditNote() test for both.
std::optional<QString> optionalText(const SqlValue& value)
{
    return value.isNull() ? std::nullopt : std::optional<QString>(value.toText());
}

ReturnRow rowOf(const std::vector<SqlValue>& r)
{
    ReturnRow row;
    row.id = r[0].toText();
    row.returnNo = r[1].toText();
    row.returnDate = QDateTime::fromSecsSinceEpoch(r[2].toInt());
    row.originalInvoiceNo = optionalText(r[3]);
    row.partyName = optionalText(r[4]);
    row.paymentMethod = optionalText(r[5]);
    row.returnedSubtotal = r[6].toReal();
    row.returnedTax = r[7].toReal();
    row.returnedTotal = r[8].toReal();
    row.exchangeTotal = r[9].toReal();
    row.netAmount = r[10].toReal();
    row.creditNoteNo = optionalText(r[11]);
    row.creditAmount = r[12].toReal();
    row.status = r[13].toText();
    return row;
}

} // namespace

// The range and the credit-note choice are applied twice, once in the conditions for the rows and
// once in the call for the figures. A new filter has to go into both, or the total and the page
// window no longer fit the rows.
ReturnsListPage loadReturnsPage(AppDatabase& db, const ReturnsListFilter& filter, int page)
{
    const ReturnsTable& t = tableOf(filter.kind);
    ListWhere w(QStringLiteral("tenant_id = ?"), {filter.tenantId});
    if (filter.fromSecs)
        w.add(QStringLiteral("return_date >= ?"), {*filter.fromSecs});
    if (filter.toSecs)
        w.add(QStringLiteral("return_date <= ?"), {*filter.toSecs});
    // coalesce treats a NULL number like an empty one, the same rule as
    // ReturnRow::hasCreditNote().
    if (filter.kind == ReturnsKind::sales && filter.creditNotesOnly)
        w.add(QStringLiteral("coalesce(credit_note_no, '') <> ''"));
    ReturnsListPage result;
    // The count and figures of whole days come from the kept day counts, not from the returns.
    const ReturnFigures figures
        = returnFiguresBetween(db, filter.kind == ReturnsKind::sales ? ReturnBook::sales : ReturnBook::purchases, filter.tenantId,
                               filter.fromSecs, filter.toSecs, filter.kind == ReturnsKind::sales && filter.creditNotesOnly);
    const int total = int(figures.returns);
    result.standing = int(figures.standing.returns);
    result.returnedSum = figures.standing.returnedTotal;
    result.creditNotes = int(figures.standing.creditNotes);
    result.slice = listPageWindow<ReturnRow>(total, page);
    if (total > 0) {
        // Bound values follow the order of the question marks: tenant, then the range ends that
        // are set, then page size and offset. The last two must be appended after all conditions.
        SqlArgs args = w.args;
        args.push_back(result.slice.pageSize);
        args.push_back(result.slice.start);
        // rowid settles the order of returns with the same date; without it, such rows could
        // repeat or go missing between pages.
        const SqlResult rows = db.customSelect(QStringLiteral("SELECT %1 FROM %2 WHERE %3 ORDER BY return_date DESC, rowid DESC "
                                                              "LIMIT ? OFFSET ?")
                                                   .arg(t.columns, t.table, w.sql),
                                               args);
        for (const auto& r : rows.rows)
            result.slice.rows.append(rowOf(r));
    }
    // The id asked about goes back with the answer, so that setResult() can tell an answer about
    // an earlier pick from one about the current pick.
    result.chosenAsked = filter.chosenId;
    if (filter.chosenId) {
        // The range and the credit-note filter are left out here, so a picked return is still
        // found when it lies on another page or outside the filter.
        const SqlResult chosen = db.customSelect(
            QStringLiteral("SELECT %1 FROM %2 WHERE id = ? AND tenant_id = ?").arg(t.columns, t.table),
            {*filter.chosenId, filter.tenantId});
        if (!chosen.rows.empty())
            result.chosen = rowOf(chosen.rows.front());
    }
    return result;
}

std::vector<ReturnItemRow> loadReturnItems(AppDatabase& db, ReturnsKind kind, const QString& tenantId, const QString& returnId)
{
    const ReturnsTable& t = tableOf(kind);
    // Purchase items get NULL in the unit's place, which keeps the positions of the columns after
    // it equal for both kinds.
    const QString unit = kind == ReturnsKind::sales
        ? QStringLiteral("(SELECT u.name_en FROM units u WHERE u.id = i.unit_id)")
        : QStringLiteral("NULL");
    // Only the items of a return of the signed-in tenant.
    const SqlResult rows = db.customSelect(
        QStringLiteral("SELECT i.product_name, i.quantity, %1, i.line_total, i.item_type FROM %2 i WHERE i.return_id = ? AND "
                       "EXISTS (SELECT 1 FROM %3 r WHERE r.id = i.return_id AND r.tenant_id = ?) ORDER BY i.rowid")
            .arg(unit, t.items, t.table),
        {returnId, tenantId});
    std::vector<ReturnItemRow> items;
    for (const auto& r : rows.rows)
        items.push_back({r[0].toText(), r[1].toReal(), optionalText(r[2]), r[3].toReal(), r[4].toText()});
    return items;
}

ReturnsListFilter ReturnsListState::filter(const QString& tenantId) const
{
    ReturnsListFilter f;
    f.kind = m_kind;
    f.tenantId = tenantId;
    if (rangeFrom())
        f.fromSecs = rangeFrom()->toSecsSinceEpoch();
    // The end is moved to the last second of its day in local time: a range ending 5 March at
    // 00:00 still includes a return made that afternoon. The start is used exactly as held.
    if (rangeTo())
        f.toSecs = QDateTime(rangeTo()->date(), QTime(23, 59, 59)).toSecsSinceEpoch();
    f.creditNotesOnly = m_kind == ReturnsKind::sales && m_creditNotesOnly;
    if (m_selected)
        f.chosenId = m_selected->id;
    return f;
}

// The page is stored in every case; only the update of the pick depends on whose id was asked. A
// pick that is replaced keeps its items, and one that is unchanged is not assigned again.
void ReturnsListState::setResult(ReturnsListPage page)
{
    m_result = std::move(page);
    m_loaded = true;
    // A read begun before this return was picked says nothing about it.
    if (!m_selected || m_result.chosenAsked != m_selected->id)
        return;
    if (!m_result.chosen)
        clearSelection();
    else if (!(*m_result.chosen == *m_selected))
        m_selected = *m_result.chosen;
}

void ReturnsListState::selectReturn(const ReturnRow& row, std::vector<ReturnItemRow> items)
{
    m_selected = row;
    m_items = std::move(items);
    choose(row.id);
}

// The row, its items and the id chosen in the list frame are let go together, mirroring
// selectReturn(). Clearing just one would leave items without their return, or a chosen id with
// nothing behind it.
void ReturnsListState::clearSelection()
{
    m_selected.reset();
    m_items.clear();
    clearChosen();
}
