/*
 * Draws a tenant's currencies as a table of cross rates and runs the add, edit, base switch and
 * delete flows around it. A live query on the currencies table hands each new list to the state
 * object, and render() then rebuilds the whole body from that state. Picking a currency or
 * crossing the width limit redraws in the same way, while saving and deleting write to the
 * database and leave the redraw to the live query. List positions tie the parts together: they
 * select the chip colours, the two chosen columns and the row a tap opens, so a new list has to be
 * followed by a redraw.
 */
#include "features/gl/currencies_screen.h"

#include "base/localization/translate.h"
#include "database/app_database.h"
#include "features/gl/gl_widgets.h"
#include "ui/theme/theme_colors.h"
#include "ui/widgets/app_notify.h"
#include "ui/widgets/base_currency_switch_dialog.h"
#include "ui/widgets/currency_chip_picker.h"
#include "ui/widgets/currency_edit_dialog.h"
#include "ui/widgets/layout_clearing.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidgetAction>

#include <cmath>

namespace {

constexpr QRgb kYellow = hue::yellow500;

// One entry of a picker's menu: the code chip and the name, lit under the pointer.
class PickerEntry : public QWidget {
public:
    PickerEntry(QWidgetAction* action, QWidget* chip, const QString& name, const QColor& hover)
        : m_action(action)
    {
        setObjectName(QStringLiteral("currencyPickerEntry"));
        // The style sheet's background needs WA_StyledBackground to be painted on this widget, and
        // WA_Hover brings the repaint on entering and leaving that the :hover rule relies on.
        setAttribute(Qt::WA_StyledBackground);
        setAttribute(Qt::WA_Hover);
        setCursor(Qt::PointingHandCursor);
        // Selecting by object name keeps the hover colour to the entry itself, so the chip and the
        // name label inside it don't match the rule.
        setStyleSheet(QStringLiteral("QWidget#currencyPickerEntry:hover { background: %1; }").arg(hover.name()));
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(10, 5, 14, 5);
        row->setSpacing(8);
        // The chip is built without a parent, so this is where the entry takes ownership of it.
        chip->setParent(this);
        row->addWidget(chip);
        row->addWidget(new QLabel(name, this), 1);
    }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        // A widget placed in a menu through QWidgetAction has to trigger the action itself.
        // Releasing outside the entry does nothing, so a press can be called off by dragging away.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            m_action->trigger();
    }

private:
    QWidgetAction* m_action;
};

// A table row that runs a callback on a left-button release inside it. An empty callback makes the
// row inert: it keeps the normal cursor and ignores the click, which is how render() draws rows
// for a user who may neither edit nor delete.
class TappableRow : public QWidget {
public:
    TappableRow(std::function<void()> onTap, QWidget* parent)
        : QWidget(parent)
        , m_onTap(std::move(onTap))
    {
        if (m_onTap)
            setCursor(Qt::PointingHandCursor);
    }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (m_onTap && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            m_onTap();
        QWidget::mouseReleaseEvent(event);
    }

private:
    std::function<void()> m_onTap;
};

} // namespace

// Sets the default dialogs, starts the live query and draws once. The state begins as loading, so
// this first drawing shows the waiting mark until the query delivers; without a database no query
// is started and the mark stays.
CurrenciesScreen::CurrenciesScreen(GlEnvironment env, QWidget* parent)
    : QWidget(parent)
    , m_state(std::move(env))
{
    setObjectName(QStringLiteral("currenciesScreen"));
    editDialog = [](QWidget* parent, const Currency* currency, const QString& baseCode) {
        return showCurrencyEditDialog(parent, currency, baseCode);
    };
    askBaseSwitch = confirmBaseCurrencySwitch;
    m_db = m_state.environment().openDatabase();
    m_root = new QVBoxLayout(this);
    m_root->setContentsMargins(16, 16, 16, 16);
    if (m_db) {
        QPointer<CurrenciesScreen> alive(this);
        // The loader captures a copy of the tenant id instead of the screen, so it doesn't depend
        // on the widget's lifetime. The delivery callback does use the screen and therefore checks
        // the guarded pointer first.
        const QString tenant = m_state.environment().tenant();
        m_query = m_db->watch(
            {QStringLiteral("currencies")}, [tenant](AppDatabase& db) { return loadCurrencyRows(db, tenant); },
            [this, alive](std::vector<Currency> list) {
                if (!alive)
                    return;
                m_state.setList(std::move(list));
                render();
            });
    }
    render();
}

