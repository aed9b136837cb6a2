/*
 * Tests the currencies of one business at two levels: CurrenciesState alone for rate texts, cross
 * rates and the two chosen currencies, and CurrenciesScreen for saving, deleting, undo, rights and
 * the pickers. Rows are written straight to the test database, and the screen's dialogs are
 * replaced by callbacks that give a prepared answer and log the question. Outcomes are read back
 * from the database, from the notices or from child widgets found by object name. Rows are
 * addressed by their index in the loaded list, so tests that edit an existing row process events
 * first to let the screen catch up.
 */
#include "features/gl/currencies_screen.h"

#include "base/localization/translate.h"
#include "gl_fixture.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QWidgetAction>

namespace {

class CurrenciesTest : public GlFileTest {
protected:
    // Returns the row as read back from the database, so it includes whatever was filled in on
    // insert. The undo test compares against such a copy. The rate is stored unchecked, which lets
    // a test store 0.
    Currency add(const QString& id, const QString& code, double rate, bool base = false)
    {
        auto row = CurrenciesCompanion::insert(id, tenant, code, code.left(1), QStringLiteral("Name ") + code);
        row.exchangeRate = rate;
        row.isBase = base;
        db().currencies().insert(row);
        return *db().currencies().findByKey(id);
    }
    // Carries no id: which currency is edited depends on the index given to openCurrencyDialog,
    // not on the code in the answer.
    static CurrencyDialogResult answer(const QString& code, double rate, bool makeBase = false)
    {
        CurrencyDialogResult result;
        result.action = QStringLiteral("save");
        result.code = code;
        result.symbol = code.left(1);
        result.nameEn = QStringLiteral("Name ") + code;
        result.rate = rate;
        result.isBase = makeBase;
        return result;
    }
    // A screen whose dialogs answer as the test says and record that they were asked.
    std::unique_ptr<CurrenciesScreen> open(std::optional<CurrencyDialogResult> reply)
    {
        auto screen = std::make_unique<CurrenciesScreen>(env());
        // The reply is copied into the callback, so the screen gets the same answer however often
        // it asks. The log belongs to the fixture, which outlives the screens that the tests hold.
        screen->editDialog = [this, reply](QWidget*, const Currency*, const QString& baseCode) {
            // With no base currency yet the code is empty and the entry reads "edit " with its
            // trailing space.
            asked << QStringLiteral("edit ") + baseCode;
            return reply;
        };
        // Agrees every time, so whether the question was put at all shows only in the log.
        screen->askBaseSwitch = [this](QWidget*, const QString& to, const QString& from, double) {
            asked << QStringLiteral("switch %1 from %2").arg(to, from);
            return true;
        };
        return screen;
    }
    // Dialogs in the order they were asked; a test with a second screen must clear it, since both
    // write here.
    QStringList asked;
};

TEST_F(CurrenciesTest, WritesRatesAsTheTableShowsThem)
{
    // Small whole rates get one decimal, so 70 reads "70.0", while 123456 stays bare. Fractions
    // keep at most eight decimals without trailing zeros, and a rate too small for them reads "0",
    // not "0.0".
    const std::pair<double, const char*> cases[]
        = {{70, "70.0"},      {0.0142857142, "0.01428571"}, {123456, "123456"}, {1, "1.0"}, {-3, "-3.0"}, {2.5, "2.5"},
           {0.000000001, "0"}};
    for (const auto& [rate, text] : cases)
        EXPECT_EQ(CurrenciesState::rateText(rate), QString::fromUtf8(text)) << rate;
}

TEST_F(CurrenciesTest, CrossRatesCountAStoredZeroAsOne)
{
    add(QStringLiteral("afn"), QStringLiteral("AFN"), 1, true);
    add(QStringLiteral("usd"), QStringLiteral("USD"), 70);
    add(QStringLiteral("odd"), QStringLiteral("ODD"), 0);
    CurrenciesState state(env());
    state.setList(loadCurrencyRows(db(), tenant));
    // rate(i, j) is the stored rate of i divided by that of j, with AFN at 0, USD at 1 and ODD at
    // 2. USD in AFN is 70 / 1, and USD in ODD is also 70 / 1, because the stored 0 is taken as 1
    // instead of being divided by.
    EXPECT_DOUBLE_EQ(state.rate(1, 0), 70.0);
    EXPECT_DOUBLE_EQ(state.rate(0, 1), 1.0 / 70.0);
    EXPECT_DOUBLE_EQ(state.rate(2, 0), 1.0);
    EXPECT_DOUBLE_EQ(state.rate(1, 2), 70.0);
    EXPECT_EQ(state.baseCode(), QStringLiteral("AFN"));
}

TEST_F(CurrenciesTest, TheChoicesStayApartWhenTheListShrinks)
{
    CurrenciesState state(env());
    state.setList({});
    // With an empty list both choices are 0 although no row has that index, so the list must be
    // checked before a choice is used to read from it.
    EXPECT_EQ(state.first(), 0);
    EXPECT_EQ(state.second(), 0);
    add(QStringLiteral("a"), QStringLiteral("AFN"), 1, true);
    state.setList(loadCurrencyRows(db(), tenant));
    EXPECT_EQ(state.second(), 0); // one currency: both choices are it
    add(QStringLiteral("b"), QStringLiteral("USD"), 70);
    add(QStringLiteral("c"), QStringLiteral("EUR"), 75);
    state.setList(loadCurrencyRows(db(), tenant));
    // The choices are indexes 1 and 2 of three. Once the third row is gone, 2 is out of range and
    // the second choice moves to 0, the one index the first choice has not taken.
    state.setFirst(1);
    state.setSecond(2);
    db().currencies().deleteByKey(QStringLiteral("c"));
    state.setList(loadCurrencyRows(db(), tenant));
    EXPECT_EQ(state.first(), 1);
    EXPECT_EQ(state.second(), 0);
    // Both choices are set to one index, and loading the unchanged list must still leave them
    // different.
    state.setFirst(1);
    state.setSecond(1);
    state.setList(loadCurrencyRows(db(), tenant));
    EXPECT_NE(state.first(), state.second());
}

TEST_F(CurrenciesTest, TheFirstCurrencyBecomesTheBaseWithoutAQuestion)
{
    // The answer asks for rate 5 and does not ask for the base. As the first currency it is stored
    // as the base at rate 1 all the same, and no switch is logged because there is no base to
    // switch from.
    auto screen = open(answer(QStringLiteral("AFN"), 5));
    screen->openCurrencyDialog();
    EXPECT_EQ(asked, QStringList{"edit "});
    const auto rows = loadCurrencyRows(db(), tenant);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_TRUE(rows[0].isBase);
    EXPECT_DOUBLE_EQ(rows[0].exchangeRate, 1.0);
    EXPECT_TRUE(noteTitles().isEmpty());
    EXPECT_GE(pushes, 1);
}

TEST_F(CurrenciesTest, MakingAnotherCurrencyTheBaseAsksAndSaysSo)
{
    add(QStringLiteral("afn"), QStringLiteral("AFN"), 1, true);
    add(QStringLiteral("usd"), QStringLiteral("USD"), 70);
    auto screen = open(answer(QStringLiteral("USD"), 70, true));
    QApplication::processEvents();
    // Index 1 is USD, and the answer ticks it as the base. The edit dialog comes first and the
    // question about the switch follows from its answer.
    screen->openCurrencyDialog(1);
    EXPECT_EQ(asked, (QStringList{"edit AFN", "switch USD from AFN"}));
    // The mark has to move, not just be added: the new base gains it and the old one loses it.
    EXPECT_TRUE(db().currencies().findByKey(QStringLiteral("usd"))->isBase);
    EXPECT_FALSE(db().currencies().findByKey(QStringLiteral("afn"))->isBase);
    EXPECT_EQ(noteTitles(),
              QStringList{kv::t(QStringLiteral("baseCurrencyChanged"), {{QStringLiteral("code"), QStringLiteral("USD")}})});
}

TEST_F(CurrenciesTest, EditingTheBasesRateIsRefusedWithItsMessage)
{
    add(QStringLiteral("afn"), QStringLiteral("AFN"), 1, true);
    add(QStringLiteral("usd"), QStringLiteral("USD"), 70);
    auto screen = open(answer(QStringLiteral("AFN"), 10));
    QApplication::processEvents();
    screen->openCurrencyDialog(0);
    EXPECT_EQ(asked, QStringList{"edit AFN"}) << "nothing to confirm: the save is refused";
    // USD is checked as well as AFN, because a refused save must not leave the other rates
    // converted to a new base value.
    EXPECT_DOUBLE_EQ(db().currencies().findByKey(QStringLiteral("usd"))->exchangeRate, 70.0);
    EXPECT_DOUBLE_EQ(db().currencies().findByKey(QStringLiteral("afn"))->exchangeRate, 1.0);
    ASSERT_EQ(noteTitles().size(), 1);
    // The notice may put words of its own before the message, so only its end is compared. The
    // size check above makes front() valid.
    EXPECT_TRUE(noteTitles().front().endsWith(
        kv::t(QStringLiteral("baseCurrencyRateFixed"), {{QStringLiteral("code"), QStringLiteral("AFN")}})))
        << noteTitles().front().toStdString();
    // The base at rate 1 saves.
    asked.clear();
    // A new screen is needed because the answer is fixed when the screen is opened.
    auto plain = open(answer(QStringLiteral("AFN"), 1));
    QApplication::processEvents();
    plain->openCurrencyDialog(0);
    EXPECT_EQ(asked, QStringList{"edit AFN"});
    // Notices from the first screen are still counted, so an unchanged total of 1 shows that this
    // save added none.
    EXPECT_EQ(noteTitles().size(), 1) << "no second notice";
}

TEST_F(CurrenciesTest, AUsedCurrencyIsRefusedAndADeleteCanBeUndone)
{
    add(QStringLiteral("afn"), QStringLiteral("AFN"), 1, true);
    const Currency usd = add(QStringLiteral("usd"), QStringLiteral("USD"), 70);
    const Currency eur = add(QStringLiteral("eur"), QStringLiteral("EUR"), 75);
    auto party = AccountsCompanion::insert(QStringLiteral("till"), tenant, QStringLiteral("cash"), QStringLiteral("Till"));
    db().accounts().insert(party);
    auto balance = CurrencyRunningBalancesCompanion::insert(QStringLiteral("crb"), tenant, QStringLiteral("cash"),
                                                            QStringLiteral("till"), QStringLiteral("eur"));
    // A running balance of 5 in EUR is what makes that currency used; USD has none and can be
    // deleted.
    balance.balance = 5;
    db().currencyRunningBalances().insert(balance);

    auto screen = open(std::nullopt);
    // Three deletions in turn: the base is refused, the used EUR is refused with a notice that
    // names it, and the unused USD goes through.
    screen->deleteCurrencyRow(*db().currencies().findByKey(QStringLiteral("afn")));
    EXPECT_EQ(noteTitles().last(), kv::t(QStringLiteral("cannotDeleteBaseCurrency")));
    screen->deleteCurrencyRow(eur);
    EXPECT_TRUE(db().currencies().findByKey(QStringLiteral("eur")));
    EXPECT_TRUE(noteTitles().last().contains(QStringLiteral("EUR"))) << noteTitles().last().toStdString();

    screen->deleteCurrencyRow(usd);
    EXPECT_FALSE(db().currencies().findByKey(QStringLiteral("usd")));
    // Walks the queue to its newest note and returns a copy, which stays valid when pressing the
    // action changes the queue. An empty queue gives a blank note, which fails the title check.
    const AppNote note = [&] {
        AppNote last;
        for (const AppNote& each : NotificationHost::current()->queue().notes())
            last = each;
        return last;
    }();
    EXPECT_EQ(
        note.title,
        kv::t(QStringLiteral("currencyDeleted"), {{QStringLiteral("name"), usd.nameEn}, {QStringLiteral("code"), usd.code}}));
    ASSERT_EQ(note.actions.size(), 1);
    // Calls the action's handler directly, as a press on the notice would, and the row must return
    // under its old id with the fields it had before.
    note.actions.front().onPressed();
    const auto back = db().currencies().findByKey(QStringLiteral("usd"));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->code, usd.code);
    EXPECT_EQ(back->nameEn, usd.nameEn);
    EXPECT_EQ(back->symbol, usd.symbol);
    EXPECT_DOUBLE_EQ(back->exchangeRate, usd.exchangeRate);
    EXPECT_EQ(back->isBase, usd.isBase);
    EXPECT_EQ(back->isActive, usd.isActive);
}

