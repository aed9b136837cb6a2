/*
 * Reads what the till needs from the database and returns it as Qt containers or optionals,
 * keeping nothing between calls. The product list has two routes: a full ordered read, and a patch
 * that rereads only the rows a change log names. Both use the same filter text, so a product
 * counts as listed by one rule whichever route delivers it.
 */
#include "features/pos/pos_queries.h"

#include "database/app_database.h"
#include "database/row_change_log.h"

namespace {

// The tenant placeholder comes first, so the tenant must be the first bound value in any query
// built on this text.
const QString kListed = QStringLiteral("\"tenant_id\" = ? AND \"is_deleted\" = 0 AND \"is_active\" = 1");
// Bound values per look-up, well under the engine's limit.
constexpr qsizetype kIdsPerRead = 500;

} // namespace

QList<Product> tillProducts(AppDatabase& db, const QString& tenantId)
{
    const auto rows = db.products().select(
        Query{.where = kListed, .args = {tenantId}, .orderBy = QStringLiteral("\"name_en\" ASC, \"id\" ASC")});
    return QList<Product>(rows.begin(), rows.end());
}

TillProductDelivery tillProductChanges(AppDatabase& db, const QString& tenantId, RowChangeLog& log)
{
    // The log is taken before the rows are read, so the rows are at least as recent as the ids
    // they answer.
    const RowChangeLog::Changes changes = log.take();
    TillProductDelivery delivery;
    if (changes.all) {
        delivery.products = tillProducts(db, tenantId);
        return delivery;
    }
    delivery.whole = false;
    // Ids go out even when the filter below drops their rows: an id here without a product in the
    // delivery is how the receiver learns that the product left the list.
    delivery.changedIds = changes.keys;
    // 1200 ids are read as 500, 500 and 200. With no ids the loop does not run and the delivery is
    // an empty patch.
    for (qsizetype from = 0; from < changes.keys.size(); from += kIdsPerRead) {
        const QStringList ids = changes.keys.mid(from, kIdsPerRead);
        SqlArgs args{tenantId};
        QStringList marks;
        for (const QString& id : ids) {
            args.push_back(id);
            marks << QStringLiteral("?");
        }
        const auto rows = db.products().select(
            Query{.where = kListed + QStringLiteral(" AND \"id\" IN (") + marks.join(QStringLiteral(", ")) + u')',
                  .args = std::move(args)});
        delivery.products.append(QList<Product>(rows.begin(), rows.end()));
    }
    return delivery;
}

QList<Category> tillCategories(AppDatabase& db)
{
    const auto rows = db.categories().select();
    return QList<Category>(rows.begin(), rows.end());
}

QHash<QString, QString> tillUnitNames(AppDatabase& db)
{
    QHash<QString, QString> names;
    for (const Unit& unit : db.units().select())
        names.insert(unit.id, unit.nameEn);
    return names;
}

QList<Account> tillAccounts(AppDatabase& db, const QString& tenantId, const QString& type, bool withBlocked)
{
    const QString where = withBlocked
        ? QStringLiteral("\"tenant_id\" = ? AND \"type\" = ? AND \"is_deleted\" = 0")
        : QStringLiteral("\"tenant_id\" = ? AND \"type\" = ? AND \"is_deleted\" = 0 AND \"is_blocked\" = 0");
    const auto rows = db.accounts().select(Query{.where = where, .args = {tenantId, type}});
    return QList<Account>(rows.begin(), rows.end());
}

bool tillPrintsA4(AppDatabase& db)
{
    return !db.posSettings()
                .select(Query{.where = QStringLiteral("\"setting_key\" = ? AND \"setting_value\" = ?"),
                              .args = {QStringLiteral("receipt_paper_size"), QStringLiteral("A4")},
                              .limit = 1})
                .empty();
}

QString tillFirstSetting(AppDatabase& db, const QString& key)
{
    const auto rows = db.posSettings().select(Query{
        .where = QStringLiteral("\"setting_key\" = ?"), .args = {key}, .orderBy = QStringLiteral("\"id\" ASC"), .limit = 1});
    // A missing row and a row whose value is null both come back as an empty string, so callers
    // cannot tell them apart.
    return rows.empty() ? QString() : rows.front().settingValue.value_or(QString());
}

std::optional<SalesInvoice> tillInvoice(AppDatabase& db, const QString& invoiceId)
{
    return db.salesInvoices().findByKey(invoiceId);
}

std::optional<QString> tillAccountName(AppDatabase& db, const QString& accountId)
{
    const auto account = db.accounts().findByKey(accountId);
    return account ? std::optional<QString>(account->name) : std::nullopt;
}
