/*
 * Builds the texts of the domain's exceptions, mostly through kv::t with a key, an English
 * fallback and named values. Constructors hand the base a text made when the exception is created;
 * the classes that define message() here make theirs again on each call, so it can follow a change
 * of interface language. Where a text needs values, one helper in an unnamed namespace serves both
 * the constructor and message(), which keeps the two wordings alike.
 */
#include "base/domain_exceptions.h"

#include "base/localization/account_names.h"
#include "base/localization/translate.h"
#include "base/ordered_json.h"

#include <utility>

namespace {

// The names in braces must match the names passed to kv::t in the helpers below. The closed-year
// text holds a dash outside ASCII and is therefore read with fromUtf8; the keys are plain ASCII.
const char* const closedPeriodKey = "closedPeriodBlocked";
const char* const closedPeriodEnglish
    = "Fiscal year \"{name}\" is closed. Nothing can be recorded on {date} — reopen the year, or date the entry "
      "inside an open one.";
const char* const overlapKey = "fiscalYearOverlaps";
const char* const overlapEnglish = "This period overlaps the fiscal year \"{name}\". Fiscal years cannot share dates.";

QString closedPeriodText(const QString& name, const QString& date)
{
    return kv::t(QString::fromLatin1(closedPeriodKey), QString::fromUtf8(closedPeriodEnglish),
                 {{QStringLiteral("name"), account_names::fiscalYearName(name)}, {QStringLiteral("date"), date}});
}

QString overlapText(const QString& name)
{
    return kv::t(QString::fromLatin1(overlapKey), QString::fromUtf8(overlapEnglish), {{QStringLiteral("name"), account_names::fiscalYearName(name)}});
}

// Day and month are padded to two digits, the year is not: 5 March 2024 gives 05/03/2024. An
// invalid date gives 00/00/0, since QDate then returns zero for each part.
QString dayMonthYear(const QDateTime& date)
{
    const QDate day = date.date();
    return QStringLiteral("%1/%2/%3")
        .arg(day.day(), 2, 10, QLatin1Char('0'))
        .arg(day.month(), 2, 10, QLatin1Char('0'))
        .arg(day.year());
}

} // namespace

CurrencyResolutionException CurrencyResolutionException::unknownCurrency(const QString& currencyId)
{
    return CurrencyResolutionException(
        kv::t(QStringLiteral("currencyIdNotFound"), QStringLiteral("Currency \"{id}\" was not found."), {{QStringLiteral("id"), currencyId}}));
}

CurrencyResolutionException CurrencyResolutionException::noBaseCurrency(const QString& detail)
{
    const QString english = QStringLiteral("No base currency is configured yet. Set one in Currencies settings.");
    // An answer equal to the fallback is how an untranslated text is recognised, so the same
    // English string must be used for the call and the comparison.
    const QString shown = kv::t(QStringLiteral("noBaseCurrencyConfigured"), english);
    // The rows' detail is for whoever reads the log in English; a translated text goes without it.
    return CurrencyResolutionException(shown == english ? shown + QStringLiteral(" [") + detail + u']' : shown);
}

// The base is built before the members, so its text reads the date and the name while they are
// still whole; the moves come after. Moving them in the base's initialiser would leave nothing for
// the members.
ClosedPeriodException::ClosedPeriodException(QDateTime date, QString fiscalYearName)
    : DomainException(closedPeriodText(fiscalYearName, dayMonthYear(date)))
    , m_date(std::move(date))
    , m_fiscalYearName(std::move(fiscalYearName))
{
}

QString ClosedPeriodException::formattedDate() const
{
    return dayMonthYear(m_date);
}

// The member holds the name as it was given, so closedPeriodText can put it through fiscalYearName
// again at each call.
QString ClosedPeriodException::message() const
{
    return closedPeriodText(m_fiscalYearName, formattedDate());
}

FiscalYearOverlapException::FiscalYearOverlapException(QString otherYearName)
    : DomainException(overlapText(otherYearName))
    , m_otherYearName(std::move(otherYearName))
{
}

QString FiscalYearOverlapException::message() const
{
    return overlapText(m_otherYearName);
}

// The text rounds to two decimals while the members keep the full values: 100.456 is shown as
// 100.46.
UnbalancedJournalEntryException::UnbalancedJournalEntryException(double debits, double credits)
    : DomainException(kv::t(QStringLiteral("journalEntryUnbalanced"),
                            QStringLiteral("The journal entry does not balance: debits {debits}, credits {credits}. Nothing "
                                           "was saved."),
                            {{QStringLiteral("debits"), QString::number(debits, 'f', 2)},
                             {QStringLiteral("credits"), QString::number(credits, 'f', 2)}}))
    , m_debits(debits)
    , m_credits(credits)
{
}

// This text is fixed English and does not go through kv::t; the figures stay available in the
// stored violation. Both values go into one arg call, so a "%1" inside the currency code would not
// be replaced.
CreditLimitExceededException::CreditLimitExceededException(CreditLimitViolation violation)
    : DomainException(QStringLiteral("CreditLimitExceededException: over by %1 %2")
                          .arg(OrderedJson::formatNumber(violation.excess()), violation.currencyCode))
    , m_violation(std::move(violation))
{
}

namespace {

QString insufficientStockText(const QString& name, double requested, double available)
{
    return kv::t(QStringLiteral("insufficientStockMessage"),
                 QString::fromUtf8("Not enough stock for \"{name}\": requested {requested}, available {available}. Enable "
                                   "\"Allow negative stock\" in Settings \u2192 Inventory to override."),
                 {{QStringLiteral("name"), name},
                  {QStringLiteral("requested"), QString::number(requested, 'f', 2)},
                  {QStringLiteral("available"), QString::number(available, 'f', 2)}});
}

// The requested count comes first in the parameters but second in the sentence: (5, 3) reads "3 of
// 5 still available".
QString imeiUnavailableText(int requestedCount, int availableCount)
{
    return kv::t(QStringLiteral("imeiJustSoldElsewhere"),
                 QString::fromUtf8("Some selected IMEI were just sold elsewhere ({available} of {requested} still "
                                   "available) \u2014 reselect them."),
                 {{QStringLiteral("available"), QString::number(availableCount)},
                  {QStringLiteral("requested"), QString::number(requestedCount)}});
}

} // namespace

InsufficientStockException::InsufficientStockException(QString productName, double requested, double available)
    : DomainException(insufficientStockText(productName, requested, available))
    , m_productName(std::move(productName))
    , m_requested(requested)
    , m_available(available)
{
}

QString InsufficientStockException::message() const
{
    return insufficientStockText(m_productName, m_requested, m_available);
}

ImeiUnavailableException::ImeiUnavailableException(int requestedCount, int availableCount)
    : DomainException(imeiUnavailableText(requestedCount, availableCount))
    , m_requestedCount(requestedCount)
    , m_availableCount(availableCount)
{
}

QString ImeiUnavailableException::message() const
{
    return imeiUnavailableText(m_requestedCount, m_availableCount);
}

// The base receives the bare key; message() looks up its text when asked.
ProductionDamageLockedException::ProductionDamageLockedException()
    : DomainException(QStringLiteral("productionDamageLocked"))
{
}

QString ProductionDamageLockedException::message() const
{
    return kv::t(QStringLiteral("productionDamageLocked"));
}
