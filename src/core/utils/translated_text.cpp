/*
 * Looks up a translation, falls back to the English text when the key itself comes back, then
 * fills the placeholders.
 */
#include "core/utils/translated_text.h"

QString translatedOr(const QString& key, const QString& english, kv::Placeholders placeholders)
{
    QString text = kv::t(key);
    if (text == key)
        text = english;
    return kv::fillPlaceholders(std::move(text), placeholders);
}