CurrenciesScreen::~CurrenciesScreen()
{
    // The callback holds a raw pointer to this screen, so the query is cancelled before the
    // members go. It is null when no database was opened.
    if (m_query)
        m_query->cancel();
}

// Builds the coloured label for one currency. The index is its position in the list, and passing
// the same one for the row, the rate cells, the picker and the menu gives a currency one colour
// throughout. A null parent is allowed, but then the caller must adopt the chip.
QWidget* CurrenciesScreen::codeChip(const QString& code, int index, QWidget* parent) const
{
    auto* chip = new QLabel(code.isEmpty() ? QStringLiteral("—") : code, parent);
    chip->setObjectName(QStringLiteral("codeChip"));
    chip->setStyleSheet(
        QStringLiteral("QLabel { background: %1; color: %2; font-weight: 700; border-radius: 4px; padding: 1px 6px; }")
            .arg(currencyChipColour(index).name(), QColor::fromRgba(kYellow).name()));
    return chip;
}

void CurrenciesScreen::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The pickers stand side by side or one under the other by the width.
    if (m_body && sideBySide() != m_drawnSideBySide)
        render();
}

// Stores one of the two choices and redraws. The index isn't checked here although render() uses
// it to index the list, so it must lie within the current list. The menus leave out the other
// choice, which keeps the two columns different.
void CurrenciesScreen::choose(bool first, int index)
{
    if (first)
        m_state.setFirst(index);
    else
        m_state.setSecond(index);
    render();
}

