#pragma once

#include <QRegularExpression>

// The program's one rule for digits, on screen and on paper: Persian digits write a Solar Hijri
// date (or a calendar's lone day and year) and nothing else; every amount, quantity and number is
// in Latin digits. This finds what breaks it: a figure with a decimal or thousands mark in Persian
// digits, a run mixing the two kinds, or Arabic-Indic digits.
inline const QRegularExpression& persianDigitFigure()
{
    static const QRegularExpression pattern(QStringLiteral("[\\x{06F0}-\\x{06F9}][.,\\x{066B}\\x{066C}][\\x{06F0}-\\x{06F9}]"
                                                           "|[0-9][\\x{06F0}-\\x{06F9}]|[\\x{06F0}-\\x{06F9}][0-9]|[\\x{0660}-\\x{0669}]"));
    return pattern;
}
