/*
 * Checks and converts what the set-up form holds: validate gives the errors and the E.164 number,
 * and values joins that number with the trimmed texts.
 */
#include "features/users/business_setup.h"

#include "base/localization/translate.h"

BusinessSetupForm::Check BusinessSetupForm::validate() const
{
    Check check;
    if (nameEn.trimmed().isEmpty())
        check.nameError = kv::t(QStringLiteral("businessNameRequired"), QStringLiteral("Business name is required"));
    const PhoneCheck phoneCheck = checkPhoneNumber(country, phone, true);
    if (phoneCheck.errorKey)
        check.phoneError = phoneErrorText(*phoneCheck.errorKey, country);
    // Empty when the phone check yields no number.
    check.e164 = phoneCheck.e164.value_or(QString());
    return check;
}

BusinessSetupValues BusinessSetupForm::values(const QString& e164) const
{
    return {nameEn.trimmed(), nameLocal.trimmed(), e164, email.trimmed(), address.trimmed()};
}
