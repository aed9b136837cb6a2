#pragma once

#include "database/schema_accounting.h"

#include <QDate>
#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

// Exchange differences sit on chart account "4300": a credit there is a gain, a debit a loss.

struct FxGainLossRow {
    QDateTime entryDate;
    QString debitAccount;
    QString description;
    double amount = 0.0; // credit - debit, base currency
    bool operator==(const FxGainLossRow&) const = default;
};

// The reference as its short code: its last 8 hex digits in upper case (shortRefCode).
QString fxShortReference(const QString& reference);
QString fxLineDescription(const QString& reference, const QString& from, bool isGain, const QString& to);
// Older wording "... - Exchange Gain" becomes "... - Journal Voucher (JV) Gain".
QString upgradeLegacyFxLineDescription(const QString& text);
// The stored wording read in the screen's language: the words the posting wrote are translated,
// the account labels stay as typed. Any other text comes back as it is.
QString fxLineDescriptionShown(const QString& text, const std::function<QString(const QString& key)>& translate);

// The rows of the exchange gain and loss report, newest first, from rows already read.
std::vector<FxGainLossRow> buildFxGainLossRows(const std::vector<CoaAccount>& accounts, const std::vector<JournalEntry>& entries,
                                               const std::optional<QDate>& from, const std::vector<JournalLine>& lines,
                                               const std::optional<QDate>& to);
