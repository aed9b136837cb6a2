/*
 * Shows the report widgets in real windows, sends them mouse, key and wheel events, and reads back
 * their public state. The fixture clears the application-wide years, currencies and report
 * currency after each test, so a test sets whatever it needs itself. Layout tests resize a window
 * and process events until the widget has taken the size, because geometry read earlier would be
 * stale. Date filter tests go through a host that records each reported period and hands it back
 * to the filter, so the checks see the state after the full round trip.
 */
#include "domain/reports/report_model.h"
#include "session/currency_state.h"
#include "session/fiscal_year_state.h"
#include "session/report_currency.h"
#include "ui/widgets/report_buttons.h"
#include "ui/widgets/report_coming_soon.h"
#include "ui/widgets/report_currency_picker.h"
#include "ui/widgets/report_date_filter.h"
#include "ui/widgets/report_page.h"
#include "ui/widgets/report_screen_shell.h"
#include "ui/widgets/report_stat.h"
#include "ui/widgets/report_style.h"

#include "support/wait.h"

#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace {

// The fixed UTC zone makes the moment independent of the time zone of the machine that runs the
// test. The hour defaults to midnight, so at(2024, 3, 19, 23) is 23:00 on 19 March.
QDateTime at(int y, int m, int d, int h = 0)
{
    return QDateTime(QDate(y, m, d), QTime(h, 0), QTimeZone::utc());
}

// The id is read as Latin-1 and the name as UTF-8, so only the name may hold characters outside
// Latin-1. Start and end are stored as given, with no check of their order.
FiscalYear yearOf(const char* id, const char* name, QDateTime start, QDateTime end, bool closed)
{
    FiscalYear year;
    year.id = QString::fromLatin1(id);
    year.tenantId = QStringLiteral("t1");
    year.name = QString::fromUtf8(name);
    year.startDate = start;
    year.endDate = end;
    year.isClosed = closed;
    return year;
}

// The rate counts base units for one unit of this currency: at 70, an amount of 700 in the base is
// shown as 10.00. The symbol is read as UTF-8 because signs such as ؋ do not exist in Latin-1.
Currency currencyOf(const char* id, const char* code, const char* symbol, double rate, bool base)
{
    Currency currency;
    currency.id = QString::fromLatin1(id);
    currency.code = QString::fromLatin1(code);
    currency.symbol = QString::fromUtf8(symbol);
    currency.exchangeRate = rate;
    currency.isBase = base;
    return currency;
}

// The application-wide years, currencies and report currency a test sets, put back after it.
class ReportControls : public testing::Test {
protected:
    // Sets everything to unset, not to the values found before the test. It also runs after a
    // failed ASSERT, which only leaves the test body, and by then the widgets local to that body
    // are already destroyed.
    void TearDown() override
    {
        fiscalYearState().years().set(std::nullopt);
        fiscalYearState().selectedId().set(std::nullopt);
        currencyState().currencies().set(std::nullopt);
        reportCurrencyIdProvider().set(std::nullopt);
    }
    // The selection is set before the years, so whatever reacts to the new years already finds the
    // selection that belongs to them. Leaving out the second argument clears an earlier selection.
    // An empty list still counts as a value here, unlike the unset state TearDown leaves.
    static void setYears(std::vector<FiscalYear> years, std::optional<QString> selected = std::nullopt)
    {
        fiscalYearState().selectedId().set(std::move(selected));
        fiscalYearState().years().set(std::move(years));
    }
};

// A report tab body as screens build it: filter bar, tiles, and the table in a fill.
struct SamplePage {
    QWidget window;
    ReportPage* page = nullptr;
    ReportFill* fill = nullptr;
    QWidget* table = nullptr;

