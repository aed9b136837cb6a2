/*
 * Builds display text for a journal entry from lines and account maps the caller has already read;
 * nothing here queries the database. journalEntryDetails picks one debit line and one credit line,
 * then has journalAccountLabel name each side. Both maps are keyed by chart account id, so one id
 * from a line finds the chart account and, where there is one, the party behind it.
 */
#include "domain/accounting/journal_entry_details.h"

#include "base/localization/account_names.h"
#include "database/app_database.h"

#include <optional>

namespace {

struct TypeLabel {
    const char* type;
    const char* key;
};

constexpr TypeLabel partyTypeLabels[] = {
    {"cash", "cash"},
    {"bank", "bank"},
    {"customer", "customer"},
    {"vendor", "vendor"},
    {"loan", "loan"},
    {"shareholder", "shareholder"},
    {"other_income", "otherIncome"},
};

constexpr TypeLabel chartTypeLabels[] = {
    {"asset", "asset"}, {"liability", "liability"}, {"equity", "equity"}, {"income", "incomeRevenue"}, {"expense", "expense"},
};

// Taking the table by reference lets N be deduced, so both tables share this search despite their
// different lengths.
template <size_t N>
std::optional<QString> labelFor(const TranslateFunction& translate, const TypeLabel (&table)[N], const QString& type)
{
    for (const TypeLabel& entry : table) {
        if (type == QLatin1String(entry.type))
            return translate(QString::fromLatin1(entry.key));
    }
    return std::nullopt;
}

std::optional<QString> typeLabelFor(const TranslateFunction& translate, const CoaAccount& chartAccount,
                                    const Account* partyAccount)
{
    // A party whose type is not in its table gets no label at all; the chart type is not tried as
    // a fallback.
    if (partyAccount)
        return labelFor(translate, partyTypeLabels, partyAccount->type);
    return labelFor(translate, chartTypeLabels, chartAccount.accountType);
}

} // namespace

QString journalAccountLabel(const TranslateFunction& translate, const CoaAccount& chartAccount, const Account* partyAccount)
{
    const auto typeLabel = typeLabelFor(translate, chartAccount, partyAccount);
    // A party's account shows its name as typed; a standard account in the reader's language.
    const QString name = partyAccount ? chartAccount.nameEn
                                      : account_names::chartAccount(chartAccount.accountCode, chartAccount.nameEn, translate);
    return typeLabel ? *typeLabel + QStringLiteral(": ") + name : name;
}

QString journalEntryDetails(const TranslateFunction& translate, const JournalEntry& entry, const std::vector<JournalLine>& lines,
                            const QHash<QString, CoaAccount>& chartAccountsById,
                            const QHash<QString, Account>& partyAccountsByChartId)
{
    const JournalLine* debitLine = nullptr;
    const JournalLine* creditLine = nullptr;
    // The first match on each side wins, in the order given: debits of 60 to A and 40 to B against
    // a credit of 100 to C read as A → C, and B is not mentioned.
    for (const JournalLine& line : lines) {
        const auto chart = chartAccountsById.constFind(line.coaAccountId);
        // A line whose account is not in the map passes this test and can still be picked; its
        // side then has no name.
        if (chart != chartAccountsById.constEnd() && chart->accountCode == QLatin1String("4300"))
            continue;
        if (!debitLine && line.debit > 0.0)
            debitLine = &line;
        if (!creditLine && line.credit > 0.0)
            creditLine = &line;
    }
    const auto sideName = [&](const JournalLine* line) -> std::optional<QString> {
        if (!line)
            return std::nullopt;
        const auto chart = chartAccountsById.constFind(line->coaAccountId);
        if (chart == chartAccountsById.constEnd())
            return std::nullopt;
        const auto party = partyAccountsByChartId.constFind(line->coaAccountId);
        return journalAccountLabel(translate, *chart, party == partyAccountsByChartId.constEnd() ? nullptr : &*party);
    };
    const auto debitName = sideName(debitLine);
    const auto creditName = sideName(creditLine);
    const QString missing = QStringLiteral("—");
    // The reference type's label needs both sides nameless; with only the credit known, the text
    // starts with the dash and the arrow.
    QString text = !debitName && !creditName ? journalRefTypeLabelFor(translate, entry.referenceType)
                                             : debitName.value_or(missing) + QStringLiteral(" → ") + creditName.value_or(missing);
    if (entry.description && !entry.description->isEmpty())
        text += QStringLiteral(" — ") + account_names::journalDescription(*entry.description, translate);
    return text;
}
