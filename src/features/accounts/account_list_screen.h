#pragma once

#include "core/state/account_meta.h"
#include "features/accounts/account_card.h"
#include "features/accounts/account_list_state.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class AccountManager;
class BusinessDatabase;
class QGridLayout;
class QLabel;
class QLineEdit;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;

// The first screen while no business is open: the businesses as cards with search, sort,
// pinning and pages of 15, and the ways to get a business (open, create, import).
class AccountListScreen : public QWidget {
    Q_OBJECT
public:
    using OnOpened = std::function<void(std::shared_ptr<BusinessDatabase>, AccountMeta)>;
    // Asks the password of a local business; the unlock dialog unless replaced (tests).
    using AskPassword = std::function<std::optional<QString>(const AccountMeta&)>;
    // Asks a yes or no question; a message box unless replaced (tests).
    using Confirm = std::function<bool(const QString& title, const QString& text)>;

    AccountListScreen(AccountManager& manager, OnOpened onOpened, QWidget* parent = nullptr);

    void setPasswordAsker(AskPassword ask) { m_askPassword = std::move(ask); }
    void setConfirm(Confirm confirm) { m_confirm = std::move(confirm); }

    const AccountListState& state() const { return m_state; }
    QList<AccountCard*> cards() const;
    QLineEdit* searchField() const { return m_search; }

    void load();
    void setSort(AccountListState::SortBy sort);
    void setPage(int page);
    void openAccount(const AccountMeta& meta);
    void runCardAction(const AccountMeta& meta, AccountCard::CardAction action);

signals:
    void createRequested();
    void importRequested();
    void connectRequested();
    void cloudSignInRequested();
    // After the open attempt of a card has finished, whichever way.
    void openFinished(bool opened);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void render();
    QWidget* buildSideBar();
    QWidget* buildEmptyView();
    QWidget* buildNoResultsView();

    AccountManager& m_manager;
    OnOpened m_onOpened;
    AskPassword m_askPassword;
    Confirm m_confirm;
    AccountListState m_state;
    std::optional<QString> m_loadError;

    QLineEdit* m_search = nullptr;
    QToolButton* m_sortButton = nullptr;
    QWidget* m_toolRow = nullptr;
    QStackedWidget* m_views = nullptr;
    QWidget* m_cardsPage = nullptr;
    QGridLayout* m_grid = nullptr;
    QVBoxLayout* m_pagerSlot = nullptr;
    QLabel* m_error = nullptr;
    int m_lastColumns = 0;
};
