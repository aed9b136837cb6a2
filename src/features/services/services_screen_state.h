#pragma once

#include "base/perm_action.h"
#include "database/schema_tables.h"
#include "features/services/services_queries.h"
#include "ui/state/list_frame_state.h"

#include <QHash>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

class AppDatabase;

// The catalogue tab's two settings: the register tab shows only the form for a new service,
// the list tab the search and the pages, with the form in their place while editing.
enum class ServicesMode { registering, listing };

struct ServiceSaveOutcome {
    enum class Kind { busy, refused, saved, failed };
    Kind kind = Kind::busy;
    bool updated = false; // an edit rather than a new service
    QString message;      // the failure's text in the user's language
};

struct ServiceDeleteOutcome {
    enum class Kind { declined, deleted, failed };
    Kind kind = Kind::declined;
    QString message;
};

// The service catalogue screen without widgets, on the list frame's state: the form (name,
// rate, unit, currency, the service being edited, the saving flag), the units and currencies
// the form offers, and in list mode the page read off the interface thread (loadServicesPage)
// with the search (the frame's) in SQL.
class ServicesScreenState : public ListFrameState {
public:
    static inline const QString kStateClass = QStringLiteral("_ServicesScreenState");

    explicit ServicesScreenState(ServicesMode mode);

    ServicesMode mode() const { return m_mode; }
    bool registering() const { return m_mode == ServicesMode::registering; }
    // The form shows in register mode, and in list mode while a service is being edited.
    bool showsForm() const { return registering() || m_editingId.has_value(); }
    // The edit header and the cancel button belong to an edit of the list.
    bool showsEditControls() const { return !registering() && m_editingId.has_value(); }

    // The form.
    const QString& nameText() const { return m_name; }
    void setNameText(const QString& text) { m_name = text; }
    const QString& rateText() const { return m_rate; }
    void setRateText(const QString& text) { m_rate = text; }
    const std::optional<QString>& unitId() const { return m_unitId; }
    void setUnitId(std::optional<QString> id) { m_unitId = std::move(id); }
    const std::optional<QString>& currencyId() const { return m_currencyId; }
    void setCurrencyId(std::optional<QString> id) { m_currencyId = std::move(id); }
    const std::optional<QString>& editingId() const { return m_editingId; }
    bool saving() const { return m_saving; }

    // What the form offers, from the live queries.
    void setUnits(std::vector<Unit> units) { m_units = std::move(units); }
    const std::vector<Unit>& units() const { return m_units; }
    void setCurrencies(const std::vector<Currency>& currencies);
    const std::optional<QString>& baseCurrencyId() const { return m_baseId; }
    const QString& baseSymbol() const { return m_baseSymbol; }

    // The typed rate's worth in the base currency: none without a chosen currency other than
    // the base, or while the rate does not read as a number above 0.
    std::optional<double> baseEquivalent() const;
    // The base symbol and the amount, as the chip shows them.
    QString baseEquivalentText() const;
    // The rate field as save reads it: trimmed, 0 when it is not a number ("nan" and "inf" are
    // numbers the catalogue then refuses).
    static double typedRate(const QString& text);

    // A service's unit ("—" without one the units know) and currency symbol (the base's when it
    // has none or one the currencies do not know).
    QString unitText(const Service& service) const;
    QString currencySymbol(const Service& service) const;

    // The list.
    ServicesFilter filter(const QString& tenantId) const;
    // Reads the page asked for in place.
    void load(AppDatabase& db, const QString& tenantId);
    void setResult(ServicesPage page);
    bool delivered() const { return m_delivered; }
    const ServicesPage& result() const { return m_result; }
    // The line in place of an empty list: "noServicesYet" when the tenant has none at all,
    // "noResults" when the search leaves none; none while there are rows.
    std::optional<QString> emptyKey() const;

    // Actions. Each asks its right first through guard (which tells the user of a refusal).
    bool startEdit(const Service& service, const std::function<bool(PermAction)>& guard);
    void reset();
    // A failure keeps the form as typed and ends the saving state.
    ServiceSaveOutcome save(AppDatabase& db, const QString& tenantId, const std::function<bool(PermAction)>& guard);
    // confirm answers whether the user said yes (and had the delete right).
    ServiceDeleteOutcome remove(AppDatabase& db, const QString& tenantId, const QString& serviceId,
                                const std::function<bool()>& confirm);

private:
    ServicesMode m_mode;
    QString m_name;
    QString m_rate;
    std::optional<QString> m_unitId;
    std::optional<QString> m_currencyId;
    std::optional<QString> m_editingId;
    bool m_saving = false;
    std::vector<Unit> m_units;
    QHash<QString, QString> m_symbols;
    QHash<QString, double> m_rates;
    std::optional<QString> m_baseId;
    QString m_baseSymbol;
    ServicesPage m_result;
    bool m_delivered = false;
};
