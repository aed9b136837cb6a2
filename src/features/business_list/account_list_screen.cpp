/*
 * Shows the businesses known to the AccountManager as a searchable, sortable grid of cards and
 * carries out what the user picks: open, import, connect, create, or an action on one card.
 * AccountListState holds the list with its search, sort and page; load fills it from the manager,
 * and render rebuilds the visible part from it. Other pages are stacked over the list, and the
 * list is read again when they close. Attempts to open a business end in openFinished as long as
 * the screen still exists, and wrong passwords typed for a local file are counted per business in
 * m_delay.
 */
#include "features/business_list/account_list_screen.h"
#include "features/business_list/connect_database_screen.h"

#include "base/exception_text.h"
#include "base/localization/translate.h"
#include "base/log.h"
#include "features/business_list/create_account_screen.h"
#include "features/business_list/host_password_dialog.h"
#include "features/business_list/unlock_dialog.h"
#include "platform/business_files/account_manager.h"
#include "platform/business_files/active_account.h"
#include "platform/business_files/credential_store.h"
#include "platform/lan/live_connect_exception.h"
#include "session/app_state.h"
#include "session/translation_cache.h"
#include "ui/theme/theme_colors.h"
#include "ui/theme/theme_mode.h"
#include "ui/theme/theme_prefs.h"
#include "ui/updates/app_version_footer.h"
#include "ui/widgets/app_logo_full.h"
#include "ui/widgets/app_notify.h"
#include "ui/widgets/file_pickers.h"
#include "ui/widgets/list_pager.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedLayout>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Turns a caught error of whatever type into text for the user, without the exception prefix;
// "Unknown error" is handed along as the text to fall back on.
QString failureText(std::exception_ptr error)
{
    return AppNotify::withoutExceptionPrefix(exceptionText(error, QStringLiteral("Unknown error")));
}

// The chosen file, or empty when the pick was cancelled or named no file (said so).
QString pickExistingFile(const AccountListScreen::PickFile& pick)
{
    // A picker that was not set counts as a cancelled pick.
    const QString file = pick ? pick() : QString();
    // An empty result stays silent, since the user cancelled. A path is returned only if it exists
    // at this moment, so callers need to test for empty alone.
    if (file.isEmpty() || QFileInfo::exists(file))
        return file;
    AppNotify::error(kv::t(QStringLiteral("fileNotFound"), QStringLiteral("File not found")), std::nullopt,
                     AppNotify::kErrorDurationMs);
    return {};
}

// Best effort: a credential store that fails must not hide the error that led here, so whatever it
// throws is dropped.
void forgetCachedPassword(const QString& id)
{
    try {
        credentialStore().remove(AccountManager::passwordKey(id));
    } catch (...) {
    }
}

} // namespace

