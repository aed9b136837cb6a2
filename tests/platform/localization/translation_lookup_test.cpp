/*
 * Tests how a key becomes a text on screen and which way that text runs. A TranslationCache holds
 * the texts of a business and follows the locale; its hook connects them to kv::t, which turns to
 * the built-in English when the hook has nothing of its own. The cache by itself does not fall
 * back key by key, and several tests rest on that difference. The hook, the locale and the
 * preloaded set are shared state, which the fixture resets after each test. The last tests cover
 * the writing direction, before and after the active languages are known.
 */
#include "base/localization/builtin_catalogue.h"
#include "base/localization/translate.h"
#include "platform/localization/writing_direction.h"
#include "session/app_state.h"
#include "session/translation_cache.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

class TranslationLookupTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        kv::setTranslateHook({});
        localePod().set(QStringLiteral("en"));
        // A cache starts from the preloaded set, so one left behind would give a later test's new
        // cache texts that it did not load.
        TranslationCache::setPreloaded({});
    }
};

QList<TranslationRow> businessRows()
{
    return {
        {"en", "save", "Save"},        {"en", "cancel", "Cancel"},
        {"fa", "save", "ذخیره"},       {"fa", "save", "ذخیره کردن"}, // a later row of the same pair wins
        {"de", "cancel", "Abbrechen"},
    };
}

TEST_F(TranslationLookupTest, TheHookIsUsedWhenItHasItsOwnTextOtherwiseTheBuiltInEnglish)
{
    struct Case {
        const char* name;
        kv::TranslateHook hook;
        const char* key;
        QString expected;
    };
    // A hook has no text of its own when it answers with nothing or with the key itself. Both go
    // on to the built-in English, and a key missing there too is shown as it stands.
    const Case cases[] = {
        {"no hook gives the built-in English", {}, "enterprisePos", "Enterprise Point of Sale"},
        {"a hook with its own text wins", [](const QString&) { return QStringLiteral("متن"); }, "enterprisePos", "متن"},
        {"a hook answering nothing", [](const QString&) { return QString(); }, "enterprisePos", "Enterprise Point of Sale"},
        {"a hook answering the key itself", [](const QString& key) { return key; }, "enterprisePos", "Enterprise Point of Sale"},
        {"a key nobody knows shows as itself", [](const QString& key) { return key; }, "noSuchKeyAnywhere", "noSuchKeyAnywhere"},
    };
    for (const Case& c : cases) {
        kv::setTranslateHook(c.hook);
        EXPECT_EQ(kv::t(c.key), c.expected) << c.name;
    }
}

TEST_F(TranslationLookupTest, PlaceholdersAreFilledInTheFallbackTextAndTheCallersOwnEnglish)
{
    // The text comes from the catalogue, "{done} of {total} tasks", and is filled by name to "2 of
    // 4 tasks".
    EXPECT_EQ(kv::t("tasksCount", {{"done", "2"}, {"total", "4"}}), QStringLiteral("2 of 4 tasks"));
    // The catalogue lacks this key, so the English given by the caller is used and filled.
    EXPECT_EQ(kv::t("closedPeriodX", "Period {name} is closed", {{"name", "FY 2026"}}),
              QStringLiteral("Period FY 2026 is closed"));
    // A text from the hook goes before the caller's English, and its placeholders are filled in
    // the same way.
    kv::setTranslateHook([](const QString&) { return QStringLiteral("دوره {name} بسته است"); });
    EXPECT_EQ(kv::t("closedPeriodX", "Period {name} is closed", {{"name", "FY 2026"}}), QStringLiteral("دوره FY 2026 بسته است"));
}

TEST_F(TranslationLookupTest, CacheStartsFromThePreloadedSetAndFollowsTheLanguage)
{
    // Must come before the cache is made, because the cache takes the preloaded set as its
    // starting texts.
    TranslationCache::setPreloaded(builtinTranslationSet());
    TranslationCache cache;
    EXPECT_EQ(cache.translate("newestFirst"), QStringLiteral("Newest"));

    // The cache already exists here, so this shows that it follows the locale without being loaded
    // again.
    localePod().set(QStringLiteral("ps"));
    EXPECT_EQ(cache.translate("newestFirst"), QStringLiteral("نوي"));
    EXPECT_EQ(cache.translate("forPeriod"), BuiltinCatalogue::instance().seedText("ps", "forPeriod"));
    EXPECT_NE(cache.translate("forPeriod"), BuiltinCatalogue::instance().ownText("en", "forPeriod")) << "Pashto, not English";
}

