#pragma once

#include "features/parties/account_detail_state.h"
#include "features/parties/account_password_prompt_state.h"
#include "features/parties/currency_amount_dialog_state.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class FiscalYearFilterBar;
class QDialog;
struct InvoicePrintRef;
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
        // Runs a dialog of the page and answers its result; the tests answer for the user.
        std::function<int(QDialog& dialog)> runDialog;
        // Opens a link in the system's handler; false when it could not.
        std::function<bool(const QString& link)> openUrl;
        // The attachments dialog's file dialogs and the system's file handler.
        std::function<QString(QWidget* parent)> pickAttachment;
        std::function<QString(QWidget* parent, const QString& suggestedName)> saveAttachmentAs;
        std::function<bool(const QString& path)> openFile;
        // The temporary folder opened attachments go under; the system's when empty.
        QString tempRoot;
        // Shows an attachment in the preview; the shared preview dialog when empty.
        std::function<void(QWidget* parent, const QString& dataBase64, const QString& fileName)> previewFile;
        // What prints read: the open file, its translations and languages.
        std::function<InvoicePrintRef()> printRef;
    };

    AccountDetailScreen(PartiesEnvironment env, QString entityType, QString accountId, QString module, Hooks hooks = {},
                        QWidget* parent = nullptr);
    ~AccountDetailScreen() override;

    AccountDetailState& state() { return *m_state; }
    void rebuild();
    void toggle(const QString& column);
    void pressEdit();
    void pressDelete();

    // The dialogs of the page; each tests its right first and writes only after it closed.
    void creditLimitDialog();
    void addCurrencyDialog();
    void attachmentsDialog();
    void transferDialog();
    void balanceDialog();
    void messageDialog();
    // The shareholder's statement in the print preview, read off the interface thread.
    void printShareholderStatement();
    // Opens the click-to-chat link with the phone's digits (none: the user picks the chat).
    void openWhatsApp(const std::optional<QString>& phone, const QString& text);

    QPushButton* button(const QString& name) const;
    QLabel* label(const QString& name) const;

private:
    void currencyAmountDialog(CurrencyAmountDialogState::Purpose purpose);

    std::unique_ptr<AccountDetailState> m_state;
    Hooks m_hooks;
    std::optional<FiscalYear> m_year;
    QVBoxLayout* m_layout = nullptr;
    QWidget* m_body = nullptr;
};
