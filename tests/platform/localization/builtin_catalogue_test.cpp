/*
 * Pins what the compiled-in text catalogue holds and how it answers. Most tests walk the key list
 * of the shared instance and look up each key by language code, so a lost text, a changed count or
 * a broken placeholder fails here. ownText gives what a language itself holds and is empty when
 * there is nothing, while seedText goes on to English and then to the key. The fallback needs
 * gaps, so it is tested on a small catalogue parsed from JSON. Two lists exempt entries from the
 * translation checks, and a later test checks those lists in turn.
 */
#include "base/localization/builtin_catalogue.h"

#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

namespace {
const BuiltinCatalogue& catalogue()
{
    return BuiltinCatalogue::instance();
}
} // namespace

TEST(BuiltinCatalogue, HoldsTheWholeKeyListInOrderWithItsThreeRepeatedKeys)
{
    const QStringList& keys = catalogue().keys();
    // Counts list entries, not distinct keys. Stopping here on a mismatch also keeps first() and
    // last() from being called on an empty list.
    ASSERT_EQ(keys.size(), 3975);
    EXPECT_EQ(keys.first(), QStringLiteral("deleteInvoice"));
    EXPECT_EQ(keys.last(), QStringLiteral("payrollPaidWhole"));

    QHash<QString, int> seen;
    for (const QString& key : keys)
        ++seen[key];
    QStringList repeated;
    for (auto it = seen.cbegin(); it != seen.cend(); ++it) {
        if (it.value() > 1)
            repeated.append(it.key());
    }
    // QHash iterates in no fixed order, so the list is sorted before it is compared.
    repeated.sort();
    EXPECT_EQ(repeated, (QStringList{"currencies", "enterValidAmount", "reference"}));
}

TEST(BuiltinCatalogue, EveryKeyHasAnEnglishText)
{
    for (const QString& key : catalogue().keys())
        EXPECT_FALSE(catalogue().ownText("en", key).isEmpty()) << key.toStdString();
}