// The manager is kept by reference and has to outlive the screen. Questions to the user go through
// function members that are set here to the real dialogs and called from the rest of the class.
// The widgets must be in place before load near the end, because load renders into them.
AccountListScreen::AccountListScreen(AccountManager& manager, OnOpened onOpened, QWidget* parent)
    : QWidget(parent)
    , m_manager(manager)
    , m_onOpened(std::move(onOpened))
{
    // The remaining wait is worked out each time the question is asked, not when the screen is
    // built, so the dialog starts from the current number of seconds.
    m_askPassword = [this](const AccountMeta& meta) {
        return UnlockDialog::ask(meta, this, UnlockDialog::Purpose::unlock,
                                 m_delay.secondsLeft(meta.id, QDateTime::currentDateTime()));
    };
    m_askFilePassword = [this](const AccountMeta& meta, UnlockDialog::Purpose purpose) {
        return UnlockDialog::ask(meta, this, purpose, m_delay.secondsLeft(meta.id, QDateTime::currentDateTime()));
    };
    // Closing the box without an answer is not Yes and therefore counts as a refusal.
    m_confirm = [this](const QString& title, const QString& text) {
        return QMessageBox::question(this, title, text) == QMessageBox::Yes;
    };
    m_askHostPassword = [this](bool refusedBefore) { return HostPasswordDialog::ask(refusedBefore, this); };
    m_pickImportFile = [this] {
        return pickFileToOpen(this, QString(),
                              kv::t(QStringLiteral("database"), QStringLiteral("Database"))
                                  + QStringLiteral(" (*.db *.sqlite *.sqlite3)"),
                              PickedKind::document);
    };
    m_askImportDetails = [this](const QString& proposed) { return ImportDatabaseDialog::ask(proposed, this); };
    m_openFolder = [](const QString& folder) { return QDesktopServices::openUrl(QUrl::fromLocalFile(folder)); };
    m_pickFolder = [this] { return pickFolder(this, QString(), PickedKind::document); };
    m_pickLocateFile = [this] {
        return pickFileToOpen(this, QString(),
                              kv::t(QStringLiteral("database"), QStringLiteral("Database"))
                                  + QStringLiteral(" (*.db *.sqlite *.sqlite3)"),
                              PickedKind::document);
    };

    // The list is the first page of the stack and stays in it for good; showPage and closePage put
    // other pages over it and take them away.
    m_pages = new QStackedLayout(this);
    m_listPage = new QWidget(this);
    m_pages->addWidget(m_listPage);
    auto* outer = new QHBoxLayout(m_listPage);
    outer->addWidget(buildSideBar());
    auto* content = new QVBoxLayout;
    outer->addLayout(content, 1);

    auto* heading = new QLabel(kv::t(QStringLiteral("chooseAccount"), QStringLiteral("Choose Account")), this);
    heading->setStyleSheet(themedSheet(QStringLiteral("font-size:@fontDisplay;font-weight:bold;")));
    auto* headingRow = new QHBoxLayout;
    headingRow->addWidget(heading, 1);
    // No workspace yet: the list carries its own theme switch.
    auto* theme = new QToolButton(this);
    theme->setObjectName(QStringLiteral("themeButton"));
    theme->setAutoRaise(true);
    const auto showTheme = [theme] {
        // Whatever is not Light is treated as dark, here and in the click handler below, so the
        // symbol shown always matches the switch a click makes.
        const bool dark = themeModePod().get() != ThemeMode::Light;
        theme->setText(dark ? QStringLiteral("☀") : QStringLiteral("☾"));
        theme->setToolTip(dark ? kv::t(QStringLiteral("switchToLightTheme"), QStringLiteral("Switch to light theme"))
                               : kv::t(QStringLiteral("switchToDarkTheme"), QStringLiteral("Switch to dark theme")));
    };
    // The signal comes only with a change, so the first symbol has to be set by hand.
    showTheme();
    connect(&themeModePod(), &StateNode::changed, theme, showTheme);
    connect(theme, &QToolButton::clicked, this, [] {
        const ThemeMode next = themeModePod().get() == ThemeMode::Light ? ThemeMode::Dark : ThemeMode::Light;
        // Setting the mode changes the running application; saving it is a separate step that
        // keeps the choice for later.
        themeModePod().set(next);
        ThemePrefs::save(next);
    });
    headingRow->addWidget(theme);
    headingRow->addWidget(buildLanguageButton());
    content->addLayout(headingRow);
    content->addWidget(
        new QLabel(kv::t(QStringLiteral("selectAccountToContinue"), QStringLiteral("Select an account to continue")), this));

    m_toolRow = new QWidget(this);
    auto* tools = new QHBoxLayout(m_toolRow);
    tools->setContentsMargins(0, 0, 0, 0);
    m_search = new QLineEdit(m_toolRow);
    m_search->setObjectName(QStringLiteral("search"));
    m_search->setPlaceholderText(kv::t(QStringLiteral("searchAccounts"), QStringLiteral("Search accounts")));
    m_sortButton = new QToolButton(m_toolRow);
    m_sortButton->setObjectName(QStringLiteral("sort"));
    m_sortButton->setPopupMode(QToolButton::InstantPopup);
    auto* sortMenu = new QMenu(m_sortButton);
    sortMenu->addAction(kv::t(QStringLiteral("recent"), QStringLiteral("Recent")), this,
                        [this] { setSort(AccountListState::SortBy::recent); });
    sortMenu->addAction(kv::t(QStringLiteral("sortAZ"), QStringLiteral("A–Z")), this, [this] { setSort(AccountListState::SortBy::name); });
    m_sortButton->setMenu(sortMenu);
    tools->addWidget(m_search, 1);
    tools->addWidget(m_sortButton);
    content->addWidget(m_toolRow);

    m_error = new QLabel(this);
    m_error->setObjectName(QStringLiteral("loadError"));
    m_error->hide();
    content->addWidget(m_error);
    m_notice = new QLabel(this);
    m_notice->setObjectName(QStringLiteral("listRecovered"));
    m_notice->setWordWrap(true);
    m_notice->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_notice->hide();
    content->addWidget(m_notice);

    // The order of adding matters, because render selects by number: 0 is the view without
    // businesses, 1 the one without matches, 2 the cards.
    m_views = new QStackedWidget(this);
    m_views->addWidget(buildEmptyView());
    m_views->addWidget(buildNoResultsView());
    auto* scroll = new QScrollArea(m_views);
    scroll->setWidgetResizable(true);
    m_cardsPage = new QWidget(scroll);
    auto* cardsLayout = new QVBoxLayout(m_cardsPage);
    // The grid and the pager slot are permanent, and render only swaps their contents. The stretch
    // between them keeps a short list of cards at the top and the pager at the bottom.
    m_grid = new QGridLayout;
    m_grid->setSpacing(14);
    cardsLayout->addLayout(m_grid);
    cardsLayout->addStretch();
    m_pagerSlot = new QVBoxLayout;
    cardsLayout->addLayout(m_pagerSlot);
    scroll->setWidget(m_cardsPage);
    m_views->addWidget(scroll);
    content->addWidget(m_views, 1);
    m_views->installEventFilter(this);

    // The side bar and the empty view only emit signals, and the screen answers its own signals
    // here. Both ways to create a business therefore end in openCreate.
    connect(this, &AccountListScreen::createRequested, this, &AccountListScreen::openCreate);
    connect(this, &AccountListScreen::importRequested, this, &AccountListScreen::runImport);
    connect(this, &AccountListScreen::connectRequested, this, &AccountListScreen::runConnect);
    connect(this, &AccountListScreen::cloudSignInRequested, this, &AccountListScreen::openCloudSignIn);

    // Typing filters the list already in memory; nothing is read from disk for it.
    connect(m_search, &QLineEdit::textChanged, this, [this](const QString& text) {
        m_state.setSearch(text);
        render();
    });

    // Starts with what the manager already holds. If load then fails, these businesses stay
    // visible under the error message.
    if (!m_manager.accounts().isEmpty())
        m_state.setAccounts(m_manager.accounts());
    load();

    // The reason the last business was closed is shown once, after the first frame.
    QTimer::singleShot(0, this, [] {
        if (const auto reason = ActiveAccount::disconnectReason()) {
            // Cleared before the message is shown, so a screen built later does not find the same
            // reason again. The reason itself is the translation key, with the English sentence as
            // its fallback.
            ActiveAccount::setDisconnectReason(std::nullopt);
            AppNotify::error(
                kv::t(*reason, QStringLiteral("Connection to the host database was lost. You have been logged out.")),
                std::nullopt, AppNotify::kErrorDurationMs);
        }
    });
}

