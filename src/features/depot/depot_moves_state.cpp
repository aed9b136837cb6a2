/*
 * Holds the form, column, fiscal-year and delete state of the stock-in and stock-out tabs as plain
 * values, with no widget involved. A read's page comes in through setResult and supplies the items
 * that pickItem and the stock check look up; cellFor turns one of its lines into cell text. A save
 * takes two steps: beginSave checks the typed form and hands back an entry to write, the key of a
 * message, or neither. After an entry, finishSave must follow once the write has ended, or later
 * saves are turned away as still running.
 */
#include "features/depot/depot_moves_state.h"

#include "base/depot_money.h"
#include "domain/reports/report_format.h"
#include "domain/stock/inventory_rules.h"
#include "print/depot_voucher_pdf.h"

#include <algorithm>

// The key list is copied into m_columnKeys before it is moved on. Members are initialised in the
// order they are declared, so m_columnKeys has to stay declared before m_columns, or it would copy
// an emptied list.
DepotMovesStateBase::DepotMovesStateBase(const QString& stateClass, QStringList columns, HiddenColumns::Load load,
                                         HiddenColumns::Save save)
    : m_columnKeys(columns)
    , m_columns(stateClass, std::move(columns), std::move(load), std::move(save))
{
}

QStringList DepotMovesStateBase::visibleColumns() const
{
    // Walks the fixed key list because the hidden keys sit in a QSet, which has no order. With the
    // keys Date, Item, Cost and Item hidden, the result is Date, Cost.
    QStringList shown;
    for (const QString& key : m_columnKeys)
        if (!m_columns.hidden().contains(key))
            shown.append(key);
    return shown;
}

void DepotMovesStateBase::chooseFiscalYear(const std::optional<FiscalYear>& year)
{
    // Only the pick changes here. m_view keeps its old selection, so filter() and filterKeyParts()
    // follow the new year once setFiscalYearView has run. Going back to the working year leaves
    // the form as it is.
    m_selectedYear = year;
    if (year)
        onReadOnly();
}

void DepotMovesStateBase::setFiscalYearView(FiscalYearView view)
{
    if (m_selectedYear) {
        const bool stillClosed = std::any_of(view.closedYears.begin(), view.closedYears.end(),
                                             [&](const FiscalYear& year) { return year.id == m_selectedYear->id; });
        if (!stillClosed)
            m_selectedYear.reset();
    }
    // The stored pick replaces whatever selection the view arrives with. This has to come after
    // the check above, so that a dropped year does not reach the filter window.
    view.selectedYear = m_selectedYear;
    m_view = std::move(view);
}

bool DepotMovesStateBase::beginDelete(const QString& id)
{
    if (m_deleting.contains(id))
        return false;
    // The id stays here until finishDelete removes it, so that call is needed after a failed
    // delete too, or the row could not be deleted again.
    m_deleting.insert(id);
    return true;
}

void DepotMovesStateBase::setCurrencies(std::vector<Currency> currencies)
{
    m_currencies = std::move(currencies);
    // Emptied first so that a currency missing from the new list is no longer found by its old id.
    m_currencyById.clear();
    for (const Currency& currency : m_currencies)
        m_currencyById.insert(currency.id, currency);
}

QString DepotMovesStateBase::currencyCode(const std::optional<QString>& currencyId) const
{
    return depotCurrencyCode(m_currencyById, currencyId, m_currencies);
}

double DepotMovesStateBase::typedNumber(const QString& text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    return ok && std::isfinite(value) ? value : 0.0;
}

QStringList DepotMovesStateBase::filterKeyParts() const
{
    // The window's kind and both its bounds go in as text, so a change in one of them changes the
    // parts.
    const FiscalYearWindow window = FiscalYearWindow::of(m_view);
    return {QString::number(int(window.kind)), QString::number(window.fromSecs), QString::number(window.toSecs)};
}

// --- Stock in -------------------------------------------------------------------------------

const QStringList DepotInTabState::kColumns{QStringLiteral("Date"),  QStringLiteral("Item"),   QStringLiteral("Account"),
                                            QStringLiteral("Currency"), QStringLiteral("Bill #"), QStringLiteral("Unit"),
                                            QStringLiteral("In/Qty"), QStringLiteral("Cost"),   QStringLiteral("Total"),
                                            QStringLiteral("Details")};

