/*
 * Checks the fiscal-year form, the closing-moment choice and the list screen against a real
 * business file, with the fixture's clock standing at 10 March 2026, 10:00. Rows are mostly
 * written straight into the table, then a form state, screen state or widget acts on them, and the
 * test reads back the table, the returned outcome or the notification titles. Forms and screens
 * take their database, rights and clock from one environment built by the fixture. The order
 * matters in several cases: rights and language are set before the widget that reads them is
 * built, and questions to the user are replaced before the action that asks them.
 */
#include "features/gl/fiscal_year_screen.h"

#include "base/localization/builtin_catalogue.h"
#include "base/localization/translate.h"
#include "gl_fixture.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace {

// Adds to the ledger fixture a counter for the selection reset and short writers for years and
// forms. GoogleTest builds a new object for each test, so the counter starts at zero.
class FiscalYearTest : public GlFileTest {
protected:
    // Goes up through the callback set in fiscalEnv(); the closing tests expect exactly 1 after
    // one close.
    int selectionResets = 0;

    GlEnvironment fiscalEnv()
    {
        // The callback captures this fixture, so an environment made here must not be used after
        // the test has ended.
        GlEnvironment e = env();
        e.resetFiscalYearSelection = [this] { ++selectionResets; };
        return e;
    }
    // Inserts directly, without the form's checks, so a test can set up a closed year or one that
    // already lies in the past. The row is read back by its key, so the returned value also
    // carries what the table filled in.
    FiscalYear year(const QString& id, const QString& name, const QDateTime& start, const QDateTime& end, bool closed = false)
    {
        auto row = FiscalYearsCompanion::insert(id, tenant, name, start, end);
        row.isClosed = closed;
        db().fiscalYears().insert(row);
        return *db().fiscalYears().findByKey(id);
    }
    qint64 years() { return db().customSelect(QStringLiteral("SELECT count(*) FROM fiscal_years")).scalar().toInt(); }
    // Without an argument this is a plain new year; with one it edits that row. In both cases
    // there is no proposal and next-year mode is off.
    FiscalYearFormState form(std::optional<FiscalYear> editing = std::nullopt)
    {
        return FiscalYearFormState(fiscalEnv(), std::move(editing), std::nullopt, false);
    }
};

TEST_F(FiscalYearTest, ANewYearProposesTheWholeCalendarYear)
{
    const FiscalYearFormState state = form();
    // The proposal follows the clock: 10 March 2026 gives 1 January to 31 December 2026. The end
    // is held as midnight at the start of its day.
    EXPECT_EQ(state.start(), at(2026, 1, 1, 0, 0));
    EXPECT_EQ(state.end(), at(2026, 12, 31, 0, 0));
    EXPECT_TRUE(state.name.isEmpty());
    EXPECT_EQ(state.titleKey(), QStringLiteral("addFiscalYear"));
    EXPECT_TRUE(state.dismissible());
}

TEST_F(FiscalYearTest, TheFormRefusesABlankNameAndAnEndNotAfterTheStart)
{
    struct Case {
        const char* name;
        const char* text;
        QDateTime start;
        QDateTime end;
        const char* errorKey;
    };
    // Each row breaks one rule and keeps the other, so the expected error can only come from the
    // rule it names. The equal dates cover the boundary: an end must be later than the start, not
    // merely no earlier.
    const Case cases[] = {
        {"a name of spaces", "   ", at(2026, 1, 1, 0, 0), at(2026, 12, 31, 0, 0), "fieldRequired"},
        {"an end equal to the start", "FY", at(2026, 1, 1, 0, 0), at(2026, 1, 1, 0, 0), "fiscalYearDatesInvalid"},
        {"an end before the start", "FY", at(2026, 2, 1, 0, 0), at(2026, 1, 1, 0, 0), "fiscalYearDatesInvalid"},
    };
    for (const Case& c : cases) {
        // A new form for each case keeps the text, dates and error of one case out of the next.
        FiscalYearFormState state = form();
        state.name = QString::fromUtf8(c.text);
        state.setStart(c.start);
        state.setEnd(c.end);
        const auto result = state.save();
        EXPECT_FALSE(result.saved) << c.name;
        EXPECT_EQ(result.error, kv::t(QString::fromUtf8(c.errorKey))) << c.name;
        // A refused save has to drop its busy state, or the user could not correct the field and
        // try again.
        EXPECT_FALSE(state.saving()) << c.name;
    }
    // Counted after all the cases, so a row written by one of the refused saves would show here.
    EXPECT_EQ(years(), 0);
}

