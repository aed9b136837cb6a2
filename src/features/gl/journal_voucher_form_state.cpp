/*
 * Keeps the voucher form as the texts the user typed and turns them into numbers only when a
 * calculation or check needs one. The debit side drives the rest: a change of currency first
 * writes a new rate text from the currency list, then the credit text is rewritten from the debit
 * and that rate, so the rate has to be set before the credit is derived. The difference is worked
 * out separately, from the listed exchange rates and not from the typed rate. Before a post, the
 * refusal check gives the first obstacle as a message key; clearing afterwards readies the form
 * for the next voucher.
 */
#include "features/gl/journal_voucher_form_state.h"

#include <QStringList>
#include <QTime>

#include <cmath>

JournalVoucherForm::JournalVoucherForm(const QDateTime& now)
{
    setDate(now.date());
    entryTime = now.time().toString(QStringLiteral("HH:mm"));
}

std::optional<double> JournalVoucherForm::number(const QString& text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    // toDouble reads "nan" and "inf"; neither is an amount.
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

double JournalVoucherForm::amountOf(const QString& text)
{
    return number(text).value_or(0.0);
}

double JournalVoucherForm::rateFor(const std::vector<Currency>& currencies, const std::optional<QString>& currencyId)
{
    // No id stands for the base currency, whose rate is 1; an id missing from the list also ends
    // at 1, so callers cannot tell the two apart.
    if (!currencyId)
        return 1.0;
    for (const Currency& currency : currencies)
        if (currency.id == *currencyId)
            return currency.exchangeRate;
    return 1.0;
}

double JournalVoucherForm::crossRate(const std::vector<Currency>& currencies, const std::optional<QString>& from,
                                     const std::optional<QString>& to)
{
    const double divisor = rateFor(currencies, to);
    // With USD at 70 and AFN at 1, USD to AFN gives 70 and AFN to USD about 0.0143. The check
    // keeps a zero rate on the target side from dividing.
    return divisor == 0.0 ? 1.0 : rateFor(currencies, from) / divisor;
}

QString JournalVoucherForm::codeFor(const std::vector<Currency>& currencies, const std::optional<QString>& currencyId)
{
    for (const Currency& currency : currencies)
        if (currencyId ? currency.id == *currencyId : currency.isBase)
            return currency.code;
    return QString();
}

double JournalVoucherForm::difference(const std::vector<Currency>& currencies) const
{
    // A debit of 100 at rate 70 against a credit of 6900 at rate 1 gives 7000 - 6900 = 100, a
    // gain.
    return amountOf(debitText) * rateFor(currencies, debitCurrencyId)
        - amountOf(creditText) * rateFor(currencies, creditCurrencyId);
}

void JournalVoucherForm::onDrivingInputChanged()
{
    const double debit = amountOf(debitText);
    if (!(debit > 0.0))
        return;
    if (debitCurrencyId == creditCurrencyId) {
        creditText = QString::number(debit, 'f', 2);
        return;
    }
    const double rate = amountOf(rateText);
    // Multiplying, 100 at 70 gives "7000.00"; dividing, 7000 at 70 gives "100.00".
    if (rate > 0.0)
        creditText = QString::number(rateMultiplies ? debit * rate : debit / rate, 'f', 2);
}

void JournalVoucherForm::setRateFromCross(const std::vector<Currency>& currencies)
{
    const double cross = crossRate(currencies, debitCurrencyId, creditCurrencyId);
    // The stored text follows the orientation: a cross rate of 0.0125 is written "0.0125" to
    // multiply by and "80.0000" to divide by. A cross rate that is not above 0 becomes 1, which
    // also keeps the reciprocal from dividing by zero.
    rateText = QString::number(!(cross > 0.0) ? 1.0 : rateMultiplies ? cross : 1.0 / cross, 'f', 4);
}

void JournalVoucherForm::pickDebitCurrency(const std::optional<QString>& currencyId, const std::vector<Currency>& currencies)
{
    debitCurrencyId = currencyId;
    // The credit side follows the debit currency until the user picks a credit currency of their
    // own.
    if (!creditCurrencyChosen)
        creditCurrencyId = currencyId;
    setRateFromCross(currencies);
    onDrivingInputChanged();
}

void JournalVoucherForm::pickCreditCurrency(const std::optional<QString>& currencyId, const std::vector<Currency>& currencies)
{
    creditCurrencyId = currencyId;
    creditCurrencyChosen = true;
    setRateFromCross(currencies);
    onDrivingInputChanged();
}

void JournalVoucherForm::pressRateOp(bool multiply)
{
    const double rate = amountOf(rateText);
    // Pressing the operator already in force leaves the rate as typed. On a real turn "80.0000"
    // becomes "0.0125", and an empty or zero rate stays as it is because it has no reciprocal.
    if (multiply != rateMultiplies && rate > 0.0)
        rateText = QString::number(1.0 / rate, 'f', 4);
    rateMultiplies = multiply;
    onDrivingInputChanged();
}

void JournalVoucherForm::debitAccountChanged(const QString& coaAccountId,
                                             const std::optional<std::optional<QString>>& suggestedCurrency)
{
    debitAccountId = coaAccountId;
    // The outer optional says whether there is a suggestion at all; an inner none is a suggestion
    // of the base currency.
    if (!suggestedCurrency)
        return;
    debitCurrencyId = *suggestedCurrency;
    creditCurrencyId = *suggestedCurrency;
    // Dropping the earlier choice lets the credit side follow the next debit currency pick again.
    creditCurrencyChosen = false;
    rateText = QStringLiteral("1.0000");
    onDrivingInputChanged();
}

void JournalVoucherForm::creditAccountChanged(const QString& coaAccountId)
{
    creditAccountId = coaAccountId;
    onDrivingInputChanged();
}

std::optional<JournalVoucherForm::RateHint> JournalVoucherForm::rateHint(const std::vector<Currency>& currencies) const
{
    const double rate = amountOf(rateText);
    // The hint names the currency that one unit is counted in, so dividing swaps the sides: a
    // debit in AFN and a credit in USD at 70 still reads 1 USD = 70.0000 AFN.
    const QString from = codeFor(currencies, rateMultiplies ? debitCurrencyId : creditCurrencyId);
    const QString to = codeFor(currencies, rateMultiplies ? creditCurrencyId : debitCurrencyId);
    if (!(rate > 0.0) || from.isEmpty() || to.isEmpty())
        return std::nullopt;
    return RateHint{from, QString::number(rate, 'f', 4), to};
}

namespace {

// Year, month and day of "2025-03-07"; none unless all three read as whole numbers of a date.
std::optional<QDate> dateOf(const QString& text)
{
    const QStringList parts = text.split(QLatin1Char('-'));
    if (parts.size() < 3)
        return std::nullopt;
    bool y = false;
    bool m = false;
    bool d = false;
    // QDate checks the calendar too, so "2025-02-30" gives none although its parts are numbers.
    // Parts after the third are ignored.
    const QDate date(parts[0].toInt(&y), parts[1].toInt(&m), parts[2].toInt(&d));
    if (!y || !m || !d || !date.isValid())
        return std::nullopt;
    return date;
}

} // namespace

QDate JournalVoucherForm::currentDate(const QDateTime& now) const
{
    return dateOf(entryDate).value_or(now.date());
}

void JournalVoucherForm::setDate(const QDate& date)
{
    entryDate = QStringLiteral("%1-%2-%3")
                    .arg(date.year())
                    .arg(date.month(), 2, 10, QLatin1Char('0'))
                    .arg(date.day(), 2, 10, QLatin1Char('0'));
}

QDateTime JournalVoucherForm::parseEntryDateTime(const QString& date, const QString& time, const QDateTime& now)
{
    const std::optional<QDate> day = dateOf(date);
    if (!day)
        return now;
    const QStringList parts = time.split(QLatin1Char(':'));
    int hour = 0;
    int minute = 0;
    if (parts.size() >= 2) {
        // A part that is no number reads as 0 and anything after the minutes is dropped, so
        // "09:05:30" gives 09:05. An hour such as 25 makes the QTime invalid, and the moment falls
        // back to midnight of the same day.
        hour = parts[0].toInt();
        minute = parts[1].toInt();
    }
    const QTime at(hour, minute);
    return QDateTime(*day, at.isValid() ? at : QTime(0, 0));
}

std::optional<QString> JournalVoucherForm::refusal() const
{
    if (debitAccountId.isEmpty() || creditAccountId.isEmpty())
        return QStringLiteral("selectBothDebitCreditAccount");
    if (debitAccountId == creditAccountId)
        return QStringLiteral("debitCreditMustDiffer");
    // The credit is checked as well as the debit, since its text can be empty or zero
    // independently of what was derived.
    if (!(amountOf(debitText) > 0.0) || !(amountOf(creditText) > 0.0))
        return QStringLiteral("enterDebitCreditAmount");
    return std::nullopt;
}

void JournalVoucherForm::clear()
{
    narration.clear();
    debitText.clear();
    creditText.clear();
    rateText.clear();
    debitAccountId.clear();
    creditAccountId.clear();
    debitCurrencyId.reset();
    creditCurrencyId.reset();
    creditCurrencyChosen = false;
    rateMultiplies = true;
}
