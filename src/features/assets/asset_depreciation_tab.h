#pragma once

#include "features/assets/asset_depreciation_state.h"
#include "features/assets/asset_tab_base.h"

class QPushButton;

// The depreciation vouchers: their list, and the form of a new voucher that loads the
// depreciation not yet charged up to the end of its period and books it as a draft or posted;
// in the scope of "fixedAssets.depreciation".
class AssetDepreciationTab : public AssetTabBase {
    Q_OBJECT
public:
    static inline const QString kModule = QStringLiteral("fixedAssets.depreciation");

    explicit AssetDepreciationTab(AssetsEnvironment env, QWidget* parent = nullptr);

    const AssetDepreciationState& state() const { return m_state; }
    const DepreciationForm& form() const { return m_form; }
    DepreciationForm& editForm() { return m_form; }
    bool loadingSchedule() const { return m_loadingSchedule; }

    void openNew();
    // A draft reopened with its lines, which a save replaces.
    void openEdit(const AssetVoucher& voucher);
    // Reads the schedule off the interface thread; a "to" before "from" is refused first.
    void loadSchedule();
    void save(bool post);
    void removeVoucher(const AssetVoucher& voucher);
    void closeForm();

private:
    void load() override;
    void render() override;
    bool holdsInput() const override { return m_form.changed(); }
    void renderForm();
    void readSymbol();

    AssetDepreciationState m_state;
    DepreciationForm m_form;
    QString m_symbol;
    bool m_loadingSchedule = false;
};
