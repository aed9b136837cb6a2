/*
 * Covers the phone number rules: checking a typed number for a chosen country, splitting a stored
 * one into country and national part, and searching the country list. The tables look countries up
 * by their ISO code in the shared list kPhoneCountries, whose order matters because search results
 * keep it. A check gives either an error key or the number in two forms, and a separate function
 * turns the key into the text shown.
 */
#include "ui/state/phone_rules.h"

#include <gtest/gtest.h>

namespace {

const PhoneCountry& countryOf(const char* iso)
{
    // Returns a reference into the shared list, so nothing is copied. An unknown code throws and
    // fails the test that asked, so a typing slip in a table cannot pass unnoticed.
    for (const PhoneCountry& c : kPhoneCountries) {
        if (c.iso == QLatin1String(iso))
            return c;
    }
    throw std::invalid_argument(iso);
}

QString names(const QList<PhoneCountry>& countries)
{
    QStringList list;
    for (const PhoneCountry& c : countries)
        list.append(c.name);
    return list.join(QStringLiteral(", "));
}

} // namespace

TEST(PhoneCountries, TwentyThreeWithAfghanistanFirst)
{
    ASSERT_EQ(kPhoneCountries.size(), 23);
    EXPECT_EQ(defaultPhoneCountry().iso, QStringLiteral("AF"));
    EXPECT_EQ(kPhoneCountries.last().iso, QStringLiteral("AU"));
    EXPECT_EQ(countryOf("DE").maxNsnLength(), 11);
    // A number pattern is expected for AF and must be absent for the rest, which are judged by
    // length, as the German and Malaysian cases below show.
    for (const PhoneCountry& c : kPhoneCountries)
        EXPECT_EQ(c.nsnPattern.has_value(), c.iso == QLatin1String("AF")) << c.name.toStdString();
}

TEST(CheckPhoneNumber, TableOfTypedNumbers)
{
    struct Case {
        const char* iso;
        const char* typed;
        bool required;
        const char* errorKey; // nullptr when accepted
        const char* e164;     // nullptr when none
        const char* pretty;
    };
    // The AF forms with +93, 0093, a leading 0 or no prefix all end as the same +93791234567. For
    // refused AF numbers the key tells which rule failed: 751234567 has nine digits and a valid
    // first digit but an operator code that is not accepted, while 191234567 fails on its first
    // digit. Persian and Arabic digits are refused, not converted. For PK the dial code is dropped
    // even without a plus. DE and MY each accept two lengths.
    const Case cases[] = {
        {"AF", "+93 79 123 4567", true, nullptr, "+93791234567", "79 123 4567"},
        {"AF", "0791234567", true, nullptr, "+93791234567", "79 123 4567"},
        {"AF", "0093791234567", true, nullptr, "+93791234567", "79 123 4567"},
        {"AF", "79-123-4567", true, nullptr, "+93791234567", "79 123 4567"},
        {"AF", "202345678", true, nullptr, "+93202345678", "20 234 5678"},
        {"AF", "751234567", true, "phoneAfOperator", nullptr, nullptr},
        {"AF", "191234567", true, "phoneAfStart", nullptr, nullptr},
        {"AF", "79123456", true, "phoneAfLength", nullptr, nullptr},
        {"AF", "12345", true, "phoneAfLength", nullptr, nullptr},
        {"AF", "79123x4567", true, "phoneDigitsOnly", nullptr, nullptr},
        {"AF", "۰۷۹۱۲۳۴۵۶۷", true, "phoneDigitsOnly", nullptr, nullptr},
        {"AF", "٠٧٩١٢٣٤٥٦٧", true, "phoneDigitsOnly", nullptr, nullptr},
        {"AF", "   ", true, "phoneRequired", nullptr, nullptr},
        {"AF", "", false, nullptr, nullptr, nullptr},
        {"PK", "923001234567", true, nullptr, "+923001234567", "3001234567"},
        {"PK", "300123456", true, "phoneWrongLength", nullptr, nullptr},
        {"US", "+1 202 555 0123", true, nullptr, "+12025550123", "2025550123"},
        {"DE", "1512345678", true, nullptr, "+491512345678", "1512345678"},
        {"DE", "15123456789", true, nullptr, "+4915123456789", "15123456789"},
        {"DE", "151234567", true, "phoneWrongLength", nullptr, nullptr},
        {"MY", "123456789", true, nullptr, "+60123456789", "123456789"},
        {"MY", "1234567890", true, nullptr, "+601234567890", "1234567890"},
    };
    for (const Case& c : cases) {
        const PhoneCheck check = checkPhoneNumber(countryOf(c.iso), QString::fromUtf8(c.typed), c.required);
        const std::string label = std::string(c.iso) + " " + c.typed;
        // The three results are compared separately, because an empty number that is not required
        // has none of them: no error, but no number either.
        EXPECT_EQ(check.errorKey, c.errorKey ? std::optional(QString::fromLatin1(c.errorKey)) : std::nullopt) << label;
        EXPECT_EQ(check.e164, c.e164 ? std::optional(QString::fromLatin1(c.e164)) : std::nullopt) << label;
        EXPECT_EQ(check.pretty, c.pretty ? std::optional(QString::fromLatin1(c.pretty)) : std::nullopt) << label;
    }
}