// Builds the column on the left from a table. An entry with a signal emits it when clicked; the
// one for the list has none, because the list is the page it stands on.
QWidget* AccountListScreen::buildSideBar()
{
    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("sideBar"));
    bar->setFixedWidth(240);
    auto* layout = new QVBoxLayout(bar);
    layout->addWidget(new AppLogoFull(32, bar));
    struct Entry {
        const char* id;
        const char* key;
        const char* english;
        void (AccountListScreen::*signal)();
    };
    const Entry entries[] = {
        {"accounts", "navAccounts", "Accounts", nullptr},
        {"create", "createAccount", "Create Account", &AccountListScreen::createRequested},
        {"open", "openDatabase", "Open Database", &AccountListScreen::importRequested},
        {"connect", "connectToDatabase", "Connect to Local Database", &AccountListScreen::connectRequested},
        {"login", "remoteConnectToDatabase", "Remote Connect to Database", &AccountListScreen::cloudSignInRequested},
    };
    for (const Entry& entry : entries) {
        auto* button = new QPushButton(kv::t(QString::fromUtf8(entry.key), QString::fromUtf8(entry.english)), bar);
        button->setObjectName(QStringLiteral("nav_") + QString::fromUtf8(entry.id));
        button->setFlat(true);
        button->setCheckable(true);
        // Buttons with the same parent form one group this way: checking one unchecks the others,
        // so a single entry carries the accent.
        button->setAutoExclusive(true);
        // Wrapping the id in a QByteArray compares the characters. Comparing the bare pointers
        // with a literal would compare addresses.
        button->setChecked(QByteArray(entry.id) == "accounts");
        // Entries of a list, not buttons of a form: only the chosen one carries the accent.
        button->setStyleSheet(
            themedSheet(QStringLiteral("QPushButton { background: transparent; color: palette(text); }"
                                       "QPushButton:checked { background: rgba(16,185,129,40); color: @accent; }")));
        if (entry.signal)
            connect(button, &QPushButton::clicked, this, entry.signal);
        layout->addWidget(button);
    }
    layout->addStretch();
    layout->addWidget(new AppVersionFooter(bar));
    return bar;
}

// Shown when there is no business at all, in contrast to the view for a search without a match.
QWidget* AccountListScreen::buildEmptyView()
{
    auto* view = new QWidget(this);
    view->setObjectName(QStringLiteral("emptyView"));
    auto* layout = new QVBoxLayout(view);
    layout->addStretch();
    layout->addWidget(new QLabel(kv::t(QStringLiteral("noAccountsYet"), QStringLiteral("No accounts yet")), view), 0,
                      Qt::AlignHCenter);
    layout->addWidget(new QLabel(kv::t(QStringLiteral("createAccountToStart"),
                                       QStringLiteral("Create a new account to get started with your POS system")),
                                 view),
                      0, Qt::AlignHCenter);
    auto* create
        = new QPushButton(kv::t(QStringLiteral("createFirstAccount"), QStringLiteral("Create Your First Account")), view);
    create->setObjectName(QStringLiteral("createFirst"));
    connect(create, &QPushButton::clicked, this, &AccountListScreen::createRequested);
    layout->addWidget(create, 0, Qt::AlignHCenter);
    layout->addStretch();
    return view;
}

QWidget* AccountListScreen::buildNoResultsView()
{
    auto* view = new QWidget(this);
    view->setObjectName(QStringLiteral("noResultsView"));
    auto* layout = new QVBoxLayout(view);
    layout->addStretch();
    layout->addWidget(new QLabel(kv::t(QStringLiteral("noMatchingAccounts"), QStringLiteral("No matching accounts")), view), 0,
                      Qt::AlignHCenter);
    layout->addWidget(
        new QLabel(kv::t(QStringLiteral("tryDifferentSearch"), QStringLiteral("Try a different search term")), view), 0,
        Qt::AlignHCenter);
    layout->addStretch();
    return view;
}

