// The languages card and the translation editor on a real encrypted business file seeded with
// the built-in languages: languages and translations rows compared whole, every refusal leaving
// every count as it was and speaking the user's language.
#include "base/localization/builtin_catalogue.h"
#include "base/localization/translate.h"
#include "domain/settings/language_service.h"
#include "features/settings/languages_card_state.h"
#include "features/settings/translation_editor_state.h"
#include "platform/localization/translation_seeding.h"
#include "settings_fixture.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <map>

namespace {

// A language row as compared whole, without its id and creation time.
using LanguageRow = std::tuple<QString, QString, QString, std::optional<QString>, bool, bool>;

// Runs the settings states against a seeded business file and records what they report. Tests act
// on a state, call settle() to let its work finish, then compare the recorded signals and
// callbacks with the rows in the file. GoogleTest builds a new fixture for each test, so the lists
// and counters start empty.
class LanguagesTest : public SettingsFileTest {
protected:
    // Codes handed to chooseLanguage, in call order. Tests read it to see that a switch happened,
    // and when.
    QStringList chosen;
    // Counts calls of reloadTexts. Some tests set it back to 0 halfway, so that only the step
    // after that point is counted.
    int reloads = 0;
    int languageInvalidations = 0;
    QStringList added;
    QStringList refused;
    QStringList deletedNotes;
    // The rows passed with the latest reload; an earlier reload's rows are replaced.
    QList<TranslationRow> lastReload;

    // The base set-up comes first because the seeding needs the open database. It writes the
    // languages en, ps and fa, in that order, with their texts.
    void SetUp() override
    {
        SettingsFileTest::SetUp();
        seedDefaultTranslations(db());
    }
    // The translate hook is shared by the whole process, not held by the fixture. Left in place,
    // it would make later tests speak Dari and fail their comparisons with English messages.
    void TearDown() override
    {
        kv::setTranslateHook({});
        SettingsFileTest::TearDown();
    }

    // Takes the base environment and replaces the callbacks that concern languages with recording
    // ones. They capture this fixture, so a state built from the result must not outlive the test.
    SettingsEnvironment languageEnv()
    {
        SettingsEnvironment e = env();
        // Besides recording the code, this changes the fixture's current language, so a switch
        // made by a state has an effect, as it would in the program.
        e.chooseLanguage = [this](const QString& code) {
            chosen.append(code);
            language = code;
        };
        e.reloadTexts = [this](const QList<TranslationRow>& rows) {
            ++reloads;
            lastReload = rows;
        };
        e.languagesChanged = [this] { ++languageInvalidations; };
        return e;
    }

    // Returns a loaded card. The signals are connected before load(), so nothing sent during
    // loading is missed. The failed signal is not connected here; a test that expects it connects
    // it itself. EXPECT is used because ASSERT can't be used in a function that returns a value.
    std::unique_ptr<LanguagesCardState> card()
    {
        auto state = std::make_unique<LanguagesCardState>(languageEnv());
        QObject::connect(state.get(), &LanguagesCardState::added, [this](const QString& t) { added.append(t); });
        QObject::connect(state.get(), &LanguagesCardState::refused, [this](const QString& t) { refused.append(t); });
        QObject::connect(state.get(), &LanguagesCardState::deleted, [this](const QString& t) { deletedNotes.append(t); });
        state->load();
        EXPECT_TRUE(settle());
        return state;
    }

