/*
 * Runs the seeding of languages and translations against a real business database and reads the
 * result back. The number of English rows decides the path: below the size of the key list,
 * missing rows are added and retired languages removed; at or above it, former texts are reworded
 * and nothing is added. The fixture records each update notification, and together with SQLite's
 * change counter this shows what was written and in how many batches. The last tests follow the
 * seeded rows onward, through the cache and hook to a shown text, and through the active languages
 * to the writing direction.
 */
#include "base/localization/builtin_catalogue.h"
#include "base/localization/translate.h"
#include "platform/business_files/active_account.h"
#include "platform/localization/default_translations.h"
#include "platform/localization/translation_seeding.h"
#include "session/active_languages.h"
#include "session/app_state.h"
#include "session/translation_cache.h"
#include "support/business_file.h"

#include <gtest/gtest.h>

namespace {

class TranslationSeedingTest : public BusinessFileTest {
protected:
    void SetUp() override
    {
        BusinessFileTest::SetUp();
        // The base SetUp has to run first, as it provides the connection. Each call adds one set
        // of table names, so the length of the list is the number of notifications.
        m_listener = connection().addUpdateListener([this](const QSet<QString>& tables) { m_announced.append(tables); });
    }
    void TearDown() override
    {
        // The listener captures this fixture, so it is removed while both the fixture and the
        // connection still exist.
        connection().removeUpdateListener(m_listener);
        kv::setTranslateHook({});
        localePod().set(QStringLiteral("en"));
        TranslationCache::setPreloaded({});
        // The active account only borrows the database, so it is cleared before the base fixture
        // takes the database down. Invalidating the provider drops the language list it had read
        // from there.
        ActiveAccount::clear();
        activeLanguagesProvider().invalidate();
        BusinessFileTest::TearDown();
    }

    // SQLite counts the rows inserted, updated or deleted since the connection was opened. An
    // equal count before and after a call therefore means that the call changed no row, even if no
    // notification was sent.
    qint64 totalChanges() { return db().customSelect(QStringLiteral("SELECT total_changes()")).scalar().toInt(); }
    qint64 rowsOf(const char* language)
    {
        return db().translations().count(Query{.where = QStringLiteral("\"language_code\" = ?"), .args = {language}});
    }
    // Has no ORDER BY, so use it for keys that stand once in the list; a repeated key has two rows
    // per language.
    QString valueOf(const char* language, const char* key)
    {
        return db()
            .customSelect(QStringLiteral("SELECT \"value\" FROM \"translations\" WHERE \"language_code\" = ? AND \"key\" = ?"),
                          {language, key})
            .scalar()
            .toText();
    }
    void addRow(const char* language, const char* key, const char* value)
    {
        db().translations().insert(TranslationsCompanion::insert(AppDatabase::newId(), language, key, value));
    }
    void addLanguage(const char* code, bool active = true)
    {
        // The code also serves as the names, which lets a test tell this row from a seeded one:
        // its English name is "ps", not "Pashto". The direction is left unset, and that reads as
        // left to right.
        LanguagesCompanion row = LanguagesCompanion::insert(AppDatabase::newId(), code, code, code);
        row.isActive = active;
        db().languages().insert(row);
    }
    // The database stays owned by the fixture; the holder only borrows it.
    void openAsActiveBusiness()
    {
        // The empty deleter keeps the shared pointer from destroying a database it does not own.
        // The provider is invalidated next, or it would go on giving the list it read before.
        ActiveAccount::set(std::shared_ptr<AppDatabase>(&db(), [](AppDatabase*) {}), AccountMeta{});
        activeLanguagesProvider().invalidate();
    }

    QList<QSet<QString>> m_announced;
    int m_listener = 0;
};

// Read at run time: at static initialisation the compiled-in catalogue may not be registered yet.
qsizetype listEntries()
{
    return BuiltinCatalogue::instance().keys().size();
}

TEST_F(TranslationSeedingTest, ANewBusinessGetsThreeLanguagesAndEveryKeyInEachInOneBatchAndASecondRunWritesNothing)
{
    seedDefaultTranslations(db());

    // Row ids follow the order of insertion, so this also checks that English, Pashto and Dari
    // were written in that order.
    const auto languages = db().languages().select(Query{.orderBy = QStringLiteral("rowid")});
    ASSERT_EQ(languages.size(), 3u);
    const struct {
        const char* code;
        bool rtl;
        const char* nameEn;
        QString nameNative;
    } expected[] = {{"en", false, "English", QStringLiteral("English")},
                    {"ps", true, "Pashto", QStringLiteral("پښتو")},
                    {"fa", true, "Dari", QStringLiteral("دری")}};
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(expected[i].code);
        EXPECT_EQ(languages[i].code, expected[i].code);
        EXPECT_EQ(languages[i].isRtl, expected[i].rtl);
        EXPECT_EQ(languages[i].nameEn, expected[i].nameEn);
        EXPECT_EQ(languages[i].nameNative, expected[i].nameNative);
        EXPECT_TRUE(languages[i].isActive);
        EXPECT_EQ(languages[i].id.size(), 36);
        // Counts rows, not keys: the three repeated keys have two rows each, giving 3975 per
        // language.
        EXPECT_EQ(rowsOf(expected[i].code), listEntries()) << "one row per entry of the key list, repeated keys twice";
    }
    EXPECT_EQ(languages[0].flag, QStringLiteral("🇬🇧"));

