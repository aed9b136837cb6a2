/*
 * Checks typed phone numbers against a table of countries and converts between typed, stored and
 * displayed forms. checkPhoneNumber() reduces the text to bare national digits with
 * normalizeNationalDigits(), tests them against the country's rules, and returns either an error
 * key, which phoneErrorText() turns into words, or the number with its dial code.
 * splitStoredPhone() goes the other way, finding the country from the dial code. The table's first
 * entry serves as the default and the fallback, so its order matters.
 */
#include "ui/state/phone_rules.h"

#include "base/localization/translate.h"

#include <QHash>

#include <algorithm>

namespace {

const QRegularExpression& afghanNsnPattern()
{
    // Nine digits starting with 2 to 7. The anchors matter, since match() would otherwise accept a
    // fitting run inside a longer number.
    static const QRegularExpression pattern(QStringLiteral("^(?:7\\d{8}|[2-6]\\d{8})$"));
    return pattern;
}

PhoneCountry country(const char* iso, const char* name, const char* dialCode, const char* flag, QList<int> lengths,
                     const char* example)
{
    // The nullopt is nsnPattern: a country starts with lengths alone, and a pattern is put in
    // afterwards. The values follow the field order of PhoneCountry, not that of the parameters.
    return {QString::fromUtf8(iso),    QString::fromUtf8(dialCode), QString::fromUtf8(flag),
            QString::fromUtf8(name),   std::move(lengths),          std::nullopt,
            QString::fromUtf8(example)};
}

QList<PhoneCountry> makeCountries()
{
    QList<PhoneCountry> list = {
        country("AF", "Afghanistan", "93", "🇦🇫", {9}, "791234567"),
        country("PK", "Pakistan", "92", "🇵🇰", {10}, "3001234567"),
        country("IR", "Iran", "98", "🇮🇷", {10}, "9123456789"),
        country("IN", "India", "91", "🇮🇳", {10}, "9876543210"),
        country("TJ", "Tajikistan", "992", "🇹🇯", {9}, "917123456"),
        country("UZ", "Uzbekistan", "998", "🇺🇿", {9}, "901234567"),
        country("TM", "Turkmenistan", "993", "🇹🇲", {8}, "65123456"),
        country("TR", "Türkiye", "90", "🇹🇷", {10}, "5321234567"),
        country("AE", "United Arab Emirates", "971", "🇦🇪", {9}, "501234567"),
        country("SA", "Saudi Arabia", "966", "🇸🇦", {9}, "512345678"),
        country("QA", "Qatar", "974", "🇶🇦", {8}, "33123456"),
        country("KW", "Kuwait", "965", "🇰🇼", {8}, "51234567"),
        country("OM", "Oman", "968", "🇴🇲", {8}, "92123456"),
        country("BH", "Bahrain", "973", "🇧🇭", {8}, "36001234"),
        country("IQ", "Iraq", "964", "🇮🇶", {10}, "7912345678"),
        country("CN", "China", "86", "🇨🇳", {11}, "13812345678"),
        country("MY", "Malaysia", "60", "🇲🇾", {9, 10}, "123456789"),
        country("GB", "United Kingdom", "44", "🇬🇧", {10}, "7400123456"),
        country("DE", "Germany", "49", "🇩🇪", {10, 11}, "15123456789"),
        country("NL", "Netherlands", "31", "🇳🇱", {9}, "612345678"),
        country("US", "United States", "1", "🇺🇸", {10}, "2025550123"),
        country("CA", "Canada", "1", "🇨🇦", {10}, "4165550123"),
        country("AU", "Australia", "61", "🇦🇺", {9}, "412345678"),
    };
    // Relies on Afghanistan being the first entry; with another country there, the pattern would
    // land on the wrong one.
    list.first().nsnPattern = afghanNsnPattern();
    return list;
}

bool hasLatinLetter(const QString& text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); });
}

