#pragma once

#include "ui/state/phone_rules.h"

#include <QDateTime>
#include <QString>

#include <optional>

class AppDatabase;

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
};

// The values stored for a tenant: trimmed texts, the phone in E.164 form.
struct BusinessSetupValues {
    QString nameEn;
    QString nameLocal;
    QString phone;
    QString email;
    QString address;

    static BusinessSetupValues from(const BusinessSetupForm& form, const QString& e164);
};

// Stores the five business settings of the tenant (the row of lowest id per key is replaced,
// else one is inserted) and, when the tenant has no branch, its default branch; all in one
// transaction, every row queued for the cloud. True when the branch was added. Running it again
// replaces the same rows and adds no second branch.
bool saveBusinessSetup(AppDatabase& db, const QString& tenantId, const BusinessSetupValues& values, const QDateTime& now);