    // Every built-in key is there in every language, with the language's text or the English one.
    QSet<std::pair<QString, QString>> pairs;
    // Collected once into a set, so that the check of nearly 12000 pairs below needs no query for
    // each.
    for (const TranslationRow& row : readTranslationRows(db()))
        pairs.insert({row.languageCode, row.key});
    for (const QString& key : BuiltinCatalogue::instance().keys()) {
        for (const char* code : {"en", "ps", "fa"})
            ASSERT_TRUE(pairs.contains({QString::fromLatin1(code), key})) << code << " " << key.toStdString();
    }
    EXPECT_EQ(valueOf("fa", "newestFirst"), QStringLiteral("جدیدترین"));
    EXPECT_EQ(valueOf("ps", "forPeriod"), BuiltinCatalogue::instance().ownText("ps", "forPeriod"));

    // The whole write went out as one notification after one commit.
    ASSERT_EQ(m_announced.size(), 1);
    EXPECT_EQ(m_announced.first(), (QSet<QString>{"languages", "translations"}));

    // The English set is now complete and holds no former text, so a second run has nothing to add
    // or reword.
    const qint64 before = totalChanges();
    m_announced.clear();
    seedDefaultTranslations(db());
    EXPECT_EQ(totalChanges(), before);
    EXPECT_TRUE(m_announced.isEmpty());
}

TEST_F(TranslationSeedingTest, FormerBuiltInTextsAreRewordedAndUserTextsStay)
{
    // Two English rows are far below the size of the list, so this run takes the seeding path and
    // rewords as well. The first value is a former built-in text; the second is a user's own.
    addRow("en", "allJournalEntries", "All Entries");
    addRow("en", "assetReports", "Our equipment");
    seedDefaultTranslations(db());
    EXPECT_EQ(valueOf("en", "allJournalEntries"), QStringLiteral("All Journals"));
    EXPECT_EQ(valueOf("en", "assetReports"), QStringLiteral("Our equipment"));
    EXPECT_EQ(rowsOf("en"), listEntries()) << "present pairs are not added again";

    // A complete business is only reworded, never topped up.
    db().customStatement(QStringLiteral("UPDATE \"translations\" SET \"value\" = 'Journal Voucher' WHERE \"language_code\" = "
                                        "'en' AND \"key\" = 'journalVoucher'"));
    // Makes a gap in the Dari rows while the English set stays complete. As only English rows are
    // counted, the next run does not notice the gap.
    db().translations().deleteWhere(QStringLiteral("\"language_code\" = 'fa' AND \"key\" = 'save'"), {});
    const qint64 faRows = rowsOf("fa");
    m_announced.clear();
    seedDefaultTranslations(db());
    EXPECT_NE(valueOf("en", "journalVoucher"), QStringLiteral("Journal Voucher"));
    EXPECT_EQ(valueOf("en", "journalVoucher"), BuiltinCatalogue::instance().ownText("en", "journalVoucher"));
    // The deleted Dari row has not come back, although the same run reworded an English text.
    EXPECT_EQ(rowsOf("fa"), faRows);
    ASSERT_EQ(m_announced.size(), 1);
    // Just the translations table is announced, since the languages were not touched.
    EXPECT_EQ(m_announced.first(), QSet<QString>{QStringLiteral("translations")});
}

