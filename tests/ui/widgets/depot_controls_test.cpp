// The depot's form controls offscreen: the figures they write, the currency code of a row,
// Enter in each kind of field, the numeric field's selection, the scroll that brings a field
// into view, the date field in both calendars, the keys of a focusable box, the list card's
// header at its step, the row chips by rights, the busy save and the mandatory-fields hint.
#include "base/depot_money.h"
#include "base/localization/translate.h"
#include "domain/stock/inventory_rules.h"
#include "ui/state/depot_form_state.h"
#include "ui/theme/breakpoints.h"
#include "ui/widgets/depot_form.h"
#include "ui/widgets/progress_ring.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTextDocumentFragment>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

namespace {

// Handling one event can post others, such as a layout request after a show, so several passes run
// before a test reads geometry or focus.
void depotControlsPump()
{
    for (int i = 0; i < 4; ++i)
        QApplication::processEvents();
}

// One input with the text expected from each formatter. The strings are UTF-8, since the dash for
// a non-finite value lies outside Latin-1.
struct DepotFigureCase {
    double value;
    const char* money;
    const char* qty;
};

// Money groups thousands and keeps two decimals. A quantity is not grouped and drops the decimals
// only when the value itself is whole, so 1000.0 gives 1000, but 999.995, which merely rounds to
// it, gives 1000.00.
TEST(DepotFigures, MoneyAndQuantityWriteEveryEdgeValue)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Signs and halves are the delicate rows. Negative zero loses its sign, while -0.004 rounds to
    // zero and keeps it. 0.125 is exact in binary and its half goes up to 0.13; 1.005 is stored
    // slightly below its decimal value and so gives 1.00. 1e21 is written out in full, without an
    // exponent.
    const DepotFigureCase cases[] = {
        {0.0, "0.00", "0"},
        {-0.0, "0.00", "0"},
        {-0.004, "-0.00", "-0.00"},
        {0.125, "0.13", "0.13"},
        {1.005, "1.00", "1.00"},
        {999.995, "1,000.00", "1000.00"},
        {100.0, "100.00", "100"},
        {1000.0, "1,000.00", "1000"},
        {123456789012.345, "123,456,789,012.35", "123456789012.35"},
        {-1234.5, "-1,234.50", "-1234.50"},
        {1234567.891, "1,234,567.89", "1234567.89"},
        {3.0, "3.00", "3"},
        {-2.0, "-2.00", "-2"},
        {2.5, "2.50", "2.50"},
        {1.234, "1.23", "1.23"},
        {1234.0, "1,234.00", "1234"},
        {1e21, "1,000,000,000,000,000,000,000.00", "1000000000000000000000"},
        {nan, "\u2014", "\u2014"},
        {inf, "\u2014", "\u2014"},
        {-inf, "\u2014", "\u2014"},
    };
    for (const DepotFigureCase& c : cases) {
        EXPECT_EQ(depotMoney(c.value), QString::fromUtf8(c.money)) << "money of " << c.value;
        EXPECT_EQ(depotQty(c.value), QString::fromUtf8(c.qty)) << "quantity of " << c.value;
    }
}

// Sets just the id, code and base flag the lookup tests need; the other fields keep their
// defaults.
Currency depotControlsCurrency(const char* id, const char* code, bool base)
{
    Currency currency;
    currency.id = QString::fromLatin1(id);
    currency.code = QString::fromLatin1(code);
    currency.isBase = base;
    return currency;
}