// Replaces the whole body with one built from the state: a waiting mark while loading, a notice
// for an empty list, otherwise the rate table with its two pickers. Nothing is updated in place,
// so a change of state shows up after the next call.
void CurrenciesScreen::render()
{
    const ThemeColors colors = ThemeColors::of(this);
    detachWidget(m_root, m_body);
    m_body = new QWidget(this);
    auto* outer = new QVBoxLayout(m_body);
    outer->setContentsMargins(0, 0, 0, 0);
    // This branch leaves early and must add the body to the root layout itself, as the end of the
    // method does for the other two cases.
    if (m_state.loading()) {
        auto* spinner = new QLabel(QStringLiteral("…"), m_body);
        spinner->setAlignment(Qt::AlignCenter);
        outer->addWidget(spinner, 1);
        m_root->addWidget(m_body);
        return;
    }
    QFrame* card = glCard(colors, m_body);
    card->setMaximumWidth(kCardWidth);
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(16, 14, 16, 14);
    auto* titleRow = new QHBoxLayout;
    auto* title = new QLabel(kv::t(QStringLiteral("currencies")), card);
    title->setStyleSheet(
        themedSheet(QStringLiteral("font-weight: 700; font-size: @fontTitle; color: %1;")).arg(colors.text.name()));
    titleRow->addWidget(title);
    titleRow->addStretch();
    // The right decides here whether the button is shown; openCurrencyDialog() asks for it again
    // when the button is pressed.
    if (m_state.can(PermAction::add)) {
        auto* add = new QPushButton(QStringLiteral("+ ") + kv::t(QStringLiteral("newCurrency")), card);
        add->setObjectName(QStringLiteral("newCurrency"));
        add->setStyleSheet(themedSheet(
            QStringLiteral("QPushButton { color: @accent; border: 1px solid @accent; border-radius: 6px; padding: 4px 10px; }")));
        // The lambda drops the signal's checked flag, so the optional index stays empty and the
        // dialog opens for a new currency.
        connect(add, &QPushButton::clicked, this, [this] { openCurrencyDialog(); });
        titleRow->addWidget(add);
    }
    column->addLayout(titleRow);
    const auto& list = m_state.list();
    if (list.empty()) {
        auto* empty = new QLabel(kv::t(QStringLiteral("noCurrenciesYet")), card);
        empty->setObjectName(QStringLiteral("noCurrenciesYet"));
        empty->setAlignment(Qt::AlignCenter);
        empty->setMinimumHeight(80);
        empty->setStyleSheet(QStringLiteral("color: %1;").arg(colors.muted.name()));
        column->addWidget(empty);
    } else {
        auto* caption = new QLabel(kv::t(QStringLiteral("currenciesBuyRate")), card);
        caption->setStyleSheet(QStringLiteral("background: %1; color: %2; border-radius: 4px; padding: 4px 8px;")
                                   .arg(colors.surfaceAlt.name(), colors.muted.name()));
        column->addWidget(caption);
        auto* head = new QHBoxLayout;
        const QString heads[]
            = {kv::t(QStringLiteral("currency")), kv::t(QStringLiteral("firstRate")), kv::t(QStringLiteral("secondRate"))};
        // The three headings share the width equally, like the three cells of a row below, so the
        // columns line up without fixed widths. The rate headings are aligned to the trailing edge
        // because their cells push the content there.
        for (int i = 0; i < 3; ++i) {
            auto* label = new QLabel(heads[i], card);
            label->setStyleSheet(QStringLiteral("color: %1; font-weight: 600;").arg(colors.muted.name()));
            if (i > 0)
                label->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
            head->addWidget(label, 1);
        }
        column->addLayout(head);
        // One right is enough to open a row, since the same dialog can answer with a save or a
        // delete. The matching right is checked once the answer is known.
        const bool opens = m_state.can(PermAction::edit) || m_state.can(PermAction::delete_);
        for (int i = 0; i < int(list.size()); ++i) {
            const Currency& currency = list[size_t(i)];
            // The captured position is valid for the list being drawn; a newly delivered list is
            // followed by a redraw that makes new rows with new positions.
            auto* row = new TappableRow(
                opens ? std::function<void()>([this, i] { openCurrencyDialog(i); }) : std::function<void()>(), card);
            row->setObjectName(QStringLiteral("currencyRow"));
            row->setProperty("code", currency.code);
            auto* cells = new QHBoxLayout(row);
            cells->setContentsMargins(0, 4, 0, 4);
            auto* left = new QHBoxLayout;
            auto* one = new QLabel(QStringLiteral("1"), row);
            one->setStyleSheet(QStringLiteral("color: %1; font-weight: 700;").arg(currencyChipColour(i).name()));
            left->addWidget(one);
            left->addWidget(codeChip(currency.code, i, row));
            if (currency.isBase) {
                auto* badge = new QLabel(QStringLiteral("★ ") + kv::t(QStringLiteral("base")), row);
                badge->setObjectName(QStringLiteral("baseBadge"));
                badge->setStyleSheet(QStringLiteral("color: %1; background: %2; border-radius: 4px; padding: 1px 5px;")
                                         .arg(QColor::fromRgba(kYellow).name(), glRgba(kYellow, 30)));
                left->addWidget(badge);
            }
            left->addWidget(new QLabel(QStringLiteral("="), row));
            left->addStretch();
            cells->addLayout(left, 1);
            // One cell for each chosen currency, the first choice before the second to match the
            // headings. With a single currency both choices are position 0, so both cells show
            // 1.0.
            for (const int chosen : {m_state.first(), m_state.second()}) {
                auto* cell = new QHBoxLayout;
                cell->addStretch();
                auto* number = new QLabel(CurrenciesState::rateText(m_state.rate(i, chosen)), row);
                number->setObjectName(chosen == m_state.first() ? QStringLiteral("firstRateCell")
                                                                : QStringLiteral("secondRateCell"));
                // Where the row's currency is the chosen one the rate is that currency against
                // itself, so it gets the plain text colour instead of the column's.
                const QColor colour = i == chosen ? colors.text : currencyChipColour(chosen);
                number->setStyleSheet(QStringLiteral("color: %1; font-weight: 600;").arg(colour.name()));
                cell->addWidget(number);
                // This unchecked access relies on setList(), which brings both choices back into
                // range whenever a list arrives.
                cell->addWidget(codeChip(list[size_t(chosen)].code, chosen, row));
                cells->addLayout(cell, 1);
            }
            column->addWidget(row);
        }
        // Remembers the arrangement being drawn, so that resizeEvent() redraws when the width
        // crosses the limit. The limit is 380 + 32 = 412 pixels: at 411 the pickers are stacked,
        // at 412 they stand side by side.
        m_drawnSideBySide = sideBySide();
        QBoxLayout* pickers
            = m_drawnSideBySide ? static_cast<QBoxLayout*>(new QHBoxLayout) : static_cast<QBoxLayout*>(new QVBoxLayout);
        for (const bool first : {true, false}) {
            auto* box = new QVBoxLayout;
            auto* label = new QLabel(kv::t(first ? QStringLiteral("firstCurrency") : QStringLiteral("secondCurrency")), card);
            label->setStyleSheet(QStringLiteral("color: %1;").arg(colors.muted.name()));
            box->addWidget(label);
            const int mine = first ? m_state.first() : m_state.second();
            const int other = first ? m_state.second() : m_state.first();
            const QString mineCode = list[size_t(mine)].code;
            // The chosen code on its colour; the menu offers every currency but the other choice.
            auto* picker = new QToolButton(card);
            picker->setObjectName(first ? QStringLiteral("firstCurrencyPicker") : QStringLiteral("secondCurrencyPicker"));
            picker->setProperty("chosen", mine);
            picker->setText((mineCode.isEmpty() ? QStringLiteral("—") : mineCode) + QStringLiteral("  ▾"));
            picker->setToolButtonStyle(Qt::ToolButtonTextOnly);
            // The whole button opens the menu. The arrow is part of the button's text, and the
            // style sheet below hides the built-in indicator so that there aren't two.
            picker->setPopupMode(QToolButton::InstantPopup);
            picker->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
            picker->setStyleSheet(
                QStringLiteral("QToolButton { background: %1; color: %2; font-weight: 700; border: none; border-radius: 4px; "
                               "padding: 5px 10px; text-align: left; } QToolButton::menu-indicator { image: none; width: 0; }")
                    .arg(currencyChipColour(mine).name(), QColor::fromRgba(kYellow).name()));
            auto* menu = new QMenu(picker);
            menu->setObjectName(QStringLiteral("currencyPickerMenu"));
            for (int i = 0; i < int(list.size()); ++i) {
                // Leaving out the other picker's choice prevents both columns from showing the
                // same currency. With two currencies each menu therefore holds one entry, the
                // current choice.
                if (i == other)
                    continue;
                const Currency& offered = list[size_t(i)];
                auto* entry = new QWidgetAction(menu);
                // The text falls back to the code when there is no English name, and the entry's
                // label below reads it back from the action.
                entry->setText(offered.nameEn.isEmpty() ? offered.code : offered.nameEn);
                entry->setData(i);
                entry->setDefaultWidget(
                    new PickerEntry(entry, codeChip(offered.code, i, nullptr), entry->text(), colors.surfaceAlt));
                menu->addAction(entry);
                // The menu is closed before the choice is applied, as slots run in the order they
                // were connected. The order matters because choose() redraws and replaces the
                // picker that owns this menu.
                connect(entry, &QAction::triggered, menu, &QMenu::close);
                connect(entry, &QAction::triggered, this, [this, first, i] { choose(first, i); });
            }
            // With a single currency the only candidate is also the other choice, the menu stays
            // empty and the button gets none.
            if (!menu->isEmpty())
                picker->setMenu(menu);
            box->addWidget(picker);
            pickers->addItem(box);
        }
        column->addLayout(pickers);
    }
    auto* scroll = new QScrollArea(m_body);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    glClearBackground(scroll);
    auto* holder = new QWidget;
    auto* holderLayout = new QVBoxLayout(holder);
    holderLayout->setContentsMargins(0, 0, 0, 0);
    // The card keeps to its maximum width in the middle of a wide screen, and the stretch below
    // holds it at the top when the table is short.
    holderLayout->addWidget(card, 0, Qt::AlignHCenter | Qt::AlignTop);
    holderLayout->addStretch();
    scroll->setWidget(holder);
    outer->addWidget(scroll, 1);
    m_root->addWidget(m_body);
}

