/*
 * Names payroll months, adds up their tax and holds the rules of paying one. The dialog state
 * keeps the debt in base currency and the typed amount in the chosen currency, with the rate
 * between them. applyCurrency must run before submit for a payment in another currency, since
 * submit multiplies by the rate it stored.
 */
#include "features/hr/salary_tax_state.h"

#include "base/localization/translate.h"
#include "base/rate_text.h"

#include <cmath>

QString salaryTaxMonthName(const QString& calendar, int month)
{
    static const QStringList hijri{QStringLiteral("Hamal"), QStringLiteral("Sawr"),    QStringLiteral("Jawza"),
                                   QStringLiteral("Saratan"), QStringLiteral("Asad"), QStringLiteral("Sunbula"),
                                   QStringLiteral("Mizan"), QStringLiteral("Aqrab"),   QStringLiteral("Qaws"),
                                   QStringLiteral("Jadi"),  QStringLiteral("Dalw"),    QStringLiteral("Hoot")};
    static const char* const gregorian[] = {"monthJan", "monthFeb", "monthMar", "monthApr", "monthMay", "monthJun",
                                            "monthJul", "monthAug", "monthSep", "monthOct", "monthNov", "monthDec"};
    // A month outside 1 to 12 would index past both tables, so its number is shown instead.
    if (month < 1 || month > 12)
        return QString::number(month);
    if (calendar == QLatin1StringView("hijri"))
        return hijri[month - 1];
    return kv::t(QString::fromLatin1(gregorian[month - 1]));
}

SalaryTaxTotals salaryTaxTotals(const std::vector<SalaryTaxMonth>& months)
{
    SalaryTaxTotals totals;
    for (const SalaryTaxMonth& month : months) {
        totals.withheld += month.withheld;
        totals.paid += month.paid;
    }
    return totals;
}

PayTaxDialogState::PayTaxDialogState(const SalaryTaxMonth& month, const QDateTime& now)
    : date(now)
    , m_remaining(month.remaining())
{
    amountText = QString::number(m_remaining, 'f', 2);
}

std::optional<QString> PayTaxDialogState::applyCurrency(const std::optional<QString>& currencyId, const QList<Currency>& currencies)
{
    const Currency* found = nullptr;
    for (const Currency& currency : currencies)
        if (currencyId ? currency.id == *currencyId : currency.isBase)
            found = &currency;
    if (!found)
        return kv::t(QStringLiteral("currencyNotFoundError"));
    m_currencyId = found->isBase ? std::nullopt : std::optional<QString>(found->id);
    // A rate is base units per unit of the currency; zero counts as 1, as the next steps divide by
    // it.
    m_rate = found->isBase || found->exchangeRate == 0.0 ? 1.0 : found->exchangeRate;
    m_code = found->code;
    // Whatever was typed is replaced by the whole debt in the new currency: 700 left at a rate of
    // 70 gives "10.00".
    amountText = QString::number(m_remaining / m_rate, 'f', 2);
    return std::nullopt;
}

double PayTaxDialogState::typed() const
{
    QString text = amountText;
    text.remove(u',');
    return finiteNumber(text.trimmed()).value_or(0.0);
}

std::variant<PayTaxDialogState::Result, QString> PayTaxDialogState::submit() const
{
    if (!account)
        return QStringLiteral("payrollSelectAccount");
    const double amount = typed();
    // Text that typed() could not read arrives as 0 and is refused here too.
    if (!(amount > 0.0))
        return QStringLiteral("amountMustBePositive");
    // Compared in base with 0.01 of slack: 66.67 at a rate of 1.5 is 100.005, accepted against 100
    // left.
    if (amount * m_rate > m_remaining + 0.01)
        return QStringLiteral("salaryTaxOverpay");
    return Result{*account, amount, m_currencyId, date};
}
