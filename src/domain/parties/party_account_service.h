#pragma once

#include "base/domain_exceptions.h"
#include "base/permission_map.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

class AppDatabase;
struct Account;

// One currency line of the party form: an opening balance (with its side) or a credit limit
// (side unused), the amount as typed.
struct PartyCurrencyRow {
    std::optional<QString> currencyId;
    bool isDebit = true;
    QString amountText;

    bool operator==(const PartyCurrencyRow&) const = default;
};

// The trimmed text read as a decimal number; none when it is no number, "nan" and "inf"
// included, so such a row counts as empty.
std::optional<double> readPartyAmount(const QString& text);

// Change signatures of a row list: order never counts; a changed currency, side or amount, an
// added row (even an empty one) or a removed row does. Text that is no number counts as 0.
QString rowsSig(const QList<PartyCurrencyRow>& rows);
QString obSignature(const QList<PartyCurrencyRow>& rows);
QString clSignature(const QList<PartyCurrencyRow>& rows);

// Which sections a party type has.
bool partyTypeHasGroups(const QString& type);
bool partyTypeHasCreditLimits(const QString& type);
bool partyTypeHasOpeningBalances(const QString& type);

// What the form or the edit dialog hands over: texts as typed (trimmed here, empty ones stored
// as NULL), the chosen group, and the two row lists.
struct PartyAccountInput {
    QString type;
    QString name;
    QString phone;
    QString email;
    QString address;
    QString accountNumber;
    std::optional<QString> groupId;
    QList<PartyCurrencyRow> creditLimits;
    QList<PartyCurrencyRow> openingBalances;
};

struct CreatedPartyAccount {
    QString accountId;
    QString coaAccountId;
};

// Writes of one party account of the signed-in tenant. Every step is one transaction with its
// outbox records; the caller asks for a push afterwards.
// A party account (and with it any opening balance) asked for by a role without add on the
// accounts ledger.
class PartyAccountRightsException : public DomainException {
public:
    PartyAccountRightsException();
    QString message() const override;
};

class PartyAccountService {
public:
    PartyAccountService(AppDatabase& db, QString tenantId);

    // The rights of the user the accounts are created for: from then on createAccount refuses
    // with PartyAccountRightsException unless they hold add on "accounts.ledger".
    void requireRights(PermissionMap rights) { m_rights = std::move(rights); }

    // The account, its chart account, its credit limits and opening balances (posted at now),
    // all or nothing; the "accounts" record last, carrying the posted balance. A blank name is
    // refused with std::invalid_argument before anything is written.
    CreatedPartyAccount createAccount(const PartyAccountInput& input, const QDateTime& now);

    // The edit steps. The fields and the chart account's name are one transaction and stay
    // saved when a later step fails; the opening balances are reversed and posted again (at
    // now) only when openingChanged; the credit limits are rewritten under their composed ids
    // only when limitsChanged. The account must be the tenant's (std::invalid_argument).
    // Fields the input leaves as the stored account has them are written back unchanged.
    void updateAccount(const QString& accountId, const PartyAccountInput& input, const QDateTime& now, bool openingChanged,
                       bool limitsChanged);

    // One flag of the tenant's account ("is_pinned", "is_blocked", "is_locked"; "is_deleted" through
    // softDelete), written alone
    // with its record {"id", column} in one transaction. std::invalid_argument for another
    // column or an account that is not the tenant's.
    void setFlag(const QString& accountId, const QString& column, bool value);
    // The soft delete: is_deleted set with its record {"id", "is_deleted"}, one transaction.
    void softDelete(const QString& accountId);

    // The tenant's account, none when it is not there.
    std::optional<Account> account(const QString& accountId) const;

private:
    void repostOpeningBalances(const Account& account, const QList<PartyCurrencyRow>& rows, const QDateTime& now);
    void rewriteCreditLimits(const Account& account, const QList<PartyCurrencyRow>& rows);

    AppDatabase& m_db;
    QString m_tenantId;
    std::optional<PermissionMap> m_rights;
};
