#pragma once

#include <QDateTime>
#include <QString>

// The number and date texts of every report, on screen and in print, so that a figure reads
// the same in every module. None of them knows a currency. A value that is not a finite number
// (and an invalid date) prints as "—".

// Two decimals, "," between thousands, "-" for an amount below zero: "-1,234.50".
QString fmtMoney(double amount);
// A whole quantity without decimals ("12"), any other with two ("2.50"); no grouping.
QString fmtQty(double quantity);
// "dd/MM/yyyy" of the date-time's own calendar day; the year is not padded.
QString fmtDate(const QDateTime& moment);
// A report table's date as its reader reads it: on a Dari or Pashto screen or print the Solar
// Hijri date in Persian digits, the only figures so written ("۱۴۰۲/۱۲/۰۵", year first); fmtDate
// otherwise.
QString reportReaderDate(const QDateTime& moment);
// A day as the database writes it ("2025-03-21", which sorts as a date does) for a table that
// shows it as text: as written, but on a Dari or Pashto screen or print the reader's Solar Hijri
// day as reportReaderDate writes it. A text that is no such day stays as it is.
QString reportReaderDayText(const QString& isoDay);
// The last eight characters, hyphens left out, in upper case, for records without a readable
// number: the random tail of a time-ordered id, where its head is the same for a whole minute.
QString shortRefCode(const QString& text);
// The statements' figure: rounded to cents first, a whole result without decimals ("1,000"),
// a negative one in parentheses ("(1,234.57)"), one that rounds to nothing as "0".
QString _pdfNum(double amount);

// The text of an unknown or impossible figure.
QString reportMissingValueText();

// value with exactly decimals digits after the point, from the exact value the double holds;
// an exact tie goes to the larger magnitude (0.125 gives "0.13"). No grouping, "-" kept.
QString reportFixed(double value, int decimals);
// "1234567" -> "1,234,567".
QString reportGroupThousands(const QString& digits);
