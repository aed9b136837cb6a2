#pragma once

#include <QString>

#include <functional>
#include <optional>

// The names the system gives accounts it makes itself, shown in the interface language.
namespace account_names {

// The lookup of a text by its key in the language wanted (a print's own language); the
// interface language when empty. A key it does not know shows the English name.
using Translate = std::function<QString(const QString& key)>;

// The name a chart account shows: for an account of the standard chart, or one the postings
// make (1101, 2500, 4300, 5700 …), the catalogue's text in the interface language while its
// stored name is still the one it was made with; a name a user gave shows as typed. The
// stored row is never changed.
QString chartAccount(const QString& code, const QString& storedName, const Translate& tr = {});

// The same for a name alone (the account's code is not at hand): a stored standard name shows
// in the interface language, any other as stored.
QString systemName(const QString& storedName, const Translate& tr = {});

// A party account's name: the system's own account (the default cash account) shows its
// standard name in the interface language while it keeps the name it was made with; an account
// a user made shows as typed, whatever it is called.
QString partyAccount(const QString& storedName, bool isSystem, const Translate& tr = {});

// "debit" and "credit" as stored, shown in the interface language.
QString normalSide(const QString& storedSide);

// A payment method as stored ("cash", "bank", "credit" …), shown in the interface language.
QString paymentMethod(const QString& storedMethod);

// A journal entry's description the postings wrote ("Sale - INV-00012 (Cash)", "Damage
// write-off ADJ-00001"): its leading phrase and a standard account name in brackets shown in
// the interface language, numbers and names as stored. A description a user typed stays.
QString journalDescription(const QString& stored, const Translate& tr = {});

// A currency's name in the interface language: its stored Dari name on a Dari or Pashto
// screen when it has one, its English name otherwise (the code when that is empty too).
QString currencyName(const QString& code, const QString& nameEn, const std::optional<QString>& nameDari);

// A fiscal year's name as the system proposes it ("FY 2026", "FY 2025-2026", "FY 2026 (2)"),
// shown in the interface language; a name a user gave shows as typed.
QString fiscalYearName(const QString& storedName, const Translate& tr = {});

} // namespace account_names
