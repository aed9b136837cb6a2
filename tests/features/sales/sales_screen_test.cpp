// The sales hub and the invoice list on screen, offscreen.
#include "features/sales/sale_create_screen.h"
#include "features/sales/sales_hub_screen.h"
#include "features/sales/sales_screen.h"
#include "sales_register_fixture.h"
#include "ui/widgets/tab_hub_shell.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QTest>
#include <QToolButton>

namespace {

// Opens either the whole hub or the list alone and drives it with real mouse clicks or through its
// public methods. Each open helper processes events, so the layout has settled before a test looks
// for widgets.
class SalesScreenTest : public SalesRegisterTest {
protected:
    // The screens go first, since their environment reaches into the fixture and its database,
    // which the base class takes down next.
    void TearDown() override
    {
        m_hub.reset();
        m_screen.reset();
        SalesRegisterTest::TearDown();
    }
    // Replaces the whole set of rights: a module left out of `granted` has none afterwards,
    // whatever an earlier call gave it.
    void rights(const std::vector<std::pair<QString, PermActionSet>>& granted)
    {
        PermissionMap map;
        for (const auto& [module, actions] : granted)
            map.set(module, actions);
        m_rights.setPermissions(map);
    }
    // A second call builds the new hub before the old one is destroyed, and pointers taken from
    // the old one are then dangling.
    SalesHubScreen& openHub()
    {
        m_hub = std::make_unique<SalesHubScreen>(registerEnv());
        m_hub->resize(1300, 850);
        m_hub->show();
        QApplication::processEvents();
        return *m_hub;
    }
    // The width is that of the whole screen; the list inside is narrower by the margin on both
    // sides.
    SalesScreen& openList(int width = 1300)
    {
        m_screen = std::make_unique<SalesScreen>(registerEnv(), false);
        m_screen->resize(width, 850);
        m_screen->show();
        QApplication::processEvents();
        return *m_screen;
    }
    QStringList shownTabs() const
    {
        QStringList labels;
        for (QToolButton* button : m_hub->hub()->tabButtons())
            labels.append(button->text());
        return labels;
    }
    // Expected tabs are written as translation keys and compared as shown texts, so the tests do
    // not depend on the wording of a label.
    static QStringList labels(const QStringList& keys)
    {
        QStringList out;
        for (const QString& key : keys)
            out.append(kv::t(key));
        return out;
    }
    // Gives ids n0, n1 and so on, numbers INV-000 onwards, and dates within 1 to 25 February 2026;
    // i = 25 starts again at 1 February. A second call in one test would repeat the same ids.
    void addPage(int count)
    {
        for (int i = 0; i < count; ++i)
            addInvoice({QStringLiteral("n%1").arg(i), QStringLiteral("INV-%1").arg(i, 3, 10, QLatin1Char('0')),
                        at(2026, 2, 1 + i % 25)});
    }
    // Presses the middle of the widget and then lets its effects run, so a test can check the
    // result on the next line. The widget must not be null, as its size is read.
    static void click(QWidget* widget)
    {
        QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(widget->width() / 2, widget->height() / 2));
        QApplication::processEvents();
    }
    // Finds grid rows of the separately opened list. The result is null when the invoice is not on
    // the page shown or when the list is drawn as cards.
    QWidget* row(const QString& id) const { return m_screen->findChild<QWidget*>(QStringLiteral("salesRow_") + id); }

    std::unique_ptr<SalesHubScreen> m_hub;
    std::unique_ptr<SalesScreen> m_screen;
};

