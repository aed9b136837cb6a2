// The activities tab's sync texts and the about tab's documents, bold runs and links.
#include "base/localization/builtin_catalogue.h"
#include "base/localization/translate.h"
#include "features/settings/about_section_state.h"
#include "features/settings/activities_section_state.h"

#include <QTimeZone>

#include <gtest/gtest.h>

namespace {

// A finished sync is shown to the minute, and a sync that never happened has two forms, the empty
// optional and the null date, which must read the same.
TEST(ActivitiesSectionTest, TheLastSyncReadsNeverUntilTheFirstAndThenItsLocalMinute)
{
    EXPECT_EQ(lastSyncText(std::nullopt), QStringLiteral("Never"));
    EXPECT_EQ(lastSyncText(QDateTime()), QStringLiteral("Never"));
    // Seconds are cut off, not rounded: 09:07:59 stays 09:07 and does not become 09:08.
    EXPECT_EQ(lastSyncText(QDateTime(QDate(2025, 3, 5), QTime(9, 7, 59))), QStringLiteral("2025-03-05 09:07"));
    EXPECT_EQ(syncMomentText(QDateTime(QDate(2024, 12, 31), QTime(23, 59))), QStringLiteral("2024-12-31 23:59"));
    // A moment given in another zone is shown in local time.
    const QDateTime local(QDate(2025, 3, 5), QTime(9, 7));
    // The UTC form of the moment carries another clock reading wherever the local zone has an
    // offset, so the text must convert back before it formats. On a machine that runs in UTC both
    // readings agree and this check cannot tell the difference.
    EXPECT_EQ(syncMomentText(local.toUTC()), QStringLiteral("2025-03-05 09:07"));
    // The hook is global and outlives the test body, so it is emptied again at the end; otherwise
    // later tests that expect English would get this language.
    kv::setTranslateHook([](const QString& key) { return BuiltinCatalogue::instance().ownText(QStringLiteral("fa"), key); });
    EXPECT_EQ(lastSyncText(std::nullopt), QStringLiteral("هرگز"));
    kv::setTranslateHook({});
}

TEST(ActivitiesSectionTest, TheButtonWaitsWhileASyncRunsAndWithoutACloudLink)
{
    SyncState state;
    // A default state, with no sync run yet, already allows the first one.
    EXPECT_TRUE(syncNowEnabled(state));
    state.status = SyncStatus::syncing;
    EXPECT_FALSE(syncNowEnabled(state));
    state.status = SyncStatus::error;
    EXPECT_TRUE(syncNowEnabled(state)) << "a failed sync may be tried again";
    state.status = SyncStatus::unlinked;
    EXPECT_FALSE(syncNowEnabled(state));
}

TEST(ActivitiesSectionTest, TheNoticeShowsOnlyWithChangesWaitingAndFillsAnyCount)
{
    // With nothing waiting the text is empty, not a sentence with a zero in it.
    EXPECT_EQ(pendingSyncText(0), QString());
    EXPECT_EQ(pendingSyncText(3), QStringLiteral("operations pending sync")) << "the built-in text has no {count}";
    // The hook changes one key and hands back the others as they are. Its text holds the
    // placeholder twice, so replacing just the first would give "3 waiting, {count} in all".
    kv::setTranslateHook([](const QString& key) {
        return key == u"operationsPendingSync" ? QStringLiteral("{count} waiting, {count} in all") : key;
    });
    EXPECT_EQ(pendingSyncText(3), QStringLiteral("3 waiting, 3 in all"));
    kv::setTranslateHook({});
}

TEST(AboutSectionTest, PashtoAndDariHaveTheirOwnDocumentAndAnyOtherLanguageTheEnglishOne)
{
    // List equality also compares the order, so the codes must come in exactly this sequence.
    EXPECT_EQ(aboutDocLanguages(), (QStringList{QStringLiteral("en"), QStringLiteral("fa"), QStringLiteral("ps")}));
    const _AboutDoc& en = aboutDocFor(QStringLiteral("en"));
    EXPECT_EQ(en.title, QStringLiteral("About Kestrovan"));
    EXPECT_EQ(aboutDocFor(QStringLiteral("fa")).title, QStringLiteral("دربارهٔ کستروان"));
    EXPECT_EQ(aboutDocFor(QStringLiteral("ps")).title, QStringLiteral("د کېسټروان په اړه"));
    // German has no document, so the lookup falls back to the English one.
    EXPECT_EQ(aboutDocFor(QStringLiteral("de")).title, en.title);
    for (const QString& code : aboutDocLanguages()) {
        const _AboutDoc& doc = aboutDocFor(code);
        EXPECT_EQ(doc.paragraphs.size(), 3) << code.toStdString();
        // The size is asserted, not just expected, because the next lines index both blocks.
        ASSERT_EQ(doc.blocks.size(), 2) << code.toStdString();
        EXPECT_EQ(doc.blocks[0].pills.size(), 3) << "the three platforms";
        EXPECT_TRUE(doc.blocks[1].pills.isEmpty());
        EXPECT_FALSE(doc.closing.isEmpty());
    }
    EXPECT_EQ(aboutLinkFor(aboutSiteAddress()), QStringLiteral("https://kestrovan.example"));
    EXPECT_EQ(aboutLinkFor(aboutMailAddress()), QStringLiteral("mailto:info@kestrovan.example"));
}

TEST(AboutSectionTest, BoldRunsSplitAParagraphIntoPlainAndBoldParts)
{
    using S = AboutSpan;
    // The markers vanish, while the spaces beside them stay in the plain parts, so joining the
    // spans gives "a b c d e".
    EXPECT_EQ(_aboutBoldSpans(QStringLiteral("a **b** c **d** e")),
              (QList<S>{{QStringLiteral("a "), false},
                        {QStringLiteral("b"), true},
                        {QStringLiteral(" c "), false},
                        {QStringLiteral("d"), true},
                        {QStringLiteral(" e"), false}}));
    // A run at either edge leaves no empty plain span: three spans come back, not five.
    EXPECT_EQ(_aboutBoldSpans(QStringLiteral("**b** c **d**")),
              (QList<S>{{QStringLiteral("b"), true}, {QStringLiteral(" c "), false}, {QStringLiteral("d"), true}}));
    EXPECT_EQ(_aboutBoldSpans(QStringLiteral("plain")), (QList<S>{{QStringLiteral("plain"), false}}));
    // A marker without a partner is ordinary text and stays visible.
    EXPECT_EQ(_aboutBoldSpans(QStringLiteral("a ** lone")), (QList<S>{{QStringLiteral("a ** lone"), false}}));
    EXPECT_EQ(_aboutBoldSpans(QStringLiteral("**a\nb**")), (QList<S>{{QStringLiteral("**a\nb**"), false}}))
        << "no run over a line break";
    EXPECT_EQ(_aboutBoldSpans(QStringLiteral("****")), (QList<S>{{QStringLiteral("****"), false}})) << "at least one character";
    // Even an empty paragraph gives one plain span, so the result is not an empty list.
    EXPECT_EQ(_aboutBoldSpans(QString()), (QList<S>{{QString(), false}}));
}

TEST(AboutSectionTest, NoTenantReadsAsADash)
{
    EXPECT_EQ(aboutTenantText(QString()), QStringLiteral("—"));
    EXPECT_EQ(aboutTenantText(QStringLiteral("tenant-a")), QStringLiteral("tenant-a"));
}

TEST(AboutSectionTest, AnAddressThatDoesNotParseGivesNoLink)
{
    // Three kinds of bad address give the same empty result: no text, words with spaces, and a
    // scheme with no host.
    EXPECT_EQ(aboutLinkFor(QString()), QString());
    EXPECT_EQ(aboutLinkFor(QStringLiteral("not a link")), QString());
    EXPECT_EQ(aboutLinkFor(QStringLiteral("https://")), QString());
}

} // namespace
