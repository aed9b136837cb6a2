#pragma once

#include "base/perm_action.h"
#include "database/schema_accounting.h"
#include "domain/depot/depot_service.h"
#include "features/depot/depot_queries.h"
#include "ui/state/list_frame_state.h"

#include <QHash>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

// The depot items tab without widgets, on the list frame's state: the page read off the
// interface thread (loadDepotItemsPage), the currencies it shows codes from, and the form
// (shown or not, the item being edited, name, unit, currency, the saving flag) with its checks.
class DepotItemsState : public ListFrameState {
public:
    static inline const QString kStateClass = QStringLiteral("_DepotItemsTabState");

    // The list.
    DepotItemsFilter filter(const QString& tenantId) const { return {tenantId}; }
    void setResult(DepotItemsPage page);
    bool delivered() const { return m_delivered; }
    const DepotItemsPage& result() const { return m_result; }
    // An item's currency as the list shows it (the base's code for none, "?" for a removed one).
    void setCurrencies(std::vector<Currency> currencies);
    const std::vector<Currency>& currencies() const { return m_currencies; }
    QString currencyCode(const std::optional<QString>& currencyId) const;

    // The form.
    bool formShown() const { return m_formShown; }
    bool saving() const { return m_saving; }
    const std::optional<QString>& editingId() const { return m_editingId; }
    const QString& nameText() const { return m_name; }
    void setNameText(const QString& text) { m_name = text; }
    const QString& unitText() const { return m_unit; }
    void setUnitText(const QString& text) { m_unit = text; }
    const std::optional<QString>& currencyId() const { return m_currencyId; }
    void setCurrencyId(std::optional<QString> id) { m_currencyId = std::move(id); }

    void openNew();
    void startEdit(const DepotItem& item);
    void clearForm();
    void closeForm();

    // What a save asks for before it writes: refused (with its message key, none when the
    // rights guard told the user itself) or the entry to save. A refusal keeps the form as typed.
    struct SaveStart {
        std::optional<DepotItemEntry> entry;
        std::optional<QString> refusalKey;
    };
    // guard checks add (new) or edit and tells the user of a refusal. The entry starts saving.
    SaveStart beginSave(const std::function<bool(PermAction)>& guard);
    // The save's answer: a success closes the form, a failure keeps it as typed; both end saving.
    void finishSave(bool succeeded);

private:
    DepotItemsPage m_result;
    bool m_delivered = false;
    std::vector<Currency> m_currencies;
    QHash<QString, Currency> m_byId;

    bool m_formShown = false;
    bool m_saving = false;
    std::optional<QString> m_editingId;
    QString m_name;
    QString m_unit;
    std::optional<QString> m_currencyId;
};
