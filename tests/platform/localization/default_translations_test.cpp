/*
 * Tests the pure part of seeding, on lists of rows without a database. It checks the built-in
 * languages, the row count that decides whether to seed, the rows still missing from a business,
 * and the rewording of former texts. The number of entries, repeats included, is the measure that
 * the counts here are built on.
 */
#include "base/localization/builtin_catalogue.h"
#include "platform/localization/default_translations.h"

#include <gtest/gtest.h>

namespace {
const qsizetype entries = 3975;
}

TEST(DefaultTranslations, BuiltInLanguagesInSeedingOrder)
{
    // The order matters: the missing rows come out grouped by language in this same order.
    const auto& languages = builtinLanguages();
    ASSERT_EQ(languages.size(), 3);
    EXPECT_EQ(languages[0].code, "en");
    EXPECT_FALSE(languages[0].isRtl);
    EXPECT_EQ(languages[1].code, "ps");
    EXPECT_TRUE(languages[1].isRtl);
    EXPECT_EQ(languages[1].nameNative, QStringLiteral("پښتو"));
    EXPECT_EQ(languages[2].code, "fa");
    EXPECT_EQ(languages[2].nameEn, "Dari");
    EXPECT_EQ(languages[2].nameNative, QStringLiteral("دری"));
    EXPECT_EQ(languages[2].flag, QStringLiteral("🇦🇫"));
    EXPECT_EQ(retiredLanguageCodes(), (QStringList{"ar", "prs"}));
}

TEST(DefaultTranslations, SeedsOnlyWhileEnglishRowsAreFewerThanTheListEntries)
{
    // The argument is the number of English rows a business has. 3974 still needs seeding, 3975
    // does not, and extra rows do no harm.
    EXPECT_TRUE(translationsNeedSeeding(0));
    EXPECT_TRUE(translationsNeedSeeding(entries - 1));
    EXPECT_FALSE(translationsNeedSeeding(entries));
    EXPECT_FALSE(translationsNeedSeeding(entries + 5));
}

TEST(DefaultTranslations, AnEmptyBusinessGetsOneRowPerListEntryAndLanguage)
{
    const QList<TranslationRow> rows = missingTranslationRows({});
    // 3 × 3975 = 11925 rows, since a repeated key gets a row for each of its entries.
    ASSERT_EQ(rows.size(), 3 * entries);
    EXPECT_EQ(rows.first(), (TranslationRow{"en", "deleteInvoice", "Delete Invoice"}));
    // The English rows fill indexes 0 to 3974, so index 3975 is the first Pashto row.
    EXPECT_EQ(rows[entries].languageCode, "ps");
    EXPECT_EQ(rows.last().languageCode, "fa");
    EXPECT_EQ(rows.last().key, "payrollPaidWhole");

    int currencyRows = 0;
    for (const TranslationRow& row : rows) {
        if (row.languageCode == "fa" && row.key == "currencies") {
            ++currencyRows;
            EXPECT_EQ(row.value, QStringLiteral("اسعار")) << "the repeated entry takes the first text";
        }
        if (row.languageCode == "ps" && row.key == "forPeriod") {
            EXPECT_EQ(row.value, BuiltinCatalogue::instance().ownText("ps", "forPeriod"));
        }
    }
    EXPECT_EQ(currencyRows, 2);
}

TEST(DefaultTranslations, OnlyAbsentPairsArePreparedAndExistingTextsAreNotTouched)
{
    QList<TranslationRow> present;
    for (const QString& key : BuiltinCatalogue::instance().keys())
        present.append({"en", key, "user text"});
    present.append({"fa", "save", "ذخیره"});

    // Presence is judged by the pair of language and key, never by the value, so "user text"
    // counts as present.
    const QList<TranslationRow> rows = missingTranslationRows(presentTranslationPairs(present));
    // The English third is complete and one Dari pair is there: 2 × 3975 - 1 = 7949 rows remain.
    EXPECT_EQ(rows.size(), 2 * entries - 1);
    for (const TranslationRow& row : rows) {
        EXPECT_NE(row.languageCode, "en");
        EXPECT_FALSE(row.languageCode == "fa" && row.key == "save");
    }
}

TEST(DefaultTranslations, RetiredTextsAreRewordedUnlessAUserChangedThem)
{
    const QList<TranslationRow> before = {
        {"en", "allJournalEntries", "All Entries"},
        {"en", "journalVoucher", "My vouchers"},
        {"ps", "allJournalEntries", "All Entries"},
        {"en", "todayExchanges", "Today Journal"},
    };
    // A row is reworded when its language, key and present value match a former text. "My
    // vouchers" matches none, so it is taken as the user's own and stays.
    const QList<TranslationRow> after = applyRetiredTextUpdates(before, retiredTextUpdates());
    EXPECT_EQ(after[0].value, "All Journals");
    EXPECT_EQ(after[1].value, "My vouchers");
    EXPECT_EQ(after[2].value, "All Entries") << "only the language whose former text it is";
    EXPECT_EQ(after[3].value, "Today's Journal Vouchers (JV)");
}
