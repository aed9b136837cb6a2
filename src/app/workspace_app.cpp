#include "app/workspace_app.h"

#include "app/report_environment_fill.h"

#include "base/localization/translate.h"
#include "base/log.h"
#include "domain/accounting/expense_coa_account.h"
#include "domain/depot/depot_journals.h"
#include "features/business_list/connect_database_screen.h"
#include "features/catalogue/catalogue_screens.h"
#include "features/dashboard/dashboard_screens.h"
#include "features/assets/assets_screens.h"
#include "features/depot/depot_screens.h"
#include "features/documents/documents_screens.h"
#include "features/expenses/expenses_screens.h"
#include "features/gl/gl_screens.h"
#include "features/hr/hr_screens.h"
#include "features/parties/parties_screens.h"
#include "features/pos/pos_screens.h"
#include "features/production/formula_screen.h"
#include "features/production/production_screens.h"
#include "features/purchases/purchases_screens.h"
#include "features/reports/reports_screens.h"
#include "features/sales/sale_print.h"
#include "features/sales/sales_screens.h"
#include "features/services/services_screens.h"
#include "features/shareholders/shareholders_screens.h"
#include "features/settings/settings_screens.h"
#include "features/stock/stock_screens.h"
#include "features/users/users_routes.h"
#include "platform/business_files/account_manager.h"
#include "platform/business_files/active_account.h"
#include "platform/router/back_request.h"
#include "platform/router/nav_history.h"
#include "platform/router/router.h"
#include "print/sales_invoice_print_seam.h"
#include "session/active_languages.h"
#include "session/app_state.h"
#include "session/auth/auth_notifier.h"
#include "session/business_opening.h"
#include "session/router_provider.h"
#include "session/signed_in_session.h"
#include "session/translation_cache.h"
#include "ui/shell/app_shell.h"
#include "ui/shell/exit_confirmation.h"
#include "ui/shell/kestrovan_app.h"
#include "ui/shell/route_access_gate.h"
#include "ui/shell/screen_registry.h"
#include "ui/shell/text_scale.h"
#include "ui/theme/theme_mode.h"
#include "ui/widgets/unsaved_input.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStackedLayout>
#include <QVBoxLayout>
#include <QTimer>

namespace {

bool isBackRequest(const QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<const QKeyEvent*>(event);
        const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
        return key->key() == Qt::Key_Back || (key->key() == Qt::Key_Left && mods == Qt::AltModifier);
    }
    if (event->type() == QEvent::MouseButtonPress)
        return static_cast<const QMouseEvent*>(event)->button() == Qt::BackButton;
    return false;
}

// The business list's connect page over the workspace, waited for: the business of the host it
// reached, or none when the user went back. The entry is neither added to the list nor saved.
std::optional<AccountMeta> openConnectPage(QWidget* parent)
{
    AccountManager manager;
    manager.loadAccounts();
    QDialog page(parent ? parent->window() : nullptr);
    page.setObjectName(QStringLiteral("connectPage"));
    page.setWindowTitle(kv::t(QStringLiteral("connectToAnotherDevice")));
    auto* layout = new QVBoxLayout(&page);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* screen = new ConnectDatabaseScreen(manager, &page);
    layout->addWidget(screen);
    std::optional<AccountMeta> reached;
    QObject::connect(screen, &ConnectDatabaseScreen::finished, &page, [&reached, &page](std::optional<AccountMeta> entry) {
        reached = std::move(entry);
        page.accept();
    });
    if (parent)
        page.resize(parent->window()->size());
    page.exec();
    return reached;
}

} // namespace

void installOpeningRepairs()
{
    setOpeningStepHook(QStringLiteral("repairMispostedExpenseJournals"),
                       [](AppDatabase& db) { repairMispostedExpenseJournals(db); });
    // The depot's missing journals are posted again at every opening of a local business.
    setOpeningStepHook(QStringLiteral("backfillDepotJournals"), [](AppDatabase& db) { backfillDepotJournals(db); });
}

WorkspaceApp::WorkspaceApp(Hooks hooks, QWidget* parent)
    : QWidget(parent)
    , m_hooks(std::move(hooks))
    , m_router(routerProvider())
    , m_permissions(currentPermissions())
{
    setObjectName(QStringLiteral("workspaceApp"));
    static const bool screensRegistered
        = (registerUsersScreens(), registerSalesScreens(), registerCatalogueScreens(), registerGlScreens(),
           registerStockScreens(), registerReportsScreens(&fillReportEnvironment), registerPosScreens(), registerPurchasesScreens(),
           registerPartiesScreens(),
           registerDashboardScreens({&openConnectPage, [] { QTimer::singleShot(0, qApp, &WorkspaceApp::signOutToAccountList); }}),
           registerExpensesScreens(), registerHrScreens(), registerServicesScreens(), registerDepotScreens(&fillReportEnvironment), registerFormulaScreens(),
           registerProductionScreens(), registerDocumentsScreens(), registerShareholdersScreens(), registerAssetsScreens(),
           registerSettingsScreens([] { QTimer::singleShot(0, qApp, &WorkspaceApp::signOutToAccountList); }),
           installAccountFormOpener(&openNewAccountForm),
           installSalesInvoicePdfBuilder([](const QString& customerName, const SalesInvoice& invoice, const QString& languageCode,
                                            const PageFormat& format) {
               return buildSalesInvoiceDocument(customerName, invoice, languageCode, format, InvoicePrintRef::fromApplication());
           }),
           true);
    (void)screensRegistered;
    if (!m_hooks.confirmExit)
        m_hooks.confirmExit = [](QWidget* parent) { return showExitConfirmation(parent); };
    if (!m_hooks.closeApplication)
        m_hooks.closeApplication = [this] { window()->close(); };
    m_baseFontSize = QApplication::font().pointSizeF();
    m_stack = new QStackedLayout(this);
    connect(&m_router, &Router::locationChanged, this, &WorkspaceApp::showCurrent);
    // After the language's dependents (texts, direction) have dropped what they held.
    connect(&localePod(), &StateNode::changed, this, [this] {
        QTimer::singleShot(0, this, [this] {
            installTranslateHook();
            applyDirection();
            showCurrent();
        });
    });
    // Screens pick their colours when they are built: a new theme builds the page anew, after
    // the application has taken the theme's palette.
    // A page built since the change already has its colours: building it again would drop what
    // was typed into it meanwhile. A page holding unsaved input keeps it and its first colours
    // (the application's palette and sheet follow at once); it is built anew when next shown.
    connect(&themeModePod(), &StateNode::changed, this, [this] {
        QTimer::singleShot(0, this, [this, built = m_pagesBuilt] {
            if (built == m_pagesBuilt && !anyUnsavedInput())
                showCurrent();
        });
    });
    connect(&translationCache().currentTranslations(), &StateNode::changed, this, &WorkspaceApp::installTranslateHook);
    qApp->installEventFilter(this);
    installTranslateHook();
    applyDirection();
    showCurrent();
}

