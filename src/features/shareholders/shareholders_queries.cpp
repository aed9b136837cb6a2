/*
 * Reads and writes the shareholder screens' data through plain functions on the database handed
 * in. The page loaders share one pattern: build a condition, count with it, let listPageWindow()
 * turn the total and the wanted page into a window, then read that window with the same condition.
 * The writers of entries and of other income look their accounts up again and throw
 * DomainInputError if one is missing, before ShareholderService does the posting. Other income
 * needs an extra step, since a posting without an owner's entry has to be represented by another
 * of its entries.
 */
#include "features/shareholders/shareholders_queries.h"

#include "base/domain_input_error.h"
#include "database/app_database.h"
#include "domain/accounting/currency_conversion.h"
#include "domain/accounting/currency_ledger.h"
#include "ui/state/list_frame_state.h"

#include <cmath>

namespace {

// Reads by position: columns 0 to 13 have to come in the order of the SELECT in
// loadShEntriesPage(). Its last two, the shareholder's name and the currency code, are read there,
// so a column put in before them shifts both places.
CurrencyLedgerEntry shLedgerRowOf(const std::vector<SqlValue>& r)
{
    CurrencyLedgerEntry e;
    e.id = r[0].toText();
    e.tenantId = r[1].toText();
    e.entityType = r[2].toText();
    e.entityId = r[3].toText();
    e.currencyId = r[4].toText();
    e.amount = r[5].toReal();
    e.direction = r[6].toText();
    e.exchangeRateAtEntry = r[7].toReal();
    e.baseAmount = r[8].toReal();
    if (!r[9].isNull())
        e.referenceType = r[9].toText();
    if (!r[10].isNull())
        e.referenceId = r[10].toText();
    if (!r[11].isNull())
        e.description = r[11].toText();
    e.entryDate = QDateTime::fromSecsSinceEpoch(r[12].toInt());
    e.createdAt = QDateTime::fromSecsSinceEpoch(r[13].toInt());
    return e;
}

// Sorting by is_base puts the base currency first; if none is marked, the tenant's currency with
// the lowest rowid stands in. A tenant without currencies gives nullopt.
std::optional<QString> shBaseCurrencyId(AppDatabase& db, const QString& tenantId)
{
    const SqlValue id = db.customSelect(QStringLiteral("SELECT \"id\" FROM \"currencies\" WHERE \"tenant_id\" = ? "
                                                       "ORDER BY \"is_base\" DESC, rowid LIMIT 1"),
                                        {tenantId})
                            .scalar();
    if (id.isNull())
        return std::nullopt;
    return id.toText();
}

} // namespace

