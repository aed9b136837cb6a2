#pragma once

#include <QDateTime>
#include <QHash>
#include <QLatin1String>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// Value rules of the accounting tables: composed ids, the normal side of party types, the base
// currency, fiscal-year dates and stored files. Plain values in, plain values out; no database.

// Vocabularies. Grouped by column because the same words ("cash", "debit") recur across tables.
namespace PartyType {
inline constexpr QLatin1String cash{"cash"};
inline constexpr QLatin1String bank{"bank"};
inline constexpr QLatin1String customer{"customer"};
inline constexpr QLatin1String vendor{"vendor"};
inline constexpr QLatin1String loan{"loan"};
inline constexpr QLatin1String shareholder{"shareholder"};
inline constexpr QLatin1String otherIncome{"other_income"};
} // namespace PartyType

namespace LedgerDirection {
inline constexpr QLatin1String debit{"debit"};
inline constexpr QLatin1String credit{"credit"};
} // namespace LedgerDirection

namespace ChartAccountType {
inline constexpr QLatin1String asset{"asset"};
inline constexpr QLatin1String liability{"liability"};
inline constexpr QLatin1String equity{"equity"};
inline constexpr QLatin1String income{"income"};
inline constexpr QLatin1String expense{"expense"};
} // namespace ChartAccountType

namespace CashFlowDirection {
inline constexpr QLatin1String in{"in"};
inline constexpr QLatin1String out{"out"};
} // namespace CashFlowDirection

namespace ExpensePaymentMethod {
inline constexpr QLatin1String cash{"cash"};
inline constexpr QLatin1String bank{"bank"};
inline constexpr QLatin1String depot{"depot"};
} // namespace ExpensePaymentMethod

namespace ReminderReferenceType {
inline constexpr QLatin1String exchangeJournal{"exchange_journal"};
} // namespace ReminderReferenceType

// --- Composed ids and keys -------------------------------------------------------------------

// "crb_" + entity type + "_" + entity id + "_" + currency id.
QString currencyRunningBalanceId(const QString& entityType, const QString& entityId, const QString& currencyId);
// "cb_" + account type + "_credit_" + account id + "_" + currency id.
QString creditLimitBalanceId(const QString& accountType, const QString& accountId, const QString& currencyId);
// The entity type of a credit-limit row: the account type + "_credit".
QString creditLimitEntityType(const QString& accountType);

// "je_payroll_accrual_" + payroll record id.
QString payrollAccrualJournalEntryId(const QString& payrollRecordId);
// "je_depot_in_" / "je_depot_out_" + stock-in or stock-out id.
QString depotStockInJournalEntryId(const QString& stockInId);
QString depotStockOutJournalEntryId(const QString& stockOutId);

// Settings keys a fiscal-year closing leaves behind.
QString fiscalYearOriginalEndKey(const QString& fiscalYearId);
QString fiscalYearProfitDistributionKey(const QString& fiscalYearId);

// --- Party types and chart accounts ----------------------------------------------------------

enum class NormalSide { Debit, Credit };

// "vendor", "loan", "shareholder" and "other_income" are credit-normal; every other type is
// debit-normal.
bool isCreditNormalLedgerEntity(const QString& entityType);
NormalSide normalSideOf(const QString& partyType);

// +amount when the posting lies on the entity's normal side, -amount otherwise. Anything but
// "debit" counts as credit. Opening balances are signed the same way.
double signedLedgerDelta(const QString& entityType, const QString& direction, double amount);

// Older files: "supplier" was "vendor" (also in "supplier_credit"), "revenue" was "income".
QString currentPartyType(const QString& storedType);
QString currentLedgerEntityType(const QString& storedEntityType);
QString currentChartAccountType(const QString& storedType);

struct ChartAccountSpec {
    QString code;
    QString nameEn;
    QString accountType;
    QString accountNature;
    QString nameAr;
};

// The parent chart account under which a party's own chart account is made; none for a type
// outside the seven. Each parent is also a row of the standard chart, so whichever is made first
// serves the other.
std::optional<ChartAccountSpec> partyParentChartAccount(const QString& partyType);

// The 25 system accounts a new tenant starts with, from 1000 Cash to 5600 Other Expenses.
const QList<ChartAccountSpec>& standardChartOfAccounts();

// parent code + "-" + (children + 1).
QString childAccountCode(const QString& parentCode, int existingChildren);
// The integer before the first "-"; none when that part is not a number.
std::optional<int> rootAccountCode(const QString& accountCode);

// Debit minus credit for a "debit" account, credit minus debit otherwise.
double chartAccountBalance(const QString& accountNature, double debit, double credit);

