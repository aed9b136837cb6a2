/*
 * Keeps the depreciation category form as plain values and words its policy for the list. Fields
 * stay typed text until exampleAmount or input parses them through typedWhole and typedNumber; the
 * first answers unreadable text with no example, the second throws if the method uses that field.
 * clear and startEdit set the starting values and then take a snapshot, which changed compares
 * with the current ones. Figures loaded from a stored category are remembered beside their rounded
 * text, so input can hand back the exact value when that text was left alone.
 */
#include "features/assets/asset_categories_state.h"

#include "base/depot_money.h"
#include "base/localization/translate.h"
#include "base/rate_text.h"
#include "domain/assets/asset_exceptions.h"
#include "domain/assets/asset_rules.h"

// The list is built on the first call and lives until the program ends, so the reference can be
// kept. A row gives code, label key, method, life in months and salvage percent: VEH is straight
// line over 60 months with 20 percent salvage. The form names its preset buttons after the codes,
// so these have to stay distinct.
const std::vector<AssetCategoryPreset>& assetCategoryPresets()
{
    static const std::vector<AssetCategoryPreset> presets{
        {QStringLiteral("VEH"), QStringLiteral("assetPresetVehicles"), QStringLiteral("straight_line"), 60, 20},
        {QStringLiteral("COMP"), QStringLiteral("assetPresetComputers"), QStringLiteral("declining_balance"), 36, 0},
        {QStringLiteral("FURN"), QStringLiteral("assetPresetFurniture"), QStringLiteral("straight_line"), 84, 5},
        {QStringLiteral("MACH"), QStringLiteral("assetPresetMachinery"), QStringLiteral("straight_line"), 120, 10},
        {QStringLiteral("BLDG"), QStringLiteral("assetPresetBuildings"), QStringLiteral("straight_line"), 240, 10},
        {QStringLiteral("LAND"), QStringLiteral("assetPresetLand"), QStringLiteral("none"), 0, 0},
    };
    return presets;
}

QStringList categoryMethodChoices()
{
    return {QString(CategoryDepreciationMethod::straightLine), QString(CategoryDepreciationMethod::decliningBalance),
            QString(CategoryDepreciationMethod::none)};
}

QString depreciationMethodLabelKey(const QString& method)
{
    if (method == CategoryDepreciationMethod::decliningBalance)
        return QStringLiteral("depMethodDeclining");
    // categoryMethodChoices does not offer this value; the label serves one that comes from
    // elsewhere.
    if (method == AssetDepreciationMethod::writtenDownValue)
        return QStringLiteral("depMethodWdv");
    if (method == CategoryDepreciationMethod::none)
        return QStringLiteral("depMethodNone");
    return QStringLiteral("depMethodStraightLine");
}

QString categoryPolicyText(const FixedAssetCategory& category)
{
    const QString label = kv::t(depreciationMethodLabelKey(category.depreciationMethod));
    if (category.depreciationMethod == CategoryDepreciationMethod::none)
        return label;
    QString text = label + QStringLiteral(" · ") + QString::number(category.usefulLifeMonths);
    if (category.salvagePercent > 0)
        text += QStringLiteral(" · ") + depotQty(category.salvagePercent) + u'%';
    return text;
}

QString categoryLedgerText(const AssetCategoryListRow& row)
{
    QStringList codes;
    if (row.accumDepAccountCode)
        codes << *row.accumDepAccountCode;
    if (row.expenseAccountCode)
        codes << *row.expenseAccountCode;
    return codes.isEmpty() ? QStringLiteral("—") : codes.join(QStringLiteral(" / "));
}

// Sign and range are not checked here: "-5" gives -5. " 60 " gives 60, while "60.5", "1,000" and a
// number too large for 64 bits give none.
std::optional<qint64> typedWhole(const QString& text, qint64 fallback)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return fallback;
    bool ok = false;
    const qint64 value = trimmed.toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return value;
}

std::optional<double> typedNumber(const QString& text, double fallback)
{
    if (text.trimmed().isEmpty())
        return fallback;
    return finiteNumber(text);
}

KeptFigure keptFigure(double stored)
{
    return KeptFigure{depotQty(stored), stored};
}

// Texts are compared, not numbers: with 33.333 stored and shown as 33.33, the untouched text gives
// back 33.333, while 33.330 gives the typed number.
double keptOr(const std::optional<KeptFigure>& kept, const QString& text, double typed)
{
    return kept && kept->shown == text ? kept->value : typed;
}

// The kept figures go together with the editing id; otherwise a new category whose text matched
// the earlier one's would be saved with that category's stored figure. markOpened comes last so
// that these defaults count as the opened state.
void AssetCategoryForm::clear()
{
    editingId.reset();
    m_storedMethod.reset();
    m_keptSalvage.reset();
    m_keptFactor.reset();
    code.clear();
    name.clear();
    description.clear();
    method = QString(CategoryDepreciationMethod::straightLine);
    usefulLife = QStringLiteral("60");
    salvagePercent = QStringLiteral("0");
    decliningFactor = QStringLiteral("2");
    active = true;
    markOpened();
}