// Reads the list anew and always ends in render. If reading throws, the state keeps the businesses
// it had, so the user sees the error above the old list and not an empty page.
void AccountListScreen::load()
{
    try {
        m_state.setAccounts(m_manager.loadAccounts());
        // The old error goes only after the list was read, so it remains on screen through
        // repeated failures.
        m_loadError.reset();
        // The warning passes, but the text is also kept in m_recoveryNotice. Load does not clear
        // that, so the path of the file set aside can still be read and copied after later
        // reloads.
        if (const std::optional<ListRecovery> recovery = m_manager.takeRecovery()) {
            m_recoveryNotice = kv::t(QStringLiteral("businessListSetAside"),
                                     QStringLiteral("The business list could not be read whole. {count} businesses were kept; "
                                                    "the unreadable file was set aside as {path}"),
                                     {{QStringLiteral("count"), QString::number(recovery->kept)},
                                      {QStringLiteral("path"), QDir::toNativeSeparators(recovery->setAsidePath)}});
            AppNotify::warning(*m_recoveryNotice);
        }
        if (const std::optional<ListRecovery> setAside = m_manager.takeSetAsideEntries()) {
            const QString text = kv::t(QStringLiteral("businessEntriesSetAside"),
                                       QStringLiteral("Some entries of the business list could not be read ({count}). "
                                                      "They were set aside in {path}"),
                                       {{QStringLiteral("count"), QString::number(setAside->setAside)},
                                        {QStringLiteral("path"), QDir::toNativeSeparators(setAside->setAsidePath)}});
            // Both kinds of trouble can turn up in one load. The label then shows both texts on
            // separate lines, while the warning that follows carries just the new one.
            m_recoveryNotice = m_recoveryNotice ? *m_recoveryNotice + u'\n' + text : text;
            AppNotify::warning(text);
        }
    } catch (const std::exception& error) {
        m_loadError = QString::fromUtf8(error.what());
    }
    render();
}

void AccountListScreen::setSort(AccountListState::SortBy sort)
{
    m_state.setSort(sort);
    render();
}

void AccountListScreen::setPage(int page)
{
    m_state.setPage(page);
    // The pager that called this is replaced in render: let it finish first.
    QTimer::singleShot(0, this, [this] { render(); });
}

QList<AccountCard*> AccountListScreen::cards() const
{
    // The grid's own: cards of a page left behind wait there for their deletion.
    QList<AccountCard*> shown;
    // The grid also holds the spacer that render adds. It has no widget, so the cast gives null
    // and it is left out.
    for (int i = 0; i < m_grid->count(); ++i)
        if (auto* card = qobject_cast<AccountCard*>(m_grid->itemAt(i)->widget()))
            shown.append(card);
    return shown;
}

void AccountListScreen::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // A resize that leaves the number of columns as it was rebuilds nothing, so dragging the
    // window edge does not replace the cards at each step.
    if (AccountListState::columnsFor(m_views->width() - 24) != m_lastColumns)
        render();
}

// The cards area gets its width from the layout only once the screen is shown, after the
// screen's own resize: the grid follows the area itself.
bool AccountListScreen::eventFilter(QObject* watched, QEvent* event)
{
    // The rebuild is queued, not run inside the resize, since it replaces widgets in the very area
    // that is being laid out. The event itself is only watched and goes on to its receiver.
    if (watched == m_views && event->type() == QEvent::Resize
        && AccountListState::columnsFor(std::max(200, m_views->width() - 24)) != m_lastColumns)
        QTimer::singleShot(0, this, [this] { render(); });
    return QWidget::eventFilter(watched, event);
}

// Rebuilds the page from m_state without touching the disk. The old cards and pager are removed
// before the early returns, so neither of the two empty views leaves cards behind in the grid.
void AccountListScreen::render()
{
    m_error->setVisible(m_loadError.has_value());
    m_error->setText(m_loadError.value_or(QString()));
    m_notice->setVisible(m_recoveryNotice.has_value());
    m_notice->setText(m_recoveryNotice.value_or(QString()));
    // Depends on the whole list and not on the matches: after a search without a result the search
    // field must stay, or the user could not clear it.
    m_toolRow->setVisible(!m_state.accounts().isEmpty());
    m_sortButton->setText(m_state.sort() == AccountListState::SortBy::recent
                              ? kv::t(QStringLiteral("recent"), QStringLiteral("Recent"))
                              : kv::t(QStringLiteral("sortAZ"), QStringLiteral("A–Z")));
    // A card may be the one delivering the event that led here: it goes once that has returned.
    while (QLayoutItem* item = m_grid->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            // Deletion waits for the event loop, so the card is hidden at once; otherwise it would
            // lie under the new ones until then.
            widget->hide();
            widget->deleteLater();
        }
        // takeAt hands over the layout item but not its widget, so the two are released
        // separately.
        delete item;
    }
    while (QLayoutItem* item = m_pagerSlot->takeAt(0)) {
        // The pager is deleted on the spot, not later. That is why setPage, which is called by the
        // pager, must queue its render.
        delete item->widget();
        delete item;
    }
    if (m_state.accounts().isEmpty()) {
        m_views->setCurrentIndex(0);
        return;
    }
    const PageSlice<AccountMeta> page = m_state.shownPage();
    // There are businesses, but the search matched none of them.
    if (page.total == 0) {
        m_views->setCurrentIndex(1);
        return;
    }
    m_views->setCurrentIndex(2);
    // The 24 pixels are kept free beside the cards. A view 824 wide gives 800 to lay out; one only
    // 150 wide, as before the first layout, is counted as 200 so the card width does not shrink
    // further.
    const int contentWidth = std::max(200, m_views->width() - 24);
    // Remembered so that the resize handlers can tell whether the grid has to be rebuilt.
    m_lastColumns = AccountListState::columnsFor(contentWidth);
    const int width = AccountListState::cardWidth(contentWidth);
    const QDateTime now = QDateTime::currentDateTime();
    int index = 0;
    for (const AccountMeta& meta : page.rows) {
        const auto label = AccountListState::lastOpenedLabel(meta.lastAccessed, now);
        // The functions hold their own copy of the entry, since the page it comes from is gone
        // when render returns. An entry with no path counts as having no file, which takes the
        // file actions off its menu.
        auto* card = new AccountCard(
            meta, width, label.text, label.active, !meta.dbPath.isEmpty(), [this, meta] { openAccount(meta); },
            [this, meta](AccountCard::CardAction action) {
                // The card and its menu are still delivering the choice: the action runs after.
                QTimer::singleShot(0, this, [this, meta, action] { runCardAction(meta, action); });
            },
            m_cardsPage);
        // Fills row by row: with three columns the card of index 4 goes to row 4 / 3 = 1, column 4
        // % 3 = 1, the middle of the second row.
        m_grid->addWidget(card, index / m_lastColumns, index % m_lastColumns);
        ++index;
    }
    // The cards keep their width and start at the leading edge; the rest of a row stays empty.
    m_grid->addItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, m_lastColumns);
    // If no pager is returned for this slice, the slot simply stays empty.
    if (ListPager* pager = ListPager::forSlice(
            page, [this](int p) { setPage(p); }, m_cardsPage))
        m_pagerSlot->addWidget(pager);
}

