/*
 * Tests the account groups screen and the form that creates and edits groups, through their
 * widgets and then against the tables. A test adds groups, sets the language or the rights, and
 * only then builds the screen from the fixture's environment. Later table changes reach the open
 * screen once pending events have run. Deleting passes through an injected confirmation that the
 * fixture counts, and writes are checked by their sync records.
 */
#include "domain/parties/account_group_service.h"
#include "features/parties/account_groups_screen.h"
#include "features/parties/group_form_dialog.h"
#include "parties_fixture.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

class AccountGroupsTest : public PartiesFileTest {
protected:
    // Builds and shows a screen whose delete confirmation is replaced, so no modal dialog blocks a
    // test. The answer is yes only if confirm is true and the guard grants delete, and a refused
    // question is counted too.
    std::unique_ptr<AccountGroupsScreen> screen(std::function<void(QWidget*, const std::optional<AccountGroup>&)> openForm = {},
                                                bool confirm = true)
    {
        auto s = std::make_unique<AccountGroupsScreen>(env(), std::move(openForm),
                                                       [this, confirm](QWidget*, const PermissionGuard& guard) {
                                                           ++confirmations;
                                                           return confirm && guard.can(PermAction::delete_);
                                                       });
        // isVisible() is true only inside a shown window, so the subtitle checks depend on show()
        // and on this width; at 650 the subtitle is hidden.
        s->resize(900, 600);
        s->show();
        QApplication::processEvents();
        return s;
    }

    QStringList titles(const AccountGroupsScreen& s)
    {
        QStringList result;
        for (GroupCard* card : s.cards())
            result << card->title()->text();
        return result;
    }

    int confirmations = 0;
};

