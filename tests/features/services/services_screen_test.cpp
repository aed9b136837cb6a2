// The services hub and its catalogue tabs as widgets on a real business file: a save, an
// edit and a delete through the buttons compared with the rows and the outbox; refusals told
// in the user's language with the form kept; the rights deciding what is shown.
#include "base/localization/builtin_catalogue.h"
#include "base/localization/translate.h"
#include "base/permission_catalogue.h"
#include "domain/accounting/services/posting_fixture.h"
#include "domain/trade/service_catalog_service.h"
#include "features/services/services_hub_screen.h"
#include "features/services/services_screen.h"
#include "session/permission_state.h"
#include "support/table_aside.h"
#include "support/wait.h"
#include "ui/widgets/currency_chip_picker.h"
#include "ui/widgets/depot_form.h"
#include "ui/widgets/list_frame.h"
#include "ui/widgets/list_pager.h"
#include "ui/widgets/notification_host.h"
#include "ui/widgets/tab_hub_shell.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace {

// Drives the service catalogue through its buttons and fields, then checks what reached the
// database, the notices and the push counter. SetUp grants full rights and stores two currencies
// and a unit; env() ties the fixture's database, rights, counters and delete answer into the
// environment a tab is built from. A test opens a tab, waits until its rows are delivered, acts,
// and lets the event loop run before it looks again. The fixture's members are reached by pointer
// or through this, so tabs must be gone before the fixture is.
class ServicesScreenTest : public PostingTest {
protected:
    void SetUp() override
    {
        PostingTest::SetUp();
        m_host = std::make_unique<NotificationHost>(new QWidget);
        m_rights.setPermissions(allPermissions());
        // AFN is the base at rate 1, and one EUR is worth 85 of it. The converted amounts expected
        // in the tests rest on these two rates.
        addCurrency(QStringLiteral("AFN"), 1.0, true);
        addCurrency(QStringLiteral("EUR"), 85.0, false);
        db().units().insert(UnitsCompanion::insert(QStringLiteral("u-hour"), tenant, QStringLiteral("Hour")));
    }
    void TearDown() override
    {
        // The hook is shared by the whole process. Clearing it here, and not at the end of the
        // test that sets it, keeps Dari texts out of later tests even when an assertion ends that
        // test early.
        kv::setTranslateHook({});
        m_host.reset();
        PostingTest::TearDown();
    }

    ServicesEnvironment env()
    {
        ServicesEnvironment e(SignedIn(QStringLiteral("user-1"), tenant));
        // The fixture owns the database, so the shared pointer gets a deleter that does nothing.
        // With the default one, the last copy to go would delete an object it does not own.
        e.database = [this] { return std::shared_ptr<AppDatabase>(&db(), [](AppDatabase*) {}); };
        e.permissions = &m_rights;
        e.schedulePush = [this] { ++m_pushes; };
        // Counts the question even when the answer is no. The guard is asked for the delete right,
        // 'd', before the planned answer counts, and an empty guard is taken as permission.
        e.confirmDelete = [this](QWidget*, const PermissionTest& guard) {
            ++m_questions;
            return (!guard || guard(QString(), 'd')) && m_answerYes;
        };
        return e;
    }

    // The width picks the layout: the default 1100 gives the list as a table, while a narrow tab
    // such as 560 gives cards.
    template <class Tab>
    std::unique_ptr<Tab> open(int width = 1100)
    {
        auto tab = std::make_unique<Tab>(env());
        tab->resize(width, 700);
        tab->show();
        return tab;
    }

    // Waits for the number of matching rows, not for those on screen: 16 services make a total of
    // 16 although one page shows 15. The result is read once delivered() holds, and the pump then
    // lets the widgets follow the data.
    void waitForRows(ServicesScreen& screen, int total)
    {
        EXPECT_TRUE(processEventsUntil([&] { return screen.state().delivered() && screen.state().result().slice.total == total; }))
            << "rows " << total;
        pump();
    }