// A remote entry goes to openRemote. A local one must have its file, then a password from the
// cache or from the user, and is opened asynchronously; the result arrives in the callback. The
// ways that end without an open business report openFinished(false).
void AccountListScreen::openAccount(const AccountMeta& meta)
{
    if (meta.isRemote()) {
        // A host without a password opens at once; one with a password asks for it.
        openRemote(meta, QString(), false);
        return;
    }
    if (meta.dbPath.isEmpty() || !QFileInfo::exists(meta.dbPath)) {
        // Asking the password of a file that is not there would be for nothing.
        showRefusal(meta,
                    BusinessFileRefusal(QStringLiteral("databaseFileMissing"),
                                        QStringLiteral("The database file of this business was not found. Use "
                                                       "\"Locate file…\" to point it at the file.")));
        emit openFinished(false);
        return;
    }
    std::optional<QString> password = m_manager.getCachedPassword(meta.id);
    // Remembers where the password came from. Only one typed by the user is subject to the waiting
    // time and counted when it is wrong.
    const bool typed = !password;
    if (!password)
        password = m_askPassword(meta);
    // The wait is tested after the dialog too, so an answer given while it still runs is not tried
    // on the file. waitingForPassword has then already told the user why.
    if (!password || (typed && waitingForPassword(meta))) {
        emit openFinished(false);
        return;
    }
    // The answer can come after the screen is gone. The guarded pointer turns null in that case,
    // and the callback leaves without touching anything.
    QPointer<AccountListScreen> self(this);
    m_manager.openAccountAsync(
        meta, *password, this, [self, meta, typed](std::shared_ptr<BusinessDatabase> db, std::exception_ptr error) {
            if (!self)
                return;
            if (error) {
                // Done for any failure, not just a wrong password. The next attempt then asks the
                // user and does not repeat the same cached password.
                forgetCachedPassword(meta.id);
                try {
                    // Thrown again to sort the error by type. The two known kinds have their own
                    // handling, and the last handler takes everything else, so nothing escapes
                    // into the event loop.
                    std::rethrow_exception(error);
                } catch (const InvalidAccountPasswordException&) {
                    // An outdated password from the cache is no guess by the user and does not
                    // lengthen the wait.
                    if (typed)
                        self->m_delay.wrong(meta.id, QDateTime::currentDateTime());
                    AppNotify::error(kv::t(QStringLiteral("incorrectPassword"), QStringLiteral("Incorrect password.")),
                                     std::nullopt, AppNotify::kErrorDurationMs);
                } catch (const BusinessFileRefusal& refusal) {
                    self->showRefusal(meta, refusal);
                } catch (...) {
                    AppNotify::error(failureText(error), std::nullopt, AppNotify::kErrorDurationMs);
                }
                emit self->openFinished(false);
                return;
            }
            // The right password ends the counting for this business. The database is handed to
            // the owner first, and openFinished follows after that.
            self->m_delay.right(meta.id);
            if (self->m_onOpened)
                self->m_onOpened(db, meta);
            emit self->openFinished(true);
        });
}

// Not a plain question: when it answers yes it has also shown the user the remaining seconds, so
// callers stop without a message of their own.
bool AccountListScreen::waitingForPassword(const AccountMeta& meta)
{
    const int seconds = m_delay.secondsLeft(meta.id, QDateTime::currentDateTime());
    if (seconds <= 0)
        return false;
    AppNotify::error(kv::t(QStringLiteral("wrongPasswordsWait"),
                           QStringLiteral("Too many wrong passwords. Try again in {seconds} s."),
                           {{QStringLiteral("seconds"), QString::number(seconds)}}),
                     std::nullopt, AppNotify::kErrorDurationMs);
    return true;
}

