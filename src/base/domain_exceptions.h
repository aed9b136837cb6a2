#pragma once

#include <QDateTime>
#include <QString>

#include <stdexcept>

// Failures of the posting rules. Their message is what the user is shown; what() carries the
// message as it read when the failure was raised.
class DomainException : public std::runtime_error {
public:
    explicit DomainException(const QString& message)
        : std::runtime_error(message.toStdString())
    {
    }
    // The text in the current language, for the notification.
    virtual QString message() const { return QString::fromStdString(what()); }
};

// A date that only closed fiscal years contain.
class ClosedPeriodException : public DomainException {
public:
    ClosedPeriodException(QDateTime date, QString fiscalYearName);
    const QDateTime& date() const { return m_date; }
    const QString& fiscalYearName() const { return m_fiscalYearName; }
    // dd/MM/yyyy.
    QString formattedDate() const;
    QString message() const override;

private:
    QDateTime m_date;
    QString m_fiscalYearName;
};

// A new or edited fiscal year shares dates with another.
class FiscalYearOverlapException : public DomainException {
public:
    explicit FiscalYearOverlapException(QString otherYearName);
    const QString& otherYearName() const { return m_otherYearName; }
    QString message() const override;

private:
    QString m_otherYearName;
};

// A document names a currency that does not exist, or there is no base currency at all.
class CurrencyResolutionException : public DomainException {
public:
    using DomainException::DomainException;
    // In the language of the moment it is raised, like every refusal the screens show.
    static CurrencyResolutionException unknownCurrency(const QString& currencyId);
    // detail says what the tenant's currency rows are; only the English text carries it.
    static CurrencyResolutionException noBaseCurrency(const QString& detail);
};

// Debits and credits of an entry differ by more than the journal tolerance.
class UnbalancedJournalEntryException : public DomainException {
public:
    UnbalancedJournalEntryException(double debits, double credits);
    double debits() const { return m_debits; }
    double credits() const { return m_credits; }

private:
    double m_debits;
    double m_credits;
};

// What a credit sale would do to a customer's balance in the sale's currency.
struct CreditLimitViolation {
    QString currencyCode;
    double limit = 0.0;
    double current = 0.0;
    double projected = 0.0;
    double excess() const { return projected - limit; }
    bool operator==(const CreditLimitViolation&) const = default;
};

class CreditLimitExceededException : public DomainException {
public:
    explicit CreditLimitExceededException(CreditLimitViolation violation);
    const CreditLimitViolation& violation() const { return m_violation; }

private:
    CreditLimitViolation m_violation;
};

// A consumption or transfer asks for more than the lots hold while negative stock is off.
class InsufficientStockException : public DomainException {
public:
    InsufficientStockException(QString productName, double requested, double available);
    const QString& productName() const { return m_productName; }
    double requested() const { return m_requested; }
    double available() const { return m_available; }
    QString message() const override;

private:
    QString m_productName;
    double m_requested;
    double m_available;
};

// Fewer of the chosen IMEI units than were given could be claimed for a document.
class ImeiUnavailableException : public DomainException {
public:
    ImeiUnavailableException(int requestedCount, int availableCount);
    int requestedCount() const { return m_requestedCount; }
    int availableCount() const { return m_availableCount; }
    QString message() const override;

private:
    int m_requestedCount;
    int m_availableCount;
};

// The damage record of a production entry belongs to production and is never cancelled by hand.
// Its text is the translation key; message() gives the translated text.
class ProductionDamageLockedException : public DomainException {
public:
    ProductionDamageLockedException();
    QString message() const override;
};