DepotInTabState::DepotInTabState(HiddenColumns::Load load, HiddenColumns::Save save, QDateTime now)
    : DepotMovesStateBase(kStateClass, kColumns, std::move(load), std::move(save))
    , m_entryDate(std::move(now))
{
}

void DepotInTabState::setResult(DepotInPage page)
{
    m_result = std::move(page);
    m_delivered = true;
    // Taken from m_result because page has already been moved from.
    setPage(m_result.slice.page);
}

QString DepotInTabState::cellFor(const QString& column, const DepotInLine& line) const
{
    // The names compared below have to match kColumns letter for letter; a key without a branch
    // falls through to an empty cell.
    const DepotStockIn& row = line.row;
    if (column == u"Date")
        return fmtDate(row.entryDate);
    if (column == u"Item")
        return line.itemName;
    if (column == u"Account")
        return line.accountName;
    if (column == u"Currency")
        return currencyCode(row.currencyId);
    if (column == u"Bill #")
        return row.billNo;
    if (column == u"Unit")
        return row.unit;
    if (column == u"In/Qty")
        return depotQty(row.qty);
    if (column == u"Cost")
        return depotMoney(row.cost);
    if (column == u"Total")
        return depotMoney(depotStockInTotal(row.qty, row.cost));
    if (column == u"Details")
        return row.details.value_or(QString());
    return {};
}

bool DepotInTabState::pickItem(const QString& itemId)
{
    // Stored before the search, so an item that is not in the last read is still chosen, while
    // unit and currency keep their former values.
    m_itemId = itemId;
    const auto& items = m_result.items;
    const auto found
        = std::find_if(items.begin(), items.end(), [&](const DepotItemChoice& choice) { return choice.item.id == itemId; });
    if (found == items.end())
        return false;
    unit = found->item.unit;
    m_currencyId = found->item.currencyId;
    return true;
}

QString DepotInTabState::editText(double value)
{
    // 5 becomes "5" and then "5.0"; 2.5 stays "2.5"; 1e+20 already has an exponent and gets no
    // ".0", which would make it unreadable as a number.
    QString text = QString::number(value, 'g', QLocale::FloatingPointShortest);
    if (!text.contains(u'.') && !text.contains(u'e'))
        text += QStringLiteral(".0");
    return text;
}

void DepotInTabState::startEdit(const DepotStockIn& row)
{
    m_formOpen = true;
    m_editingId = row.id;
    m_entryDate = row.entryDate;
    m_supplierId = row.accountId;
    m_itemId = row.itemId;
    // Currency and unit come from the saved row, not from the item as in pickItem, so opening an
    // entry does not change them.
    m_currencyId = row.currencyId;
    billNo = row.billNo;
    unit = row.unit;
    qty = editText(row.qty);
    cost = editText(row.cost);
    details = row.details.value_or(QString());
}

void DepotInTabState::clearForm(const QDateTime& now)
{
    // Without this reset the next save would carry the old id and ask for the edit right instead
    // of add.
    m_editingId.reset();
    m_formOpen = false;
    m_entryDate = now;
    m_supplierId.reset();
    m_itemId.reset();
    m_currencyId.reset();
    billNo.clear();
    unit.clear();
    qty.clear();
    cost.clear();
    details.clear();
}

DepotInTabState::SaveStart DepotInTabState::beginSave(const std::function<bool(PermAction)>& guard)
{
    // An empty result has neither entry nor key: there is nothing to write and no message to show.
    if (m_saving || readOnly())
        return {};
    // A missing guard counts as a refusal.
    if (!guard || !guard(m_editingId ? PermAction::edit : PermAction::add))
        return {};
    const double quantity = typedNumber(qty);
    const double unitCost = typedNumber(cost);
    // typedNumber gives 0 for unreadable text, so a quantity of "abc" is refused here just like an
    // empty one or -2.
    if (!m_supplierId || !m_itemId || billNo.trimmed().isEmpty() || unit.trimmed().isEmpty() || !(quantity > 0.0)
        || !(unitCost > 0.0))
        return {std::nullopt, QStringLiteral("fillAllMandatoryFields")};
    // Set only after the checks have passed, so a refused save leaves nothing for finishSave to
    // undo.
    m_saving = true;
    SaveStart start;
    const QString trimmed = details.trimmed();
    start.entry.emplace(DepotStockInEntry{.id = m_editingId,
                                          .entryDate = m_entryDate,
                                          .accountId = *m_supplierId,
                                          .itemId = *m_itemId,
                                          .currencyId = m_currencyId,
                                          .billNo = billNo.trimmed(),
                                          .unit = unit.trimmed(),
                                          .qty = quantity,
                                          .cost = unitCost,
                                          .details = trimmed.isEmpty() ? std::nullopt : std::optional<QString>(trimmed)});
    return start;
}

