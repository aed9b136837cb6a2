#include "features/shareholders/shareholders_queries.h"

#include "base/domain_input_error.h"
#include "database/app_database.h"
#include "domain/accounting/currency_ledger.h"
#include "ui/state/list_frame_state.h"

#include <cmath>

namespace {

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

double shBalanceIn(AppDatabase& db, const QString& tenantId, const QString& entityType, const QString& entityId,
                   const std::optional<QString>& currencyId)
{
    const std::optional<QString> currency = currencyId ? currencyId : shBaseCurrencyId(db, tenantId);
    if (!currency || entityId.isEmpty())
        return 0.0;
    return getRunningBalance(db, *currency, entityId, entityType, tenantId);
}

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
        const double held = shBalanceIn(db, tenantId, money->type, money->id, request.currencyId);
        result.number = service.postWithdrawal({.currencyId = request.currencyId,
                                                .date = request.date,
                                                .details = request.details,
                                                .shareholderId = request.shareholderId,
                                                .withdrawalAccount = *money,
                                                .amount = request.amount});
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
