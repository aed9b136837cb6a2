/*
 * Shows the accounts as a filtered, sorted and paged list and opens one account at a time over it,
 * in the same stack. Each control changes the AccountsLedgerState and then calls reload(), which
 * runs the query and rebuilds the rows; committed database changes take the same path. Prompt,
 * print, new-account dialog and account page are reached through hooks, with defaults for those
 * the caller leaves empty. Width decides the header's arrangement and whether rows are drawn as a
 * table or as cards. The hub at the end puts this list and the fiscal-year screen into tabs, each
 * with its own permission.
 */
#include "features/parties/accounts_ledger_screen.h"

#include "base/localization/account_names.h"
#include "base/localization/translate.h"
#include "database/app_database.h"
#include "features/parties/account_detail_screen.h"
#include "features/parties/account_password_prompt.h"
#include "features/parties/accounts_list_print.h"
#include "features/parties/new_account_dialog.h"
#include "platform/router/route_match.h"
#include "session/fiscal_year_view.h"
#include "session/permission_checks.h"
#include "ui/shell/screen_registry.h"
#include "ui/theme/theme_colors.h"
#include "ui/widgets/fiscal_year_filter_bar.h"
#include "ui/widgets/list_pager.h"
#include "ui/widgets/permission_guard.h"
#include "ui/widgets/tab_hub_shell.h"
#include "ui/widgets/tap_frame.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QStackedWidget>
#include <QStyle>
#include <QVBoxLayout>

namespace {
namespace accounts_ledger_screen {

// The permission module behind the new-account button, its check on click, the account page and
// the hub's first tab; one constant keeps them in agreement.
const QString ledgerModule = QStringLiteral("accounts.ledger");

QString t(const QString& key)
{
    return kv::t(key);
}

// Gives a style-sheet colour with alpha from 0 to 255: red with alpha 38 becomes
// "rgba(255,0,0,38)", about 15 percent.
QString tint(const QColor& colour, int alpha)
{
    return QStringLiteral("rgba(%1,%2,%3,%4)").arg(colour.red()).arg(colour.green()).arg(colour.blue()).arg(alpha);
}

// A row or card that opens its account when pressed.
class AccountRow : public QFrame {
public:
    AccountRow(std::function<void()> onPress, QWidget* parent)
        : QFrame(parent)
        , m_onPress(std::move(onPress))
    {
        setCursor(Qt::PointingHandCursor);
    }

protected:
    // Whether the release fell inside is worked out before the base class handles the event, and
    // the press runs last. Opening a locked account waits in a dialog, during which a live update
    // can rebuild the list and delete this row, so nothing here may touch the row after the press.
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        const bool tapped = releasedInside(this, event);
        QFrame::mouseReleaseEvent(event);
        if (tapped)
            runTapCopy(m_onPress);
    }

private:
    std::function<void()> m_onPress;
};

} // namespace accounts_ledger_screen
} // namespace