    // A redraw runs after the handler that asked for it, and new widgets show a turn later.
    static void pump()
    {
        for (int i = 0; i < 4; ++i)
            QApplication::processEvents();
    }

    QString lastNote() const
    {
        const auto& notes = m_host->queue().notes();
        return notes.isEmpty() ? QString() : notes.last().title;
    }

    static void typeInto(QLineEdit* field, const QString& text)
    {
        // As a user empties a field: the edit is told, unlike a clear() from the program.
        field->setFocus();
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClicks(field, text);
    }

    // The list and the form live in the same tab and one of them is hidden, so a search by name
    // alone would also find controls the user can't see.
    template <class W>
    static QList<W*> visible(QWidget* root, const QString& name)
    {
        QList<W*> shown;
        for (W* w : root->findChildren<W*>(name))
            if (w->isVisibleTo(root))
                shown.append(w);
        return shown;
    }

    // Saves through the catalogue service without a tab, so neither a notice nor a push is
    // counted. The two empty values leave the service without a unit or a currency of its own.
    QString plant(const QString& name, double rate = 10)
    {
        return ServiceCatalogService(db(), tenant).save(std::nullopt, name, std::nullopt, std::nullopt, rate);
    }

    // env() hands out a pointer to this object, so rights set here also reach environments made
    // earlier.
    PermissionState m_rights;
    std::unique_ptr<NotificationHost> m_host;
    int m_pushes = 0;
    // Rises with each question asked, whether it is then confirmed or declined.
    int m_questions = 0;
    bool m_answerYes = true;
};

TEST_F(ServicesScreenTest, TheRegisterTabSavesTheTypedServiceAndStartsAgain)
{
    auto tab = open<ServicesRegisterTab>();
    EXPECT_TRUE(visible<QWidget>(tab.get(), QStringLiteral("servicesEditHeader")).isEmpty());
    typeInto(tab->nameField(), QStringLiteral("  Wheel alignment "));
    typeInto(tab->rateField(), QStringLiteral("2"));
    tab->currencyPicker()->setCurrentIndex(tab->currencyPicker()->findText(QStringLiteral("EUR"), Qt::MatchContains));
    // setCurrentIndex changes the choice without sending activated, which a combo box keeps for
    // the user's own selection. The signal is sent by hand so that the tab reacts as to a real
    // pick.
    emit tab->currencyPicker()->activated(tab->currencyPicker()->currentIndex());
    EXPECT_TRUE(tab->baseChip()->isVisibleTo(tab.get()));
    // 2 EUR at 85 is 170.00 in the base currency. The chip is of use for a foreign currency, and
    // it disappears again once the form is reset.
    EXPECT_TRUE(tab->baseChip()->text().endsWith(QStringLiteral("AFN170.00"))) << tab->baseChip()->text().toStdString();
    const auto saves = visible<QPushButton>(tab.get(), QStringLiteral("depotSave"));
    ASSERT_EQ(saves.size(), 1);
    EXPECT_TRUE(visible<QPushButton>(tab.get(), QStringLiteral("depotCancel")).isEmpty()) << "no cancel in the register tab";
    QTest::mouseClick(saves.front(), Qt::LeftButton);
    pump();

    const auto rows = ServiceCatalogService(db(), tenant).services();
    ASSERT_EQ(rows.size(), 1u);
    // The spaces typed before and after the name are gone in the stored row.
    EXPECT_EQ(rows[0].name, "Wheel alignment");
    EXPECT_DOUBLE_EQ(rows[0].rate, 2.0);
    EXPECT_EQ(rows[0].currencyId, QStringLiteral("cur-EUR"));
    EXPECT_EQ(lastNote(), kv::t(QStringLiteral("serviceSaved")));
    EXPECT_EQ(m_pushes, 1);
    EXPECT_TRUE(tab->nameField()->text().isEmpty()) << "the form starts again";
    EXPECT_TRUE(tab->rateField()->text().isEmpty());
    EXPECT_FALSE(tab->baseChip()->isVisibleTo(tab.get()));
}