TEST(DepotFigures, CurrencyCodeOfARow)
{
    // Two entries are marked as base and the first entry is not, so the expected AFN shows that
    // the flag is tested and that list order settles the tie.
    const std::vector<Currency> twoBases
        = {depotControlsCurrency("c-usd", "USD", false), depotControlsCurrency("c-afn", "AFN", true),
           depotControlsCurrency("c-eur", "EUR", true)};
    const std::vector<Currency> noBase = {depotControlsCurrency("c-usd", "USD", false)};
    // The map serves rows that name a currency; the list serves rows without one. An id missing
    // from the map gives a question mark instead of falling back to the base.
    QHash<QString, Currency> byId;
    for (const Currency& c : twoBases)
        byId.insert(c.id, c);
    const struct {
        std::optional<QString> id;
        const std::vector<Currency>* list;
        const char* code;
    } cases[] = {
        {std::nullopt, &twoBases, "AFN"},            // the first base in list order
        {std::nullopt, &noBase, ""},                 // no base at all
        {QStringLiteral("c-eur"), &twoBases, "EUR"}, // by id
        {QStringLiteral("c-gone"), &twoBases, "?"},  // a removed currency
    };
    for (const auto& c : cases)
        EXPECT_EQ(depotCurrencyCode(byId, c.id, *c.list), QString::fromLatin1(c.code))
            << c.id.value_or(QStringLiteral("none")).toStdString();
    // With no currencies and no id the result is an empty string, not the question mark of an
    // unknown id.
    EXPECT_EQ(depotCurrencyCode({}, std::nullopt, {}), QString());
}

// A form card of three single-line fields and a multi-line note, on a window of its own.
struct DepotControlsForm {
    // The window is a value and the other widgets end up as its descendants, so destroying the
    // form frees them. The raw pointers below are for access only.
    QWidget window;
    DepotFormCard* card = nullptr;
    DepotTextField* first = nullptr;
    DepotTextField* second = nullptr;
    DepotTextField* third = nullptr;
    DepotTextArea* note = nullptr;
    // The two counters are raised by lambdas that capture this, so the form has to stay at one
    // address while its fields live.
    int submitted = 0;
    int noteSubmitted = 0;

    // The flag decides whether the second field gets an onSubmitted action, the one difference
    // between the two Enter behaviours tested for single-line fields.
    explicit DepotControlsForm(bool submitOnSecond)
    {
        auto* layout = new QVBoxLayout(&window);
        card = new DepotFormCard(&window);
        layout->addWidget(card);
        auto* row = new QHBoxLayout;
        // Made out of reading order: the card orders the focus by where they stand.
        third = new DepotTextField({.hint = QStringLiteral("third")});
        first = new DepotTextField({.hint = QStringLiteral("first"), .numeric = true});
        DepotTextField::Options secondOptions{.hint = QStringLiteral("second")};
        if (submitOnSecond)
            secondOptions.onSubmitted = [this] { ++submitted; };
        second = new DepotTextField(secondOptions);
        row->addWidget(first);
        row->addWidget(second);
        card->content()->addLayout(row);
        card->content()->addWidget(third);
        note = new DepotTextArea({.hint = QStringLiteral("note"), .onSubmitted = [this] { ++noteSubmitted; }}, 3);
        card->content()->addWidget(note);
        window.resize(600, 400);
        // Positions are known only once the window is shown and its layout has run. Calling
        // orderFocus before the pump would sort fields that do not yet stand in their places.
        window.show();
        depotControlsPump();
        card->orderFocus();
    }
};

TEST(DepotTextFields, EnterMovesOnSubmitsOrBreaksTheLineByTheKindOfField)
{
    {
        DepotControlsForm form(false);
        form.first->setFocus();
        depotControlsPump();
        QTest::keyClick(form.first, Qt::Key_Return);
        depotControlsPump();
        EXPECT_TRUE(form.second->hasFocus()) << "without onSubmitted Enter moves to the next field in reading order";
        // Key_Enter is the keypad key and Key_Return the main one; using one for each step covers
        // both.
        QTest::keyClick(form.second, Qt::Key_Enter);
        depotControlsPump();
        EXPECT_TRUE(form.third->hasFocus()) << "the field under the row comes after the row";
    }
    {
        DepotControlsForm form(true);
        form.second->setFocus();
        depotControlsPump();
        QTest::keyClick(form.second, Qt::Key_Return);
        depotControlsPump();
        EXPECT_EQ(form.submitted, 1);
        EXPECT_FALSE(form.second->hasFocus()) << "submitting ends the editing";

        // The note was given an onSubmitted action too, yet Enter still inserts a line break: the
        // counter stays at 0 and the focus stays put.
        form.note->setFocus();
        QTest::keyClicks(form.note, QStringLiteral("one"));
        QTest::keyClick(form.note, Qt::Key_Return);
        QTest::keyClicks(form.note, QStringLiteral("two"));
        EXPECT_EQ(form.note->toPlainText(), QStringLiteral("one\ntwo"));
        EXPECT_EQ(form.noteSubmitted, 0);
        EXPECT_TRUE(form.note->hasFocus());
    }
}

