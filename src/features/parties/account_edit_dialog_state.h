#pragma once

#include "domain/parties/party_account_service.h"
#include "features/parties/parties_environment.h"

#include <QHash>
#include <QList>
#include <QString>

#include <optional>

// The account page's edit dialog without widgets: the account's five fields, its group, its
// opening balances with their sides and its credit limits, and the edit steps on save.
class AccountEditDialogState {
public:
    struct SaveOutcome {
        bool saved = false;
        QString error; // "errorSaving" with the failure, when not saved
    };

    AccountEditDialogState(PartiesEnvironment env, QString accountId);

    // Reads the tenant's account and everything the dialog shows; false when the account is
    // not there (nothing opens then).
    bool open();

    const Account& account() const { return m_account; }
    bool isBank() const;
    bool hasGroups() const;
    bool hasLimits() const;
    bool debitNormal() const;
    QString title(const QString& typeLabel) const;
    bool hasCurrencies() const { return !currencies.isEmpty(); }
    // The first active currency when the row's is not among them; -1 without currencies.
    int shownCurrencyIndex(const PartyCurrencyRow& row) const;
    QString groupName(const QString& groupId) const;

    void addOpeningRow();
    void addLimitRow();
    // Lists keep at least one row.
    void removeOpeningRow(int index);
    void removeLimitRow(int index);

    bool openingChanged() const { return obSignature(openingRows) != m_openingSig; }
    bool limitsChanged() const { return hasLimits() && clSignature(limitRows) != m_limitsSig; }

    SaveOutcome save();

    QString name;
    QString phone;
    QString email;
    QString address;
    QString accountNumber;
    std::optional<QString> groupId;
    QList<AccountGroup> groups;
    QList<Currency> currencies;
    QList<PartyCurrencyRow> openingRows;
    QList<PartyCurrencyRow> limitRows;

private:
    std::optional<QString> firstCurrency() const;

    PartiesEnvironment m_env;
    QString m_accountId;
    Account m_account;
    QHash<QString, QString> m_groupNames;
    QString m_openingSig;
    QString m_limitsSig;
};

// The hint under the opening-balance heading, by type.
QString openingBalanceHint(const QString& type);
