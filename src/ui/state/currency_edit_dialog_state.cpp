/*
 * Keeps the texts and the two switches of a currency form, checks them on save and packs them into
 * one CurrencyDialogResult. The constructor copies what it needs, so the Currency pointer is not
 * kept. m_isBaseRow is fixed at that point and tells what the form opened on, while m_isBase
 * follows the switch; the notes depend on keeping the two apart. save() and remove() both end in
 * result(), which does the trimming, so the public texts stay as typed.
 */
#include "ui/state/currency_edit_dialog_state.h"

#include "base/localization/translate.h"
#include "base/rate_text.h"
#include "database/schema_tables.h"

// A null currency opens the form with empty texts, rate 1, base off and active on.
CurrencyEditDialogState::CurrencyEditDialogState(const Currency* currency, QString baseCode)
    : nameEn(currency ? currency->nameEn : QString())
    , nameAr(currency ? currency->nameAr.value_or(QString()) : QString())
    , code(currency ? currency->code : QString())
    , symbol(currency ? currency->symbol : QString())
    // A stored rate of 0 would make the sentence meaningless; it opens as 1 like a new currency.
    , rate(currencyRateText(currency && currency->exchangeRate != 0.0 ? currency->exchangeRate : 1.0))
    , m_isEdit(currency != nullptr)
    , m_isBaseRow(currency && currency->isBase)
    , m_baseCode(std::move(baseCode))
    , m_isBase(currency && currency->isBase)
    , m_isActive(currency ? currency->isActive : true)
{
}

void CurrencyEditDialogState::switchSet(Toggle toggle, bool value)
{
    (toggle == Toggle::base ? m_isBase : m_isActive) = value;
}

void CurrencyEditDialogState::rowClicked(Toggle toggle)
{
    bool& value = toggle == Toggle::base ? m_isBase : m_isActive;
    value = !value;
}

QString CurrencyEditDialogState::title() const
{
    return m_isEdit ? kv::t(QStringLiteral("currencyEditTitleUpdate"), QStringLiteral("Update Currency"))
                    : kv::t(QStringLiteral("currencyEditTitleNew"), QStringLiteral("New Currency"));
}

QString CurrencyEditDialogState::saveLabel() const
{
    return m_isEdit ? kv::t(QStringLiteral("update"), QStringLiteral("Update"))
                    : kv::t(QStringLiteral("save"), QStringLiteral("Save"));
}

QString CurrencyEditDialogState::rateLabel() const
{
    return kv::t(QStringLiteral("exchangeRate"), QStringLiteral("Exchange Rate"));
}

QString CurrencyEditDialogState::codeChip() const
{
    // Must trim and upper-case exactly as result() does, or the chip would promise a code other
    // than the one handed back.
    const QString text = code.trimmed().toUpper();
    return text.isEmpty() ? QStringLiteral("—") : text;
}

QString CurrencyEditDialogState::baseChip() const
{
    return m_baseCode.isEmpty() ? QStringLiteral("—") : m_baseCode;
}

std::optional<QString> CurrencyEditDialogState::baseRowNote() const
{
    if (!m_isBaseRow)
        return std::nullopt;
    return kv::t(QStringLiteral("currencyEditBaseNote"),
                 QStringLiteral("This is your base currency: its rate is always 1. To work in another base currency, make that "
                                "currency the base; the book is converted."));
}

std::optional<QString> CurrencyEditDialogState::baseSwitchNote() const
{
    // The note warns of a change of base, so it has no place on the row that already is the base
    // or while the switch is off.
    if (m_isBaseRow || !m_isBase)
        return std::nullopt;
    return kv::t(
        QStringLiteral("currencyEditBaseSwitchNote"),
        QStringLiteral("Every other currency's rate will be recalculated against this one, and the current base ({code}) "
                       "becomes an ordinary currency."),
        {{QStringLiteral("code"), m_baseCode}});
}

std::optional<CurrencyDialogResult> CurrencyEditDialogState::save()
{
    const QString required = kv::t(QStringLiteral("required"), QStringLiteral("Required"));
    // The last attempt's messages go first, then all four checks run before returning, so every
    // failing field is marked at once. nameAr may be blank and has no check.
    m_errors = {};
    if (nameEn.trimmed().isEmpty())
        m_errors.nameEn = required;
    // Counted after trimming: " afn " passes with 3 characters, "af" fails.
    if (code.trimmed().size() != 3)
        m_errors.code = kv::t(QStringLiteral("currencyEditCodeLength"), QStringLiteral("3 characters"));
    if (symbol.trimmed().isEmpty())
        m_errors.symbol = required;
    // An infinite rate reads as a number too, but no catalogue can hold it.
    const std::optional<double> typed = finiteNumber(rate);
    if (!typed || *typed <= 0.0)
        m_errors.rate = kv::t(QStringLiteral("currencyEditValidNumber"), QStringLiteral("Valid number"));
    if (m_errors.any())
        return std::nullopt;
    return result(QStringLiteral("save"));
}

CurrencyDialogResult CurrencyEditDialogState::remove() const
{
    return result(QStringLiteral("delete"));
}

CurrencyDialogResult CurrencyEditDialogState::result(const QString& action) const
{
    // The values follow the field order of CurrencyDialogResult; swapping two neighbours of the
    // same type would still compile. The fallback of 1.0 matters only for remove(), because save()
    // has already refused a rate that is no finite number.
    return {action,           nameEn.trimmed(),
            nameAr.trimmed(), code.trimmed().toUpper(),
            symbol.trimmed(), finiteNumber(rate).value_or(1.0),
            m_isBase,         m_isActive};
}
