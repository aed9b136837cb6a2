/*
 * Checks the account section's state, which loads a user and saves the display name, and the
 * functions that build the share message and contact links. The account tests write user rows,
 * load a state for one id and wait on the event loop, since a load or save may finish later than
 * the call that starts it. The saved signal is counted in the fixture and tells when a save is
 * over. The share tests need no database and compare returned text and links.
 */
#include "base/localization/builtin_catalogue.h"
#include "base/localization/translate.h"
#include "features/settings/account_section_state.h"
#include "features/settings/share_section_state.h"
#include "settings_fixture.h"

#include <QUrl>
#include <QUrlQuery>

#include <gtest/gtest.h>

namespace {

// Adds users, a loaded state and a count of finished saves to the settings fixture, so that the
// tests can tell a save that wrote nothing from one that was refused.
class AccountSectionTest : public SettingsFileTest {
protected:
    void addUser(const QString& id, const QString& name, std::optional<QString> email, const QString& role)
    {
        auto row = UsersCompanion::insert(id, tenant, name);
        row.email = email;
        row.role = role;
        db().users().insert(row);
    }
    std::unique_ptr<AccountSectionState> loaded(const QString& id)
    {
        auto state = std::make_unique<AccountSectionState>(env(), id);
        // Connected before loading, so no signal is missed. The connection ends with the state,
        // which each test destroys before the fixture goes away.
        QObject::connect(state.get(), &AccountSectionState::saved, [this] { ++saves; });
        state->loadUser();
        EXPECT_TRUE(settle());
        return state;
    }
    bool saveAndWait(AccountSectionState& state)
    {
        // The count is taken before save is called, so a save that finishes at once is noticed
        // too. The result is false if no saved signal comes in time.
        const int before = saves;
        state.save();
        return processEventsUntil([&] { return saves > before; });
    }
    // For users whose row exists, as the result is dereferenced at once; the same holds for
    // storedEmail.
    QString storedName(const QString& id) { return db().users().selectOne(Query{.where = "\"id\" = ?", .args = {id}})->name; }
    std::optional<QString> storedEmail(const QString& id)
    {
        return db().users().selectOne(Query{.where = "\"id\" = ?", .args = {id}})->email;
    }