// Draws one right-aligned line for each balance that is not zero, negative ones in the danger
// colour. An account with only zero balances gets an empty widget. m_lines keeps each line as
// plain text: the amount, a space and the currency code.
BalanceStack::BalanceStack(const QList<ListedBalance>& balances, const AccountsLedgerState& state, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("balanceStack"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    const ThemeColors colours = ThemeColors::of(this);
    for (const ListedBalance& balance : balances) {
        if (balance.balance == 0.0)
            continue;
        auto* line = new QHBoxLayout;
        line->addStretch();
        const QString amount = AccountsLedgerState::balanceText(balance.balance);
        auto* figure = new QLabel(amount, this);
        figure->setObjectName(QStringLiteral("balanceFigure"));
        figure->setStyleSheet(QStringLiteral("font-family: monospace; font-weight: bold; color: %1;")
                                  .arg(balance.balance < 0.0 ? colours.danger.name() : colours.text.name()));
        line->addWidget(figure);
        const QString code = state.currencyCode(balance.currencyId);
        auto* chip = new QLabel(code, this);
        chip->setStyleSheet(themedSheet(
            QStringLiteral("background: @violet600; color: white; border-radius: 6px; padding: 0 6px; font-size: @fontMicro;")));
        line->addWidget(chip);
        layout->addLayout(line);
        m_lines << figure->text() + QLatin1Char(' ') + code;
    }
}

// Builds the list page with its header, year bar and scroll area, then starts following the
// database. The type filter handed in goes to the state, and the combo boxes take their selection
// from there in redrawList().
AccountsLedgerScreen::AccountsLedgerScreen(PartiesEnvironment env, QString typeFilter, Hooks hooks, QWidget* parent)
    : QWidget(parent)
    , m_state(std::make_unique<AccountsLedgerState>(env, std::move(typeFilter)))
    , m_hooks(std::move(hooks))
{
    using namespace accounts_ledger_screen;
    setObjectName(QStringLiteral("accountsLedgerScreen"));
    // A hook the caller supplied is kept; only empty ones get the built-in behaviour. The defaults
    // that need the environment capture their own copy of it.
    if (!m_hooks.askLocked)
        m_hooks.askLocked = [](QWidget* parent, const QString& name, AccountPasswordCheck check) {
            return askAccountPassword(parent, AccountPasswordPromptState::Kind::locked, name, std::move(check));
        };
    if (!m_hooks.print)
        m_hooks.print = [env](QWidget* parent, const AccountsListQuery& list) { openAccountsListPrint(parent, env, list); };
    if (!m_hooks.newAccount)
        m_hooks.newAccount = [env](QWidget* parent) { showNewAccountDialog(parent, env, std::nullopt); };
    if (!m_hooks.accountPage)
        m_hooks.accountPage = [env](const Account& account, std::function<void()> close) -> QWidget* {
            AccountDetailScreen::Hooks hooks;
            // The page receives the close callback built in openAccount and uses it to ask for its
            // own removal.
            hooks.close = std::move(close);
            return new AccountDetailScreen(env, account.type, account.id, ledgerModule, hooks);
        };
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_stack = new QStackedWidget(this);
    outer->addWidget(m_stack);
    m_listPage = new QWidget(m_stack);
    m_stack->addWidget(m_listPage);
    auto* layout = new QVBoxLayout(m_listPage);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(10);

    m_header = new QWidget(m_listPage);
    // The grid is not kept in a member: placeHeader() fetches it with header->layout() and casts
    // it, so the header's layout must stay a QGridLayout.
    new QGridLayout(m_header);
    m_search = new QLineEdit(m_header);
    m_search->setObjectName(QStringLiteral("accountSearch"));
    m_search->setPlaceholderText(t(QStringLiteral("searchAccounts")));
    // Runs a reload for every change of the text. redrawList() does not write to this field, so a
    // reload leaves the cursor and the typing undisturbed.
    connect(m_search, &QLineEdit::textChanged, this, [this](const QString& text) {
        m_state->setSearch(text);
        reload();
    });
    m_type = new QComboBox(m_header);
    m_type->setObjectName(QStringLiteral("accountTypeFilter"));
    // Sizes the box for about six characters instead of its longest label, so that long
    // translations do not widen the header.
    m_type->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_type->setMinimumContentsLength(6);
    for (const QString& filter : AccountsLedgerState::typeFilters())
        m_type->addItem(t(AccountsLedgerState::typeFilterLabelKey(filter)), filter);
    // activated fires only for a choice made by the user. redrawList() sets the index from code,
    // and with currentIndexChanged that would start another reload from inside the redraw.
    connect(m_type, &QComboBox::activated, this, [this](int index) {
        m_state->setTypeFilter(m_type->itemData(index).toString());
        reload();
    });
    m_sort = new QComboBox(m_header);
    m_sort->setObjectName(QStringLiteral("accountSort"));
    m_sort->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_sort->setMinimumContentsLength(6);
    // Shown while no entry is selected, which is the case when the state's sort is not one of the
    // listed keys and redrawList() sets the index to -1.
    m_sort->setPlaceholderText(t(QStringLiteral("sortByHint")));
    for (const QString& sort : AccountsLedgerState::sortKeys())
        m_sort->addItem(t(AccountsLedgerState::sortLabelKey(sort)), sort);
    connect(m_sort, &QComboBox::activated, this, [this](int index) {
        m_state->setSort(m_sort->itemData(index).toString());
        reload();
    });
    m_blocked = new QPushButton(m_header);
    m_blocked->setObjectName(QStringLiteral("blockedButton"));
    m_blocked->setProperty("variant", QStringLiteral("outlined"));
    connect(m_blocked, &QPushButton::clicked, this, [this] {
        m_state->toggleBlocked();
        reload();
    });
    m_print = new QPushButton(t(QStringLiteral("print")), m_header);
    m_print->setObjectName(QStringLiteral("printButton"));
    m_print->setProperty("variant", QStringLiteral("outlined"));
    connect(m_print, &QPushButton::clicked, this, [this] {
        // Hands over the query behind the list, so printing starts from the same filters and
        // order.
        if (m_hooks.print)
            m_hooks.print(this, m_state->query());
    });
    // Without the right to add, m_new stays null; placeHeader() tests for that in each
    // arrangement.
    if (env.permissions && can(*env.permissions, PermAction::add, ledgerModule)) {
        m_new = new QPushButton(QStringLiteral("+ ") + t(QStringLiteral("newAccount")), m_header);
        m_new->setObjectName(QStringLiteral("newAccountButton"));
        connect(m_new, &QPushButton::clicked, this, &AccountsLedgerScreen::showNewAccount);
    }
    layout->addWidget(m_header);
    // Needs search, combo boxes and buttons to exist, so it comes after all of them.
    placeHeader();

    auto* years = new FiscalYearFilterBar(
        [this](const std::optional<FiscalYear>& year) {
            m_state->chooseYear(year);
            reload();
        },
        m_listPage);
    m_yearBar = years;
    layout->addWidget(years);
    onFiscalYearViewChanged(this, [this] {
        const auto view = watchFiscalYearView(m_state->chosenYear());
        // Copied before closedYearsChanged(), which can change the chosen year. The list is read
        // again only when a choice appears or disappears: a year before and none after reloads, a
        // year both times does not.
        const auto before = m_state->chosenYear();
        m_state->closedYearsChanged(QList<FiscalYear>(view.closedYears.begin(), view.closedYears.end()));
        if (before.has_value() != m_state->chosenYear().has_value())
            reload();
    });

    auto* scroll = new QScrollArea(m_listPage);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // Made without a parent because setWidget() below gives it to the scroll area.
    m_listHolder = new QWidget;
    m_listLayout = new QVBoxLayout(m_listHolder);
    m_listLayout->setContentsMargins(0, 0, 0, 0);
    m_listLayout->setSpacing(0);
    scroll->setWidget(m_listHolder);
    layout->addWidget(scroll, 1);

    // The page follows every committed change of the accounts and their ledgers.
    m_db = env.openDatabase();
    // The watched query returns a dummy 0, as only the notice of a change matters; reload() then
    // reads the data through the state. The four tables are those whose changes should refresh the
    // list, so one added to the query belongs here too. Without a database the page is drawn once
    // by hand.
    if (m_db)
        m_live = m_db->watch(
            {QStringLiteral("accounts"), QStringLiteral("currency_running_balances"), QStringLiteral("currency_ledger_entries"),
             QStringLiteral("currencies")},
            [](AppDatabase&) { return 0; }, [this](int) { reload(); });
    else
        reload();
}

AccountsLedgerScreen::~AccountsLedgerScreen() = default;

// Places the same widgets anew for the current m_layout instead of creating them again, so search
// text, selections and connections survive a change of width.
void AccountsLedgerScreen::placeHeader()
{
    auto* grid = static_cast<QGridLayout*>(m_header->layout());
    while (grid->count() > 0)
        grid->takeAt(0);
    // Column stretch belongs to the grid and outlasts its items, so the values of the previous
    // arrangement are reset for all seven columns, 0 to 6.
    for (int c = 0; c < 7; ++c)
        grid->setColumnStretch(c, 0);
    grid->setContentsMargins(0, 0, 0, 0);
    switch (m_layout) {
    case AccountsLedgerState::HeaderLayout::oneRow:
        // At most their widths, so that the header never holds the page wider than it is.
        m_search->setMaximumWidth(240);
        m_type->setMaximumWidth(170);
        m_sort->setMaximumWidth(190);
        grid->addWidget(m_search, 0, 0);
        grid->addWidget(m_type, 0, 1);
        grid->addWidget(m_sort, 0, 2);
        // Column 3 holds no widget and takes the spare width, which pushes the buttons to the
        // right edge.
        grid->setColumnStretch(3, 1);
        grid->addWidget(m_blocked, 0, 4);
        grid->addWidget(m_print, 0, 5);
        if (m_new)
            grid->addWidget(m_new, 0, 6);
        break;
    case AccountsLedgerState::HeaderLayout::twoRows:
        // Lifts the width limits that the one-row arrangement may have set, so the fields can fill
        // their cells.
        for (QWidget* w : {static_cast<QWidget*>(m_search), static_cast<QWidget*>(m_type), static_cast<QWidget*>(m_sort)})
            w->setMaximumWidth(QWIDGETSIZE_MAX);
        // The first row shares seven equal columns as 3 + 2 + 2. The buttons sit in the last three
        // columns of the second row.
        grid->addWidget(m_search, 0, 0, 1, 3);
        grid->addWidget(m_type, 0, 3, 1, 2);
        grid->addWidget(m_sort, 0, 5, 1, 2);
        for (int c = 0; c < 7; ++c)
            grid->setColumnStretch(c, 1);
        grid->addWidget(m_blocked, 1, 4);
        grid->addWidget(m_print, 1, 5);
        if (m_new)
            grid->addWidget(m_new, 1, 6);
        break;
    case AccountsLedgerState::HeaderLayout::stacked:
        for (QWidget* w : {static_cast<QWidget*>(m_search), static_cast<QWidget*>(m_type), static_cast<QWidget*>(m_sort)})
            w->setMaximumWidth(QWIDGETSIZE_MAX);
        grid->addWidget(m_search, 0, 0, 1, 2);
        grid->addWidget(m_type, 1, 0);
        grid->addWidget(m_sort, 1, 1);
        grid->setColumnStretch(0, 1);
        grid->setColumnStretch(1, 1);
        // The buttons wrap two to a line: new account, blocked accounts, print.
        int slot = 0;
        for (QPushButton* button : {m_new, m_blocked, m_print}) {
            if (button) {
                // Slots count only the buttons that exist. With all three, new account goes to row
                // 2 column 0, blocked to row 2 column 1 and print to row 3 column 0; without the
                // first, blocked and print share row 2.
                grid->addWidget(button, 2 + slot / 2, slot % 2);
                ++slot;
            }
        }
        break;
    }
}

// The header follows this widget's own width, while the choice between table and cards follows the
// width of the whole window. Each is rebuilt only when its answer changes, because resize events
// come in quick succession. The list is redrawn from data already loaded, without a new query.
void AccountsLedgerScreen::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const auto layout = AccountsLedgerState::headerLayout(event->size().width());
    if (layout != m_layout) {
        // Stored before the call, since placeHeader() reads m_layout.
        m_layout = layout;
        placeHeader();
    }
    const QWidget* frame = window();
    const bool table = AccountsLedgerState::usesTable(frame ? frame->width() : width());
    if (table != m_table) {
        m_table = table;
        redrawList();
    }
}