ShEntriesPage loadShEntriesPage(AppDatabase& db, const ShEntriesFilter& filter, int page)
{
    // The entity type limits the list to the shareholder's side, so a posting's entries on other
    // accounts are neither counted nor shown.
    const QString where = QStringLiteral("e.\"tenant_id\" = ? AND e.\"reference_type\" = ? AND e.\"entity_type\" = 'shareholder'");
    const SqlArgs args{filter.tenantId, filter.referenceType};
    const qint64 total
        = db.customSelect(QStringLiteral("SELECT count(*) FROM \"currency_ledger_entries\" e WHERE ") + where, args).scalar().toInt();
    ShEntriesPage result;
    result.slice = listPageWindow<ShEntryRow>(int(total), page);
    if (total == 0)
        return result;
    SqlArgs pageArgs = args;
    pageArgs.push_back(result.slice.pageSize);
    pageArgs.push_back(result.slice.start);
    // The test for deleted accounts stands in the join, not in the WHERE: an entry whose
    // shareholder was deleted stays in the list with a dash for the name, and the rows still match
    // the count. The rowid settles ties of date and creation time; without it equal entries could
    // change places between two pages.
    const SqlResult rows = db.customSelect(
        QStringLiteral("SELECT e.\"id\", e.\"tenant_id\", e.\"entity_type\", e.\"entity_id\", e.\"currency_id\", e.\"amount\", "
                       "e.\"direction\", e.\"exchange_rate_at_entry\", e.\"base_amount\", e.\"reference_type\", "
                       "e.\"reference_id\", e.\"description\", e.\"entry_date\", e.\"created_at\", a.\"name\", c.\"code\" "
                       "FROM \"currency_ledger_entries\" e "
                       "LEFT JOIN \"accounts\" a ON a.\"id\" = e.\"entity_id\" AND a.\"tenant_id\" = e.\"tenant_id\" "
                       "AND a.\"is_deleted\" = 0 "
                       "LEFT JOIN \"currencies\" c ON c.\"id\" = e.\"currency_id\" WHERE ")
            + where + QStringLiteral(" ORDER BY e.\"entry_date\" DESC, e.\"created_at\" DESC, e.rowid DESC LIMIT ? OFFSET ?"),
        pageArgs);
    for (const auto& r : rows.rows) {
        ShEntryRow row;
        row.entry = shLedgerRowOf(r);
        row.shareholderName = r[14].isNull() ? QStringLiteral("—") : r[14].toText();
        row.currencyCode = r[15].isNull() ? QStringLiteral("?") : r[15].toText();
        result.slice.rows.append(std::move(row));
    }
    return result;
}

ShFormLists loadShFormLists(AppDatabase& db, const QString& tenantId)
{
    ShFormLists lists;
    lists.shareholders = db.accounts().select(
        Query{.where = QStringLiteral("\"tenant_id\" = ? AND \"type\" = 'shareholder' AND \"is_deleted\" = 0"),
              .args = {tenantId},
              .orderBy = QStringLiteral("\"name\"")});
    lists.moneyAccounts = db.accounts().select(
        Query{.where = QStringLiteral("\"tenant_id\" = ? AND \"type\" IN ('bank', 'cash') AND \"is_deleted\" = 0"),
              .args = {tenantId},
              .orderBy = QStringLiteral("\"name\"")});
    lists.currencies = db.currencies().select(Query{.orderBy = QStringLiteral("rowid")});
    return lists;
}

// A missing currency means the tenant's base currency. With no currency to fall back on, or an
// empty entity id, the answer is 0 without reading a balance, so a caller cannot tell it from a
// real zero.
double shBalanceIn(AppDatabase& db, const QString& tenantId, const QString& entityType, const QString& entityId,
                   const std::optional<QString>& currencyId)
{
    const std::optional<QString> currency = currencyId ? currencyId : shBaseCurrencyId(db, tenantId);
    if (!currency || entityId.isEmpty())
        return 0.0;
    return getRunningBalance(db, *currency, entityId, entityType, tenantId);
}

// The money account is read again here, so one that is deleted, of another tenant or of another
// type stops the save before anything is posted.
ShSaveResult saveShareholderEntry(AppDatabase& db, const QString& tenantId, const ShSaveRequest& request)
{
    const auto money = db.accounts().selectOne(
        Query{.where = QStringLiteral("\"id\" = ? AND \"tenant_id\" = ? AND \"type\" IN ('bank', 'cash') AND \"is_deleted\" = 0"),
              .args = {request.moneyAccountId, tenantId}});
    if (!money)
        throw DomainInputError(QStringLiteral("selectAccount"));
    ShareholderService service(db, tenantId);
    ShSaveResult result;
    if (request.referenceType == ShareholderReference::withdrawal) {
        // Read before the posting, which changes this balance; read afterwards, the comparison
        // below would count the withdrawal twice.
        const double held = shBalanceIn(db, tenantId, money->type, money->id, request.currencyId);
        result.number = service.postWithdrawal({.currencyId = request.currencyId,
                                                .date = request.date,
                                                .details = request.details,
                                                .shareholderId = request.shareholderId,
                                                .withdrawalAccount = *money,
                                                .amount = request.amount});
        // The 0.005 absorbs rounding in the doubles. With 100.00 held, withdrawing 100.00 tests
        // 100.005 < 100.00 and is not short, while 100.01 tests 100.005 < 100.01 and is. The
        // posting is already done by now: a shortage does not stop it but only fills the two
        // fields a caller can warn with.
        if (held + 0.005 < request.amount) {
            result.shortAccountName = money->name;
            result.shortAccountBalance = held;
        }
        return result;
    }
    InvestmentPosting posting{.currencyId = request.currencyId,
                              .date = request.date,
                              .depositAccount = *money,
                              .details = request.details,
                              .shareholderId = request.shareholderId,
                              .amount = request.amount,
                              .existingNumber = request.existingNumber,
                              .existingRefId = request.existingRefId};
    // The reference id alone decides between changing and creating. An update returns the number
    // from the request, or an empty one if none came; a new posting returns the number from the
    // service.
    if (request.existingRefId) {
        service.updateInvestment(posting);
        result.number = request.existingNumber.value_or(QString());
    } else {
        result.number = service.postInvestment(posting);
    }
    return result;
}

