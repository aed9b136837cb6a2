// The automatic production register as a widget on real encrypted business files, offscreen:
// the empty register, runs posted through the service with their quantities, the currency
// filter, the delete button by right and a deletion that takes the run away.
#include "auto_production_screen_fixture.h"
#include "base/localization/builtin_catalogue.h"
#include "base/localization/translate.h"
#include "support/table_aside.h"
#include "ui/widgets/bar_chart_widget.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QPushButton>
#include <QLabel>
#include <QTableWidget>
#include <QToolButton>

namespace auto_production_screen_test {
TEST_F(AutoProductionScreenTest, WithoutRunsTheRegisterSaysSoAndCountsNone)
{
    auto screen = open();
    // A total of zero alone would not prove a finished load; the helper also demands that a page
    // was delivered.
    waitForRows(*screen, 0);
    auto* count = screen->findChild<QLabel*>(QStringLiteral("autoProductionCount"));
    ASSERT_NE(count, nullptr);
    EXPECT_TRUE(count->text().contains(QStringLiteral("(0)"))) << count->text().toStdString();
    auto* empty = screen->findChild<QLabel*>(QStringLiteral("autoProductionEmpty"));
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->text(), QStringLiteral("No production entries yet"));
    // With no runs the table is absent, not merely empty, so code that looks it up must expect
    // null.
    EXPECT_EQ(screen->findChild<QTableWidget*>(QStringLiteral("autoProductionTable")), nullptr);
}

// One run is posted without a currency and one in dollars, so the same pair shows both the
// fallback to the base currency and the filter.
TEST_F(AutoProductionScreenTest, PostedRunsShowTheirQuantitiesAndTheCurrencyChoiceFiltersThem)
{
    auto afn = CurrenciesCompanion::insert(QStringLiteral("c-afn"), tenant, QStringLiteral("AFN"), QStringLiteral("AFN"), QStringLiteral("Afghani"));
    // The base flag is what makes the run without a currency read as AFN in the register and fall
    // under the AFN choice.
    afn.isBase = true;
    db().currencies().insert(afn);
    auto usd = CurrenciesCompanion::insert(QStringLiteral("c-usd"), tenant, QStringLiteral("USD"), QStringLiteral("$"), QStringLiteral("Dollar"));
    usd.exchangeRate = 1.0;
    db().currencies().insert(usd);
    postOne(QStringLiteral("APRD-00001"));
    postOne(QStringLiteral("APRD-00002"), QStringLiteral("c-usd"));
    auto screen = open();
    waitForRows(*screen, 2);
    auto* table = screen->findChild<QTableWidget*>(QStringLiteral("autoProductionTable"));
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(column(table, 2), (QStringList{QStringLiteral("Bread"), QStringLiteral("Bread")}));
    EXPECT_EQ(column(table, 3), (QStringList{QStringLiteral("USD"), QStringLiteral("AFN")})) << "descending: the second run first";
    EXPECT_EQ(column(table, 4), (QStringList{QStringLiteral("13"), QStringLiteral("13")})) << "bread and cake as stored";
    EXPECT_EQ(column(table, 5), (QStringList{QStringLiteral("3"), QStringLiteral("3")})) << "raw and output damage";

    struct Case {
        const char* name;
        QString currency;
        int total;
    };
    // The cases run in sequence on one screen: from dollars to the base currency, then to the
    // empty id, which lifts the filter and brings the total from 1 back to 2.
    const Case cases[] = {{"dollars alone", QStringLiteral("c-usd"), 1}, {"the base takes the run without one", QStringLiteral("c-afn"), 1},
                          {"all again", QString(), 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* currency = screen->findChild<QComboBox*>(QStringLiteral("autoProductionCurrency"));
        ASSERT_NE(currency, nullptr);
        const int index = currency->findData(c.currency);
        // findData gives -1 for an id that is not offered, and selecting -1 would clear the box
        // instead of choosing a currency.
        ASSERT_GE(index, 0);
        currency->setCurrentIndex(index);
        // Qt emits activated only for a user's choice, not for setCurrentIndex, so the signal is
        // raised by hand to stand for the click.
        emit currency->activated(index);
        waitForRows(*screen, c.total);
        // Looked up afresh after the reload, so the check does not depend on the earlier widget
        // having survived it.
        auto* shown = screen->findChild<QComboBox*>(QStringLiteral("autoProductionCurrency"));
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->currentData().toString(), c.currency) << "the choice stays shown";
    }
}

