#pragma once

#include "features/business_list/account_card.h"
#include "features/business_list/account_list_state.h"
#include "features/business_list/cloud_login_screen.h"
#include "features/business_list/import_database_dialog.h"
#include "platform/business_files/account_meta.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class AccountManager;
class AppDatabase;
class BusinessDatabase;
class QGridLayout;
class QLabel;
class QLineEdit;
class QStackedLayout;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;

// The first screen while no business is open: the businesses as cards with search, sort,
// pinning and pages of 15, and the ways to get a business: open one here or on the local
// network, create one, import a file, or restore one from the cloud. The wizard and the cloud
// sign-in are pages shown in place of the list until they close.
class AccountListScreen : public QWidget {
    Q_OBJECT
public:
    using OnOpened = std::function<void(std::shared_ptr<BusinessDatabase>, AccountMeta)>;
    // Asks the password of a local business; the unlock dialog unless replaced (tests).
    using AskPassword = std::function<std::optional<QString>(const AccountMeta&)>;
    // Asks a yes or no question; a message box unless replaced (tests).
    using Confirm = std::function<bool(const QString& title, const QString& text)>;
    // A business opened over the local network: its database runs on the host.
    using OnRemoteOpened = std::function<void(std::shared_ptr<AppDatabase>, AccountMeta)>;
    // Asks the password of a host, saying whether the previous one was refused.
    using AskHostPassword = std::function<std::optional<QString>(bool refusedBefore)>;
    // Finds a host on the local network and gives back its unsaved entry, or nothing.
    using ConnectPage = std::function<std::optional<AccountMeta>()>;
    using PickFile = std::function<QString()>;
    using AskImportDetails = std::function<std::optional<ImportDetails>(const QString& proposedName)>;

    AccountListScreen(AccountManager& manager, OnOpened onOpened, QWidget* parent = nullptr);

    void setPasswordAsker(AskPassword ask) { m_askPassword = std::move(ask); }
    void setConfirm(Confirm confirm) { m_confirm = std::move(confirm); }
    void setRemoteOpened(OnRemoteOpened onOpened) { m_onRemoteOpened = std::move(onOpened); }
    void setHostPasswordAsker(AskHostPassword ask) { m_askHostPassword = std::move(ask); }
    // Without one the connect entry only reloads the list.
    void setConnectPage(ConnectPage page) { m_connectPage = std::move(page); }
    void setImportFilePicker(PickFile pick) { m_pickImportFile = std::move(pick); }
    void setImportDetailsAsker(AskImportDetails ask) { m_askImportDetails = std::move(ask); }
    void setCloudSignInSetup(CloudSignInSetup setup) { m_cloudSetup = std::move(setup); }

    const AccountListState& state() const { return m_state; }
    QList<AccountCard*> cards() const;
    QLineEdit* searchField() const { return m_search; }

    void load();
    void setSort(AccountListState::SortBy sort);
    void setPage(int page);
    void openAccount(const AccountMeta& meta);
    void runCardAction(const AccountMeta& meta, AccountCard::CardAction action);
    void runImport();
    void runConnect();
    void openCreate();
    void openCloudSignIn();
    // The wizard or the cloud sign-in while one is shown, else none.
    QWidget* currentPage() const;

signals:
    void createRequested();
    void importRequested();
    void connectRequested();
    void cloudSignInRequested();
    // After the open attempt of a card has finished, whichever way.
    void openFinished(bool opened);

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void render();
    QToolButton* buildLanguageButton();
    QWidget* buildSideBar();
    QWidget* buildEmptyView();
    QWidget* buildNoResultsView();
    void openRemote(const AccountMeta& meta, const QString& password, bool refusedBefore);
    void showPage(QWidget* page);
    void closePage(QWidget* page);

    AccountManager& m_manager;
    OnOpened m_onOpened;
    AskPassword m_askPassword;
    Confirm m_confirm;
    OnRemoteOpened m_onRemoteOpened;
    AskHostPassword m_askHostPassword;
    ConnectPage m_connectPage;
    PickFile m_pickImportFile;
    AskImportDetails m_askImportDetails;
    CloudSignInSetup m_cloudSetup;
    QStackedLayout* m_pages = nullptr;
    QWidget* m_listPage = nullptr;
    AccountListState m_state;
    std::optional<QString> m_loadError;
    std::optional<QString> m_recoveryNotice; // the list file was set aside at the last load

    QLineEdit* m_search = nullptr;
    QToolButton* m_sortButton = nullptr;
    QWidget* m_toolRow = nullptr;
    QStackedWidget* m_views = nullptr;
    QWidget* m_cardsPage = nullptr;
    QGridLayout* m_grid = nullptr;
    QVBoxLayout* m_pagerSlot = nullptr;
    QLabel* m_error = nullptr;
    QLabel* m_notice = nullptr;
    int m_lastColumns = 0;
};