QString shNextNumber(AppDatabase& db, const QString& tenantId, const QString& referenceType)
{
    return ShareholderService(db, tenantId).nextNumber(referenceType);
}

// Both figures use the same bounds, so the profit and what was already distributed cover one
// period. The braces fill the result by position, profit first.
ShPeriodFigures loadShPeriodFigures(AppDatabase& db, const QString& tenantId, const QDateTime& from, const QDateTime& to)
{
    ShareholderService service(db, tenantId);
    return {service.profitForPeriod(from, to), service.distributedForPeriod(from, to)};
}

ShSplitInputs loadShSplitInputs(AppDatabase& db, const QString& tenantId)
{
    ShareholderService service(db, tenantId);
    return {service.loadShareholders(), service.loadAllShareholderBalances(), service.loadCurrencies()};
}

// Only a currency other than the base sets id and rate; for the base currency both keep their
// initial values. A stored rate of 0 becomes 1.0, while 2.5 stays 2.5.
ShPickedCurrency loadShPickedCurrency(AppDatabase& db, const QString& tenantId, const std::optional<QString>& currencyId)
{
    const Currency currency = resolveCurrency(db, tenantId, currencyId);
    ShPickedCurrency picked;
    picked.code = currency.code;
    if (!currency.isBase) {
        picked.id = currency.id;
        // A rate never set shows base amounts rather than dividing by nothing.
        picked.rate = currency.exchangeRate > 0.0 ? currency.exchangeRate : 1.0;
    }
    return picked;
}

DistributionPosted postShDistribution(AppDatabase& db, const QString& tenantId, const ShDistributionRequest& request)
{
    return ShareholderService(db, tenantId)
        .postDistribution(request.currencyId, request.date, request.note, request.periodFrom, request.periodTo, request.shares);
}

ShHoldersPage loadShHoldersPage(AppDatabase& db, const ShHoldersFilter& filter, int page)
{
    const QString where = QStringLiteral("\"tenant_id\" = ? AND \"type\" = 'shareholder' AND \"is_deleted\" = 0");
    const qint64 total
        = db.customSelect(QStringLiteral("SELECT count(*) FROM \"accounts\" WHERE ") + where, {filter.tenantId}).scalar().toInt();
    ShHoldersPage result;
    result.slice = listPageWindow<ShHolderRow>(int(total), page);
    if (total == 0)
        return result;
    // Sorted by name and then rowid, so shareholders of the same name keep one order and paging
    // neither repeats nor skips one of them.
    const std::vector<Account> shown = db.accounts().select(Query{.where = where,
                                                                  .args = {filter.tenantId},
                                                                  .orderBy = QStringLiteral("\"name\", rowid"),
                                                                  .limit = result.slice.pageSize,
                                                                  .offset = result.slice.start});
    // The percents are every shareholder's, whatever page is shown.
    const ShSplitInputs inputs = loadShSplitInputs(db, filter.tenantId);
    const ShareholderSplit split = shareholderSplitOf(inputs.shareholders, inputs.balances, inputs.currencies);
    // value() returns a default for an id the split does not hold, so such a shareholder is still
    // listed.
    for (const Account& account : shown)
        result.slice.rows.append(ShHolderRow{account, split.percentages.value(account.id), split.negative.value(account.id)});
    return result;
}

