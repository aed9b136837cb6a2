/*
 * Builds the chrome around a page and keeps it in step with the window, the route, the theme and
 * the language. The constructor lays out empty slots once; after that setPage() swaps the page,
 * and rebuildChrome() replaces the sidebar and top bar in their slots and ends in placeDrawer().
 * Clicks that change the layout set a member such as m_collapsed and queue a rebuild, so the
 * widget that sent the click can finish first. Keys, clicks and the access gate navigate through
 * go(), which only asks the router; m_location changes in setPage() alone.
 */
#include "ui/shell/app_shell.h"

#include "base/localization/translate.h"
#include "database/app_database.h"
#include "platform/router/router.h"
#include "session/app_state.h"
#include "session/permission_checks.h"
#include "session/permission_state.h"
#include "session/signed_in_session.h"
#include "ui/shell/lang_switcher.h"
#include "ui/shell/local_host_keeper.h"
#include "ui/shell/route_access_gate.h"
#include "ui/shell/shell_tables.h"
#include "ui/shell/sidebar.h"
#include "ui/shell/sidebar_modules.h"
#include "ui/shell/top_bar.h"
#include "ui/shell/workspace_repairs.h"
#include "ui/theme/theme_mode.h"
#include "ui/theme/theme_prefs.h"
#include "ui/widgets/app_notify.h"
#include "ui/widgets/business_phone_gate.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The keypad bit is left out, so Ctrl with a digit on the number pad still compares equal to
// Qt::ControlModifier.
constexpr Qt::KeyboardModifiers bindingModifiers = Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier | Qt::MetaModifier;

Qt::KeyboardModifiers held(const QKeyEvent& event)
{
    return event.modifiers() & bindingModifiers;
}

// The scrim of the drawer: a tap beside the sidebar closes it.
class Scrim : public QWidget {
public:
    Scrim(std::function<void()> onTap, QWidget* parent)
        : QWidget(parent)
        , m_onTap(std::move(onTap))
    {
        setObjectName(QStringLiteral("drawerScrim"));
        setAttribute(Qt::WA_StyledBackground, true);
        setStyleSheet(QStringLiteral("#drawerScrim { background: rgba(0, 0, 0, 138); }"));
    }

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        event->accept();
        m_onTap();
    }

private:
    std::function<void()> m_onTap;
};

// Takes a widget out of sight and out of its parent at once, but deletes it from the event loop,
// since it may still be handling the event that led here. Null is allowed.
void retire(QWidget* widget)
{
    if (!widget)
        return;
    widget->hide();
    widget->setParent(nullptr);
    widget->deleteLater();
}

} // namespace

