// The departments and designations tabs as widgets on real encrypted business files: the list's
// title and empty text, the inline form saving through the service (row, outbox record, audit
// entry), refusals keeping the form open with nothing written, and the delete's question saying
// how many employees still carry the row.
#include "hr_tab_fixture.h"

#include "base/localization/builtin_catalogue.h"
#include "base/permission_catalogue.h"
#include "features/hr/org_names_tab.h"
#include "session/permission_state.h"
#include "ui/widgets/depot_form.h"
#include "ui/widgets/notification_host.h"
#include "ui/widgets/unsaved_input.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

class OrgNamesTabTest : public HrTabTest {
protected:
    HrEnvironment env()
    {
        HrEnvironment e = baseEnv();
        e.confirmDeleteSaying = [this](QWidget*, const QString& message, const PermissionTest& guard) {
            m_asked = message;
            return (!guard || guard(QString(), 'd')) && m_answerYes;
        };
        return e;
    }

    std::unique_ptr<HrNamesTab> openTab(const HrNameListKind& kind)
    {
        auto tab = std::make_unique<HrNamesTab>(kind, env());
        tab->resize(1100, 700);
        tab->show();
        EXPECT_TRUE(processEventsUntil([&] { return tab->state().delivered(); }));
        pump();
        return tab;
    }

    // Types the name into the open form and presses its save button, then waits for the write.
    void saveTyped(HrNamesTab& tab, const QString& name)
    {
        ASSERT_NE(tab.nameField(), nullptr);
        tab.nameField()->setText(name);
        auto* buttons = tab.findChild<DepotSaveCancel*>();
        ASSERT_NE(buttons, nullptr);
        buttons->saveButton()->click();
        pump();
        processEventsUntil([&] { return !tab.state().saving(); });
        pump();
    }

    std::map<QString, qint64> counts()
    {
        std::map<QString, qint64> all;
        for (const char* table : {"departments", "designations", "employees", "sync_records", "audit_logs"})
            all[QString::fromLatin1(table)]
                = db().customSelect(QStringLiteral("SELECT COUNT(*) FROM \"%1\"").arg(QString::fromLatin1(table))).scalar().toInt();
        return all;
    }

    QString m_asked;
    bool m_answerYes = true;
};

TEST_F(OrgNamesTabTest, AnEmptyListSaysSoAndTheAddButtonFollowsTheRight)
{
    db().customStatement(QStringLiteral("DELETE FROM \"designations\""), {}, {QStringLiteral("designations")});
    for (bool mayAdd : {true, false}) {
        PermissionMap map;
        map.set(QStringLiteral("hr.designations"), mayAdd ? PermActionSet{PermAction::view, PermAction::add} : PermActionSet{PermAction::view});
        m_rights.setPermissions(map);
        auto tab = openTab(HrNameListKind::designations());
        auto* title = tab->findChild<QLabel*>(QStringLiteral("designationsTitle"));
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(title->text(), kv::t(QStringLiteral("hrDesignations")) + QStringLiteral(" (0)"));
        auto* empty = tab->findChild<QLabel*>(QStringLiteral("designationsEmpty"));
        ASSERT_NE(empty, nullptr);
        EXPECT_EQ(empty->text(), kv::t(QStringLiteral("noDesignationsYet")));
        auto* add = tab->findChild<DepotAddButton*>(QStringLiteral("designationsAdd"));
        EXPECT_EQ(add && add->isVisibleTo(tab.get()), mayAdd) << mayAdd;
    }
}

TEST_F(OrgNamesTabTest, TheFormSavesThroughTheServiceAndARefusalKeepsItOpen)
{
    auto tab = openTab(HrNameListKind::departments());
    const QStringList before = {QStringLiteral("Sales"), QStringLiteral("Stores")};
    QStringList shown;
    for (const HrNameRow& row : tab->state().rows())
        shown << row.name;
    EXPECT_EQ(shown, before) << "the live rows of this business only";

    struct Case {
        const char* name;
        const char* typed;
        const char* note;       // the notification's text
        std::vector<std::pair<QString, QString>> fill;
        bool stored;
    };
    const Case cases[] = {
        {"blanks only", "   ", "nameRequired", {}, false},
        {"another row's name in capitals", " SALES ", "departmentNameExists", {{QStringLiteral("name"), QStringLiteral("SALES")}}, false},
        {"a new name with blanks", "  Accounts ", "departmentSaved", {}, true},
    };
    for (const Case& c : cases) {
        const auto was = counts();
        const int pushes = m_pushes;
        tab->openNew();
        pump();
        saveTyped(*tab, QString::fromUtf8(c.typed));
        QString expected = kv::t(QString::fromLatin1(c.note));
        for (const auto& [key, value] : c.fill)
            expected.replace(u'{' + key + u'}', value);
        EXPECT_EQ(lastNote(), expected) << c.name;
        EXPECT_EQ(tab->state().formOpen(), !c.stored) << c.name;
        if (c.stored) {
            EXPECT_EQ(m_pushes, pushes + 1) << c.name;
            const auto row = db().departments().selectOne(
                Query{.where = QStringLiteral("\"name\" = ? AND \"tenant_id\" = ?"), .args = {QStringLiteral("Accounts"), tenant}});
            ASSERT_TRUE(row) << c.name << ": stored trimmed";
            EXPECT_EQ(lastOutbox(QStringLiteral("departments")).recordId, row->id);
            EXPECT_EQ(lastAudit(QStringLiteral("departments")), expectedAudit(QStringLiteral("departments"), row->id, QStringLiteral("create")));
        } else {
            EXPECT_EQ(counts(), was) << c.name;
            EXPECT_EQ(m_pushes, pushes) << c.name;
            EXPECT_EQ(tab->nameField()->text(), QString::fromUtf8(c.typed)) << c.name << ": the text stays";
            tab->closeForm();
        }
    }
    ASSERT_TRUE(processEventsUntil([&] { return tab->state().rows().size() == 3; }));

    // Renaming a row to its own name in other case passes.
    const HrNameRow sales = tab->state().rows()[1];
    ASSERT_EQ(sales.name, QStringLiteral("Sales"));
    tab->startEdit(sales);
    pump();
    saveTyped(*tab, QStringLiteral("SALES"));
    EXPECT_EQ(lastNote(), kv::t(QStringLiteral("departmentUpdated")));
    EXPECT_EQ(lastOutbox(QStringLiteral("departments")).operation, QStringLiteral("update"));
}