namespace {

// The postings of other income, one row each: the owner's entry, or for a posting without one
// the first entry of the other side. Postings without an owner's entry are rare (the service
// writes both sides), so they are found first and named by id: the page itself then reads the
// owner's entries newest first along their index, fifteen at a time. Each side is looked up by
// its reference: left to choose, the engine read the kind's whole index for every entry.
std::vector<QString> ownerlessIncomeEntries(AppDatabase& db, const QString& tenantId)
{
    // INDEXED BY ties both queries to named indexes: SQLite refuses the statement if the index is
    // missing or cannot be used, so renaming one in the schema has to be followed here.
    std::vector<QString> ids;
    // As many owners' entries as other sides: every posting has its owner, as the service wrote
    // it; both counts are read from the kind's index alone.
    const SqlResult sides = db.customSelect(
        QStringLiteral("SELECT total(\"entity_type\" = 'shareholder'), total(\"entity_type\" <> 'shareholder') "
                       "FROM \"currency_ledger_entries\" INDEXED BY idx_currency_ledger_entries_kind_date "
                       "WHERE \"tenant_id\" = ? AND \"reference_type\" = 'other_income'"),
        {tenantId});
    // total() gives 0.0 over no rows, so a tenant without other income compares 0.0 with 0.0 and
    // leaves here. Counts of 40 and 40 skip the search as well; 40 and 41 let it run.
    if (sides.rows.empty() || sides.rows.front()[0].toReal() == sides.rows.front()[1].toReal())
        return ids;
    // Takes the entry with the lowest rowid of each ownerless posting: a shareholder's entry or an
    // earlier entry of the same reference rules a candidate out. If rowids 7 and 9 share a
    // reference and neither is a shareholder's, 7 rules out 9 and only 7 is returned.
    const SqlResult rows = db.customSelect(
        QStringLiteral("SELECT c.\"id\" FROM \"currency_ledger_entries\" c "
                       "WHERE c.\"tenant_id\" = ? AND c.\"reference_type\" = 'other_income' AND c.\"entity_type\" <> 'shareholder' "
                       "AND NOT EXISTS (SELECT 1 FROM \"currency_ledger_entries\" o INDEXED BY idx_currency_ledger_entries_reference "
                       "WHERE o.\"reference_id\" = c.\"reference_id\" "
                       "AND o.\"tenant_id\" = c.\"tenant_id\" AND o.\"reference_type\" = 'other_income' "
                       "AND (o.\"entity_type\" = 'shareholder' OR o.rowid < c.rowid))"),
        {tenantId});
    for (const auto& r : rows.rows)
        ids.push_back(r[0].toText());
    return ids;
}

// Picks one row for each posting: the owner's entry, or an entry listed in ownerless. Without
// withFilters the currency and the dates are left out, which gives the tenant's full list. A query
// using the condition has to name the ledger table m.
ListWhere otherIncomeWhere(const OtherIncomeFilter& filter, const std::vector<QString>& ownerless, bool withFilters = true)
{
    ListWhere where(QStringLiteral("m.\"tenant_id\" = ? AND m.\"reference_type\" = 'other_income'"), {filter.tenantId});
    if (ownerless.empty()) {
        where.add(QStringLiteral("m.\"entity_type\" = 'shareholder'"));
    } else {
        // One mark for each id, so two ids give IN (?,?) with their arguments in the same order.
        // The branch above handles the empty list and keeps an empty IN () out of the condition.
        QStringList marks;
        SqlArgs ids;
        for (const QString& id : ownerless) {
            marks << QStringLiteral("?");
            ids.push_back(id);
        }
        where.add(QStringLiteral("(m.\"entity_type\" = 'shareholder' OR m.\"id\" IN (%1))").arg(marks.join(u',')), ids);
    }
    if (!withFilters)
        return where;
    if (filter.currencyId)
        where.add(QStringLiteral("m.\"currency_id\" = ?"), {*filter.currencyId});
    // Days are taken in local time with both ends included: from and to on the same day span
    // 00:00:00 to 23:59:59, which covers the day because the column holds whole seconds.
    if (filter.from)
        where.add(QStringLiteral("m.\"entry_date\" >= ?"), {QDateTime(*filter.from, QTime(0, 0)).toSecsSinceEpoch()});
    if (filter.to)
        where.add(QStringLiteral("m.\"entry_date\" <= ?"), {QDateTime(*filter.to, QTime(23, 59, 59)).toSecsSinceEpoch()});
    return where;
}

// window is a limit and an offset; without it every matching row is returned. The join for the
// other account accepts only a cash or bank account that is not deleted. Where a join finds
// nothing the name is NULL and becomes a dash, and the row itself stays.
std::vector<OtherIncomeRow> otherIncomeRowsOf(AppDatabase& db, const ListWhere& where, std::optional<std::pair<int, int>> window)
{
    // A copy, because the window's two values are appended. Nothing before the WHERE has a
    // placeholder, so the condition's arguments come first.
    SqlArgs args = where.args;
    // The other side is the posting's first entry that is not the owner's.
    QString sql = QStringLiteral(
                      "SELECT m.\"id\", m.\"entity_type\", m.\"amount\", m.\"currency_id\", m.\"entry_date\", m.\"description\", "
                      "oa.\"name\", ca.\"name\", cu.\"code\" FROM \"currency_ledger_entries\" m "
                      "LEFT JOIN \"accounts\" oa ON m.\"entity_type\" = 'shareholder' AND oa.\"id\" = m.\"entity_id\" "
                      "AND oa.\"is_deleted\" = 0 "
                      "LEFT JOIN \"accounts\" ca ON ca.\"id\" = CASE WHEN m.\"entity_type\" = 'shareholder' THEN "
                      "(SELECT c.\"entity_id\" FROM \"currency_ledger_entries\" c INDEXED BY idx_currency_ledger_entries_reference "
                      "WHERE c.\"reference_id\" = m.\"reference_id\" "
                      "AND c.\"tenant_id\" = m.\"tenant_id\" AND c.\"reference_type\" = 'other_income' "
                      "AND c.\"entity_type\" <> 'shareholder' ORDER BY c.rowid LIMIT 1) "
                      "ELSE m.\"entity_id\" END AND ca.\"is_deleted\" = 0 AND ca.\"type\" IN ('bank', 'cash') "
                      "LEFT JOIN \"currencies\" cu ON cu.\"id\" = m.\"currency_id\" WHERE ")
                  + where.sql + QStringLiteral(" ORDER BY m.\"entry_date\" DESC, m.\"created_at\" DESC");
    if (window) {
        sql += QStringLiteral(" LIMIT ? OFFSET ?");
        args.push_back(window->first);
        args.push_back(window->second);
    }
    std::vector<OtherIncomeRow> rows;
    const QString dash = QStringLiteral("—");
    const QString separator = QStringLiteral(" — ");
    for (const auto& r : db.customSelect(sql, args).rows) {
        OtherIncomeRow row;
        // A row that stands for an ownerless posting carries another account's entry, so its id is
        // not passed on as the owner's.
        const bool owner = r[1].toText() == QLatin1String("shareholder");
        if (owner)
            row.ownerEntryId = r[0].toText();
        row.amount = r[2].toReal();
        row.currencyId = r[3].toText();
        row.date = QDateTime::fromSecsSinceEpoch(r[4].toInt());
        const QString description = r[5].isNull() ? QString() : r[5].toText();
        // Everything up to the first separator is cut off, so "A — B — C" shows "B — C". Text
        // without a separator is not shown at all: like a NULL description it becomes a dash.
        const qsizetype at = description.indexOf(separator);
        row.description = at < 0 ? dash : description.mid(at + separator.size());
        row.owner = r[6].isNull() ? dash : r[6].toText();
        row.debitAccount = r[7].isNull() ? dash : r[7].toText();
        row.currencyCode = r[8].isNull() ? QString() : r[8].toText();
        rows.push_back(std::move(row));
    }
    return rows;
}

} // namespace

