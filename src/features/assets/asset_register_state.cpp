/*
 * Holds the asset register form as texts and choices and turns it into the service's input.
 * startNew and startEdit fill the form and take a snapshot, against which changed compares later.
 * Cost, salvage value and rate may also carry an unrounded kept figure beside their text, which
 * previewAmount and input use through keptOr. applyCategory copies a category's policy into the
 * open form, and the preview then follows from the fields.
 */
#include "features/assets/asset_register_state.h"

#include "base/depot_money.h"
#include "base/localization/translate.h"
#include "domain/assets/asset_exceptions.h"
#include "domain/assets/asset_rules.h"
#include "features/assets/asset_categories_state.h"

QStringList assetMethodChoices()
{
    return {QString(AssetDepreciationMethod::straightLine), QString(AssetDepreciationMethod::writtenDownValue),
            QString(AssetDepreciationMethod::none)};
}

// An unknown status is treated as registered, so the tag has a text for every value.
QString assetStatusKey(const QString& status)
{
    if (status == AssetStatus::active)
        return QStringLiteral("assetStatusActive");
    if (status == AssetStatus::disposed)
        return QStringLiteral("assetStatusDisposed");
    return QStringLiteral("assetStatusRegistered");
}

// Replacing the whole form first drops the edited id and the kept figures of the previous asset.
// The snapshot comes last, so the proposed code and the dates do not count as the user's changes.
void AssetRegisterForm::startNew(const QString& proposedCode, const QDateTime& now)
{
    *this = AssetRegisterForm{};
    code = proposedCode;
    acquisitionDate = now;
    putToUseDate = now;
    markOpened();
}

void AssetRegisterForm::startEdit(const FixedAsset& asset)
{
    *this = AssetRegisterForm{};
    editingId = asset.id;
    code = asset.code;
    name = asset.name;
    categoryId = asset.categoryId;
    acquisitionDate = asset.acquisitionDate;
    putToUseDate = asset.putToUseDate;
    // The stored figures are kept beside their shown texts. Reading the texts back instead would
    // save rounded values for an asset whose figures nobody touched.
    m_keptCost = keptFigure(asset.originalCost);
    m_keptSalvage = keptFigure(asset.salvageValue);
    cost = m_keptCost->shown;
    salvageValue = m_keptSalvage->shown;
    method = asset.depreciationMethod;
    usefulLife = QString::number(asset.usefulLifeMonths);
    m_keptRate = keptFigure(asset.wdvRatePercent);
    wdvRate = m_keptRate->shown;
    locationId = asset.locationId;
    custodianId = asset.custodianEmployeeId;
    serialNo = asset.serialNo.value_or(QString());
    modelNo = asset.modelNo.value_or(QString());
    manufacturer = asset.manufacturer.value_or(QString());
    narration = asset.narration.value_or(QString());
    markOpened();
}

// Takes no new snapshot, so values altered by the category count as unsaved changes.
void AssetRegisterForm::applyCategory(const FixedAssetCategory& category)
{
    categoryId = category.id;
    usefulLife = QString::number(category.usefulLifeMonths);
    if (category.depreciationMethod == CategoryDepreciationMethod::decliningBalance) {
        method = QString(AssetDepreciationMethod::writtenDownValue);
        // Kept unrounded, so the asset charges what the category's example shows.
        const double rate = wdvRateFromDecliningPolicy(category.decliningFactor, category.usefulLifeMonths);
        m_keptRate = keptFigure(rate);
        wdvRate = m_keptRate->shown;
    } else if (category.depreciationMethod == CategoryDepreciationMethod::none) {
        method = QString(AssetDepreciationMethod::none);
    } else {
        method = QString(AssetDepreciationMethod::straightLine);
    }
    // The salvage value follows from the cost already typed: 120000 at 10 percent gives 12000.
    // With no cost above 0, or a category percentage of 0, the salvage field stays as it is.
    const double typedCost = typedNumber(cost, 0).value_or(0);
    if (typedCost > 0 && category.salvagePercent > 0)
        salvageValue = depotQty(typedCost * category.salvagePercent / 100.0);
}