    SamplePage()
    {
        auto* content = new QWidget;
        auto* column = new QVBoxLayout(content);
        column->setContentsMargins(0, 0, 0, 0);
        column->addWidget(new QLabel(QStringLiteral("filters")));
        table = new QWidget;
        // A bare QWidget has no size hint, so this minimum is what gives the table a height when
        // nothing stretches it.
        table->setMinimumHeight(120);
        fill = new ReportFill(table);
        column->addWidget(fill);
        page = new ReportPage(content);
        auto* layout = new QVBoxLayout(&window);
        // Without margins the page is exactly as large as the window. showAt waits for that
        // equality and would time out if a margin were added.
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(page);
    }
    // Waits for the page and not the window, since the layout passes the new size on only when
    // events are processed. The last processEvents lets work posted by that resize finish before
    // the caller measures. It may be called again on the same sample to move it to another size.
    void showAt(int width, int height)
    {
        window.resize(width, height);
        window.show();
        EXPECT_TRUE(processEventsUntil([&] { return page->width() == width && page->height() == height; }));
        QCoreApplication::processEvents();
    }
};

TEST_F(ReportControls, PageModeFollowsTheOfferedSizeAndRebuildsFillsOnlyOnAFlip)
{
    SamplePage sample;
    struct Step {
        int width;
        int height;
        bool scrolls;
    };
    // The page stops scrolling from 900 by 640 upwards, and missing either limit is enough to
    // scroll: 899 x 800 fails on width, 1200 x 639 on height. The last step changes the size but
    // not the mode, so it must add no rebuild.
    const Step steps[] = {{899, 800, true}, {900, 800, false}, {1200, 639, true}, {1200, 640, false}, {1300, 700, false}};
    int rebuilds = sample.fill->rebuilds();
    // Takes the mode the fill has before it is first shown, so the first step counts as a flip
    // only if it really changes that mode. Starting from scrolling, the five steps expect 0, 1, 1,
    // 1 and 0 further rebuilds, three in all.
    bool previous = sample.fill->expands() ? false : true;
    for (const Step& step : steps) {
        SCOPED_TRACE(testing::Message() << step.width << " x " << step.height);
        sample.showAt(step.width, step.height);
        EXPECT_EQ(sample.page->scrolls(), step.scrolls);
        EXPECT_EQ(sample.fill->expands(), !step.scrolls);
        if (step.scrolls != previous)
            ++rebuilds;
        EXPECT_EQ(sample.fill->rebuilds(), rebuilds) << "a layout that keeps the mode rebuilds nothing";
        previous = step.scrolls;
        if (!step.scrolls) {
            // Wide: the table takes the height left under the filters.
            const int bottom = sample.table->mapTo(&sample.window, QPoint(0, sample.table->height())).y();
            // The mapped point lies just below the table's last pixel row, so no extra 1 is
            // needed. In a window 800 high it must be at 800 less the page's inset.
            EXPECT_EQ(bottom, step.height - ReportPage::kInset);
        }
    }
}

// Size alone does not decide the mode. The page here is offered more than 900 by 640 and still
// scrolls, because a scroll area already surrounds it.
TEST_F(ReportControls, APageInsideAScrollingParentAlwaysScrollsAndAFillOutsideExpands)
{
    QScrollArea area;
    area.setWidgetResizable(true);
    auto* page = new ReportPage(new QLabel(QStringLiteral("body")));
    area.setWidget(page);
    area.resize(1400, 900);
    area.show();
    // Asks for more than 900 and not for exactly 1400, as the scroll area's frame may take some
    // pixels from the page.
    EXPECT_TRUE(processEventsUntil([&] { return page->width() > 900; }));
    EXPECT_TRUE(page->scrolls());

    // With no ReportPage above it, the fill has no mode to follow and must fall back to expanding.
    QWidget loose;
    auto* column = new QVBoxLayout(&loose);
    auto* fill = new ReportFill(new QWidget);
    column->addWidget(fill);
    loose.show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(fill->expands());
}

TEST_F(ReportControls, PageTextCanBeSelected)
{
    SamplePage sample;
    sample.showAt(1000, 700);
    // The search covers labels at any depth, including the one SamplePage puts inside the content.
    // A QLabel does not allow selection by mouse by default and the sample does not turn it on, so
    // the flag has to come from the page.
    for (QLabel* label : sample.page->findChildren<QLabel*>())
        EXPECT_TRUE(label->textInteractionFlags() & Qt::TextSelectableByMouse) << label->text().toStdString();
}