// The step after every change of search, filter, sort, year or page: the state reads its data
// first, then the widgets are rebuilt from it.
void AccountsLedgerScreen::reload()
{
    m_state->reload();
    redrawList();
}

// Builds one account as a table row or a card, depending on m_table. The position counts over all
// pages and is used only for the alternating ground of table rows: position 3 is odd and gets the
// alternate colour.
QWidget* AccountsLedgerScreen::rowWidget(const Account& account, int position)
{
    using namespace accounts_ledger_screen;
    const ThemeColors colours = ThemeColors::of(this);
    const QString colourName = AccountsLedgerState::typeColour(account.type);
    const QColor colour = colourName.isEmpty() ? colours.muted : QColor(colourName);
    // The account is captured by value, because the next reload replaces the page data it came
    // from while this row may still be waiting for deletion.
    auto* row = new AccountRow([this, account] { openAccount(account); }, m_listHolder);
    row->setObjectName(QStringLiteral("accountRow"));
    const QColor ground = m_table && position % 2 == 1 ? colours.surfaceAlt : colours.surface;
    row->setStyleSheet(m_table
                           ? QStringLiteral("QFrame#accountRow { background: %1; border-bottom: 1px solid %2; }")
                                 .arg(ground.name(), colours.border.name())
                           : QStringLiteral("QFrame#accountRow { background: %1; border: 1px solid %2; border-radius: 10px; }")
                                 .arg(colours.surface.name(), colours.border.name()));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(12, 8, 12, 8);
    if (m_table) {
        auto* id = new QLabel(AccountsLedgerState::shortId(account.id), row);
        // The same 52 pixels as the "idLabel" heading in redrawList(), and the same side margins
        // of 12, keep the column lined up.
        id->setFixedWidth(52);
        id->setStyleSheet(QStringLiteral("color: %1; font-family: monospace;").arg(colours.muted.name()));
        layout->addWidget(id);
    }
    auto* avatar = new QLabel(AccountsLedgerState::avatarLetter(account.name), row);
    avatar->setAlignment(Qt::AlignCenter);
    avatar->setFixedSize(34, 34);
    // Radius 17 is half the fixed size of 34, which makes the avatar round.
    avatar->setStyleSheet(QStringLiteral("background: %1; color: %2; border-radius: 17px; font-weight: bold;")
                              .arg(tint(colour, 46), colour.name()));
    layout->addWidget(avatar);
    auto* texts = new QVBoxLayout;
    auto* first = new QHBoxLayout;
    QString markers;
    if (account.isPinned)
        markers += QStringLiteral("<span style=\"color:%1\">📌</span>").arg(colour.name());
    if (account.isSystem)
        markers += themedSheet(QStringLiteral("<span style=\"color:@yellow500\">✔</span>"));
    if (account.isLocked)
        markers += themedSheet(QStringLiteral("<span style=\"color:@violet500\">🔒</span>"));
    if (account.isBlocked)
        markers += themedSheet(QStringLiteral("<span style=\"color:@danger\">⛔</span>"));
    // The label is rich text because the markers are coloured spans, so the name itself must be
    // escaped: "A & B" goes in as "A &amp; B", and a "<" in a name is shown instead of being read
    // as markup.
    auto* name = new QLabel(
        markers + QLatin1Char(' ') + account_names::partyAccount(account.name, account.isSystem).toHtmlEscaped(), row);
    name->setObjectName(QStringLiteral("accountRowName"));
    name->setTextFormat(Qt::RichText);
    name->setStyleSheet(QStringLiteral("font-weight: bold;"));
    first->addWidget(name);
    const QString chipKey = AccountsLedgerState::typeChipKey(account.type);
    if (!chipKey.isEmpty()) {
        auto* chip = new QLabel(t(chipKey), row);
        chip->setStyleSheet(
            themedSheet(QStringLiteral("background: %1; color: %2; border-radius: 6px; padding: 0 6px; font-size: @fontCaption;"))
                .arg(tint(colour, 38), colour.name()));
        first->addWidget(chip);
    }
    first->addStretch();
    texts->addLayout(first);
    // Adds a detail line only for a value that is present and not empty. Cards put the icon before
    // the text; table rows leave it out.
    const auto detail = [&](const std::optional<QString>& text, const QString& icon) {
        if (!text || text->isEmpty())
            return;
        auto* label = new QLabel((m_table ? QString() : icon + QLatin1Char(' ')) + *text, row);
        label->setStyleSheet(themedSheet(QStringLiteral("color: %1; font-size: @fontSmall;")).arg(colours.muted.name()));
        texts->addWidget(label);
    };
    // Cards have no id column, so the short id becomes their first detail line.
    if (!m_table)
        detail(QStringLiteral("#") + AccountsLedgerState::shortId(account.id), QString());
    detail(account.phone, QStringLiteral("📞"));
    detail(account.email, QStringLiteral("✉"));
    detail(account.address, QStringLiteral("📍"));
    detail(account.accountNumber, QStringLiteral("🏷"));
    layout->addLayout(texts, 1);
    layout->addWidget(new BalanceStack(m_state->data().balances.value(account.id), *m_state, row), 0, Qt::AlignTop);
    return row;
}