TEST_F(ServicesScreenTest, ARefusedSaveIsToldInDariAndKeepsTheForm)
{
    plant(QStringLiteral("Oil change"));
    // Set before the tab is built, so its texts are looked up in Dari from the start. The expected
    // notes are read straight from the catalogue and do not pass through the hook.
    kv::setTranslateHook([](const QString& key) { return BuiltinCatalogue::instance().ownText(QStringLiteral("fa"), key); });
    auto tab = open<ServicesRegisterTab>();
    struct Case {
        const char* name;
        QString typedName;
        QString typedRate;
        QString note;
    };
    // "OIL  change" differs from the planted "Oil change" in case and in a doubled space, yet
    // counts as the same name, and the note repeats it as typed. "inf" is a text that number
    // parsing accepts as infinity, so a rate needs more than a successful parse.
    const Case cases[] = {
        {"a name taken", QStringLiteral("OIL  change"), QStringLiteral("5"),
         BuiltinCatalogue::instance().ownText(QStringLiteral("fa"), QStringLiteral("serviceNameExists")).replace(QStringLiteral("{name}"), QStringLiteral("OIL  change"))},
        {"no name", QString(), QStringLiteral("5"), BuiltinCatalogue::instance().ownText(QStringLiteral("fa"), QStringLiteral("serviceNameRequired"))},
        {"a rate of inf", QStringLiteral("Tow"), QStringLiteral("inf"), BuiltinCatalogue::instance().ownText(QStringLiteral("fa"), QStringLiteral("serviceRateInvalid"))},
    };
    // One tab takes the cases in turn, so each begins in the form the previous refusal left
    // behind. A save stuck in progress would show up in the next case.
    for (const Case& c : cases) {
        typeInto(tab->nameField(), c.typedName);
        typeInto(tab->rateField(), c.typedRate);
        QTest::keyClick(tab->rateField(), Qt::Key_Return);
        pump();
        EXPECT_EQ(lastNote(), c.note) << c.name;
        EXPECT_EQ(tab->nameField()->text(), c.typedName) << c.name << ": kept as typed";
        EXPECT_EQ(tab->rateField()->text(), c.typedRate) << c.name;
        EXPECT_FALSE(tab->state().saving()) << c.name;
        const auto saves = visible<QPushButton>(tab.get(), QStringLiteral("depotSave"));
        ASSERT_EQ(saves.size(), 1) << c.name;
        EXPECT_TRUE(saves.front()->isEnabled()) << c.name << ": the button takes the next press";
        // The planted service is still the one row in the table.
        EXPECT_EQ(db().services().count(), 1) << c.name;
    }
    EXPECT_EQ(m_pushes, 0);
}

