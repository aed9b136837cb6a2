/*
 * Shows one page of shareholders and rebuilds its whole body whenever a read comes back, the
 * rights change or the width crosses from wide to narrow. load() reads through the list reader
 * into m_state and m_failure and ends in render(), which draws from those two. In the other
 * direction a row click opens the account page on the stack, while the buttons call the
 * environment's form and statement functions; a saved form leads back to load(). Row, add, edit
 * and back clicks are queued, so that they act after the clicked widget's event has ended.
 */
#include "features/shareholders/shareholders_list_tab.h"

#include "base/localization/translate.h"
#include "features/shareholders/sh_page_loading.h"
#include "features/shareholders/shareholder_controls.h"
#include "session/permission_checks.h"
#include "ui/state/list_frame_reader.h"
#include "ui/theme/breakpoints.h"
#include "ui/theme/theme_colors.h"
#include "ui/widgets/currency_ledger_card.h"
#include "ui/widgets/layout_clearing.h"
#include "ui/widgets/list_frame.h"
#include "ui/widgets/list_pager.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The key of the rights checked here, also handed to the account form. The hub's tab entry uses
// the same key, so the two have to change together.
const QString listModule = QStringLiteral("shareholders.list");

QString orDash(const std::optional<QString>& text)
{
    const QString shown = text.value_or(QString()).trimmed();
    return shown.isEmpty() ? QStringLiteral("—") : shown;
}

// A row that opens the account page when clicked anywhere but on its buttons.
class ShClickableRow : public QFrame {
public:
    ShClickableRow(std::function<void()> onClick, QWidget* parent)
        : QFrame(parent)
        , m_onClick(std::move(onClick))
    {
        setCursor(Qt::PointingHandCursor);
    }

protected:
    // Buttons in the row accept their own mouse events, so their clicks do not arrive here, while
    // plain labels let theirs through. The queued call has the row as its context: if a redraw
    // deletes the row first, Qt drops the call.
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        QFrame::mouseReleaseEvent(event);
        // The page replaces the list: it is shown after the click has returned.
        QMetaObject::invokeMethod(this, m_onClick, Qt::QueuedConnection);
    }

private:
    std::function<void()> m_onClick;
};

} // namespace