TEST(CheckPhoneNumber, ErrorTextsCarryTheCountryExample)
{
    const PhoneCountry& af = countryOf("AF");
    EXPECT_EQ(phoneErrorText(*checkPhoneNumber(af, QStringLiteral("12345")).errorKey, af),
              QStringLiteral("An Afghan number is 9 digits after +93 — example: 791234567"));
    // The wording of a length error is shared between countries, and the example comes from the
    // country passed in.
    EXPECT_EQ(phoneErrorText(QStringLiteral("phoneWrongLength"), countryOf("TM")),
              QStringLiteral("That is the wrong number of digits — example: 65123456"));
    EXPECT_EQ(phoneErrorText(QStringLiteral("phoneRequired"), af), QStringLiteral("Phone number is required"));
}

TEST(SplitStoredPhone, FindsTheCountryByTheLongestDialCode)
{
    struct Case {
        std::optional<QString> stored;
        const char* iso;
        const char* national;
    };
    // A leading 00 reads as a plus, and a leading 0 without a dial code means a national AF
    // number. +1 belongs to the United States and to Canada, and the result is US. With +999123 no
    // dial code fits, so the default country is used and the digits are kept whole, leaving
    // nothing of the stored number lost.
    const Case cases[] = {
        {QStringLiteral("+93791234567"), "AF", "791234567"},
        {QStringLiteral("+971501234567"), "AE", "501234567"},
        {QStringLiteral("+14165550123"), "US", "4165550123"},
        {QStringLiteral("0791234567"), "AF", "791234567"},
        {QStringLiteral("+999123"), "AF", "999123"},
        {QStringLiteral("00923001234567"), "PK", "3001234567"},
        {QStringLiteral("  "), "AF", ""},
        {std::nullopt, "AF", ""},
    };
    for (const Case& c : cases) {
        const auto [country, national] = splitStoredPhone(c.stored);
        const std::string label = c.stored.value_or(QStringLiteral("<none>")).toStdString();
        EXPECT_EQ(country.iso, QLatin1String(c.iso)) << label;
        EXPECT_EQ(national, QLatin1String(c.national)) << label;
    }
}

TEST(SearchPhoneCountries, ByNameCodeOrDialCodeInListOrder)
{
    EXPECT_EQ(names(searchPhoneCountries(QStringLiteral("af"))), QStringLiteral("Afghanistan"));
    // Names match in the middle too: "in" is found in Bahrain, China and United Kingdom. The
    // results follow the list, not how well they match.
    EXPECT_EQ(names(searchPhoneCountries(QStringLiteral("in"))), QStringLiteral("India, Bahrain, China, United Kingdom"));
    const QString nines = QStringLiteral("Afghanistan, Pakistan, Iran, India, Tajikistan, Uzbekistan, Turkmenistan, Türkiye, "
                                         "United Arab Emirates, Saudi Arabia, Qatar, Kuwait, Oman, Bahrain, Iraq");
    // A plus before the digits makes no difference to the search.
    EXPECT_EQ(names(searchPhoneCountries(QStringLiteral("+9"))), nines);
    EXPECT_EQ(names(searchPhoneCountries(QStringLiteral("9"))), nines);
    // Dial codes match from their start: India's 91 contains a 1 but is not found by it.
    EXPECT_EQ(names(searchPhoneCountries(QStringLiteral("1"))), QStringLiteral("United States, Canada"));
    EXPECT_TRUE(searchPhoneCountries(QStringLiteral("xyz")).isEmpty());
    // A blank query is no filter and gives the whole list.
    EXPECT_EQ(searchPhoneCountries(QStringLiteral("  ")).size(), 23);
}
