/*
 * Keeps the values of two settings tabs in memory between reading and saving. The constructors
 * fill the fields through the getters passed in, edit() changes them and announces it, and
 * settingsToSave() turns them back into pairs of key and text. Nothing is written to storage here.
 * A key read in a constructor must be spelled the same in settingsToSave(), or a saved value would
 * not come back on the next opening. Booleans are saved as the words "true" and "false".
 */
#include "features/settings/trade_tabs_state.h"

#include <cmath>

namespace {
namespace trade_tabs_state {

QString onOff(bool on)
{
    return on ? QStringLiteral("true") : QStringLiteral("false");
}

} // namespace trade_tabs_state
} // namespace

PurchaseTabState::PurchaseTabState(GetSettingBool getBool, QObject* parent)
    : QObject(parent)
{
    m_fields.defaultToTransit = getBool(QStringLiteral("purchase_default_to_transit"), false);
    m_fields.b2b = getBool(QStringLiteral("b2b_mode"), false);
}

void PurchaseTabState::edit(const std::function<void(Fields&)>& change)
{
    // The change works on the live fields, and changed() follows even when it left them as they
    // were.
    change(m_fields);
    emit changed();
}

QList<std::pair<QString, QString>> PurchaseTabState::settingsToSave() const
{
    using namespace trade_tabs_state;
    return {{QStringLiteral("purchase_default_to_transit"), onOff(m_fields.defaultToTransit)},
            {QStringLiteral("b2b_mode"), onOff(m_fields.b2b)}};
}

PosTabState::PosTabState(GetSetting get, GetSettingBool getBool, QObject* parent)
    : QObject(parent)
{
    m_fields.defaultPayment = get(QStringLiteral("pos_default_payment"), QStringLiteral("cash"));
    m_fields.allowDiscount = getBool(QStringLiteral("pos_allow_discount"), true);
    // The ceiling and the tax rate stay text, so a wrong entry can still be shown and judged by
    // percentHint() instead of being lost in a conversion.
    m_fields.maxDiscount = get(QStringLiteral("pos_max_discount"), QStringLiteral("100"));
    m_fields.requireCustomer = getBool(QStringLiteral("pos_require_customer"), false);
    m_fields.defaultWarehouse = get(QStringLiteral("pos_default_warehouse"), QString());
    m_fields.defaultTaxRate = get(QStringLiteral("default_tax_rate"), QStringLiteral("0"));
    m_fields.taxInclusive = getBool(QStringLiteral("tax_inclusive"), false);
}

void PosTabState::edit(const std::function<void(Fields&)>& change)
{
    change(m_fields);
    emit changed();
}

QString PosTabState::percentHint(const QString& typed)
{
    bool ok = false;
    const double value = typed.trimmed().toDouble(&ok);
    // Empty text does not convert and gets the hint too. " 15 " and "100" pass, "100.5" and "-1"
    // do not.
    return ok && std::isfinite(value) && value >= 0 && value <= 100 ? QString() : QStringLiteral("settingPercentInvalid");
}

QString PosTabState::shownWarehouse(const QStringList& warehouseIds) const
{
    // The fallback is for display: the field itself stays empty, and settingsToSave() gives it
    // back empty until edit() sets a warehouse.
    if (m_fields.defaultWarehouse.isEmpty() && !warehouseIds.isEmpty())
        return warehouseIds.first();
    return m_fields.defaultWarehouse;
}

QString PosTabState::saveRefusal() const
{
    // A ceiling of "150" with discounts off does not stop the save, while a tax rate of "150" does
    // in either case.
    if (const QString hint = maxDiscountHint(); !hint.isEmpty())
        return hint;
    return taxRateHint();
}

QList<std::pair<QString, QString>> PosTabState::settingsToSave() const
{
    using namespace trade_tabs_state;
    return {
        {QStringLiteral("pos_default_payment"), m_fields.defaultPayment},
        {QStringLiteral("pos_allow_discount"), onOff(m_fields.allowDiscount)},
        {QStringLiteral("pos_max_discount"), m_fields.maxDiscount},
        {QStringLiteral("pos_require_customer"), onOff(m_fields.requireCustomer)},
        {QStringLiteral("pos_default_warehouse"), m_fields.defaultWarehouse},
        {QStringLiteral("default_tax_rate"), m_fields.defaultTaxRate},
        {QStringLiteral("tax_inclusive"), onOff(m_fields.taxInclusive)},
    };
}