AppShell::AppShell(Router& router, PermissionState& permissions, Hooks hooks, QWidget* parent)
    : QWidget(parent)
    , m_router(router)
    , m_permissions(permissions)
    , m_hooks(std::move(hooks))
{
    setObjectName(QStringLiteral("appShell"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    m_sidebarSlot = new QWidget(this);
    auto* sidebarLayout = new QVBoxLayout(m_sidebarSlot);
    sidebarLayout->setContentsMargins(0, 0, 0, 0);
    auto* column = new QWidget(this);
    auto* columnLayout = new QVBoxLayout(column);
    columnLayout->setContentsMargins(0, 0, 0, 0);
    columnLayout->setSpacing(0);
    m_topBarSlot = new QWidget(column);
    auto* topLayout = new QVBoxLayout(m_topBarSlot);
    topLayout->setContentsMargins(0, 0, 0, 0);
    // The page gets the width the window has beside the sidebar, never more: a page that needs
    // more scrolls sideways instead of pushing the window past the screen. Each screen picks its
    // narrow layout from the width it is given here.
    m_pageArea = new QScrollArea(column);
    m_pageArea->setObjectName(QStringLiteral("pageArea"));
    m_pageArea->setFrameShape(QFrame::NoFrame);
    m_pageArea->setWidgetResizable(true);
    m_pageHost = new QStackedWidget;
    m_pageArea->setWidget(m_pageHost);
    m_pageArea->viewport()->setAutoFillBackground(false);
    columnLayout->addWidget(m_topBarSlot);
    columnLayout->addWidget(m_pageArea, 1);
    row->addWidget(m_sidebarSlot);
    row->addWidget(column, 1);
    // The width at construction is the starting point for resizeEvent(), which rebuilds only when
    // the 1024 pixel limit is crossed: 1100 to 1000 does, 1100 to 1050 does not.
    m_wasWide = wide();
    // Only an open drawer is built again here when the rights change; the fixed sidebar was handed
    // the same PermissionState and is left in place.
    connect(&m_permissions, &PermissionState::changed, this, [this] {
        if (m_drawerSidebar)
            placeDrawer();
    });
    watchShortcuts();
    runRepairs();
    rebuildChrome();
}

AppShell::~AppShell()
{
    // The window can outlive the shell, so the filter is taken off. If the window went first, the
    // QPointer is null.
    if (m_watchedWindow)
        m_watchedWindow->removeEventFilter(this);
}

RouteAccessGate* AppShell::gate() const
{
    return m_gate;
}

void AppShell::runRepairs()
{
    // Once per opened business and signed-in tenant, however often the shell is made again.
    static WorkspaceRepairRunner runner;
    try {
        runner.runFor(dbProvider().get(), signedInTenantId());
    } catch (const std::exception&) {
        // No business open: nothing to repair.
    }
}

// Runs once, from the constructor. Without an open business no watch is started, and the shortcut
// map stays empty for the life of this shell.
void AppShell::watchShortcuts()
{
    std::shared_ptr<AppDatabase> db;
    try {
        db = dbProvider().get();
    } catch (const std::exception&) {
        return;
    }
    // The callbacks capture this, so the query handle is a member and is let go together with the
    // shell. A failed read drops the bindings read earlier instead of keeping stale ones.
    m_shortcutWatch = db->watch(
        {QStringLiteral("pos_settings")}, [](AppDatabase& database) { return readModuleShortcutSetting(database); },
        [this](const std::optional<QString>& stored) {
            m_shortcuts = resolveShortcuts(stored);
            m_shortcutsLoaded = true;
        },
        [this](std::exception_ptr) {
            m_shortcuts.clear();
            m_shortcutsLoaded = false;
        });
}

void AppShell::setPage(const QString& location, QWidget* page)
{
    m_location = location;
    // Asked again for each page, because a tenant may have signed in since the shell was made.
    runRepairs();
    // The last location is an optional, so the first page counts as a change even when its
    // location is empty. Setting a page again at the same location sends no new priority.
    if (m_lastLocation != location) {
        m_lastLocation = location;
        const QStringList tables = tablesForRoute(location);
        if (!tables.isEmpty() && m_hooks.prioritizeTables) {
            QPointer<AppShell> self(this);
            // Waits for the event loop, so the page is in place before the hook is called. The
            // tables are copied into the callback because the local list is gone by then.
            QTimer::singleShot(0, this, [self, tables] {
                if (self && self->m_hooks.prioritizeTables)
                    self->m_hooks.prioritizeTables(tables);
            });
        }
    }
    if (m_pageFrame) {
        // removeWidget() does not delete the frame, so it is deleted separately, and later, as the
        // call may come from a click inside the old page.
        m_pageHost->removeWidget(m_pageFrame);
        m_pageFrame->deleteLater();
    }
    // The page sits in the gate and the gate in the barrier, so replacing the barrier replaces all
    // three. m_gate is kept apart only so that gate() can reach the inner one.
    auto* gate = new RouteAccessGate(location, page, m_permissions);
    connect(gate, &RouteAccessGate::dashboardRequested, this, [this] { go(QStringLiteral("/dashboard")); });
    auto* barrier = new BusinessPhoneGate(gate);
    m_gate = gate;
    m_pageFrame = barrier;
    m_pageHost->addWidget(barrier);
    m_pageHost->setCurrentWidget(barrier);
    rebuildChrome();
}

void AppShell::rebuildChrome()
{
    const bool isWide = wide();
    const bool dark = themeModePod().get() != ThemeMode::Light;
    // Later: the chrome being replaced may be the sender of the click that got us here.
    retire(m_sidebar);
    // A narrow shell makes no new sidebar below, so the pointer must not keep the retired one. The
    // top bar is made in both layouts and its pointer is overwritten.
    m_sidebar = nullptr;
    retire(m_topBar);
    Sidebar::Options side;
    side.collapsed = m_collapsed;
    side.location = m_location;
    side.permissions = &m_permissions;
    side.go = [this](const QString& route) { go(route); };
    side.toggle = [this] {
        m_collapsed = !m_collapsed;
        QTimer::singleShot(0, this, &AppShell::rebuildChrome);
    };
    side.cycleLocale = [] { chooseLanguage(nextLanguageCode(localePod().get(), offeredLanguages())); };
    side.signOut = m_hooks.signOut;
    side.switchUser = m_hooks.switchUser;
    side.syncNow = m_hooks.syncNow;
    side.syncState = m_hooks.syncState;
    if (isWide) {
        m_sidebar = new Sidebar(side, m_sidebarSlot);
        m_sidebarSlot->layout()->addWidget(m_sidebar);
        m_sidebarSlot->show();
    } else {
        m_sidebarSlot->hide();
    }
    TopBar::Options top;
    top.title = pageTitleText(m_location);
    top.desktopExtras = isWide;
    top.fullScreen = isWide && m_fullScreen;
    top.dark = dark;
    // The two layouts offer different controls: a wide bar can switch full screen, a narrow one
    // has the menu that opens the drawer.
    if (isWide)
        top.toggleFullScreen = [this] { toggleFullScreen(); };
    else
        top.menu = [this] { setDrawerOpen(true); };
    top.toggleTheme = [this] { toggleTheme(); };
    top.openReminders = [this] { go(QStringLiteral("/journal")); };
    top.syncNow = m_hooks.syncNow;
    top.syncState = m_hooks.syncState;
    m_topBar = new TopBar(top, m_topBarSlot);
    m_topBarSlot->layout()->addWidget(m_topBar);
    // The page colour comes from the application's palette, so a theme switch repaints it;
    // a colour fixed on the shell would stay behind and hide the new theme's text.
    setAutoFillBackground(true);
    // From 1024 pixels up the fixed sidebar takes over, so an open drawer is closed. In a narrow
    // window it stays open, and the call below builds it again with the new language and theme.
    if (isWide)
        m_drawerOpen = false;
    placeDrawer();
}

void AppShell::setDrawerOpen(bool open)
{
    // Opening is ignored in a wide window; closing is accepted at any width.
    if (open && wide())
        return;
    m_drawerOpen = open;
    placeDrawer();
}

// Brings the drawer in line with m_drawerOpen by always starting over. The sidebar is a child of
// the scrim and goes with it, so both pointers are cleared together.
void AppShell::placeDrawer()
{
    retire(m_drawer);
    m_drawer = nullptr;
    m_drawerSidebar = nullptr;
    if (!m_drawerOpen)
        return;
    // Put off to the event loop, because the caller is the scrim or the sidebar that closing
    // retires.
    auto close = [this] { QTimer::singleShot(0, this, [this] { setDrawerOpen(false); }); };
    m_drawer = new Scrim(close, this);
    m_drawer->setGeometry(rect());
    Sidebar::Options side;
    side.location = m_location;
    side.width = drawerWidth;
    side.permissions = &m_permissions;
    side.go = [this](const QString& route) { go(route); };
    side.toggle = close;
    side.afterNavigation = close;
    side.cycleLocale = [] { chooseLanguage(nextLanguageCode(localePod().get(), offeredLanguages())); };
    side.signOut = m_hooks.signOut;
    side.switchUser = m_hooks.switchUser;
    side.syncNow = m_hooks.syncNow;
    side.syncState = m_hooks.syncState;
    m_drawerSidebar = new Sidebar(side, m_drawer);
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    // The drawer sits at the side where reading starts. In a right-to-left window 800 pixels wide
    // it begins at 800 - 260 = 540 and ends at the right edge.
    m_drawerSidebar->setGeometry(rtl ? width() - drawerWidth : 0, 0, drawerWidth, height());
    m_drawer->show();
    // The scrim is in no layout and covers the whole shell, so it has to be above the sidebar slot
    // and the page to catch taps.
    m_drawer->raise();
}

void AppShell::go(const QString& route)
{
    m_router.go(route);
}

void AppShell::toggleTheme()
{
    // Any mode other than Dark becomes Dark; only Dark leads to Light.
    const ThemeMode next = themeModePod().get() == ThemeMode::Dark ? ThemeMode::Light : ThemeMode::Dark;
    themeModePod().set(next); // the workspace redraws its page and this chrome
    ThemePrefs::save(next);
}

void AppShell::toggleFullScreen()
{
    QWidget* top = window();
    // Asks the window and not m_fullScreen, since the state can also be changed from outside the
    // shell.
    const bool now = top->isFullScreen();
    if (now)
        top->showNormal();
    else
        top->showFullScreen();
    m_fullScreen = !now;
    QTimer::singleShot(0, this, &AppShell::rebuildChrome);
}

// The checks do not exclude one another: a key press that fits a fixed binding and a stored one
// runs both, and the result tells whether at least one ran.
bool AppShell::handleKey(const QKeyEvent& event)
{
    if (event.type() != QEvent::KeyPress)
        return false;
    bool ran = false;
    const int key = event.key();
    const Qt::KeyboardModifiers mods = held(event);
    if (key == Qt::Key_Escape && mods == Qt::NoModifier && m_drawerOpen) {
        setDrawerOpen(false);
        ran = true;
    }
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && mods == (Qt::ControlModifier | Qt::ShiftModifier)) {
        toggleFullScreen();
        ran = true;
    }
    if (key >= Qt::Key_1 && key <= Qt::Key_9 && mods == Qt::ControlModifier) {
        const auto& modules = sidebarModules();
        // Ctrl+3 gives index 2, the third module of the sidebar.
        go(modules[key - Qt::Key_1].route);
        ran = true;
    }
    // Until the rights are ready nothing is refused here: the route is opened, and the gate that
    // setPage() puts around the page has the same permissions to decide by.
    const bool rightsKnown = m_permissions.phase() == PermissionState::Phase::ready;
    for (const auto& [id, binding] : m_shortcuts) {
        if (!binding)
            continue;
        const std::optional<ShortcutAction> action = shortcutActionById(id);
        if (!action || !action->route)
            continue;
        if (!binding->matches(event))
            continue;
        // Set before the rights are checked, so a refused shortcut still counts as handled.
        ran = true;
        if (rightsKnown && !canOpenRoute(m_permissions, *action->route)) {
            // Told as the guarded page tells it, instead of a key that does nothing.
            AppNotify::error(kv::t(QStringLiteral("noPermissionTitle"), QStringLiteral("No permission")),
                             kv::t(QStringLiteral("noPermissionView"),
                                   QStringLiteral("Your role can't open this page. Ask an admin to give your role Read on it.")));
            continue;
        }
        go(*action->route);
    }
    return ran;
}

void AppShell::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (wide() != m_wasWide) {
        m_wasWide = wide();
        rebuildChrome();
        // The rebuild has already placed the drawer for the new size, or closed it.
        return;
    }
    if (m_drawer) {
        m_drawer->setGeometry(rect());
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        m_drawerSidebar->setGeometry(rtl ? width() - drawerWidth : 0, 0, drawerWidth, height());
    }
}

void AppShell::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The shell can be shown in another window than before, so the filter moves with it, and the
    // full-screen state is read afresh because changes made before the filter was installed went
    // unseen.
    if (window() != m_watchedWindow) {
        if (m_watchedWindow)
            m_watchedWindow->removeEventFilter(this);
        m_watchedWindow = window();
        m_watchedWindow->installEventFilter(this);
        m_fullScreen = m_watchedWindow->isFullScreen();
    }
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    // After the first frame: the host of a local business (it stays with the business).
    QPointer<AppShell> self(this);
    QTimer::singleShot(0, this, [self] {
        if (self)
            localHostKeeper().workspaceShown();
    });
}

bool AppShell::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_watchedWindow && event->type() == QEvent::WindowStateChange) {
        const bool now = m_watchedWindow->isFullScreen();
        // Minimising also changes the window state; comparing first avoids a rebuild when full
        // screen did not change.
        if (now != m_fullScreen) {
            m_fullScreen = now;
            QTimer::singleShot(0, this, &AppShell::rebuildChrome);
        }
    }
    // The event is only observed and passed on, so the window still handles it.
    return QWidget::eventFilter(watched, event);
}
