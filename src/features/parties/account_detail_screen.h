#pragma once

#include "features/parties/account_detail_state.h"
#include "features/parties/account_password_prompt_state.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class FiscalYearFilterBar;
class QLabel;
class QPushButton;
class QVBoxLayout;

// The page of one party account: header, flags, credit limits and the fiscal-year filter.
class AccountDetailScreen : public QWidget {
    Q_OBJECT
public:
    struct Hooks {
        std::function<void()> close;
        // The unblock prompt; the tests answer for it.
        std::function<bool(QWidget* parent, const QString& accountName, AccountPasswordCheck check)> askUnblock;
        std::function<bool(QWidget* parent, const QString& message, const QString& title)> confirmDelete;
        // Edits the account (the dialog and its save); true when saved.
        std::function<bool(QWidget* parent)> edit;
    };

    AccountDetailScreen(PartiesEnvironment env, QString entityType, QString accountId, QString module, Hooks hooks = {},
                        QWidget* parent = nullptr);
    ~AccountDetailScreen() override;

    AccountDetailState& state() { return *m_state; }
    void rebuild();
    void toggle(const QString& column);
    void pressEdit();
    void pressDelete();

    QPushButton* button(const QString& name) const;
    QLabel* label(const QString& name) const;

private:
    std::unique_ptr<AccountDetailState> m_state;
    Hooks m_hooks;
    std::optional<FiscalYear> m_year;
    QVBoxLayout* m_layout = nullptr;
    QWidget* m_body = nullptr;
};