TEST(DepotTextFields, ANumericFieldSelectsItsTextOnFocusSoTheFirstKeyReplacesIt)
{
    DepotControlsForm form(false);
    form.first->setText(QStringLiteral("12.50"));
    // Focus is parked on another field first, so that the next call is a real focus change with
    // the text already in place.
    form.third->setFocus();
    depotControlsPump();
    form.first->setFocus(Qt::TabFocusReason);
    depotControlsPump();
    EXPECT_EQ(form.first->selectedText(), QStringLiteral("12.50"));
    // With the whole text selected, typing 7 replaces it. Without the selection the key would be
    // added to the old figure, for example as 12.507.
    QTest::keyClicks(form.first, QStringLiteral("7"));
    EXPECT_EQ(form.first->text(), QStringLiteral("7"));
}

TEST(DepotEnsureVisible, AFieldInViewStaysAndOneHalfHiddenStandsAtThreeTenths)
{
    // The rule: (top in view, height, view height, scroll) -> new scroll or none.
    const struct {
        int top, height, view, scroll;
        std::optional<int> target;
    } cases[] = {
        {0, 40, 300, 0, std::nullopt},     // at the top edge
        {260, 40, 300, 50, std::nullopt},  // its bottom on the bottom edge
        {280, 40, 300, 50, 50 + 280 - 78}, // half hidden below: 0.3 × (300 − 40) = 78 from the top
        {-10, 40, 300, 100, 100 - 10 - 78},
    };
    // The new scroll is the old one plus the field's top, less three tenths of the free height.
    // The third row gives 50 + 280 − 78 = 252 and the fourth 100 − 10 − 78 = 12. A field touching
    // an edge from inside counts as in view.
    for (const auto& c : cases)
        EXPECT_EQ(depotEnsureVisibleScroll(c.top, c.height, c.view, c.scroll), c.target) << c.top;

    QScrollArea area;
    area.resize(300, 300);
    auto* inner = new QWidget;
    auto* column = new QVBoxLayout(inner);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* top = new DepotTextField({});
    top->setFixedHeight(40);
    column->addWidget(top);
    auto* spacer = new QWidget;
    // Puts the low field's top at 40 + (height − 60), which is 20 px above the viewport's bottom
    // edge, so half of its 40 px is hidden.
    spacer->setFixedHeight(area.viewport()->height() - 60);
    column->addWidget(spacer);
    auto* low = new DepotTextField({});
    low->setFixedHeight(40);
    column->addWidget(low);
    column->addStretch();
    // The content is much taller than the view, so the scroll bar has room to reach the wanted
    // position and is not stopped at its maximum. The stretch takes the surplus, leaving the fixed
    // heights above as set.
    inner->setFixedHeight(1000);
    area.setWidget(inner);
    area.show();
    depotControlsPump();
    top->setFocus();
    depotControlsPump();
    EXPECT_EQ(area.verticalScrollBar()->value(), 0) << "a field in view does not scroll";
    low->setFocus();
    // The first wait catches the start of the scroll and the second gives it time to come to rest;
    // reading the bar at once could catch a value on the way.
    ASSERT_TRUE(QTest::qWaitFor([&] { return area.verticalScrollBar()->value() > 0; }, 1000));
    QTest::qWait(250);
    const int view = area.viewport()->height();
    // The position inside the content less the scroll gives the position in the view. One pixel of
    // tolerance is allowed because the bar holds whole numbers while the target may be fractional.
    const int shownTop = low->mapTo(inner, QPoint(0, 0)).y() - area.verticalScrollBar()->value();
    EXPECT_NEAR(shownTop, 0.3 * (view - 40), 1.0);
}