// Asks for the password of a file that an action is about to touch. No value means either that the
// user cancelled or that the wait still runs, and callers end the action in both cases. Whether
// the password is right is found out only by the manager's call.
std::optional<QString> AccountListScreen::filePassword(const AccountMeta& meta, UnlockDialog::Purpose purpose)
{
    std::optional<QString> password = m_askFilePassword(meta, purpose);
    if (!password || waitingForPassword(meta))
        return std::nullopt;
    return password;
}

void AccountListScreen::showRefusal(const AccountMeta& meta, const BusinessFileRefusal& refusal)
{
    // This one refusal means a wrong password, so it counts like a failed unlock. Guessing through
    // a card action thus meets the same wait as guessing when opening.
    if (refusal.key == QLatin1String("databasePasswordDoesNotOpen"))
        m_delay.wrong(meta.id, QDateTime::currentDateTime());
    // The refusal brings its own key and English text, and at most one placeholder with its value
    // to fill in.
    const QString text = refusal.placeholder.isEmpty()
        ? kv::t(refusal.key, refusal.english)
        : kv::t(refusal.key, refusal.english, {{refusal.placeholder, refusal.value}});
    AppNotify::error(text, std::nullopt, AppNotify::kErrorDurationMs);
}

// Queues the reload so that the action in progress, including its message, is finished before the
// cards are rebuilt.
void AccountListScreen::loadLater()
{
    QTimer::singleShot(0, this, [this] { load(); });
}

// Runs one choice from a card's menu. Cancelling a question returns without a message, a finished
// change queues a reload, and failures arrive as exceptions that are turned into text at the end.
// The entry is a copy, so a reload cannot change it during the action.
void AccountListScreen::runCardAction(AccountMeta meta, AccountCard::CardAction action)
{
    // Chosen before the try block so that the handler below can use them. Moving has its own
    // failure text; the other actions share the general one.
    const QString failedKey = action == AccountCard::CardAction::changeLocation ? QStringLiteral("moveDatabaseFailed")
                                                                                : QStringLiteral("cardActionFailed");
    const QString failedText = action == AccountCard::CardAction::changeLocation
        ? QStringLiteral("Failed to move database")
        : QStringLiteral("The business file could not be changed. Nothing was lost; try again.");
    try {
        switch (action) {
        case AccountCard::CardAction::pin:
            // Turns round the state the card was built with: a pinned entry is unpinned, another
            // one pinned.
            m_manager.setPinned(meta.id, !meta.pinned);
            loadLater();
            break;
        case AccountCard::CardAction::openFolder:
            // Only the folder is opened, so this can work even when the file itself is no longer
            // in it.
            if (!m_openFolder(QFileInfo(meta.dbPath).absolutePath()))
                AppNotify::error(kv::t(QStringLiteral("couldNotOpenFolder"), QStringLiteral("Could not open folder")));
            break;
        case AccountCard::CardAction::changeLocation: {
            // Looked up again, because the file may have gone since the menu was built. Done
            // first, so the user does not choose a folder for nothing. The exception goes to the
            // refusal handler of this method.
            if (!QFileInfo::exists(meta.dbPath))
                throw BusinessFileRefusal(QStringLiteral("databaseFileMissing"),
                                          QStringLiteral("The database file of this business was not found. Use "
                                                         "\"Locate file…\" to point it at the file."));
            const QString folder = m_pickFolder();
            if (folder.isEmpty())
                return;
            // A cached password is used without asking. Only when there is none does the user have
            // to type it.
            std::optional<QString> password = m_manager.getCachedPassword(meta.id);
            if (!password)
                password = filePassword(meta, UnlockDialog::Purpose::checkFile);
            if (!password)
                return;
            // A name already taken in the chosen folder is something the user can solve, so it
            // gets its own message here. Other errors pass on to the outer handlers.
            try {
                m_manager.changeDatabaseLocation(meta, folder, password);
                loadLater();
                AppNotify::success(kv::t(QStringLiteral("databaseMoved"), QStringLiteral("Database moved successfully")));
            } catch (const DestinationFileExistsException&) {
                AppNotify::error(kv::t(QStringLiteral("fileExistsAtDestination"),
                                       QStringLiteral("A file with the same name already exists in the selected folder")),
                                 std::nullopt, AppNotify::kErrorDurationMs);
            }
            break;
        }
        case AccountCard::CardAction::locateFile: {
            const QString file = pickExistingFile(m_pickLocateFile);
            if (file.isEmpty())
                return;
            // The cached password is not used for this action: the user has to type the one that
            // fits the chosen file.
            const std::optional<QString> password = filePassword(meta, UnlockDialog::Purpose::checkFile);
            if (!password)
                return;
            const AccountMeta found = m_manager.locateFile(meta, file, *password);
            // Reached only when the manager accepted the file with this password. An exception
            // skips it, and the count of wrong passwords stays.
            m_delay.right(meta.id);
            loadLater();
            AppNotify::success(
                kv::t(QStringLiteral("businessFileLocated"), QStringLiteral("\"{name}\" now uses {path}"),
                      {{QStringLiteral("name"), meta.name}, {QStringLiteral("path"), QDir::toNativeSeparators(found.dbPath)}}));
            break;
        }
        case AccountCard::CardAction::deleteStore: {
            const QString text
                = kv::t(QStringLiteral("deleteBusinessConfirm"),
                        QStringLiteral("Delete \"{name}\" from the list?\n\nIts database file is moved into its backups "
                                       "folder as a dated copy; \"Open Database\" can add it back."),
                        {{QStringLiteral("name"), meta.name}});
            if (!m_confirm(kv::t(QStringLiteral("deleteAccount"), QStringLiteral("Delete Account")), text))
                return;
            // Only someone who knows the business's own password may take it off the list; an
            // entry whose file is gone or lives on another computer holds nothing to protect.
            QString password;
            if (!meta.dbPath.isEmpty() && QFileInfo::exists(meta.dbPath)) {
                // Cancelling here, or a wait that still runs, leaves the entry and its file as
                // they are.
                const std::optional<QString> typed = filePassword(meta, UnlockDialog::Purpose::deleteBusiness);
                if (!typed)
                    return;
                password = *typed;
            }
            // Gives the path of the copy when one was made and nothing when only the entry was
            // taken off the list. The message to the user is chosen by that.
            const std::optional<QString> copy = m_manager.deleteToBackup(meta, password);
            m_delay.right(meta.id);
            loadLater();
            // The user reads the business's name; where its copy lies is for the log.
            if (copy) {
                logDebug("AccountList", QStringLiteral("deleted business kept as ") + QDir::toNativeSeparators(*copy));
                AppNotify::success(kv::t(QStringLiteral("businessDeletedMovedToBackups"),
                                         QStringLiteral("\"{name}\" was deleted and moved to backups."),
                                         {{QStringLiteral("name"), meta.name}}),
                                   {.durationMs = AppNotify::kErrorDurationMs});
            } else
                AppNotify::success(kv::t(QStringLiteral("businessRemovedFromList"),
                                         QStringLiteral("\"{name}\" was removed from the list."),
                                         {{QStringLiteral("name"), meta.name}}));
            break;
        }
        }
    } catch (const BusinessFileRefusal& refusal) {
        // Caught ahead of the general handler, because a refusal carries a text meant for the user
        // and may have to be counted as a wrong password.
        showRefusal(meta, refusal);
    } catch (const std::exception& error) {
        // The details go to the log; the user reads a sentence in their own language.
        logDebug("AccountList", QStringLiteral("card action failed: ") + QString::fromUtf8(error.what()));
        AppNotify::error(kv::t(failedKey, failedText), std::nullopt, AppNotify::kErrorDurationMs);
    }
}

