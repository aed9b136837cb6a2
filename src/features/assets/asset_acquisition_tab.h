#pragma once

#include "base/perm_action.h"
#include "features/assets/asset_acquisition_state.h"
#include "features/assets/assets_environment.h"

#include <QWidget>

#include <memory>
#include <vector>

class ListFrame;
class ListFrameReader;
class QVBoxLayout;
class VoucherSaveBar;

// The acquisition vouchers: their list, fifteen a page, and the form of a new voucher or of a
// draft. Saves and deletes go through the voucher service in the scope of "fixedAssets.acquisition".
class AssetAcquisitionTab : public QWidget {
    Q_OBJECT
public:
    static inline const QString kModule = QStringLiteral("fixedAssets.acquisition");

    explicit AssetAcquisitionTab(AssetsEnvironment env, QWidget* parent = nullptr);
    ~AssetAcquisitionTab() override;

    const AssetAcquisitionState& state() const { return m_state; }
    const AcquisitionForm& form() const { return m_form; }
    bool formOpen() const { return m_formOpen; }
    bool saving() const { return m_saving; }

    void openNew();
    void openEdit(const AssetVoucher& voucher);
    void save(bool post);
    void removeVoucher(const AssetVoucher& voucher);

    // What the form chooses from, read off the interface thread.
    struct Choices {
        std::vector<FixedAsset> assets;
        std::vector<CoaAccount> ledgers;
        QString symbol;
    };

private:
    void load();
    void render();
    void renderList();
    void renderForm();
    void closeForm();
    bool may(PermAction action) const;
    void readChoices(std::function<void()> then);
    void showFailure(const std::exception_ptr& error);

    AssetsEnvironment m_env;
    AssetAcquisitionState m_state;
    AcquisitionForm m_form;
    Choices m_choices;
    std::unique_ptr<ListFrame> m_frame;
    std::unique_ptr<ListFrameReader> m_reader;
    bool m_formOpen = false;
    bool m_saving = false;
    QString m_failure;
};