TEST_F(FiscalYearTest, PickedTimesAndDaysSetTheMomentAsTheFieldNeeds)
{
    const QDateTime moment = at(2026, 5, 3, 9, 15, 42);
    // With true the picked minute is taken to its last millisecond, so 14:30 becomes 14:30:59.999.
    // With false it is taken from its first, 14:30:00.000. Either way the old 42 seconds are
    // dropped.
    EXPECT_EQ(FiscalYearFormState::withTime(moment, 14, 30, true), QDateTime(QDate(2026, 5, 3), QTime(14, 30, 59, 999)));
    EXPECT_EQ(FiscalYearFormState::withTime(moment, 14, 30, false), QDateTime(QDate(2026, 5, 3), QTime(14, 30, 0, 0)));
    // A day picked in either calendar keeps the time of day.
    EXPECT_EQ(FiscalYearFormState::withDay(moment, QDate(2026, 7, 1)), QDateTime(QDate(2026, 7, 1), QTime(9, 15, 42)));
}

TEST_F(FiscalYearTest, AYearMeetingAnotherIsRefusedNamingItAndTheTextIsTrimmed)
{
    year(QStringLiteral("fy25"), QStringLiteral("FY 2025"), at(2025, 1, 1, 0, 0), at(2025, 12, 31, 0, 0));
    FiscalYearFormState overlapping = form();
    overlapping.name = QStringLiteral("FY 2026");
    // The stored year ends at 31 December 2025, 00:00, and this start is twelve hours later, yet
    // it must be refused. The last day therefore counts in full, not just up to the stored
    // midnight.
    overlapping.setStart(at(2025, 12, 31, 12, 0));
    const auto refused = overlapping.save();
    EXPECT_FALSE(refused.saved);
    EXPECT_TRUE(refused.error.contains(QStringLiteral("FY 2025"))) << refused.error.toStdString();
    EXPECT_EQ(years(), 1);

    // This form keeps its proposed dates, which do not meet FY 2025, so only the trimming of the
    // texts is at stake.
    FiscalYearFormState next = form();
    next.name = QStringLiteral("  FY 2026  ");
    next.code = QStringLiteral("   ");
    next.description = QStringLiteral(" Second year ");
    EXPECT_TRUE(next.save().saved);
    // The query asks for the trimmed name exactly. A name stored with its spaces would give no row
    // and stop the test at the size check.
    const auto stored = db().fiscalYears().select(Query{.where = QStringLiteral("\"name\" = 'FY 2026'")});
    ASSERT_EQ(stored.size(), 1u);
    // A code of spaces is stored as null, not as an empty string.
    EXPECT_EQ(stored[0].code, std::nullopt);
    EXPECT_EQ(stored[0].description, std::optional<QString>(QStringLiteral("Second year")));

    // An edit with the dates unchanged is not compared with itself.
    FiscalYearFormState edit = form(stored[0]);
    EXPECT_EQ(edit.titleKey(), QStringLiteral("editFiscalYear"));
    EXPECT_EQ(edit.name, QStringLiteral("FY 2026"));
    EXPECT_TRUE(edit.save().saved);
}