// Tries the host with the given password and calls itself again for as long as the host refuses it
// and the user types another. The first call passes false, so the first question comes without a
// hint of a refusal; from the second call on the flag is true and the dialog is told so.
void AccountListScreen::openRemote(const AccountMeta& meta, const QString& password, bool refusedBefore)
{
    QPointer<AccountListScreen> self(this);
    m_manager.openRemoteAccount(meta, password, this,
                                [self, meta, refusedBefore](std::shared_ptr<AppDatabase> db, std::exception_ptr error) {
                                    // The connection can take longer than the screen lives, so the
                                    // callback does nothing once the screen is gone.
                                    if (!self)
                                        return;
                                    if (!error) {
                                        if (self->m_onRemoteOpened)
                                            self->m_onRemoteOpened(db, meta);
                                        emit self->openFinished(true);
                                        return;
                                    }
                                    try {
                                        std::rethrow_exception(error);
                                    } catch (const LiveConnectException& failure) {
                                        if (failure.isAuthError()) {
                                            const std::optional<QString> typed = self->m_askHostPassword(refusedBefore);
                                            // The question can stay open for a long time, and the
                                            // screen may be gone when it returns, hence the second
                                            // test.
                                            if (!self)
                                                return;
                                            if (!typed) {
                                                emit self->openFinished(false);
                                                return;
                                            }
                                            self->openRemote(meta, *typed, true);
                                            // Leaves without openFinished, because the new attempt
                                            // will send it. A password typed twice therefore still
                                            // ends in one signal for the whole opening.
                                            return;
                                        }
                                        // Trouble other than the password, such as a host that
                                        // cannot be reached, is not tried again; it is shown, and
                                        // the opening ends as failed.
                                        AppNotify::error(failure.shownText(), std::nullopt, AppNotify::kErrorDurationMs);
                                    } catch (...) {
                                        AppNotify::error(failureText(error), std::nullopt, AppNotify::kErrorDurationMs);
                                    }
                                    emit self->openFinished(false);
                                });
}

