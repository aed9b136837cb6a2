#pragma once

#include <QList>
#include <QRegularExpression>
#include <QString>

#include <optional>
#include <utility>

// A country of phone entry; nsn is the national number after the dial code, without a leading 0.
struct PhoneCountry {
    QString iso;
    QString dialCode;
    QString flag;
    QString name;
    QList<int> nsnLengths;
    std::optional<QRegularExpression> nsnPattern;
    QString example;

    int maxNsnLength() const;
};

// Afghanistan first: it is the default country.
extern const QList<PhoneCountry> kPhoneCountries;
const PhoneCountry& defaultPhoneCountry();

struct PhoneCheck {
    std::optional<QString> errorKey; // the first rule broken, none when acceptable
    std::optional<QString> e164;     // none on error and for an empty number that was not required
    std::optional<QString> pretty;
};

QString normalizeNationalDigits(const QString& typed, const PhoneCountry& country);
PhoneCheck checkPhoneNumber(const PhoneCountry& country, const QString& typed, bool isRequired = true);
// Back from the stored E.164 form to the country and the national digits, for editing.
std::pair<PhoneCountry, QString> splitStoredPhone(const std::optional<QString>& stored);
// The text shown for an error key, with the country's example put in.
QString phoneErrorText(const QString& errorKey, const PhoneCountry& country);
// The countries of the picker's search: by name, by ISO code or by the start of the dial code.
QList<PhoneCountry> searchPhoneCountries(const QString& query);
