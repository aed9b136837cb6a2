#pragma once

#include "domain/parties/payment_receipt_service.h"
#include "features/parties/parties_environment.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class LiveQuery;

// What a press of a payment or refund form's button came to; the screen shows the notice.
struct PartyMoneyOutcome {
    enum class Kind {
        ignored, // a submit was already running
        refused, // no right; the guard has told the user
        invalid, // stopped before anything was handed over: notice is the error
        silent,  // the currency or the balance could not be read: nothing to say
        failed,  // the service refused or failed: notice is "Error: " and its text
        posted,  // written and pushed: notice is the success text
    };
    Kind kind = Kind::ignored;
    QString notice;
};

// The inputs and the loading the payment and refund forms share: the party, the amount and
// notes, cash or bank, the currency (none: the base), the moment the form was opened, which
// dates the posting, and the submitting flag.
class PartyMoneyFormState {
public:
    enum class Phase { loading, missing, form };
    static constexpr const char* ledgerModule = "accounts.ledger";

    PartyMoneyFormState(PartiesEnvironment env, QString accountType, QString accountId);
    virtual ~PartyMoneyFormState() = default;

    // Reads the party of the form's type with the route's id, deleted or not.
    void loadParty();
    // The currency of the party's only non-zero balance, else none; it replaces any pick.
    void loadDefaultCurrency();

    Phase phase() const { return m_phase; }
    const std::optional<Account>& party() const { return m_party; }
    const QString& accountType() const { return m_type; }
    const QString& accountId() const { return m_id; }

    const QString& amountText() const { return m_amountText; }
    void setAmountText(const QString& text) { m_amountText = text; }
    const QString& notesText() const { return m_notesText; }
    void setNotesText(const QString& text) { m_notesText = text; }
    const QString& method() const { return m_method; }
    void setMethod(const QString& method) { m_method = method; }
    const std::optional<QString>& bankAccountId() const { return m_bankAccountId; }
    void setBankAccountId(std::optional<QString> id) { m_bankAccountId = std::move(id); }
    const std::optional<QString>& currencyId() const { return m_currencyId; }
    void setCurrencyId(std::optional<QString> id) { m_currencyId = std::move(id); }
    const QDateTime& entryDate() const { return m_entryDate; }
    bool submitting() const { return m_submitting; }

    // The amount the conversion preview shows: the trimmed text as a number, else 0.
    double previewAmount() const;
    // A finite number above 0 from the trimmed text, else none ("1,000" is none).
    static std::optional<double> readAmount(const QString& text);

    // Whether the button may be pressed: the add right in the ledger and no submit running.
    bool mayAdd() const;
    bool buttonEnabled() const { return mayAdd() && !m_submitting; }

    QList<Account> bankAccounts() const;
    std::shared_ptr<LiveQuery> watchBankAccounts(std::function<void(QList<Account>)> onResult) const;

    const PartiesEnvironment& env() const { return m_env; }

protected:
    // The checks every submit starts with: one at a time, the right, the amount.
    std::optional<PartyMoneyOutcome> beginSubmit(double& amount);
    // The request of a submit; the bank account only with "bank" when the money side counts.
    PartyMoneyRequest request(double amount, const QString& description, bool withMoneySide) const;
    // Hands the request over to a service made now, then asks for a push.
    using ServiceCall = std::function<void(AppDatabase& db, const QString& tenantId, const std::optional<QString>& userId)>;
    PartyMoneyOutcome post(const ServiceCall& call, const QString& success);
    // The chosen currency's code and the figure read for it; none when the currency cannot be
    // resolved or the figure cannot be read.
    struct BalanceInCurrency {
        QString code;
        double amount = 0.0;
    };
    std::optional<BalanceInCurrency> readBalance(const std::function<double(AppDatabase&, const Currency&)>& read) const;
    // Above the balance; rounding dust of earlier postings does not refuse the whole balance.
    static bool exceedsBalance(double amount, double balance);
    // The trimmed notes, else the default text with the party's name.
    QString descriptionOr(const QString& defaultKey) const;
    QString partyName() const { return m_party ? m_party->name : QString(); }
    std::shared_ptr<AppDatabase> database() const { return m_env.openDatabase(); }

    bool m_submitting = false;

private:
    PartiesEnvironment m_env;
    QString m_type;
    QString m_id;
    Phase m_phase = Phase::loading;
    std::optional<Account> m_party;
    QString m_amountText;
    QString m_notesText;
    QString m_method = QStringLiteral("cash");
    std::optional<QString> m_bankAccountId;
    std::optional<QString> m_currencyId;
    QDateTime m_entryDate;
};

// The balance figure of the refusal notices: exactly two decimals.
QString partyMoneyBalanceText(double balance);
// "Error" + ": " + the failure's text as the screens show it.
QString partyMoneyErrorNotice(const std::exception& error);

// The payment and refund screens of a customer or a vendor, as the party's page links them:
// the screen's title key and its location. None for the other types.
struct PartyMoneyLink {
    QString titleKey;
    QString location;
};
QList<PartyMoneyLink> partyMoneyLinks(const QString& accountType, const QString& accountId);