// Rebuilds controls and rows from the state without querying, so it can also run for a mere change
// of layout. Everything shown in the list is made anew; m_rows, m_empty and m_pager describe the
// latest drawing only.
void AccountsLedgerScreen::redrawList()
{
    using namespace accounts_ledger_screen;
    const AccountsListQuery& query = m_state->query();
    const bool blockedView = query.typeFilter == QStringLiteral("blocked");
    m_blocked->setText(t(blockedView ? QStringLiteral("filterAllAccounts") : QStringLiteral("blockedAccounts")));
    m_blocked->setStyleSheet(
        blockedView ? themedSheet(QStringLiteral("color: @danger; border: 1px solid @danger; background: @dangerTint;"))
                    : themedSheet(QStringLiteral("color: @danger; border: 1px solid @danger;")));
    // A filter missing from the combo gives indexOf -1, which is raised to 0, the first entry. The
    // sort below keeps its -1, so that its placeholder appears.
    m_type->setCurrentIndex(std::max(0, static_cast<int>(AccountsLedgerState::typeFilters().indexOf(query.typeFilter))));
    m_sort->setCurrentIndex(static_cast<int>(AccountsLedgerState::sortKeys().indexOf(query.sort)));
    if (auto* bar = static_cast<FiscalYearFilterBar*>(m_yearBar))
        bar->setSelected(m_state->chosenYear());

    while (QLayoutItem* item = m_listLayout->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            // Hidden at once, because deleteLater() acts only when control returns to the event
            // loop and the old widget would show until then. Immediate deletion is not possible: a
            // redraw can start from a click on the pager, which is one of these widgets.
            widget->hide();
            widget->deleteLater();
        }
        // takeAt() hands the layout item to the caller. Stretches are items without a widget, so
        // they are deleted here too.
        delete item;
    }
    // These pointers refer to widgets that are about to be deleted, so they are cleared before
    // anything can return.
    m_rows.clear();
    m_empty = nullptr;
    m_pager = nullptr;
    const AccountsPage& page = m_state->data().page;
    // The note stands between two stretches, which centre it vertically. Returning here leaves out
    // the headings and the pager.
    if (m_state->isEmpty()) {
        m_empty = new QLabel(QStringLiteral("🏦\n") + t(QStringLiteral("noAccountsFound")), m_listHolder);
        m_empty->setObjectName(QStringLiteral("noAccountsNote"));
        m_empty->setAlignment(Qt::AlignCenter);
        m_listLayout->addStretch();
        m_listLayout->addWidget(m_empty);
        m_listLayout->addStretch();
        return;
    }
    const ThemeColors colours = ThemeColors::of(this);
    if (m_table) {
        auto* strip = new QWidget(m_listHolder);
        auto* stripLayout = new QHBoxLayout(strip);
        stripLayout->setContentsMargins(12, 6, 12, 6);
        // A width of -1 leaves the label at its natural size. Only the name heading stretches, as
        // the text column does in the rows.
        const auto head = [&](const QString& key, int stretch, int width = -1) {
            auto* label = new QLabel(t(key), strip);
            label->setStyleSheet(
                themedSheet(QStringLiteral("color: %1; font-weight: bold; font-size: @fontSmall;")).arg(colours.muted.name()));
            if (width > 0)
                label->setFixedWidth(width);
            stripLayout->addWidget(label, stretch);
        };
        head(QStringLiteral("idLabel"), 0, 52);
        head(QStringLiteral("name"), 1);
        head(QStringLiteral("balance"), 0);
        strip->setStyleSheet(QStringLiteral("background: %1;").arg(colours.surfaceAlt.name()));
        m_listLayout->addWidget(strip);
    } else {
        m_listLayout->setSpacing(8);
    }
    for (int i = 0; i < page.rows.size(); ++i) {
        // Pages count from zero: with 20 rows to a page, the third row of page index 1 has
        // position 1 * 20 + 2 = 22.
        QWidget* row = rowWidget(page.rows[i], page.page * kAccountsPageSize + i);
        m_listLayout->addWidget(row);
        m_rows.append(row);
    }
    // Takes the spare height, which keeps few rows at the top and the pager, added after it, at
    // the bottom.
    m_listLayout->addStretch();
    if (m_state->showsPager()) {
        auto* pager = new ListPager(
            page.page, page.pageCount, page.total,
            [this](int index) {
                m_state->setPage(index);
                reload();
            },
            m_listHolder);
        m_listLayout->addWidget(pager);
        m_pager = pager;
    }
}