TEST_F(FiscalYearTest, NextYearModeIsNotLeftByEscape)
{
    // The proposal takes its end first, then the name, then the start. at() works in whole
    // seconds, so the 999 milliseconds are added to reach the last instant of the year.
    FiscalPeriodProposal next{at(2026, 12, 31, 23, 59, 59).addMSecs(999), QStringLiteral("FY 2026"), at(2026, 1, 1, 0, 0)};
    FiscalYearFormDialog dialog(fiscalEnv(), std::nullopt, next, true);
    dialog.show();
    EXPECT_EQ(dialog.state().name, QStringLiteral("FY 2026"));
    EXPECT_EQ(dialog.state().start(), at(2026, 1, 1, 0, 0));
    // In next-year mode the dialog has no cancel button and shows a notice instead. Together with
    // the ignored Escape key this holds the user until the year is saved.
    EXPECT_FALSE(dialog.findChild<QPushButton*>(QStringLiteral("formCancel")));
    EXPECT_TRUE(dialog.findChild<QLabel*>(QStringLiteral("nextYearNotice")));
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_TRUE(dialog.isVisible());
    // A successful save is what closes the dialog in this mode, and the count below confirms that
    // the year was written.
    dialog.save();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(years(), 1);

    // The same key on an ordinary form closes it, which ties the refusal above to the mode and not
    // to the dialog as such.
    FiscalYearFormDialog plain(fiscalEnv(), std::nullopt, std::nullopt, false);
    plain.show();
    QTest::keyClick(&plain, Qt::Key_Escape);
    EXPECT_FALSE(plain.isVisible());
}

TEST_F(FiscalYearTest, StatusesFollowTheInjectedClock)
{
    FiscalYearScreenState state(fiscalEnv());
    const FiscalYear closed
        = year(QStringLiteral("a"), QStringLiteral("FY 2024"), at(2024, 1, 1, 0, 0), at(2024, 12, 31, 0, 0), true);
    const FiscalYear over = year(QStringLiteral("b"), QStringLiteral("FY 2025"), at(2025, 1, 1, 0, 0), at(2025, 12, 31, 0, 0));
    const FiscalYear running = year(QStringLiteral("c"), QStringLiteral("FY 2026"), at(2026, 1, 1, 0, 0), at(2026, 12, 31, 0, 0));
    const FiscalYear ahead = year(QStringLiteral("d"), QStringLiteral("FY 2027"), at(2027, 1, 1, 0, 0), at(2027, 12, 31, 0, 0));
    // The closed flag gives Ended. An open year whose end has passed at the clock's moment is
    // OverRunning, and an open year that has not yet begun counts as Running too.
    EXPECT_EQ(state.statusOf(closed), FiscalYearStatus::Ended);
    EXPECT_EQ(state.statusOf(over), FiscalYearStatus::OverRunning);
    EXPECT_EQ(state.statusOf(running), FiscalYearStatus::Running);
    EXPECT_EQ(state.statusOf(ahead), FiscalYearStatus::Running);
    // The state was built before the rows were inserted. statusOf() works on the row handed to it,
    // but rows() is checked only after a reload.
    state.reload();
    ASSERT_EQ(state.rows().size(), 4u);
    EXPECT_EQ(state.rows().front().id, QStringLiteral("d")); // newest start first
}

TEST_F(FiscalYearTest, TheClosingMomentKeepsWithinTheYear)
{
    const FiscalYear past = year(QStringLiteral("p"), QStringLiteral("FY 2025"), at(2025, 1, 1, 0, 0), at(2025, 12, 31, 0, 0));
    // The clock is past the end of 2025, so the first choice falls back from now to the last
    // moment of the year.
    FiscalYearScreenState::CloseAt outside(past, clockTime);
    EXPECT_EQ(outside.chosen(), outside.last());
    // For a year already over only the planned end is offered; now and the end of yesterday, 9
    // March 2026, both lie outside it.
    ASSERT_EQ(outside.presets().size(), 1u);
    EXPECT_EQ(outside.presets().front().key, QStringLiteral("closeFiscalYearPlannedEnd"));
    // A day beyond the year is pulled back to the last moment, while a day inside it is taken as
    // picked, here at 23:59:59.
    outside.pickDay(QDate(2027, 1, 1));
    EXPECT_EQ(outside.chosen(), outside.last());
    outside.pickDay(QDate(2025, 6, 1));
    EXPECT_EQ(outside.chosen(), QDateTime(QDate(2025, 6, 1), QTime(23, 59, 59)));
    // The picked minute starts at second zero, unlike the whole-day choice above.
    outside.pickTime(8, 5);
    EXPECT_EQ(outside.chosen(), QDateTime(QDate(2025, 6, 1), QTime(8, 5, 0)));
    // Both placeholders show the same minute, as the next period follows directly on the closing
    // moment. The text is day first and has no seconds.
    EXPECT_EQ(outside.hint(),
              kv::t(QStringLiteral("closeFiscalYearAtHint"),
                    {{QStringLiteral("at"), QStringLiteral("01/06/2025 08:05")},
                     {QStringLiteral("next"), QStringLiteral("01/06/2025 08:05")}}));

    // On a year's first day, the end of yesterday falls before it and lands on its start.
    const FiscalYear current = year(QStringLiteral("c"), QStringLiteral("FY 2026"), at(2026, 3, 10, 0, 0), at(2027, 3, 9, 0, 0));
    FiscalYearScreenState::CloseAt inside(current, clockTime);
    // The clock, 10:00 on the first day, lies inside this year, so now is kept as the first choice
    // and three presets are offered.
    EXPECT_EQ(inside.chosen(), clockTime);
    const auto presets = inside.presets();
    ASSERT_EQ(presets.size(), 3u);
    EXPECT_EQ(presets[1].key, QStringLiteral("closeFiscalYearEndOfYesterday"));
    inside.choose(presets[1].at);
    EXPECT_EQ(inside.chosen(), at(2026, 3, 10, 0, 0));
}