TEST_F(AutoProductionScreenTest, TheDeleteButtonFollowsTheRightAndTakesTheRunAway)
{
    postOne(QStringLiteral("APRD-00001"));
    struct Case {
        const char* name;
        bool mayDelete;
    };
    // The order matters: the case without the right leaves the single run in place, and the second
    // case then deletes it.
    for (const Case& c : {Case{"without the right", false}, Case{"with it", true}}) {
        SCOPED_TRACE(c.name);
        PermissionMap rights;
        if (c.mayDelete)
            rights.set(QStringLiteral("production.auto"), {PermAction::view, PermAction::delete_});
        else
            rights.set(QStringLiteral("production.auto"), {PermAction::view, PermAction::add, PermAction::edit});
        // Set before the screen opens, which reads these rights through the pointer in its
        // environment.
        m_rights.setPermissions(rights);
        auto screen = open();
        waitForRows(*screen, 1);
        const auto buttons = screen->findChildren<QToolButton*>(QStringLiteral("autoProductionDelete"));
        ASSERT_EQ(buttons.size(), c.mayDelete ? 1 : 0);
        if (!c.mayDelete)
            continue;
        // The question is answered within the click by the fixture's confirmation; the deletion's
        // outcome arrives through the queue, hence the wait for zero rows.
        buttons.first()->click();
        waitForRows(*screen, 0);
        // The counter spans both cases, so one means that the case without a button never asked.
        EXPECT_EQ(m_questions, 1);
        // Reads the table itself, so a row merely hidden from the register would not pass.
        EXPECT_EQ(db().autoProductionEntries().select(Query{}).size(), 0u);
        EXPECT_GE(pushes, 1);
    }
}