// Runs the add flow without an index and the edit flow with one: dialog, permission, question
// about the base, then save. An index outside the list leaves no edited currency, so it continues
// as an add.
void CurrenciesScreen::openCurrencyDialog(std::optional<int> editIndex)
{
    if (!editIndex && !m_state.guard(PermAction::add))
        return;
    // A copy, not a reference into the list, because the live query may replace the list while the
    // dialog is open.
    std::optional<Currency> edited;
    if (editIndex && *editIndex >= 0 && *editIndex < int(m_state.list().size()))
        edited = m_state.list()[size_t(*editIndex)];
    const QString baseCode = m_state.baseCode();
    QPointer<CurrenciesScreen> alive(this);
    const std::optional<CurrencyDialogResult> answer
        = editDialog ? editDialog(this, edited ? &*edited : nullptr, baseCode) : std::nullopt;
    // The dialog runs its own event loop, during which the screen may be destroyed, so the pointer
    // is checked before the state is touched again. An unset dialog function counts as a cancel.
    if (!answer || !alive)
        return;
    if (answer->action == QLatin1String("delete")) {
        if (edited)
            deleteCurrencyRow(*edited);
        return;
    }
    if (!m_state.guard(edited ? PermAction::edit : PermAction::add))
        return;
    const CurrenciesState::SavePlan plan = m_state.planSave(edited, *answer);
    // The question is asked only when the base really moves, and a missing handler counts as a
    // refusal. It names the base code read before the dialog opened.
    if (plan.baseMoves && !(askBaseSwitch && askBaseSwitch(this, answer->code, baseCode, answer->rate)))
        return;
    if (!alive)
        return;
    const CurrenciesState::Outcome outcome = m_state.save(edited, *answer, plan.baseMoves);
    // An ordinary save succeeds without a message, since the changed row appears by itself; a
    // moved base is announced.
    if (!outcome.done)
        AppNotify::error(outcome.title);
    else if (plan.baseMoves)
        AppNotify::success(outcome.title);
}

