#pragma once

#include <QString>

#include <optional>

class AppDatabase;

// The shareholders' numbers in use per tenant and reference type, kept by triggers on the
// ledger in the transaction of every change, whoever writes (a pulled row too): the sequence at
// the place the service writes it (placed = 1) and every number a description holds anywhere
// (placed = 0), each with the count of the owners' rows holding it. Numbering reads the highest
// and steps over held ones by key, however many postings came before. Local derived data: not in
// the registry, never synchronised or exported.
inline const QString kShareholderNumberMarksTable = QStringLiteral("shareholder_number_marks");

// Creates the table and its triggers where missing; when any was missing, or when rebuild is
// set, the numbers are read again from the ledger.
void ensureShareholderNumberMarks(AppDatabase& db, bool rebuild);

// Drops its triggers before the ledger is rebuilt.
void dropShareholderNumberMarksTriggers(AppDatabase& db);

// The highest sequence written at the service's place in the tenant's owners' rows of the type.
std::optional<qint64> highestShareholderSequence(AppDatabase& db, const QString& tenantId, const QString& referenceType);
// Whether any of the tenant's owners' rows of the type holds the sequence anywhere.
bool shareholderSequenceHeld(AppDatabase& db, const QString& tenantId, const QString& referenceType, qint64 sequence);
