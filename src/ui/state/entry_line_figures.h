#pragma once

#include <QString>

// The arithmetic of one typed line of an invoice editor (sale or purchase): quantity, price,
// a discount as a percentage or an amount, and a tax percentage, each read from its text.
// Text that does not read as a number counts as 0.
struct EntryLineFigures {
    double qty = 0.0;
    double price = 0.0;
    double disc = 0.0;
    bool discIsPercent = true;
    double taxPercent = 0.0;

    static EntryLineFigures read(const QString& qtyText, const QString& priceText, const QString& discText, bool discIsPercent,
                                 const QString& taxText);

    double gross() const { return qty * price; }
    // A percentage is not clamped; a flat amount is held to 0 … gross, and is 0 on a negative
    // gross (a negative quantity or price typed), so every total stays a number.
    double discAmt() const;
    double sub() const; // gross less discount, never below 0
    double taxAmount() const { return sub() * taxPercent / 100.0; }
    double amount() const { return sub() + taxAmount(); }
    // The discount as the percentage of the gross it takes; 0 without a gross above 0.
    double discountPercent() const;
};

// Typed text as a number; empty or unreadable text is 0.
double typedEntryNumber(const QString& text);
// A number an editor writes into an entry: two decimals, none when they are ".00".
QString entryNumberText(double value);