WorkspaceApp::~WorkspaceApp()
{
    qApp->removeEventFilter(this);
}

AppShell* WorkspaceApp::shell() const
{
    return m_shell;
}

void WorkspaceApp::installTranslateHook()
{
    kv::setInterfaceLanguage(localePod().get());
    kv::setTranslateHook(translationCache().hook());
}

void WorkspaceApp::applyDirection()
{
    setLayoutDirection(isRtlProvider().get() ? Qt::RightToLeft : Qt::LeftToRight);
}

void WorkspaceApp::showCurrent()
{
    const RouteMatch& match = m_router.current();
    QWidget* page = buildScreen(match);
    m_page = page;
    ++m_pagesBuilt;
    if (match.found() && match.inShell) {
        if (m_outside) {
            m_stack->removeWidget(m_outside);
            m_outside->deleteLater();
        }
        if (!m_shell) {
            AppShell::Hooks shellHooks;
            shellHooks.prioritizeTables = m_hooks.prioritizeTables;
            shellHooks.syncNow = m_hooks.syncNow;
            shellHooks.syncState = m_hooks.syncState.data();
            shellHooks.signOut = [] { QTimer::singleShot(0, qApp, &WorkspaceApp::signOutToAccountList); };
            // Only the user changes: the router takes the signed-out state to the chooser.
            shellHooks.switchUser = [] { QTimer::singleShot(0, qApp, [] { authStateProvider().get()->logout(); }); };
            m_shell = new AppShell(m_router, m_permissions, shellHooks, this);
            m_stack->addWidget(m_shell);
        }
        m_shell->setPage(match.matchedLocation, page);
        m_stack->setCurrentWidget(m_shell);
        return;
    }
    // A page outside the shell; the shell is made anew when a shell route comes back.
    if (m_shell) {
        m_stack->removeWidget(m_shell);
        m_shell->deleteLater();
        m_shell = nullptr;
    }
    if (m_outside) {
        m_stack->removeWidget(m_outside);
        m_outside->deleteLater();
    }
    auto* gate = new RouteAccessGate(match.matchedLocation, page, m_permissions);
    connect(gate, &RouteAccessGate::dashboardRequested, this, [this] { m_router.go(QStringLiteral("/dashboard")); });
    m_outside = gate;
    m_stack->addWidget(gate);
    m_stack->setCurrentWidget(gate);
}

void WorkspaceApp::requestBack()
{
    // Each round takes one entry off the history, so this ends.
    for (;;) {
        const BackStep step = backStep(navHistory());
        if (step.kind == BackStep::Kind::askToExit)
            break;
        // A page that would redirect to the one shown (the sign-in page once signed in) is skipped.
        if (m_router.resolve(step.location).location == m_router.location()) {
            navHistory().cancelGoingBack();
            continue;
        }
        m_router.go(step.location);
        return;
    }
    if (m_hooks.confirmExit(this))
        m_hooks.closeApplication();
}

void WorkspaceApp::signOutToAccountList()
{
    try {
        authStateProvider().get()->logout();
        ActiveAccount::clear();
        dbProvider().invalidate();
        KestrovanApp::switchToAccountList();
    } catch (const std::exception& error) {
        logDebug("Workspace", QStringLiteral("sign-out stopped: ") + QString::fromUtf8(error.what()));
    }
}

void WorkspaceApp::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (m_baseFontSize <= 0)
        return;
    QFont scaled = font();
    scaled.setPointSizeF(m_baseFontSize * textScaleForWidth(width()));
    setFont(scaled);
}

bool WorkspaceApp::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if ((type != QEvent::KeyPress && type != QEvent::MouseButtonPress) || !watched->isWidgetType())
        return false;
    // Only what happens in this window; a dialog over it has its own window.
    if (static_cast<QWidget*>(watched)->window() != window())
        return false;
    if (isBackRequest(event)) {
        requestBack();
        return true;
    }
    if (type == QEvent::KeyPress && m_shell && m_shell->isVisible())
        return m_shell->handleKey(*static_cast<QKeyEvent*>(event));
    return false;
}