OtherIncomePage loadOtherIncomePage(AppDatabase& db, const OtherIncomeFilter& filter, int page)
{
    OtherIncomePage result;
    result.currencies = ShareholderService(db, filter.tenantId).loadCurrencies();
    // Looked up once for both counts and the page, so all three work from the same set of
    // postings.
    const std::vector<QString> ownerless = ownerlessIncomeEntries(db, filter.tenantId);
    const auto count = [&](const ListWhere& where) {
        return db.customSelect(QStringLiteral("SELECT count(*) FROM \"currency_ledger_entries\" m WHERE ") + where.sql, where.args)
            .scalar()
            .toInt();
    };
    const ListWhere where = otherIncomeWhere(filter, ownerless);
    const qint64 total = count(where);
    const bool filtered = filter.currencyId || filter.from || filter.to;
    // Lets a caller tell a list that is empty from one emptied by its filter, for example 12
    // unfiltered against a total of 0. The second count runs only when a filter is set, as the two
    // are equal otherwise.
    result.unfiltered = filtered ? count(otherIncomeWhere(filter, ownerless, false)) : total;
    result.slice = listPageWindow<OtherIncomeRow>(int(total), page);
    if (total == 0)
        return result;
    for (OtherIncomeRow& row : otherIncomeRowsOf(db, where, std::pair{result.slice.pageSize, result.slice.start}))
        result.slice.rows.append(std::move(row));
    return result;
}

