#include "database/search_pieces.h"

#include "database/app_database.h"
#include "database/trigger_kept_table.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>

#include <array>
#include <limits>
#include <string>
#include <vector>

namespace {
namespace search_pieces {

// LIKE folds ASCII letters only; every other letter is compared as it is.
char32_t foldedAsLike(char32_t point)
{
    return point >= U'a' && point <= U'z' ? point - (U'a' - U'A') : point;
}

// Read in slices of this many rows, so that a recount of a million numbers never holds them all.
constexpr qint64 kRecountSlice = 20000;

// The statements below are fixed text: only the placeholders of this file are replaced.
// A product's pieces of a status lie on a few pages, so that a write changes few pages.
const QString kImeiPiecesCreate = QStringLiteral(
    "CREATE TABLE IF NOT EXISTS imei_search_pieces (tenant_id TEXT NOT NULL, status TEXT NOT NULL, piece TEXT NOT NULL, "
    "product_id TEXT NOT NULL, n INTEGER NOT NULL DEFAULT 0, PRIMARY KEY (tenant_id, product_id, status, piece)) WITHOUT ROWID");
const QString kImeiPiecesIndex
    = QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON imei_search_pieces (tenant_id, status, piece)").arg(kImeiSearchPiecesByPiece);

QString imeiPiecesOf(const QString& row)
{
    return QStringLiteral("SELECT '' AS piece UNION ALL SELECT value FROM json_each(search_pieces(%1.imei, %1.reference_no))")
        .arg(row);
}

// Whether an updated number stays under the same key.
const QString kSameImeiKey
    = QStringLiteral("OLD.tenant_id IS NEW.tenant_id AND OLD.product_id IS NEW.product_id AND OLD.status IS NEW.status");

// The pieces of row that the other row does not hold; both hold the empty piece.
QString imeiPiecesNotIn(const QString& row, const QString& other)
{
    return QStringLiteral("SELECT value AS piece FROM json_each(search_pieces(%1.imei, %1.reference_no)) EXCEPT SELECT value "
                          "FROM json_each(search_pieces(%2.imei, %2.reference_no))")
        .arg(row, other);
}

// Statements of a trigger: the engine tests a condition on the row alone before reading any
// piece, so of the two forms of an update only one reads them.
QString addImeiPieces(const QString& row, const QString& pieces, const QString& when = QStringLiteral("true"))
{
    return QStringLiteral("INSERT INTO imei_search_pieces (tenant_id, status, piece, product_id, n) SELECT %1.tenant_id, "
                          "%1.status, piece, %1.product_id, 1 FROM (%2) WHERE %3 ON CONFLICT (tenant_id, product_id, "
                          "status, piece) DO UPDATE SET n = n + 1;")
        .arg(row, pieces, when);
}

QString removeImeiPieces(const QString& row, const QString& pieces, const QString& when = QStringLiteral("true"))
{
    return QStringLiteral("UPDATE imei_search_pieces SET n = n - 1 WHERE %3 AND tenant_id = %1.tenant_id AND product_id = "
                          "%1.product_id AND status = %1.status AND piece IN (%2);")
        .arg(row, pieces, when);
}

// The runs of three letters, per tenant, piece and status alone: a number's runs in both of
// the statuses a sale moves it between lie on the same pages, and the table stays a few pages.
const QString kImeiRunsCreate = QStringLiteral(
    "CREATE TABLE IF NOT EXISTS imei_search_runs (tenant_id TEXT NOT NULL, piece TEXT NOT NULL, status TEXT NOT NULL, "
    "n INTEGER NOT NULL DEFAULT 0, PRIMARY KEY (tenant_id, piece, status)) WITHOUT ROWID");

QString imeiRunsOf(const QString& row)
{
    return QStringLiteral("SELECT value AS piece FROM json_each(search_runs(%1.imei, %1.reference_no))").arg(row);
}

QString imeiRunsNotIn(const QString& row, const QString& other)
{
    return QStringLiteral("SELECT value AS piece FROM json_each(search_runs(%1.imei, %1.reference_no)) EXCEPT SELECT value "
                          "FROM json_each(search_runs(%2.imei, %2.reference_no))")
        .arg(row, other);
}

QString addImeiRuns(const QString& row, const QString& pieces, const QString& when = QStringLiteral("true"))
{
    return QStringLiteral("INSERT INTO imei_search_runs (tenant_id, piece, status, n) SELECT %1.tenant_id, piece, %1.status, 1 "
                          "FROM (%2) WHERE %3 ON CONFLICT (tenant_id, piece, status) DO UPDATE SET n = n + 1;")
        .arg(row, pieces, when);
}

QString removeImeiRuns(const QString& row, const QString& pieces, const QString& when = QStringLiteral("true"))
{
    return QStringLiteral("UPDATE imei_search_runs SET n = n - 1 WHERE %3 AND tenant_id = %1.tenant_id AND status = %1.status "
                          "AND piece IN (%2);")
        .arg(row, pieces, when);
}

// A number's runs move with its tenant and status only; a new reference moves the runs it changes.
const QString kSameRunsKey = QStringLiteral("OLD.tenant_id IS NEW.tenant_id AND OLD.status IS NEW.status");

TriggerKeptTable imeiRunsTable()
{
    const QString table = QStringLiteral("product_imeis");
    const QString oldRow = QStringLiteral("OLD");
    const QString newRow = QStringLiteral("NEW");
    return {kImeiSearchRuns,
            kImeiRunsCreate,
            {{kImeiSearchRuns + QStringLiteral("_insert"), QStringLiteral("AFTER INSERT ON ") + table,
              addImeiRuns(newRow, imeiRunsOf(newRow))},
             {kImeiSearchRuns + QStringLiteral("_delete"), QStringLiteral("AFTER DELETE ON ") + table,
              removeImeiRuns(oldRow, imeiRunsOf(oldRow))},
             {kImeiSearchRuns + QStringLiteral("_update"),
              QStringLiteral("AFTER UPDATE OF tenant_id, status, imei, reference_no ON ") + table,
              removeImeiRuns(oldRow, imeiRunsOf(oldRow), QStringLiteral("NOT (%1)").arg(kSameRunsKey)) + u' '
                  + addImeiRuns(newRow, imeiRunsOf(newRow), QStringLiteral("NOT (%1)").arg(kSameRunsKey)) + u' '
                  + removeImeiRuns(oldRow, imeiRunsNotIn(oldRow, newRow), kSameRunsKey) + u' '
                  + addImeiRuns(newRow, imeiRunsNotIn(newRow, oldRow), kSameRunsKey)}},
            {},
            QStringLiteral("the serial numbers' search runs were incomplete and were counted again"),
            {}};
}

// An update moves only the pieces it changes: a new reference of a number in the same status
// and product leaves the number's own pieces where they are, and an update that changes none
// of the texts or keys writes nothing.
TriggerKeptTable imeiPiecesTable()
{
    const QString table = QStringLiteral("product_imeis");
    const QString oldRow = QStringLiteral("OLD");
    const QString newRow = QStringLiteral("NEW");
    return {kImeiSearchPieces,
            kImeiPiecesCreate,
            {{kImeiSearchPieces + QStringLiteral("_insert"), QStringLiteral("AFTER INSERT ON ") + table,
              addImeiPieces(newRow, imeiPiecesOf(newRow))},
             {kImeiSearchPieces + QStringLiteral("_delete"), QStringLiteral("AFTER DELETE ON ") + table,
              removeImeiPieces(oldRow, imeiPiecesOf(oldRow))},
             {kImeiSearchPieces + QStringLiteral("_update"),
              QStringLiteral("AFTER UPDATE OF tenant_id, status, product_id, imei, reference_no ON ") + table,
              removeImeiPieces(oldRow, imeiPiecesOf(oldRow), QStringLiteral("NOT (%1)").arg(kSameImeiKey)) + u' '
                  + addImeiPieces(newRow, imeiPiecesOf(newRow), QStringLiteral("NOT (%1)").arg(kSameImeiKey)) + u' '
                  + removeImeiPieces(oldRow, imeiPiecesNotIn(oldRow, newRow), kSameImeiKey) + u' '
                  + addImeiPieces(newRow, imeiPiecesNotIn(newRow, oldRow), kSameImeiKey)}},
            {},
            QStringLiteral("the serial numbers' search pieces were incomplete and were counted again"),
            {kImeiPiecesIndex}};
}

const QString kProductPiecesCreate = QStringLiteral(
    "CREATE TABLE IF NOT EXISTS product_search_pieces (tenant_id TEXT NOT NULL, piece TEXT NOT NULL, is_active INTEGER NOT "
    "NULL, generic INTEGER NOT NULL, n INTEGER NOT NULL DEFAULT 0, PRIMARY KEY (tenant_id, piece, is_active, generic)) "
    "WITHOUT ROWID");

QString productPiecesOf(const QString& row)
{
    const QString main = QStringLiteral("search_pieces(%1.name_en, %1.sku, %1.barcode, %1.custom_field1, %1.custom_field2, "
                                        "%1.custom_field3)")
                             .arg(row);
    return QStringLiteral("SELECT value AS piece, 0 AS generic FROM json_each(%1) UNION ALL SELECT value, 1 FROM "
                          "json_each(search_pieces(%2.name_ar)) WHERE value NOT IN (SELECT value FROM json_each(%1))")
        .arg(main, row);
}

QString addProduct(const QString& row)
{
    return QStringLiteral("INSERT INTO product_search_pieces (tenant_id, piece, is_active, generic, n) SELECT %1.tenant_id, "
                          "piece, %1.is_active, generic, 1 FROM (%2) WHERE %1.is_deleted = 0 ON CONFLICT (tenant_id, piece, "
                          "is_active, generic) DO UPDATE SET n = n + 1;")
        .arg(row, productPiecesOf(row));
}

QString removeProduct(const QString& row)
{
    return QStringLiteral("UPDATE product_search_pieces SET n = n - 1 WHERE %1.is_deleted = 0 AND tenant_id = %1.tenant_id "
                          "AND is_active = %1.is_active AND (piece, generic) IN (%2);")
        .arg(row, productPiecesOf(row));
}

const QString kServiceInvoicePiecesCreate = QStringLiteral(
    "CREATE TABLE IF NOT EXISTS service_invoice_search_pieces (tenant_id TEXT NOT NULL, piece TEXT NOT NULL, payment_status "
    "TEXT NOT NULL, n INTEGER NOT NULL DEFAULT 0, PRIMARY KEY (tenant_id, piece, payment_status)) WITHOUT ROWID");

QString serviceInvoicePiecesOf(const QString& row)
{
    return QStringLiteral("SELECT value AS piece FROM json_each(search_pieces_upto(%2, fold_search(%1.invoice_number)))")
        .arg(row)
        .arg(kServiceInvoicePieceLength);
}

// A number's pieces lie all over the kept table, so writing them there straight dirtied a page of
// it for nearly every piece (about seventeen on a book of a million invoices). A change waits
// instead as one short row (its number, status and sign) at the end of a small table, and the
// waiting changes' pieces go over together once 128 wait: consecutive numbers share most of
// those pages, so the move writes each of them once for all. A count reads both tables.
const QString kServiceInvoicePiecesWaitingCreate = QStringLiteral(
    "CREATE TABLE IF NOT EXISTS service_invoice_search_waiting (tenant_id TEXT NOT NULL, payment_status TEXT NOT NULL, "
    "n INTEGER NOT NULL, invoice_number TEXT)");
constexpr int kServiceInvoicePiecesWaitingRows = 128;

QString waitServiceInvoice(const QString& row, int sign)
{
    return QStringLiteral("INSERT INTO service_invoice_search_waiting (tenant_id, payment_status, n, invoice_number) SELECT "
                          "%1.tenant_id, %1.payment_status, %2, %1.invoice_number WHERE %1.is_deleted = 0;")
        .arg(row)
        .arg(sign);
}

// Statements after each change: the waiting changes' pieces moved into the kept table once enough
// wait. Both read up to a row id that is 0 until then (a seek to the last row), so a change that
// moves nothing reads no waiting row.
QString moveWaitingServiceInvoicePieces()
{
    const QString full = QStringLiteral("rowid <= (SELECT CASE WHEN max(rowid) >= %1 THEN max(rowid) ELSE 0 END FROM "
                                        "service_invoice_search_waiting)")
                             .arg(kServiceInvoicePiecesWaitingRows);
    return QStringLiteral("INSERT INTO service_invoice_search_pieces (tenant_id, piece, payment_status, n) SELECT w.tenant_id, "
                          "p.value, w.payment_status, SUM(w.n) FROM service_invoice_search_waiting AS w, json_each(search_pieces_upto(%2, "
                          "fold_search(w.invoice_number))) AS p WHERE w.%1 GROUP BY w.tenant_id, p.value, w.payment_status "
                          "HAVING SUM(w.n) <> 0 ON CONFLICT (tenant_id, piece, payment_status) DO UPDATE SET n = n + excluded.n; "
                          "DELETE FROM service_invoice_search_waiting WHERE %1;")
        .arg(full)
        .arg(kServiceInvoicePieceLength);
}

QString addServiceInvoice(const QString& row)
{
    return waitServiceInvoice(row, 1) + moveWaitingServiceInvoicePieces();
}

QString removeServiceInvoice(const QString& row)
{
    return waitServiceInvoice(row, -1) + moveWaitingServiceInvoicePieces();
}

// The triggers' earlier form, which wrote every piece into the kept table at once: the same counts.
QString addServiceInvoiceAtOnce(const QString& row)
{
    return QStringLiteral("INSERT INTO service_invoice_search_pieces (tenant_id, piece, payment_status, n) SELECT "
                          "%1.tenant_id, piece, %1.payment_status, 1 FROM (%2) WHERE %1.is_deleted = 0 ON CONFLICT "
                          "(tenant_id, piece, payment_status) DO UPDATE SET n = n + 1;")
        .arg(row, serviceInvoicePiecesOf(row));
}

QString removeServiceInvoiceAtOnce(const QString& row)
{
    return QStringLiteral("UPDATE service_invoice_search_pieces SET n = n - 1 WHERE %1.is_deleted = 0 AND tenant_id = "
                          "%1.tenant_id AND payment_status = %1.payment_status AND piece IN (%2);")
        .arg(row, serviceInvoicePiecesOf(row));
}

std::vector<KeptTrigger> triggersOf(const QString& name, const QString& table, const QString& watched,
                                    QString (*add)(const QString&), QString (*remove)(const QString&))
{
    std::vector<KeptTrigger> out;
    addKeptRowTriggers(out, name, table, watched, [&](const QString& row, int sign) { return sign > 0 ? add(row) : remove(row); });
    return out;
}

// Counts the table's pieces again a slice of rows at a time: columns are the key columns, then
// the texts of the first kind of pieces, then (where given) the text of the second kind.
struct Recount {
    QString table;
    QString where;             // which rows count
    QStringList keys;          // read first
    QStringList texts;         // read next
    QString secondText;        // read last, where its pieces are not among the texts'
    bool wholeRow = false;     // each row also counts under the empty piece
    QString insert;            // the keys, the piece, the kind (where second), the count
    int shortest = 1;          // letters of the shortest piece
    int longest = 2;           // and of the longest
};

void recount(AppDatabase& db, const Recount& r)
{
    // Per key, the count of each piece of the first kind and of the second.
    QHash<QStringList, std::array<QHash<QString, qint64>, 2>> counts;
    QStringList columns = r.keys + r.texts;
    if (!r.secondText.isEmpty())
        columns << r.secondText;
    const qsizetype keyCount = r.keys.size();
    qint64 after = std::numeric_limits<qint64>::min();
    for (;;) {
        const SqlResult rows = db.customSelect(QStringLiteral("SELECT rowid, %1 FROM %2 WHERE rowid > ?%3 ORDER BY rowid LIMIT ?")
                                                   .arg(columns.join(QStringLiteral(", ")), r.table,
                                                        r.where.isEmpty() ? QString() : QStringLiteral(" AND ") + r.where),
                                               {after, kRecountSlice});
        for (const auto& row : rows.rows) {
            QStringList key;
            for (qsizetype k = 0; k < keyCount; ++k)
                key << row[size_t(k + 1)].toText();
            QStringList texts;
            for (qsizetype t = 0; t < r.texts.size(); ++t)
                if (!row[size_t(keyCount + 1 + t)].isNull())
                    texts << row[size_t(keyCount + 1 + t)].toText();
            auto& kinds = counts[key];
            const QStringList pieces = searchPieces(texts, r.longest, r.shortest);
            for (const QString& piece : pieces)
                ++kinds[0][piece];
            if (r.wholeRow)
                ++kinds[0][QString()];
            if (!r.secondText.isEmpty() && !row.back().isNull()) {
                const QSet<QString> held(pieces.cbegin(), pieces.cend());
                for (const QString& piece : searchPieces({row.back().toText()}, r.longest, r.shortest))
                    if (!held.contains(piece))
                        ++kinds[1][piece];
            }
            after = row[0].toInt();
        }
        if (qint64(rows.rows.size()) < kRecountSlice)
            break;
    }
    for (auto group = counts.cbegin(); group != counts.cend(); ++group) {
        for (int kind = 0; kind < 2; ++kind) {
            for (auto it = group.value()[size_t(kind)].cbegin(); it != group.value()[size_t(kind)].cend(); ++it) {
                SqlArgs args;
                for (const QString& value : group.key())
                    args.emplace_back(value);
                args.emplace_back(it.key().isNull() ? QStringLiteral("") : it.key());
                if (!r.secondText.isEmpty())
                    args.emplace_back(kind);
                args.emplace_back(it.value());
                db.executor().execute(r.insert, args);
            }
        }
    }
}

} // namespace search_pieces
} // namespace

