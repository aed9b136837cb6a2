/*
 * Checks the estimates list screen without drawing it: a state object holds what the user chose,
 * turns it into a filter and page for the loader, and takes the loaded page back as its result.
 * The tests seed rows, load through that round trip, and compare figures, pages, texts and stored
 * rows with worked values. A second fixture builds on the first and turns a viewed estimate into
 * an invoice, through success and refusal. Screens are plain values over one database, so two of
 * them can hold different views of one row, and a row written directly reaches a screen at its
 * next load.
 */
#include "estimates_list_fixture.h"

#include "base/localization/builtin_catalogue.h"
#include "base/localization/translate.h"
#include "domain/trade/estimate_service.h"
#include "domain/trade/invoice_numbers.h"
#include "ui/state/hidden_columns_prefs.h"

#include <QDir>
#include <QGuiApplication>
#include <QFile>
#include <QRegularExpression>

namespace {

class EstimatesStateTest : public EstimatesListTest {
protected:
    // One round trip of the screen. The result must go back into the state, because the row
    // numbers, the figures and the page the state reports are read from it. Call this again after
    // changing a filter, a page or a row.
    EstimatesPage load(EstimatesScreenState& state)
    {
        EstimatesPage page = loadEstimatesPage(db(), state.filter(tenant, clockTime), state.pageToLoad());
        state.setResult(page);
        return page;
    }
    // Read from the database on each call, so a rate changed halfway through a test counts in the
    // next call. The base currency comes first.
    std::vector<Currency> currencies() { return db().currencies().select(Query{.orderBy = QStringLiteral("is_base DESC, code")}); }
    // Changes the currency's present rate alone. The rate stored on an estimate stays, which lets
    // a test tell the two apart.
    void rateOfUsd(double rate)
    {
        CurrenciesCompanion change;
        change.exchangeRate = rate;
        db().currencies().update(change, QStringLiteral("\"id\" = ?"), {usd});
    }
};

TEST_F(EstimatesStateTest, FiguresAndAmountsInTheDisplayCurrency)
{
    // Amounts go through the base: the estimate's own rate multiplies, the display currency's
    // present rate divides. The first estimate is 100 x 80 = AFN 8000, and 8000 / 80 gives USD 100
    // again. The second is AFN 500, and 500 / 80 = 6.25.
    rateOfUsd(80.0);
    const QString foreign = addRow({QStringLiteral("EST-26031001"), clockTime, 100.0, QStringLiteral("draft"), usd, 80.0});
    addRow({QStringLiteral("EST-26031002"), clockTime.addDays(-1), 500.0, QStringLiteral("converted")});
    EstimatesScreenState state;
    load(state);
    const Estimate first = *db().estimates().findByKey(foreign);
    const Estimate second = *db().estimates().findByKey(QStringLiteral("est-EST-26031002"));

    struct Case {
        const char* name;
        // Empty means no display currency is chosen: estimates keep their own currencies, while
        // the figures, which add up several, use the base.
        std::optional<QString> display;
        QString first;
        QString second;
        QString today;
        QString total;
    };
    const Case cases[] = {
        // The converted estimate is shown in its currency but is an invoice now: not in the total value.
        {"original: each in its own currency, the figures in the base", std::nullopt, "USD 100.00", "AFN 500.00", "AFN 8000.00",
         "AFN 8000.00"},
        {"the second currency at 80", usd, "USD 100.00", "USD 6.25", "USD 100.00", "USD 100.00"},
        {"the base chosen", afn, "AFN 8000.00", "AFN 500.00", "AFN 8000.00", "AFN 8000.00"},
        {"an unknown currency counts as the base", QStringLiteral("cur-gone"), "AFN 8000.00", "AFN 500.00", "AFN 8000.00",
         "AFN 8000.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(displayMoney(first, c.display, currencies(), QStringLiteral("AFN"), first.total).formatted(), c.first);
        EXPECT_EQ(displayMoney(second, c.display, currencies(), QStringLiteral("AFN"), second.total).formatted(), c.second);
        const EstimateFigures figures = estimateFigures(state.result(), c.display, currencies(), QStringLiteral("AFN"));
        EXPECT_EQ(figures.today, c.today);
        // The count includes the converted estimate, although its value is left out of the total.
        EXPECT_EQ(figures.count, QStringLiteral("2"));
        EXPECT_EQ(figures.totalValue, c.total);
    }

    // Rate fallbacks: no stored rate counts as 1, a display rate of 0 as 1.
    Estimate unrated = first;
    // Without its stored rate the 100 USD count as 100 x 1 = AFN 100, not as 8000 by the
    // currency's present rate.
    unrated.exchangeRateAtEstimate.reset();
    EXPECT_EQ(displayMoney(unrated, afn, currencies(), QStringLiteral("AFN"), 100.0).formatted(), QStringLiteral("AFN 100.00"));
    // Dividing by a rate of 0 would give no usable amount, so 500 / 1 = USD 500 is shown.
    rateOfUsd(0.0);
    EXPECT_EQ(displayMoney(second, usd, currencies(), QStringLiteral("AFN"), 500.0).formatted(), QStringLiteral("USD 500.00"));
}

TEST_F(EstimatesStateTest, TheValuesCountOpenEstimatesTodayUntilMidnight)
{
    const QDate today = clockTime.date();
    // The rows sit at both ends of the day. EST-1 and EST-2 are dated today but are no longer
    // open, EST-3 is one minute before midnight yesterday, and EST-4 is in today's last minute.
    // Today's value is therefore 5, and the value of all open estimates is 40 + 5 = 45.
    addRow({QStringLiteral("EST-1"), QDateTime(today, QTime(23, 59)), 10.0, QStringLiteral("cancelled")});
    addRow({QStringLiteral("EST-2"), QDateTime(today, QTime(0, 0)), 20.0, QStringLiteral("converted")});
    addRow({QStringLiteral("EST-3"), QDateTime(today.addDays(-1), QTime(23, 59)), 40.0});
    addRow({QStringLiteral("EST-4"), QDateTime(today, QTime(23, 59)), 5.0});
    EstimatesScreenState state;
    const EstimatesPage page = load(state);
    EXPECT_DOUBLE_EQ(page.todayBase, 5.0) << "cancelled and converted estimates offer nothing today";
    EXPECT_DOUBLE_EQ(page.allBase, 45.0);
    EXPECT_EQ(page.allCount, 4) << "the list counts every estimate it shows";
    // The kept figures follow every later change of the rows, a status among them.
    EstimatesCompanion change;
    // EST-1 becomes an open draft of 15 and yesterday's EST-3 goes, so both values become 15 + 5 =
    // 20 and the count falls from 4 to 3. The rows are written directly, not through a service
    // call, so the figures must not depend on one.
    change.total = 15.0;
    change.status = QStringLiteral("draft");
    db().estimates().update(change, QStringLiteral("\"estimate_no\" = 'EST-1'"), {});
    db().estimates().deleteWhere(QStringLiteral("\"estimate_no\" = 'EST-3'"), {});
    const EstimatesPage after = load(state);
    EXPECT_DOUBLE_EQ(after.todayBase, 20.0);
    EXPECT_DOUBLE_EQ(after.allBase, 20.0);
    EXPECT_EQ(after.allCount, 3);
}

TEST_F(EstimatesStateTest, PagesFiltersAndSearch)
{
    // A page holds 15 rows, so 16 is the smallest number that needs a pager. Pages count from 0:
    // page 1 holds the single remaining row, and its number goes on from the first page as 16.
    addMany(16);
    EstimatesScreenState state;
    EstimatesPage page = load(state);
    EXPECT_TRUE(page.slice.needsPager());
    state.setPage(1);
    page = load(state);
    ASSERT_EQ(page.slice.rows.size(), 1);
    EXPECT_EQ(state.rowNumber(0), 16);
    // The display currency and select mode keep the page; a search goes back to the first.
    state.setDisplayCurrency(usd);
    state.toggleSelectMode();
    EXPECT_EQ(load(state).slice.page, 1);
    // The letter is found in every EST- number, so all 16 rows still match and page 1 still
    // exists. Landing on page 0 therefore comes from the search itself and not from a shorter
    // list.
    state.setSearch(QStringLiteral("E"));
    EXPECT_EQ(load(state).slice.page, 0);

    EstimatesScreenState fifteen;
    // With one row gone, 15 remain, which exactly fill one page.
    db().estimates().deleteWhere(QStringLiteral("\"estimate_no\" = 'EST-26031015'"), {});
    EXPECT_FALSE(load(fifteen).slice.needsPager());

    struct Case {
        const char* name;
        QString search;
        std::optional<QString> status;
        int found;
    };
    // Dated a year back, with a number prefix of their own, so a search for est-2503 finds these
    // two and none of the rows added before. The list now holds 15 + 2 = 17 estimates.
    addRow({QStringLiteral("EST-25030001"), clockTime.addYears(-1), 5.0, QStringLiteral("draft"), {}, {}, QStringLiteral("Karim Ahmadi")});
    addRow({QStringLiteral("EST-25030002"), clockTime.addYears(-1), 5.0, QStringLiteral("cancelled"), {}, {}, QStringLiteral("Zaman")});
    const Case cases[] = {
        {"the number in any case", QStringLiteral("est-2503"), std::nullopt, 2},
        {"a customer's name", QStringLiteral("ahmadi"), std::nullopt, 1},
        {"no customer: only by number", QStringLiteral("est-26031000"), std::nullopt, 1},
        {"status and search must both pass", QStringLiteral("est-2503"), QStringLiteral("draft"), 1},
        {"a status alone", QString(), QStringLiteral("cancelled"), 1},
        {"a pattern sign is a plain letter", QStringLiteral("%"), std::nullopt, 0},
        {"nothing matches", QStringLiteral("zzz"), std::nullopt, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new screen for each case, so that no search or status carries over from the case
        // before.
        EstimatesScreenState s;
        s.setSearch(c.search);
        s.chooseChip(c.status);
        const EstimatesPage p = load(s);
        EXPECT_EQ(p.slice.total, c.found);
        EXPECT_EQ(p.allCount, 17); // the footer's count stays every estimate
        // The export takes the same filter as the list, so it must return as many rows as the list
        // says it found.
        EXPECT_EQ(loadEstimatesForExport(db(), s.filter(tenant, clockTime)).size(), size_t(c.found));
    }
}

TEST_F(EstimatesStateTest, RangeIncludesBothDaysAndCancelsShowTheLastPage)
{
    struct Case {
        QDateTime date;
        bool in;
    };
    // The range below runs from 1 March 00:00 to 5 March 23:59:59. The rows test its first moment,
    // an evening on its last day, half an hour after its end and one second before its start.
    const Case cases[] = {{QDateTime(QDate(2025, 3, 1), QTime(0, 0)), true},
                          {QDateTime(QDate(2025, 3, 5), QTime(18, 0)), true},
                          {QDateTime(QDate(2025, 3, 6), QTime(0, 30)), false},
                          {QDateTime(QDate(2025, 2, 28), QTime(23, 59, 59)), false}};
    int n = 0;
    for (const Case& c : cases)
        addRow({QStringLiteral("EST-R%1").arg(++n), c.date});
    EstimatesScreenState state;
    state.setRange(QDateTime(QDate(2025, 3, 1), QTime(0, 0)), QDateTime(QDate(2025, 3, 5), QTime(23, 59, 59)));
    const EstimatesPage page = load(state);
    ASSERT_EQ(page.slice.total, 2);
    // Newest first: EST-R2 of 5 March stands before EST-R1 of 1 March, although it was added
    // later.
    EXPECT_EQ(page.slice.rows[0].estimateNo, QStringLiteral("EST-R2"));
    EXPECT_EQ(page.slice.rows[1].estimateNo, QStringLiteral("EST-R1"));

    // Drafts filtered, on the third page; cancelling drafts down to 30 shows the second, the last.
    addMany(45);
    EstimatesScreenState drafts;
    drafts.chooseChip(QStringLiteral("draft"));
    load(drafts);
    // The third page, as pages count from 0. The 45 new rows and the 4 range rows make 49 drafts,
    // which fill three pages of 15 and part of a fourth.
    drafts.setPage(2);
    EXPECT_EQ(load(drafts).slice.page, 2);
    // The ids are est- followed by the estimate number, here EST-26031000 to EST-26031018.
    // Cancelled rows drop out of the draft filter: 49 - 19 = 30 rows, exactly two pages, so page 2
    // is gone and page 1 is the last.
    for (int i = 0; i < 19; ++i)
        cancelEstimate(db(), tenant, QStringLiteral("est-EST-2603%1").arg(1000 + i));
    const EstimatesPage after = load(drafts);
    EXPECT_EQ(after.slice.total, 30);
    EXPECT_EQ(after.slice.page, 1);
    // The state has to take over the page that was really loaded, or its pager would point past
    // the end of the list.
    EXPECT_EQ(drafts.page(), 1);
}

TEST_F(EstimatesStateTest, ColumnPreferenceAndTheCsv)
{
    EstimatesScreenState state;
    EXPECT_EQ(EstimatesScreenState::colPrefKey(), QStringLiteral("hidden_cols__EstimatesScreenState"));
    // The toggle returns the whole list of hidden columns as comma-separated text, the same form
    // in which the preference is stored below. Toggling a hidden column again takes it out.
    EXPECT_EQ(state.toggleColumn(QStringLiteral("Date")), QStringLiteral("Date"));
    EXPECT_EQ(state.toggleColumn(QStringLiteral("Status")), QStringLiteral("Date,Status"));
    EXPECT_EQ(state.toggleColumn(QStringLiteral("Date")), QStringLiteral("Status"));
    EXPECT_EQ(state.toggleColumn(QStringLiteral("Status")), QString());
    // Stored through the business's preferences, read back by a new screen.
    const auto db = std::shared_ptr<AppDatabase>(&this->db(), [](AppDatabase*) {});
    hiddenColumnsSave(db)(EstimatesScreenState::colPrefKey(), QStringLiteral("Customer,Gone"));
    EstimatesScreenState reopened;
    reopened.loadColumnPrefs(hiddenColumnsLoad(db)(EstimatesScreenState::colPrefKey()));
    // The stored names come back unchanged and in order, even Gone, which is not a column of the
    // list.
    EXPECT_EQ(reopened.hiddenColumns(), (QStringList{QStringLiteral("Customer"), QStringLiteral("Gone")}));
    EstimatesScreenState empty;
    // Nothing stored must mean that no column is hidden, not that one column with an empty name
    // is.
    empty.loadColumnPrefs(QString());
    EXPECT_TRUE(empty.hiddenColumns().isEmpty());
    // The last visible column stays.
    EstimatesScreenState last;
    // Each column is toggled once from a state where all are visible. The toggle that would hide
    // the last one is refused, so the number of hidden columns stops at four.
    for (const QString& id : EstimatesScreenState::columnIds())
        last.toggleColumn(id);
    EXPECT_EQ(last.hiddenColumns().size(), 4);

    addRow({QStringLiteral("EST-26031001"), QDateTime(QDate(2025, 3, 5), QTime(10, 0)), 1500.0, QStringLiteral("draft"), {}, {},
            QStringLiteral("Ali")});
    addRow({QStringLiteral("EST-26031002"), QDateTime(QDate(2025, 3, 4), QTime(10, 0)), 12.5, QStringLiteral("cancelled"), {}, {},
            QStringLiteral("=HYPERLINK(\"x\"), Karim")});
    const std::vector<Estimate> rows = loadEstimatesForExport(this->db(), state.filter(tenant, clockTime));
    // A hidden column leaves both the header and the rows. Numbering follows the export's order,
    // newest first, amounts keep two decimals, and no line break follows the last row.
    EXPECT_EQ(estimatesCsvText(rows, {QStringLiteral("Customer")}),
              QStringLiteral("#,Estimate#,Date,Amount,Status\n1,EST-26031001,05/03/2025,1500.00,draft\n2,EST-26031002,04/03/2025,"
                             "12.50,cancelled"));
    // A name a spreadsheet would run, or split at its comma, stays one harmless text.
    EXPECT_TRUE(estimatesCsvText(rows, {}).endsWith(QStringLiteral(",\"'=HYPERLINK(\"\"x\"\"), Karim\",12.50,cancelled")))
        << estimatesCsvText(rows, {}).toStdString();
    EXPECT_EQ(estimatesCsvName(QDate(2025, 3, 5)), QStringLiteral("Estimates_2025-03-05.csv"));
}

TEST_F(EstimatesStateTest, ShortDatesSelectionAndTheTapRule)
{
    EXPECT_EQ(fmtDateShort(std::nullopt), QString::fromUtf8("\u2014"));
    EXPECT_EQ(fmtDateShort(QDateTime(QDate(2025, 3, 5), QTime(23, 0))), QStringLiteral("05/03/2025"));
    // The year is written without padding, so year 999 keeps three digits, while day and month
    // always have two.
    EXPECT_EQ(fmtDateShort(QDateTime(QDate(999, 12, 1), QTime(1, 0))), QStringLiteral("01/12/999"));

    EstimatesScreenState state;
    Estimate a;
    a.id = QStringLiteral("a");
    Estimate b;
    b.id = QStringLiteral("b");
    // False tells the caller to read the estimate and pass it to viewEstimate. True means the tap
    // is already dealt with and nothing needs to be read.
    EXPECT_FALSE(state.tapHandledWithoutRead(a)); // asks for a to be read
    state.viewEstimate(a, {});
    state.openConversion();
    EXPECT_TRUE(state.tapHandledWithoutRead(a)); // the one in view closes
    EXPECT_FALSE(state.viewed().has_value());
    EXPECT_FALSE(state.conversionOpen());
    state.viewEstimate(b, {});
    state.toggleSelectMode();
    // Each tap flips a mark. Three taps leave a marked and two leave b unmarked, so one mark
    // remains. Estimate b was in view before, yet tapping it marks it like the others.
    for (const Estimate& e : {a, b, a, b, a})
        EXPECT_TRUE(state.tapHandledWithoutRead(e)); // select mode marks and never opens
    EXPECT_EQ(state.markedCount(), 1);
    state.toggleRow(QStringLiteral("c"));
    state.toggleRow(QStringLiteral("d"));
    EXPECT_EQ(state.markedCount(), 3);
    // Leaving select mode and entering it again must start with no marks, or a later action could
    // reach rows the user no longer sees as chosen.
    state.toggleSelectMode();
    state.toggleSelectMode();
    EXPECT_EQ(state.markedCount(), 0);

    // The editor: saving returns to the list with nothing in view, closing keeps the view.
    state.openEditor(a);
    state.closeEditor();
    EXPECT_FALSE(state.editorOpen());
    EXPECT_TRUE(state.viewed().has_value());
    // Opened without an estimate, the editor starts a new one.
    state.openEditor(std::nullopt);
    state.editorSaved();
    EXPECT_FALSE(state.editorOpen());
    EXPECT_FALSE(state.viewed().has_value());

    // The base symbol before it arrives is the system's fallback, never a third currency.
    EstimatesScreenState fresh;
    EXPECT_EQ(fresh.baseSymbol(), QStringLiteral("AFN"));
    fresh.offerSymbol(std::nullopt);
    EXPECT_EQ(fresh.baseSymbol(), QStringLiteral("AFN"));
    fresh.offerSymbol(QString::fromUtf8("؋"));
    EXPECT_EQ(fresh.baseSymbol(), QString::fromUtf8("؋"));

    // On a left-to-right screen marks hold a right-to-left symbol before its figure.
    EXPECT_EQ(estimateMoneyText(QStringLiteral("$"), 5), QStringLiteral("$ 5.00"));
    EXPECT_EQ(estimateMoneyText(QString::fromUtf8("؋"), 5), QString::fromUtf8("\u200E؋\u200E 5.00"));
    // The layout direction belongs to the whole application, so it is put back below for the tests
    // that follow. The check in between is an EXPECT because a failed ASSERT would leave the
    // function before that happens.
    QGuiApplication::setLayoutDirection(Qt::RightToLeft);
    EXPECT_EQ(estimateMoneyText(QString::fromUtf8("؋"), 5), QString::fromUtf8("؋ 5.00"));
    QGuiApplication::setLayoutDirection(Qt::LeftToRight);
}

TEST_F(EstimatesStateTest, DetailActionsByStatusAndRights)
{
    struct Case {
        const char* name;
        QString status;
        QString type;
        bool edit, del, addInvoices, conversionOpen;
        EstimateActions expected;
    };
    // Editing needs a draft and the edit right. Converting also needs a sale and the right to add
    // invoices, so a purchase never gets it. Cancelling follows the del right: the second case has
    // it without editing, the third has editing without it. It stays available while the
    // conversion panel is open.
    const Case cases[] = {
        {"a draft sale, every right", "draft", "sale", true, true, true, false, {true, true, true, true}},
        {"a draft purchase may add invoices but not edit", "draft", "purchase", false, true, true, false, {false, false, false, true}},
        {"a draft purchase with edit: no conversion", "draft", "purchase", true, false, true, false, {true, true, false, false}},
        {"a converted one offers nothing", "converted", "sale", true, true, true, false, {false, false, false, false}},
        {"a cancelled one offers nothing", "cancelled", "sale", true, true, true, false, {false, false, false, false}},
        {"an unknown status: only cancel", "sent", "sale", true, true, true, false, {false, false, false, true}},
        {"the conversion panel takes the action row's place", "draft", "sale", true, true, true, true, {false, false, false, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Estimate e;
        e.status = c.status;
        e.estimateType = c.type;
        const EstimateActions got = estimateActions(e, c.edit, c.del, c.addInvoices, c.conversionOpen);
        EXPECT_EQ(got.actionRow, c.expected.actionRow);
        EXPECT_EQ(got.edit, c.expected.edit);
        EXPECT_EQ(got.convert, c.expected.convert);
        EXPECT_EQ(got.cancel, c.expected.cancel);
    }
    // A whole quantity is written without decimals, others with two. The unit's name is trimmed,
    // and a missing one leaves no trailing space.
    EXPECT_EQ(estimateQuantityText(3, QStringLiteral(" Box ")), QStringLiteral("3 Box"));
    EXPECT_EQ(estimateQuantityText(2.5, std::nullopt), QStringLiteral("2.50"));
    // A status the program does not know gets the muted tone and is shown as stored, while a known
    // one gets its label.
    EXPECT_EQ(estimateTone(QStringLiteral("sent")), EstimateTone::muted);
    EXPECT_EQ(estimateStatusText(QStringLiteral("sent")), QStringLiteral("sent"));
    EXPECT_EQ(estimateStatusText(QStringLiteral("draft")), QStringLiteral("Draft"));
}

TEST_F(EstimatesStateTest, PrintInputOfAStoredEstimate)
{
    Estimate e;
    e.estimateNo = QStringLiteral("EST-26031001");
    e.total = 90;
    EstimateItem withUnit;
    withUnit.productName = QStringLiteral("A");
    withUnit.unitId = QStringLiteral("u1");
    withUnit.unitName = QStringLiteral("Box");
    // The printed line names a unit just when both the id and a non-empty name are there. Each of
    // these two copies lacks one of the halves.
    EstimateItem idWithoutName = withUnit;
    idWithoutName.unitName = QString();
    EstimateItem nameWithoutId = withUnit;
    nameWithoutId.unitId.reset();
    const EstimatePdfInput input = estimatePrintInput(e, {withUnit, idWithoutName, nameWithoutId}, std::nullopt, {});
    EXPECT_EQ(input.partyName, QStringLiteral("Walk-in"));
    EXPECT_EQ(input.estimateNo, QStringLiteral("EST-26031001"));
    ASSERT_EQ(input.items.size(), 3);
    EXPECT_EQ(input.items[0].unitName, QStringLiteral("Box"));
    EXPECT_FALSE(input.items[1].unitName.has_value());
    EXPECT_FALSE(input.items[2].unitName.has_value());
}

class EstimatesConversionStateTest : public EstimatesStateTest {
protected:
    // A draft sale estimate of one line of p1, viewed with its lines.
    EstimatesScreenState viewed(double qty, std::optional<QString> customerId = std::nullopt, std::optional<QString> currency = {},
                                const QString& id = QStringLiteral("est-1"))
    {
        // Line and header both get qty x 100, so the totals agree. No customer makes it a walk-in,
        // and no currency means the base. The number is the same for each estimate made here, so a
        // test that needs two must pass a different id.
        auto item = EstimateItemsCompanion::insert(id + QStringLiteral("-line"), id, QStringLiteral("Product p1"));
        item.productId = QStringLiteral("p1");
        item.warehouseId = QStringLiteral("w1");
        item.quantity = qty;
        item.unitPrice = 100;
        item.lineTotal = qty * 100;
        db().estimateItems().insert(item);
        auto header = EstimatesCompanion::insert(id, tenant, QStringLiteral("EST-26031000"));
        header.customerId = customerId;
        header.subtotal = qty * 100;
        header.total = qty * 100;
        header.currencyId = currency;
        db().estimates().insert(header);
        EstimatesScreenState state;
        // Read back from the database, so the screen holds its own copy, as it would after a tap
        // in the list.
        state.viewEstimate(*db().estimates().findByKey(id), loadEstimateItems(db(), tenant, id));
        state.openConversion();
        return state;
    }
    EstimateNotice convert(EstimatesScreenState& state, EstimatesScreenState::ConversionHooks hooks = {})
    {
        return state.convertViewed(db(), tenant, seller, clockTime, hooks);
    }
};

TEST_F(EstimatesConversionStateTest, RefusalsAreSaidAndWriteNothing)
{
    struct Case {
        const char* name;
        double qty;
        bool customer;
        QString method;
        // Empty means that no amount was entered, which is not the same as 0.
        std::optional<double> received;
        bool tracked;
        std::optional<int> imeisPicked; // none: the picker is dismissed
        EstimateNotice::Kind kind;
        QString text;
    };
    const Case cases[] = {
        {"bank without an account", 1, true, "bank", {}, false, {}, EstimateNotice::Kind::error, "Select bank account"},
        {"a walk-in on credit", 1, false, "credit", {}, false, {}, EstimateNotice::Kind::error,
         "A walk-in customer pays in full: a sale left on credit needs a customer."},
        {"a walk-in paying part", 1, false, "cash", 40.0, false, {}, EstimateNotice::Kind::error,
         "A walk-in customer pays in full: a sale left on credit needs a customer."},
        {"2.5 asks for 3 serial numbers", 2.5, true, "cash", {}, true, 2, EstimateNotice::Kind::warning,
         QString::fromUtf8("Select 3 IMEI for Product p1 — 2 selected.")},
        {"the picker dismissed: nothing said", 1, true, "cash", {}, true, {}, EstimateNotice::Kind::none, ""},
        {"short of stock", 11, true, "credit", {}, false, {}, EstimateNotice::Kind::error,
         QString::fromUtf8("Insufficient stock — Product p1: Need 11.00, only 10.00 in Store w1")},
        {"3 serial numbers on 2.5 units: the sale refuses", 2.5, true, "cash", {}, true, 3, EstimateNotice::Kind::error,
         "Conversion failed: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case inserts est-1 again and may turn on serial numbers for p1, so it needs a
        // business of its own.
        freshBusiness();
        if (c.tracked) {
            ProductsCompanion tracked;
            tracked.trackImei = true;
            db().products().update(tracked, QStringLiteral("\"id\" = 'p1'"), {});
            // Three numbers in stock. For 2.5 units the panel rounds up and asks for 3, so picking
            // 2 is refused by the panel, while picking 3 passes it and is refused later by the
            // sale.
            for (const char* number : {"111", "222", "333"})
                addImei(QStringLiteral("p1"), QString::fromLatin1(number));
        }
        EstimatesScreenState state = viewed(c.qty, c.customer ? std::optional<QString>(customer) : std::nullopt);
        state.method = c.method;
        state.amountReceived = c.received;
        // Taken after the setup and just before the conversion, so rows left behind by a
        // conversion that stopped halfway would show.
        const auto before = allRowCounts();
        EstimatesScreenState::ConversionHooks hooks;
        hooks.useImei = true;
        int asked = 0;
        hooks.chooseImeis = [&](const QList<ProductImei>& options, const QString&) -> std::optional<QList<ProductImei>> {
            ++asked;
            if (!c.imeisPicked)
                return std::nullopt;
            return options.mid(0, *c.imeisPicked);
        };
        const EstimateNotice notice = convert(state, hooks);
        EXPECT_EQ(notice.kind, c.kind);
        // Every text starts with an empty one, so a case that expects silence has to check for
        // emptiness itself.
        EXPECT_TRUE(c.text.isEmpty() ? notice.text.isEmpty() : notice.text.startsWith(c.text)) << notice.text.toStdString();
        // The picker is switched on in all cases but must be asked just for a tracked product, and
        // then once.
        EXPECT_EQ(asked, c.tracked ? 1 : 0);
        EXPECT_EQ(allRowCounts(), before);
        // A busy flag left set after a refusal would keep the user from trying again.
        EXPECT_FALSE(state.converting());
        EXPECT_TRUE(state.conversionOpen()); // the panel stays with its choices
        EXPECT_EQ(state.method, c.method);
    }
}

TEST_F(EstimatesConversionStateTest, ConvertsOnceAndSaysTheNumberWithoutItsSuffix)
{
    EstimatesScreenState state = viewed(2, customer);
    // A copy of the state carries its own copy of the estimate, which stays a draft when the
    // stored row changes. The second conversion must therefore be refused from the stored status
    // and not from what the screen holds.
    EstimatesScreenState stale = state; // another screen that still shows the draft
    const EstimateNotice done = convert(state);
    ASSERT_EQ(done.kind, EstimateNotice::Kind::success) << done.text.toStdString();
    const Estimate converted = *db().estimates().findByKey(QStringLiteral("est-1"));
    ASSERT_TRUE(converted.convertedInvoiceNo.has_value());
    EXPECT_EQ(done.text, QStringLiteral("Converted to invoice ") + printableInvoiceNumber(*converted.convertedInvoiceNo));
    // The stored number ends in a suffix that the user is not shown. This check fails if the two
    // forms are ever the same.
    EXPECT_FALSE(done.text.endsWith(*converted.convertedInvoiceNo));
    EXPECT_FALSE(state.viewed().has_value());
    EXPECT_FALSE(state.conversionOpen());

    const auto before = allRowCounts();
    const EstimateNotice again = convert(stale);
    EXPECT_EQ(again.kind, EstimateNotice::Kind::error);
    EXPECT_EQ(again.text, QStringLiteral("Conversion failed: This estimate is no longer a draft: it was converted or cancelled elsewhere."));
    EXPECT_EQ(allRowCounts(), before);

    // The same refusal in Dari carries no Latin letter.
    kv::setTranslateHook([](const QString& key) { return BuiltinCatalogue::instance().ownText(QStringLiteral("fa"), key); });
    const EstimateNotice dari = convert(stale);
    // The hook is taken away before the checks, because the cancel message further down is
    // expected in English.
    kv::setTranslateHook({});
    // The reason inside the message must be translated as well as the words in front of it: a
    // single untranslated part would bring in Latin letters.
    EXPECT_FALSE(dari.text.contains(QRegularExpression(QStringLiteral("[A-Za-z]")))) << dari.text.toStdString();
    EXPECT_EQ(allRowCounts(), before);

    // A cancel of the converted estimate from the stale screen fails, says why, and clears its flag.
    const EstimateNotice cancel = stale.cancelViewed(db(), tenant);
    EXPECT_EQ(cancel.kind, EstimateNotice::Kind::error);
    EXPECT_TRUE(cancel.text.startsWith(QStringLiteral("Cancel failed: Estimate EST-26031000 is already converted or cancelled.")))
        << cancel.text.toStdString();
    EXPECT_FALSE(stale.cancelling());
    EXPECT_EQ(allRowCounts(), before);
}

TEST_F(EstimatesConversionStateTest, ThePanelShowsTodaysRateAndTheChange)
{
    // The estimate made here is given no rate of its own, so 75 can come just from the currency:
    // 100 x 75 = AFN 7500.
    rateOfUsd(75.0);
    EstimatesScreenState state = viewed(1, customer, usd);
    EXPECT_EQ(state.conversionRateLine(currencies()), QStringLiteral("At today's rate 75.0000: AFN 7500.00"));
    state.setAmountReceivedText(QStringLiteral("130"));
    // Change is counted in the estimate's currency: 130 received for 100 leaves 30.
    EXPECT_DOUBLE_EQ(state.changeDue(), 30.0);
    // Text that is not a number clears the amount left by the entry before. No amount means no
    // change due, not a change of -100.
    state.setAmountReceivedText(QStringLiteral("abc"));
    EXPECT_FALSE(state.amountReceived.has_value());
    EXPECT_DOUBLE_EQ(state.changeDue(), 0.0);
    const EstimateNotice done = convert(state);
    ASSERT_EQ(done.kind, EstimateNotice::Kind::success) << done.text.toStdString();
    const SalesInvoice invoice = db().salesInvoices().select().front();
    // The invoice keeps the rate that the panel showed, so the base amount the user agreed to is
    // the one recorded.
    EXPECT_DOUBLE_EQ(*invoice.exchangeRateAtInvoice, 75.0);

    EstimatesScreenState base = viewed(1, customer, std::nullopt, QStringLiteral("est-2"));
    // An estimate in the base currency has nothing to convert, so the line is absent.
    EXPECT_FALSE(base.conversionRateLine(currencies()).has_value());
}

} // namespace
