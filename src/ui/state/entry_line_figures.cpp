/*
 * Turns the typed texts of one line into numbers and derives its money figures from them. Nothing
 * derived is stored: subtotal, tax and amount are recomputed from the five fields on each call, so
 * they follow any change to those.
 */
#include "ui/state/entry_line_figures.h"

#include <algorithm>
#include <cmath>

EntryLineFigures EntryLineFigures::read(const QString& qtyText, const QString& priceText, const QString& discText,
                                        bool discIsPercent, const QString& taxText)
{
    return {typedEntryNumber(qtyText), typedEntryNumber(priceText), typedEntryNumber(discText), discIsPercent,
            typedEntryNumber(taxText)};
}

double EntryLineFigures::discAmt() const
{
    const double g = gross();
    if (discIsPercent)
        return g * disc / 100.0;
    // std::clamp with an empty range is undefined; a negative gross takes no flat discount.
    if (g <= 0.0)
        return 0.0;
    // Quantity 3 at price 50 is a gross of 150, so a flat 200 becomes 150 and a negative discount
    // becomes 0.
    return std::clamp(disc, 0.0, g);
}

double EntryLineFigures::sub() const
{
    // A percentage above 100 makes the discount exceed the gross; the floor stops it from turning
    // the line negative.
    return std::max(0.0, gross() - discAmt());
}

double EntryLineFigures::discountPercent() const
{
    const double g = gross();
    return g > 0.0 ? discAmt() / g * 100.0 : 0.0;
}

double typedEntryNumber(const QString& text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    return ok && std::isfinite(value) ? value : 0.0;
}

QString entryNumberText(double value)
{
    QString text = QString::number(value, 'f', 2);
    if (text.endsWith(QLatin1String(".00")))
        text.chop(3);
    // A tiny negative such as -0.001 prints as "-0.00" and is cut to "-0"; the sign is dropped
    // here.
    return text == QLatin1String("-0") ? QStringLiteral("0") : text;
}
