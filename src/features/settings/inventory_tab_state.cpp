/*
 * Loads the stock settings into one set of fields, lets the tab change them through edit(), and
 * turns them back into key and text pairs for saving. The constructor keeps a second copy of what
 * it loaded, and saveWarnings() compares the two to find what a save would switch. thresholdHint()
 * doubles as the refusal of a save. The counts behind the warnings arrive separately through
 * setDataInUse().
 */
#include "features/settings/inventory_tab_state.h"

#include "base/localization/translate.h"

#include <cmath>

namespace {

QString onOff(bool on)
{
    return on ? QStringLiteral("true") : QStringLiteral("false");
}

// A label of blanks alone counts as empty, so "  " with number 2 is saved as "Custom Field 2",
// while " Colour " is saved as "Colour". The default is plain English text and does not go through
// kv::t.
QString labelOrDefault(const QString& label, int number)
{
    const QString trimmed = label.trimmed();
    return trimmed.isEmpty() ? QStringLiteral("Custom Field %1").arg(number) : trimmed;
}

} // namespace

InventoryTabState::InventoryTabState(GetSetting get, GetSettingBool getBool, QObject* parent)
    : QObject(parent)
{
    m_fields.threshold = get(QStringLiteral("inventory_low_stock_threshold"), QStringLiteral("5"));
    m_fields.allowNeg = getBool(QStringLiteral("inventory_allow_negative"), false);
    m_fields.autoDeduct = getBool(QStringLiteral("inventory_auto_deduct"), true);
    m_fields.costingMethod = get(QStringLiteral("costing_method"), QStringLiteral("fifo"));
    m_fields.useBatch = getBool(QStringLiteral("use_batch"), false);
    m_fields.useExpiry = getBool(QStringLiteral("use_expiry"), false);
    m_fields.showBrand = getBool(QStringLiteral("show_brand"), false);
    m_fields.showCategory = getBool(QStringLiteral("show_category"), true);
    m_fields.showManufacturer = getBool(QStringLiteral("show_manufacturer"), false);
    m_fields.showGenericName = getBool(QStringLiteral("show_generic_name"), false);
    m_fields.useImei = getBool(QStringLiteral("use_imei"), false);
    m_fields.customFieldsCount = get(QStringLiteral("misc_custom_fields_count"), QStringLiteral("0"));
    m_fields.customField1Label = get(QStringLiteral("custom_field1_label"), QStringLiteral("Custom Field 1"));
    m_fields.customField2Label = get(QStringLiteral("custom_field2_label"), QStringLiteral("Custom Field 2"));
    m_fields.customField3Label = get(QStringLiteral("custom_field3_label"), QStringLiteral("Custom Field 3"));
    // The copy must come after the last field is loaded, because saveWarnings() takes any
    // difference from it as the user's change.
    m_opened = m_fields;
}

void InventoryTabState::edit(const std::function<void(Fields&)>& change)
{
    change(m_fields);
    // Sent after the change is in place, so that listeners read the new values. It goes out even
    // when the change left every field as it was.
    emit changed();
}

QString InventoryTabState::thresholdHint() const
{
    bool ok = false;
    const double value = m_fields.threshold.trimmed().toDouble(&ok);
    return ok && value >= 0 && std::isfinite(value) ? QString() : QStringLiteral("settingNumberInvalid");
}

int InventoryTabState::labelInputs() const
{
    // Compared as text and not as a number: "3" gives three inputs, while "7", "03" or an empty
    // count falls through to one.
    const QString& count = m_fields.customFieldsCount;
    if (count == u"0")
        return 0;
    if (count == u"2")
        return 2;
    if (count == u"3")
        return 3;
    return 1;
}

QList<std::pair<QString, QString>> InventoryTabState::settingsToSave() const
{
    // Each setting is listed whether or not it changed. All three labels go out even when fewer
    // inputs show, so hidden labels are kept.
    return {
        {QStringLiteral("inventory_low_stock_threshold"), m_fields.threshold},
        {QStringLiteral("inventory_allow_negative"), onOff(m_fields.allowNeg)},
        {QStringLiteral("inventory_auto_deduct"), onOff(m_fields.autoDeduct)},
        {QStringLiteral("costing_method"), m_fields.costingMethod},
        {QStringLiteral("use_batch"), onOff(m_fields.useBatch)},
        {QStringLiteral("use_imei"), onOff(m_fields.useImei)},
        {QStringLiteral("use_expiry"), onOff(m_fields.useExpiry)},
        {QStringLiteral("show_brand"), onOff(m_fields.showBrand)},
        {QStringLiteral("show_category"), onOff(m_fields.showCategory)},
        {QStringLiteral("show_manufacturer"), onOff(m_fields.showManufacturer)},
        {QStringLiteral("show_generic_name"), onOff(m_fields.showGenericName)},
        {QStringLiteral("misc_custom_fields_count"), m_fields.customFieldsCount},
        {QStringLiteral("custom_field1_label"), labelOrDefault(m_fields.customField1Label, 1)},
        {QStringLiteral("custom_field2_label"), labelOrDefault(m_fields.customField2Label, 2)},
        {QStringLiteral("custom_field3_label"), labelOrDefault(m_fields.customField3Label, 3)},
    };
}

QStringList InventoryTabState::saveWarnings() const
{
    QStringList warnings;
    // Going from one method to another and back before saving leaves nothing to warn about, since
    // only the loaded and the current value are compared.
    if (m_fields.costingMethod != m_opened.costingMethod && m_inUse.withStock > 0)
        warnings.append(kv::t(QStringLiteral("costingMethodChangeWarning"), {{QStringLiteral("count"), QString::number(m_inUse.withStock)}}));
    const struct {
        bool was;
        bool now;
        int carrying;
        const char* label;
    } features[] = {
        {m_opened.useBatch, m_fields.useBatch, m_inUse.withBatches, "useBatch"},
        {m_opened.useExpiry, m_fields.useExpiry, m_inUse.withExpiry, "useExpiry"},
        {m_opened.useImei, m_fields.useImei, m_inUse.withImei, "useImei"},
    };
    for (const auto& feature : features) {
        // Only a feature that was on when loaded and is off now can warn. With batches switched
        // off and withBatches at 4, the warning names the feature and the count 4; with a count of
        // 0 it is left out.
        if (feature.was && !feature.now && feature.carrying > 0)
            warnings.append(kv::t(QStringLiteral("featureOffKeepsData"), {{QStringLiteral("feature"), kv::t(QLatin1String(feature.label))},
                                                                          {QStringLiteral("count"), QString::number(feature.carrying)}}));
    }
    return warnings;
}