TEST_F(FiscalYearTest, TheCloseNoticeTellsTheDistributionAndTheNextPeriod)
{
    FiscalYearCloseResult loss;
    // A negative amount selects the loss wording, and the text shows it without its sign and with
    // two decimals: -12.5 becomes 12.50.
    loss.amount = -12.5;
    loss.number = QStringLiteral("DIST-0001");
    loss.count = 2;
    EXPECT_EQ(FiscalYearScreenState::closeDetails(loss),
              QStringList{kv::t(QStringLiteral("fiscalYearLossDistributed"),
                                {{QStringLiteral("amount"), QStringLiteral("12.50")},
                                 {QStringLiteral("count"), QStringLiteral("2")},
                                 {QStringLiteral("number"), QStringLiteral("DIST-0001")}})});
    // The comparison above runs both sides through the same translation, so it would still pass if
    // the text had lost its amount. This line checks that the figure really appears.
    EXPECT_TRUE(FiscalYearScreenState::closeDetails(loss).front().contains(QStringLiteral("12.50")));
    // A number with no amount set brings no distribution line; only the opened period is told.
    FiscalYearCloseResult none;
    none.number = QStringLiteral("DIST-0002");
    none.openedPeriodName = QStringLiteral("FY 2027");
    EXPECT_EQ(FiscalYearScreenState::closeDetails(none),
              QStringList{kv::t(QStringLiteral("fiscalYearNextOpened"), {{QStringLiteral("name"), QStringLiteral("FY 2027")}})});
    EXPECT_TRUE(FiscalYearScreenState::closeDetails(FiscalYearCloseResult{}).isEmpty());
}

TEST_F(FiscalYearTest, ACloseThatOpensNoPeriodLeadsToTheNextYearForm)
{
    const FiscalYear past = year(QStringLiteral("p"), QStringLiteral("FY 2025"), at(2025, 1, 1, 0, 0), at(2025, 12, 31, 0, 0));
    // A closed later year stands in the way of the period a close would open.
    year(QStringLiteral("later"), QStringLiteral("FY 2026 H2"), at(2026, 6, 1, 0, 0), at(2026, 12, 31, 0, 0), true);
    FiscalYearScreen screen(fiscalEnv());
    screen.resize(1200, 700);
    screen.show();
    // Stands in for the dialog that would wait for an answer. It accepts the first choice, which
    // for a year already over is its last moment.
    screen.askCloseAt
        = [](QWidget*, FiscalYearScreenState::CloseAt& choice) { return std::optional<QDateTime>(choice.chosen()); };
    screen.confirmClose(past);
    EXPECT_TRUE(db().fiscalYears().findByKey(QStringLiteral("p"))->isClosed);
    EXPECT_EQ(selectionResets, 1);
    EXPECT_EQ(noteTitles(),
              QStringList{kv::t(QStringLiteral("fiscalYearClosed"), {{QStringLiteral("name"), QStringLiteral("FY 2025")}})});
    // The close itself succeeded, but no period was opened, so the screen must have put up the
    // next-year form by the time confirmClose() returns.
    auto* form = qobject_cast<FiscalYearFormDialog*>(screen.formDialog());
    ASSERT_TRUE(form);
    EXPECT_TRUE(form->state().nextYearMode());
    EXPECT_EQ(form->state().start(), at(2026, 1, 1, 0, 0));
    // The proposal fills the gap between the two years. It starts on 1 January 2026 and stops one
    // millisecond before the later year begins on 1 June.
    EXPECT_EQ(form->state().end(), QDateTime(QDate(2026, 5, 31), QTime(23, 59, 59, 999)));
}

