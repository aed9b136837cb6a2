#pragma once

#include "base/perm_action.h"
#include "features/assets/asset_categories_state.h"
#include "features/assets/asset_tab_base.h"

#include <QWidget>

#include <memory>
#include <vector>

class QLabel;

// The asset categories: their list, fifteen a page, and the form of a new or an edited
// category with the presets and a month's example; in the scope of "fixedAssets.categories".
class AssetCategoriesTab : public AssetTabBase {
    Q_OBJECT
public:
    static inline const QString kModule = QStringLiteral("fixedAssets.categories");

    explicit AssetCategoriesTab(AssetsEnvironment env, QWidget* parent = nullptr);

    const AssetCategoriesState& state() const { return m_state; }
    const AssetCategoryForm& form() const { return m_form; }
    AssetCategoryForm& editForm() { return m_form; }
    // The chart accounts, once read (with the standard three made on first showing).
    bool ledgersRead() const { return m_ledgersRead; }
    const std::vector<CoaAccount>& accounts() const { return m_accounts; }

    void openNew();
    void startEdit(const FixedAssetCategory& category);
    void applyPreset(const AssetCategoryPreset& preset);
    void save();
    void removeCategory(const FixedAssetCategory& category);
    void closeForm();

private:
    void load() override;
    void render() override;
    bool holdsInput() const override { return m_form.changed(); }
    void loadLedgers();
    void renderList();
    void renderForm();
    void showExample();
    QWidget* ledgerPicker(const QString& labelKey, const QString& type, std::optional<QString>* chosen, QWidget* parent);

    AssetCategoriesState m_state;
    AssetCategoryForm m_form;
    std::vector<CoaAccount> m_accounts;
    QLabel* m_example = nullptr;
    bool m_ledgersRead = false;
};
