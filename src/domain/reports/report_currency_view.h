#pragma once

#include <QString>

#include <optional>
#include <vector>

struct Currency;

// The currency in which the report screens show their base-currency amounts.
struct ReportCurrencyView {
    // Base-currency units per one unit of the display currency; 1 for the base currency.
    double rate = 1.0;
    QString symbol;
    QString code;
    bool isBase = true;

    // The view of a business without any currency.
    static ReportCurrencyView fallback() { return {}; }

    // A base-currency amount in the display currency: the symbol right before fmtMoney of
    // the converted amount ("$-5.00"), the bare number without a symbol.
    QString fmt(double amount) const;
    // The converted amount itself; a rate of exactly 0 leaves it unconverted.
    double convert(double amount) const;

    bool operator==(const ReportCurrencyView&) const = default;
};

// The display currency for the chosen id (none: the base currency) among the business's
// currencies: the chosen one when listed, else the first flagged base, else the fallback.
ReportCurrencyView reportCurrencyViewFor(const std::vector<Currency>& currencies, const std::optional<QString>& chosenId);