TEST_F(ServicesScreenTest, TheListPagesEditsInPlaceAndDeletes)
{
    // The numbers are padded to two digits so that order by name is also order by number. Without
    // padding "Service 9" would sort after "Service 16" and be the one left on the second page.
    for (int i = 1; i <= 16; ++i)
        plant(QStringLiteral("Service %1").arg(i, 2, 10, QLatin1Char('0')), i);
    auto tab = open<AllServicesTab>();
    waitForRows(*tab, 16);
    EXPECT_FALSE(tab->findChild<QWidget*>(QStringLiteral("servicesFormSection"))->isVisibleTo(tab.get()));
    EXPECT_EQ(visible<QLabel>(tab.get(), QStringLiteral("serviceNameCell")).size(), 15);
    ASSERT_EQ(visible<ListPager>(tab.get(), QStringLiteral("servicesPager")).size(), 1);
    // Pages count from 0, so this is the second page, with the sixteenth service alone on it.
    tab->setPage(1);
    EXPECT_TRUE(processEventsUntil([&] { return visible<QLabel>(tab.get(), QStringLiteral("serviceNameCell")).size() == 1; }));

    // The row's edit button puts the form in the list's place, with its header and cancel.
    auto edits = visible<QToolButton>(tab.get(), QStringLiteral("depotEdit"));
    ASSERT_EQ(edits.size(), 1);
    QTest::mouseClick(edits.front(), Qt::LeftButton);
    pump();
    EXPECT_EQ(tab->nameField()->text(), "Service 16");
    EXPECT_EQ(tab->rateField()->text(), "16");
    EXPECT_EQ(visible<QWidget>(tab.get(), QStringLiteral("servicesEditHeader")).size(), 1);
    EXPECT_EQ(visible<QPushButton>(tab.get(), QStringLiteral("depotCancel")).size(), 1);
    EXPECT_FALSE(tab->findChild<QWidget*>(QStringLiteral("servicesListHost"))->isVisibleTo(tab.get()));
    typeInto(tab->rateField(), QStringLiteral("16.5"));
    QTest::mouseClick(visible<QPushButton>(tab.get(), QStringLiteral("depotSave")).front(), Qt::LeftButton);
    pump();
    EXPECT_EQ(lastNote(), kv::t(QStringLiteral("serviceUpdated")));
    EXPECT_TRUE(tab->findChild<QWidget*>(QStringLiteral("servicesListHost"))->isVisibleTo(tab.get()));
    // The list is read again after the save, so the label is searched on each turn. The typed 16.5
    // comes back with two decimals.
    EXPECT_TRUE(processEventsUntil([&] {
        const auto rates = visible<QLabel>(tab.get(), QStringLiteral("serviceRateCell"));
        return rates.size() == 1 && rates.front()->text() == "16.50";
    }));

    // Declined, nothing happens; confirmed, the list goes back to the page that is left.
    m_answerYes = false;
    QTest::mouseClick(visible<QToolButton>(tab.get(), QStringLiteral("depotDelete")).front(), Qt::LeftButton);
    pump();
    // Rows marked as deleted are left out of the count, so a delete that merely marks its row
    // would be noticed here too.
    EXPECT_EQ(db().services().count(Query{.where = QStringLiteral("is_deleted = 0")}), 16);
    m_answerYes = true;
    QTest::mouseClick(visible<QToolButton>(tab.get(), QStringLiteral("depotDelete")).front(), Qt::LeftButton);
    // With 15 left everything fits on one page. The page that was open no longer exists, so the
    // list returns to page 0 and the pager goes away.
    waitForRows(*tab, 15);
    EXPECT_EQ(m_questions, 2);
    EXPECT_EQ(lastNote(), kv::t(QStringLiteral("serviceDeleted")));
    EXPECT_EQ(tab->state().page(), 0);
    EXPECT_TRUE(visible<ListPager>(tab.get(), QStringLiteral("servicesPager")).isEmpty());
    // One push for the update and one for the confirmed delete; the planting and the declined
    // delete add none.
    EXPECT_EQ(m_pushes, 2);
}

TEST_F(ServicesScreenTest, ANarrowTabShowsCardsAndASearchFindsAnyCase)
{
    plant(QStringLiteral("engine oil"), 1234.5);
    plant(QStringLiteral("Brake check"));
    auto tab = open<AllServicesTab>(560);
    waitForRows(*tab, 2);
    EXPECT_TRUE(visible<QLabel>(tab.get(), QStringLiteral("serviceNameCell")).isEmpty());
    const auto lines = visible<QLabel>(tab.get(), QStringLiteral("serviceCardLine"));
    ASSERT_EQ(lines.size(), 2);
    // "Brake check" comes first, so the second card is "engine oil". The dash stands where the
    // service has no unit, and the rate is shown in the base currency with a thousands separator.
    EXPECT_EQ(lines[1]->text(), QStringLiteral("\u2014 \u00B7 AFN1,234.50"));
    typeInto(tab->frame()->search(), QStringLiteral("OIL"));
    waitForRows(*tab, 1);
    const auto titles = visible<QLabel>(tab.get(), QStringLiteral("serviceCardTitle"));
    ASSERT_EQ(titles.size(), 1);
    // The number is the place within the search result: the service was second in the full list
    // and is first here.
    EXPECT_EQ(titles[0]->text(), "1. engine oil");
    typeInto(tab->frame()->search(), QStringLiteral("paint"));
    // A total of 0 counts once it is delivered, so the empty text is checked against a finished
    // search and not one still running.
    waitForRows(*tab, 0);
    const auto empty = visible<QLabel>(tab.get(), QStringLiteral("servicesEmpty"));
    ASSERT_EQ(empty.size(), 1);
    EXPECT_EQ(empty[0]->text(), kv::t(QStringLiteral("noResults")));
}

