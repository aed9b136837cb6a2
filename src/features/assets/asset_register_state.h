#pragma once

#include "database/schema_fixed_assets.h"
#include "domain/assets/fixed_asset_service.h"
#include "features/assets/asset_categories_state.h"
#include "features/assets/assets_queries.h"
#include "ui/state/list_frame_state.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

// The methods an asset may take, in the order offered.
QStringList assetMethodChoices();
// The status tag's text key: "assetStatusActive", "assetStatusDisposed", else "assetStatusRegistered".
QString assetStatusKey(const QString& status);

// The register form as values.
class AssetRegisterForm {
public:
    std::optional<QString> editingId;
    QString code;
    QString name;
    QString cost = QStringLiteral("0");
    QString salvageValue = QStringLiteral("0");
    QString usefulLife = QStringLiteral("60");
    QString wdvRate = QStringLiteral("0");
    QString serialNo;
    QString modelNo;
    QString manufacturer;
    QString narration;
    QDateTime acquisitionDate;
    QDateTime putToUseDate;
    QString method = QStringLiteral("straight_line");
    std::optional<QString> categoryId;
    std::optional<QString> locationId;
    std::optional<QString> custodianId;

    // A new asset under the proposed code, both dates now.
    void startNew(const QString& proposedCode, const QDateTime& now);
    void startEdit(const FixedAsset& asset);

    // The category's policy: its life, its method as an asset's ("declining_balance" becomes
    // "written_down_value" with the rate of its factor), and its salvage percent of a cost
    // typed above 0.
    void applyCategory(const FixedAssetCategory& category);

    bool showsLife() const { return method != QLatin1String("none") && method != QLatin1String("written_down_value"); }
    bool showsRate() const { return method == QLatin1String("written_down_value"); }

    // One month's charge for the figures typed; none for a cost of 0 or less, a field that is no
    // number, or a charge of 0.
    std::optional<double> previewAmount() const;
    // The preview line with the base symbol, empty when there is none.
    QString previewText(const QString& symbol) const;

    // What the service receives; a field that is no number is refused with its key.
    FixedAssetInput input() const;
    bool changed() const;

private:
    QStringList m_opened;
    // The stored or the category's figures, unrounded, while their texts stay as shown.
    std::optional<KeptFigure> m_keptCost;
    std::optional<KeptFigure> m_keptSalvage;
    std::optional<KeptFigure> m_keptRate;
    QStringList snapshot() const;
    void markOpened() { m_opened = snapshot(); }
};

// The register, fifteen a page with the count.
class AssetRegisterState : public ListFrameState {
public:
    void setResult(AssetRegisterPage page)
    {
        setPage(page.slice.page);
        m_result = std::move(page);
    }
    const std::optional<AssetRegisterPage>& result() const { return m_result; }
    int count() const { return m_result ? m_result->slice.total : 0; }

private:
    std::optional<AssetRegisterPage> m_result;
};
