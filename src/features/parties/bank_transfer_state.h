#pragma once

#include "features/parties/parties_environment.h"

#include <QList>
#include <QString>

#include <optional>

// The transfer dialog of a bank account's page without widgets: the receiving banks, the
// entries and the busy flag. The page's own account always pays.
class BankTransferState {
public:
    enum class Outcome { ignored, done, failed };
    struct Result {
        Outcome outcome = Outcome::ignored;
        QString error; // the service's text, shown inside "transferFailed"
    };

    BankTransferState(PartiesEnvironment env, QString accountId);

    // Reads the candidates afresh and starts with empty entries.
    void load();
    const QList<Account>& candidates() const { return m_candidates; }
    int target() const { return m_target; }
    void setTarget(int index);
    const QString& amountText() const { return m_amountText; }
    void setAmountText(const QString& text) { m_amountText = text; }
    const QString& description() const { return m_description; }
    void setDescription(const QString& text) { m_description = text; }
    bool busy() const { return m_busy; }

    // The trimmed text as a finite number above 0; none otherwise.
    static std::optional<double> readAmount(const QString& text);
    // Records the transfer (ignored without a valid amount or target) and asks for a push.
    Result submit();

private:
    PartiesEnvironment m_env;
    QString m_id;
    QList<Account> m_candidates;
    int m_target = -1;
    QString m_amountText;
    QString m_description;
    bool m_busy = false;
};
