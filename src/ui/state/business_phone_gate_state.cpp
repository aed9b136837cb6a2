/*
 * Tracks the entry and saving of a business phone number, and whether one is already on file.
 * beginSave checks the input and returns the number to store; saveFailed allows another try.
 */
#include "ui/state/business_phone_gate_state.h"

BusinessPhoneGateState::BusinessPhoneGateState()
    : m_country(defaultPhoneCountry())
{
}

void BusinessPhoneGateState::setText(const QString& text)
{
    if (text == m_text)
        return;
    m_text = text;
    m_errorKey.reset();
}

void BusinessPhoneGateState::chooseCountry(const PhoneCountry& country)
{
    if (m_saving)
        return;
    m_country = country;
    m_errorKey.reset();
}

QString BusinessPhoneGateState::errorText() const
{
    // Only the key is stored, so the text is built for the country chosen now.
    return m_errorKey ? phoneErrorText(*m_errorKey, m_country) : QString();
}

std::optional<QString> BusinessPhoneGateState::beginSave()
{
    // A second call during a save returns nothing, so one save cannot start twice.
    if (m_saving)
        return std::nullopt;
    const PhoneCheck check = checkPhoneNumber(m_country, m_text, true);
    if (check.errorKey || !check.e164) {
        m_errorKey = check.errorKey ? *check.errorKey : QStringLiteral("phoneInvalid");
        return std::nullopt;
    }
    m_errorKey.reset();
    m_saving = true;
    return check.e164;
}

void BusinessPhoneGateState::saveFailed()
{
    m_saving = false;
}

void BusinessPhoneGateState::setPhoneValue(const std::optional<QString>& value)
{
    m_answered = true;
    // A blank value counts as none on file.
    m_onFile = value && !value->trimmed().isEmpty();
}

void BusinessPhoneGateState::setQueryFailed()
{
    m_answered = true;
    m_onFile = false;
}
