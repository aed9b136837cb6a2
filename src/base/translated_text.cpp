/*
 * Passes a lookup with its English fallback straight to kv::t.
 */
#include "base/translated_text.h"

QString translatedOr(const QString& key, const QString& english, kv::Placeholders placeholders)
{
    return kv::t(key, english, placeholders);
}
