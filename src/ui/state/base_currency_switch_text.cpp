/*
 * Fills the texts of the base currency question from translation keys, putting in the two codes
 * and the rate.
 */
#include "ui/state/base_currency_switch_text.h"

#include "base/localization/translate.h"
#include "base/rate_text.h"

BaseCurrencySwitchText baseCurrencySwitchText(const QString& newCode, const QString& oldCode, double rate)
{
    BaseCurrencySwitchText text;
    text.title = kv::t(QStringLiteral("baseSwitchTitle"), {{QStringLiteral("code"), newCode}});
    // The rate goes in as text from plainRateText, so its formatting is decided there, not by the
    // translation.
    text.message = kv::t(
        QStringLiteral("baseSwitchMessage"),
        {{QStringLiteral("new"), newCode}, {QStringLiteral("old"), oldCode}, {QStringLiteral("rate"), plainRateText(rate)}});
    text.keepsInvoices = kv::t(QStringLiteral("baseSwitchKeepsInvoices"));
    text.cancel = kv::t(QStringLiteral("cancel"));
    text.confirm = kv::t(QStringLiteral("baseSwitchConfirm"));
    return text;
}
