/*
 * Turns stored margins into the dialog's field texts: 5.0 becomes "5", 4.5 stays "4.5" and unset
 * gives an empty text.
 */
#include "ui/state/print_margin_form.h"

#include <cmath>

PrintMarginForm PrintMarginForm::from(const PrintMargins& margins)
{
    return {fieldText(margins.left), fieldText(margins.right)};
}

QString PrintMarginForm::fieldText(std::optional<double> mm)
{
    if (!mm)
        return {};
    if (*mm == std::floor(*mm))
        return QString::number(static_cast<qint64>(*mm));
    return QString::number(*mm, 'f', 1);
}
