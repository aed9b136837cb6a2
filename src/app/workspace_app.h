#pragma once

#include "platform/sync/sync_state.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class AppShell;
class PermissionState;
class QStackedLayout;
class Router;

// The opening steps that mend a business as it opens (expense journals misposted to cost of goods
// sold, the depot's missing journals); installed once by the program before any business opens.
void installOpeningRepairs();

// The application while a business is open: the router's current page, inside the workspace
// shell for shell routes and on its own for the four pages outside it, behind the route access
// gate either way. It installs the translate hook, follows the language and its direction,
// scales text with the window width, and turns a back request into a step back through the
// history, a step to the dashboard, or the question whether to close the program.
class WorkspaceApp : public QWidget {
    Q_OBJECT
public:
    struct Hooks {
        std::function<void(const QStringList& tables)> prioritizeTables;
        std::function<void()> syncNow;
        // What the sync chip and the sidebar's sync row show.
        QPointer<SyncStateHolder> syncState;
        // The exit question; the dialog unless replaced (tests).
        std::function<bool(QWidget*)> confirmExit;
        // Closes the program once the user confirmed.
        std::function<void()> closeApplication;
    };

    explicit WorkspaceApp(Hooks hooks = {}, QWidget* parent = nullptr);
    ~WorkspaceApp() override;

    Router& router() const { return m_router; }
    AppShell* shell() const;
    // The page shown now, inside or outside the shell.
    QWidget* currentPage() const { return m_page; }
    // The back request of the platform (Alt+Left, the Back key or the mouse's back button).
    void requestBack();

    // Signs out, closes the business and returns to the business list; stops at the first
    // step that fails.
    static void signOutToAccountList();

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showCurrent();
    void installTranslateHook();
    void applyDirection();

    Hooks m_hooks;
    Router& m_router;
    PermissionState& m_permissions;
    QStackedLayout* m_stack = nullptr;
    QPointer<AppShell> m_shell;
    QPointer<QWidget> m_outside;
    QPointer<QWidget> m_page;
    // Counts the pages built, so that a redraw asked for before a later page was built is dropped.
    quint64 m_pagesBuilt = 0;
    double m_baseFontSize = 0;
};