TEST_F(FiscalYearTest, ACloseThatOpensThePeriodNeedsNoForm)
{
    const FiscalYear past = year(QStringLiteral("p"), QStringLiteral("FY 2025"), at(2025, 1, 1, 0, 0), at(2025, 12, 31, 0, 0));
    FiscalYearScreenState state(fiscalEnv());
    // The year's last instant is passed, not its stored end, which is the midnight that begins 31
    // December. The third argument is the present moment.
    const auto outcome = state.close(past, FiscalYearX{past}.lastInstant(), clockTime);
    EXPECT_TRUE(outcome.done);
    EXPECT_FALSE(outcome.nextYear);
    EXPECT_EQ(selectionResets, 1);
    // One row is the closed year and the other is the period that the close opened, so there is no
    // next year left to ask for.
    EXPECT_EQ(years(), 2);
}

TEST_F(FiscalYearTest, ReopeningAndDeletingNeedTheirRightsAndAClosedYearIsNotDeleted)
{
    year(QStringLiteral("open"), QStringLiteral("FY 2026"), at(2026, 1, 1, 0, 0), at(2026, 12, 31, 0, 0));
    const FiscalYear closed
        = year(QStringLiteral("shut"), QStringLiteral("FY 2025"), at(2025, 1, 1, 0, 0), at(2025, 12, 31, 0, 0), true);
    struct Case {
        const char* name;
        PermActionSet rights;
        bool reopen;
        bool edit;
        bool remove;
    };
    // Reopening appears with every right but with neither edit alone nor delete alone. The edit
    // and delete buttons each follow their own right.
    const Case cases[] = {
        {"every right", PermActionSet::all(), true, true, true},
        {"edit without delete", {PermAction::view, PermAction::edit}, false, true, false},
        {"delete without edit", {PermAction::view, PermAction::delete_}, false, false, true},
        {"view only", {PermAction::view}, false, false, false},
    };
    for (const Case& c : cases) {
        // The map starts empty for each case, so rights from the case before do not carry over. It
        // is set before the screen is built, since the buttons are looked up right after that.
        PermissionMap map;
        map.set(FiscalYearScreenState::kModule, c.rights);
        rights.setPermissions(map);
        FiscalYearScreen screen(fiscalEnv());
        screen.resize(1200, 700);
        screen.show();
        QWidget* row = nullptr;
        // The rows share one object name, so the closed year is found by its yearId property.
        for (QWidget* each : screen.findChildren<QWidget*>(QStringLiteral("fiscalYearRow")))
            if (each->property("yearId").toString() == QLatin1String("shut"))
                row = each;
        ASSERT_TRUE(row) << c.name;
        EXPECT_TRUE(row->findChild<QLabel*>(QStringLiteral("closedMark"))) << c.name;
        EXPECT_EQ(bool(row->findChild<QToolButton*>(QStringLiteral("reopenYear"))), c.reopen) << c.name;
        auto* edit = row->findChild<QToolButton*>(QStringLiteral("editYear"));
        // Two rules meet here: without the right the button is absent, and with the right it is
        // present but disabled because the year is closed.
        EXPECT_EQ(bool(edit), c.edit) << c.name;
        if (edit) {
            EXPECT_FALSE(edit->isEnabled()) << c.name;
        }
        auto* remove = row->findChild<QToolButton*>(QStringLiteral("deleteYear"));
        EXPECT_EQ(bool(remove), c.remove) << c.name;
        if (remove) {
            EXPECT_FALSE(remove->isEnabled()) << c.name;
        }
        EXPECT_EQ(bool(screen.findChild<QPushButton*>(QStringLiteral("addFiscalYear"))), c.rights.contains(PermAction::add))
            << c.name;
    }
    // However it is reached, a closed year stays.
    FiscalYearScreenState state(fiscalEnv());
    const auto outcome = state.deleteRecord(closed);
    EXPECT_FALSE(outcome.done);
    EXPECT_TRUE(outcome.message.contains(QStringLiteral("FY 2025")));
    EXPECT_TRUE(db().fiscalYears().findByKey(QStringLiteral("shut")));
}