    // Ordered by rowid, which follows insertion here, so a language deleted and added again moves
    // to the end.
    std::vector<LanguageRow> languageRows()
    {
        std::vector<LanguageRow> out;
        for (const Language& row : db().languages().select(Query{.orderBy = QStringLiteral("rowid")}))
            out.emplace_back(row.code, row.nameEn, row.nameNative, row.flag, row.isRtl, row.isActive);
        return out;
    }
    // Key to text of one language, in storage order.
    std::vector<std::pair<QString, QString>> texts(const QString& code)
    {
        // The order is part of what is compared: two languages are equal here only if their keys
        // were also stored in the same sequence.
        std::vector<std::pair<QString, QString>> out;
        for (const auto& row : db().customSelect(QStringLiteral("SELECT key, value FROM translations WHERE language_code = ?"
                                                                " ORDER BY rowid"),
                                                 {code})
                                   .rows)
            out.emplace_back(row[0].toText(), row[1].toText());
        return out;
    }
    qint64 count(const QString& sql, const SqlArgs& args = {}) { return db().customSelect(sql, args).scalar().toInt(); }
    // Every table's row count.
    std::map<QString, qint64> allCounts()
    {
        // Row counts notice added and removed rows but not a changed text. Tests where a text
        // could have been overwritten therefore compare texts() as well.
        std::map<QString, qint64> counts;
        for (const TableInfo* table : GeneratedDatabase::registry())
            counts[table->sqlName] = count(QStringLiteral("SELECT COUNT(*) FROM \"%1\"").arg(table->sqlName));
        return counts;
    }
    // Gives a copy of the row, which stays usable after the language is deleted. Tests dereference
    // the result directly for seeded languages; for one that may be gone they test the optional.
    std::optional<Language> languageByCode(const QString& code)
    {
        const auto rows = db().languages().select(Query{.where = QStringLiteral("code = ?"), .args = {code}});
        if (rows.empty())
            return std::nullopt;
        return rows.front();
    }
    // Makes messages produced from here on come from the Dari catalogue. The fixture's current
    // language stays as it was, so this changes the wording without changing which language counts
    // as in use.
    void useDari()
    {
        kv::setTranslateHook([](const QString& key) { return BuiltinCatalogue::instance().ownText(QStringLiteral("fa"), key); });
    }
};

TEST_F(LanguagesTest, TheCardListsTheActiveLanguagesOldestFirstAndHidesAnInactiveOne)
{
    // The inactive language is inserted before the card loads, so its absence from the list comes
    // from the filter and not from a list read too early.
    db().customStatement(QStringLiteral("INSERT INTO languages (id, code, name_en, name_native, is_active) VALUES"
                                        " ('l-x', 'xx', 'Hidden', 'Hidden', 0)"),
                         {}, {QStringLiteral("languages")});
    const auto state = card();
    ASSERT_EQ(state->phase(), LanguagesCardState::Phase::loaded);
    QStringList codes;
    for (const Language& row : state->languages())
        codes << row.code;
    EXPECT_EQ(codes, (QStringList{QStringLiteral("en"), QStringLiteral("ps"), QStringLiteral("fa")}));
}

TEST_F(LanguagesTest, EnglishIsNeverDeletableTheCurrentOneIsDisabledAndAViewerMaySelectOnly)
{
    // Set before the card is made, so Dari is the language in use. The three languages then cover
    // the three cases: English gets no delete offer, Pashto may be deleted, and Dari is offered
    // but not allowed.
    language = QStringLiteral("fa");
    auto state = card();
    const Language en = *languageByCode(QStringLiteral("en"));
    const Language ps = *languageByCode(QStringLiteral("ps"));
    const Language fa = *languageByCode(QStringLiteral("fa"));
    EXPECT_FALSE(state->offersDelete(en));
    EXPECT_TRUE(state->offersDelete(ps));
    EXPECT_TRUE(state->mayDelete(ps));
    EXPECT_TRUE(state->offersDelete(fa));
    EXPECT_FALSE(state->mayDelete(fa)) << "the language in use";
    EXPECT_TRUE(state->isCurrent(fa));

    // The rights change first and a new card is built after it, so this half starts as a viewer
    // would. The Language copies read above are still good because nothing has been deleted.
    viewOnly();
    state = card();
    EXPECT_FALSE(state->canEdit());
    EXPECT_FALSE(state->offersDelete(ps));
    const auto before = allCounts();
    EXPECT_FALSE(state->mayOpenAdd());
    EXPECT_FALSE(state->mayOpenDelete(ps));
    state->openEditor(ps);
    EXPECT_FALSE(state->add({QStringLiteral("de"), QStringLiteral("German"), {}, {}, false}));
    state->remove(ps);
    ASSERT_TRUE(settle());
    EXPECT_EQ(allCounts(), before) << "every refusal leaves every row count unchanged";
    // One refusal for each attempt: opening the add form, opening the delete question, opening the
    // editor, adding and removing. Asking canEdit or offersDelete reports none, as those merely
    // decide what is shown.
    EXPECT_EQ(refusals.size(), 5);
    // openEditor was refused before it navigated anywhere.
    EXPECT_TRUE(visited.isEmpty());
    state->select(ps);
    EXPECT_EQ(chosen, QStringList{QStringLiteral("ps")}) << "choosing a language needs no right";
}

TEST_F(LanguagesTest, ACodeInCapitalsIsStoredTrimmedInLowerCaseWithEveryEnglishRowCopied)
{
    auto state = card();
    // Pashto is removed so that its code is free again; otherwise the add below would be refused
    // as a duplicate.
    state->remove(*languageByCode(QStringLiteral("ps")));
    ASSERT_TRUE(settle());
    ASSERT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM translations WHERE language_code = 'ps'")), 0);
    // Taken after the removal, together with the reset of reloads, so the later checks measure the
    // add alone.
    const qint64 outbox = count(QStringLiteral("SELECT COUNT(*) FROM sync_records"));
    reloads = 0;

    // The input exercises the clean-up of each field: " PS " becomes "ps", " Pashto " loses its
    // spaces, the blank native name falls back to "Pashto", and the blank flag is stored as no
    // value.
    EXPECT_TRUE(
        state->add({QStringLiteral(" PS "), QStringLiteral(" Pashto "), QStringLiteral("  "), QStringLiteral(" "), true}));
    ASSERT_TRUE(settle());
    EXPECT_EQ(added, QStringList{QStringLiteral("Language \"ps\" added successfully")});
    // Pashto now stands after Dari although it was seeded before it, because the added row is a
    // new one.
    EXPECT_EQ(languageRows(),
              (std::vector<LanguageRow>{
                  {QStringLiteral("en"), QStringLiteral("English"), QStringLiteral("English"), QStringLiteral("🇬🇧"), false, true},
                  {QStringLiteral("fa"), QStringLiteral("Dari"), QStringLiteral("دری"), QStringLiteral("🇦🇫"), true, true},
                  {QStringLiteral("ps"), QStringLiteral("Pashto"), QStringLiteral("Pashto"), std::nullopt, true, true},
              }))
        << "a blank native name stores the English name, a blank flag none";
    EXPECT_EQ(texts(QStringLiteral("ps")), texts(QStringLiteral("en"))) << "as many rows as English, with the English texts";
    // The form of a random UUID: the third group starts with 4 and the fourth with 8, 9, a or b.
    // The copied texts must carry ids of their own in this form.
    const QRegularExpression uuid4(QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$"));
    for (const auto& row : db().customSelect(QStringLiteral("SELECT id FROM translations WHERE language_code = 'ps'")).rows)
        ASSERT_TRUE(uuid4.match(row[0].toText()).hasMatch()) << row[0].toText().toStdString();
    // Equal numbers mean no id occurs twice, so the copy did not take over the ids of the English
    // rows.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(DISTINCT id) FROM translations")),
              count(QStringLiteral("SELECT COUNT(*) FROM translations")));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM sync_records")), outbox) << "languages stay in this file";
    EXPECT_EQ(reloads, 1);
    // The reload hands over the texts of all languages, not just those of the new one.
    EXPECT_EQ(lastReload.size(), count(QStringLiteral("SELECT COUNT(*) FROM translations")));
    EXPECT_EQ(state->languages().last().code, QStringLiteral("ps")) << "listed as the last row";
    EXPECT_TRUE(chosen.isEmpty()) << "the new language is not selected";
}

TEST_F(LanguagesTest, BlankFieldsDoNothingAndDuplicateOrMalformedCodesAreRefusedInTheUsersLanguage)
{
    auto state = card();
    const auto before = allCounts();
    // A blank code or name makes add() return false at once. The refusals further down return
    // true, since there the request is accepted and the answer comes later through the refused
    // signal.
    EXPECT_FALSE(state->add({QStringLiteral("  "), QStringLiteral("German"), {}, {}, false}));
    EXPECT_FALSE(state->add({QStringLiteral("de"), QStringLiteral("   "), {}, {}, false}));
    ASSERT_TRUE(settle());
    EXPECT_TRUE(refused.isEmpty()) << "blank fields: no message";

    useDari();
    // Both spellings end as "fa", so the duplicate test has to run on the trimmed, lower-case
    // code.
    for (const char* code : {" FA ", "fa"}) {
        EXPECT_TRUE(state->add({QString::fromUtf8(code), QStringLiteral("Dari again"), {}, {}, false}));
        ASSERT_TRUE(settle());
    }
    // One letter, eleven letters, an underscore and a space inside. Trimming takes spaces from the
    // ends only, so "d e" stays malformed.
    for (const char* code : {"x", "toolongcode", "fr_FR", "d e"}) {
        EXPECT_TRUE(state->add({QString::fromUtf8(code), QStringLiteral("Odd"), {}, {}, false}));
        ASSERT_TRUE(settle());
    }
    EXPECT_EQ(allCounts(), before);
    // The expected message names "fa" for both attempts, which shows that the cleaned code is
    // reported and not the text as typed.
    const QString exists
        = kv::fillPlaceholders(BuiltinCatalogue::instance().ownText(QStringLiteral("fa"), QStringLiteral("languageExists")),
                               {{QStringLiteral("code"), QStringLiteral("fa")}});
    const QString invalid = BuiltinCatalogue::instance().ownText(QStringLiteral("fa"), QStringLiteral("languageCodeInvalid"));
    // The order follows the two loops: two duplicates, then four malformed codes.
    EXPECT_EQ(refused, (QStringList{exists, exists, invalid, invalid, invalid, invalid}));
    // Makes sure the expected text is really Dari. Without this, a catalogue that answered in
    // English could let the comparison above pass.
    EXPECT_TRUE(exists.contains(QStringLiteral("زبانی")));
    EXPECT_TRUE(added.isEmpty());
}

TEST_F(LanguagesTest, DeletingALanguageTakesItsTextsWithItAndTheCurrentOneSwitchesToEnglishFirst)
{
    language = QStringLiteral("ps");
    auto state = card();
    const qint64 faRows = count(QStringLiteral("SELECT COUNT(*) FROM translations WHERE language_code = 'fa'"));
    const qint64 outbox = count(QStringLiteral("SELECT COUNT(*) FROM sync_records"));
    state->remove(*languageByCode(QStringLiteral("ps")));
    // Checked before settle(), so the switch to English must happen inside remove() itself. That
    // way the interface is off the language before its texts disappear.
    EXPECT_EQ(chosen, QStringList{QStringLiteral("en")}) << "before the texts go";
    ASSERT_TRUE(settle());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM translations WHERE language_code = 'ps'")), 0);
    EXPECT_FALSE(languageByCode(QStringLiteral("ps")));
    // The deletion must be limited to one language; the Dari rows are counted before and after to
    // show it.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM translations WHERE language_code = 'fa'")), faRows);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM sync_records")), outbox);
    EXPECT_EQ(deletedNotes, QStringList{QStringLiteral("پښتو deleted")});
    // One deletion leads to a single reload and a single notice that the list of languages
    // changed, however many texts went with it.
    EXPECT_EQ(reloads, 1);
    EXPECT_EQ(languageInvalidations, 1);

    // English stays, whatever asks.
    const auto before = allCounts();
    // Tried at two levels: the service throws when called directly, and the card leaves the rows
    // alone too. The service keeps the rule even for a caller that skips the card.
    EXPECT_THROW(deleteLanguage(db(), languageByCode(QStringLiteral("en"))->id), LanguageRefused);
    state->remove(*languageByCode(QStringLiteral("en")));
    ASSERT_TRUE(settle());
    EXPECT_EQ(allCounts(), before);
}

TEST_F(LanguagesTest, AFailedDeleteLeavesTheLanguageAndItsTextsTogether)
{
    auto state = card();
    const auto before = allCounts();
    // The second statement of the deletion fails: the first is rolled back with it.
    db().customStatement(QStringLiteral("CREATE TRIGGER keep_ps BEFORE DELETE ON languages WHEN old.code = 'ps'"
                                        " BEGIN SELECT RAISE(ABORT, 'kept'); END"));
    // card() does not listen to failed, so this test collects it. A database error arrives here,
    // while a broken rule arrives through refused.
    QStringList failures;
    QObject::connect(state.get(), &LanguagesCardState::failed, [&](const QString& t) { failures.append(t); });
    state->remove(*languageByCode(QStringLiteral("ps")));
    ASSERT_TRUE(settle());
    // The texts are counted along with the languages, so a deletion that had removed the texts but
    // kept the language would show here.
    EXPECT_EQ(allCounts(), before);
    ASSERT_EQ(failures.size(), 1);
    EXPECT_TRUE(failures.front().startsWith(QStringLiteral("The languages could not be changed")));
    // A reload after a failed change would tell the program that the texts are different when they
    // are not.
    EXPECT_EQ(reloads, 0);
}

// Adds an editor to the language fixture, so a test can edit texts and then use a card on the same
// file. Success and information messages share one list in the order they arrive; errors are kept
// apart.
class TranslationEditorTest : public LanguagesTest {
protected:
    QStringList notes;
    // Passing false for loadIt returns the state as it is before its texts have been read, which
    // is needed to test an early save.
    std::unique_ptr<TranslationEditorState> editor(const QString& code, bool loadIt = true)
    {
        auto state = std::make_unique<TranslationEditorState>(languageEnv(), code);
        QObject::connect(state.get(), &TranslationEditorState::notifySuccess, [this](const QString& t) { notes.append(t); });
        QObject::connect(state.get(), &TranslationEditorState::notifyInfo, [this](const QString& t) { notes.append(t); });
        QObject::connect(state.get(), &TranslationEditorState::notifyError, [this](const QString& t) { errors.append(t); });
        if (loadIt) {
            state->load();
            EXPECT_TRUE(settle());
        }
        return state;
    }
    QStringList errors;
    // True means that the work settled and the state is no longer saving. It does not say that
    // anything was written, so tests look at the stored texts or the messages afterwards.
    bool saved(TranslationEditorState& state)
    {
        state.saveAll();
        return settle() && !state.isSaving();
    }
};

TEST_F(TranslationEditorTest, AMissingKeyShowsAnEmptyFieldWithTheEnglishHintAndSavingGivesItARow)
{
    const QString key = QStringLiteral("saveAll");
    // Removes a single Dari text to make a language that lacks a key. The snapshot below is taken
    // after this, so it describes the file without that row.
    db().customStatement(QStringLiteral("DELETE FROM translations WHERE language_code = 'fa' AND key = ?"), {key},
                         {QStringLiteral("translations")});
    const auto before = texts(QStringLiteral("fa"));
    auto state = editor(QStringLiteral("fa"));
    // The key counts as loaded with an empty text. That differs from the state before loading,
    // where text() gives no value at all.
    EXPECT_EQ(state->text(key), QString());
    EXPECT_EQ(TranslationEditorState::referenceText(key), QStringLiteral("Save All"));
    EXPECT_EQ(state->languageName(), QStringLiteral("دری"));
    ASSERT_TRUE(saved(*state));
    EXPECT_EQ(notes, QStringList{QStringLiteral("Translations saved")});
    auto after = texts(QStringLiteral("fa"));
    ASSERT_EQ(after.size(), before.size() + 1);
    // The missing key's row is inserted last. Taking it off again leaves a list that must equal
    // the snapshot, so saving neither rewrote nor reordered the others.
    EXPECT_EQ(after.back(), std::make_pair(key, QString())) << "an empty value unless a text was typed";
    after.pop_back();
    EXPECT_EQ(after, before) << "the other rows as they were";
    EXPECT_EQ(reloads, 1);
}

TEST_F(TranslationEditorTest, AClearedFieldStoresAnEmptyTextAndOneChangedTextIsOneWriteInOneTransaction)
{
    auto state = editor(QStringLiteral("fa"));
    // Clearing is a change like any other: the row stays and its value becomes empty. The key is
    // not treated as missing.
    state->setText(QStringLiteral("cancel"), QString());
    state->setText(QStringLiteral("save"), QStringLiteral("نگهداری"));
    const qint64 outbox = count(QStringLiteral("SELECT COUNT(*) FROM sync_records"));
    const auto before = texts(QStringLiteral("fa"));
    ASSERT_TRUE(saved(*state));
    auto expected = before;
    // The expected list is made by changing two values in place, so the comparison also requires
    // that keys, order and number of rows stay the same.
    for (auto& [key, value] : expected) {
        if (key == u"cancel")
            value = QString();
        if (key == u"save")
            value = QStringLiteral("نگهداری");
    }
    EXPECT_EQ(texts(QStringLiteral("fa")), expected);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM sync_records")), outbox) << "texts stay in this file";
    // Total counts the keys and filled those with a text. Only "cancel" was emptied, hence one
    // fewer.
    EXPECT_EQ(state->filled(), state->total() - 1);

    // Nothing changed: nothing written, no reload.
    reloads = 0;
    // The result is the number of texts written. The value passed equals the stored one, so it is
    // 0.
    EXPECT_EQ(saveLanguageTexts(db(), QStringLiteral("fa"), {{QStringLiteral("save"), QStringLiteral("نگهداری")}}), 0);
    ASSERT_TRUE(saved(*state));
    EXPECT_EQ(reloads, 0);
    EXPECT_EQ(texts(QStringLiteral("fa")), expected);
}

TEST_F(TranslationEditorTest, ACaseBlindSearchOverTheKeysListsFromPageZero)
{
    auto state = editor(QStringLiteral("en"));
    const int all = int(TranslationEditorState::catalogueKeys().size());
    EXPECT_EQ(state->total(), all);
    // Putting the keys in a set removes repeats, so a key that occurs more than once in the
    // catalogue must still be listed once.
    EXPECT_EQ(all,
              int(QSet<QString>(BuiltinCatalogue::instance().keys().begin(), BuiltinCatalogue::instance().keys().end()).size()));
    EXPECT_EQ(state->slice().rows.size(), 15);
    // Pages are numbered from 0, so with 15 rows to a page this is the fourth one, starting at the
    // 46th key.
    state->setPage(3);
    EXPECT_EQ(state->slice().page, 3);
    state->setSearch(QStringLiteral("SHORTCUTOPEN"));
    // A new search has to go back to page 0; a short result might have no page 3 to show.
    EXPECT_EQ(state->page(), 0);
    QStringList expected;
    for (const QString& key : TranslationEditorState::catalogueKeys())
        if (key.toLower().contains(QStringLiteral("shortcutopen")))
            expected << key;
    ASSERT_FALSE(expected.isEmpty());
    EXPECT_EQ(state->total(), expected.size());
    // mid() returns what there is when fewer than 15 keys match, so the check holds for a short
    // list as well.
    EXPECT_EQ(state->slice().rows, expected.mid(0, 15));
    // Only the key is searched, not the texts.
    state->setSearch(QStringLiteral("Jump to the POS"));
    EXPECT_EQ(state->total(), 0);
    // A page beyond the last is replaced by the last.
    state->setSearch(QString());
    state->setPage(100000);
    // The slice is limited to the pages that exist, and the corrected number is kept in the state.
    // With pages counted from 0, the last one is pageCount - 1.
    const PageSlice<QString> last = state->slice();
    EXPECT_EQ(last.page, last.pageCount - 1);
    EXPECT_EQ(state->page(), last.pageCount - 1);
}

TEST_F(TranslationEditorTest, SavingBeforeLoadingWritesNothingAndSaysSo)
{
    auto state = editor(QStringLiteral("fa"), false);
    // No value, as opposed to an empty text: the state must not mistake unread texts for cleared
    // ones, or an early save could blank the language.
    EXPECT_FALSE(state->text(QStringLiteral("save")));
    EXPECT_TRUE(state->slice().rows.isEmpty()) << "no rows before loading";
    const auto before = allCounts();
    // Needed beside the counts, because texts overwritten with empty ones would leave the number
    // of rows the same.
    const auto faTexts = texts(QStringLiteral("fa"));
    state->saveAll();
    ASSERT_TRUE(settle());
    EXPECT_EQ(notes, QStringList{QStringLiteral("The texts are still loading; nothing was saved.")});
    EXPECT_EQ(allCounts(), before);
    EXPECT_EQ(texts(QStringLiteral("fa")), faTexts);
    EXPECT_EQ(reloads, 0);
}

TEST_F(TranslationEditorTest, SavingEnglishChangesTheTextsANewLanguageCopies)
{
    auto state = editor(QStringLiteral("en"));
    state->setText(QStringLiteral("save"), QStringLiteral("Keep"));
    ASSERT_TRUE(saved(*state));
    // The local variable has the same name as the method and hides it in its own initialiser, so
    // the call has to go through this->.
    auto card = this->card();
    EXPECT_TRUE(card->add({QStringLiteral("de"), QStringLiteral("German"), QStringLiteral("Deutsch"), {}, false}));
    ASSERT_TRUE(settle());
    // The new language is copied from the English rows in the file and not from the built-in
    // catalogue, so it takes over the edited text "Keep".
    EXPECT_EQ(texts(QStringLiteral("de")), texts(QStringLiteral("en")));
    EXPECT_EQ(db().customSelect(QStringLiteral("SELECT value FROM translations WHERE language_code = 'de' AND key = 'save'"))
                  .scalar()
                  .toText(),
              QStringLiteral("Keep"));
}

TEST_F(TranslationEditorTest, WithoutTheEditRightThePageIsReadOnlyAndSaveAllIsRefused)
{
    viewOnly();
    auto state = editor(QStringLiteral("fa"));
    EXPECT_TRUE(state->isReadOnly());
    // Dereferenced without a test, which is allowed because editor() has loaded the texts by then.
    const QString before = *state->text(QStringLiteral("save"));
    // A read-only state ignores the new text without reporting it. The single refusal counted
    // below comes from saveAll().
    state->setText(QStringLiteral("save"), QStringLiteral("x"));
    EXPECT_EQ(state->text(QStringLiteral("save")), before);
    const auto counts = allCounts();
    const auto faTexts = texts(QStringLiteral("fa"));
    useDari();
    state->saveAll();
    ASSERT_TRUE(settle());
    EXPECT_EQ(allCounts(), counts);
    EXPECT_EQ(texts(QStringLiteral("fa")), faTexts);
    ASSERT_EQ(refusals.size(), 1);
    EXPECT_TRUE(notes.isEmpty());

    // The right taken away after the page opened: tested again before saving.
    rights.setPermissions(allPermissions());
    // A second editor is opened with full rights, so the edit below is accepted into its memory.
    // Only then are the rights taken away, which leaves a pending change that saveAll() must not
    // store.
    auto editable = editor(QStringLiteral("fa"));
    EXPECT_FALSE(editable->isReadOnly());
    editable->setText(QStringLiteral("save"), QStringLiteral("y"));
    viewOnly();
    editable->saveAll();
    ASSERT_TRUE(settle());
    EXPECT_EQ(texts(QStringLiteral("fa")), faTexts);
    // The same object answered false a moment ago, so the right is looked up when asked and not
    // remembered from opening.
    EXPECT_TRUE(editable->isReadOnly());
}

TEST_F(TranslationEditorTest, ACodeNoLanguageHasShowsThatAndSavesNothing)
{
    auto state = editor(QStringLiteral("zz"));
    // An unknown code is a state of its own and not an empty language. Saving must not create
    // texts for it, since they would belong to no row in languages.
    EXPECT_TRUE(state->isMissing());
    const auto before = allCounts();
    state->saveAll();
    ASSERT_TRUE(settle());
    EXPECT_EQ(allCounts(), before);
}

} // namespace
