#pragma once

#include "print/print_margins.h"

#include <QString>

// The two texts of the margin dialog; the margins are always read from them.
struct PrintMarginForm {
    QString leftText;
    QString rightText;

    static PrintMarginForm from(const PrintMargins& margins);
    // Unset is empty, a whole number has no decimals, others one decimal.
    static QString fieldText(std::optional<double> mm);

    PrintMargins chosen() const { return {PrintMargins::parse(leftText), PrintMargins::parse(rightText)}; }
    void reset() { leftText.clear(), rightText.clear(); }
};

struct PrintMarginResult {
    PrintMargins margins;
    bool saveAsDefault = false;
};