// Opens the account in place of the list, asking for the password first when it is locked; a
// refused or cancelled prompt leaves everything as it was.
void AccountsLedgerScreen::openAccount(const Account& account)
{
    // The prompt waits in its own event loop, where this screen can be destroyed. The pointer is
    // tested before any member is used again.
    const QPointer<AccountsLedgerScreen> alive(this);
    if (account.isLocked && !m_hooks.askLocked(this, account.name, currentUserPasswordCheck(m_state->env(), this)))
        return;
    if (!alive || !m_hooks.accountPage)
        return;
    // Only one account page exists at a time, so one still open is removed before the next is
    // made.
    closeAccountPage();
    m_accountPage = m_hooks.accountPage(account, [this] {
        // Queued because the page calls this from its own code, which should finish before the
        // page is taken out of the stack and marked for deletion.
        QMetaObject::invokeMethod(
            this, [this] { closeAccountPage(); }, Qt::QueuedConnection);
    });
    // The hook may return null; the list then simply stays in view.
    if (!m_accountPage)
        return;
    m_stack->addWidget(m_accountPage);
    m_stack->setCurrentWidget(m_accountPage);
}

// Does nothing when no page is open, so a second queued close request does no harm. The list is
// brought to the front before the page leaves the stack, and the reload shows what was changed on
// the page.
void AccountsLedgerScreen::closeAccountPage()
{
    if (!m_accountPage)
        return;
    m_stack->setCurrentWidget(m_listPage);
    m_stack->removeWidget(m_accountPage);
    m_accountPage->deleteLater();
    m_accountPage = nullptr;
    reload();
}

