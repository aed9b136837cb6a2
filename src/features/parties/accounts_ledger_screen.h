#pragma once

#include "features/parties/account_password_prompt_state.h"
#include "features/parties/accounts_ledger_state.h"

#include <QWidget>

#include <functional>
#include <memory>

class LiveQuery;
class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;

// The per-currency balances of one account on its row: the size, red below zero, and a chip
// with the currency's code.
class BalanceStack : public QWidget {
    Q_OBJECT
public:
    BalanceStack(const QList<ListedBalance>& balances, const AccountsLedgerState& state, QWidget* parent = nullptr);
    QStringList lines() const { return m_lines; }

private:
    QStringList m_lines;
};

// The list of party accounts of the accounts hub; an account opens over it, in its place.
class AccountsLedgerScreen : public QWidget {
    Q_OBJECT
public:
    struct Hooks {
        // The locked-account prompt; the tests answer for it.
        std::function<bool(QWidget* parent, const QString& accountName, AccountPasswordCheck check)> askLocked;
        // The party-account form for a new account, the user choosing the type.
        std::function<void(QWidget* parent)> newAccount;
        // The account page to show for an account; the screen shows it in its place.
        std::function<QWidget*(const Account& account, std::function<void()> close)> accountPage;
        // The print preview of the list as it stands; the tests answer for it.
        std::function<void(QWidget* parent, const AccountsListQuery& list)> print;
    };

    explicit AccountsLedgerScreen(PartiesEnvironment env, QString typeFilter = QStringLiteral("all"), Hooks hooks = {},
                                  QWidget* parent = nullptr);
    ~AccountsLedgerScreen() override;

    AccountsLedgerState& state() { return *m_state; }
    // Reads the page again and draws it.
    void reload();
    void openAccount(const Account& account);
    void showNewAccount();

    QLineEdit* searchField() const { return m_search; }
    QComboBox* typeBox() const { return m_type; }
    QComboBox* sortBox() const { return m_sort; }
    QPushButton* blockedButton() const { return m_blocked; }
    QPushButton* newButton() const { return m_new; }
    QPushButton* printButton() const { return m_print; }
    QWidget* listPage() const { return m_listPage; }
    QWidget* accountPageShown() const { return m_accountPage; }
    bool showsTable() const { return m_table; }
    bool showsPager() const { return m_pager != nullptr; }
    QList<QWidget*> rows() const { return m_rows; }
    QLabel* emptyNote() const { return m_empty; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeHeader();
    void redrawList();
    QWidget* rowWidget(const Account& account, int position);
    void closeAccountPage();

    std::unique_ptr<AccountsLedgerState> m_state;
    Hooks m_hooks;
    std::shared_ptr<LiveQuery> m_live;
    std::shared_ptr<AppDatabase> m_db;
    QStackedWidget* m_stack = nullptr;
    QWidget* m_listPage = nullptr;
    QWidget* m_accountPage = nullptr;
    QWidget* m_header = nullptr;
    QLineEdit* m_search = nullptr;
    QComboBox* m_type = nullptr;
    QComboBox* m_sort = nullptr;
    QPushButton* m_blocked = nullptr;
    QPushButton* m_new = nullptr;
    QPushButton* m_print = nullptr;
    QWidget* m_yearBar = nullptr;
    QVBoxLayout* m_listLayout = nullptr;
    QList<QWidget*> m_rows;
    QLabel* m_empty = nullptr;
    QWidget* m_pager = nullptr;
    QWidget* m_listHolder = nullptr;
    AccountsLedgerState::HeaderLayout m_layout = AccountsLedgerState::HeaderLayout::oneRow;
    bool m_table = true;
};

// "/accounts": the list of party accounts and the fiscal years, each tab in its module.
class AccountsHubScreen : public QWidget {
    Q_OBJECT
public:
    explicit AccountsHubScreen(PartiesEnvironment env, QWidget* parent = nullptr);
};
