/*
 * Pins the built-in texts: the key list with its order and repeats, sample texts in three
 * languages, and what happens when a text is missing. The tests only read the one shared instance,
 * so they can run in any order. ownText() answers for one language alone and is empty when it has
 * no text, while seedText() and table() fill the gap from English.
 */
#include "core/localization/builtin_catalogue.h"

#include <QSet>

#include <gtest/gtest.h>

namespace {
const BuiltinCatalogue& catalogue() { return BuiltinCatalogue::instance(); }
}

TEST(BuiltinCatalogue, HoldsTheWholeKeyListInOrderWithItsThreeRepeatedKeys)
{
    const QStringList& keys = catalogue().keys();
    // Stops the test on a wrong size, so first() and last() are not called on an empty list.
    // Adding a key changes this number and, if the key is new, the size of the Dari table checked
    // further down.
    ASSERT_EQ(keys.size(), 3237);
    EXPECT_EQ(keys.first(), QStringLiteral("deleteInvoice"));
    EXPECT_EQ(keys.last(), QStringLiteral("rateCalcApply"));

    QHash<QString, int> seen;
    for (const QString& key : keys)
        ++seen[key];
    QStringList repeated;
    for (auto it = seen.cbegin(); it != seen.cend(); ++it) {
        if (it.value() > 1)
            repeated.append(it.key());
    }
    // QHash gives its keys in no fixed order, so they are sorted before the comparison.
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
    // The literals are read as UTF-8, and placeholders such as {unit} are compared as they stand,
    // since the catalogue returns them unfilled.
    for (const Case& c : cases)
        EXPECT_EQ(catalogue().ownText(c.language, c.key), QString::fromUtf8(c.text)) << c.language << " " << c.key;
}

TEST(BuiltinCatalogue, ATextMissingInPashtoOrDariFallsBackToEnglishThenToTheKey)
{
    // Shows that Pashto has no text of its own here, so the English one on the next line can only
    // come from the fallback.
    EXPECT_TRUE(catalogue().ownText("ps", "forPeriod").isEmpty());
    EXPECT_EQ(catalogue().seedText("ps", "forPeriod"), QStringLiteral("For the Period {from} - {to}"));
    EXPECT_EQ(catalogue().seedText("fa", "asOfDate"), QStringLiteral("As of {date}"));
    // A key that no language knows comes back as itself.
    EXPECT_EQ(catalogue().seedText("fa", "notInTheList"), QStringLiteral("notInTheList"));

    const QHash<QString, QString> dari = catalogue().table("fa");
    // The 3237 listed keys include three that occur twice, and 3237 - 3 = 3234.
    EXPECT_EQ(dari.size(), 3234) << "one text per distinct key";
    EXPECT_EQ(dari.value("asOfDate"), QStringLiteral("As of {date}"));
    EXPECT_EQ(dari.value("newestFirst"), QStringLiteral("جدیدترین"));
}

TEST(BuiltinCatalogue, DariTextsKeepTheirZeroWidthNonJoiners)
{
    // U+200C has no width, so its loss is easily missed by eye when the texts are edited or
    // converted.
    EXPECT_TRUE(catalogue().ownText("fa", "notes").contains(QChar(0x200C)));
}

TEST(BuiltinCatalogue, TheStartUpStepKeysHaveNoTextSoTheSplashShowsItsLabels)
{
    // These keys have to stay out of keys() as well: a listed key without an English text fails
    // EveryKeyHasAnEnglishText, and one with a text fails here.
    for (const char* key : {"initStepOpeningDb", "initStepLoadingTranslations", "initStepInitServices", "initStepPreparingWorkspace"})
        EXPECT_TRUE(catalogue().ownText("en", key).isEmpty()) << key;
}