// No snapshot is taken here, so preset values that differ from the opened ones count as a change.
void AssetCategoryForm::applyPreset(const AssetCategoryPreset& preset, const QString& label)
{
    code = preset.code;
    name = label;
    method = preset.method;
    usefulLife = QString::number(preset.usefulLifeMonths);
    salvagePercent = depotQty(preset.salvagePercent);
}

void AssetCategoryForm::startEdit(const FixedAssetCategory& category)
{
    editingId = category.id;
    m_storedMethod = category.depreciationMethod;
    code = category.code;
    name = category.nameEn;
    method = category.depreciationMethod;
    usefulLife = QString::number(category.usefulLifeMonths);
    m_keptSalvage = keptFigure(category.salvagePercent);
    m_keptFactor = keptFigure(category.decliningFactor);
    salvagePercent = m_keptSalvage->shown;
    decliningFactor = m_keptFactor->shown;
    description = category.description.value_or(QString());
    if (category.assetCoaAccountId)
        assetAccountId = category.assetCoaAccountId;
    if (category.accumDepCoaAccountId)
        accumDepAccountId = category.accumDepCoaAccountId;
    if (category.depExpenseCoaAccountId)
        expenseAccountId = category.depExpenseCoaAccountId;
    active = category.isActive;
    markOpened();
}

// The untouched check has to come before the fills, since each fill alters the snapshot. If
// something was already typed, the old snapshot stays and that input still counts as a change.
void AssetCategoryForm::proposeLedgers(const AssetLedgerAccounts& ledgers)
{
    // Proposals are no input of the user's: an untouched form stays untouched.
    const bool untouched = !changed();
    if (!assetAccountId)
        assetAccountId = ledgers.asset.id;
    if (!accumDepAccountId)
        accumDepAccountId = ledgers.accumDep.id;
    if (!expenseAccountId)
        expenseAccountId = ledgers.expense.id;
    if (untouched)
        markOpened();
}

std::optional<double> AssetCategoryForm::exampleAmount() const
{
    const std::optional<qint64> life = typedWhole(usefulLife, 0);
    const std::optional<double> salvage = typedNumber(salvagePercent, 0);
    const std::optional<double> factor = typedNumber(decliningFactor, 2);
    if (!life || !salvage || !factor)
        return std::nullopt;
    MonthlyDepreciationTerms terms;
    terms.salvagePercent = *salvage;
    terms.decliningFactor = *factor;
    const double amount = monthlyDepreciation(method, *life, 100000.0, terms);
    // Written as a negation so that NaN is refused along with 0 and negative amounts.
    if (!(amount > 0))
        return std::nullopt;
    return amount;
}

QString AssetCategoryForm::exampleText() const
{
    const std::optional<double> amount = exampleAmount();
    if (!amount)
        return {};
    // The life can be dereferenced unchecked: an amount exists only if exampleAmount has parsed
    // the same text.
    return kv::t(QStringLiteral("monthlyDepreciationExample"), {{QStringLiteral("cost"), depotMoney(100000.0)},
                                                                {QStringLiteral("amount"), depotMoney(*amount)},
                                                                {QStringLiteral("months"), QString::number(*typedWhole(usefulLife, 0))}});
}

// Under "none" a life of "abc" is passed on as 0 instead of being refused, and under straight line
// an unreadable factor becomes 2. The checks run life, salvage, factor, and the first failure is
// thrown.
AssetCategoryInput AssetCategoryForm::input() const
{
    AssetCategoryInput in;
    in.code = code;
    in.nameEn = name;
    in.depreciationMethod = method;
    // Only the fields the method uses are read; "none" hides them and stores what they hold.
    const bool policy = showsPolicy();
    const std::optional<qint64> life = typedWhole(usefulLife, 0);
    if (!life && policy)
        throw AssetCategoryValidationException(QStringLiteral("assetUsefulLifeInvalid"));
    const std::optional<double> salvage = typedNumber(salvagePercent, 0);
    if (!salvage && policy)
        throw AssetCategoryValidationException(QStringLiteral("assetSalvageInvalid"));
    const std::optional<double> factor = typedNumber(decliningFactor, 2);
    if (!factor && showsFactor())
        throw AssetCategoryValidationException(QStringLiteral("assetDecliningFactorInvalid"));
    in.usefulLifeMonths = life.value_or(0);
    in.salvagePercent = keptOr(m_keptSalvage, salvagePercent, salvage.value_or(0));
    in.decliningFactor = keptOr(m_keptFactor, decliningFactor, factor.value_or(2));
    in.description = description;
    in.isActive = active;
    in.assetCoaAccountId = assetAccountId;
    in.accumDepCoaAccountId = accumDepAccountId;
    in.depExpenseCoaAccountId = expenseAccountId;
    return in;
}

// A field left out here could be edited without changed noticing. An account not chosen and an
// empty id compare as equal.
QStringList AssetCategoryForm::snapshot() const
{
    return {code, name, usefulLife, salvagePercent, decliningFactor, description, method, assetAccountId.value_or(QString()),
            accumDepAccountId.value_or(QString()), expenseAccountId.value_or(QString()), active ? QStringLiteral("1") : QString()};
}

bool AssetCategoryForm::changed() const
{
    return snapshot() != m_opened;
}
