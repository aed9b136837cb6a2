#pragma once

#include "features/shareholders/shareholder_entry_state.h"
#include "features/shareholders/shareholders_environment.h"

#include <QWidget>

#include <memory>
#include <optional>

class BackgroundReader;
class ListFrameReader;
class QLineEdit;
class QVBoxLayout;
class ShEntriesList;

// The form of an investment or a withdrawal over its recent entries. Every read and write runs
// on the business's worker; a call that returns after the tab has gone changes nothing.
class ShareholderEntryTab : public QWidget {
    Q_OBJECT
public:
    ShareholderEntryTab(ShareholdersEnvironment env, ShareholderEntryState::Kind kind, QWidget* parent = nullptr);
    ~ShareholderEntryTab() override;

    ShareholderEntryState& state() { return m_state; }
    const ShFormLists& lists() const { return m_lists; }
    ShEntriesList* entries() const { return m_entries; }
    // The shareholder's balance in the chosen currency, shown beside a withdrawal's amount.
    const std::optional<double>& shareholderBalance() const { return m_balance; }

    void save();
    void startEdit(const CurrencyLedgerEntry& entry);
    void cancelEdit();
    void remove(const CurrencyLedgerEntry& entry);
    void loadNumber();
    // Draws the form again from the state, after the state was set from outside the form.
    void renderForm();

private:
    void loadLists();
    void loadBalance();
    bool may(PermAction action) const;

    ShareholdersEnvironment m_env;
    ShareholderEntryState m_state;
    ShFormLists m_lists;
    std::optional<double> m_balance;
    std::unique_ptr<ListFrameReader> m_listsReader;
    BackgroundReader* m_numberReader = nullptr;
    BackgroundReader* m_balanceReader = nullptr;
    BackgroundReader* m_writer = nullptr;
    QVBoxLayout* m_formLayout = nullptr;
    QWidget* m_form = nullptr;
    ShEntriesList* m_entries = nullptr;
};

// "investment": capital paid into a cash or bank account; an entry can be loaded back to edit
// or deleted from its list.
class InvestmentTab : public ShareholderEntryTab {
    Q_OBJECT
public:
    explicit InvestmentTab(ShareholdersEnvironment env, QWidget* parent = nullptr)
        : ShareholderEntryTab(std::move(env), ShareholderEntryState::Kind::investment, parent)
    {
    }
};

// "shareholderWithdrawals": money taken out of a cash or bank account; its list only prints.
class WithdrawalTab : public ShareholderEntryTab {
    Q_OBJECT
public:
    explicit WithdrawalTab(ShareholdersEnvironment env, QWidget* parent = nullptr)
        : ShareholderEntryTab(std::move(env), ShareholderEntryState::Kind::withdrawal, parent)
    {
    }
};
