#pragma once

#include "features/assets/asset_maintenance_state.h"
#include "features/assets/asset_tab_base.h"

#include <QWidget>

#include <vector>

// The maintenance records: their list, fifteen a page, and the form of a new record or of a
// draft. Saves and deletes go through the maintenance service in the scope of
// "fixedAssets.maintenance".
class AssetMaintenanceTab : public AssetTabBase {
    Q_OBJECT
public:
    static inline const QString kModule = QStringLiteral("fixedAssets.maintenance");

    explicit AssetMaintenanceTab(AssetsEnvironment env, QWidget* parent = nullptr);

    const AssetMaintenanceState& state() const { return m_state; }
    const MaintenanceForm& form() const { return m_form; }
    MaintenanceForm& editForm() { return m_form; }

    void openNew();
    void openEdit(const AssetMaintenance& record);
    void save(bool post);
    void removeRecord(const AssetMaintenance& record);

    // What the form chooses from, read off the interface thread.
    struct Choices {
        std::vector<FixedAsset> assets;
        std::vector<CoaAccount> ledgers;
        std::vector<Account> vendors;
        QString symbol;
    };
    const Choices& choices() const { return m_choices; }
    // The assets the picker offers: every loaded one not disposed.
    std::vector<FixedAsset> selectableAssets() const;

private:
    void load() override;
    void render() override;
    bool holdsInput() const override { return m_form.changed(); }
    void renderList();
    void renderForm();
    void closeForm();
    void readChoices(std::function<void()> then);

    AssetMaintenanceState m_state;
    MaintenanceForm m_form;
    Choices m_choices;
};