// A voucher whose two sides differ in base currency by more than 0.004 gets a line on "4300".
inline constexpr double exchangeDifferenceTolerance = 0.004;
struct ExchangeDifferenceLine {
    QString accountCode;
    double debit = 0.0;
    double credit = 0.0;
};
std::optional<ExchangeDifferenceLine> exchangeDifferenceLine(double debitSideBase, double creditSideBase);

// --- Currencies ------------------------------------------------------------------------------

// A stored rate of NULL counts as 1.
double amountInBase(double amount, std::optional<double> exchangeRate);
// Divides only by a rate other than 0.
double amountFromBase(double baseAmount, double exchangeRate);

struct CurrencyCandidate {
    QString id;
    double exchangeRate = 1.0;
    bool isBase = false;
    QDateTime createdAt;
};

struct BaseCurrencyChoice {
    QString id;
    // True when the row was chosen without carrying the flag: it is then stored flagged and active.
    bool needsFlag = false;
    // Other rows that carry the flag and lose it in the duplicate-base repair.
    QStringList flagsToClear;
};

// Among flagged rows: rate exactly 1 first, then older created_at, then smaller id. With no
// flagged row: a single row, else the only row of rate exactly 1. None when no row qualifies.
std::optional<BaseCurrencyChoice> chooseBaseCurrency(const QList<CurrencyCandidate>& currencies);

// --- Credit limits ---------------------------------------------------------------------------

// A limit of 0 or less, or none, never refuses; otherwise the sale is refused when the running
// balance plus the new credit exceeds the limit.
bool creditSaleExceedsLimit(std::optional<double> limit, double runningBalance, double newCredit);

// --- Fiscal years ----------------------------------------------------------------------------

// An end stored at exactly local midnight stands for the whole of that day.
QDateTime fiscalYearLastInstant(const QDateTime& endDate);
bool fiscalYearContains(const QDateTime& startDate, const QDateTime& endDate, const QDateTime& moment);
bool fiscalYearsOverlap(const QDateTime& startA, const QDateTime& endA, const QDateTime& startB, const QDateTime& endB);

enum class FiscalYearStatus { Running, OverRunning, Ended };
FiscalYearStatus fiscalYearStatus(const QDateTime& endDate, bool isClosed, const QDateTime& now);

struct FiscalYearPeriod {
    QDateTime startDate;
    QDateTime endDate;
    bool isClosed = false;
};

// The period lock: a moment inside a closed year and inside no open year.
bool isPeriodLocked(const QList<FiscalYearPeriod>& years, const QDateTime& moment);

struct FiscalYearClosing {
    QDateTime endDate;
    // True when the closing moved the end before the year's last instant; the former end is then
    // kept in the settings.
    bool shortened = false;
};
// The closing instant cut to whole seconds and kept within the start and the last instant.
FiscalYearClosing closeFiscalYearAt(const QDateTime& startDate, const QDateTime& endDate, const QDateTime& chosen);

// "FY 2025", or "FY 2025-2026" when the period spans two calendar years.
QString fiscalYearName(const QDateTime& startDate, const QDateTime& endDate);
// The name, or the name + " (2)", " (3)", ... until it is not taken.
QString freeFiscalYearName(const QString& name, const QStringList& takenNames);
// 1 January 00:00:00 to 31 December 23:59:59 of a year, local time.
FiscalYearPeriod calendarFiscalYear(int year);
// The year that starts at start lasts to 23:59:59 on the day before the same date a year later.
QDateTime oneYearEndFrom(const QDateTime& startDate);

// --- Reminders -------------------------------------------------------------------------------

// Due when remind_at is not after now.
bool isReminderDue(const QDateTime& remindAt, const QDateTime& now);

// --- Account groups --------------------------------------------------------------------------

// The name in the current language, else in "en", else the first non-empty one (by the order
// given), else "—".
QString resolveGroupName(const QList<QPair<QString, QString>>& namesByLanguage, const QString& currentLanguage);

// --- Stored files ----------------------------------------------------------------------------

inline constexpr qint64 maxAttachmentBytes = 5242880;
inline constexpr const char* fileTooLargeKey = "fileTooLarge";
bool attachmentSizeAllowed(qint64 fileBytes);

// The size of a Base64 text's content: n / 4 (floor) × 3, less 2 for "==" or 1 for "=".
qint64 estimatedBase64Bytes(const QString& base64Text);

// The part after the last ".", lower-cased; empty when the name has no ".".
QString fileExtension(const QString& fileName);

// Media type for the documents hub (twelve extensions) and for the account detail screen
// (the first ten: no txt, no csv). Anything else is "application/octet-stream".
QString documentMimeType(const QString& fileName);
QString accountAttachmentMimeType(const QString& fileName);
QStringList documentFileExtensions();
QStringList accountAttachmentExtensions();
inline constexpr QLatin1String fallbackMimeType{"application/octet-stream"};