// From a run's row: the detail with its lines and totals, the voucher request, and a failed read
// of the lines said in the user's language rather than ending silently.
TEST_F(AutoProductionScreenTest, ARunsRowOpensItsDetailAndVoucherAndSaysWhenItsLinesCannotBeRead)
{
    postOne(QStringLiteral("APRD-00001"));
    // Declared ahead of the environment and screen because the print callback holds it by
    // reference and must not outlive it.
    std::vector<ProductionPrintRequest> requests;
    ProductionEnvironment e = env();
    // The callback has to be in place before the screen is constructed from the environment, which
    // is why open() is not used here.
    e.showPrint = [&](QWidget*, const ProductionPrintRequest& request) { requests.push_back(request); };
    auto screen = std::make_unique<AutomaticProductionScreen>(e);
    screen->resize(1100, 720);
    screen->show();
    waitForRows(*screen, 1);

    auto* view = screen->findChild<QToolButton*>(QStringLiteral("autoProductionView"));
    ASSERT_NE(view, nullptr);
    view->click();
    // The dialog is awaited, not expected straight after the click, because completions of worker
    // calls come through the event loop.
    ASSERT_TRUE(processEventsUntil([&] { return screen->detail() != nullptr; }));
    QDialog* detail = screen->detail();
    // Flour and sugar make the two raw lines, bread and cake the two output lines.
    EXPECT_EQ(detail->findChildren<QWidget*>(QStringLiteral("detailRawLine")).size(), 2);
    EXPECT_EQ(detail->findChildren<QWidget*>(QStringLiteral("detailOutputLine")).size(), 2);
    QStringList totals;
    for (QLabel* label : detail->findChildren<QLabel*>(QStringLiteral("detailTotal")))
        totals.append(label->text());
    const AutoProductionEntry stored = db().autoProductionEntries().select(Query{}).front();
    // The comparison is ordered: raw cost, damage cost, system expenses, real cost. Moving a total
    // in the dialog changes the result even if its figure is right.
    EXPECT_EQ(totals, (QStringList{AutomaticProductionState::amountText(stored.totalRawCost),
                                   AutomaticProductionState::amountText(stored.totalDamageCost),
                                   AutomaticProductionState::amountText(stored.systemExpenses),
                                   AutomaticProductionState::amountText(stored.totalRealCost)}));
    auto* printFromDetail = detail->findChild<QPushButton*>(QStringLiteral("detailPrint"));
    ASSERT_NE(printFromDetail, nullptr);
    printFromDetail->click();
    ASSERT_TRUE(processEventsUntil([&] { return !requests.empty(); }));
    EXPECT_EQ(requests.front().title, QStringLiteral("Automatic Production \u00B7 APRD-00001"));
    EXPECT_EQ(requests.front().fileName, QStringLiteral("APRD-00001.pdf"));
    // The request carries a builder, not finished bytes, so the document is made only by this
    // call, here in Dari on A4. A PDF file begins with these four characters.
    EXPECT_TRUE(requests.front().build(a4PageFormat(), QStringLiteral("fa")).startsWith("%PDF"));
    detail->close();

    // With the raw lines' table renamed, the run still stands in the register but reading its
    // lines fails.
    renameTableAside(db(), QStringLiteral("auto_production_raw_lines"), QStringLiteral("auto_production_raw_lines_away"));
    // Counted beforehand so that the wait reacts to a new note and not to one already queued.
    const int notes = int(m_host->queue().notes().size());
    auto* print = screen->findChild<QToolButton*>(QStringLiteral("autoProductionPrint"));
    ASSERT_NE(print, nullptr);
    print->click();
    ASSERT_TRUE(processEventsUntil([&] { return int(m_host->queue().notes().size()) > notes; }));
    EXPECT_EQ(m_host->queue().notes().last().title, QStringLiteral("Could not load the production data"));
    // Still the one request from the detail: a failed read must not hand a voucher to the print
    // callback.
    EXPECT_EQ(requests.size(), 1u);
    renameTableAside(db(), QStringLiteral("auto_production_raw_lines_away"), QStringLiteral("auto_production_raw_lines"));
}