std::optional<double> AssetRegisterForm::previewAmount() const
{
    const std::optional<double> typedCost = typedNumber(cost, 0);
    if (!typedCost || *typedCost <= 0)
        return std::nullopt;
    const std::optional<qint64> life = typedWhole(usefulLife, 0);
    const std::optional<double> salvage = typedNumber(salvageValue, 0);
    const std::optional<double> rate = typedNumber(wdvRate, 0);
    // A field the method does not show cannot block the preview. Under "written_down_value" an
    // unreadable life is passed on as 0, while an unreadable rate gives no preview; under
    // "straight_line" it is the other way round.
    if ((!life && showsLife()) || !salvage || (!rate && showsRate()))
        return std::nullopt;
    MonthlyDepreciationTerms terms;
    terms.salvageAmount = keptOr(m_keptSalvage, salvageValue, *salvage);
    terms.wdvAnnualRatePercent = keptOr(m_keptRate, wdvRate, rate.value_or(0));
    const double amount = monthlyDepreciation(method, life.value_or(0), keptOr(m_keptCost, cost, *typedCost), terms);
    // Written as a negation so that a result that is not a number is dropped too, along with 0 and
    // negative amounts.
    if (!(amount > 0))
        return std::nullopt;
    return amount;
}

QString AssetRegisterForm::previewText(const QString& symbol) const
{
    const std::optional<double> amount = previewAmount();
    if (!amount)
        return {};
    // The cost can be dereferenced without a test, because previewAmount gives no amount unless
    // that same text was read as a number.
    return kv::t(QStringLiteral("monthlyDepreciationExample"),
                 {{QStringLiteral("cost"), voucherMoney(symbol, *typedNumber(cost, 0))},
                  {QStringLiteral("amount"), voucherMoney(symbol, *amount)},
                  {QStringLiteral("months"), usefulLife.trimmed()}});
}

// Checks run in the order cost, salvage, life, rate, and the first failure is the one reported.
// They test whether the text can be read; relations between fields, such as salvage against cost,
// are not compared here.
FixedAssetInput AssetRegisterForm::input() const
{
    const std::optional<double> typedCost = typedNumber(cost, 0);
    if (!typedCost)
        throw FixedAssetValidationException(QStringLiteral("assetCostInvalid"));
    const std::optional<double> salvage = typedNumber(salvageValue, 0);
    if (!salvage)
        throw FixedAssetValidationException(QStringLiteral("assetSalvageTooHigh"));
    const std::optional<qint64> life = typedWhole(usefulLife, 0);
    if (!life && showsLife())
        throw FixedAssetValidationException(QStringLiteral("assetUsefulLifeInvalid"));
    const std::optional<double> rate = typedNumber(wdvRate, 0);
    if (!rate && showsRate())
        throw FixedAssetValidationException(QStringLiteral("assetWdvRateInvalid"));
    FixedAssetInput in;
    // The code is passed on for a new asset alone; when editing, the form's code text is not sent.
    in.code = editingId ? QString() : code;
    in.name = name;
    in.categoryId = categoryId;
    in.acquisitionDate = acquisitionDate;
    in.putToUseDate = putToUseDate;
    in.originalCost = keptOr(m_keptCost, cost, *typedCost);
    in.salvageValue = keptOr(m_keptSalvage, salvageValue, *salvage);
    in.depreciationMethod = method;
    in.usefulLifeMonths = life.value_or(0);
    in.wdvRatePercent = keptOr(m_keptRate, wdvRate, rate.value_or(0));
    in.locationId = locationId;
    in.custodianEmployeeId = custodianId;
    in.serialNo = serialNo;
    in.modelNo = modelNo;
    in.manufacturer = manufacturer;
    in.narration = narration;
    return in;
}

// Lists the values whose change counts as unsaved input; a new form field must be added here to be
// noticed. Dates are compared to the second, and an unset id equals an empty one.
QStringList AssetRegisterForm::snapshot() const
{
    return {code, name, cost, salvageValue, usefulLife, wdvRate, serialNo, modelNo, manufacturer, narration,
            acquisitionDate.toString(Qt::ISODate), putToUseDate.toString(Qt::ISODate), method, categoryId.value_or(QString()),
            locationId.value_or(QString()), custodianId.value_or(QString())};
}

bool AssetRegisterForm::changed() const
{
    // Compares values and not keystrokes: typing something and then restoring the old text leaves
    // the form unchanged.
    return snapshot() != m_opened;
}