// Takes a file chosen by the user into the list under a name and with its password. Cancelling
// either question ends it without a trace. An error is shown with its reason, and the list is then
// not read again.
void AccountListScreen::runImport()
{
    const QString source = pickExistingFile(m_pickImportFile);
    if (source.isEmpty())
        return;
    // The name proposed in the dialog is derived from the file's name without its folder.
    const std::optional<ImportDetails> details
        = m_askImportDetails(AccountListState::proposedImportName(QFileInfo(source).fileName()));
    if (!details)
        return;
    QString name = details->name.trimmed();
    // A name of nothing but spaces is empty after trimming and gets the general one, so an import
    // is not stored with a blank name.
    if (name.isEmpty())
        name = kv::t(QStringLiteral("importedDb"), QStringLiteral("Imported DB"));
    try {
        const AccountMeta imported = m_manager.importDatabase(source, name, details->password);
        // Reloaded directly and not queued: this does not start from a card, so no widget that
        // render deletes is still at work.
        load();
        // The import works on a copy: say where it is, so no one goes on using the original.
        AppNotify::success(kv::t(QStringLiteral("importedSuccessfully"), QStringLiteral("\"{name}\" imported successfully!"),
                                 {{QStringLiteral("name"), name}}),
                           {.message = kv::t(QStringLiteral("importedCopyLocation"),
                                             QStringLiteral("The business now lives in {path}. The chosen file is left as it "
                                                            "was; later changes go to the copy only."),
                                             {{QStringLiteral("path"), QDir::toNativeSeparators(imported.dbPath)}}),
                            .durationMs = AppNotify::kErrorDurationMs});
    } catch (const std::exception& error) {
        AppNotify::error(kv::t(QStringLiteral("importFailed"), QStringLiteral("Import failed")) + QStringLiteral(": ")
                             + AppNotify::withoutExceptionPrefix(QString::fromUtf8(error.what())),
                         std::nullopt, AppNotify::kErrorDurationMs);
    }
}

void AccountListScreen::runConnect()
{
    // When this function is set it takes the place of the built-in page. Both ways end alike: a
    // chosen entry is opened at once, and without one the list is read again.
    if (m_connectPage) {
        const std::optional<AccountMeta> entry = m_connectPage();
        if (entry)
            openAccount(*entry);
        else
            load();
        return;
    }
    auto* screen = new ConnectDatabaseScreen(m_manager, this);
    // closePage has already reloaded the list, so no separate load is needed for a page closed
    // without an entry. The opening starts only after the list is back on top, so its messages and
    // questions appear over the list.
    connect(screen, &ConnectDatabaseScreen::finished, this, [this, screen](std::optional<AccountMeta> entry) {
        closePage(screen);
        if (entry)
            openAccount(*entry);
    });
    showPage(screen);
}

// The wizard reports only that it is finished. A business it created shows up through the reload
// in closePage.
void AccountListScreen::openCreate()
{
    auto* wizard = new CreateAccountScreen(m_manager, this);
    connect(wizard, &CreateAccountScreen::finished, this, [this, wizard] { closePage(wizard); });
    showPage(wizard);
}

void AccountListScreen::openCloudSignIn()
{
    auto* screen = new CloudLoginScreen(m_manager, m_cloudSetup, this);
    connect(screen, &CloudLoginScreen::closed, this, [this, screen] { closePage(screen); });
    showPage(screen);
}

// Null while the list itself is showing, so a caller can tell whether another page lies over it.
QWidget* AccountListScreen::currentPage() const
{
    QWidget* shown = m_pages->currentWidget();
    return shown == m_listPage ? nullptr : shown;
}

// For each page shown this way closePage has to be called, otherwise it stays in the stack.
void AccountListScreen::showPage(QWidget* page)
{
    m_pages->addWidget(page);
    m_pages->setCurrentWidget(page);
}

// Whichever way a page closes, the list is read again.
void AccountListScreen::closePage(QWidget* page)
{
    // Taking the page out of the layout does not delete it. It is deleted later, not now, because
    // closing is usually started by the page's own signal, which is still being delivered.
    m_pages->removeWidget(page);
    page->deleteLater();
    m_pages->setCurrentWidget(m_listPage);
    load();
}

// Builds the menu from the languages that have preloaded translations, with the current one
// ticked. The button's text is the code in capitals, so "en" is shown as EN.
QToolButton* AccountListScreen::buildLanguageButton()
{
    // No workspace yet: the list carries its own language switch; nothing is saved.
    auto* button = new QToolButton(this);
    button->setObjectName(QStringLiteral("languageButton"));
    button->setAutoRaise(true);
    button->setPopupMode(QToolButton::InstantPopup);
    button->setText(localePod().get().toUpper());
    button->setToolTip(kv::t(QStringLiteral("language"), QStringLiteral("Language")));
    auto* menu = new QMenu(button);
    const QList<QString> codes = TranslationCache::preloaded().keys();
    for (const AccountListState::LanguageItem& item : AccountListState::languageItems(localePod().get(), codes)) {
        const QString mark = item.current ? QStringLiteral("✓") : QStringLiteral("🌐");
        QAction* action = menu->addAction(mark + QStringLiteral("  ") + item.label + QStringLiteral(" (") + item.code + u')');
        action->setObjectName(QStringLiteral("language_") + item.code);
        // Copied for the handler, since the loop's item does not last until the click. The queued
        // change belongs to the application object and not to this screen, so it still runs if the
        // screen is replaced first.
        const QString code = item.code;
        // Later: the list is rebuilt in the new language, and this menu with it.
        connect(action, &QAction::triggered, this, [code] { QTimer::singleShot(0, qApp, [code] { localePod().set(code); }); });
    }
    button->setMenu(menu);
    return button;
}