// Deletes one currency and offers an undo for five seconds. A base currency is refused before any
// write, and remove() gives the same text if the database call throws for that reason.
void CurrenciesScreen::deleteCurrencyRow(const Currency& currency)
{
    if (!m_state.guard(PermAction::delete_))
        return;
    if (currency.isBase) {
        AppNotify::error(kv::t(QStringLiteral("cannotDeleteBaseCurrency")), std::nullopt, AppNotify::kDefaultDurationMs);
        return;
    }
    const CurrenciesState::Outcome outcome = m_state.remove(currency);
    if (!outcome.done) {
        AppNotify::error(outcome.title);
        return;
    }
    AppNotifyOptions options;
    options.durationMs = 5000;
    options.actionLabel = kv::t(QStringLiteral("undo"));
    QPointer<CurrenciesScreen> alive(this);
    // Taken by value because the undo can run long after the caller's currency is gone.
    const Currency removed = currency;
    // The undo works on the state's own copy of the environment, so it outlives the screen.
    auto state = std::make_shared<CurrenciesState>(m_state.environment());
    // Restoring needs the environment and the removed row but no list, so the fresh state object
    // is enough. A failure is reported; a success shows as the row returning through the live
    // query.
    options.onAction = [state, removed] {
        const CurrenciesState::Outcome undone = state->restore(removed);
        if (!undone.done)
            AppNotify::error(undone.title);
    };
    AppNotify::success(outcome.title, options);
}
