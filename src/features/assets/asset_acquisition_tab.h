#pragma once

#include "base/perm_action.h"
#include "features/assets/asset_acquisition_state.h"
#include "features/assets/asset_tab_base.h"

#include <QWidget>

#include <memory>
#include <vector>

class VoucherSaveBar;

// The acquisition vouchers: their list, fifteen a page, and the form of a new voucher or of a
// draft. Saves and deletes go through the voucher service in the scope of "fixedAssets.acquisition".
class AssetAcquisitionTab : public AssetTabBase {
    Q_OBJECT
public:
    static inline const QString kModule = QStringLiteral("fixedAssets.acquisition");

    explicit AssetAcquisitionTab(AssetsEnvironment env, QWidget* parent = nullptr);

    const AssetAcquisitionState& state() const { return m_state; }
    const AcquisitionForm& form() const { return m_form; }
    AcquisitionForm& editForm() { return m_form; }

    void openNew();
    void openEdit(const AssetVoucher& voucher);
    void save(bool post);
    void removeVoucher(const AssetVoucher& voucher);

    // What the form chooses from, read off the interface thread.
    struct Choices {
        std::vector<FixedAsset> assets;
        std::vector<CoaAccount> ledgers;
        std::vector<Account> suppliers;
        std::vector<Warehouse> warehouses;
        QString symbol;
    };
    const Choices& choices() const { return m_choices; }

private:
    void load() override;
    void render() override;
    bool holdsInput() const override { return m_form.changed(); }
    void renderList();
    void renderForm();
    void closeForm();
    void refreshChoices(std::function<void()> then) override;

    AssetAcquisitionState m_state;
    AcquisitionForm m_form;
    Choices m_choices;
};
