#pragma once

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>

#include <optional>
#include <utility>
#include <vector>

class AppDatabase;

// One journal entry as the transaction history shows it, with the document behind it. Amounts
// are base-currency cents, summed from the entry's lines each rounded to the cent.
struct TxRow {
    QDateTime date;
    QString id;
    // The document's number, else the entry's id: whole when short, else its last eight
    // characters without hyphens, in upper case.
    QString number;
    QString referenceType;
    QString module;
    QString party;
    // Whether the party is the entry's description (the postings' words, shown in the user's
    // language), no account or document naming one.
    bool partyIsDescription = false;
    qint64 debitCents = 0;
    qint64 creditCents = 0;
    QString currencyCode;
    QString user;
    QString status;
    QString method;
    std::optional<QString> customerId;
    std::optional<QString> vendorId;
    // Chart account id to its lines' (credit, debit) in cents.
    QHash<QString, std::pair<qint64, qint64>> accountSides;

    // The larger of the entry's debit and credit.
    qint64 amountCents() const { return std::max(debitCents, creditCents); }
    bool operator==(const TxRow&) const = default;
};

inline constexpr int kTransactionHistoryLimit = 5000;

struct TxData {
    // Newest first, at most kTransactionHistoryLimit.
    std::vector<TxRow> rows;
    // The tenant's chart accounts as (label "1000 Cash", id), by code as text.
    QList<QPair<QString, QString>> accountOptions;

    bool capped() const { return rows.size() >= std::size_t(kTransactionHistoryLimit); }
};

// The signed-in tenant's journal entries of the window (from, and to the end of the to-day), the
// newest kTransactionHistoryLimit with their documents, lines, parties and users. Lines,
// documents, parties and creators are read for the kept entries only, in bound lists of ids.
TxData loadTransactionHistory(AppDatabase& db, const QString& tenantId, const std::optional<QDateTime>& from,
                              const std::optional<QDateTime>& to);

// The module word of a journal reference type ("sales", "purchases", ... "journal").
QString transactionModuleFor(const QString& referenceType);

// The whole number before the first "-" of an account code ("1100-2" is 1100); 0 without one.
int transactionAccountRoot(const QString& accountCode);
