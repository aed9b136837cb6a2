/*
 * Registers serial numbers one row at a time and moves each row between available, sold and
 * damaged, stamping it with the document behind the move. A sale writes its own id into
 * reference_id, and releaseForReference later finds the units by that id. A return overwrites the
 * stamp with its own id, and restoreSoldForReturn uses that id to undo the return. Each write to
 * the table is paired with a queued sync record, so both have to sit in the same transaction of
 * the caller to stay in step. Typed numbers are normalised before they are stored or compared.
 */
#include "domain/stock/imei_service.h"

#include "base/domain_exceptions.h"
#include "base/localization/translate.h"
#include "base/ordered_json.h"
#include "database/app_database.h"
#include "database/sync_payloads.h"
#include "database/sync_queue.h"
#include "domain/accounting/journal_posting.h"
#include "domain/stock/bound_lists.h"
#include "domain/stock/inventory_rules.h"

#include <utility>

namespace {

// Names the table in three places that have to agree: the sync records, the live query, and the
// list of changed tables handed over with the raw UPDATE in markSold.
const QString imeisTable = QStringLiteral("product_imeis");

QString placeholders(qsizetype count)
{
    return boundPlaceholders(count);
}

SqlArgs argsOf(const QStringList& texts)
{
    return boundTexts(texts);
}

// Puts the fixed arguments before a bound list. Values bind by position, so head must follow the
// order of the question marks ahead of the IN list, and the IN list must come last in the
// statement.
SqlArgs joined(SqlArgs head, const SqlArgs& tail)
{
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

// The columns a change wrote, under the row's key.
OrderedJson changePayload(ProductImeisCompanion change, const QString& id)
{
    // The callers run their UPDATE before this and change is a copy, so the key reaches the
    // payload without becoming one of the columns the UPDATE sets.
    change.id = id;
    return syncPayload(change);
}

} // namespace

ImeiService::ImeiService(AppDatabase& db, QString tenantId, Clock clock)
    : m_db(db)
    , m_tenantId(std::move(tenantId))
    , m_clock(std::move(clock))
{
}

// An empty clock falls back to the system time. Callers that write several rows take the moment
// once and reuse it, so one operation leaves one updated_at on all its units.
QDateTime ImeiService::now() const
{
    // Stored in whole seconds; the payloads carry the same moment.
    const QDateTime moment = m_clock ? m_clock() : QDateTime::currentDateTime();
    return QDateTime::fromSecsSinceEpoch(moment.toSecsSinceEpoch());
}

QString ImeiService::normalize(const QString& text)
{
    return normalizedImei(text);
}

void ImeiService::queue(const QString& operation, const OrderedJson& payload, const QString& id)
{
    queueSyncRecord(m_db, operation, payload, id, imeisTable, m_tenantId);
}

// The rowid settles ties between units with the same created_at, so the list keeps one fixed order
// between calls.
std::vector<ProductImei> ImeiService::availableFor(const QString& productId)
{
    return m_db.productImeis().select(
        Query{.where = QStringLiteral("\"tenant_id\" = ? AND \"product_id\" = ? AND \"status\" = ?"),
              .args = {m_tenantId, productId, QString(ImeiStatus::available)},
              .orderBy = QStringLiteral("\"created_at\", rowid")});
}

// Status plays no part here, so a sale's units come back sold and a return's units come back
// available, as long as they still carry that document's id.
std::vector<ProductImei> ImeiService::forReference(const QString& referenceId)
{
    return m_db.productImeis().select(
        Query{.where = QStringLiteral("\"tenant_id\" = ? AND \"reference_id\" = ?"), .args = {m_tenantId, referenceId}});
}

std::shared_ptr<LiveQuery> ImeiService::watchByStatus(const QStringList& statuses,
                                                      std::function<void(const std::vector<ProductImei>&)> onRows)
{
    // The query lambda runs again on later changes, so it holds copies of the tenant and the
    // statuses and does not reach back into this service.
    const QString tenantId = m_tenantId;
    return m_db.watch(
        {imeisTable},
        [tenantId, statuses](AppDatabase& db) {
            // With no statuses there is nothing to match: the watch still exists but answers an
            // empty list without running a statement.
            if (statuses.isEmpty())
                return std::vector<ProductImei>{};
            return db.productImeis().select(Query{.where = QStringLiteral("\"tenant_id\" = ? AND \"status\" IN (")
                                                      + placeholders(statuses.size()) + QLatin1Char(')'),
                                                  .args = joined({tenantId}, argsOf(statuses)),
                                                  .orderBy = QStringLiteral("\"updated_at\" DESC, rowid DESC")});
        },
        std::move(onRows));
}

// Works in three passes: clean and sort out repeats, look up what is registered, insert the rest.
// With B2 already registered, " a1", "A1", "b2" and "" give the candidates A1 and B2; A1 is
// inserted, so added is 1 and duplicates reads A1, B2. Blank texts are dropped without being
// reported.
AddImeisResult ImeiService::addImeis(const QStringList& texts, const QString& productId)
{
    AddImeisResult result;
    QStringList unique;
    for (const QString& text : texts) {
        const QString number = normalize(text);
        if (number.isEmpty())
            continue;
        if (unique.contains(number))
            result.duplicates.push_back(number);
        else
            unique.push_back(number);
    }
    if (unique.isEmpty())
        return result;

    QStringList registered;
    // One statement checks the whole list. Product and status are not part of the condition, so a
    // number that is sold, or belongs to another product of the tenant, counts as registered too.
    const SqlResult found = m_db.customSelect(QStringLiteral("SELECT \"imei\" FROM \"product_imeis\" WHERE \"tenant_id\" = ? "
                                                             "AND \"imei\" IN (")
                                                  + placeholders(unique.size()) + QLatin1Char(')'),
                                              joined({m_tenantId}, argsOf(unique)));
    for (const auto& row : found.rows)
        registered.push_back(row.front().toText());

    QStringList known;
    for (const QString& number : unique) {
        if (registered.contains(number)) {
            known.push_back(number);
            continue;
        }
        const QString id = AppDatabase::newId();
        auto added = ProductImeisCompanion::insert(id, m_tenantId, productId, number);
        m_db.productImeis().insert(added);
        // Status and time are set after the insert, so they travel in the sync payload without
        // being part of the local write.
        added.status = QString(ImeiStatus::available);
        added.updatedAt = now();
        queue(QStringLiteral("insert"), syncPayload(added), id);
        ++result.added;
    }
    // Registered numbers are held apart until now because result.duplicates promises the repeats
    // within the call first.
    result.duplicates.append(known);
    return result;
}

// Claims first and counts afterwards. If three ids are given and one unit has been sold meanwhile,
// the UPDATE writes two rows, the read finds two, and the exception carries 3 and 2. The ids must
// be distinct: an id passed twice matches a single row, so the count falls short and the call
// throws.
void ImeiService::markSold(const QStringList& imeiIds, const QString& referenceId, const QString& referenceNo,
                           const QString& referenceType)
{
    if (imeiIds.isEmpty())
        return;
    const QDateTime moment = now();
    // Shared by the UPDATE and the read after it, so both speak of exactly the same units.
    const QString inList = QStringLiteral("\"id\" IN (") + placeholders(imeiIds.size()) + QLatin1Char(')');
    // One statement claims only the units still available at this moment, inside the caller's
    // transaction; the count below tells whether another document took one in between. The
    // units are found by their ids: the unary plus keeps the engine off the list index, along
    // which it tested every number in stock (a million numbers, a third of them in stock).
    m_db.customStatement(QStringLiteral("UPDATE \"product_imeis\" SET \"status\" = ?, \"reference_type\" = ?, "
                                        "\"reference_id\" = ?, \"reference_no\" = ?, \"updated_at\" = ? WHERE "
                                        "+\"tenant_id\" = ? AND +\"status\" = ? AND ")
                             + inList,
                         joined({QString(ImeiStatus::sold), referenceType, referenceId, referenceNo, moment.toSecsSinceEpoch(),
                                 m_tenantId, QString(ImeiStatus::available)},
                                argsOf(imeiIds)),
                         {imeisTable});
    // Reads back by the document's id, not by status, which separates this document's units from
    // those another one holds. The whole row goes into the payload here, not just the changed
    // columns.
    const auto claimed
        = m_db.productImeis().select(Query{.where = QStringLiteral("\"tenant_id\" = ? AND \"reference_id\" = ? AND ") + inList,
                                           .args = joined({m_tenantId, referenceId}, argsOf(imeiIds)),
                                           .orderBy = QStringLiteral("rowid")});
    // These records are queued before the count is checked, so when the check throws, the caller's
    // rollback has to remove them together with the claim.
    for (const ProductImei& row : claimed)
        queue(QStringLiteral("update"), syncPayload(row), row.id);
    if (static_cast<qsizetype>(claimed.size()) != imeiIds.size())
        throw ImeiUnavailableException(static_cast<int>(imeiIds.size()), static_cast<int>(claimed.size()));
}

// Only units still sold under this document are released. A unit that came back through a return
// carries the return's id by then and is not touched.
void ImeiService::releaseForReference(const QString& referenceId)
{
    const auto rows = m_db.productImeis().select(
        Query{.where = QStringLiteral("\"tenant_id\" = ? AND \"reference_id\" = ? AND \"status\" = ?"),
              .args = {m_tenantId, referenceId, QString(ImeiStatus::sold)},
              .orderBy = QStringLiteral("rowid")});
    if (rows.empty())
        return;
    const QDateTime moment = now();
    for (const ProductImei& row : rows) {
        ProductImeisCompanion change;
        change.status = QString(ImeiStatus::available);
        // An assigned empty optional writes NULL, while a field left unassigned stays out of the
        // UPDATE. All three reference columns are cleared, so a free unit no longer points to a
        // document.
        change.referenceType = std::optional<QString>();
        change.referenceId = std::optional<QString>();
        change.referenceNo = std::optional<QString>();
        change.updatedAt = moment;
        m_db.productImeis().update(change, QStringLiteral("\"id\" = ?"), {row.id});
        queue(QStringLiteral("update"), changePayload(change, row.id), row.id);
    }
}

namespace {

// Sets status and references of the given rows and queues each with the columns it changed.
void moveRows(AppDatabase& db, const std::vector<ProductImei>& rows, const QString& status, const QString& referenceType,
              const QString& referenceId, const QString& referenceNo, const QDateTime& moment,
              const std::function<void(const OrderedJson&, const QString&)>& queue)
{
    // The queue callback is handed in because this free function cannot reach the service's
    // private queue. It is called once per row, directly after that row's write.
    for (const ProductImei& row : rows) {
        ProductImeisCompanion change;
        change.status = status;
        change.referenceType = std::optional<QString>(referenceType);
        change.referenceId = std::optional<QString>(referenceId);
        change.referenceNo = std::optional<QString>(referenceNo);
        change.updatedAt = moment;
        db.productImeis().update(change, QStringLiteral("\"id\" = ?"), {row.id});
        queue(changePayload(change, row.id), row.id);
    }
}

} // namespace

// Ids that are not sold, or not this tenant's, are skipped silently, unlike in markSold, which
// insists on every unit. The return's id and number replace those of the sale on the row, so the
// row alone no longer tells which invoice sold it.
void ImeiService::returnToStock(const QStringList& imeiIds, const QString& returnId, const QString& returnNo)
{
    if (imeiIds.isEmpty())
        return;
    // By their ids, as in markSold.
    const auto rows
        = m_db.productImeis().select(Query{.where = QStringLiteral("+\"tenant_id\" = ? AND +\"status\" = ? AND \"id\" IN (")
                                               + placeholders(imeiIds.size()) + QLatin1Char(')'),
                                           .args = joined({m_tenantId, QString(ImeiStatus::sold)}, argsOf(imeiIds)),
                                           .orderBy = QStringLiteral("rowid")});
    moveRows(m_db, rows, QString(ImeiStatus::available), QString(ImeiReferenceType::salesReturn), returnId, returnNo, now(),
             [this](const OrderedJson& payload, const QString& id) { queue(QStringLiteral("update"), payload, id); });
}

// Undoes returnToStock. The caller has to supply the invoice, since the return overwrote it on the
// row. A unit sold again after the return carries the newer document's id and falls outside the
// condition, so that later sale is kept.
void ImeiService::restoreSoldForReturn(const QString& invoiceId, const QString& invoiceNo, const QString& returnId)
{
    const auto rows = m_db.productImeis().select(
        Query{.where = QStringLiteral("\"tenant_id\" = ? AND \"reference_id\" = ? AND \"status\" = ?"),
              .args = {m_tenantId, returnId, QString(ImeiStatus::available)},
              .orderBy = QStringLiteral("rowid")});
    moveRows(m_db, rows, QString(ImeiStatus::sold), QString(ImeiReferenceType::salesInvoice), invoiceId, invoiceNo, now(),
             [this](const OrderedJson& payload, const QString& id) { queue(QStringLiteral("update"), payload, id); });
}

void ImeiService::markDamaged(const QString& imeiId, const std::optional<QString>& damageReference)
{
    const QDateTime moment = now();
    ProductImeisCompanion change;
    change.status = QString(ImeiStatus::damaged);
    change.referenceType = std::optional<QString>(QString(ImeiReferenceType::damage));
    // Passing no reference clears the number a previous document left on the row.
    change.referenceNo = damageReference;
    change.updatedAt = moment;
    // Another tenant's unit is not this tenant's to write off.
    if (m_db.productImeis().update(change, QStringLiteral("\"id\" = ? AND \"tenant_id\" = ?"), {imeiId, m_tenantId}) == 0)
        return;
    // Reached only when a row was changed, so no record is queued for a unit the table did not
    // touch.
    queue(QStringLiteral("update"), changePayload(change, imeiId), imeiId);
}

// Answers false in three cases: the text is blank, another unit of the tenant has the number, or
// the tenant has no such unit. Nothing is written in any of them.
bool ImeiService::renameImei(const QString& imeiId, const QString& newText)
{
    const QString number = normalize(newText);
    if (number.isEmpty())
        return false;
    // The unit itself is left out of the check, so saving its own number again, or the same number
    // in lower case, succeeds.
    const qint64 taken = m_db.productImeis().count(Query{
        .where = QStringLiteral("\"tenant_id\" = ? AND \"imei\" = ? AND \"id\" <> ?"), .args = {m_tenantId, number, imeiId}});
    if (taken > 0)
        return false;
    const QDateTime moment = now();
    ProductImeisCompanion change;
    change.imei = number;
    change.updatedAt = moment;
    if (m_db.productImeis().update(change, QStringLiteral("\"id\" = ? AND \"tenant_id\" = ?"), {imeiId, m_tenantId}) == 0)
        return false;
    queue(QStringLiteral("update"), changePayload(change, imeiId), imeiId);
    return true;
}

// An unknown id, or one of another tenant, ends quietly. Damaged and available units can be
// deleted.
void ImeiService::deleteImei(const QString& imeiId)
{
    const auto row = m_db.productImeis().selectOne(
        Query{.where = QStringLiteral("\"id\" = ? AND \"tenant_id\" = ?"), .args = {imeiId, m_tenantId}});
    if (!row)
        return;
    if (row->status == ImeiStatus::sold)
        throw DomainException(kv::t(QStringLiteral("imeiSoldCannotDelete"),
                                    QStringLiteral("IMEI {imei} is sold and cannot be deleted. Return or release it first."),
                                    {{QStringLiteral("imei"), row->imei}}));
    // The delete goes by key alone; the tenant was checked when the row was read above.
    m_db.productImeis().deleteByKey(imeiId);
    queue(QStringLiteral("delete"), syncKeyPayload(imeiId), imeiId);
}
