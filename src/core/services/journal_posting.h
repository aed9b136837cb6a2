#pragma once

#include "database/app_database.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

// One line of a compound entry, its account named by code with what it is made of when the
// chart lacks it.
struct JournalLineRecord {
    QString code;
    double credit = 0.0;
    double debit = 0.0;
    QString name;
    QString nature;
    QString type;
};

struct CompoundJournalEntry {
    QString description;
    QDateTime entryDate;
    std::vector<JournalLineRecord> lines;
    std::optional<QString> referenceId;
    std::optional<QString> referenceType;
    QString tenantId;
};

// The tenant's account with the code (the oldest when there are several), or a new system
// account made from the given name, type and nature. A new account is not queued: other devices
// learn it from the journal payloads that carry the code.
CoaAccount getOrCreateCoaAccount(AppDatabase& db, const QString& code, const QString& name, const QString& nature,
                                 const QString& tenantId, const QString& type);

// Writes the entry and its non-zero lines and queues it, in one transaction. Refuses, before
// writing anything, a line amount that is not a finite number (std::invalid_argument) and
// debits and credits that differ by more than the journal tolerance
// (UnbalancedJournalEntryException). Yields the new entry's id, or none when every line was zero.
std::optional<QString> postCompoundJournalEntry(AppDatabase& db, const CompoundJournalEntry& entry);

// Queues a written entry with its lines carried by account code, so that a receiving device
// posts them against its own chart. An unknown id or an entry without lines queues nothing.
void pushJournalEntry(AppDatabase& db, const QString& entryId, const QString& tenantId);

// Writes one journal entry row and its lines as given, then queues it; for services that
// compose their own lines. Runs inside the caller's transaction.
struct DirectJournalLine {
    QString coaAccountId;
    double debit = 0.0;
    double credit = 0.0;
    QString description;
};
QString writeJournalEntry(AppDatabase& db, const QString& tenantId, const std::optional<QString>& referenceId,
                          const std::optional<QString>& referenceType, const QString& description,
                          const QDateTime& entryDate, const std::vector<DirectJournalLine>& lines);

// A date-time as the payloads carry it: local time with milliseconds, no zone suffix.
QString payloadDateText(const QDateTime& moment);
