#pragma once

#include "base/localization/translate.h"

#include <QString>

// The translation of key, or the English text when the catalogue gives the key back; the
// placeholders are filled either way.
QString translatedOr(const QString& key, const QString& english, kv::Placeholders placeholders = {});
