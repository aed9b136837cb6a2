/*
 * Builds and reads back the texts that shareholder transactions carry, and works out how a profit
 * is divided. The descriptions double as storage: an investment's number and a distribution's
 * period are parsed out of them again, so a builder and its reader must change together. For a
 * profit, balances first become percentages and these then become amounts in cents.
 */
#include "domain/parties/shareholder_rules.h"

#include "base/money.h"
#include "domain/accounting/document_numbers.h"

#include <QRegularExpression>
#include <QSet>

#include <cmath>

namespace {

const QString descriptionSeparator = QStringLiteral(" - ");
const QString otherIncomeSeparator = QString::fromUtf8(" · ");

} // namespace

QString shareholderNumberText(const QString& prefix, qint64 sequence)
{
    return paddedDocumentNumber(prefix + QLatin1Char('-'), sequence, 5);
}

// Blank details leave the number alone, without a separator, and it still reads back as the
// number.
QString investmentDescription(const QString& details, const QString& number)
{
    const QString trimmed = details.trimmed();
    return trimmed.isEmpty() ? number : trimmed + descriptionSeparator + number;
}

QString withdrawalDescription(const QString& number, const QString& details)
{
    const QString trimmed = details.trimmed();
    return trimmed.isEmpty() ? number : number + descriptionSeparator + trimmed;
}

// "Capital - SINV-00007" gives the number "SINV-00007" and the details "Capital". The pattern is
// tied to the prefix SINV and to the end of the text, so a number quoted earlier in the details is
// passed over.
InvestmentText readInvestmentDescription(const QString& description)
{
    static const QRegularExpression numberAtEnd(QStringLiteral("(SINV-\\S+)$"));
    const QRegularExpressionMatch match = numberAtEnd.match(description);
    if (!match.hasMatch())
        return {description, QString()};
    QString before = description.left(match.capturedStart(1));
    if (before.endsWith(descriptionSeparator))
        before.chop(descriptionSeparator.size());
    return {match.captured(1), before.trimmed()};
}

// Local dates are used because the text is later compared with local dates when distributions are
// summed for a period.
QString distributionPeriodText(const QDateTime& start, const QDateTime& end)
{
    const QString format = QStringLiteral("dd/MM/yyyy");
    return start.toLocalTime().toString(format) + QString::fromUtf8(" – ") + end.toLocalTime().toString(format);
}

QString shareholderPercentText(double percent)
{
    if (percent == std::floor(percent))
        return QString::number(static_cast<qint64>(percent)) + QLatin1Char('%');
    return QString::number(percent, 'f', 2) + QLatin1Char('%');
}

// The number stands between note and period, so a date ending the note cannot join the period's
// first date into a false match.
QString distributionDescription(const QString& note, const QString& number, const QString& period, double percent)
{
    QStringList parts;
    if (!note.trimmed().isEmpty())
        parts.append(note.trimmed());
    parts << number << period << shareholderPercentText(percent);
    return parts.join(descriptionSeparator);
}

std::optional<DistributionPeriod> distributionPeriodOf(const std::optional<QString>& description)
{
    if (!description)
        return std::nullopt;
    // Accepts a hyphen as well as the en dash that distributionPeriodText writes.
    static const QRegularExpression period(
        QString::fromUtf8("(\\d{2})/(\\d{2})/(\\d{4})\\s*[–-]\\s*(\\d{2})/(\\d{2})/(\\d{4})"));
    std::optional<DistributionPeriod> last;
    auto it = period.globalMatch(*description);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        const QDate from(match.captured(3).toInt(), match.captured(2).toInt(), match.captured(1).toInt());
        const QDate to(match.captured(6).toInt(), match.captured(5).toInt(), match.captured(4).toInt());
        // A match that is no calendar date, such as 31/02/2024, does not replace an earlier valid
        // one.
        if (from.isValid() && to.isValid())
            last = DistributionPeriod{from, to};
    }
    return last;
}