TEST_F(TranslationSeedingTest, ABusinessSeededByAnEarlierReleaseGetsTheNewTextsAndKeepsItsUsersTexts)
{
    // What an earlier release wrote: every entry in every language, Pashto and Dari rows holding
    // the English text where the language had none of its own. The English set is complete, so
    // only the rewording of former texts can bring the new ones.
    const struct {
        const char* language;
        const char* key;
        QString earlier;
    } earlierTexts[] = {
        {"en", "deleteInvoiceConfirm", QStringLiteral("Delete Invoice Confirm")},
        {"ps", "deleteInvoiceConfirm", QStringLiteral("Delete Invoice Confirm")},
        {"fa", "deleteInvoiceConfirm", QStringLiteral("Delete Invoice Confirm")},
        {"ps", "searchHint", QStringLiteral("Search Hint")},
        {"fa", "editPurchase", QStringLiteral("Edit Purchase")},
        {"fa", "currency", QStringLiteral("ارز")},
        {"fa", "vendors", QStringLiteral("فروشندگان")},
        {"en", "success", QStringLiteral("NULL")},
    };
    const BuiltinCatalogue& catalogue = BuiltinCatalogue::instance();
    // Maps a pair of language and key to the text an earlier release had written for it.
    QHash<std::pair<QString, QString>, QString> earlier;
    // Starts from the update list itself, so the business holds a former text for each pair that
    // has an update, not just for the samples above.
    for (const RetiredTextUpdate& update : retiredTextUpdates())
        earlier.insert({update.languageCode, update.key}, update.formerTexts.first());
    for (const auto& row : earlierTexts) {
        // An update can have more than one former text, and the loop above took the first. The
        // sample must belong to an existing update; its own text then replaces that first one, so
        // others are tried too.
        ASSERT_TRUE(earlier.contains({row.language, row.key})) << row.language << " " << row.key;
        earlier.insert({row.language, row.key}, row.earlier);
    }
    // Texts the business's users wrote themselves, over a former text and over a current one.
    const QHash<std::pair<QString, QString>, QString> edited = {
        {{"ps", "editPurchase"}, QStringLiteral("پېرود بدلول")},
        {{"fa", "save"}, QStringLiteral("ثبت")},
    };
    // One transaction around about 12000 inserts, so they are committed once and not row by row.
    db().transaction([&] {
        for (const char* language : {"en", "ps", "fa"}) {
            for (const QString& key : catalogue.keys()) {
                const std::pair<QString, QString> pair{QString::fromLatin1(language), key};
                // The user's text goes first, then the former text, then the current one. For
                // "editPurchase" the Pashto row gets the user's words and the Dari row "Edit
                // Purchase"; a pair in neither map gets today's text.
                const QString value = edited.value(pair, earlier.value(pair, catalogue.seedText(pair.first, key)));
                // The byte arrays are temporaries, but they live until the end of this statement,
                // so the pointers stay valid during the call.
                addRow(language, key.toUtf8().constData(), value.toUtf8().constData());
            }
        }
    });
    const qint64 rowsBefore = db().translations().count();

    m_announced.clear();
    seedDefaultTranslations(db());

    EXPECT_EQ(db().translations().count(), rowsBefore) << "nothing is added to a complete business";
    // However many texts are reworded, watchers get a single notification.
    ASSERT_EQ(m_announced.size(), 1);
    for (const TranslationRow& row : readTranslationRows(db())) {
        // Compares with ownText and not seedText, so a Pashto or Dari row still holding English in
        // place of its own text would fail.
        const QString expected = edited.value({row.languageCode, row.key}, catalogue.ownText(row.languageCode, row.key));
        ASSERT_EQ(row.value, expected) << row.languageCode.toStdString() << " " << row.key.toStdString();
    }
    EXPECT_NE(valueOf("fa", "deleteInvoiceConfirm"), QStringLiteral("Delete Invoice Confirm"));
    EXPECT_EQ(valueOf("ps", "editPurchase"), QStringLiteral("پېرود بدلول"));

    const qint64 before = totalChanges();
    m_announced.clear();
    seedDefaultTranslations(db());
    EXPECT_EQ(totalChanges(), before) << "a second opening writes nothing";
    EXPECT_TRUE(m_announced.isEmpty());
}

TEST_F(TranslationSeedingTest, RetiredLanguagesGoOnlyWhenTheBusinessIsSeeded)
{
    // There are no English rows yet, so the first run takes the seeding path, which deletes the
    // retired languages along with their texts.
    for (const char* code : {"ar", "prs"}) {
        addLanguage(code);
        addRow(code, "save", "x");
    }
    seedDefaultTranslations(db());
    for (const char* code : {"ar", "prs"}) {
        EXPECT_EQ(rowsOf(code), 0) << code;
        EXPECT_EQ(db().languages().count(Query{.where = QStringLiteral("\"code\" = ?"), .args = {code}}), 0) << code;
    }

    // The same code is added again, now that the English set is complete. It is kept, so a
    // language that a user adds later under a retired code is not lost on the next opening.
    addLanguage("ar");
    addRow("ar", "save", "حفظ");
    seedDefaultTranslations(db());
    EXPECT_EQ(rowsOf("ar"), 1) << "a complete English set stops before the deletions";
    EXPECT_EQ(db().languages().count(Query{.where = QStringLiteral("\"code\" = 'ar'")}), 1);
}

