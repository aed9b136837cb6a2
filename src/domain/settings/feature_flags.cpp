#include "domain/settings/feature_flags.h"

#include "database/app_database.h"

const QStringList& featureFlagKeys()
{
    static const QStringList keys{
        QStringLiteral("use_batch"),
        QStringLiteral("use_expiry"),
        QStringLiteral("show_brand"),
        QStringLiteral("show_category"),
        QStringLiteral("show_manufacturer"),
        QStringLiteral("show_generic_name"),
        QStringLiteral("invoice_unit_columns"),
        QStringLiteral("misc_custom_fields_count"),
        QStringLiteral("custom_field1_label"),
        QStringLiteral("custom_field2_label"),
        QStringLiteral("custom_field3_label"),
        QStringLiteral("use_imei"),
        QStringLiteral("b2b_mode"),
        QStringLiteral("invoice_show_tax"),
    };
    return keys;
}

FeatureFlagMap loadFeatureFlagRows(AppDatabase& db)
{
    QString marks;
    SqlArgs args;
    for (const QString& key : featureFlagKeys()) {
        marks += marks.isEmpty() ? QStringLiteral("?") : QStringLiteral(", ?");
        args.push_back(key);
    }
    FeatureFlagMap map;
    const auto rows = db.posSettings().select(Query{.where = QStringLiteral("\"setting_key\" IN (") + marks + QStringLiteral(")"),
                                                    .args = args,
                                                    .orderBy = QStringLiteral("\"setting_key\" ASC, \"id\" ASC")});
    // A key stored twice: the row with the lowest id, the one the settings page shows and saves.
    for (const PosSetting& row : rows) {
        if (!map.contains(row.settingKey))
            map.insert(row.settingKey, row.settingValue.value_or(QString()));
    }
    return map;
}

bool settingIsOn(const FeatureFlagMap& settings, const QString& key)
{
    return settings.value(key) == QLatin1String("true");
}

bool settingIsNotOff(const FeatureFlagMap& settings, const QString& key)
{
    return settings.value(key) != QLatin1String("false");
}

std::optional<double> defaultTaxRateFor(const QString& currentTax, bool taxOn, double defaultRate)
{
    if (!taxOn || !currentTax.trimmed().isEmpty() || defaultRate == 0.0)
        return std::nullopt;
    return defaultRate;
}

bool loadSettingIsOn(AppDatabase& db, const QString& key)
{
    const auto row = db.posSettings().selectOne(Query{
        .where = QStringLiteral("\"setting_key\" = ?"), .args = {key}, .orderBy = QStringLiteral("\"id\" ASC"), .limit = 1});
    return row && row->settingValue.value_or(QString()) == QLatin1String("true");
}