ShareholdersListTab::ShareholdersListTab(ShareholdersEnvironment env, QWidget* parent)
    : QWidget(parent)
    , m_env(std::move(env))
{
    setObjectName(QStringLiteral("shareholdersListTab"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_stack = new QStackedWidget(this);
    outer->addWidget(m_stack);
    auto* scroll = new QScrollArea(m_stack);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    m_listPage = new QWidget;
    m_listLayout = new QVBoxLayout(m_listPage);
    m_listLayout->setContentsMargins(16, 12, 16, 16);
    scroll->setWidget(m_listPage);
    // The list has to be the first page added, because closeAccount() returns to it by index 0.
    m_stack->addWidget(scroll);
    // Without a database there is no reader, and load() then passes a null one on. The callback
    // queues load() instead of running it inside the reader's own call.
    if (auto db = m_env.openDatabase())
        m_reader = std::make_unique<ListFrameReader>(
            this, db,
            QSet<QString>{QStringLiteral("accounts"), QStringLiteral("currencies"), QStringLiteral("currency_running_balances")},
            [this] { QMetaObject::invokeMethod(this, &ShareholdersListTab::load, Qt::QueuedConnection); });
    // The rights decide which buttons are drawn, so a change needs a redraw but no new read.
    if (m_env.permissions)
        connect(m_env.permissions, &PermissionState::changed, this, &ShareholdersListTab::render);
    render();
    load();
}

// Stops the reader while the members its results go to still exist; m_failure is declared after
// m_reader and would otherwise be destroyed before it.
ShareholdersListTab::~ShareholdersListTab()
{
    if (m_reader)
        m_reader->stop();
}

// The silent check used for drawing; without a permission state it refuses. Adding and editing ask
// again through guardPermission() when they run, as the rights may have changed since the buttons
// were drawn.
bool ShareholdersListTab::may(PermAction action) const
{
    return m_env.permissions && can(*m_env.permissions, action, listModule);
}

void ShareholdersListTab::load()
{
    shLoadListPage(m_reader.get(), m_env.tenant(), m_state, loadShHoldersPage, m_failure, [this] { render(); });
}

void ShareholdersListTab::showPage(int page)
{
    m_state.setPage(page);
    load();
}

// m_drawnWide is the layout render() used last, so only crossing the breakpoint redraws; other
// changes of width are left to the layouts. The redraw is queued because it replaces child
// widgets, which would otherwise happen in the middle of the resize.
void ShareholdersListTab::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if ((width() >= breakpoint::editorTop) != m_drawnWide)
        QMetaObject::invokeMethod(this, &ShareholdersListTab::render, Qt::QueuedConnection);
}

// The form may run its own event loop until it is closed, and the tab can be deleted meanwhile.
// The guarded pointer is therefore tested after the form's answer and before load() touches a
// member; the order of the terms matters.
void ShareholdersListTab::addShareholder()
{
    if (!m_env.permissions || !guardPermission(*m_env.permissions, PermAction::add, listModule))
        return;
    const QPointer<ShareholdersListTab> alive(this);
    if (m_env.accountForm && m_env.accountForm(this, std::nullopt, listModule) && alive)
        load();
}

void ShareholdersListTab::editShareholder(const Account& account)
{
    if (!m_env.permissions || !guardPermission(*m_env.permissions, PermAction::edit, listModule))
        return;
    const QPointer<ShareholdersListTab> alive(this);
    if (m_env.accountForm && m_env.accountForm(this, account.id, listModule) && alive)
        load();
}

// Closes an open page first, so the stack holds at most the list and one account page. If the
// environment returns no widget, the list stays in front and m_page stays null.
void ShareholdersListTab::openAccount(const Account& account)
{
    if (!m_env.accountPage)
        return;
    closeAccount();
    // The page's own back button leads back here, after its click has returned.
    const QPointer<ShareholdersListTab> alive(this);
    QWidget* detail = m_env.accountPage(account.type, account.id, [alive] {
        if (alive)
            QMetaObject::invokeMethod(alive, &ShareholdersListTab::closeAccount, Qt::QueuedConnection);
    });
    if (!detail)
        return;
    m_page = detail;
    m_stack->addWidget(m_page);
    m_stack->setCurrentWidget(m_page);
}

void ShareholdersListTab::closeAccount()
{
    if (!m_page)
        return;
    m_stack->setCurrentIndex(0);
    // removeWidget() takes the page out of the stack without deleting it, so the deletion is a
    // step of its own, put off until pending events are done.
    m_stack->removeWidget(m_page);
    m_page->deleteLater();
    m_page = nullptr;
}

QWidget* ShareholdersListTab::percentChip(const ShHolderRow& row, QWidget* parent) const
{
    auto* chip = new QLabel(shareholderPercentText(row.percent), parent);
    chip->setObjectName(QStringLiteral("shPercentChip"));
    chip->setToolTip(kv::t(QStringLiteral("percentByBalanceHint")));
    chip->setAlignment(Qt::AlignCenter);
    chip->setStyleSheet(QStringLiteral("color: %1; font-weight: bold; border: 1px solid %1; border-radius: 6px; padding: 1px 6px;")
                            .arg(kShAccent.name()));
    return chip;
}

QWidget* ShareholdersListTab::balances(const Account& account, QWidget* parent) const
{
    // Starts from the application's settings and puts in the tab's own database and user. The user
    // is copied when the card is made, so a later change reaches it only with the next render().
    CurrencyLedgerCardEnvironment cardEnv = CurrencyLedgerCardEnvironment::application();
    cardEnv.database = m_env.database;
    cardEnv.signedIn = [who = m_env.signedIn] { return std::optional<SignedIn>(who); };
    auto* card = new CurrencyLedgerCard(cardEnv, account.type, account.id, CurrencyLedgerCardMode::compactChips, false, false,
                                        false, false, std::nullopt, parent);
    card->setObjectName(QStringLiteral("shBalances"));
    return card;
}

// Printing is offered whatever the rights, the edit menu only to those who may edit. The handlers
// copy the account, because the result it came from may have been replaced by the time they run.
QWidget* ShareholdersListTab::rowActions(const Account& account, QWidget* parent)
{
    auto* box = new QWidget(parent);
    auto* line = new QHBoxLayout(box);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(2);
    auto* statement = new QToolButton(box);
    statement->setObjectName(QStringLiteral("shStatement"));
    statement->setText(QStringLiteral("🖨"));
    statement->setToolTip(kv::t(QStringLiteral("print")));
    statement->setAccessibleName(statement->toolTip());
    statement->setFixedWidth(36);
    connect(statement, &QToolButton::clicked, this, [this, account] {
        if (m_env.printStatement)
            m_env.printStatement(this, account.id, account.name);
    });
    line->addWidget(statement);
    if (may(PermAction::edit)) {
        auto* actions = new QToolButton(box);
        actions->setObjectName(QStringLiteral("shActions"));
        actions->setText(QStringLiteral("⋮"));
        actions->setToolTip(kv::t(QStringLiteral("actions")));
        actions->setAccessibleName(actions->toolTip());
        actions->setPopupMode(QToolButton::InstantPopup);
        actions->setFixedWidth(30);
        auto* menu = new QMenu(actions);
        QAction* edit = menu->addAction(QStringLiteral("✎  ") + kv::t(QStringLiteral("edit")));
        edit->setObjectName(QStringLiteral("shEditShareholder"));
        connect(edit, &QAction::triggered, this, [this, account] {
            // Queued so that the menu's handler has returned before the form opens: a save there
            // leads to a redraw, which replaces the row this menu belongs to.
            QMetaObject::invokeMethod(this, [this, account] { editShareholder(account); }, Qt::QueuedConnection);
        });
        actions->setMenu(menu);
        line->addWidget(actions);
    } else {
        // Fills the place of the missing menu button, its width of 30 plus the spacing of 2, so
        // the print button stands at the same spot in rows with and without a menu.
        line->addSpacing(32);
    }
    return box;
}

// Replaces the whole body instead of updating it, so no pointer to a widget inside it may be kept
// across a call. An open account page is untouched, being another page of the stack.
void ShareholdersListTab::render()
{
    if (m_body)
        detachWidget(m_listLayout, m_body);
    m_body = new QWidget(m_listPage);
    m_listLayout->addWidget(m_body);
    const ThemeColors colours = ThemeColors::of(this);
    const bool wide = width() >= breakpoint::editorTop;
    m_drawnWide = wide;
    auto* layout = new QVBoxLayout(m_body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* header = new QHBoxLayout;
    auto* title = new QLabel(kv::t(QStringLiteral("shareholdersList")), m_body);
    title->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 16px;"));
    header->addWidget(title, 1);
    if (may(PermAction::add)) {
        auto* add = new QPushButton(QStringLiteral("+ ") + kv::t(QStringLiteral("newAccount")), m_body);
        add->setObjectName(QStringLiteral("shNewShareholder"));
        connect(add, &QPushButton::clicked, this,
                [this] { QMetaObject::invokeMethod(this, &ShareholdersListTab::addShareholder, Qt::QueuedConnection); });
        header->addWidget(add);
    }
    layout->addLayout(header);
    layout->addSpacing(10);
    if (!m_failure.isEmpty())
        layout->addWidget(shNote(m_failure, QStringLiteral("shListFailure"), colours.danger, m_body));
    const std::optional<ShHoldersPage>& result = m_state.result();
    if (!result || result->slice.total == 0) {
        layout->addWidget(shNote(kv::t(QStringLiteral("noAccountsFound")), QStringLiteral("shListEmpty"), colours.muted, m_body));
        layout->addStretch();
        return;
    }
    const PageSlice<ShHolderRow>& slice = result->slice;
    // The selector keeps background and border on the row itself; without it the labels and
    // buttons inside would take them on too.
    const QString line = QStringLiteral("#shHolderRow { background: %1; border-bottom: 1px solid %2; }");
    if (wide) {
        auto* head = new QFrame(m_body);
        head->setObjectName(QStringLiteral("shHolderHeader"));
        head->setStyleSheet(QStringLiteral("#shHolderHeader { background: %1; }").arg(colours.surfaceAlt.name()));
        auto* cells = new QHBoxLayout(head);
        cells->setContentsMargins(8, 6, 8, 6);
        // A fixed width of 0 means none, and the cell then shares the free width by its stretch.
        // Heading and rows are separate layouts, so the stretches and widths below have to match
        // those given to the row cells further down, or the columns no longer line up.
        const auto cap = [&](const QString& text, int stretch, int fixed, bool end) {
            auto* label = new QLabel(text, head);
            label->setStyleSheet(QStringLiteral("font-size: 11px; font-weight: bold; color: %1;").arg(colours.muted.name()));
            if (end)
                label->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
            if (fixed > 0)
                label->setFixedWidth(fixed);
            cells->addWidget(label, stretch);
        };
        cap(QStringLiteral("#"), 0, 30, false);
        cap(kv::t(QStringLiteral("name")), 2, 0, false);
        cap(kv::t(QStringLiteral("lastName")), 2, 0, false);
        cap(kv::t(QStringLiteral("phone")), 2, 0, false);
        cap(kv::t(QStringLiteral("address")), 3, 0, false);
        cap(kv::t(QStringLiteral("balance")), 3, 0, true);
        cap(kv::t(QStringLiteral("percent")), 0, 80, true);
        cap(QString(), 0, 76, false);
        layout->addWidget(head);
    }
    for (int i = 0; i < slice.rows.size(); ++i) {
        const ShHolderRow& holder = slice.rows[i];
        // A copy, since the click handler lives as long as the row, while a new result can replace
        // the slice.
        const Account account = holder.account;
        auto* row = new ShClickableRow([this, account] { openAccount(account); }, m_body);
        row->setObjectName(QStringLiteral("shHolderRow"));
        row->setProperty("accountId", account.id);
        // Counted from the start of the whole list, so the striping runs on across pages: on a
        // page with start 15 the first row gives 15 % 2 = 1 and takes the alternate colour.
        const bool odd = (slice.start + i) % 2 == 1;
        row->setStyleSheet(line.arg((odd ? colours.surfaceAlt : colours.surface).name(), colours.border.name()));
        const auto [first, last] = splitName(account.name);
        if (wide) {
            auto* cells = new QHBoxLayout(row);
            cells->setContentsMargins(8, 6, 8, 6);
            const auto text = [&](const QString& shown, int stretch, int fixed, const QString& name) {
                auto* label = new QLabel(shown, row);
                label->setObjectName(name);
                if (fixed > 0)
                    label->setFixedWidth(fixed);
                cells->addWidget(label, stretch);
                return label;
            };
            // start counts from zero and the shown number from one: the first row of a page with
            // start 15 reads 16.
            text(QString::number(slice.start + i + 1), 0, 30, QStringLiteral("shHolderIndex"));
            text(first, 2, 0, QStringLiteral("shHolderName"))->setStyleSheet(QStringLiteral("font-weight: bold;"));
            text(last.isEmpty() ? QStringLiteral("—") : last, 2, 0, QStringLiteral("shHolderLastName"));
            text(orDash(account.phone), 2, 0, QStringLiteral("shHolderPhone"));
            text(orDash(account.address), 3, 0, QStringLiteral("shHolderAddress"));
            cells->addWidget(balances(account, row), 3, Qt::AlignTrailing | Qt::AlignVCenter);
            QWidget* chip = percentChip(holder, row);
            chip->setFixedWidth(80);
            cells->addWidget(chip);
            QWidget* actions = rowActions(account, row);
            actions->setFixedWidth(76);
            cells->addWidget(actions);
        } else {
            auto* card = new QVBoxLayout(row);
            card->setContentsMargins(10, 8, 10, 8);
            auto* top = new QHBoxLayout;
            auto* name = new QLabel(account.name.trimmed(), row);
            name->setObjectName(QStringLiteral("shHolderName"));
            name->setStyleSheet(QStringLiteral("font-weight: bold;"));
            top->addWidget(name, 1);
            top->addWidget(percentChip(holder, row));
            top->addWidget(rowActions(account, row));
            card->addLayout(top);
            // Only parts with visible text are joined, so a missing phone leaves no stray
            // separator, and with neither part the line is left out. An unset part counts as empty
            // and is skipped before it could be dereferenced.
            QStringList contact;
            for (const std::optional<QString>& part : {account.phone, account.address})
                if (!part.value_or(QString()).trimmed().isEmpty())
                    contact << part->trimmed();
            if (!contact.isEmpty()) {
                auto* second = new QLabel(contact.join(QStringLiteral(" · ")), row);
                second->setObjectName(QStringLiteral("shHolderContact"));
                second->setWordWrap(true);
                second->setStyleSheet(QStringLiteral("color: %1; font-size: 12px;").arg(colours.muted.name()));
                card->addWidget(second);
            }
            card->addWidget(balances(account, row));
        }
        layout->addWidget(row);
    }
    // A null pager means none is added. Its callback reaches load(), whose redraw replaces the
    // pager as well.
    if (ListPager* pager = ListFrame::pager(slice, [this](int page) { showPage(page); }, m_body))
        layout->addWidget(pager);
    layout->addStretch();
}