OtherIncomeTexts otherIncomeDescriptions(const QString& number, const QString& ownerName, const QString& accountName,
                                         const QString& note, const QString& debitedToLabel, const QString& creditedToLabel)
{
    const QString trimmed = note.trimmed();
    const QString notePart = trimmed.isEmpty() ? QString() : QString::fromUtf8(" — ") + trimmed;
    return {number + otherIncomeSeparator + debitedToLabel + QLatin1Char(' ') + accountName + notePart,
            number + otherIncomeSeparator + creditedToLabel + QLatin1Char(' ') + ownerName + notePart,
            number + otherIncomeSeparator + ownerName + notePart};
}

ShareholderSplit shareholderSplitOf(const std::vector<Account>& shareholders,
                                    const std::vector<CurrencyRunningBalance>& balances, const std::vector<Currency>& currencies)
{
    ShareholderSplit split;
    if (shareholders.empty())
        return split;
    QHash<QString, double> rates;
    // A rate never set (0 or below) counts at 1, as the distribution shows such a currency's
    // amounts unconverted: the list and the distribution never disagree.
    for (const Currency& currency : currencies)
        rates.insert(currency.id, currency.isBase || !(currency.exchangeRate > 0.0) ? 1.0 : currency.exchangeRate);
    QSet<QString> ids;
    for (const Account& holder : shareholders) {
        ids.insert(holder.id);
        // Every shareholder starts at 0, so one without balance rows still appears in the result.
        split.values.insert(holder.id, 0.0);
    }
    for (const CurrencyRunningBalance& balance : balances)
        if (ids.contains(balance.entityId))
            split.values[balance.entityId] += balance.balance * rates.value(balance.currencyId, 1.0);
    double total = 0.0;
    for (auto it = split.values.begin(); it != split.values.end(); ++it) {
        // The sign is judged after rounding to cents, so a leftover such as -0.001 is not marked
        // negative. It must be read before the next line drops it.
        split.negative.insert(it.key(), roundMoney(it.value()) < 0.0);
        it.value() = std::fabs(it.value());
        total += it.value();
    }
    // Balances of 300 and -100 weigh 300 and 100, which gives 75% and 25%. A sole shareholder gets
    // 100% even with no balance, and several with nothing at all share equally.
    for (const Account& holder : shareholders) {
        if (shareholders.size() == 1)
            split.percentages.insert(holder.id, 100.0);
        else if (total > 0.0)
            split.percentages.insert(holder.id, split.values.value(holder.id) / total * 100.0);
        else
            split.percentages.insert(holder.id, 100.0 / static_cast<double>(shareholders.size()));
    }
    return split;
}

std::pair<QHash<QString, double>, QHash<QString, double>>
shareholderSplitFromBalances(const std::vector<Account>& shareholders, const std::vector<CurrencyRunningBalance>& balances,
                             const std::vector<Currency>& currencies)
{
    ShareholderSplit split = shareholderSplitOf(shareholders, balances, currencies);
    return {std::move(split.values), std::move(split.percentages)};
}

// A loss passes through with its sign and gives negative shares.
std::vector<ShareholderShare> shareholderSharesForProfit(const std::vector<Account>& shareholders,
                                                         const QHash<QString, double>& percentages, double profit)
{
    std::vector<ShareholderShare> shares;
    if (profit == 0.0 || std::fabs(profit) < profitDistributionMinimum)
        return shares;
    double posted = 0.0;
    size_t largest = 0;
    for (const Account& holder : shareholders) {
        const double percent = percentages.value(holder.id, 0.0);
        if (!(percent > 0.0))
            continue;
        shares.push_back({roundMoney(percent / 100.0 * profit), percent, holder.id});
        posted += shares.back().amount;
        if (std::fabs(shares.back().amount) > std::fabs(shares[largest].amount))
            largest = shares.size() - 1;
    }
    // For 100.00 split three ways, each share rounds to 33.33 and 99.99 is posted; the missing
    // 0.01 makes the first share 33.34, as a tie keeps the earlier one. The whole difference lands
    // here, so the percentages should add up to 100.
    if (!shares.empty())
        shares[largest].amount = roundMoney(shares[largest].amount + roundMoney(profit) - posted);
    return shares;
}
