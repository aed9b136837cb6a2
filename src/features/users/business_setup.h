#pragma once

#include "domain/users/business_setup_service.h"
#include "ui/state/phone_rules.h"

#include <QDateTime>
#include <QString>

#include <optional>

// What the set-up form holds.
struct BusinessSetupForm {
    QString nameEn;
    QString nameLocal;
    PhoneCountry country = defaultPhoneCountry();
    QString phone;
    QString email;
    QString address;

    struct Check {
        std::optional<QString> nameError;
        std::optional<QString> phoneError;
        QString e164; // the number to store once both pass
        bool ok() const { return !nameError && !phoneError; }
    };
    Check validate() const;
    // The values to store once the check passed: trimmed texts and the number in E.164 form.
    BusinessSetupValues values(const QString& e164) const;
};