TEST_F(SalesScreenTest, TheHubShowsTheTabsTheRightsAllow)
{
    struct Case {
        const char* name;
        std::vector<std::pair<QString, PermActionSet>> granted;
        QStringList expected;
        // Key of the tab the hub starts on, which is the first of the allowed ones in each case.
        QString opensOn;
    };
    const Case cases[] = {
        {"everything",
         {{QStringLiteral("sales.invoices"), PermActionSet::all()},
          {QStringLiteral("sales.returns"), PermActionSet::all()},
          {QStringLiteral("sales.estimates"), PermActionSet::all()},
          {QStringLiteral("sales.services"), PermActionSet::all()},
          {QStringLiteral("sales.otherIncome"), PermActionSet::all()}},
         {"salesInvoices", "newSale", "salesReturns", "estimates", "services", "otherIncome"},
         "salesInvoices"},
        {"view without add hides the new sale",
         {{QStringLiteral("sales.invoices"), {PermAction::view}}},
         {"salesInvoices"},
         "salesInvoices"},
        {"returns alone open on the returns",
         {{QStringLiteral("sales.returns"), {PermAction::view}}},
         {"salesReturns"},
         "salesReturns"},
        {"services to whoever may view them", {{QStringLiteral("sales.services"), {PermAction::view}}}, {"services"}, "services"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rights(c.granted);
        openHub();
        EXPECT_EQ(shownTabs(), labels(c.expected));
        const QList<int> allowed = m_hub->hub()->state().allowed();
        ASSERT_FALSE(allowed.isEmpty());
        // The index counts through tabKeys(), hidden tabs included. With returns alone there is a
        // single button, yet the index still has to lead to "salesReturns".
        EXPECT_EQ(SalesHubScreen::tabKeys().value(m_hub->hub()->state().index()), c.opensOn);
        EXPECT_NE(m_hub->hub()->currentBody(), nullptr);
    }
    // A right in another module opens no tab here. The hub then shows its no-access view, and the
    // invoice list is not even created.
    rights({{QStringLiteral("products.items"), PermActionSet::all()}});
    openHub();
    EXPECT_TRUE(shownTabs().isEmpty());
    QWidget* noAccess = m_hub->findChild<QWidget*>(QStringLiteral("noAccessView"));
    ASSERT_NE(noAccess, nullptr);
    EXPECT_TRUE(noAccess->isVisible());
    EXPECT_EQ(m_hub->findChild<SalesScreen*>(), nullptr);
}

TEST_F(SalesScreenTest, LeavingATabKeepsTheListsFiltersAndTheHalfEnteredSale)
{
    // Comes before the hub opens, because the screens ask the environment for the fiscal years and
    // get a copy of `view` as it is at that moment.
    view = yearsView();
    addPage(3);
    openHub();
    auto* list = qobject_cast<SalesScreen*>(m_hub->hub()->currentBody());
    ASSERT_NE(list, nullptr);
    list->setSearch(QStringLiteral("inv-00"));
    list->setStatus(QStringLiteral("paid"));
    list->tapInvoice(list->state().result().slice.rows.front());

    m_hub->hub()->select(1);
    QApplication::processEvents();
    // The list is still found although its tab was left, because the hub keeps it. The order of
    // the two is not relied on, so the form is picked as the one that is not `list`.
    QList<SalesScreen*> screens = m_hub->findChildren<SalesScreen*>();
    ASSERT_EQ(screens.size(), 2) << "the new-sale tab has a screen of its own";
    SalesScreen* form = screens[0] == list ? screens[1] : screens[0];
    ASSERT_TRUE(form->state().form());
    ASSERT_NE(form->editor(), nullptr);
    // Written into the editor's state without saving. Finding it again after two tab changes shows
    // that the editor was kept and not built anew.
    form->editor()->state().notes = QStringLiteral("half entered");

    m_hub->hub()->select(0);
    QApplication::processEvents();
    EXPECT_EQ(list->state().search(), "inv-00");
    EXPECT_EQ(list->state().status(), "paid");
    EXPECT_TRUE(list->state().selected());
    EXPECT_FALSE(list->state().form());
    m_hub->hub()->select(1);
    QApplication::processEvents();
    ASSERT_NE(form->editor(), nullptr);
    EXPECT_EQ(form->editor()->state().notes, "half entered");
    EXPECT_TRUE(list->searchField()->text() == QStringLiteral("inv-00"));

    // Closing the editor hands the strip to the list tab, which it marks; the new-sale tab's
    // screen goes, and chosen again the tab opens a fresh editor.
    const QPointer<SalesScreen> closed(form);
    form->closeForm();
    QApplication::processEvents();
    // processEvents() does not carry out deleteLater() when no event loop is running, so the
    // deferred deletes are sent by hand. Without this the closed screen would still exist at the
    // isNull check.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(m_hub->hub()->state().index(), 0);
    // Compares pointers: it is the same list as before, with its search intact, not a new one.
    EXPECT_EQ(m_hub->hub()->currentBody(), list);
    ASSERT_GE(m_hub->hub()->tabButtons().size(), 2);
    EXPECT_TRUE(m_hub->hub()->tabButtons()[0]->isChecked());
    EXPECT_FALSE(m_hub->hub()->tabButtons()[1]->isChecked());
    EXPECT_EQ(list->state().search(), "inv-00");
    // The QPointer turned null when the screen was destroyed; `form` still holds the old address
    // and must not be used from here on.
    EXPECT_TRUE(closed.isNull());
    m_hub->hub()->tabButtons()[1]->click();
    QApplication::processEvents();
    auto* fresh = qobject_cast<SalesScreen*>(m_hub->hub()->currentBody());
    ASSERT_NE(fresh, nullptr);
    ASSERT_TRUE(fresh->state().form());
    ASSERT_NE(fresh->editor(), nullptr);
    EXPECT_NE(fresh->editor()->state().notes, QStringLiteral("half entered")) << "a fresh sale, not the one closed";
}

TEST_F(SalesScreenTest, ARowTapSelectsASecondClearsAndSelectModeTicks)
{
    view = yearsView();
    addPage(3);
    openList();
    QWidget* first = row(QStringLiteral("n0"));
    ASSERT_NE(first, nullptr);
    click(first);
    ASSERT_TRUE(m_screen->state().selected());
    EXPECT_EQ(m_screen->state().selected()->id, "n0");
    // The row is looked up again instead of reusing `first`, as a selection may rebuild the rows.
    click(row(QStringLiteral("n0")));
    EXPECT_FALSE(m_screen->state().selected());

    // Nothing is selected at this point, so the later check that selected() is empty speaks for
    // the ticks alone.
    m_screen->toggleSelectMode();
    QApplication::processEvents();
    auto* tick = row(QStringLiteral("n1"))->findChild<QToolButton*>(QStringLiteral("tickBox"));
    ASSERT_NE(tick, nullptr);
    // Ticks one invoice by its box and the next by the row itself; in select mode both ways must
    // lead to the same set.
    click(tick);
    click(row(QStringLiteral("n2")));
    EXPECT_EQ(m_screen->state().tickedIds(), (QSet<QString>{"n1", "n2"}));
    EXPECT_FALSE(m_screen->state().selected()) << "select mode ticks instead of selecting";
    auto* count = m_screen->findChild<QLabel*>(QStringLiteral("selectedCount"));
    ASSERT_NE(count, nullptr);
    EXPECT_EQ(count->text(), kv::t(QStringLiteral("selectedCount")).replace(QStringLiteral("{count}"), QStringLiteral("2")));
    EXPECT_EQ(m_screen->findChild<QLabel*>(QStringLiteral("totalRecords")), nullptr) << "the bar takes the footer's place";
    // Cancelling has to do both: leave the mode and forget the ticks. The footer with the record
    // total then comes back.
    click(m_screen->findChild<QWidget*>(QStringLiteral("cancelSelect")));
    EXPECT_FALSE(m_screen->state().selectMode());
    EXPECT_TRUE(m_screen->state().tickedIds().isEmpty());
    ASSERT_NE(m_screen->findChild<QLabel*>(QStringLiteral("totalRecords")), nullptr);
}

TEST_F(SalesScreenTest, NineHundredPixelsDecideBetweenGridAndCards)
{
    view = yearsView();
    addPage(2);
    struct Case {
        int listWidth;
        bool grid;
    };
    for (const Case& c : {Case{900, true}, Case{899, false}, Case{1400, true}, Case{500, false}}) {
        SCOPED_TRACE(c.listWidth);
        // The limit applies to the list, not the window, so both margins are added: 900 is the
        // narrowest grid and 899 the widest set of cards.
        openList(c.listWidth + 2 * SalesScreen::kMargin);
        EXPECT_EQ(m_screen->isWide(), c.grid);
        // Looks for the widgets of both layouts, so a list that drew its grid and its cards
        // together would fail too. Each case opens a new screen, so nothing is left over from the
        // one before.
        EXPECT_EQ(m_screen->findChild<QWidget*>(QStringLiteral("salesGrid")) != nullptr, c.grid);
        EXPECT_EQ(m_screen->findChild<QWidget*>(QStringLiteral("salesCard_n0")) != nullptr, !c.grid);
        EXPECT_EQ(m_screen->findChild<QWidget*>(QStringLiteral("salesRow_n0")) != nullptr, c.grid);
    }
}

TEST_F(SalesScreenTest, AClosedYearHidesTheNewSaleAndTheToolbarFollowsTheRights)
{
    view = yearsView();
    // Dated in 2025, so it should appear when the closed year is chosen and n0, from February
    // 2026, should not.
    addInvoice({QStringLiteral("old"), QStringLiteral("INV-OLD"), at(2025, 5, 1)});
    addPage(1);
    openList();
    EXPECT_NE(m_screen->findChild<QWidget*>(QStringLiteral("newSaleButton")), nullptr);
    // Turned on beforehand so that the check below shows the change to a closed year ending it.
    m_screen->toggleSelectMode();
    m_screen->chooseFiscalYear(year2025);
    QApplication::processEvents();
    EXPECT_EQ(m_screen->findChild<QWidget*>(QStringLiteral("newSaleButton")), nullptr);
    EXPECT_FALSE(m_screen->state().selectMode());
    ASSERT_NE(row(QStringLiteral("old")), nullptr) << "the closed year's invoices";
    EXPECT_EQ(row(QStringLiteral("n0")), nullptr);

    // Goes back to the working year first. The closed year hides the button as well, and the
    // missing right would otherwise prove nothing.
    m_screen->chooseFiscalYear(std::nullopt);
    rights({{QStringLiteral("sales.invoices"), {PermAction::view}}});
    QApplication::processEvents();
    EXPECT_EQ(m_screen->findChild<QWidget*>(QStringLiteral("newSaleButton")), nullptr) << "no add right, no button";
}

TEST_F(SalesScreenTest, TheListReadsAgainWhenInvoicesChangeAndPrintsAndOpens)
{
    view = yearsView();
    addPage(16);
    openList();
    // Finds the label at each call, because a refresh may replace the one found earlier.
    auto badge = [&] { return m_screen->findChild<QLabel*>(QStringLiteral("titleBadge"))->text(); };
    EXPECT_EQ(badge(), "16");
    // Inserted behind the screen's back, with no reload asked for; the open list has to notice it
    // through its query.
    addInvoice({QStringLiteral("new"), QStringLiteral("INV-999"), at(2026, 3, 1)});
    QApplication::processEvents();
    EXPECT_EQ(badge(), "17") << "a new sale reaches the list through its query";
    ASSERT_NE(row(QStringLiteral("new")), nullptr) << "the highest number leads the descending order";
    EXPECT_EQ(m_screen->state().result().slice.pageCount, 2);

    auto* print = row(QStringLiteral("new"))->findChild<QToolButton*>(QStringLiteral("printButton"));
    click(print);
    // The row has no customer, so the name handed to the printer is the translated walk-in text.
    EXPECT_EQ(printed, QStringList{QStringLiteral("new|") + kv::t(QStringLiteral("walkIn"))});
    click(row(QStringLiteral("new"))->findChild<QToolButton*>(QStringLiteral("viewButton")));
    EXPECT_EQ(navigated, QStringList{"/sales/new"});
    EXPECT_FALSE(m_screen->state().selected()) << "the action buttons do not select";

    // Covers 1 March from its first to its last second. The new invoice at 10:00 falls inside, and
    // the sixteen from February fall outside, which leaves one.
    rangeAnswers.push_back({at(2026, 3, 1, 0, 0), at(2026, 3, 1, 23, 59, 59)});
    m_screen->chooseDateRange();
    EXPECT_EQ(m_screen->state().result().slice.total, 1);
    // The queue is empty by now, so the callback answers nullopt and the range must stay as it
    // was.
    m_screen->chooseDateRange(); // dismissed: nothing changes
    EXPECT_TRUE(m_screen->state().hasRange());
    // An answer with neither start nor end clears the range, unlike the dismissed dialog above,
    // which gives no answer at all.
    rangeAnswers.push_back({});
    m_screen->chooseDateRange(); // all times
    EXPECT_FALSE(m_screen->state().hasRange());
}

TEST_F(SalesScreenTest, TheExportNamesItsFileAndWritesNothingWhenEmpty)
{
    view = yearsView();
    openList();
    EXPECT_FALSE(m_screen->exportCsv()) << "no invoice, no file";
    EXPECT_TRUE(exports.isEmpty());
    addPage(2);
    // The open list takes up the two new invoices while events run; the export should not be asked
    // for before that.
    QApplication::processEvents();
    const std::optional<QString> path = m_screen->exportCsv();
    ASSERT_TRUE(path);
    ASSERT_EQ(exports.size(), 1);
    // The name handed on has no suffix, while the path on disk ends in .csv.
    EXPECT_EQ(exports[0].second, QStringLiteral("Sales_2026-03-02"));
    EXPECT_TRUE(path->endsWith(QStringLiteral("/Sales_2026-03-02.csv")));
    QFile file(*path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Compares the header and the start of the first row, whose counter begins at 1. Which invoice
    // comes first is left open.
    EXPECT_TRUE(file.readAll().startsWith("#,Invoice#,Date,Customer,Amount,Paid,Status\n1,INV-"));
    file.close();
    // The export writes a real file into the temporary folder. It has to go, or the mkdir below
    // would fail on the name already taken.
    QFile::remove(*path);

    // A file that cannot be written is said so, and nothing is handed on.
    QDir temp(QDir::tempPath());
    // A folder with the same name as the export keeps the file from being opened for writing,
    // which makes the failure repeatable without touching any permissions.
    ASSERT_TRUE(temp.mkdir(QStringLiteral("Sales_2026-03-02.csv")));
    EXPECT_FALSE(m_screen->exportCsv());
    // Removed before the remaining checks, so that a failing one does not leave the folder behind
    // for the next run.
    temp.rmdir(QStringLiteral("Sales_2026-03-02.csv"));
    // Still the one entry from the successful export above.
    EXPECT_EQ(exports.size(), 1);
    ASSERT_NE(lastNote(), nullptr);
    EXPECT_EQ(lastNote()->title, kv::t(QStringLiteral("exportFailed")));
    // The check before this one accepts whatever text the key yields; this one fixes the English
    // wording.
    EXPECT_EQ(kv::t(QStringLiteral("exportFailed")), QStringLiteral("The file could not be written."));
}

} // namespace
