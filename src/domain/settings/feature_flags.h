#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>

class AppDatabase;

// Key to value text of the business's feature switches; a null value reads as empty text.
using FeatureFlagMap = QHash<QString, QString>;

// The keys the switches are read from, whatever tenant wrote them.
const QStringList& featureFlagKeys();

// The switch rows; a key stored twice takes its row with the lowest id, as every other reader does.
FeatureFlagMap loadFeatureFlagRows(AppDatabase& db);

// On only for exactly "true": "True", "1" or "yes" are off.
bool settingIsOn(const FeatureFlagMap& settings, const QString& key);
// Off only for exactly "false" (the category attribute).
bool settingIsNotOff(const FeatureFlagMap& settings, const QString& key);

// The tax a new line proposes: the default rate when tax is on, the line's tax text is blank
// and the rate is not 0; a tax the user typed is never replaced.
std::optional<double> defaultTaxRateFor(const QString& currentTax, bool taxOn, double defaultRate);

// The first row of the key in id order, any tenant; false without one.
bool loadSettingIsOn(AppDatabase& db, const QString& key);
