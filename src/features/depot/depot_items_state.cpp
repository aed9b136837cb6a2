/*
 * Holds the item list's last page, the currency lookup and the form's draft, and decides whether a
 * save may start. The caller does the write between beginSave() and finishSave(); m_saving spans
 * that gap and turns a second beginSave() away.
 */
#include "features/depot/depot_items_state.h"

#include "domain/stock/inventory_rules.h"

void DepotItemsState::setResult(DepotItemsPage page)
{
    m_result = std::move(page);
    m_delivered = true;
    // The page may have been clamped to the pages there are (the last item of a page deleted).
    setPage(m_result.slice.page);
}

void DepotItemsState::setCurrencies(std::vector<Currency> currencies)
{
    m_currencies = std::move(currencies);
    m_byId.clear();
    // The loop reads the member, since the parameter has been moved from by now.
    for (const Currency& currency : m_currencies)
        m_byId.insert(currency.id, currency);
}

QString DepotItemsState::currencyCode(const std::optional<QString>& currencyId) const
{
    return depotCurrencyCode(m_byId, currencyId, m_currencies);
}

void DepotItemsState::openNew()
{
    clearForm();
    m_formShown = true;
}

void DepotItemsState::startEdit(const DepotItem& item)
{
    m_editingId = item.id;
    m_name = item.name;
    m_unit = item.unit;
    m_currencyId = item.currencyId;
    m_formShown = true;
}

void DepotItemsState::clearForm()
{
    m_editingId.reset();
    m_name.clear();
    m_unit.clear();
    m_currencyId.reset();
}

void DepotItemsState::closeForm()
{
    clearForm();
    m_formShown = false;
}

DepotItemsState::SaveStart DepotItemsState::beginSave(const std::function<bool(PermAction)>& guard)
{
    // An empty answer, with neither entry nor key, tells the caller to stop without a message of
    // its own.
    if (m_saving)
        return {};
    if (!guard || !guard(m_editingId ? PermAction::edit : PermAction::add))
        return {};
    // A unit of two spaces trims to nothing and is refused, while " Rice " is saved as "Rice".
    const QString name = m_name.trimmed();
    const QString unit = m_unit.trimmed();
    if (name.isEmpty() || unit.isEmpty())
        return {std::nullopt, QStringLiteral("depotNameUnitRequired")};
    m_saving = true;
    SaveStart start;
    start.entry.emplace(DepotItemEntry{.id = m_editingId, .name = name, .currencyId = m_currencyId, .unit = unit});
    return start;
}

void DepotItemsState::finishSave(bool succeeded)
{
    m_saving = false;
    if (succeeded)
        closeForm();
}