QString prettyNationalNumber(const QString& digits, const PhoneCountry& country)
{
    // Groups 2-3-4, so 791234567 reads "79 123 4567". Numbers of other countries come back
    // ungrouped.
    if (country.iso == u"AF" && digits.size() == 9)
        return digits.left(2) + u' ' + digits.mid(2, 3) + u' ' + digits.mid(5);
    return digits;
}

PhoneCheck failed(const char* key)
{
    return {QString::fromLatin1(key), std::nullopt, std::nullopt};
}

} // namespace

const QList<PhoneCountry> kPhoneCountries = makeCountries();

int PhoneCountry::maxNsnLength() const
{
    // max_element on an empty list returns end(), which must not be dereferenced.
    return nsnLengths.isEmpty() ? 0 : *std::max_element(nsnLengths.begin(), nsnLengths.end());
}

const PhoneCountry& defaultPhoneCountry()
{
    return kPhoneCountries.first();
}

QString normalizeNationalDigits(const QString& typed, const PhoneCountry& country)
{
    // Only ASCII digits count: digits of other scripts are dropped with the punctuation.
    QString digits;
    for (QChar c : typed) {
        if ((c >= u'0' && c <= u'9') || c == u'+')
            digits.append(c);
    }
    // The plus goes first so that a following 00 is seen at the start; pluses further in are
    // dropped after that.
    if (digits.startsWith(u'+'))
        digits.remove(0, 1);
    if (digits.startsWith(QLatin1String("00")))
        digits.remove(0, 2);
    digits.remove(u'+');
    // The length test tells a dial code from a national number that merely begins with the same
    // digits. For India, 9198765432 has 10 digits and stays whole, while 919876543210 has 12 and
    // loses its 91.
    if (digits.startsWith(country.dialCode) && digits.size() > country.maxNsnLength())
        digits.remove(0, country.dialCode.size());
    // Leading zeros go last, because one may stand behind the dial code: "+93 (0)79 123 4567"
    // becomes 930791234567, then 0791234567, then 791234567.
    qsizetype zeros = 0;
    while (zeros < digits.size() && digits.at(zeros) == u'0')
        ++zeros;
    return digits.mid(zeros);
}

PhoneCheck checkPhoneNumber(const PhoneCountry& country, const QString& typed, bool isRequired)
{
    const QString text = typed.trimmed();
    if (text.isEmpty())
        return isRequired ? failed("phoneRequired") : PhoneCheck{};
    // Must come before normalizing, which drops letters silently: "79a1234567" would otherwise
    // pass as 791234567.
    if (hasLatinLetter(text))
        return failed("phoneDigitsOnly");
    const QString digits = normalizeNationalDigits(text, country);
    // Reached by text with no usable digits, such as lone punctuation, or by zeros alone.
    if (digits.isEmpty())
        return failed("phoneDigitsOnly");

    if (country.iso == u"AF") {
        static const QStringList operators = {
            QStringLiteral("70"), QStringLiteral("71"), QStringLiteral("72"), QStringLiteral("73"), QStringLiteral("74"),
            QStringLiteral("76"), QStringLiteral("77"), QStringLiteral("78"), QStringLiteral("79"),
        };
        // Length is tested before the pattern so that each failure gets its own message; once nine
        // digits are certain, the pattern can fail only on the first digit.
        if (digits.size() != 9)
            return failed("phoneAfLength");
        if (!afghanNsnPattern().match(digits).hasMatch())
            return failed("phoneAfStart");
        // Land lines starting with 2 to 6 skip this test. A number such as 751234567 fits the
        // pattern but is refused here, as 75 is not in the list.
        if (digits.startsWith(u'7') && !operators.contains(digits.left(2)))
            return failed("phoneAfOperator");
    } else {
        // The length must equal one of those listed, not fall between them.
        if (!country.nsnLengths.contains(int(digits.size())))
            return failed("phoneWrongLength");
        if (country.nsnPattern && !country.nsnPattern->match(digits).hasMatch())
            return failed("phoneInvalid");
    }
    // For Afghanistan and 791234567 this gives "+93791234567" and "79 123 4567".
    return {std::nullopt, u'+' + country.dialCode + digits, prettyNationalNumber(digits, country)};
}