// The cards and the chart follow the register's filter over all its runs, and a newer filter's
// figures replace the older ones.
TEST_F(AutoProductionScreenTest, TheCardsAndTheChartFollowTheFilter)
{
    auto usd = CurrenciesCompanion::insert(QStringLiteral("c-usd"), tenant, QStringLiteral("USD"), QStringLiteral("$"), QStringLiteral("Dollar"));
    usd.exchangeRate = 1.0;
    db().currencies().insert(usd);
    postOne(QStringLiteral("APRD-00001"));
    postOne(QStringLiteral("APRD-00002"), QStringLiteral("c-usd"));
    // Ordered by rowid so that runs[0] is the first one posted and runs[1] the dollar run, the
    // reverse of the register's order.
    const std::vector<AutoProductionEntry> runs = db().autoProductionEntries().select(Query{.orderBy = QStringLiteral("rowid")});
    ASSERT_EQ(runs.size(), 2u);
    auto screen = open();
    waitForRows(*screen, 2);
    // Finds the label anew on each call and gives a word no amount can equal when it is absent, so
    // a wait goes on instead of dereferencing null.
    const auto card = [&](const char* name) {
        auto* label = screen->findChild<QLabel*>(QString::fromLatin1(name));
        return label ? label->text() : QStringLiteral("missing");
    };
    const auto month = [&] {
        auto* chart = screen->findChild<BarChartWidget*>(QStringLiteral("autoMonthlyBars"));
        // Months count from 1 and the bars from 0, so March reads index 2. Without a chart the
        // result is -1, which no expected total here equals.
        return chart ? chart->data().values[std::size_t(clockTime.date().month() - 1)].front() : -1.0;
    };
    // waitForRows watches the register page alone, so the cards' figures are awaited on their own.
    ASSERT_TRUE(processEventsUntil([&] { return card("autoStatReal") == AutomaticProductionState::amountText(runs[0].totalRealCost + runs[1].totalRealCost); }))
        << card("autoStatReal").toStdString();
    EXPECT_EQ(card("autoStatProduced"), QStringLiteral("26")) << "13 a run, bread and cake as stored";
    EXPECT_DOUBLE_EQ(month(), runs[0].totalRealCost + runs[1].totalRealCost);
    screen->setCurrencyFilter(QStringLiteral("c-usd"));
    // Until the new figures arrive the card may still show the sum of both runs, so the wait is
    // for the dollar run's own cost.
    ASSERT_TRUE(processEventsUntil([&] { return card("autoStatReal") == AutomaticProductionState::amountText(runs[1].totalRealCost); }))
        << card("autoStatReal").toStdString();
    EXPECT_EQ(card("autoStatProduced"), QStringLiteral("13"));
    EXPECT_EQ(card("autoStatRaw"), AutomaticProductionState::amountText(runs[1].totalRawCost));
    // Read without a further wait, so the chart has to be updated no later than the card that
    // ended the wait above.
    EXPECT_DOUBLE_EQ(month(), runs[1].totalRealCost);
}

// The chart reads its months as the screen's reader does: Hamal to Hoot of the Solar Hijri
// year in Dari and Pashto, January to December in English. The clock's day, 2 March 2026, is
// 11 Hoot 1404: the run stands in the last bar there and in the third one here.
TEST_F(AutoProductionScreenTest, TheChartsMonthsAreTheReadersCalendar)
{
    postOne(QStringLiteral("APRD-00001"));
    const double real = db().autoProductionEntries().select(Query{}).front().totalRealCost;
    // runMonth is an index from zero: 2 is the third bar, March, and 11 the twelfth, Hoot.
    const struct {
        const char* language;
        const char* first;
        std::size_t runMonth;
    } cases[] = {{"en", "Jan 2026", 2}, {"fa", "حمل ۱۴۰۴", 11}, {"ps", "حمل ۱۴۰۴", 11}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        const QString code = QString::fromLatin1(c.language);
        // Language and translation hook are both set before the screen opens, so it is built under
        // them from the start.
        kv::setInterfaceLanguage(code);
        kv::setTranslateHook([code](const QString& key) { return BuiltinCatalogue::instance().ownText(code, key); });
        // English again however the case ends, so later tests read their own texts.
        struct English {
            ~English()
            {
                kv::setTranslateHook({});
                kv::setInterfaceLanguage(QStringLiteral("en"));
            }
        } english;
        // Declared after the guard, so the screen is destroyed first and the language returns to
        // English only once it is gone.
        auto screen = open();
        waitForRows(*screen, 1);
        BarChartWidget* chart = nullptr;
        ASSERT_TRUE(processEventsUntil([&] {
            chart = screen->findChild<BarChartWidget*>(QStringLiteral("autoMonthlyBars"));
            // The size is tested before the index, since the chart may exist before its twelve
            // months do. Exact equality holds because a single run makes up the bar.
            return chart && chart->data().values.size() == 12 && chart->data().values[c.runMonth].front() == real;
        }));
        EXPECT_EQ(chart->data().groupLabels.front(), QString::fromUtf8(c.first));
        double others = 0;
        for (std::size_t i = 0; i < 12; ++i)
            others += i == c.runMonth ? 0.0 : chart->data().values[i].front();
        // The run must be counted in its own month alone; the other eleven bars add up to nothing.
        EXPECT_EQ(others, 0.0);
    }
}

} // namespace auto_production_screen_test
