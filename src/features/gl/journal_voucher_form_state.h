#pragma once

#include "database/schema_tables.h"

#include <QDate>
#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

// The voucher form of the journal screen without widgets: one debit account against one credit
// account, each amount in its own currency, the credit derived from the debit through a rate
// either way round, and the base-currency difference that goes to 4300.
class JournalVoucherForm {
public:
    // Today as the form writes it, "2025-03-07", and the hour and minute, "09:05".
    explicit JournalVoucherForm(const QDateTime& now);

    QString entryDate;
    QString entryTime;
    QString debitAccountId;
    QString creditAccountId;
    std::optional<QString> debitCurrencyId; // none: the base currency
    std::optional<QString> creditCurrencyId;
    QString debitText;
    QString creditText;
    QString rateText;
    QString narration;
    bool rateMultiplies = true;
    bool creditCurrencyChosen = false;
    bool printAfterSave = false;
    bool saving = false;

    // A typed amount or rate; none for anything that is not a finite number ("nan", "inf").
    static std::optional<double> number(const QString& text);
    // What the save and the difference read: 0 for anything that is not a number.
    static double amountOf(const QString& text);

    static double rateFor(const std::vector<Currency>& currencies, const std::optional<QString>& currencyId);
    // rate(from) / rate(to); 1 when rate(to) is 0.
    static double crossRate(const std::vector<Currency>& currencies, const std::optional<QString>& from,
                            const std::optional<QString>& to);
    // The code of the currency, the base's for none; "" when not listed.
    static QString codeFor(const std::vector<Currency>& currencies, const std::optional<QString>& currencyId);

    bool showRate() const { return debitCurrencyId != creditCurrencyId; }
    // Debit side in base minus credit side in base; above 0 a gain.
    double difference(const std::vector<Currency>& currencies) const;

    // The credit from the debit: the same amount in one currency, else through the rate; left
    // alone for a debit or rate that is not above 0.
    void onDrivingInputChanged();
    void pickDebitCurrency(const std::optional<QString>& currencyId, const std::vector<Currency>& currencies);
    void pickCreditCurrency(const std::optional<QString>& currencyId, const std::vector<Currency>& currencies);
    // "×" (true) or "÷": turning the orientation turns the rate into its reciprocal.
    void pressRateOp(bool multiply);
    // A debit account whose party holds one currency: both sides move to it (none: the base).
    void debitAccountChanged(const QString& coaAccountId, const std::optional<std::optional<QString>>& suggestedCurrency);
    void creditAccountChanged(const QString& coaAccountId);

    // "1 USD = 70.0000 AFN" as its three pieces; none without a rate above 0 or a code.
    struct RateHint {
        QString from;
        QString rate;
        QString to;
        bool operator==(const RateHint&) const = default;
    };
    std::optional<RateHint> rateHint(const std::vector<Currency>& currencies) const;

    // The form's date at 00:00, or now when the text is no date.
    QDate currentDate(const QDateTime& now) const;
    void setDate(const QDate& date);
    // The date and time texts as a local moment without seconds; now when the date is no date.
    static QDateTime parseEntryDateTime(const QString& date, const QString& time, const QDateTime& now);

    // The first thing that keeps the voucher from being posted, as its message key.
    std::optional<QString> refusal() const;
    // After a post: everything but the date, the time and the print choice.
    void clear();

private:
    void setRateFromCross(const std::vector<Currency>& currencies);
};