// Follows the page's filter and order but has no window, so the result is the whole filtered list,
// however long.
std::vector<OtherIncomeRow> loadOtherIncomeRows(AppDatabase& db, const OtherIncomeFilter& filter)
{
    return otherIncomeRowsOf(db, otherIncomeWhere(filter, ownerlessIncomeEntries(db, filter.tenantId)), std::nullopt);
}

// Both accounts are checked for tenant, type and deletion before anything is posted. Either one
// missing throws the same key, so the error does not tell which it was. The service gets the
// account rows just read instead of the request's ids.
QString postShOtherIncome(AppDatabase& db, const QString& tenantId, const OtherIncomeRequest& request)
{
    const auto owner = db.accounts().selectOne(
        Query{.where = QStringLiteral("\"id\" = ? AND \"tenant_id\" = ? AND \"type\" = 'shareholder' AND \"is_deleted\" = 0"),
              .args = {request.ownerId, tenantId}});
    const auto money = db.accounts().selectOne(
        Query{.where = QStringLiteral("\"id\" = ? AND \"tenant_id\" = ? AND \"type\" IN ('bank', 'cash') AND \"is_deleted\" = 0"),
              .args = {request.accountId, tenantId}});
    if (!owner || !money)
        throw DomainInputError(QStringLiteral("selectAccount"));
    return ShareholderService(db, tenantId)
        .postOtherIncome({.owner = *owner,
                          .receivingAccount = *money,
                          .amount = request.amount,
                          .currencyId = request.currencyId,
                          .date = request.date,
                          .note = request.note,
                          .debitedToLabel = request.debitedToLabel,
                          .creditedToLabel = request.creditedToLabel});
}
