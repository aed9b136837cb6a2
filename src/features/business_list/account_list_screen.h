#pragma once

#include "features/business_list/account_card.h"
#include "features/business_list/account_list_state.h"
#include "features/business_list/cloud_login_screen.h"
#include "features/business_list/import_database_dialog.h"
#include "features/business_list/unlock_dialog.h"
#include "platform/business_files/account_meta.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class AccountManager;
class BusinessFileRefusal;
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
    // Asks the password that checks a business's file before it is deleted, moved or pointed at;
    // the unlock dialog unless replaced (tests).
    using AskFilePassword = std::function<std::optional<QString>(const AccountMeta&, UnlockDialog::Purpose)>;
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
    // Shows a folder in the file manager; false when it could not.
    using OpenFolder = std::function<bool(const QString& folder)>;
    // Picks a folder; empty when cancelled.
    using PickFolder = std::function<QString()>;

    AccountListScreen(AccountManager& manager, OnOpened onOpened, QWidget* parent = nullptr);

    void setPasswordAsker(AskPassword ask) { m_askPassword = std::move(ask); }
    void setFilePasswordAsker(AskFilePassword ask) { m_askFilePassword = std::move(ask); }
    // Picks the file a business whose file went missing now lives in.
    void setLocateFilePicker(PickFile pick) { m_pickLocateFile = std::move(pick); }
    void setConfirm(Confirm confirm) { m_confirm = std::move(confirm); }
    void setRemoteOpened(OnRemoteOpened onOpened) { m_onRemoteOpened = std::move(onOpened); }
    void setHostPasswordAsker(AskHostPassword ask) { m_askHostPassword = std::move(ask); }
    // Without one the connect entry only reloads the list.
    void setConnectPage(ConnectPage page) { m_connectPage = std::move(page); }
    void setImportFilePicker(PickFile pick) { m_pickImportFile = std::move(pick); }
    void setImportDetailsAsker(AskImportDetails ask) { m_askImportDetails = std::move(ask); }
    void setCloudSignInSetup(CloudSignInSetup setup) { m_cloudSetup = std::move(setup); }
    void setFolderOpener(OpenFolder open) { m_openFolder = std::move(open); }
    void setFolderPicker(PickFolder pick) { m_pickFolder = std::move(pick); }

    const AccountListState& state() const { return m_state; }
    const WrongPasswordDelay& passwordDelay() const { return m_delay; }
    QList<AccountCard*> cards() const;
    QLineEdit* searchField() const { return m_search; }

    void load();
    void setSort(AccountListState::SortBy sort);
    void setPage(int page);
    void openAccount(const AccountMeta& meta);
    // Works on its own copy of the entry; the list is read again only after the calling event
    // has returned, since the card that asked is among the widgets a reload replaces.
    void runCardAction(AccountMeta meta, AccountCard::CardAction action);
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
    void loadLater();
    QToolButton* buildLanguageButton();
    QWidget* buildSideBar();
    QWidget* buildEmptyView();
    QWidget* buildNoResultsView();
    void openRemote(const AccountMeta& meta, const QString& password, bool refusedBefore);
    // The password for a file check, or nothing when the user cancelled or must wait first.
    std::optional<QString> filePassword(const AccountMeta& meta, UnlockDialog::Purpose purpose);
    bool waitingForPassword(const AccountMeta& meta);
    void showRefusal(const AccountMeta& meta, const BusinessFileRefusal& refusal);
    void showPage(QWidget* page);
    void closePage(QWidget* page);

    AccountManager& m_manager;
    OnOpened m_onOpened;
    AskPassword m_askPassword;
    AskFilePassword m_askFilePassword;
    PickFile m_pickLocateFile;
    WrongPasswordDelay m_delay;
    Confirm m_confirm;
    OnRemoteOpened m_onRemoteOpened;
    AskHostPassword m_askHostPassword;
    ConnectPage m_connectPage;
    PickFile m_pickImportFile;
    AskImportDetails m_askImportDetails;
    CloudSignInSetup m_cloudSetup;
    OpenFolder m_openFolder;
    PickFolder m_pickFolder;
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