TEST_F(AccountGroupsTest, CardsShowTheNameOfTheLanguageAndTheOtherNames)
{
    struct Case {
        const char* name;
        const char* language;
        QList<QPair<QString, QString>> names;
        const char* title;
        const char* other; // "" : no second line
    };
    // The title is the name in the screen's language, or another stored one if that is absent; the
    // remaining distinct names form the second line. On an English screen the third case gives
    // Retail, then the ps and fa names joined by a dot. A name of blanks counts as none and gives
    // a dash.
    const Case cases[] = {
        {"a Dari screen over an English-only group", "fa", {{"en", "Wholesale"}}, "Wholesale", ""},
        {"the same name twice shows once", "en", {{"en", "Local"}, {"ps", "Local"}}, "Local", ""},
        {"other names joined in stored order",
         "en",
         {{"en", "Retail"}, {"ps", "پرچون"}, {"fa", "خرده"}},
         "Retail",
         "پرچون · خرده"},
        {"the Dari name first on a Dari screen", "fa", {{"en", "Retail"}, {"fa", "خرده"}}, "خرده", "Retail"},
        {"no names at all", "en", {{"en", "   "}}, "—", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        db().accountGroupNames().deleteWhere(QStringLiteral("1"), {});
        db().accountGroups().deleteWhere(QStringLiteral("1"), {});
        addGroup(QStringLiteral("g1"), QStringLiteral("customer"), c.names);
        language = QString::fromLatin1(c.language);
        const auto s = screen();
        ASSERT_EQ(s->cards().size(), 1);
        EXPECT_EQ(s->cards().first()->title()->text(), QString::fromUtf8(c.title));
        // The label is null if there is no second line. A null QString equals an empty one, so
        // that case matches "".
        const QLabel* other = s->cards().first()->otherNames();
        EXPECT_EQ(other ? other->text() : QString(), QString::fromUtf8(c.other));
    }
}

TEST_F(AccountGroupsTest, TheListFollowsTheTableTheFilterAndTheRights)
{
    // The last number sets the order. The foreign group has 1500, between 1000 and 2000, so it
    // would turn up in the middle if tenants were mixed.
    addGroup(QStringLiteral("g1"), QStringLiteral("customer"), {{"en", "Retail"}}, {}, 1000);
    addGroup(QStringLiteral("g2"), QStringLiteral("vendor"), {{"en", "Local"}}, {}, 2000);
    addGroup(QStringLiteral("g3"), QStringLiteral("customer"), {{"en", "Theirs"}}, QStringLiteral("other"), 1500);
    const auto s = screen();
    EXPECT_EQ(titles(*s), (QStringList{"Retail", "Local"})) << "the tenant's, oldest first";
    EXPECT_TRUE(s->subtitle()->isVisible());

    s->filter()->setCurrentIndex(2);
    // setCurrentIndex() does not emit activated(), which QComboBox sends only for a user's choice,
    // so the test emits it itself.
    emit s->filter()->activated(2);
    EXPECT_EQ(titles(*s), QStringList{"Local"});
    s->filter()->setCurrentIndex(0);
    emit s->filter()->activated(0);

    // A group written elsewhere shows without reopening, listed last.
    AccountGroupService(db(), tenant).create(QStringLiteral("customer"), {{"en", "New one"}});
    QApplication::processEvents();
    EXPECT_EQ(titles(*s), (QStringList{"Retail", "Local", "New one"}));

    s->resize(650, 600);
    QApplication::processEvents();
    EXPECT_FALSE(s->isWideLayout());
    EXPECT_FALSE(s->subtitle()->isVisible());

    PermissionMap viewOnly = allPermissions();
    viewOnly.set(QStringLiteral("accounts.ledger"), {PermAction::view});
    // The rights are lowered before the second screen is built. Its new, edit and delete buttons
    // are then missing altogether, not just disabled.
    rights.setPermissions(viewOnly);
    const auto readOnly = screen();
    EXPECT_FALSE(readOnly->newButton());
    ASSERT_FALSE(readOnly->cards().isEmpty());
    EXPECT_FALSE(readOnly->cards().first()->editButton());
    EXPECT_FALSE(readOnly->cards().first()->deleteButton());
    // Calling openForm() directly goes past the missing button and shows that it checks the right
    // itself. Building the screen recorded no refusal, so one is expected.
    readOnly->openForm(std::nullopt);
    EXPECT_EQ(refusals, QStringList{QStringLiteral("accounts.ledger")});
}

// A group in use can be deleted: its customers lose their group_id, and only the group itself
// appears in the sync records.
TEST_F(AccountGroupsTest, DeletingAGroupFiveCustomersUse)
{
    addGroup(QStringLiteral("g1"), QStringLiteral("customer"), {{"en", "Retail"}});
    for (int i = 0; i < 5; ++i) {
        const QString id = addAccount(QStringLiteral("customer"), QStringLiteral("C%1").arg(i));
        AccountsCompanion grouped;
        grouped.groupId = std::optional<QString>(QStringLiteral("g1"));
        db().accounts().update(grouped, QStringLiteral("\"id\" = ?"), {id});
    }
    const auto refused = screen({}, false);
    refused->cards().first()->deleteButton()->click();
    EXPECT_TRUE(db().accountGroups().findByKey(QStringLiteral("g1")));

    const auto s = screen();
    s->cards().first()->deleteButton()->click();
    QApplication::processEvents();
    // One press on each of the two screens: both asked, but only the second deleted.
    EXPECT_EQ(confirmations, 2);
    EXPECT_EQ(db().accounts().count(Query{.where = QStringLiteral("\"group_id\" IS NOT NULL")}), 0);
    const auto records = payloads(QStringLiteral("account_groups"));
    ASSERT_EQ(records.size(), 1);
    // The deletion is recorded by the bare id. The five accounts get no records of their own,
    // although their rows changed as well.
    EXPECT_EQ(records[0], (QJsonObject{{"id", "g1"}}));
    EXPECT_TRUE(payloads(QStringLiteral("accounts")).isEmpty());
    EXPECT_EQ(pushes, 1);
    ASSERT_TRUE(s->emptyNote());
    EXPECT_EQ(s->emptyNote()->text(), QStringLiteral("📂\nNo groups yet"));
}

TEST_F(AccountGroupsTest, TheGroupForm)
{
    struct Case {
        const char* name;
        std::optional<QString> fixedType;
        bool editing;
        QList<QPair<QString, QString>> typed; // language, text
        bool saved;
        const char* payload; // %1 the group id
    };
    // Names are trimmed and blank ones dropped: " Suppliers " is stored as "Suppliers", three
    // spaces alone are refused, and clearing the ps field removes that key from names.
    const Case cases[] = {
        {"no name in any language", std::nullopt, false, {{"en", "   "}}, false, ""},
        {"a vendor group from the account form has no type chooser",
         QStringLiteral("vendor"),
         false,
         {{"en", " Suppliers "}, {"ps", "عرضه"}},
         true,
         R"({"id":"%1","type":"vendor","names":{"en":"Suppliers","ps":"عرضه"}})"},
        {"an edit that clears the Pashto name",
         std::nullopt,
         true,
         {{"ps", ""}},
         true,
         R"({"id":"%1","type":"customer","names":{"en":"Retail"}})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        db().syncRecords().deleteWhere(QStringLiteral("1"), {});
        std::optional<AccountGroup> existing;
        if (c.editing) {
            db().accountGroupNames().deleteWhere(QStringLiteral("1"), {});
            db().accountGroups().deleteWhere(QStringLiteral("1"), {});
            addGroup(QStringLiteral("g-edit"), QStringLiteral("customer"), {{"en", "Retail"}, {"ps", "پرچون"}});
            existing = *db().accountGroups().findByKey(QStringLiteral("g-edit"));
        }
        GroupFormDialog dialog(env(), existing, c.fixedType);
        // The chooser is missing exactly when the caller fixed the type, so the editing case still
        // has one.
        EXPECT_EQ(dialog.typeChooser() == nullptr, c.fixedType.has_value());
        EXPECT_EQ(dialog.titleLabel()->text(), c.editing ? QStringLiteral("Edit Group") : QStringLiteral("New Group"));
        EXPECT_EQ(dialog.primaryButton()->text(), c.editing ? QStringLiteral("Save") : QStringLiteral("Create"));
        for (const auto& [code, text] : c.typed)
            dialog.nameFields()->fieldFor(code)->setText(text);
        dialog.submit();
        EXPECT_EQ(dialog.savedId().has_value(), c.saved);
        if (!c.saved) {
            EXPECT_EQ(noteTitles().last(), QStringLiteral("Enter a name in at least one language"));
            EXPECT_EQ(db().syncRecords().count(), 0);
            continue;
        }
        const auto records = db().syncRecords().select(Query{.where = QStringLiteral("\"entity_table\" = 'account_groups'")});
        ASSERT_EQ(records.size(), 1u);
        // The payload is compared as text, so the key order id, type, names counts too. The case
        // table cannot know a new group's id, so it is taken from the form and put in for %1.
        EXPECT_EQ(records[0].payload, QString::fromUtf8(c.payload).arg(*dialog.savedId()));
    }
}

TEST_F(AccountGroupsTest, NameFieldsPerLanguage)
{
    GroupFormState form(env(), std::nullopt, std::nullopt);
    GroupNameLanguageFields fields(form, languages);
    ASSERT_TRUE(fields.labelFor(QStringLiteral("ps")));
    EXPECT_EQ(fields.labelFor(QStringLiteral("ps"))->text(), QStringLiteral("Name (Pashto · پښتو)"));
    EXPECT_EQ(fields.labelFor(QStringLiteral("en"))->text(), QStringLiteral("Name (English)"));
    // The direction follows each field's own language, so one form mixes both.
    EXPECT_EQ(fields.fieldFor(QStringLiteral("fa"))->layoutDirection(), Qt::RightToLeft);
    EXPECT_EQ(fields.fieldFor(QStringLiteral("en"))->layoutDirection(), Qt::LeftToRight);

    GroupFormState failed(env(), std::nullopt, std::nullopt);
    // A missing language list stands for a failed load: no field is made and a message takes their
    // place.
    GroupNameLanguageFields none(failed, std::nullopt);
    EXPECT_FALSE(none.fieldFor(QStringLiteral("en")));
    EXPECT_TRUE(none.findChild<QLabel*>(QStringLiteral("languagesFailed")));
    EXPECT_EQ(none.findChild<QLabel*>(QStringLiteral("languagesFailed"))->text(), QStringLiteral("Could not load languages"));
}
