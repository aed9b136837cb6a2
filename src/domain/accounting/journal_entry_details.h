#pragma once

#include "base/reference_labels.h"

#include <QHash>
#include <QString>

#include <vector>

struct Account;
struct CoaAccount;
struct JournalEntry;
struct JournalLine;

// One line describing an entry for lists: "debited → credited", each side as its type label and
// chart account name, then " — " and the entry's description. The exchange difference line (4300)
// plays no part; an entry whose accounts are all unknown reads as its reference type's label.
QString journalEntryDetails(const TranslateFunction& translate, const JournalEntry& entry, const std::vector<JournalLine>& lines,
                            const QHash<QString, CoaAccount>& chartAccountsById,
                            const QHash<QString, Account>& partyAccountsByChartId);

// The type label and the chart account's English name, "Customer: Accounts Receivable"; the
// party's type wins over the chart type. Just the name for a type without a label.
QString journalAccountLabel(const TranslateFunction& translate, const CoaAccount& chartAccount, const Account* partyAccount);
