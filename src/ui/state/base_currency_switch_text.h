#pragma once

#include <QString>

// The texts of the question asked before another currency becomes the base.
struct BaseCurrencySwitchText {
    QString title;
    QString message;
    QString keepsInvoices;
    QString cancel;
    QString confirm;
};

// rate: units of the old base per one unit of the new one.
BaseCurrencySwitchText baseCurrencySwitchText(const QString& newCode, const QString& oldCode, double rate);
