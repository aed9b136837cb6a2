/*
 * Declares two settings tabs that are both a widget and a _SavablePart, which lets the system
 * section find them by a cast and save them. The values and rules live in their state objects; the
 * overrides only pass the questions on.
 */
#pragma once

#include "features/settings/settings_environment.h"
#include "features/settings/trade_tabs_state.h"

#include <QStringList>
#include <QWidget>

#include <memory>
#include <vector>

// Forward declarations are enough, as these types appear here only behind pointers or in function
// declarations.
class LiveQuery;
class QLabel;
class QVBoxLayout;
struct Warehouse;

// Whether purchases default to goods in transit and whether pickers list both kinds of party.
class _PurchaseTab : public QWidget, public _SavablePart {
    Q_OBJECT
public:
    _PurchaseTab(const GetSettingBool& getBool, QWidget* parent = nullptr);
    PurchaseTabState& state() const { return *m_state; }
    QString partTitleKey() const override { return m_state->partTitleKey(); }
    QList<std::pair<QString, QString>> settingsToSave() const override { return m_state->settingsToSave(); }

private:
    // Created in the constructor as a child of the tab, so state() is valid for as long as the tab
    // is.
    PurchaseTabState* m_state = nullptr;
};

// The selling defaults; its warehouse list follows the tenant's warehouses live.
class _PosTab : public QWidget, public _SavablePart {
    Q_OBJECT
public:
    _PosTab(const SettingsEnvironment& env, const GetSetting& get, const GetSettingBool& getBool, QWidget* parent = nullptr);
    ~_PosTab() override;
    PosTabState& state() const { return *m_state; }
    QString partTitleKey() const override { return m_state->partTitleKey(); }
    QList<std::pair<QString, QString>> settingsToSave() const override { return m_state->settingsToSave(); }
    // Only this tab can refuse a save; the purchase tab has just toggles and keeps the default,
    // which never refuses.
    QString saveRefusal() const override { return m_state->saveRefusal(); }

private:
    void showWarehouses(std::vector<Warehouse> rows);
    void refresh();

    PosTabState* m_state = nullptr;
    // Null when there is no database; cancelled in the destructor.
    std::shared_ptr<LiveQuery> m_watch;
    QWidget* m_warehouseHolder = nullptr;
    QVBoxLayout* m_warehouseSlot = nullptr;
    // Null while the tenant has no warehouses; replaced whenever the list changes.
    QWidget* m_warehouseField = nullptr;
    QStringList m_warehouseIds;
    // The list last shown, with the "none" entry first. Its positions match the drop-down's, so an
    // index found here can be set there.
    QList<std::pair<QString, QString>> m_warehouseOptions;
    QWidget* m_maxDiscount = nullptr;
    QLabel* m_discountHint = nullptr;
    QLabel* m_taxHint = nullptr;
};
