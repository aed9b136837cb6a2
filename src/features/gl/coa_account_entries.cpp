#include "features/gl/coa_account_entries.h"

#include "database/app_database.h"

#include <QStringList>

namespace {
namespace coa_account_entries {

QString marks(qsizetype count)
{
    QStringList list;
    for (qsizetype i = 0; i < count; ++i)
        list << QStringLiteral("?");
    return list.join(QStringLiteral(", "));
}

} // namespace coa_account_entries
} // namespace

std::vector<CoaEntryLine> loadCoaAccountEntries(AppDatabase& db, const QString& tenantId, const QSet<QString>& coaAccountIds,
                                                bool creditNature)
{
    using namespace coa_account_entries;
    if (coaAccountIds.isEmpty())
        return {};
    const QStringList ids(coaAccountIds.cbegin(), coaAccountIds.cend());
    const QString in = marks(ids.size());
    SqlArgs idArgs;
    for (const QString& id : ids)
        idArgs.emplace_back(id);

    // The running totals hold exactly the lines whose entry exists, under the entry's tenant:
    // the lines this list can show.
    SqlArgs totalArgs = idArgs;
    totalArgs.insert(totalArgs.end(), idArgs.begin(), idArgs.end());
    totalArgs.emplace_back(tenantId);
    const SqlResult totals
        = db.customSelect(QStringLiteral("SELECT TOTAL(CASE WHEN coa_account_id IN (%1) THEN debit - credit END), "
                                         "TOTAL(CASE WHEN coa_account_id IN (%1) THEN line_count END), TOTAL(line_count) "
                                         "FROM ledger_day_totals WHERE tenant_id = ?")
                              .arg(in),
                          totalArgs);
    const double total = totals.rows.front().at(0).toReal();
    const double accountLines = totals.rows.front().at(1).toReal();
    const double allLines = totals.rows.front().at(2).toReal();
    if (accountLines <= 0.0)
        return {};

    // A busy account finds its newest lines soonest by walking the entries from the newest
    // back; a quiet one by its own lines, sorted. Walking visits about shown × all ÷ the
    // account's lines; sorting visits the account's lines, each with a look-up of its entry,
    // which measured about twelve times a walked line's cost.
    constexpr double kSortedLineCost = 12.0;
    const bool walkEntries = double(kCoaEntriesShown) * allLines < kSortedLineCost * accountLines * accountLines;
    // The walk finds each entry's lines by the entry: the "+" keeps the account's own index,
    // which would read every line of the account once per entry, out of that step.
    const QString from = walkEntries
        ? QStringLiteral("journal_entries je CROSS JOIN journal_lines jl ON jl.journal_entry_id = je.id")
        : QStringLiteral("journal_lines jl CROSS JOIN journal_entries je ON je.id = jl.journal_entry_id");
    const QString account = walkEntries ? QStringLiteral("+jl.coa_account_id") : QStringLiteral("jl.coa_account_id");
    const QString newestFirst = QStringLiteral("entry_date DESC, created_at DESC, entry_id DESC, line_rowid DESC");
    // Placeholders in the order of the text: the total, the tenant, the ids, the cut.
    SqlArgs args{total, tenantId};
    args.insert(args.end(), idArgs.begin(), idArgs.end());
    args.emplace_back(kCoaEntriesShown);
    const SqlResult result = db.customSelect(
        QStringLiteral("SELECT entry_date, entry_desc, line_desc, reference_type, account_code, debit, credit, "
                       "? - TOTAL(debit - credit) OVER (ORDER BY %3 ROWS BETWEEN UNBOUNDED PRECEDING AND 1 PRECEDING) "
                       "FROM (SELECT je.entry_date AS entry_date, je.created_at AS created_at, je.id AS entry_id, "
                       "jl.rowid AS line_rowid, je.description AS entry_desc, jl.description AS line_desc, "
                       "IFNULL(je.reference_type, '') AS reference_type, "
                       "(SELECT ca.account_code FROM coa_accounts ca WHERE ca.id = jl.coa_account_id) AS account_code, "
                       "jl.debit AS debit, jl.credit AS credit FROM %1 "
                       "WHERE je.tenant_id = ? AND %4 IN (%2) "
                       "ORDER BY je.entry_date DESC, je.created_at DESC, je.id DESC, jl.rowid DESC LIMIT ?) "
                       "ORDER BY %3")
            .arg(from, in, newestFirst, account),
        args);

    std::vector<CoaEntryLine> lines;
    lines.reserve(result.rows.size());
    const double sign = creditNature ? -1.0 : 1.0;
    for (const auto& row : result.rows) {
        CoaEntryLine line;
        line.date = QDateTime::fromSecsSinceEpoch(row.at(0).toInt());
        const QString entryText = row.at(1).isNull() ? QString() : row.at(1).toText();
        const QString lineText = row.at(2).isNull() ? QString() : row.at(2).toText();
        line.description = !entryText.isEmpty() ? entryText : lineText;
        line.referenceType = row.at(3).toText();
        line.accountCode = row.at(4).isNull() ? QString() : row.at(4).toText();
        line.debit = row.at(5).toReal();
        line.credit = row.at(6).toReal();
        line.runningBalance = row.at(7).toReal() * sign;
        lines.push_back(std::move(line));
    }
    return lines;
}