TEST(BuiltinCatalogue, KnownTextsPerLanguage)
{
    struct Case {
        const char* language;
        const char* key;
        const char* text;
    };
    const Case cases[] = {
        {"en", "newestFirst", "Newest"},
        {"ps", "newestFirst", "نوي"},
        {"fa", "newestFirst", "جدیدترین"},
        {"en", "allJournalEntries", "All Journals"},
        {"ps", "allJournalEntries", "ټولې روزنامچې"},
        {"fa", "allJournalEntries", "همه ژورنالها"},
        {"en", "stockQuantitiesPerUnit", "Quantities are per {unit}"},
        {"ps", "stockQuantitiesPerUnit", "مقدارونه د هر {unit} له مخې دي"},
        {"fa", "stockQuantitiesPerUnit", "مقدارها بر اساس هر {unit} است"},
        {"en", "forPeriod", "For the Period {from} - {to}"},
        {"en", "asOfDate", "As of {date}"},
        {"en", "loanType_personal", "Personal Loan"},
        {"ps", "loanType_personal", "شخصي پور"},
        {"fa", "loanType_personal", "قرض شخصی"},
        {"en", "enterprisePos", "Enterprise Point of Sale"},
        {"en", "systemInitialization", "System Initialization"},
        {"en", "tasksCount", "{done} of {total} tasks"},
        {"en", "done", "DONE"},
        {"en", "currencies", "Currencies"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(catalogue().ownText(c.language, c.key), QString::fromUtf8(c.text)) << c.language << " " << c.key;
}

TEST(BuiltinCatalogue, ATextMissingInPashtoOrDariFallsBackToEnglishThenToTheKey)
{
    // The compiled catalogue has every text, so the fallback is shown on a small one.
    const BuiltinCatalogue small(QByteArrayLiteral(R"([
        ["forPeriod", "For the Period {from} - {to}", "", ""],
        ["newestFirst", "Newest", "\u0646\u0648\u064a", ""],
        ["blank", "", "", ""],
        ["newestFirst", "Second entry", "y", "z"]
    ])"));
    // keys() keeps the list as written, repeats included; it is the lookup that settles on one
    // entry per key.
    EXPECT_EQ(small.keys(), (QStringList{"forPeriod", "newestFirst", "blank", "newestFirst"}));
    // An empty string in the list counts as no text: ownText reports the gap, and seedText fills
    // it from English.
    EXPECT_TRUE(small.ownText("ps", "forPeriod").isEmpty());
    EXPECT_EQ(small.seedText("ps", "forPeriod"), QStringLiteral("For the Period {from} - {to}"));
    EXPECT_EQ(small.seedText("fa", "forPeriod"), QStringLiteral("For the Period {from} - {to}"));
    EXPECT_EQ(small.seedText("en", "newestFirst"), QStringLiteral("Newest")) << "a repeated key keeps its first text";
    EXPECT_EQ(small.seedText("ps", "newestFirst"), QStringLiteral("نوي"));
    // This entry is empty in all three languages, so the lookup passes Dari and English and ends
    // at the key.
    EXPECT_EQ(small.seedText("fa", "blank"), QStringLiteral("blank"));
    // A key outside the list takes the same last step as a blank entry and comes back as itself.
    EXPECT_EQ(catalogue().seedText("fa", "notInTheList"), QStringLiteral("notInTheList"));

    const QHash<QString, QString> dari = catalogue().table("fa");
    // 3975 entries less the second occurrence of the three repeated keys gives 3972.
    EXPECT_EQ(dari.size(), 3972) << "one text per distinct key";
    EXPECT_EQ(dari.value("newestFirst"), QStringLiteral("جدیدترین"));

    // The top level must be a JSON array; an object is refused in the constructor, not read as an
    // empty catalogue.
    EXPECT_THROW(BuiltinCatalogue(QByteArrayLiteral("{\"not\": \"a list\"}")), std::logic_error);
}

namespace {

// Entries that are only a code, a symbol or an example address: the same in every language.
const QSet<QString> codeOnlyKeys = {
    QStringLiteral("hintEmail"),
    QStringLiteral("imei"),
    QStringLiteral("auditRecord_product_imeis"),
};

// One-word keys whose English text is that word as it stands inside a sentence.
const QSet<QString> keysThatAreTheirEnglishText = {QStringLiteral("only"), QStringLiteral("client"), QStringLiteral("clients")};

// Tells a translated text from an English one left in place. Digits and punctuation do not count,
// so a text of Persian digits alone would not pass as translated.
bool hasArabicLetter(const QString& text)
{
    for (const QChar c : text) {
        if (c.isLetter() && c.script() == QChar::Script_Arabic)
            return true;
    }
    return false;
}

const QRegularExpression& placeholder()
{
    // Compiled once and shared by the tests. It needs at least one letter, digit or underscore
    // between the braces: "{unit}" matches, while "{}" and "{a b}" do not and are left for the
    // stray brace test to find.
    static const QRegularExpression pattern(QStringLiteral("\\{[A-Za-z0-9_]+\\}"));
    return pattern;
}

// Returns a set, so a translation may put {total} before {done} or repeat a name and still agree
// with the English.
QSet<QString> placeholdersOf(const QString& text)
{
    QSet<QString> names;
    for (auto it = placeholder().globalMatch(text); it.hasNext();)
        names.insert(it.next().captured());
    return names;
}

} // namespace

TEST(BuiltinCatalogue, EveryEntryHasItsOwnTextInAllThreeLanguagesWithTheSamePlaceholders)
{
    int checked = 0;
    for (const QString& key : catalogue().keys()) {
        SCOPED_TRACE(key.toStdString());
        const QString english = catalogue().ownText("en", key);
        const QString pashto = catalogue().ownText("ps", key);
        const QString dari = catalogue().ownText("fa", key);
        // Trimmed first, so a text of spaces counts as missing. ASSERT ends the whole test at the
        // first such key, while the EXPECT checks below go on to the next one.
        ASSERT_FALSE(english.trimmed().isEmpty());
        ASSERT_FALSE(pashto.trimmed().isEmpty());
        ASSERT_FALSE(dari.trimmed().isEmpty());
        if (!keysThatAreTheirEnglishText.contains(key)) {
            EXPECT_NE(english, key) << "the English is a text, not the key";
        }
        if (!codeOnlyKeys.contains(key)) {
            EXPECT_TRUE(hasArabicLetter(pashto)) << pashto.toStdString();
            EXPECT_TRUE(hasArabicLetter(dari)) << dari.toStdString();
        }
        // The English names are the reference: a name misspelt in a translation would stay on
        // screen unfilled, because callers fill placeholders by name.
        const QSet<QString> names = placeholdersOf(english);
        EXPECT_EQ(placeholdersOf(pashto), names) << pashto.toStdString();
        EXPECT_EQ(placeholdersOf(dari), names) << dari.toStdString();
        ++checked;
    }
    EXPECT_EQ(checked, catalogue().keys().size());
}

TEST(BuiltinCatalogue, TheExceptionListsNameEntriesThatNeedThem)
{
    // A listed entry that has been translated, or renamed away, no longer belongs on the list.
    const QSet<QString> keys(catalogue().keys().cbegin(), catalogue().keys().cend());
    for (const QString& key : codeOnlyKeys) {
        SCOPED_TRACE(key.toStdString());
        ASSERT_TRUE(keys.contains(key));
        EXPECT_FALSE(hasArabicLetter(catalogue().ownText("ps", key)));
        EXPECT_FALSE(hasArabicLetter(catalogue().ownText("fa", key)));
    }
    // An absent key has an empty text, which differs from the key, so a renamed entry fails here
    // too.
    for (const QString& key : keysThatAreTheirEnglishText) {
        EXPECT_EQ(catalogue().ownText("en", key), key);
    }
}

TEST(BuiltinCatalogue, NoTextHasAStrayBrace)
{
    // A brace left open would show raw on screen, and its placeholder would never be replaced.
    for (const QString& key : catalogue().keys()) {
        for (const char* language : {"en", "ps", "fa"}) {
            QString text = catalogue().ownText(language, key);
            // Takes out the well-formed placeholders, so a brace that remains is stray: "{from} -
            // {to" leaves " - {to".
            text.remove(placeholder());
            EXPECT_FALSE(text.contains(u'{') || text.contains(u'}')) << language << " " << key.toStdString();
        }
    }
}

TEST(BuiltinCatalogue, DariTextsKeepTheirZeroWidthNonJoiners)
{
    // U+200C is invisible, so a text that lost it in an editor or a conversion would look almost
    // the same in the source. One text known to hold it stands for the rest.
    EXPECT_TRUE(catalogue().ownText("fa", "notes").contains(QChar(0x200C)));
}

TEST(BuiltinCatalogue, TheStartUpStepKeysHaveNoTextSoTheSplashShowsItsLabels)
{
    for (const char* key :
         {"initStepOpeningDb", "initStepLoadingTranslations", "initStepInitServices", "initStepPreparingWorkspace"})
        EXPECT_TRUE(catalogue().ownText("en", key).isEmpty()) << key;
}