TEST(DepotDateFields, CancelKeepsTheDayAndAPickInEitherCalendarMovesTheFocusOn)
{
    // Each calendar gets a new window and field, so the list of reported dates starts empty and a
    // pick in one cannot affect the other.
    for (const bool hijri : {false, true}) {
        QWidget window;
        auto* column = new QVBoxLayout(&window);
        // Both answers start empty, which means cancelled. The picker lambdas capture them by
        // reference, so filling them later changes what the same field receives on its next
        // opening.
        std::optional<QDate> gregorianAnswer;
        std::optional<JalaliDate> hijriAnswer;
        QDate firstAsked, lastAsked;
        QList<QDateTime> told;
        auto* field = new DepotDateField(
            QDateTime(QDate(2025, 3, 21), QTime(9, 30)), [&](const QDateTime& date) { told.append(date); }, &window,
            [&](QWidget*, const QDate&, const QDate& first, const QDate& last) {
                firstAsked = first;
                lastAsked = last;
                return gregorianAnswer;
            },
            [&](QWidget*, JalaliDate) { return hijriAnswer; });
        auto* after = new DepotTextField({});
        column->addWidget(field);
        column->addWidget(after);
        window.show();
        depotControlsPump();
        QPushButton* box = field->box();
        box->setFocus();
        depotControlsPump();
        // The Hijri line comes back as a more general type, so it is cast to the button class
        // before it can be clicked.
        auto* line = qobject_cast<QToolButton*>(field->hijriLine());
        ASSERT_NE(line, nullptr);

        // Cancelled: nothing is told and the focus stays.
        if (hijri)
            line->click();
        else
            field->open();
        depotControlsPump();
        EXPECT_TRUE(told.isEmpty());
        EXPECT_EQ(field->date(), QDateTime(QDate(2025, 3, 21), QTime(9, 30)));
        // Only the Gregorian picker is handed limits, so the range from 2020 to 2100 can be
        // checked just in that pass.
        if (!hijri) {
            EXPECT_TRUE(box->hasFocus());
            EXPECT_EQ(firstAsked, QDate(2020, 1, 1));
            EXPECT_EQ(lastAsked, QDate(2100, 1, 1));
        }

        // Picked: 5 Hamal 1404 is 25 March 2025; the time of day stays.
        gregorianAnswer = QDate(2025, 3, 25);
        hijriAnswer = JalaliDate{1404, 1, 5};
        // Focus returns to the box before the pick, so that its move to the next field starts from
        // a known place.
        box->setFocus();
        depotControlsPump();
        if (hijri)
            line->click();
        else
            field->open();
        depotControlsPump();
        // Exactly one report is expected for the pick; the earlier cancellation must not have
        // added one. The assertion also guards the front() calls that follow.
        ASSERT_EQ(told.size(), 1) << (hijri ? "hijri" : "gregorian");
        EXPECT_EQ(told.front(), QDateTime(QDate(2025, 3, 25), QTime(9, 30)));
        EXPECT_EQ(field->date(), told.front());
        auto* text = field->findChild<QLabel*>(QStringLiteral("depotDateText"));
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->text(), QStringLiteral("25/03/2025"));
        if (!hijri) {
            EXPECT_TRUE(after->hasFocus()) << "a pick moves the focus on";
        }
    }
}