QStringList searchPieces(const QStringList& texts, int longest, int shortest)
{
    using namespace search_pieces;
    QStringList pieces;
    QSet<QString> seen;
    for (const QString& text : texts) {
        std::u32string folded;
        for (const uint point : text.toUcs4())
            folded += foldedAsLike(char32_t(point));
        for (size_t at = 0; at < folded.size(); ++at) {
            for (size_t length = size_t(shortest); length <= size_t(longest) && at + length <= folded.size(); ++length) {
                const QString piece = QString::fromUcs4(folded.data() + at, qsizetype(length));
                if (!seen.contains(piece)) {
                    seen.insert(piece);
                    pieces << piece;
                }
            }
        }
    }
    return pieces;
}

QByteArray searchPiecesJson(const QStringList& texts, int longest, int shortest)
{
    return QJsonDocument(QJsonArray::fromStringList(searchPieces(texts, longest, shortest))).toJson(QJsonDocument::Compact);
}

std::optional<QString> searchPieceOf(const QString& text, int longest)
{
    using namespace search_pieces;
    const QList<uint> points = text.toUcs4();
    if (points.isEmpty() || points.size() > longest)
        return std::nullopt;
    std::u32string folded;
    for (const uint point : points)
        folded += foldedAsLike(char32_t(point));
    return QString::fromStdU32String(folded);
}

