/*
 * Turns the rate texts of currency rows into numbers and back, and moves one row into the currency
 * dialog and out again. The dialog opens with cross rates against two reference rows and keeps a
 * copy of those opening texts; saving compares with the copies to tell which rate the user
 * changed. Both steps take row positions, so the rows and references must not shift between them.
 */
#include "features/business_list/currency_rates.h"

#include "base/rate_text.h"

#include <QLocale>

namespace {

bool validIndex(const QList<NewCurrencyRow>& rows, int index)
{
    return index >= 0 && index < rows.size();
}

} // namespace

double currencyRateValue(const NewCurrencyRow& row)
{
    return finiteNumber(row.rate).value_or(1.0);
}

double crossRate(const NewCurrencyRow& row, const NewCurrencyRow& reference)
{
    const double own = currencyRateValue(row);
    // A zero rate would divide by zero, so it gives 0. With an own rate of 70 and a reference rate
    // of 1 the result is 1 / 70, about 0.0143.
    if (own == 0.0)
        return 0.0;
    return currencyRateValue(reference) / own;
}

QString formatRate(double value)
{
    return currencyRateText(value);
}

QString shortestRateText(double value)
{
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

double typedRate(const QString& text)
{
    return finiteNumber(text).value_or(0.0);
}

CurrencyDialogInput currencyDialogStart(const QList<NewCurrencyRow>& rows, std::optional<int> editIndex, int firstReference,
                                        int secondReference)
{
    CurrencyDialogInput input;
    if (!editIndex || !validIndex(rows, *editIndex))
        return input;
    const NewCurrencyRow& row = rows[*editIndex];
    input.name = row.name;
    input.localName = row.localName;
    if (validIndex(rows, firstReference))
        input.firstRate = formatRate(crossRate(row, rows[firstReference]));
    if (validIndex(rows, secondReference))
        input.secondRate = formatRate(crossRate(row, rows[secondReference]));
    input.firstRateAtStart = input.firstRate;
    input.secondRateAtStart = input.secondRate;
    return input;
}

void applyCurrencyDialog(QList<NewCurrencyRow>& rows, std::optional<int> editIndex, int firstReference, int secondReference,
                         const CurrencyDialogInput& input)
{
    const QString name = input.name.trimmed();
    if (name.isEmpty())
        return;
    const double first = typedRate(input.firstRate);
    const double second = typedRate(input.secondRate);
    // The texts are compared, not the numbers, because an opening text may be rounded: 0.33333333
    // read back would turn a stored rate of 3 into 3.00000003. Blank, malformed, zero and negative
    // entries fail the test above zero.
    const bool firstEntered = first > 0 && input.firstRate != input.firstRateAtStart;
    const bool secondEntered = second > 0 && input.secondRate != input.secondRateAtStart;
    const auto referenceValue = [&](int index) { return validIndex(rows, index) ? currencyRateValue(rows[index]) : 1.0; };

    if (!editIndex) {
        NewCurrencyRow row;
        row.name = name;
        row.localName = input.localName.trimmed();
        row.code = name.toUpper();
        row.symbol = row.code;
        double rate = 1.0;
        // Against a reference rate of 1, typing 0.0125 stores 1 / 0.0125 = 80.
        if (first > 0)
            rate = referenceValue(firstReference) / first;
        else if (second > 0)
            rate = referenceValue(secondReference) / second;
        row.rate = shortestRateText(rate);
        rows.append(row);
        return;
    }
    if (!validIndex(rows, *editIndex))
        return;
    const int index = *editIndex;
    NewCurrencyRow& row = rows[index];
    row.name = name;
    row.localName = input.localName.trimmed();
    row.code = name.toUpper();
    if (row.symbol.isEmpty())
        row.symbol = row.code;
    if (row.isBase) {
        // The base row keeps its own rate. With a base rate of 1, typing 70 stores 70 in the
        // reference row. A reference that is the base row itself is passed over.
        const double base = currencyRateValue(row);
        if (firstEntered && validIndex(rows, firstReference) && firstReference != index)
            rows[firstReference].rate = shortestRateText(base * first);
        if (secondEntered && validIndex(rows, secondReference) && secondReference != index)
            rows[secondReference].rate = shortestRateText(base * second);
        return;
    }
    // Here the second rate wins when both were changed, unlike for a new row.
    if (secondEntered)
        row.rate = shortestRateText(referenceValue(secondReference) / second);
    else if (firstEntered)
        row.rate = shortestRateText(referenceValue(firstReference) / first);
}