    // Runs on over all the states of one test, which is why saveAndWait compares with an earlier
    // value and not with 1.
    int saves = 0;
};

TEST_F(AccountSectionTest, TheHeaderOfWhoeverIsSignedIn)
{
    addUser(QStringLiteral("u-admin"), QStringLiteral("nadia"), QStringLiteral("nadia@example.com"), QStringLiteral("admin"));
    addUser(QStringLiteral("u-super"), QStringLiteral("Omar"), std::nullopt, QStringLiteral("super_admin"));
    addUser(QStringLiteral("u-till"), QStringLiteral("Bashir"), std::nullopt, QStringLiteral("r-till"));
    // This user's role field holds the id r-till, and the badge has to find the name "Till
    // Cashier" through this row.
    db().roles().insert(RolesCompanion::insert(QStringLiteral("r-till"), tenant, QStringLiteral("Till Cashier")));
    // The badge names a built-in role as the sidebar does, in the interface language; a role of
    // the business's own by the name it was given.
    struct Case {
        const char* name;
        const char* language;
        QString userId;
        QString letter;
        QString shownName;
        QString email;
        QString badge;
    };
    // The letter is the first of the name as a capital, "nadia" giving N. A missing email shows a
    // dash, and an id without a row gives "?" with an empty name and badge, the same as no id at
    // all.
    const Case cases[] = {
        {"an administrator", "en", QStringLiteral("u-admin"), QStringLiteral("N"), QStringLiteral("nadia"),
         QStringLiteral("nadia@example.com"), QStringLiteral("Admin")},
        {"an administrator in Dari", "fa", QStringLiteral("u-admin"), QStringLiteral("N"), QStringLiteral("nadia"),
         QStringLiteral("nadia@example.com"), QStringLiteral("مدیر سیستم")},
        {"a built-in role by its name, not its id", "en", QStringLiteral("u-super"), QStringLiteral("O"), QStringLiteral("Omar"),
         QStringLiteral("—"), QStringLiteral("Super Admin")},
        {"a role of the business's own", "fa", QStringLiteral("u-till"), QStringLiteral("B"), QStringLiteral("Bashir"),
         QStringLiteral("—"), QStringLiteral("Till Cashier")},
        {"a user without a row", "en", QStringLiteral("u-gone"), QStringLiteral("?"), QString(), QStringLiteral("—"), QString()},
        {"nobody signed in", "en", QString(), QStringLiteral("?"), QString(), QStringLiteral("—"), QString()},
    };
    for (const Case& c : cases) {
        // The hook is set before the state is loaded, so the badge is asked for in the case's
        // language. The lambda keeps its own copy of the language because the hook is held beyond
        // this statement.
        const QString language = QString::fromLatin1(c.language);
        if (language == u"en")
            kv::setTranslateHook({});
        else
            kv::setTranslateHook([language](const QString& key) { return BuiltinCatalogue::instance().ownText(language, key); });
        auto state = loaded(c.userId);
        EXPECT_EQ(state->avatarLetter(), c.letter) << c.name;
        EXPECT_EQ(state->name(), c.shownName) << c.name << " (the screen shows \"User\" for none)";
        EXPECT_EQ(state->emailLine(), c.email) << c.name;
        EXPECT_EQ(state->roleBadge(), c.badge) << c.name;
    }
    // The last cases already run in English, but the hook is cleared here whatever order the table
    // has.
    kv::setTranslateHook({});
}

TEST_F(AccountSectionTest, SavingTheOwnNameTrimsItKeepsItLocalAndNeverTouchesTheEmail)
{
    addUser(QStringLiteral("u1"), QStringLiteral("Nadia"), QStringLiteral("nadia@example.com"), QStringLiteral("admin"));
    struct Case {
        const char* name;
        QString typed;
        QString stored;
    };
    // The cases build on each other: the first stores "Nadia Karimi", and the next two must leave
    // that name in place when the typed one is blank.
    const Case cases[] = {
        {"spaces around a name are dropped", QStringLiteral("  Nadia Karimi  "), QStringLiteral("Nadia Karimi")},
        {"a name of spaces is not written", QStringLiteral("   "), QStringLiteral("Nadia Karimi")},
        {"an empty name is not written", QString(), QStringLiteral("Nadia Karimi")},
    };
    for (const Case& c : cases) {
        auto state = loaded(QStringLiteral("u1"));
        state->setName(c.typed);
        // The blank names count as well: nothing is written for them, yet saved is still sent, so
        // a screen waiting for it is not left busy.
        ASSERT_TRUE(saveAndWait(*state)) << c.name << ": saved is told after every save";
        EXPECT_EQ(storedName(QStringLiteral("u1")), c.stored) << c.name;
        EXPECT_EQ(storedEmail(QStringLiteral("u1")), std::optional<QString>(QStringLiteral("nadia@example.com"))) << c.name;
    }
    // Looked at once after all three saves, so a single row queued by one of them would show.
    EXPECT_TRUE(outboxRows().empty()) << "the display name stays in this business file";
    EXPECT_EQ(std::get<2>(rowCounts()), 0);
    EXPECT_EQ(pushes, 0);
}

TEST_F(AccountSectionTest, AUserWithoutARowSavesNothingAndIsStillTold)
{
    auto state = loaded(QStringLiteral("u-gone"));
    state->setName(QStringLiteral("Somebody"));
    // Counted after the load, so the comparison covers the save alone. It would reveal a row
    // created for the unknown user.
    const auto before = rowCounts();
    ASSERT_TRUE(saveAndWait(*state));
    EXPECT_EQ(rowCounts(), before);
}

TEST_F(AccountSectionTest, AViewOnlyUserCannotRenameThemselves)
{
    addUser(QStringLiteral("u1"), QStringLiteral("Nadia"), std::nullopt, QStringLiteral("admin"));
    auto state = loaded(QStringLiteral("u1"));
    // The right is taken away after the user was loaded, so what is refused is the save.
    viewOnly();
    state->setName(QStringLiteral("Other"));
    // Called directly and not through saveAndWait, which would wait for a saved signal that must
    // not come. The settle below gives a wrong write the time to reach the database before the
    // name is read.
    state->save();
    ASSERT_TRUE(settle());
    EXPECT_EQ(storedName(QStringLiteral("u1")), QStringLiteral("Nadia"));
    EXPECT_EQ(saves, 0);
    // The refusal is reported once, and not passed over in silence.
    EXPECT_EQ(refusals.size(), 1);
}

TEST(ShareSection, TheMessageOfTheInterfaceLanguage)
{
    const QString en = shareMessageFor(QStringLiteral("en"));
    const QString ps = shareMessageFor(QStringLiteral("ps"));
    const QString fa = shareMessageFor(QStringLiteral("fa"));
    // The three texts must differ in pairs; a language without its own text would otherwise pass
    // unnoticed as the English fallback.
    EXPECT_NE(ps, en);
    EXPECT_NE(fa, en);
    EXPECT_NE(ps, fa);
    EXPECT_EQ(shareMessageFor(QStringLiteral("ar")), en) << "another language gets the English message";
    EXPECT_EQ(shareMessageFor(QString()), en);
    for (const QString& message : {en, ps, fa}) {
        EXPECT_TRUE(message.contains(salesPhoneNumber()));
        EXPECT_TRUE(message.contains(QStringLiteral("\n\n"))) << "paragraphs apart";
        EXPECT_TRUE(message.contains(QStringLiteral("https://")));
    }
    // Qt decides this by the first strongly directional character, so the Pashto and Dari messages
    // must open with a letter of their own script and not with a Latin word.
    EXPECT_TRUE(ps.isRightToLeft());
    EXPECT_TRUE(fa.isRightToLeft());
    EXPECT_FALSE(en.isRightToLeft());
}

TEST(ShareSection, TheContactLinksUseTheDigitsAndTheCallUsesTheNumberAsWritten)
{
    // Plus signs, brackets, hyphens and spaces are dropped and the digits keep their order, so a
    // leading 0 stays.
    EXPECT_EQ(_salesDigits(QStringLiteral("+93 70 123 4567")), QStringLiteral("93701234567"));
    EXPECT_EQ(_salesDigits(QStringLiteral("(0)-+ ")), QStringLiteral("0"));
    const QString digits = _salesDigits(salesPhoneNumber());
    const QList<SalesContactLink> links = salesContactLinks(salesPhoneNumber());
    // Asserted and not just expected, because the lines below index into the list.
    ASSERT_EQ(links.size(), 3);
    EXPECT_EQ(links[0].label, QStringLiteral("call"));
    // The label "call" is a key to be translated; the two service names are shown as they are.
    EXPECT_TRUE(links[0].translated);
    // The call link keeps the number as written, while the two chat links end with its bare
    // digits.
    EXPECT_EQ(links[0].link, QStringLiteral("tel:") + salesPhoneNumber());
    EXPECT_EQ(links[1].label, QStringLiteral("WhatsApp"));
    EXPECT_FALSE(links[1].translated);
    EXPECT_TRUE(links[1].link.endsWith(QLatin1Char('/') + digits));
    EXPECT_EQ(links[2].label, QStringLiteral("Telegram"));
    EXPECT_TRUE(links[2].link.endsWith(digits));

    // Chosen to break a careless link: "&" would start a new parameter, and "=", "?", the space,
    // the line break and the Arabic letters need care in a query too.
    const QString message = QStringLiteral("a & b = c?\nسلام");
    const QString share = whatsAppShareLink(message);
    const QUrl url(share);
    // Decoding gives back the whole text only if it was encoded as one value; a raw "&" would cut
    // it off after "a ".
    EXPECT_EQ(QUrlQuery(url).queryItemValue(QStringLiteral("text"), QUrl::FullyDecoded), message)
        << "the message travels whole as one component";
    EXPECT_FALSE(share.contains(QLatin1Char(' ')));
    // Looks behind the first "=", where the message begins, so an "&" there could only be one left
    // unencoded.
    EXPECT_FALSE(share.mid(share.indexOf(QLatin1Char('=')) + 1).contains(QLatin1Char('&')));
}

} // namespace