void ensureImeiSearchPieces(AppDatabase& db, bool rebuild)
{
    using namespace search_pieces;
    TriggerKeptTable table = imeiPiecesTable();
    table.recount = [](AppDatabase& database) {
        database.executor().execute(QStringLiteral("DELETE FROM imei_search_pieces"));
        recount(database, {QStringLiteral("product_imeis"), QString(),
                           {QStringLiteral("tenant_id"), QStringLiteral("status"), QStringLiteral("product_id")},
                           {QStringLiteral("imei"), QStringLiteral("reference_no")}, QString(), true,
                           QStringLiteral("INSERT INTO imei_search_pieces (tenant_id, status, product_id, piece, n) "
                                          "VALUES (?, ?, ?, ?, ?)")});
    };
    // Files made before kept the pieces by status first.
    table.prepare = [](AppDatabase& database) {
        dropEarlierKeptForm(database, imeiPiecesTable(), QStringLiteral("product_id"), 2);
    };
    ensureTriggerKeptTable(db, table, rebuild);
    TriggerKeptTable runs = imeiRunsTable();
    runs.recount = [](AppDatabase& database) {
        database.executor().execute(QStringLiteral("DELETE FROM imei_search_runs"));
        recount(database, {QStringLiteral("product_imeis"), QString(), {QStringLiteral("tenant_id"), QStringLiteral("status")},
                           {QStringLiteral("imei"), QStringLiteral("reference_no")}, QString(), false,
                           QStringLiteral("INSERT INTO imei_search_runs (tenant_id, status, piece, n) VALUES (?, ?, ?, ?)"),
                           kImeiPieceLength, kImeiPieceLength});
    };
    ensureTriggerKeptTable(db, runs, rebuild);
}

