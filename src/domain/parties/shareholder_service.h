#pragma once

#include "database/schema_accounting.h"
#include "domain/parties/shareholder_rules.h"

#include <QDateTime>
#include <QHash>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class AppDatabase;
class LiveQuery;

struct PeriodProfit {
    double expenses = 0.0;
    double netProfit = 0.0;
    double revenue = 0.0;
};

struct DistributionPosted {
    QString number;
    QString referenceId;
};

// An investment as posted: re-posting it with the number and reference id it holds is an edit.
struct InvestmentPosting {
    std::optional<QString> currencyId; // none: the base currency
    QDateTime date;
    Account depositAccount; // cash or bank
    QString details;
    QString shareholderId;
    double amount = 0.0;
    std::optional<QString> existingNumber;
    std::optional<QString> existingRefId;
};

struct InvestmentRecord {
    double amount = 0.0;
    QString currencyId;
    QDateTime date;
    std::optional<QString> depositAccountId;
    QString details;
    QString number;
    QString shareholderId;
};

struct WithdrawalPosting {
    std::optional<QString> currencyId;
    QDateTime date;
    QString details;
    QString shareholderId;
    Account withdrawalAccount; // cash or bank
    double amount = 0.0;
};

struct OtherIncomePosting {
    Account owner; // the shareholder credited
    Account receivingAccount; // cash or bank
    double amount = 0.0;
    std::optional<QString> currencyId;
    QDateTime date;
    QString note;
    // The stored descriptions are in the language the user posted in.
    QString debitedToLabel;
    QString creditedToLabel;
};

// The owners' side of the books: capital paid in and taken out, profit shared by balances and
// other income credited to an owner. Each transaction is a group of ledger rows under one
// reference with its number in the description, and one journal entry that moves the chart
// accounts with it: capital on the owner's capital account (3000 "Owner's Capital" when he has
// none of his own), money on the cash or bank account's, profit from 3100 "Retained Earnings".
// Every read is the signed-in tenant's. Refusals a user can meet are DomainInputError
// ("selectAccount", "enterAmount"), ClosedPeriodException and CurrencyResolutionException;
// nothing is written when one is raised.
class ShareholderService {
public:
    ShareholderService(AppDatabase& db, QString tenantId);

    // The next number of a shareholder reference type: one above the highest the tenant holds.
    QString nextNumber(const QString& referenceType);

    std::vector<Account> loadShareholders();
    std::vector<CurrencyRunningBalance> loadAllShareholderBalances();
    std::vector<Currency> loadCurrencies();

    QString postInvestment(const InvestmentPosting& posting);
    // Keeps the number and reference id; both the stored and the new date must be open.
    void updateInvestment(const InvestmentPosting& posting);
    void removeInvestment(const QString& referenceId);
    std::optional<InvestmentRecord> investmentOf(const QString& referenceId);
    QString postWithdrawal(const WithdrawalPosting& posting);

    // Income minus expense lines of the entries dated from start to the end of end's day. Other
    // income is left out: it was the owner's when it was posted.
    PeriodProfit profitForPeriod(const QDateTime& start, const QDateTime& end);
    // The net base amount distributed for periods that share a day with this one.
    double distributedForPeriod(const QDateTime& start, const QDateTime& end);
    // One ledger row per share of at least 0.005, credit for a profit and debit for a loss.
    DistributionPosted postDistribution(const std::optional<QString>& currencyId, const QDateTime& date, const QString& note,
                                        const QDateTime& periodStart, const QDateTime& periodEnd,
                                        const std::vector<ShareholderShare>& shares);
    // Takes the distribution back whatever its date: the year-end close undoes its own
    // distribution while the year is still closed. Any other caller uses the checked form.
    void removeDistribution(const QString& referenceId);
    void removeDistributionChecked(const QString& referenceId);

    QString postOtherIncome(const OtherIncomePosting& posting);

    // The lists the shareholders' tabs keep live: shareholders and cash and bank accounts by
    // name, the currencies, every shareholder's balances.
    std::shared_ptr<LiveQuery> watchShareholders(std::function<void(std::vector<Account>)> onResult);
    std::shared_ptr<LiveQuery> watchBankCashAccounts(std::function<void(std::vector<Account>)> onResult);
    std::shared_ptr<LiveQuery> watchCurrencies(std::function<void(std::vector<Currency>)> onResult);
    std::shared_ptr<LiveQuery> watchAllShareholderBalances(std::function<void(std::vector<CurrencyRunningBalance>)> onResult);
    // The shareholders' rows of a reference type, newest first; the cash and bank rows are left out.
    std::shared_ptr<LiveQuery> watchEntries(const QString& referenceType,
                                            std::function<void(std::vector<CurrencyLedgerEntry>)> onResult);
    // Both rows of every other-income posting, newest first.
    std::shared_ptr<LiveQuery> watchOtherIncomeEntries(std::function<void(std::vector<CurrencyLedgerEntry>)> onResult);

private:
    QString takeNumber(const QString& referenceType);
    std::vector<CurrencyLedgerEntry> rowsOf(const QString& referenceType, const QString& referenceId);
    // Two ledger rows (the owner's and the money account's) with the journal beside them.
    void postCapitalMovement(const QString& referenceType, const QString& referenceId, const QString& description,
                             const QString& shareholderId, const Account& moneyAccount, bool intoBusiness,
                             const std::optional<QString>& currencyId, const QDateTime& date, double amount);
    void removeTransaction(const QString& referenceType, const QString& referenceId);

    AppDatabase& m_db;
    QString m_tenantId;
};
