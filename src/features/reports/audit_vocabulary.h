#pragma once

#include "base/reference_labels.h"
#include "database/app_database.h"
#include "platform/audit/audit_change.h"
#include "ui/state/report_filter_dropdown_state.h"

#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

// The words of the audit reports: stored keys (modules, actions, tables, fields, devices) as
// texts in the user's language, falling back to the key made readable, so a module or field
// added later still shows.

// The key's text, or the fallback when the catalogue has none (it answers the key itself).
QString _trOr(const TranslateFunction& tr, const QString& key, const QString& fallback);
// The first character in upper case.
QString _cap(const QString& text);
// "unit_price" reads "Unit Price"; "fiscalYear" stays "FiscalYear".
QString _humanize(const QString& key);

QString auditModuleLabel(const TranslateFunction& tr, const QString& module);
QString auditActionLabel(const TranslateFunction& tr, const QString& action);
QString auditRecordTypeLabel(const TranslateFunction& tr, const QString& table);
// "unit_price" looks up "unitPrice"; a key of underscores only is itself.
QString auditFieldLabel(const TranslateFunction& tr, const QString& field);
// From the stored operating system: "auditDeviceMobile" for Android and iOS, else
// "auditDeviceComputer"; "—" without one.
QString auditDeviceType(const TranslateFunction& tr, const std::optional<QString>& os);

// Whether the stored operating system is a phone's or a tablet's by its name: trimmed and
// case-blind, it begins with "android" or "ios" (an iPad's "iPadOS" is a computer).
bool auditMobileOs(const std::optional<QString>& os);
// How long a sign-in lasted: "—" while signed in, "45m" under an hour, else "2h 5m"; whole
// minutes and hours, cut toward zero.
QString signInLengthText(const QDateTime& loginAt, const std::optional<QDateTime>& logoutAt);

// A stored value as the reports show it: a secret (a password or PIN hash, a device key, a
// token, the local-network password) is "••••" whatever an older version or another device
// stored; null is none.
// A role that may not see what goods cost sees "••••" for a cost or a buying price too.
std::optional<QString> auditShownValue(const AuditLog& entry, const QString& field, const std::optional<QString>& value,
                                       bool seesCost = true);
// The entry's changes as shown, secrets (and, without the right, cost) masked.
std::vector<AuditChange> auditShownChanges(const AuditLog& entry, bool seesCost = true);
// A field that holds a cost or a buying price ("unit_cost", "purchase_price").
bool auditCostField(const QString& field);

// One line: "Created", "Deleted", "Restored after being deleted", or the first three changes
// ("Price: 10 → 12; Name: — → Tea") and "; +" and how many more.
QString _auditDescription(const TranslateFunction& tr, const AuditLog& entry, bool seesCost = true);

// The record as a list shows it: its label, else the first eight characters of its id in
// upper case.
QString auditRecordText(const AuditLog& entry);
// "05/03/2025 09:07".
QString auditMomentText(const QDateTime& moment);

// A dropdown's options from the loaded rows' values: no empties, no repeats, in stored-text
// order, labelled by the label function when one is given.
QList<ReportFilterOption> _options(const QStringList& values, const std::function<QString(const QString&)>& label = {});

// The text-filter rule of the audit tabs: an empty filter passes every row; else the value,
// folded as searches fold it, holds the folded filter text.
bool auditTextMatches(const std::optional<QString>& value, const QString& filter);

inline constexpr int kAuditLoadLimit = 5000;

// The signed-in tenant's newest entries of the period (to the end of the to-day), at most
// kAuditLoadLimit, newest first; only the actions given when some are.
struct AuditLoad {
    std::vector<AuditLog> entries;
    bool capped = false;
};
AuditLoad _loadAuditLogs(AppDatabase& db, const QString& tenantId, const std::optional<QDateTime>& from,
                         const std::optional<QDateTime>& to, const std::optional<QSet<QString>>& actions = std::nullopt);

// The journal entries behind a load's entries: the journal entries themselves, and the
// earliest entry of each document they name, with their lines and the accounts that word them.
class _JournalLookup {
public:
    // The words of the journal entry behind the entry ("Cash: Cash → Customer: Karim — note"),
    // none for an entry of another table or without one.
    std::optional<QString> detailsFor(const TranslateFunction& tr, const AuditLog& entry) const;

    QHash<QString, JournalEntry> byId;
    QHash<QString, JournalEntry> byReference;
    QHash<QString, std::vector<JournalLine>> linesByEntry;
    QHash<QString, CoaAccount> chartAccounts;
    QHash<QString, Account> partyAccountsByChart;
};
_JournalLookup _loadJournalLookup(AppDatabase& db, const QString& tenantId, const std::vector<AuditLog>& entries);

// The tables whose rows are documents with a journal entry of their own, looked up by reference.
const QSet<QString>& auditJournalDocumentTables();