TEST(DepotFocusables, HoldingSpaceActivatesOnceAndKeysWithoutTheFocusDoNothing)
{
    QWidget window;
    auto* column = new QVBoxLayout(&window);
    auto* button = new QPushButton(QStringLiteral("box"));
    button->setFocusPolicy(Qt::StrongFocus);
    int activated = 0;
    auto* focusable = new DepotFocusable(
        button, [&] { ++activated; }, &window);
    auto* other = new QPushButton(QStringLiteral("other"));
    column->addWidget(focusable);
    column->addWidget(other);
    window.show();
    depotControlsPump();
    // The wrapper itself takes no focus, so the button inside remains the single Tab stop.
    EXPECT_EQ(focusable->focusPolicy(), Qt::NoFocus);

    button->setFocus();
    depotControlsPump();
    // Space held down: one press, then the key's repeats.
    QTest::sendKeyEvent(QTest::KeyAction::Press, button, Qt::Key_Space, ' ', Qt::NoModifier);
    for (int i = 0; i < 3; ++i) {
        // The repeat events are built by hand because the last argument marks them as auto-repeat.
        // One press, three repeats and one release must add up to a single activation.
        QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "), true);
        QApplication::sendEvent(button, &repeat);
    }
    QTest::sendKeyEvent(QTest::KeyAction::Release, button, Qt::Key_Space, ' ', Qt::NoModifier);
    EXPECT_EQ(activated, 1);
    QTest::keyClick(button, Qt::Key_Return);
    EXPECT_EQ(activated, 2);

    other->setFocus();
    depotControlsPump();
    // The key is delivered straight to the button even though another widget has the focus, so the
    // box itself has to check for focus before it activates.
    QTest::keyClick(button, Qt::Key_Return);
    EXPECT_EQ(activated, 2) << "Enter while the box does not hold the focus does nothing";
}

TEST(DepotListCards, TheHeaderSharesOneRowFromItsStep)
{
    // Tests the step and one pixel below it: the header is on one row when the inner width equals
    // the step and breaks when it falls short by one.
    for (const int inner : {breakpoint::pager, breakpoint::pager - 1}) {
        auto* add = new QPushButton(QStringLiteral("Add"));
        DepotListCard card(QStringLiteral("Depot Items"), add);
        // The card's inset is 16 px and its border 1 px on each side.
        card.resize(inner + 2 * 16 + 2, 300);
        card.show();
        depotControlsPump();
        const bool oneRow = inner >= breakpoint::pager;
        EXPECT_EQ(card.oneRow(), oneRow) << inner;
        // Centres are compared because title and button can differ in height while sharing a row;
        // two pixels allow for rounding.
        const int titleMiddle = card.title()->geometry().center().y();
        const int addMiddle = add->geometry().center().y();
        if (oneRow) {
            EXPECT_NEAR(titleMiddle, addMiddle, 2) << "title and button on one row at " << inner;
        } else {
            EXPECT_GT(add->geometry().top(), card.title()->geometry().bottom()) << "the button under the title at " << inner;
        }
    }
    // Without an add button there is nothing to share the row with, so oneRow is false even at 900
    // px.
    DepotListCard alone(QStringLiteral("Depot Items"), nullptr);
    alone.resize(900, 200);
    alone.show();
    depotControlsPump();
    EXPECT_FALSE(alone.oneRow());
}

TEST(DepotRowChips, RightsDecideWhichChipsAndTheAddButtonShow)
{
    // Builds a rights test that grants exactly the listed actions. The list is copied into the
    // lambda because the initializer list's storage does not outlive the call.
    const auto rights = [](std::initializer_list<PermAction> granted) {
        const QList<PermAction> list(granted);
        return std::function<bool(PermAction)>([list](PermAction a) { return list.contains(a); });
    };
    const auto noop = [] {};
    // Print appears although no right for it was granted: it depends on its action being set, as
    // the empty action in the next group shows. Edit and delete need both an action and the
    // matching right.
    DepotEditDeleteButtons editOnly({.print = noop, .edit = noop, .remove = noop}, rights({PermAction::edit}));
    EXPECT_NE(editOnly.printButton(), nullptr);
    EXPECT_NE(editOnly.editButton(), nullptr);
    EXPECT_EQ(editOnly.deleteButton(), nullptr);
    DepotEditDeleteButtons none({.print = {}, .edit = noop, .remove = noop}, rights({}));
    EXPECT_EQ(none.printButton(), nullptr);
    EXPECT_EQ(none.editButton(), nullptr);
    EXPECT_EQ(none.deleteButton(), nullptr);

    int pressed = 0;
    DepotAddButton refused([&] { ++pressed; }, rights({PermAction::view}));
    EXPECT_FALSE(refused.offered());
    EXPECT_EQ(refused.maximumSize(), QSize(0, 0)) << "a refused add button takes no room";
    DepotAddButton granted([&] { ++pressed; }, rights({PermAction::add}));
    EXPECT_TRUE(granted.offered());
    granted.click();
    EXPECT_EQ(pressed, 1);
    // An empty function means that no rights test applies, which is different from a test that
    // refuses: the button is then offered.
    DepotAddButton outsideScope([&] { ++pressed; }, {});
    EXPECT_TRUE(outsideScope.offered()) << "without a rights test the button shows";
}

