#pragma once

#include "base/page_format.h"
#include "print/letterhead.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QString>

#include <optional>

// What a printed journal voucher shows, handed from the screen through the preview; nothing is
// read back from the posted entry.
struct JournalVoucherValues {
    QString baseSymbol;
    QString debitAccountId;
    QString creditAccountId;
    QString debitAccountName;
    QString creditAccountName;
    QString debitCurrencyCode;
    QString creditCurrencyCode;
    std::optional<QString> debitCurrencyId;
    std::optional<QString> creditCurrencyId;
    double debitAmount = 0.0;
    double creditAmount = 0.0;
    double difference = 0.0; // debit side in base minus credit side in base
    QDateTime date;
    QString entryId;
    QString narration; // trimmed; may be empty
};

// One side's account as the voucher prints it: the code beside the name and the party's balance
// in the side's currency (0 without a party).
struct JournalVoucherSide {
    QString code;
    double balance = 0.0;
};

// The preview's formats, in order: the 80 mm roll (under the given name), A4, A5 and Letter.
NamedPageFormats journalVoucherPageFormats(const QString& thermalName);

// Up to 100 mm wide a format is a roll.
bool journalVoucherIsRoll(const PageFormat& format);
// The short code of the id (shortRefCode).
QString journalVoucherShortId(const QString& entryId);
// Two decimals with thousands commas; the minus in front, or behind it right to left.
QString journalVoucherSignedNum(double amount, bool rtl);
// Only a difference beyond 0.004 is an exchange benefit or loss worth a line.
bool journalVoucherShowsExchange(double difference);
// "One Thousand Two Hundred Fifty and 75/100 Dollar": the magnitude in words (voucherAmountInWords).
QString journalVoucherAmountInWords(double amount, const QString& currencyCode, bool rtl);

// A one-page PDF of the voucher. texts maps keys to the print language's texts; a key without
// a text prints its English text.
QByteArray buildJournalVoucherPdf(const JournalVoucherValues& values, const JournalVoucherSide& debit,
                                  const JournalVoucherSide& credit, const PrintLetterhead& letterhead,
                                  const QHash<QString, QString>& texts, const QString& languageCode, const PageFormat& format);
