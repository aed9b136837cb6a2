#pragma once

#include "database/schema_fixed_assets.h"
#include "domain/assets/fixed_asset_service.h"
#include "features/assets/assets_queries.h"
#include "ui/state/list_frame_state.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// A ready-made category policy; it carries no factor and no accounts.
struct AssetCategoryPreset {
    QString code;
    QString labelKey;
    QString method;
    qint64 usefulLifeMonths = 0;
    double salvagePercent = 0.0;
};
const std::vector<AssetCategoryPreset>& assetCategoryPresets();

// The methods a new choice may take, in the order offered.
QStringList categoryMethodChoices();
// The label key of a method value: "depMethodDeclining", "depMethodWdv", "depMethodNone", else
// "depMethodStraightLine".
QString depreciationMethodLabelKey(const QString& method);

// The list's policy column: the method label alone for "none", else the label, the life and,
// above 0, the salvage percent ("… · 60 · 20%").
QString categoryPolicyText(const FixedAssetCategory& category);
// The list's ledger column: the accumulated and expense accounts' codes found, joined by " / ";
// "—" when neither is found.
QString categoryLedgerText(const AssetCategoryListRow& row);

// A whole number typed: the trimmed text; empty counts as the fallback; none when it is not one.
std::optional<qint64> typedWhole(const QString& text, qint64 fallback);
// A number typed: the trimmed text; empty counts as the fallback; none when not a finite number.
std::optional<double> typedNumber(const QString& text, double fallback);

// A stored figure the form shows rounded to the cent: while its text stays as shown, saving
// keeps the stored value, so opening and saving changes nothing.
struct KeptFigure {
    QString shown;
    double value = 0.0;
};
KeptFigure keptFigure(double stored);
double keptOr(const std::optional<KeptFigure>& kept, const QString& text, double typed);

// The category form as values.
class AssetCategoryForm {
public:
    std::optional<QString> editingId;
    QString code;
    QString name;
    QString usefulLife = QStringLiteral("60");
    QString salvagePercent = QStringLiteral("0");
    QString decliningFactor = QStringLiteral("2");
    QString description;
    QString method = QStringLiteral("straight_line");
    std::optional<QString> assetAccountId;
    std::optional<QString> accumDepAccountId;
    std::optional<QString> expenseAccountId;
    bool active = true;

    // A new category; the three accounts stay as they are.
    void clear();
    // The preset's code, label, method, life and salvage; the rest stays.
    void applyPreset(const AssetCategoryPreset& preset, const QString& label);
    void startEdit(const FixedAssetCategory& category);
    // The three standard accounts fill the choices that are still empty.
    void proposeLedgers(const AssetLedgerAccounts& ledgers);

    // The method the category had when opened; kept as it is when not changed.
    const std::optional<QString>& storedMethod() const { return m_storedMethod; }
    bool showsPolicy() const { return method != QLatin1String("none"); }
    bool showsFactor() const { return method == QLatin1String("declining_balance"); }

    // One month's charge on a cost of 100000, none when a field is not a number or it is 0.
    std::optional<double> exampleAmount() const;
    // The example line, empty when there is none.
    QString exampleText() const;

    // What the service receives; a field that is not a number is refused with its key.
    AssetCategoryInput input() const;
    // Whether the form differs from how it was opened.
    bool changed() const;

private:
    std::optional<QString> m_storedMethod;
    std::optional<KeptFigure> m_keptSalvage;
    std::optional<KeptFigure> m_keptFactor;
    QStringList m_opened;
    QStringList snapshot() const;
    void markOpened() { m_opened = snapshot(); }
};

// The categories list, fifteen a page with the count.
class AssetCategoriesState : public ListFrameState {
public:
    void setResult(AssetCategoryPage page)
    {
        setPage(page.slice.page);
        m_result = std::move(page);
    }
    const std::optional<AssetCategoryPage>& result() const { return m_result; }
    // "(0)" until the first page arrives.
    int count() const { return m_result ? m_result->slice.total : 0; }

private:
    std::optional<AssetCategoryPage> m_result;
};
