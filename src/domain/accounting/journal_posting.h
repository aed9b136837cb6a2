#pragma once

#include "database/schema_accounting.h"

#include <QDateTime>
#include <QHash>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

class AppDatabase;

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
// (UnbalancedJournalEntryException). Lines are stored in cents (journal_rounding.h); a line
// that is nothing in cents is dropped. Yields the new entry's id, or none when every line was.
std::optional<QString> postCompoundJournalEntry(AppDatabase& db, const CompoundJournalEntry& entry);

// One line as the journal writer takes it: the account by id, the amounts in base currency and,
// for a line kept in another currency, that currency, its rate and the amount in it.
struct JournalLineWrite {
    QString coaAccountId;
    double debit = 0.0;
    double credit = 0.0;
    std::optional<QString> description;
    std::optional<QString> currencyId;
    std::optional<double> rate;
    std::optional<double> originalAmount;
};

struct JournalEntryWrite {
    QString tenantId;
    // The caller's own id (a voucher's); an entry already under it is updated in place.
    std::optional<QString> entryId;
    std::optional<QString> referenceId;
    std::optional<QString> referenceType;
    std::optional<QString> description;
    QDateTime entryDate;
    // A new entry records the user as its maker, an edited one as its editor.
    std::optional<QString> userId;
    bool edited = false;
    // The caller's id names a record this same write made: no entry stands under it and the
    // audit trail has met none, so neither is looked for.
    bool freshId = false;
    std::vector<JournalLineWrite> lines;
};

// The one writer of journal_entries and journal_lines. The rule it keeps: every amount is a
// finite number (else std::invalid_argument) and the entry's debits equal its credits within
// 0.005 (else UnbalancedJournalEntryException), checked before a single row is written. Writes
// the entry and its lines rounded to cents and still balanced (journal_rounding.h), then queues
// the entry with its lines by account code. Runs inside the caller's transaction; yields the
// entry's id.
QString writeJournal(AppDatabase& db, JournalEntryWrite entry);

// Deletes every journal entry of the tenant's record (its lines, then the entry) and queues one
// "delete" per entry; the lines leave with their entry on other devices. Runs inside the
// caller's transaction; yields how many entries it removed.
int removeJournalEntriesOf(AppDatabase& db, const QString& tenantId, const QString& referenceType, const QString& referenceId);
// Deletes one entry by its id (its lines, then the entry) and queues its "delete" for the tenant;
// an unknown id removes and queues nothing. Runs inside the caller's transaction; yields whether
// an entry was removed.
bool removeJournalEntry(AppDatabase& db, const QString& tenantId, const QString& entryId);

// Lets a test reshape every entry just before the writer checks it, so that each posting
// service can be driven with lines it would never make itself. Unset in the program.
using JournalWriteProbe = std::function<void(JournalEntryWrite&)>;
void setJournalWriteProbe(JournalWriteProbe probe);

// Queues a written entry with its lines carried by account code, so that a receiving device
// posts them against its own chart. An unknown id or an entry without lines queues nothing.
// operation is the outbox's: "create", or "update" for an entry the outbox carried before.
void pushJournalEntry(AppDatabase& db, const QString& entryId, const QString& tenantId,
                      const QString& operation = QStringLiteral("create"));

// Marks an entry verified by userId at now, or no longer verified. It stays on this computer (no
// outbox row); the audit trail records it as an entry of its own.
void setJournalEntryVerified(AppDatabase& db, const QString& tenantId, const QString& entryId, bool verified,
                             const std::optional<QString>& userId, const QDateTime& now);

// Writes one journal entry and its lines as given through the journal writer; for services
// that compose their own lines. Runs inside the caller's transaction.
struct DirectJournalLine {
    QString coaAccountId;
    double debit = 0.0;
    double credit = 0.0;
    QString description;
};
QString writeJournalEntry(AppDatabase& db, const QString& tenantId, const std::optional<QString>& referenceId,
                          const std::optional<QString>& referenceType, const QString& description, const QDateTime& entryDate,
                          const std::vector<DirectJournalLine>& lines);
// The same with the chart rows of its accounts already read (by id) in this transaction, as
// stored: the outbox record and the audit trail take them from there and read only the others.
QString writeJournalEntry(AppDatabase& db, const QString& tenantId, const std::optional<QString>& referenceId,
                          const std::optional<QString>& referenceType, const QString& description, const QDateTime& entryDate,
                          const std::vector<DirectJournalLine>& lines, const QHash<QString, CoaAccount>& known);

// A date-time as the payloads carry it: local time with milliseconds, no zone suffix.
QString payloadDateText(const QDateTime& moment);