void AccountsLedgerScreen::showNewAccount()
{
    using namespace accounts_ledger_screen;
    const PartiesEnvironment& env = m_state->env();
    // Checked again on click, because the button was created according to the rights at
    // construction and they may have changed since.
    if (!env.permissions || !guardPermission(*env.permissions, PermAction::add, ledgerModule))
        return;
    if (m_hooks.newAccount)
        m_hooks.newAccount(this);
}

// Sets up two tabs, each with a function that builds its page, a permission module and the action
// letter 'v'. The first page gets only the environment, so the list uses its built-in hooks.
AccountsHubScreen::AccountsHubScreen(PartiesEnvironment env, QWidget* parent)
    : QWidget(parent)
{
    using namespace accounts_ledger_screen;
    setObjectName(QStringLiteral("accountsHubScreen"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    PermissionState* rights = env.permissions;
    QList<TabHubItem> items;
    items.append(TabHubItem{style()->standardIcon(QStyle::SP_DirHomeIcon), t(QStringLiteral("allAccounts")),
                            [env] { return static_cast<QWidget*>(new AccountsLedgerScreen(env)); }, ledgerModule, 'v'});
    items.append(TabHubItem{style()->standardIcon(QStyle::SP_FileDialogInfoView), t(QStringLiteral("fiscalYear")),
                            [] {
                                // Built by its registered screen name, so this code needs no
                                // knowledge of the screen's class.
                                RouteMatch match;
                                match.screen = QStringLiteral("FiscalYearScreen");
                                return buildScreen(match);
                            },
                            QStringLiteral("accounts.fiscalYear"), 'v'});
    // Answers the shell's permission questions by turning the letter into an action. Without a
    // permission state every answer is no.
    auto test
        = [rights](const QString& module, char action) { return rights && can(*rights, permActionOfLetter(action), module); };
    layout->addWidget(new TabHubShell(items, 0, test, this));
}