void ensureProductSearchPieces(AppDatabase& db, bool rebuild)
{
    using namespace search_pieces;
    ensureTriggerKeptTable(
        db,
        {kProductSearchPieces, kProductPiecesCreate,
         triggersOf(kProductSearchPieces, QStringLiteral("products"),
                    QStringLiteral("tenant_id, name_en, name_ar, sku, barcode, custom_field1, custom_field2, custom_field3, "
                                   "is_active, is_deleted"),
                    addProduct, removeProduct),
         [](AppDatabase& database) {
             database.executor().execute(QStringLiteral("DELETE FROM product_search_pieces"));
             recount(database, {QStringLiteral("products"), QStringLiteral("is_deleted = 0"),
                                {QStringLiteral("tenant_id"), QStringLiteral("is_active")},
                                {QStringLiteral("name_en"), QStringLiteral("sku"), QStringLiteral("barcode"),
                                 QStringLiteral("custom_field1"), QStringLiteral("custom_field2"), QStringLiteral("custom_field3")},
                                QStringLiteral("name_ar"), false,
                                QStringLiteral("INSERT INTO product_search_pieces (tenant_id, is_active, piece, generic, n) "
                                               "VALUES (?, ?, ?, ?, ?)")});
         },
         QStringLiteral("the products' search pieces were incomplete and were counted again")},
        rebuild);
}

