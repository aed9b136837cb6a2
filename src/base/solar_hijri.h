#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

// A day of the Solar Hijri calendar; month 1 is Hamal, month 12 Hoot.
struct JalaliDate {
    int year = 0;
    int month = 0;
    int day = 0;
    bool operator==(const JalaliDate&) const = default;
};

JalaliDate jalaliFromGregorian(QDate date);
QDate gregorianFromJalali(JalaliDate date);
bool jalaliIsLeapYear(int year);
// Months 1-6 have 31 days, 7-11 have 30, Hoot 30 in a leap year and 29 otherwise.
int jalaliMonthLength(int year, int month);
// Empty cells before day 1 in a week that starts on Saturday.
int jalaliLeadingCells(int year, int month);
// Empty cells before day 1 in a week that starts on Sunday.
int gregorianLeadingCells(QDate firstOfMonth);
int monthGridRows(int leadingCells, int daysInMonth);
// The first day of the month step months away, wrapping across years.
JalaliDate shiftJalaliMonth(JalaliDate month, int step);

// "حمل" ... "حوت", months 1 to 12.
const QStringList& afghanMonthNames();
// "Hamal" ... "Hoot", the same months in Latin letters.
const QStringList& afghanMonthNamesLatin();
// Saturday to Friday.
const QStringList& jalaliWeekdayLetters();

// ASCII digits become the digits of "۰۱۲۳۴۵۶۷۸۹"; everything else stays.
QString toPersianDigits(const QString& text);
// Year / month / day of the date's calendar day, unpadded, in Persian digits.
QString solarHijriText(const QDateTime& dateTime);
// dd/MM/yyyy | the Solar Hijri text.
QString dualDateText(const QDateTime& dateTime);

// The words, currency names and dates of printed vouchers; dari selects the Dari texts, which
// every right-to-left print uses.
// A whole number in words; empty below zero, plain digits from 10^12 up where the scale words end.
QString voucherNumberToWords(qint64 number, bool dari);
// 1 to 999 in words ("One Hundred Twenty One", "صد و بیست و یک"); empty outside that range.
QString voucherThreeDigits(int number, bool dari);
// An amount in words to the cent: the whole part, then " and NN/100" (Dari " و NN/100") when
// it has cents, and "minus " (Dari "منفی ") before a negative amount. Not finite: empty.
QString voucherAmountInWords(double amount, bool dari);
// The magnitude of an amount in words with its currency: the whole units, then the cents as
// hundredths when there are any ("One Thousand and 56/100 Afghani", Dari joins with " و ").
QString voucherAmountInWords(double amount, const QString& currencyCode, bool dari);
// The currency's name for its exact code; an unknown code is returned as it is.
QString voucherCurrencyName(const QString& code, bool dari);
// "Hamal 5, 1403", or in Dari "۵ - حمل - ۱۴۰۳".
QString voucherHijriStr(QDate date, bool dari);
QString voucherPersianDigits(const QString& text);
// Two decimals with "," between thousands; a negative amount keeps its sign even when it shows as 0.00.
QString voucherMoney(double amount);