TEST_F(TranslationSeedingTest, ADeactivatedLanguageKeepsItsStateAndADuplicatedCodeFailsWithoutWriting)
{
    // Added as inactive before seeding, so the run meets an existing row for one of its own
    // languages.
    addLanguage("ps", false);
    seedDefaultTranslations(db());
    const auto ps = db().languages().select(Query{.where = QStringLiteral("\"code\" = 'ps'")});
    ASSERT_EQ(ps.size(), 1u);
    EXPECT_FALSE(ps.front().isActive);
    EXPECT_EQ(ps.front().nameEn, "ps") << "an existing row is never changed";

    // Without translations the English count is zero again, so the next run takes the seeding path
    // and has to look at the languages.
    db().translations().deleteAll();
    db().languages().deleteAll();
    // Two rows with one code leave it unclear which is meant, and seeding throws instead of
    // choosing.
    addLanguage("fa");
    addLanguage("fa");
    EXPECT_THROW(seedDefaultTranslations(db()), std::logic_error);
    // The failure leaves nothing half done: no text was added, and the two languages are still
    // just the duplicates, without the missing English and Pashto.
    EXPECT_EQ(db().translations().count(), 0);
    EXPECT_EQ(db().languages().count(), 2);
}

TEST_F(TranslationSeedingTest, TheLookupReadsTheBusinessTextsAndTheHookFallsBackToEnglish)
{
    seedDefaultTranslations(db());
    db().customStatement(
        QStringLiteral("UPDATE \"translations\" SET \"value\" = 'ثبت' WHERE \"language_code\" = 'fa' AND \"key\" = 'save'"));
    // Dari now has rows but no "cancel", the gap in which the cache and kv::t differ.
    db().translations().deleteWhere(QStringLiteral("\"language_code\" = 'fa' AND \"key\" = 'cancel'"), {});

    TranslationCache cache;
    // Loaded after the two changes above, so the cache holds the user's text and the gap.
    cache.loadAll(db());
    localePod().set(QStringLiteral("fa"));
    EXPECT_EQ(cache.translate("save"), QStringLiteral("ثبت"));
    EXPECT_EQ(cache.translate("cancel"), QStringLiteral("cancel")) << "no per-key English at lookup";
    EXPECT_EQ(cache.translate("noSuchKeyAnywhere"), QStringLiteral("noSuchKeyAnywhere"));

    kv::setTranslateHook(cache.hook());
    EXPECT_EQ(kv::t("save"), QStringLiteral("ثبت"));
    // For the gap the hook answers with the key. kv::t takes that as no text and reads the
    // built-in English.
    EXPECT_EQ(kv::t("cancel"), QStringLiteral("Cancel")) << "code without a view falls back to English";
    EXPECT_EQ(kv::t("noSuchKeyAnywhere", QStringLiteral("Caller's {n}"), {{"n", "text"}}), QStringLiteral("Caller's text"));

    localePod().set(QStringLiteral("de"));
    EXPECT_EQ(cache.translate("save"), QStringLiteral("Save")) << "a language without rows reads English";
}

TEST_F(TranslationSeedingTest, ActiveLanguagesComeFromTheOpenBusinessAndDecideTheDirection)
{
    // No business has been opened on purpose; the fixture's database exists but is not the active
    // one.
    EXPECT_TRUE(activeLanguagesProvider().get().isEmpty()) << "no open business is an empty list";
    localePod().set(QStringLiteral("fa"));
    // The empty list counts as known, so Dari is not right to left here, although its code alone
    // would make it so.
    EXPECT_FALSE(isRtlProvider().get());

    seedDefaultTranslations(db());
    // Arabic is added active but without a direction, for the case below where the stored mark
    // goes before the usual direction of the script.
    addLanguage("ar");
    openAsActiveBusiness();
    QStringList codes;
    for (const Language& language : activeLanguagesProvider().get())
        codes.append(language.code);
    EXPECT_EQ(codes, (QStringList{"en", "ps", "fa", "ar"}));

    const struct {
        const char* locale;
        bool rtl;
    } cases[]
        = {{"fa", true}, {"ps", true}, {"en", false}, {"ar", false} /* active but not marked right to left */, {"de", false}};
    // The direction is read from the active list for each locale. German is not in the list and so
    // runs left to right.
    for (const auto& c : cases) {
        localePod().set(QString::fromLatin1(c.locale));
        EXPECT_EQ(isRtlProvider().get(), c.rtl) << c.locale;
    }

    // Changes the table behind the provider's back, so the list it holds still contains Dari until
    // it is invalidated.
    db().customStatement(QStringLiteral("UPDATE \"languages\" SET \"is_active\" = 0 WHERE \"code\" = 'fa'"));
    localePod().set(QStringLiteral("fa"));
    EXPECT_TRUE(isRtlProvider().get()) << "kept until invalidated";
    activeLanguagesProvider().invalidate();
    // Four languages less the one switched off. Dari is no longer in the list, so its direction
    // turns to left to right.
    EXPECT_EQ(activeLanguagesProvider().get().size(), 3);
    EXPECT_FALSE(isRtlProvider().get());
}

} // namespace