TEST_F(ServicesScreenTest, AFailedReadShowsItsText)
{
    plant(QStringLiteral("Delivery"));
    // The service is planted first because saving needs the table. With the table renamed, the
    // list's read fails in the database itself and not in a simulated error.
    renameTableAside(db(), QStringLiteral("services"), QStringLiteral("services_gone"));
    auto tab = open<AllServicesTab>();
    const bool shown = processEventsUntil([&] { return !visible<QLabel>(tab.get(), QStringLiteral("servicesLoadError")).isEmpty(); }, 3000);
    ASSERT_TRUE(shown);
    EXPECT_TRUE(visible<QLabel>(tab.get(), QStringLiteral("servicesLoadError")).front()->text().contains(QStringLiteral("services")));
    // The table gets its name back before the fixture is torn down.
    renameTableAside(db(), QStringLiteral("services_gone"), QStringLiteral("services"));
}

TEST_F(ServicesScreenTest, TheRightsDecideTheTabsAndTheRowButtons)
{
    plant(QStringLiteral("Delivery"));
    struct Case {
        const char* name;
        PermActionSet rights;
        QStringList tabs;
        bool edit;
        bool remove;
    };
    // Without the right to create, both tabs that write something new are gone and the two lists
    // stay. The row buttons follow their own rights, so view with edit gives an edit button but no
    // delete.
    const Case cases[] = {
        {"every right", PermActionSet::all(),
         {kv::t(QStringLiteral("newServicesInvoice")), kv::t(QStringLiteral("allServicesInvoices")),
          kv::t(QStringLiteral("registerServices")), kv::t(QStringLiteral("allServices"))},
         true, true},
        {"view and edit", {PermAction::view, PermAction::edit},
         {kv::t(QStringLiteral("allServicesInvoices")), kv::t(QStringLiteral("allServices"))}, true, false},
        {"view only", {PermAction::view}, {kv::t(QStringLiteral("allServicesInvoices")), kv::t(QStringLiteral("allServices"))}, false,
         false},
    };
    for (const Case& c : cases) {
        // The map starts empty and names a single permission, so what is shown can't come from
        // some other right. It is set before the hub is built.
        PermissionMap map;
        map.set(QStringLiteral("sales.services"), c.rights);
        m_rights.setPermissions(map);
        ServicesHubScreen hub(env());
        hub.resize(1100, 700);
        hub.show();
        QStringList labels;
        for (QToolButton* button : hub.hub()->tabButtons())
            if (button->isVisibleTo(&hub))
                labels << button->text();
        // Compares the order of the tabs as well as their names.
        EXPECT_EQ(labels, c.tabs) << c.name;
        auto list = open<AllServicesTab>();
        waitForRows(*list, 1);
        EXPECT_EQ(visible<QToolButton>(list.get(), QStringLiteral("depotEdit")).size(), c.edit ? 1 : 0) << c.name;
        EXPECT_EQ(visible<QToolButton>(list.get(), QStringLiteral("depotDelete")).size(), c.remove ? 1 : 0) << c.name;
    }
}

} // namespace
