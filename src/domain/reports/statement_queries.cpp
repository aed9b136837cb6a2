#include "domain/reports/statement_queries.h"

#include "database/app_database.h"
#include "domain/accounting/trial_balance.h"

namespace {

TotalsMap totalsOf(AppDatabase& db, const QString& tenantId, const LedgerPeriod& period)
{
    TotalsMap totals;
    for (const AccountTotals& account : trialBalance(db, tenantId, period))
        totals.insert(account.coaAccountId, DebitCredit{account.credit, account.debit});
    return totals;
}

// The bounds of a period as whole seconds, the way entry dates are stored.
QString boundsSql(const QString& column, const StatementPeriod& period, SqlArgs& args)
{
    QString sql;
    if (period.from) {
        sql += QStringLiteral(" AND ") + column + QStringLiteral(" >= ?");
        args.push_back(period.from->toSecsSinceEpoch());
    }
    if (const std::optional<QDateTime> end = period.endBound()) {
        sql += QStringLiteral(" AND ") + column + QStringLiteral(" <= ?");
        args.push_back(end->toSecsSinceEpoch());
    }
    return sql;
}

} // namespace

double StatementBook::retainedEarnings() const
{
    return period.from ? retainedEarningsFromTotals(accounts, beforeFrom) : 0.0;
}

TrialBalanceData StatementBook::trialBalance(const TranslateFunction& tr) const
{
    return buildTrialBalance(accounts, positionTotals(), tr, depotTotal, retainedEarnings());
}

ProfitLossData StatementBook::profitLoss(const TranslateFunction& tr) const
{
    return buildProfitLoss(accounts, expenseTypeLines, inPeriod, tr, depotTotal);
}

StatementBook loadStatementBook(AppDatabase& db, const QString& tenantId, const StatementPeriod& period)
{
    StatementBook book;
    book.period = period;
    book.accounts = db.coaAccounts().select(
        Query{.where = QStringLiteral("tenant_id = ?"), .args = {tenantId}, .orderBy = QStringLiteral("rowid")});
    const std::optional<QDateTime> end = period.endBound();
    book.upToEnd = totalsOf(db, tenantId, LedgerPeriod{std::nullopt, end});
    book.inPeriod = period.from ? totalsOf(db, tenantId, LedgerPeriod{period.from, end}) : book.upToEnd;
    // Entry dates are whole seconds: "before from" ends one second earlier.
    if (period.from)
        book.beforeFrom = totalsOf(db, tenantId, LedgerPeriod{std::nullopt, period.from->addSecs(-1)});

    SqlArgs depotArgs{tenantId};
    const QString depotBounds = boundsSql(QStringLiteral("expense_date"), period, depotArgs);
    book.depotTotal = db.customSelect(QStringLiteral("SELECT total(amount * COALESCE(exchange_rate_at_entry, 1)) FROM expenses "
                                                     "WHERE tenant_id = ? AND payment_method = 'depot'")
                                          + depotBounds,
                                      depotArgs)
                          .scalar()
                          .toReal();

    // Summed per account and type in SQL, in the order each pair first appears: the statement
    // adds them up per type name, so the sums are the same as line by line. The lines come from
    // the expense lines the database keeps in date order, not from the whole journal.
    SqlArgs typedArgs{tenantId};
    const QString typedBounds = boundsSql(QStringLiteral("s.entry_date"), period, typedArgs);
    // Summed per account and type first, so each type's name is read and trimmed once.
    const SqlResult typed = db.customSelect(
        QStringLiteral("SELECT g.account, total(g.amount), trim(t.name_en) FROM (SELECT s.coa_account_id AS account, "
                       "s.expense_type_id AS type, total(s.amount) AS amount, min(s.line_order) AS first "
                       "FROM expense_journal_lines s WHERE s.tenant_id = ?")
            + typedBounds
            + QStringLiteral(" GROUP BY s.coa_account_id, s.expense_type_id) g CROSS JOIN expense_types t ON t.id = g.type "
                             "WHERE trim(t.name_en) <> '' GROUP BY g.account, trim(t.name_en) ORDER BY min(g.first)"),
        typedArgs);
    book.expenseTypeLines.reserve(typed.rows.size());
    for (const auto& row : typed.rows)
        book.expenseTypeLines.push_back({row[0].toText(), row[1].toReal(), row[2].toText()});
    return book;
}