TEST(DepotSaveCancels, WhileSavingBothWaitAndTheRingStandsForTheLabel)
{
    // Shared by both widgets below, so the final count of one save also confirms that the busy
    // pair added none.
    int saves = 0, cancels = 0;
    DepotSaveCancel busy(
        true, [&] { ++saves; }, [&] { ++cancels; }, QStringLiteral("Update"));
    busy.show();
    depotControlsPump();
    EXPECT_FALSE(busy.saveButton()->isEnabled());
    ASSERT_NE(busy.cancelButton(), nullptr);
    EXPECT_FALSE(busy.cancelButton()->isEnabled());
    ASSERT_NE(buttonBusyRing(busy.saveButton()), nullptr);
    EXPECT_TRUE(buttonBusyRing(busy.saveButton())->isVisible());
    EXPECT_TRUE(busy.saveButton()->text().isEmpty());
    // Clicking a disabled button has no effect in Qt, so both counters have to stay at zero while
    // a save is running.
    busy.saveButton()->click();
    busy.cancelButton()->click();
    EXPECT_EQ(saves + cancels, 0);

    // An empty cancel action leaves that button out altogether, and an empty label falls back to
    // the translated word for save.
    DepotSaveCancel idle(
        false, [&] { ++saves; }, {}, QString());
    EXPECT_EQ(idle.cancelButton(), nullptr) << "no cancel action, no cancel button";
    EXPECT_TRUE(idle.saveButton()->isEnabled());
    EXPECT_EQ(idle.saveButton()->text(), kv::t(QStringLiteral("save")));
    idle.saveButton()->click();
    EXPECT_EQ(saves, 1);
}

TEST(DepotFormCards, OnlyTheHintsFirstStarIsRed)
{
    // The text is cut at the first star only. In the second row the closing star stays in the last
    // part as ordinary text; without a star the whole hint is in the first part.
    const struct {
        const char* hint;
        const char* before;
        bool star;
        const char* after;
    } cases[] = {
        {"All fields are required", "All fields are required", false, ""},
        {"Fields marked * are required *", "Fields marked ", true, " are required *"},
    };
    for (const auto& c : cases) {
        const DepotHintParts parts = depotHintParts(QString::fromLatin1(c.hint));
        EXPECT_EQ(parts.before, QString::fromLatin1(c.before));
        EXPECT_EQ(parts.star, c.star);
        EXPECT_EQ(parts.after, QString::fromLatin1(c.after));

        // The hook must be in place before the card is built, as the card takes its hint text
        // then. It is removed straight after, because it is global and refers to this loop's case,
        // which later tests must not reach.
        kv::setTranslateHook([&c](const QString& key) {
            return key == QLatin1String("fieldsMandatoryHint") ? QString::fromLatin1(c.hint) : QString();
        });
        DepotFormCard card;
        kv::setTranslateHook({});
        const QString shown = card.hint()->text();
        EXPECT_EQ(shown.count(QStringLiteral("<span")), c.star ? 1 : 0) << shown.toStdString();
        // Turning the markup back into plain text must give the original hint, so colouring the
        // star neither loses nor doubles a character or a space.
        EXPECT_EQ(QTextDocumentFragment::fromHtml(shown).toPlainText(), QString::fromLatin1(c.hint));
    }
}

} // namespace