// Makes tiles without a parent, meant to be handed straight to a ReportStatRow. With no width the
// row decides how wide they are; a value asks for that fixed width.
QList<ReportStat*> tiles(int count, std::optional<double> width = std::nullopt)
{
    QList<ReportStat*> out;
    for (int i = 0; i < count; ++i)
        out.append(new ReportStat(QStringLiteral("Tile %1").arg(i), QString::number(i * 100), QColor::fromRgba(reportGreen),
                                  reportGlyphIcon(ReportGlyph::Print, Qt::black, 12), width));
    return out;
}

TEST_F(ReportControls, TilesShareTheirLinesAndAShortLastLineKeepsTheirWidth)
{
    // perLine lists the tiles on each line from top to bottom. Five tiles at 1000 pixels give 4
    // and 1, and at 700 pixels 3 and 2, while two tiles at 1000 stay on one line.
    struct Case {
        int width;
        int count;
        QList<int> perLine;
    };
    const Case cases[] = {{1000, 5, {4, 1}}, {700, 5, {3, 2}}, {500, 2, {2}}, {1000, 2, {2}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.count << " tiles at " << c.width);
        QWidget window;
        auto* column = new QVBoxLayout(&window);
        column->setContentsMargins(0, 0, 0, 0);
        auto* row = new ReportStatRow(tiles(c.count));
        column->addWidget(row);
        column->addStretch();
        window.resize(c.width, 400);
        window.show();
        ASSERT_TRUE(processEventsUntil([&] { return row->width() == c.width && row->stats().first()->width() > 0; }));
        // Runs the row's pending layout now, so that the positions read below belong to the final
        // width.
        row->layout()->activate();
        QCoreApplication::processEvents();
        // Tiles with the same top edge form one line. QMap iterates in ascending key order, so the
        // counts come out from the top line down and can be compared with perLine directly.
        QMap<int, QList<int>> widthsByTop;
        for (ReportStat* stat : row->stats())
            widthsByTop[stat->y()].append(stat->width());
        QList<int> perLine;
        for (const QList<int>& widths : std::as_const(widthsByTop))
            perLine.append(static_cast<int>(widths.size()));
        EXPECT_EQ(perLine, c.perLine);
        const int first = row->stats().first()->width();
        // One pixel of tolerance covers the rounding when a line's width does not divide evenly. A
        // lone last tile stretched over its whole line would be far outside it.
        for (ReportStat* stat : row->stats())
            EXPECT_NEAR(stat->width(), first, 1) << "every tile as wide as the first";
    }
}

TEST_F(ReportControls, AFixedTileIsHeldTo132OnNarrowWindowsAndNoTilesTakeNoRoom)
{
    // Both rows ask for tiles 140 wide. In the 470 pixel window they are cut to 132, and in the
    // 480 pixel window they keep the full 140.
    for (const auto& [window, expected] : {std::pair{470, 132}, std::pair{480, 140}}) {
        QWidget host;
        auto* column = new QVBoxLayout(&host);
        auto* row = new ReportStatRow(tiles(2, 140));
        column->addWidget(row);
        host.resize(window, 300);
        host.show();
        ASSERT_TRUE(processEventsUntil([&] { return host.width() == window; }));
        QCoreApplication::processEvents();
        EXPECT_EQ(row->stats().first()->width(), expected) << window;
    }
    // An empty row has to cap its own height at 0 as well as hide, so that it cannot claim space
    // in a report's column.
    ReportStatRow empty({});
    EXPECT_EQ(empty.maximumHeight(), 0);
    EXPECT_TRUE(empty.isHidden());
}

