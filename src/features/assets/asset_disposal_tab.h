#pragma once

#include "features/assets/asset_disposal_state.h"
#include "features/assets/asset_tab_base.h"

#include <QWidget>

#include <functional>
#include <vector>

// The disposal vouchers: their list with each one's gain or loss, and the form of a new voucher
// or of a draft that takes active assets out of the books by sale, scrapping or write-off, the
// gain or loss shown as the user types. Saves and deletes go through the voucher service in the
// scope of "fixedAssets.disposal".
class AssetDisposalTab : public AssetTabBase {
    Q_OBJECT
public:
    static inline const QString kModule = QStringLiteral("fixedAssets.disposal");

    explicit AssetDisposalTab(AssetsEnvironment env, QWidget* parent = nullptr);

    const AssetDisposalState& state() const { return m_state; }
    const DisposalForm& form() const { return m_form; }
    DisposalForm& editForm() { return m_form; }

    void openNew();
    void openEdit(const AssetVoucher& voucher);
    void save(bool post);
    void removeVoucher(const AssetVoucher& voucher);
    void closeForm();

    // What the form chooses from, read off the interface thread.
    struct Choices {
        std::vector<FixedAsset> assets;
        std::vector<CoaAccount> ledgers;
        QString symbol;
    };
    const Choices& choices() const { return m_choices; }

private:
    void load() override;
    void render() override;
    bool holdsInput() const override { return m_form.changed(); }
    void renderForm();
    void refreshChoices(std::function<void()> then) override;

    AssetDisposalState m_state;
    DisposalForm m_form;
    Choices m_choices;
};
