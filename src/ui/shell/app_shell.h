#pragma once

#include "ui/shell/module_shortcuts.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class LiveQuery;
class PermissionState;
class QKeyEvent;
class QScrollArea;
class QStackedWidget;
class RouteAccessGate;
class Router;
class Sidebar;
class SyncStateHolder;
class TopBar;

// The frame around every page of the workspace: the sidebar (a drawer below 1024 pixels),
// the top bar and the page behind the business-phone barrier and the route access gate. It
// owns the workspace's key bindings, the theme and full-screen toggles, runs the workspace
// repairs for each opened business and tenant, and tells the sync engine which tables the
// page needs first.
class AppShell : public QWidget {
    Q_OBJECT
public:
    static constexpr int wideWidth = 1024;
    static constexpr int drawerWidth = 260;

    struct Hooks {
        std::function<void(const QStringList& tables)> prioritizeTables;
        std::function<void()> syncNow;
        std::function<void()> signOut;
        std::function<void()> switchUser;
        // The sync engine's state, which the top bar's chip and the sidebar's sync row follow.
        SyncStateHolder* syncState = nullptr;
    };

    AppShell(Router& router, PermissionState& permissions, Hooks hooks, QWidget* parent = nullptr);
    ~AppShell() override;

    // The page of the current location (a path without query); the shell takes it.
    void setPage(const QString& location, QWidget* page);
    // Builds the sidebar and the top bar again (language, theme or layout changed).
    void rebuildChrome();

    // The workspace's key bindings; true when one or more of them ran.
    bool handleKey(const QKeyEvent& event);

    bool wide() const { return width() >= wideWidth; }
    bool drawerOpen() const { return m_drawerOpen; }
    void setDrawerOpen(bool open);
    bool collapsed() const { return m_collapsed; }
    bool fullScreen() const { return m_fullScreen; }
    void toggleFullScreen();
    void toggleTheme();

    Sidebar* sidebar() const { return m_sidebar; }
    Sidebar* drawerSidebar() const { return m_drawerSidebar; }
    TopBar* topBar() const { return m_topBar; }
    RouteAccessGate* gate() const;
    // The area the page lives in: as wide as the window leaves it.
    QScrollArea* pageArea() const { return m_pageArea; }
    QString location() const { return m_location; }
    const ShortcutMap& shortcuts() const { return m_shortcuts; }
    bool shortcutsLoaded() const { return m_shortcutsLoaded; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void go(const QString& route);
    void runRepairs();
    void watchShortcuts();
    void placeDrawer();

    Router& m_router;
    PermissionState& m_permissions;
    Hooks m_hooks;
    bool m_collapsed = false;
    bool m_drawerOpen = false;
    bool m_fullScreen = false;
    bool m_wasWide = true;
    bool m_shownOnce = false;
    std::optional<QString> m_lastLocation;
    QString m_location;
    ShortcutMap m_shortcuts;
    bool m_shortcutsLoaded = false;
    std::shared_ptr<LiveQuery> m_shortcutWatch;

    QWidget* m_sidebarSlot = nullptr;
    QWidget* m_topBarSlot = nullptr;
    Sidebar* m_sidebar = nullptr;
    TopBar* m_topBar = nullptr;
    QScrollArea* m_pageArea = nullptr;
    QStackedWidget* m_pageHost = nullptr;
    QPointer<RouteAccessGate> m_gate;
    QPointer<QWidget> m_pageFrame; // the phone barrier around the gate
    QWidget* m_drawer = nullptr;   // the scrim with the sidebar over it
    Sidebar* m_drawerSidebar = nullptr;
    QPointer<QWidget> m_watchedWindow;
};