TEST_F(CurrenciesTest, RowsOpenOnlyWithTheEditOrDeleteRight)
{
    add(QStringLiteral("afn"), QStringLiteral("AFN"), 1, true);
    add(QStringLiteral("usd"), QStringLiteral("USD"), 70);
    PermissionMap viewOnly;
    viewOnly.set(CurrenciesState::kModule, {PermAction::view});
    // The rights are cut down to viewing before the screen is built, so it never has the button
    // for a new currency.
    rights.setPermissions(viewOnly);
    CurrenciesScreen screen(env());
    screen.resize(600, 500);
    screen.show();
    EXPECT_FALSE(screen.findChild<QPushButton*>(QStringLiteral("newCurrency")));
    const auto rows = screen.findChildren<QWidget*>(QStringLiteral("currencyRow"));
    ASSERT_EQ(rows.size(), 2);
    // The plain arrow tells the user that the row does not open. Its rate is still shown, 70 / 1
    // against AFN as the first choice.
    EXPECT_EQ(rows[1]->cursor().shape(), Qt::ArrowCursor);
    EXPECT_EQ(rows[1]->findChild<QLabel*>(QStringLiteral("firstRateCell"))->text(), QStringLiteral("70.0"));
}

TEST_F(CurrenciesTest, ThePickersShowTheChosenCodeAndOfferEveryCurrencyButTheOther)
{
    add(QStringLiteral("afn"), QStringLiteral("AFN"), 1, true);
    add(QStringLiteral("usd"), QStringLiteral("USD"), 70);
    // Built by hand instead of with add, which would give it a name; the empty name is what makes
    // the pickers fall back on the code.
    auto nameless
        = CurrenciesCompanion::insert(QStringLiteral("eur"), tenant, QStringLiteral("EUR"), QStringLiteral("€"), QString());
    nameless.exchangeRate = 75;
    db().currencies().insert(nameless);
    CurrenciesScreen screen(env());
    screen.resize(600, 500);
    screen.show();
    QApplication::processEvents();
    // Looks the picker up on every call, so the checks still hold if the screen replaces its
    // widgets after a change.
    const auto picker = [&](bool first) {
        return screen.findChild<QToolButton*>(first ? QStringLiteral("firstCurrencyPicker")
                                                    : QStringLiteral("secondCurrencyPicker"));
    };
    // A picker without a menu and one with an empty menu both give an empty list, which the last
    // checks of this test accept alike.
    const auto offered = [&](bool first) {
        QStringList names;
        if (QMenu* menu = picker(first)->menu())
            for (QAction* action : menu->actions())
                names << action->text();
        return names;
    };
    ASSERT_TRUE(picker(true) && picker(false));
    EXPECT_TRUE(picker(true)->text().startsWith(QStringLiteral("AFN")));
    EXPECT_TRUE(picker(false)->text().startsWith(QStringLiteral("USD")));
    // Each menu leaves out the other's currency; a currency without a name shows its code.
    EXPECT_EQ(offered(true), (QStringList{"Name AFN", "EUR"}));
    EXPECT_EQ(offered(false), (QStringList{"Name USD", "EUR"}));
    EXPECT_EQ(picker(true)->y(), picker(false)->y());

    // Choosing follows at once in the pickers and the rate cells.
    QMenu* menu = picker(true)->menu();
    // popup shows the menu and returns at once, so the test can go on to click in it; exec would
    // wait for a choice.
    menu->popup(picker(true)->mapToGlobal(QPoint()));
    // Position 1 is EUR, after "Name AFN". The entry is a widget inside the menu, so the click
    // goes to that widget and not to the action.
    auto* euro = qobject_cast<QWidgetAction*>(menu->actions().at(1));
    ASSERT_TRUE(euro && euro->defaultWidget());
    QTest::mouseClick(euro->defaultWidget(), Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_TRUE(picker(true)->text().startsWith(QStringLiteral("EUR")));
    EXPECT_EQ(offered(false), (QStringList{"Name AFN", "Name USD"}));
    const auto rows = screen.findChildren<QWidget*>(QStringLiteral("currencyRow"));
    ASSERT_EQ(rows.size(), 3);
    // For the USD row the first choice is now EUR, 70 / 75 = 0.93333333 at eight decimals, and the
    // second is USD itself, 70 / 70 = 1.0.
    EXPECT_EQ(rows[1]->findChild<QLabel*>(QStringLiteral("firstRateCell"))->text(), QStringLiteral("0.93333333"));
    EXPECT_EQ(rows[1]->findChild<QLabel*>(QStringLiteral("secondRateCell"))->text(), QStringLiteral("1.0"));

    // Narrow, one under the other.
    screen.resize(360, 500);
    QApplication::processEvents();
    EXPECT_GT(picker(false)->y(), picker(true)->y());

    // One currency: both show it and neither offers anything.
    db().currencies().deleteByKey(QStringLiteral("usd"));
    // The rows are deleted in the database and not through the screen, which must notice by itself
    // once events are processed. Both chosen currencies, EUR and USD, are gone, so both pickers
    // fall back to AFN.
    db().currencies().deleteByKey(QStringLiteral("eur"));
    QApplication::processEvents();
    EXPECT_TRUE(picker(true)->text().startsWith(QStringLiteral("AFN")));
    EXPECT_TRUE(picker(false)->text().startsWith(QStringLiteral("AFN")));
    EXPECT_TRUE(offered(true).isEmpty());
    EXPECT_TRUE(offered(false).isEmpty());
}

} // namespace