std::pair<PhoneCountry, QString> splitStoredPhone(const std::optional<QString>& stored)
{
    const QString text = stored.value_or(QString()).trimmed();
    const PhoneCountry& first = defaultPhoneCountry();
    if (text.isEmpty())
        return {first, QString()};
    // Without an international prefix the dial code is unknown, so the text is read as a number of
    // the default country.
    if (!text.startsWith(u'+') && !text.startsWith(QLatin1String("00")))
        return {first, normalizeNationalDigits(text, first)};

    QString digits;
    for (QChar c : text) {
        if (c >= u'0' && c <= u'9')
            digits.append(c);
    }
    if (digits.startsWith(QLatin1String("00")))
        digits.remove(0, 2);
    // Longest dial code first; equal lengths keep the list order (the United States before Canada).
    QList<PhoneCountry> byCodeLength = kPhoneCountries;
    // Sorts a copy, since the shared table's order also decides the default country and the search
    // results.
    std::stable_sort(byCodeLength.begin(), byCodeLength.end(),
                     [](const PhoneCountry& a, const PhoneCountry& b) { return a.dialCode.size() > b.dialCode.size(); });
    for (const PhoneCountry& candidate : byCodeLength) {
        // A dial code with nothing after it does not match. The national digits are returned
        // without a length check: "+93791234567" gives Afghanistan and 791234567.
        if (digits.startsWith(candidate.dialCode) && digits.size() > candidate.dialCode.size())
            return {candidate, digits.mid(candidate.dialCode.size())};
    }
    // No listed dial code fits, so the digits are kept under the default country.
    return {first, normalizeNationalDigits(text, first)};
}

QString phoneErrorText(const QString& errorKey, const PhoneCountry& country)
{
    static const QHash<QString, QString> english = {
        {QStringLiteral("phoneRequired"), QStringLiteral("Phone number is required")},
        {QStringLiteral("phoneDigitsOnly"), QStringLiteral("Enter the number in digits only")},
        {QStringLiteral("phoneAfLength"), QStringLiteral("An Afghan number is 9 digits after +93 — example: {example}")},
        {QStringLiteral("phoneAfStart"),
         QStringLiteral("An Afghan number starts with 7 (mobile) or 2-6 (land line) — example: {example}")},
        {QStringLiteral("phoneAfOperator"),
         QStringLiteral("No Afghan network uses that prefix — mobiles run 070-074 and 076-079")},
        {QStringLiteral("phoneWrongLength"), QStringLiteral("That is the wrong number of digits — example: {example}")},
        {QStringLiteral("phoneInvalid"), QStringLiteral("Enter a valid phone number — example: {example}")},
    };
    // A key missing from the table serves as its own fallback text.
    return kv::t(errorKey, english.value(errorKey, errorKey), {{QStringLiteral("example"), country.example}});
}

QList<PhoneCountry> searchPhoneCountries(const QString& query)
{
    const QString q = query.trimmed().toLower();
    if (q.isEmpty())
        return kPhoneCountries;
    QString d;
    for (QChar c : q) {
        if (c >= u'0' && c <= u'9')
            d.append(c);
    }
    QList<PhoneCountry> matches;
    for (const PhoneCountry& c : kPhoneCountries) {
        // The ISO code must match whole but the name may match anywhere: "us" finds the United
        // States by code and Australia by name. The check on d is needed because every string
        // starts with an empty one, which would make every country match.
        if (c.name.toLower().contains(q) || c.iso.toLower() == q || (!d.isEmpty() && c.dialCode.startsWith(d)))
            matches.append(c);
    }
    return matches;
}