TEST_F(OrgNamesTabTest, EditWithoutTheAddRightRefusesANewRowBeforeTheNameIsRead)
{
    PermissionMap map;
    map.set(QStringLiteral("hr.departments"), {PermAction::view, PermAction::edit});
    m_rights.setPermissions(map);
    auto tab = openTab(HrNameListKind::departments());
    const auto was = counts();
    tab->openNew();
    pump();
    saveTyped(*tab, QString());
    EXPECT_EQ(m_refusals.size(), 1);
    EXPECT_NE(lastNote(), kv::t(QStringLiteral("nameRequired")));
    EXPECT_EQ(counts(), was);
}

TEST_F(OrgNamesTabTest, DeletingAUsedRowSaysHowManyEmployeesCarryItAndTheyKeepIt)
{
    hire(QStringLiteral("Karim"), QStringLiteral("N-1"));
    hire(QStringLiteral("Nadia"), QStringLiteral("N-2"));
    hire(QStringLiteral("Omid"), QStringLiteral("N-3"), QStringLiteral("0700"), QStringLiteral("dept-stores"));
    employees().remove(db().employees().selectOne(Query{.where = QStringLiteral("\"name\" = 'Omid'")})->id);
    auto tab = openTab(HrNameListKind::departments());
    ASSERT_TRUE(processEventsUntil([&] { return tab->state().rows().size() == 2 && tab->state().rows()[0].employeeCount == 2; }));
    struct Case {
        int row;
        bool answer;
        const char* countText;
        bool deleted;
    };
    const Case cases[] = {{0, false, "2", false}, {0, true, "2", true}};
    for (const Case& c : cases) {
        m_answerYes = c.answer;
        const HrNameRow row = tab->state().rows()[c.row];
        tab->deleteRow(row);
        processEventsUntil([&] { return !c.deleted || tab->state().rows().size() == 1; });
        pump();
        const QString expected = kv::t(QStringLiteral("cannotBeUndone")) + u'\n'
            + kv::t(QStringLiteral("usedByEmployees")).replace(QStringLiteral("{count}"), QString::fromLatin1(c.countText));
        EXPECT_EQ(m_asked, expected);
        EXPECT_EQ(db().departments().count(Query{.where = QStringLiteral("\"id\" = 'dept-sales' AND \"is_deleted\" = 1")}),
                  c.deleted ? 1 : 0);
    }
    EXPECT_EQ(lastNote(), kv::t(QStringLiteral("departmentDeleted")));
    EXPECT_EQ(db().employees().count(Query{.where = QStringLiteral("\"department_id\" = 'dept-sales'")}), 2);
    // Stores is carried only by a deleted employee: the plain question.
    m_answerYes = false;
    tab->deleteRow(tab->state().rows()[0]);
    EXPECT_EQ(m_asked, kv::t(QStringLiteral("cannotBeUndone")));
}

TEST_F(OrgNamesTabTest, TheFormsBackBarAndTheWindowsCloseAskOnlyWhenTheNameWasChanged)
{
    for (const HrNameListKind* kind : {&HrNameListKind::departments(), &HrNameListKind::designations()}) {
        SCOPED_TRACE(kind->table.toStdString());
        auto tab = openTab(*kind);
        ASSERT_FALSE(tab->state().rows().isEmpty());
        const HrNameRow first = tab->state().rows().front();
        const auto was = counts();
        const struct {
            const char* what;
            bool editing;
            const char* typed; // none: the field left as it opened
            bool asks;
        } cases[] = {
            {"an untouched new form", false, nullptr, false},
            {"a typed name", false, "Logistics", true},
            {"an untouched edit", true, nullptr, false},
            {"an edit renamed", true, "Logistics", true},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.what);
            if (c.editing)
                tab->startEdit(first);
            else
                tab->openNew();
            pump();
            ASSERT_NE(tab->nameField(), nullptr);
            if (c.typed)
                type(tab->nameField(), QString::fromLatin1(c.typed));
            EXPECT_EQ(anyUnsavedInput(), c.asks) << "closing the window asks the same";
            backOutOfForm(tab.get(), kind->objectPrefix + QStringLiteral("FormPage"), c.asks,
                          [&] { return tab->state().formOpen(); },
                          [&] { return tab->nameField() ? tab->nameField()->text() : QString(); });
            EXPECT_FALSE(anyUnsavedInput());
        }
        EXPECT_EQ(counts(), was) << "leaving writes nothing";
    }
    EXPECT_EQ(m_pushes, 0);
}

} // namespace
