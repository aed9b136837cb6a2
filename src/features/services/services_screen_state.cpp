/*
 * Keeps the service form's text and choices and the list's current page, and turns them into
 * reads, saves and deletes against the database. startEdit fills the form from a row, save writes
 * it and reset empties it; m_editingId decides whether a save updates or adds. Exceptions while
 * saving or deleting come back as outcomes with a message. Symbols and base amounts rest on the
 * lookups setCurrencies builds, so call it first.
 */
#include "features/services/services_screen_state.h"

#include "base/depot_money.h"
#include "base/exception_text.h"
#include "domain/reports/report_format.h"
#include "domain/trade/service_catalog_service.h"

#include <cmath>
#include <exception>

ServicesScreenState::ServicesScreenState(ServicesMode mode)
    : m_mode(mode)
{
}

void ServicesScreenState::setCurrencies(const std::vector<Currency>& currencies)
{
    m_symbols.clear();
    m_rates.clear();
    m_baseId.reset();
    m_baseSymbol.clear();
    for (const Currency& currency : currencies) {
        m_symbols.insert(currency.id, currency.symbol);
        m_rates.insert(currency.id, currency.exchangeRate);
        // The first currency marked as base wins; a later one marked so still enters the lookups
        // but leaves the base alone.
        if (currency.isBase && !m_baseId) {
            m_baseId = currency.id;
            m_baseSymbol = currency.symbol;
        }
    }
}

double ServicesScreenState::typedRate(const QString& text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    return ok ? value : 0.0;
}

std::optional<double> ServicesScreenState::baseEquivalent() const
{
    if (!m_currencyId || m_currencyId == m_baseId)
        return std::nullopt;
    bool ok = false;
    const double typed = m_rate.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(typed) || typed <= 0.0)
        return std::nullopt;
    // A typed 12.5 at an exchange rate of 4 gives 50. A currency missing from m_rates counts at 1,
    // so the typed amount comes back unchanged.
    return typed * m_rates.value(*m_currencyId, 1.0);
}

QString ServicesScreenState::baseEquivalentText() const
{
    const auto value = baseEquivalent();
    return value ? m_baseSymbol + depotMoney(*value) : QString();
}

QString ServicesScreenState::unitText(const Service& service) const
{
    if (service.unitId) {
        for (const Unit& unit : m_units) {
            if (unit.id == *service.unitId)
                return unit.nameEn;
        }
    }
    return QStringLiteral("\u2014");
}

QString ServicesScreenState::currencySymbol(const Service& service) const
{
    if (service.currencyId && m_symbols.contains(*service.currencyId))
        return m_symbols.value(*service.currencyId);
    return m_baseSymbol;
}

ServicesFilter ServicesScreenState::filter(const QString& tenantId) const
{
    return {tenantId, search()};
}

void ServicesScreenState::load(AppDatabase& db, const QString& tenantId)
{
    setResult(loadServicesPage(db, filter(tenantId), pageToLoad()));
}

void ServicesScreenState::setResult(ServicesPage page)
{
    m_result = std::move(page);
    m_delivered = true;
    // A page past the end (the list shrank) comes back as the last one there is.
    setPage(m_result.slice.page);
}

std::optional<QString> ServicesScreenState::emptyKey() const
{
    if (m_result.slice.total > 0)
        return std::nullopt;
    return m_result.allCount == 0 ? QStringLiteral("noServicesYet") : QStringLiteral("noResults");
}

bool ServicesScreenState::startEdit(const Service& service, const std::function<bool(PermAction)>& guard)
{
    if (guard && !guard(PermAction::edit))
        return false;
    m_editingId = service.id;
    m_name = service.name;
    // The rate becomes text here and save parses it back, so fmtQty's output has to stay readable
    // to typedRate.
    m_rate = fmtQty(service.rate);
    m_unitId = service.unitId;
    m_currencyId = service.currencyId;
    return true;
}

void ServicesScreenState::reset()
{
    m_editingId.reset();
    m_name.clear();
    m_rate.clear();
    m_unitId.reset();
    m_currencyId.reset();
}

ServiceSaveOutcome ServicesScreenState::save(AppDatabase& db, const QString& tenantId, const std::function<bool(PermAction)>& guard)
{
    using Kind = ServiceSaveOutcome::Kind;
    if (m_saving)
        return {Kind::busy, false, {}};
    // Read before the save, because reset clears m_editingId and the outcome still has to tell an
    // edit from a new service.
    const bool updating = m_editingId.has_value();
    if (!guard || !guard(updating ? PermAction::edit : PermAction::add))
        return {Kind::refused, updating, {}};
    // Set for as long as the catalogue call runs, so a second save arriving meanwhile gets busy;
    // both ways out clear it.
    m_saving = true;
    try {
        ServiceCatalogService(db, tenantId).save(m_editingId, m_name, m_unitId, m_currencyId, typedRate(m_rate));
    } catch (...) {
        m_saving = false;
        return {Kind::failed, updating, exceptionText(std::current_exception())};
    }
    m_saving = false;
    reset();
    return {Kind::saved, updating, {}};
}

ServiceDeleteOutcome ServicesScreenState::remove(AppDatabase& db, const QString& tenantId, const QString& serviceId,
                                                 const std::function<bool()>& confirm)
{
    using Kind = ServiceDeleteOutcome::Kind;
    if (!confirm || !confirm())
        return {Kind::declined, {}};
    try {
        ServiceCatalogService(db, tenantId).delete_(serviceId);
    } catch (...) {
        return {Kind::failed, exceptionText(std::current_exception())};
    }
    // Deleting the service open in the form empties the form too, or the next save would carry the
    // id of a deleted row.
    if (m_editingId == serviceId)
        reset();
    return {Kind::deleted, {}};
}
