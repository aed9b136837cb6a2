#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The registration form's checks and the language chip, without widgets. Each error is the
// translated message of the first rule its field breaks.
struct RegisterForm {
    QString name;
    QString email;
    QString password;
    QString confirmation;

    struct Errors {
        std::optional<QString> name;
        std::optional<QString> email;
        std::optional<QString> password;
        std::optional<QString> confirmation;
        bool ok() const { return !name && !email && !password && !confirmation; }
    };
    Errors validate() const;

    // What registration is given: e-mail and name trimmed, the password as typed.
    QString submittedEmail() const { return email.trimmed(); }
    QString submittedName() const { return name.trimmed(); }
};

// The chip's label: the language after the current one in the seeded order.
QString nextLanguageChipLabel(const QString& currentCode);

// The active language after current, wrapping round; current when none is active.
QString nextLocaleCode(const QStringList& activeCodes, const QString& current);