TEST_F(TranslationLookupTest, BusinessRowsReplaceTheTextsAndWatchersAreTold)
{
    TranslationCache cache;
    QSignalSpy currentChanges(&cache.currentTranslations(), &StateNode::changed);
    cache.loadRows(businessRows());
    // Five rows arrive in one load, and watchers hear of one change, not five.
    EXPECT_EQ(currentChanges.count(), 1);

    struct Case {
        const char* locale;
        const char* key;
        QString expected;
    };
    // The fall back to English is made for a whole language. Dari has rows, so its missing
    // "cancel" shows the key; Turkish has none, so it reads the English rows.
    const Case cases[] = {
        {"en", "save", "Save"},        {"fa", "save", "ذخیره کردن"},
        {"fa", "cancel", "cancel"}, // no per-key fall back to English
        {"tr", "cancel", "Cancel"}, // a language without rows reads the English texts
        {"de", "cancel", "Abbrechen"}, {"en", "noSuchKey", "noSuchKey"},
    };
    for (const Case& c : cases) {
        localePod().set(c.locale);
        EXPECT_EQ(cache.translate(c.key), c.expected) << c.locale << " " << c.key;
    }
}

TEST_F(TranslationLookupTest, WithNoEnglishRowsAnUnknownLanguageShowsKeys)
{
    TranslationCache cache;
    // Without English rows there is nothing to fall back to, and the key is the last resort.
    cache.loadRows({{"fa", "save", "ذخیره"}});
    localePod().set(QStringLiteral("tr"));
    EXPECT_EQ(cache.translate("save"), QStringLiteral("save"));
}

TEST_F(TranslationLookupTest, TheHookKeepsTheTextsItWasMadeOver)
{
    TranslationCache cache;
    cache.loadRows(businessRows());
    localePod().set(QStringLiteral("fa"));
    // The hook is made after the locale is set because it keeps the texts of the language active
    // at that moment.
    kv::setTranslateHook(cache.hook());
    EXPECT_EQ(kv::t("save"), QStringLiteral("ذخیره کردن"));
    EXPECT_EQ(kv::t("enterprisePos"), QStringLiteral("Enterprise Point of Sale")) << "the hook answers the key: built-in English";

    localePod().set(QStringLiteral("en"));
    EXPECT_EQ(kv::t("save"), QStringLiteral("ذخیره کردن")) << "until the workspace installs a new hook";
}

TEST(WritingDirection, FollowsTheActiveLanguagesOnceTheyAreKnown)
{
    const QList<LanguageDirection> active = {{"en", false}, {"ps", true}, {"fa", true}};
    struct Case {
        const char* code;
        std::optional<QList<LanguageDirection>> languages;
        bool rtl;
    };
    // No list means that the languages are still loading, and the code alone decides, so "ar" is
    // right to left. Once a list is known it alone counts: "ar" is not in it and runs left to
    // right, and so does "fa" with an empty list.
    const Case cases[] = {
        {"en", std::nullopt, false}, {"ps", std::nullopt, true},
        {"fa", std::nullopt, true},  {"ar", std::nullopt, true},
        {"ar", active, false},       {"fa", active, true},
        {"en", active, false},       {"fa", QList<LanguageDirection>{}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(isRightToLeft(c.code, c.languages), c.rtl) << c.code << (c.languages ? " loaded" : " loading");
}

TEST(WritingDirection, DariAndPashtoCodesIncludeTheOlderDariCodes)
{
    // This goes by the code alone and is narrower than the direction: Arabic runs right to left
    // while loading but is not one of these languages.
    for (const char* code : {"fa", "ps", "prs", "dr"})
        EXPECT_TRUE(isDariOrPashto(code)) << code;
    for (const char* code : {"en", "ar", ""})
        EXPECT_FALSE(isDariOrPashto(code)) << code;
}

} // namespace