void ensureServiceInvoiceSearchPieces(AppDatabase& db, bool rebuild)
{
    using namespace search_pieces;
    const QString watched = QStringLiteral("tenant_id, invoice_number, payment_status, is_deleted");
    TriggerKeptTable table{
        kServiceInvoiceSearchPieces, kServiceInvoicePiecesCreate,
         triggersOf(kServiceInvoiceSearchPieces, QStringLiteral("service_invoices"), watched, addServiceInvoice,
                    removeServiceInvoice),
         [](AppDatabase& database) {
             database.executor().execute(QStringLiteral("DELETE FROM service_invoice_search_pieces"));
             database.executor().execute(QStringLiteral("DELETE FROM service_invoice_search_waiting"));
             recount(database,
                     {QStringLiteral("service_invoices"),
                      QStringLiteral("is_deleted = 0"),
                      {QStringLiteral("tenant_id"), QStringLiteral("payment_status")},
                      {QStringLiteral("fold_search(invoice_number)")},
                      QString(),
                      false,
                      QStringLiteral("INSERT INTO service_invoice_search_pieces (tenant_id, payment_status, piece, "
                                     "n) VALUES (?, ?, ?, ?)"),
                      1,
                      kServiceInvoicePieceLength});
         },
         QStringLiteral("the service invoices' search pieces were incomplete and were counted again"),
         {kServiceInvoicePiecesWaitingCreate}};
    // Files whose triggers wrote every piece into the kept table at once hold the same counts
    // there, and nothing waiting: only the triggers are made again.
    table.rewordedFrom = keptTriggerMarks(triggersOf(kServiceInvoiceSearchPieces, QStringLiteral("service_invoices"), watched,
                                                     addServiceInvoiceAtOnce, removeServiceInvoiceAtOnce));
    ensureTriggerKeptTable(db, table, rebuild);
}
