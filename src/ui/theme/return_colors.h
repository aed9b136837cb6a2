#pragma once

#include "ui/theme/palette.h"

#include <QColor>

// The returns registers' colour roles, per brightness: returned amounts and lines, exchange
// amounts (and the credit note, a net of zero or more, the "completed" badge), the green of
// their main buttons and the text on it, and the cancel button's rose.
struct ReturnColors {
    QColor returned;
    QColor exchange;
    QColor brand;
    QColor onBrand;
    QColor cancel{QColor::fromRgba(hue::rose600)};

    static ReturnColors of(bool dark)
    {
        if (dark)
            return {QColor::fromRgba(hue::indigo300), QColor::fromRgba(hue::emerald400), QColor::fromRgba(hue::emerald400),
                    QColor::fromRgba(hue::pine)};
        return {QColor::fromRgba(hue::indigo700), QColor::fromRgba(hue::emerald800), QColor::fromRgba(hue::emerald700),
                QColor::fromRgba(hue::white)};
    }
};