TEST_F(FiscalYearTest, ReopeningShowsTheServicesRefusal)
{
    // A year removed elsewhere meanwhile: the service refuses, and the screen says so instead
    // of looking as if the year had been reopened.
    FiscalYear gone = year(QStringLiteral("gone"), QStringLiteral("FY 2024"), at(2024, 1, 1, 0, 0), at(2024, 12, 31, 0, 0), true);
    // The copy in gone still describes a closed year, while its row no longer exists. The screen
    // is then asked to reopen from that outdated copy.
    db().customStatement(QStringLiteral("DELETE FROM fiscal_years WHERE id = 'gone'"), {}, {QStringLiteral("fiscal_years")});
    FiscalYearScreen screen(fiscalEnv());
    // Answers yes to the question at once, so the test reaches the service without a dialog
    // waiting for input.
    screen.confirm = [](QWidget*, const QString&, const QString&, const QString&) { return true; };
    screen.confirmDeleteClosing(gone);
    const QStringList titles = noteTitles();
    ASSERT_EQ(titles.size(), 1);
    EXPECT_EQ(titles.front(), kv::t(QStringLiteral("deleteClosing")));
    EXPECT_NE(titles.front(), kv::t(QStringLiteral("fiscalYearReopened"), {{QStringLiteral("name"), QStringLiteral("FY 2024")}}));
}

TEST_F(FiscalYearTest, AnEmptyListSaysSoAndOffersTheAddButton)
{
    FiscalYearScreen screen(fiscalEnv());
    screen.resize(800, 600);
    screen.show();
    EXPECT_TRUE(
        screen.findChild<QLabel*>(QStringLiteral("noFiscalYears"))->text().contains(kv::t(QStringLiteral("noFiscalYears"))));
    auto* add = screen.findChild<QPushButton*>(QStringLiteral("addFiscalYear"));
    ASSERT_TRUE(add);
    // The click returns with the form already open, so the dialog can be looked at without a timer
    // or a nested event loop.
    add->click();
    ASSERT_TRUE(screen.formDialog());
    EXPECT_FALSE(qobject_cast<FiscalYearFormDialog*>(screen.formDialog())->state().nextYearMode());
}

// A Dari user is offered the proposed name in Dari, and it is stored as accepted; an edit shows
// the stored name as it is.
TEST_F(FiscalYearTest, TheProposedNameIsOfferedInTheUsersLanguage)
{
    // The language and the translate hook are global to the process. Both forms must be built
    // while they are set, because the proposed name is put into words at that point.
    kv::setInterfaceLanguage(QStringLiteral("fa"));
    kv::setTranslateHook([](const QString& key) { return BuiltinCatalogue::instance().ownText(QStringLiteral("fa"), key); });
    const FiscalPeriodProposal next{at(2027, 12, 31, 23, 59, 59), QStringLiteral("FY 2027"), at(2027, 1, 1, 0, 0)};
    FiscalYearFormState proposed(fiscalEnv(), std::nullopt, next, true);
    // This stored name has the same pattern as the proposal, which shows that only a proposal is
    // translated and not a name that looks like one.
    const FiscalYear typed = year(QStringLiteral("fy26"), QStringLiteral("FY 2026"), at(2026, 1, 1, 0, 0), at(2026, 12, 31, 0, 0));
    const FiscalYearFormState edit = form(typed);
    // The globals are put back before the checks, so the tests that run afterwards start in
    // English again.
    kv::setTranslateHook({});
    kv::setInterfaceLanguage(QStringLiteral("en"));
    EXPECT_EQ(proposed.name, QStringLiteral("سال مالی 2027"));
    EXPECT_EQ(edit.name, QStringLiteral("FY 2026"));
}

} // namespace