namespace {

std::vector<JournalEntry> periodEntries(AppDatabase& db, const QString& tenantId, const StatementPeriod& period)
{
    SqlArgs args{tenantId};
    const QString where = QStringLiteral("tenant_id = ?") + boundsSql(QStringLiteral("entry_date"), period, args);
    return db.journalEntries().select(Query{.where = where, .args = args, .orderBy = QStringLiteral("rowid")});
}

QString placeholders(qsizetype count)
{
    QString marks;
    for (qsizetype i = 0; i < count; ++i)
        marks += i == 0 ? QStringLiteral("?") : QStringLiteral(",?");
    return marks;
}

// The period's lines on the given accounts.
std::vector<JournalLine> periodLinesOn(AppDatabase& db, const QString& tenantId, const StatementPeriod& period,
                                       const QStringList& accountIds)
{
    if (accountIds.isEmpty())
        return {};
    // One pass over the lines in table order, each tested against the period's entry ids held
    // in memory: ids are random, so reaching the lines through the entry-id index jumps to a
    // page far from the last for nearly every entry, and a big book's pages do not stay cached.
    SqlArgs args{tenantId};
    const QString bounds = boundsSql(QStringLiteral("entry_date"), period, args);
    for (const QString& id : accountIds)
        args.push_back(id);
    return db.journalLines().mapRows(
        db.customSelect(QStringLiteral("SELECT * FROM journal_lines NOT INDEXED WHERE +journal_entry_id IN "
                                       "(SELECT id FROM journal_entries WHERE tenant_id = ?")
                            + bounds + QStringLiteral(") AND +coa_account_id IN (") + placeholders(accountIds.size())
                            + QStringLiteral(") ORDER BY rowid"),
                        args));
}

std::vector<Expense> periodExpenses(AppDatabase& db, const QString& tenantId, const StatementPeriod& period,
                                    const std::optional<QString>& expenseTypeId)
{
    SqlArgs args{tenantId};
    QString where = QStringLiteral("tenant_id = ?") + boundsSql(QStringLiteral("expense_date"), period, args);
    if (expenseTypeId) {
        where += QStringLiteral(" AND expense_type_id = ?");
        args.push_back(*expenseTypeId);
    }
    return db.expenses().select(Query{.where = where, .args = args, .orderBy = QStringLiteral("rowid")});
}

std::vector<ExpenseType> tenantExpenseTypes(AppDatabase& db, const QString& tenantId)
{
    return db.expenseTypes().select(
        Query{.where = QStringLiteral("tenant_id = ?"), .args = {tenantId}, .orderBy = QStringLiteral("rowid")});
}

QHash<QString, QString> partyNamesOf(AppDatabase& db, const QString& tenantId)
{
    QHash<QString, QString> names;
    const SqlResult parties = db.customSelect(
        QStringLiteral("SELECT id, name FROM accounts WHERE tenant_id = ? AND is_deleted = 0 ORDER BY rowid"), {tenantId});
    for (const auto& row : parties.rows)
        names.insert(row[0].toText(), row[1].toText());
    return names;
}

} // namespace

LedgerSources loadLedgerSources(AppDatabase& db, const QString& tenantId, const StatementPeriod& period,
                                const std::vector<CoaAccount>& accounts)
{
    LedgerSources sources;
    sources.entries = periodEntries(db, tenantId, period);
    QStringList partyIds;
    QStringList exchangeIds;
    for (const CoaAccount& account : accounts) {
        if (glAccountTypeOf(account.accountCode))
            partyIds << account.id;
        if (account.accountCode == QLatin1StringView("4300"))
            exchangeIds << account.id;
    }
    if (!sources.entries.empty())
        sources.ledgerLines = periodLinesOn(db, tenantId, period, partyIds);
    if (!sources.entries.empty() && !exchangeIds.isEmpty()) {
        // Every line of an entry that touches 4300: the report names the entry's debited account.
        SqlArgs args{tenantId};
        const QString bounds = boundsSql(QStringLiteral("e.entry_date"), period, args);
        for (const QString& id : exchangeIds)
            args.push_back(id);
        sources.exchangeLines = db.journalLines().mapRows(db.customSelect(
            QStringLiteral("SELECT * FROM journal_lines WHERE journal_entry_id IN (SELECT l.journal_entry_id FROM "
                           "journal_lines l JOIN journal_entries e ON e.id = l.journal_entry_id WHERE e.tenant_id = ?")
                + bounds + QStringLiteral(" AND l.coa_account_id IN (") + placeholders(exchangeIds.size())
                + QStringLiteral(")) ORDER BY rowid"),
            args));
    }
    sources.expenses = periodExpenses(db, tenantId, period, std::nullopt);
    sources.expenseTypes = tenantExpenseTypes(db, tenantId);
    sources.partyNames = partyNamesOf(db, tenantId);
    return sources;
}

std::vector<GeneralLedgerRow> loadGeneralLedgerRows(AppDatabase& db, const QString& tenantId, const StatementPeriod& period,
                                                    const GeneralLedgerFilter& filter, const TranslateFunction& tr)
{
    const std::vector<CoaAccount> accounts = db.coaAccounts().select(
        Query{.where = QStringLiteral("tenant_id = ?"), .args = {tenantId}, .orderBy = QStringLiteral("rowid")});
    QStringList partyIds;
    for (const CoaAccount& account : accounts)
        if (glAccountTypeOf(account.accountCode) && (!filter.accountId || *filter.accountId == account.id))
            partyIds << account.id;
    const std::vector<JournalEntry> entries = periodEntries(db, tenantId, period);
    if (partyIds.isEmpty() || entries.empty())
        return {};
    return buildGeneralLedgerRows(accounts, entries, periodLinesOn(db, tenantId, period, partyIds), period, filter, tr);
}

std::vector<ExpenseReportRow> loadExpenseRows(AppDatabase& db, const QString& tenantId, const StatementPeriod& period,
                                              const std::optional<QString>& expenseTypeId, const TranslateFunction& tr)
{
    return buildExpenseRows(periodExpenses(db, tenantId, period, expenseTypeId), tenantExpenseTypes(db, tenantId),
                            partyNamesOf(db, tenantId), period, expenseTypeId, tr);
}
