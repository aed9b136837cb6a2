#pragma once

#include <QString>

class QDateTime;

// Text helpers of receipt prints: English only, and unlike the voucher words they name negative
// numbers and stop at the millions.
class PrintService {
public:
    // Words up to 999,999,999; from a billion up the plain digits.
    static QString numberToWords(qint64 number);
    // "dd-MM-yyyy HH:mm" (the year unpadded) from the fields of the value as given.
    static QString formatDate(const QDateTime& dateTime);
};
