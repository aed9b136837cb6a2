#pragma once

#include "base/perm_action.h"
#include "features/assets/asset_register_state.h"
#include "features/assets/asset_tab_base.h"

#include <QWidget>

#include <memory>
#include <vector>

class QLabel;

// The asset register: the live assets with cost, book value and status, fifteen a page, and the
// form of a new or an edited asset with a month's preview; in the scope of "fixedAssets.list".
class AssetListTab : public AssetTabBase {
    Q_OBJECT
public:
    static inline const QString kModule = QStringLiteral("fixedAssets.list");

    explicit AssetListTab(AssetsEnvironment env, QWidget* parent = nullptr);

    // What the form chooses from, read once off the interface thread.
    struct Choices {
        std::vector<FixedAssetCategory> categories;
        std::vector<Warehouse> warehouses;
        std::vector<AssetCustodian> custodians;
        QString symbol;
    };
    // What an edited asset keeps that the choices no longer offer.
    struct Kept {
        std::optional<FixedAssetCategory> category;
        std::optional<AssetCustodian> custodian;
    };

    const AssetRegisterState& state() const { return m_state; }
    const AssetRegisterForm& form() const { return m_form; }
    AssetRegisterForm& editForm() { return m_form; }
    const Choices& choices() const { return m_choices; }
    const Kept& kept() const { return m_kept; }
    bool choicesRead() const { return m_choicesRead; }

    void openNew();
    void openEdit(const FixedAsset& asset);
    void chooseCategory(const QString& categoryId);
    void save();
    void removeAsset(const FixedAsset& asset);
    void closeForm();

private:
    void load() override;
    void render() override;
    bool holdsInput() const override { return m_form.changed(); }
    void readChoices();
    void renderList();
    void renderForm();
    void showPreview();

    AssetRegisterState m_state;
    AssetRegisterForm m_form;
    Choices m_choices;
    Kept m_kept;
    QLabel* m_preview = nullptr;
    bool m_choicesRead = false;
};