TEST_F(ReportControls, PrintAndExportButtonsRunTheirActionOrAreDisabled)
{
    int printed = 0;
    ReportPrintButton withAction([&] { ++printed; });
    // A button built without an action is disabled, so the click sent to it below must have no
    // effect and the count stays at 1.
    ReportPrintButton without;
    withAction.show();
    without.show();
    QTest::mouseClick(&withAction, Qt::LeftButton);
    QTest::mouseClick(&without, Qt::LeftButton);
    EXPECT_EQ(printed, 1);
    EXPECT_FALSE(without.isEnabled());
    EXPECT_TRUE(without.toolTip().isEmpty());

    ReportModel empty;
    empty.pdfFileName = QStringLiteral("Empty.pdf");
    // A model with a file name but no columns or rows yields an empty action. Passing that on to
    // the export button disables it, so callers need no check of their own.
    EXPECT_FALSE(reportCsvExportAction(nullptr, &empty, {}));
    ReportExportButton disabled(reportCsvExportAction(nullptr, &empty, {}));
    EXPECT_FALSE(disabled.isEnabled());
}

TEST_F(ReportControls, ExportWritesTheShownColumnsOfTheTab)
{
    ReportModel model;
    model.pdfFileName = QStringLiteral("Sales_By_Day.pdf");
    model.columns = {{QStringLiteral("Day")}, {QStringLiteral("Note")}, {QStringLiteral("Total"), 1, true}};
    model.addRow({ReportCell::ofText(QStringLiteral("Mon")), ReportCell::ofText(QStringLiteral("x")), ReportCell::ofMoney(12.5)});
    EXPECT_TRUE(reportCsvExportAction(nullptr, &model, {}));
    QTemporaryDir folder;
    // Hidden columns are named by their title. The file name comes from the model's PDF name with
    // the ending exchanged: Sales_By_Day.pdf becomes Sales_By_Day.csv in the given folder.
    const std::optional<QString> path = exportReportTabTo(folder.path(), model, {QStringLiteral("Note")});
    ASSERT_TRUE(path.has_value());
    EXPECT_TRUE(path->endsWith(QStringLiteral("Sales_By_Day.csv")));
    QFile file(*path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral("Day")));
    EXPECT_FALSE(text.contains(QStringLiteral("Note"))) << "a hidden column is not exported";
    // The folder does not exist, and the export reports this with an empty result instead of
    // creating it or returning a path to nothing.
    EXPECT_FALSE(exportReportTabTo(folder.filePath(QStringLiteral("missing/deeper")), model, {}).has_value());
}

TEST_F(ReportControls, ComingSoonShowsItsMessage)
{
    ReportComingSoon soon(QStringLiteral("Choose an invoice"));
    EXPECT_EQ(soon.message(), QStringLiteral("Choose an invoice"));
}

TEST_F(ReportControls, ShellSwitchesTabsGoesBackToTheReportCentreAndShowsTheNoticeWithoutAWorkingYear)
{
    QStringList visited;
    auto* first = new QLabel(QStringLiteral("first"));
    auto* second = new QLabel(QStringLiteral("second"));
    auto* badge = new QLabel(QStringLiteral("Custom"));
    // Tabs and views are matched by position, so both lists need the same order. A tab is given
    // either as a text or as a widget of its own, here the badge. The last argument receives the
    // location to go to and is how the back button reports /reports.
    ReportScreenShell shell(QStringLiteral("Sales Reports"), reportGlyphIcon(ReportGlyph::Print, Qt::black, 13),
                            {{QStringLiteral("By day"), nullptr}, {std::nullopt, badge}}, {first, second},
                            [&](const QString& location) { visited.append(location); });
    shell.resize(1000, 700);
    shell.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(shell.tabCount(), 2);
    EXPECT_EQ(shell.currentTab(), 0);
    EXPECT_TRUE(first->isVisible());
    QTest::mouseClick(shell.tabPill(1), Qt::LeftButton);
    EXPECT_EQ(shell.currentTab(), 1);
    EXPECT_TRUE(second->isVisible());
    EXPECT_FALSE(first->isVisible());
    QTest::mouseClick(shell.backButton(), Qt::LeftButton);
    EXPECT_EQ(visited, QStringList{QStringLiteral("/reports")});
    // The years are still unset at this point, which is not the same as having no working year, so
    // the notice stays away.
    EXPECT_FALSE(shell.showsNoFiscalYearNotice());

    // Years exist but none contains today and none is chosen.
    setYears({yearOf("old", "1380", at(2001, 3, 21), at(2002, 3, 20), false)});
    ASSERT_TRUE(noReportingYearProvider().get());
    EXPECT_TRUE(shell.showsNoFiscalYearNotice());
    EXPECT_FALSE(second->isVisible());
    QTest::mouseClick(shell.tabPill(0), Qt::LeftButton);
    EXPECT_EQ(shell.currentTab(), 0) << "the tabs stay usable";
    EXPECT_TRUE(shell.showsNoFiscalYearNotice()) << "whichever tab is selected";
    // An empty list of years takes the notice down again. The view that returns is the first one,
    // because tab 0 was chosen while the notice covered the views.
    setYears({});
    EXPECT_FALSE(shell.showsNoFiscalYearNotice());
    EXPECT_TRUE(first->isVisible());
}

