/*
 * Keeps the form mode, filters, columns and order of an invoice register. Preferences are read
 * only when loadColumnPrefs is called, while a flipped order is written at once. The chosen fiscal
 * year is held twice, on its own and inside the view, and the methods here keep the two equal.
 */
#include "ui/state/register_list_state.h"

#include "base/localization/translate.h"

#include <algorithm>

namespace {

QString dayText(const QDateTime& moment)
{
    return moment.toLocalTime().date().toString(QStringLiteral("dd/MM/yyyy"));
}

} // namespace

// The columns are built from m_options, since options has been moved from by then; this relies on
// the members' declaration order. The empty Load keeps stored columns unread for now.
RegisterListState::RegisterListState(Options options, HiddenColumns::Load load, HiddenColumns::Save save)
    : ListFrameState(ListFrameState::Options{options.wholeRangeOnly, options.sortGoesToFirstPage})
    , m_options(std::move(options))
    , m_load(std::move(load))
    , m_save(std::move(save))
    , m_columns(std::make_unique<HiddenColumns>(m_options.stateClass, m_options.columns(), HiddenColumns::Load{}, m_save))
{
}

void RegisterListState::loadColumnPrefs()
{
    if (!m_options.keepColumnsUnlessStored)
        m_columns = std::make_unique<HiddenColumns>(m_options.stateClass, m_options.columns(), m_load, m_save);
    if (!m_load)
        return;
    if (m_options.keepColumnsUnlessStored) {
        const std::optional<QString> hidden = m_load(HiddenColumns::prefKey(m_options.stateClass));
        if (hidden && !hidden->isEmpty())
            m_columns = std::make_unique<HiddenColumns>(m_options.stateClass, m_options.columns(), m_load, m_save);
    }
    // "1" means ascending, a different stored value descending; a missing one leaves the order
    // alone.
    if (const std::optional<QString> sort = m_load(orderPrefKey()))
        setSortAsc(*sort == u"1");
}

void RegisterListState::openNew()
{
    m_form = true;
    forgetEditing();
}

void RegisterListState::closeForm()
{
    m_form = false;
    forgetEditing();
}

// The year lock is tested first, so allowEdit reports no refusal for a locked date.
bool RegisterListState::openForm(const QDateTime& invoiceDate, const std::function<bool()>& allowEdit)
{
    // A closed year's invoice is quietly not opened: its period is locked.
    if (m_fyView.isDateLocked(invoiceDate))
        return false;
    if (allowEdit && !allowEdit())
        return false;
    m_form = true;
    return true;
}

QString RegisterListState::rangeLabel() const
{
    if (!rangeFrom() || !rangeTo())
        return kv::t(QStringLiteral("dateRange"));
    return dayText(*rangeFrom()) + m_options.rangeSeparator + dayText(*rangeTo());
}

void RegisterListState::toggleSort()
{
    ListFrameState::toggleSort();
    if (m_save)
        m_save(orderPrefKey(), sortAsc() ? QStringLiteral("1") : QStringLiteral("0"));
}

QStringList RegisterListState::visibleColumns() const
{
    QStringList shown;
    for (const QString& column : m_options.columns())
        if (!isHidden(column))
            shown.append(column);
    return shown;
}

void RegisterListState::chooseFiscalYear(std::optional<FiscalYear> year)
{
    // Both copies change together, so fiscalYearView() is right before the next redraw.
    m_fiscalYear = std::move(year);
    m_fyView.selectedYear = m_fiscalYear;
}

void RegisterListState::setFiscalYearView(FiscalYearView view)
{
    if (m_fiscalYear) {
        const auto& closed = view.closedYears;
        const bool stillClosed
            = std::any_of(closed.begin(), closed.end(), [this](const FiscalYear& year) { return year.id == m_fiscalYear->id; });
        if (!stillClosed)
            m_fiscalYear.reset();
    }
    // The incoming view's own selection is overwritten: the choice held here wins as long as its
    // year is still closed.
    view.selectedYear = m_fiscalYear;
    m_fyView = std::move(view);
}

QStringList RegisterListState::filterKeyParts() const
{
    // The control character marks "no year", which keeps it distinct from an empty id.
    return {keyPart(m_partyFilter), m_fiscalYear ? m_fiscalYear->id : QStringLiteral("\x01")};
}