void DepotInTabState::finishSave(bool succeeded, const QDateTime& now)
{
    m_saving = false;
    if (succeeded)
        clearForm(now);
}

// --- Stock out ------------------------------------------------------------------------------

const QStringList DepotOutTabState::kColumns{QStringLiteral("Date"), QStringLiteral("Item"), QStringLiteral("Out/Qty"),
                                             QStringLiteral("Expense Type"), QStringLiteral("Details")};

DepotOutTabState::DepotOutTabState(HiddenColumns::Load load, HiddenColumns::Save save, QDateTime now)
    : DepotMovesStateBase(kStateClass, kColumns, std::move(load), std::move(save))
    , m_entryDate(std::move(now))
{
}

void DepotOutTabState::setResult(DepotOutPage page)
{
    m_result = std::move(page);
    m_delivered = true;
    // Rebuilt with each read, so an item gone from the list counts as 0 instead of keeping its old
    // stock.
    m_available.clear();
    for (const DepotItemChoice& choice : std::as_const(m_result.items))
        m_available.insert(choice.item.id, choice.available);
    setPage(m_result.slice.page);
}

QString DepotOutTabState::cellFor(const QString& column, const DepotOutLine& line) const
{
    const DepotStockOut& row = line.row;
    if (column == u"Date")
        return fmtDate(row.entryDate);
    if (column == u"Item")
        return line.itemName;
    if (column == u"Out/Qty")
        return depotQty(row.qty);
    if (column == u"Expense Type")
        return line.expenseTypeName;
    if (column == u"Details")
        return row.details.value_or(QString());
    return {};
}

double DepotOutTabState::available(const QString& itemId) const
{
    return m_available.value(itemId);
}

void DepotOutTabState::clearForm(const QDateTime& now)
{
    m_formOpen = false;
    m_entryDate = now;
    m_itemId.reset();
    m_expenseTypeId.reset();
    qty.clear();
    details.clear();
}

DepotOutTabState::SaveStart DepotOutTabState::beginSave(const std::function<bool(PermAction)>& guard)
{
    if (m_saving || readOnly())
        return {};
    if (!guard || !guard(PermAction::add))
        return {};
    const double quantity = typedNumber(qty);
    if (!m_itemId || !m_expenseTypeId || !(quantity > 0.0))
        return {std::nullopt, QStringLiteral("fillAllMandatoryFields")};
    // The last read's figure; the save checks again inside its transaction.
    const double held = available(*m_itemId);
    // The refusal carries the held quantity for its message, floored at 0: a refusal with -3 held
    // reports 0.
    if (!depotIssueAllowed(quantity, held))
        return {std::nullopt, QStringLiteral("onlyQtyAvailableForItem"), std::max(held, 0.0)};
    m_saving = true;
    SaveStart start;
    const QString trimmed = details.trimmed();
    start.entry.emplace(DepotStockOutEntry{.entryDate = m_entryDate,
                                           .itemId = *m_itemId,
                                           .qty = quantity,
                                           .expenseTypeId = *m_expenseTypeId,
                                           .details = trimmed.isEmpty() ? std::nullopt : std::optional<QString>(trimmed)});
    return start;
}

void DepotOutTabState::finishSave(bool succeeded, const QDateTime& now)
{
    // m_available is not touched here; it keeps the figures of the last read until setResult
    // brings new ones.
    m_saving = false;
    if (succeeded)
        clearForm(now);
}