TEST_F(ReportControls, AStripWiderThanTheWindowScrollsToTheChosenTabByArrowsAndWheelInBothDirections)
{
    for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        SCOPED_TRACE(direction == Qt::LeftToRight ? "left to right" : "right to left");
        QList<ReportTab> tabs;
        QList<QWidget*> views;
        for (int i = 0; i < 14; ++i) {
            tabs.append({QStringLiteral("Stock report number %1").arg(i), nullptr});
            views.append(new QLabel(QString::number(i)));
        }
        QWidget host;
        // Set on the host before the shell is created as its child, so the shell inherits the
        // direction from the start.
        host.setLayoutDirection(direction);
        auto* shell = new ReportScreenShell(QStringLiteral("Inventory"), reportGlyphIcon(ReportGlyph::Print, Qt::black, 13), tabs, views,
                                            [](const QString&) {}, &host, [] { return false; });
        host.resize(700, 500);
        // The host has no layout, so resizing it does not resize the shell, which needs its own
        // call.
        shell->resize(700, 500);
        host.show();
        QCoreApplication::processEvents();
        QScrollArea* strip = shell->tabStrip();
        // Maps the pill into the viewport's coordinates and asks for the whole of it, so a tab cut
        // off at the edge counts as out of view.
        const auto inView = [&](int tab) {
            const QRect pill(shell->tabPill(tab)->mapTo(strip->viewport(), QPoint(0, 0)), shell->tabPill(tab)->size());
            return strip->viewport()->rect().contains(pill);
        };
        ASSERT_GT(strip->horizontalScrollBar()->maximum(), 0) << "fourteen tabs overflow 700 pixels";
        EXPECT_TRUE(shell->tabStripBack()->isVisible());
        EXPECT_TRUE(shell->tabStripForward()->isVisible());
        EXPECT_TRUE(inView(0));
        EXPECT_FALSE(inView(13));

        shell->setCurrentTab(13);
        QCoreApplication::processEvents();
        EXPECT_TRUE(inView(13)) << "the chosen tab is scrolled into view";
        EXPECT_FALSE(shell->tabStripForward()->isEnabled()) << "at the end";

        QTest::mouseClick(shell->tabStripBack(), Qt::LeftButton);
        QCoreApplication::processEvents();
        // The scroll bar's value counts from the logical start in both directions: 0 is at tab 0
        // and the maximum at tab 13, even when tab 0 sits on the right. The same comparisons
        // therefore hold in both passes of the loop.
        const int afterArrow = strip->horizontalScrollBar()->value();
        EXPECT_LT(afterArrow, strip->horizontalScrollBar()->maximum()) << "the arrow goes back towards the start";

        // The wheel turned up goes towards the start, down towards the end.
        const QPoint at = strip->viewport()->rect().center();
        // One notch of a common mouse wheel is 120, so this is two notches. The turn is vertical,
        // and the strip must translate it into horizontal movement.
        QWheelEvent up(at, strip->viewport()->mapToGlobal(at), QPoint(), QPoint(0, 240), Qt::NoButton, Qt::NoModifier,
                       Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(strip->viewport(), &up);
        EXPECT_LT(strip->horizontalScrollBar()->value(), afterArrow);
        // This turn is far longer than the strip, so the value must stop at the maximum and not
        // run past it.
        QWheelEvent down(at, strip->viewport()->mapToGlobal(at), QPoint(), QPoint(0, -24000), Qt::NoButton, Qt::NoModifier,
                         Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(strip->viewport(), &down);
        EXPECT_EQ(strip->horizontalScrollBar()->value(), strip->horizontalScrollBar()->maximum());

        shell->setCurrentTab(0);
        QCoreApplication::processEvents();
        EXPECT_TRUE(inView(0));
        EXPECT_FALSE(shell->tabStripBack()->isEnabled()) << "at the start";
    }
}

// Plays the owner of a date filter. dialogAnswer is what the replaced dialog returns: empty stands
// for a dismissed dialog, a range for a confirmed one. The callbacks hold this object's address,
// so it must not be copied or moved.
struct DateFilterHost {
    QWidget window;
    ReportDateFilter* filter = nullptr;
    QList<ReportPeriod> changes;
    std::optional<DateRangeResult> dialogAnswer;
    int dialogs = 0;

    explicit DateFilterHost(ReportPeriod period)
    {
        auto* column = new QVBoxLayout(&window);
        // The callback looks up filter when it is called. The member is still null while the
        // constructor of ReportDateFilter runs, so a report from there would fail.
        filter = new ReportDateFilter(period.from, period.to, [this](std::optional<QDateTime> from, std::optional<QDateTime> to) {
            changes.append({from, to});
            filter->setPeriod(from, to);
        });
        // The replacement answers at once, so no modal dialog blocks the test, and the counter
        // tells whether one was asked for.
        filter->setOpenDialog([this](QWidget*, std::optional<QDateTime>, std::optional<QDateTime>) {
            ++dialogs;
            return dialogAnswer;
        });
        column->addWidget(filter);
        window.resize(700, 200);
        window.show();
        QCoreApplication::processEvents();
    }
};

TEST_F(ReportControls, DateChipClearsOpensTheDialogAndKeepsADismissedOne)
{
    // With only a start date the chip is active and can be cleared, yet its label still reads All
    // dates.
    DateFilterHost host({at(2024, 1, 5), std::nullopt});
    ReportDateChipButton* chip = host.filter->chip();
    EXPECT_TRUE(chip->chip().active);
    EXPECT_EQ(chip->chip().label, QStringLiteral("All dates"));
    EXPECT_FALSE(host.filter->years()->isVisible()) << "no working year and no closed years: only the chip";
    // A click inside the clear box reports a period with both ends unset and must not open the
    // dialog too. With nothing left to clear, the box becomes empty.
    QTest::mouseClick(chip, Qt::LeftButton, {}, chip->clearBox().center());
    EXPECT_EQ(host.changes, QList<ReportPeriod>{ReportPeriod{}});
    EXPECT_EQ(host.dialogs, 0);
    EXPECT_FALSE(chip->chip().active);
    EXPECT_TRUE(chip->clearBox().isEmpty());

    QTest::mouseClick(chip, Qt::LeftButton, {}, QPoint(20, chip->height() / 2));
    EXPECT_EQ(host.dialogs, 1);
    EXPECT_EQ(host.changes.size(), 1) << "a dismissed dialog changes nothing";
    host.dialogAnswer = DateRangeResult{at(2024, 2, 1), at(2024, 2, 29)};
    // Return on the chip does the same as a click on its body. The label puts the day first, so
    // 01/02/2024 is 1 February.
    QTest::keyClick(chip, Qt::Key_Return);
    ASSERT_EQ(host.changes.size(), 2);
    EXPECT_EQ(host.changes.last(), (ReportPeriod{at(2024, 2, 1), at(2024, 2, 29)}));
    EXPECT_EQ(chip->chip().label, QStringLiteral("01/02/2024 – 29/02/2024"));
}

TEST_F(ReportControls, YearDropDownSelectsAMatchingYearAndSetsAChosenOne)
{
    // The dates are relative to now, so this year contains today whenever the test runs. That
    // makes it the active year without an explicit selection.
    const FiscalYear working = yearOf("fy-now", "Current year", QDateTime::currentDateTimeUtc().addDays(-30),
                                      QDateTime::currentDateTimeUtc().addDays(300), false);
    const FiscalYear closed = yearOf("fy-old", "1402", at(2023, 3, 21), at(2024, 3, 19, 23), true);
    setYears({working, closed});
    ASSERT_TRUE(activeFiscalYearProvider().get().has_value());
    // Matching goes by day and ignores the time: 10:00 on 21 March and 08:00 on 19 March still
    // select the closed year, which is stored with 00:00 and 23:00. Starting one day later, as
    // below, no longer matches and brings the placeholder text back.
    DateFilterHost host({at(2023, 3, 21, 10), at(2024, 3, 19, 8)});
    ReportYearCombo* years = host.filter->years();
    ASSERT_TRUE(years->isVisible());
    EXPECT_TRUE(years->hasSelection()) << "the closed year's days at other times";
    EXPECT_EQ(years->shownText(), QStringLiteral("1402"));
    EXPECT_EQ(years->itemText(1), QStringLiteral("Current year · Current"));

    host.filter->setPeriod(at(2023, 3, 22), at(2024, 3, 19));
    EXPECT_FALSE(years->hasSelection());
    EXPECT_EQ(years->shownText(), QStringLiteral("Fiscal Year"));

    // The signal is emitted directly, which spares opening the popup. Entry 1 is the working year
    // and reports its exact start and end; entry 0 reports an empty period.
    emit years->activated(1);
    ASSERT_EQ(host.changes.size(), 1);
    EXPECT_EQ(host.changes.last(), (ReportPeriod{working.startDate, working.endDate}));
    EXPECT_TRUE(years->hasSelection());
    emit years->activated(0);
    EXPECT_EQ(host.changes.last(), ReportPeriod{});
}

TEST_F(ReportControls, CurrencyPickerHidesForOneCurrencyAndPicksForAllReports)
{
    // Set before the picker exists, so the first check covers the state it is built with. The
    // second set below changes the list under a living picker, which must then appear by itself.
    currencyState().currencies().set(std::vector<Currency>{currencyOf("afn", "AFN", "؋", 1, true)});
    QWidget bar;
    auto* chip = new ReportCurrencyPicker(&bar);
    ReportCurrencyPicker& picker = *chip;
    bar.show();
    EXPECT_FALSE(picker.isVisible()) << "one currency shows nothing";

    currencyState().currencies().set(
        std::vector<Currency>{currencyOf("afn", "AFN", "؋", 1, true), currencyOf("usd", "USD", "$", 70, false)});
    EXPECT_TRUE(picker.isVisible());
    EXPECT_EQ(picker.chipText(), QStringLiteral("AFN"));
    EXPECT_FALSE(picker.state().isAccented());
    QTest::mouseClick(&picker, Qt::LeftButton);
    ASSERT_TRUE(picker.menu());
    EXPECT_EQ(picker.menu()->actions().size(), 2);
    // Each entry is found by an object name that ends in the currency's id, so a change to that
    // naming breaks this lookup.
    QWidget* usd = picker.menu()->findChild<QWidget*>(QStringLiteral("reportCurrencyEntry_usd"));
    ASSERT_TRUE(usd);
    ASSERT_TRUE(processEventsUntil([&] { return usd->isVisible(); }));
    QTest::mouseClick(usd, Qt::LeftButton);
    EXPECT_EQ(reportCurrencyIdProvider().get(), QStringLiteral("usd"));
    EXPECT_EQ(picker.chipText(), QStringLiteral("USD"));
    EXPECT_TRUE(picker.state().isAccented());
    // 700 in the base divided by the rate of 70 gives 10.00, shown with the dollar sign.
    EXPECT_EQ(reportCurrencyProvider().get().fmt(700), QStringLiteral("$10.00"));

    picker.pick(QStringLiteral("afn"));
    EXPECT_EQ(reportCurrencyIdProvider().get(), std::nullopt) << "the base is stored as none";
    EXPECT_FALSE(picker.state().isAccented());
}

} // namespace
