#pragma once

#include "features/parties/party_money_form_state.h"
#include "ui/widgets/currency_ledger_card.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class CurrencyConversionPreview;
class CurrencyPicker;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

// What the payment and refund screens need besides the business: the way to other pages and
// the ledger card's objects. Empty members take the application's.
struct PartyMoneyScreenHooks {
    std::function<void(const QString& location)> navigate;
    std::optional<CurrencyLedgerCardEnvironment> ledgerCard;
};

// The frame the payment and refund screens share: the top bar with the way back to the
// accounts, the loading indicator, the party card, the amount with its conversion line, the
// currency picker and the bank-account choice. The form is built once; a change of an input
// updates only what depends on it.
class PartyMoneyScreen : public QWidget {
    Q_OBJECT
public:
    ~PartyMoneyScreen() override;

    // The press of the form's button; does nothing while a submit runs.
    void submit();
    // Fills the currency suggestion now (the screen also does it after its first frame).
    void applyCurrencySuggestion();

    template <class T>
    T* part(const QString& name) const
    {
        return findChild<T*>(name);
    }

protected:
    PartyMoneyScreen(std::shared_ptr<PartyMoneyFormState> state, PartyMoneyScreenHooks hooks, QWidget* parent);

    // Builds the page once the party read has answered; derived screens call it last in their
    // constructor.
    void open(const QString& titleKey);
    virtual void buildForm(QVBoxLayout* form) = 0;
    // What a missing party shows: a text, or none to keep the indicator.
    virtual std::optional<QString> missingText() const = 0;
    virtual PartyMoneyOutcome runSubmit() = 0;
    // The button's text, idle or submitting, and whether the bank choice shows.
    virtual QString buttonText() const = 0;
    virtual bool showsBankRow() const = 0;
    // Brings what depends on the inputs up to date.
    virtual void refresh();

    // Parts of the form.
    QWidget* partyCard(const QString& balanceLabelKey, bool withContacts, int nameSize);
    // In front of the amount: the given mark, or without one the chosen currency's symbol.
    QLineEdit* amountInput(const QString& labelKey, QVBoxLayout* form, const std::optional<QString>& fixedPrefix);
    void currencyRow(QVBoxLayout* form);
    // The bank accounts: live when watched, else read afresh at each refresh.
    QWidget* bankAccountRow(const QString& labelKey, const std::optional<QString>& hintKey, bool live);
    // The notes, one line or several.
    void notesInput(const QString& labelKey, const std::optional<QString>& hintKey, bool multiLine, QVBoxLayout* form);
    QPushButton* submitButton(QWidget* parent);
    void navigateTo(const QString& location);

    PartyMoneyFormState& formState() { return *m_state; }
    const PartyMoneyScreenHooks& hooks() const { return m_hooks; }

    QPushButton* m_submit = nullptr;
    QWidget* m_bankRow = nullptr;

private:
    void fillBankAccounts(const QList<Account>& banks);

    std::shared_ptr<PartyMoneyFormState> m_state;
    PartyMoneyScreenHooks m_hooks;
    std::shared_ptr<LiveQuery> m_bankWatch;
    bool m_liveBanks = false;
    CurrencyConversionPreview* m_preview = nullptr;
    CurrencyPicker* m_picker = nullptr;
    QLabel* m_amountPrefix = nullptr;
    bool m_prefixFollowsCurrency = false;
    QComboBox* m_banks = nullptr;
    QVBoxLayout* m_layout = nullptr;
};

// A label over a control, as the forms set them.
QLabel* moneyFieldLabel(const QString& key, QWidget* parent);
