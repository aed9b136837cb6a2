/*
 * Imports products from a CSV file in chunks. prepare must run first: it opens the file, settles
 * the columns and loads the tenant's names, barcodes and SKUs into memory. processChunk then takes
 * rows in one transaction per call, and processRow writes each product with its new master data,
 * opening stock, journal entry and sync record in a transaction nested in it. A bad row is refused
 * and noted in an error CSV while the import goes on; an exception that leaves processRow undoes
 * the chunk and ends the run.
 */
#include "domain/stock/product_import.h"

#include "base/csv_writer.h"
#include "base/ordered_json.h"
#include "database/app_database.h"
#include "database/sync_queue.h"
#include "domain/accounting/journal_posting.h"
#include "domain/parties/quick_create.h"
#include "domain/stock/inventory_service.h"
#include "domain/stock/unit_hierarchy.h"

#include <QDir>
#include <algorithm>

#include <cmath>
#include <cstring>
#include <stdexcept>
#include <utility>

namespace {
namespace product_import {

const char* const kErrorHeader = "Row,Name,Error\n";

// The lookups compare by this form, so " Milk" and "milk" are one name, and a barcode differing
// only in case counts as taken.
QString key(const QString& text)
{
    return text.trimmed().toLower();
}

QHash<QString, QString> nameMap(AppDatabase& db, const QString& table, const QString& tenant)
{
    // The table name comes from the fixed list below, never from the file.
    QHash<QString, QString> map;
    const SqlResult rows
        = db.customSelect(QStringLiteral("SELECT id, name_en FROM ") + table + QStringLiteral(" WHERE tenant_id = ?"), {tenant});
    for (const auto& row : rows.rows) {
        const QString k = key(row[1].toText());
        if (!map.contains(k))
            map.insert(k, row[0].toText());
    }
    return map;
}

} // namespace product_import
} // namespace

// The in-memory lookups, and what the row and the chunk in progress added to them.
struct ProductImportRun::Maps {
    QHash<QString, QString> categories;
    QHash<QString, QString> brands;
    QHash<QString, QString> manufacturers;
    QHash<QString, QString> units;
    QHash<QString, QString> barcodes;
    QHash<QString, QString> skus;
    // map tells which lookup the entry belongs to and points into this Maps, so the object must
    // stay in place while entries are pending.
    struct Added {
        QHash<QString, QString>* map;
        QString key;
        QString id;
    };
    std::vector<Added> row;   // taken in only when the row commits
    std::vector<Added> chunk; // taken out again when the chunk fails

    // Looks in the committed lookup first, then among what the current row added. Without the
    // second step, a row with the same new name for unit1 and unit2 would insert that unit twice.
    std::optional<QString> find(QHash<QString, QString>& map, const QString& k) const
    {
        const auto it = map.constFind(k);
        if (it != map.cend())
            return *it;
        for (const Added& a : row)
            if (a.map == &map && a.key == k)
                return a.id;
        return std::nullopt;
    }
    void commitRow()
    {
        // Each entry is inserted before it is moved: after the move its key and id can no longer
        // be relied on.
        for (Added& a : row) {
            a.map->insert(a.key, a.id);
            chunk.push_back(std::move(a));
        }
        row.clear();
    }
    // Plain removal is enough, because an entry is added only for a key the lookup did not hold;
    // nothing loaded by prepare is lost.
    void rollBackChunk()
    {
        for (const Added& a : chunk)
            a.map->remove(a.key);
        chunk.clear();
        row.clear();
    }
};

ProductImportRun::ProductImportRun(QString filePath, QString tenantId, ImportMessages messages, QString errorFolder,
                                   std::function<QDateTime()> clock)
    : m_path(std::move(filePath))
    , m_tenant(std::move(tenantId))
    , m_messages(std::move(messages))
    , m_errorFolder(std::move(errorFolder))
    , m_clock(std::move(clock))
{
}

// Defined here, where Maps is a complete type, as the owning pointer's destructor needs it.
ProductImportRun::~ProductImportRun() = default;

void ProductImportRun::noteStop(const std::optional<QString>& failure)
{
    // An import that reached its end needs no stop line, nor does a stop with no failure and no
    // error file open. With a failure it goes on even without a file, since logError makes one.
    if (m_tally.finished || (!m_errorFile && !failure))
        return;
    QString message = m_messages.stoppedHere;
    message.replace(QStringLiteral("{imported}"), QString::number(m_tally.successCount))
        .replace(QStringLiteral("{refused}"), QString::number(m_tally.failCount));
    if (failure)
        message += QStringLiteral(": ") + *failure;
    const int written = m_tally.errorLinesWritten;
    try {
        // logError drops lines once the count reaches kMaxErrorLines, so the count is held to one
        // below it for this call. The real count is put back afterwards, whether or not the line
        // could be written.
        m_tally.errorLinesWritten = std::min(written, kMaxErrorLines - 1); // the stop line is never cut off
        logError(m_tally.nextRow, QString(), message);
        if (m_errorFile)
            m_errorFile->flush();
    } catch (const std::exception&) {
    }
    m_tally.errorLinesWritten = written;
}

void ProductImportRun::close()
{
    // The reader was built on m_file, so it goes before the file. With m_reader empty,
    // processChunk answers false from then on.
    m_reader.reset();
    m_file.reset();
    m_errorFile.reset();
}

bool ProductImportRun::prepare(AppDatabase& db)
{
    using namespace product_import;
    m_file = std::make_unique<QFile>(m_path);
    if (!m_file->open(QIODevice::ReadOnly))
        throw std::runtime_error(m_file->errorString().toStdString());
    m_tally.totalBytes = m_file->size();
    m_reader = std::make_unique<ImportLineReader>(*m_file, m_chunkBytes);
    const std::optional<ImportLine> first = firstNonEmptyLine(*m_reader);
    m_tally.bytesRead = m_reader->bytesRead();
    if (!first) {
        m_tally.finished = true;
        close();
        return false;
    }
    const ResolvedImportColumns resolved = resolveImportColumns(parseCsvLine(first->text).cells);
    m_columns = resolved.columns;
    // Without a header the first line is already data. It has left the reader, so it is kept for
    // the first chunk to take before any other.
    if (!resolved.header)
        m_pendingFirst = first;

    m_maps = std::make_unique<Maps>();
    m_maps->categories = nameMap(db, QStringLiteral("categories"), m_tenant);
    m_maps->brands = nameMap(db, QStringLiteral("brands"), m_tenant);
    m_maps->manufacturers = nameMap(db, QStringLiteral("manufacturers"), m_tenant);
    m_maps->units = nameMap(db, QStringLiteral("units"), m_tenant);
    // Deleted products are left out, so their barcodes and SKUs can be used again by the file.
    const SqlResult products = db.customSelect(
        QStringLiteral("SELECT id, barcode, sku FROM products WHERE tenant_id = ? AND is_deleted = 0"), {m_tenant});
    for (const auto& row : products.rows) {
        const QString barcode = key(row[1].toText());
        const QString sku = key(row[2].toText());
        if (!barcode.isEmpty())
            m_maps->barcodes.insert(barcode, row[0].toText());
        if (!sku.isEmpty())
            m_maps->skus.insert(sku, row[0].toText());
    }
    // The default warehouse comes first, else the one lowest by rowid. With none, m_warehouseId
    // stays empty and processRow makes no lots.
    const SqlResult warehouses = db.customSelect(
        QStringLiteral("SELECT id FROM warehouses WHERE tenant_id = ? ORDER BY is_default DESC, rowid"), {m_tenant});
    if (!warehouses.rows.empty())
        m_warehouseId = warehouses.rows.front()[0].toText();
    return true;
}

bool ProductImportRun::processChunk(AppDatabase& db, int maxRows, const std::atomic<bool>& cancel)
{
    using namespace product_import;
    if (!m_reader)
        return false;
    const ImportTally before = m_tally;
    if (m_errorFile)
        m_errorFile->flush();
    // The length of the error file before the chunk, to which a failure cuts it back; -1 means
    // that no file was open yet.
    const qint64 errorBytes = m_errorFile ? m_errorFile->size() : -1;
    int count = 0;
    try {
        db.transaction([&] {
            // cancel is looked at between rows only, so a cancelled chunk still commits the rows
            // it has done. A first line not yet taken stays pending for a later call.
            if (m_pendingFirst && !cancel.load()) {
                const ImportLine line = *std::exchange(m_pendingFirst, std::nullopt);
                processRow(db, line, parseCsvLine(line.text).cells, m_tally.nextRow++);
                ++count;
                if (m_rowObserver)
                    m_rowObserver(m_tally);
            }
            while (count < maxRows && !cancel.load()) {
                std::optional<ImportLine> line = m_reader->next();
                m_tally.bytesRead = m_reader->bytesRead();
                if (!line) {
                    m_tally.finished = true;
                    break;
                }
                // Blank lines take no row number and do not count towards maxRows. An overlong
                // line goes on even when its text is blank, so that processRow refuses it instead
                // of it vanishing.
                if (line->text.trimmed().isEmpty() && !line->tooLong)
                    continue;
                processRow(db, *line, parseCsvLine(line->text).cells, m_tally.nextRow++);
                ++count;
                if (m_rowObserver)
                    m_rowObserver(m_tally);
            }
        });
    } catch (...) {
        // Nothing of the chunk stays: counts, lookups and error lines go back to its start.
        m_maps->rollBackChunk();
        // The reader does not go back, so bytesRead keeps its place while the other counts return.
        // If nextRow was 101 before the chunk and 40 rows were taken, it is 101 again.
        const qint64 bytes = m_tally.bytesRead;
        m_tally = before;
        m_tally.bytesRead = bytes;
        if (m_errorFile) {
            // An error file first made inside this chunk is cut back to its header, 15 bytes, and
            // not to nothing.
            const qint64 keep = errorBytes >= 0 ? errorBytes : qint64(std::strlen(kErrorHeader));
            m_errorFile->flush();
            m_errorFile->resize(keep);
            m_errorFile->seek(keep);
        }
        // The lines read are gone from the reader, so the run cannot be resumed; closing makes
        // later calls answer false.
        close();
        throw;
    }
    // Only now has the transaction committed, so only now may the entries stop being undoable.
    m_maps->chunk.clear();
    if (m_errorFile)
        m_errorFile->flush();
    if (m_tally.finished)
        close();
    return count > 0;
}

void ProductImportRun::refuse(int rowNumber, const QString& name, const QString& message)
{
    // The count goes on past the limit on error lines. An error line that cannot be written throws
    // out of processRow, and so fails the whole chunk.
    ++m_tally.failCount;
    logError(rowNumber, name, message);
}

void ProductImportRun::processRow(AppDatabase& db, const ImportLine& line, const QStringList& cells, int rowNumber)
{
    using namespace product_import;
    ++m_tally.rowsProcessed;
    const auto field = [&](ImportField f) { return cell(cells, m_columns, f); };
    const QString name = field(ImportField::name);

    // A line that is too long, badly encoded or left with an open quote may have its text in the
    // wrong cells, so it is refused before any value but the name is used.
    if (line.tooLong)
        return refuse(rowNumber, name, m_messages.lineTooLong);
    if (line.invalidEncoding)
        return refuse(rowNumber, name, m_messages.invalidBytes);
    if (parseCsvLine(line.text).unclosedQuote)
        return refuse(rowNumber, name, m_messages.unclosedQuote);
    if (name.isEmpty())
        return refuse(rowNumber, QString(), m_messages.missingName);
    const QString barcode = field(ImportField::barcode);
    const QString sku = field(ImportField::sku);
    // The lookup holds stored products and the rows already taken in, so a barcode repeated within
    // the file is refused the second time.
    if (!barcode.isEmpty() && m_maps->barcodes.contains(key(barcode)))
        return refuse(rowNumber, name, m_messages.barcodeExists);
    if (!sku.isEmpty() && m_maps->skus.contains(key(sku)))
        return refuse(rowNumber, name, m_messages.skuExists);

    // A number cell that is filled in must be a number: a default in its place would write a
    // wrong price or stock without a word.
    std::optional<double> numbers[kImportFieldCount];
    // An empty cell leaves its slot absent, so the defaults below apply: a blank lowstock gives 5,
    // while a text that parseImportNumber cannot read refuses the row.
    for (ImportField f : {ImportField::unit2factor, ImportField::unit3factor, ImportField::buy, ImportField::sell,
                          ImportField::qty, ImportField::lowstock}) {
        const QString text = field(f);
        if (text.isEmpty())
            continue;
        numbers[int(f)] = parseImportNumber(text);
        if (!numbers[int(f)]) {
            QString message = m_messages.notANumber;
            return refuse(rowNumber, name, message.replace(QStringLiteral("{field}"), importFieldKey(f)));
        }
    }
    const auto number = [&numbers](ImportField f, double fallback) { return numbers[int(f)].value_or(fallback); };
    double buy = number(ImportField::buy, 0.0);
    double sell = number(ImportField::sell, 0.0);
    if (buy < 0.0 || sell < 0.0)
        return refuse(rowNumber, name, m_messages.negativePrice);
    const double qty = number(ImportField::qty, 0.0);
    const double threshold = number(ImportField::lowstock, 5.0);
    const QString nameAr = field(ImportField::nameAr);
    const QString type = field(ImportField::type).toLower().contains(QStringLiteral("raw")) ? QStringLiteral("raw_material")
                                                                                            : QStringLiteral("finished_goods");

    try {
        // The row's own transaction, inside the chunk's. A std::exception from it is caught below,
        // so the row is refused and the chunk goes on.
        db.transaction([&] {
            const std::optional<QString> categoryId
                = ensureName(db, MasterTable::categories, m_maps->categories, field(ImportField::category));
            const std::optional<QString> brandId = ensureName(db, MasterTable::brands, m_maps->brands, field(ImportField::brand));
            const std::optional<QString> manufacturerId
                = ensureName(db, MasterTable::manufacturers, m_maps->manufacturers, field(ImportField::manufacturer));
            const std::optional<QString> unit1 = ensureUnit(db, field(ImportField::unit1));
            const std::optional<QString> unit2 = ensureUnit(db, field(ImportField::unit2));
            const std::optional<QString> unit3 = ensureUnit(db, field(ImportField::unit3));
            const UnitHierarchy units = UnitHierarchy::topDown(
                {unit1, unit2, unit3}, {numbers[int(ImportField::unit2factor)], numbers[int(ImportField::unit3factor)]});
            const double factor = units.priceUnitFactor();
            // Stock and cost are kept per base unit. With a factor of 12, a buy price of 24 and a
            // quantity of 3 become 2 per base unit and 36 base units, still worth 72. The guard
            // keeps a zero factor from dividing.
            if (factor > 0.0) {
                buy /= factor;
                sell /= factor;
            }
            const double baseQty = factor * qty;
            const UnitStorage storage = units.toStorage();
            const QString id = AppDatabase::newId();
            const qint64 stamp = now().toSecsSinceEpoch();
            const auto opt = [](const std::optional<QString>& v) { return v ? SqlValue(*v) : SqlValue(); };
            const auto text = [](const QString& v) { return v.isEmpty() ? SqlValue() : SqlValue(v); };
            db.customStatement(
                QStringLiteral("INSERT INTO products (id, tenant_id, name_en, name_ar, barcode, sku, category_id, brand_id, "
                               "manufacturer_id, unit_id, unit2_id, unit2_factor, unit3_id, unit3_factor, purchase_price, "
                               "selling_price, low_quantity_threshold, product_type, created_at, updated_at) "
                               "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                {id,
                 m_tenant,
                 name,
                 text(nameAr),
                 text(barcode),
                 text(sku),
                 opt(categoryId),
                 opt(brandId),
                 opt(manufacturerId),
                 opt(storage.unitId),
                 opt(storage.unit2Id),
                 storage.unit2Factor,
                 opt(storage.unit3Id),
                 storage.unit3Factor,
                 buy,
                 sell,
                 threshold,
                 type,
                 stamp,
                 stamp},
                {QStringLiteral("products")});
            if (qty > 0.0) {
                if (!m_warehouseId) {
                    db.customStatement(QStringLiteral("UPDATE products SET quantity = ? WHERE id = ?"), {baseQty, id},
                                       {QStringLiteral("products")});
                } else {
                    // receiveStock makes the lot at the base-unit cost and also raises the
                    // product's total, so quantity must not be set here as well.
                    InventoryService(db, m_tenant, m_clock)
                        .receiveStock(id, QStringLiteral("opening"), *m_warehouseId, baseQty, buy);
                    const double value = baseQty * buy;
                    // Stock that came in at no cost has no value to post. Otherwise both lines
                    // carry the same amount on opposite sides, 72 in the example above, so the
                    // entry balances.
                    if (std::abs(value) > 1e-9) {
                        CompoundJournalEntry entry;
                        entry.description = QStringLiteral("Opening stock (import) — ") + name;
                        entry.entryDate = now();
                        entry.lines = {{QStringLiteral("1300"), 0.0, value, QStringLiteral("Inventory"), QStringLiteral("debit"),
                                        QStringLiteral("asset")},
                                       {QStringLiteral("3900"), value, 0.0, QStringLiteral("Opening Balance Equity"),
                                        QStringLiteral("credit"), QStringLiteral("equity")}};
                        entry.referenceId = id;
                        entry.referenceType = QStringLiteral("product_stock");
                        entry.tenantId = m_tenant;
                        postCompoundJournalEntry(db, entry);
                    }
                }
            }
            queueProductSync(db, m_tenant, id, QStringLiteral("create"));
            // Put on the row's list and not in the lookup, as the transaction can still fail.
            if (!barcode.isEmpty())
                m_maps->row.push_back({&m_maps->barcodes, key(barcode), id});
            if (!sku.isEmpty())
                m_maps->row.push_back({&m_maps->skus, key(sku), id});
        });
    } catch (const std::exception& error) {
        // Names this row created were undone with it; dropping them keeps later rows from pointing
        // at ids that are not stored.
        m_maps->row.clear();
        return refuse(rowNumber, name, QString::fromStdString(error.what()));
    }
    m_maps->commitRow();
    ++m_tally.successCount;
}

std::optional<QString> ProductImportRun::ensureName(AppDatabase& db, MasterTable kind, QHash<QString, QString>& map,
                                                    const QString& name)
{
    using namespace product_import;
    if (name.isEmpty())
        return std::nullopt;
    // A name that differs only in case or outer blanks is reused, and the spelling stored first
    // stays.
    if (const std::optional<QString> found = m_maps->find(map, key(name)))
        return found;
    const QString id = AppDatabase::newId();
    const QString table = masterTableName(kind);
    db.customStatement(QStringLiteral("INSERT INTO ") + table
                           + QStringLiteral(" (id, tenant_id, name_en, created_at) VALUES (?, ?, ?, ?)"),
                       {id, m_tenant, name, now().toSecsSinceEpoch()}, {table});
    // Other devices must know the row the product points at.
    queueSyncRecord(db, QStringLiteral("create"), masterDataSyncPayload(kind, id, {name, std::nullopt, std::nullopt}), id, table,
                    m_tenant);
    m_maps->row.push_back({&map, key(name), id});
    return id;
}

std::optional<QString> ProductImportRun::ensureUnit(AppDatabase& db, const QString& name)
{
    return ensureName(db, MasterTable::units, m_maps->units, name);
}

void ProductImportRun::logError(int rowNumber, const QString& name, const QString& message)
{
    using namespace product_import;
    if (m_tally.errorLinesWritten >= kMaxErrorLines)
        return;
    // The file is made at the first line to write, so an import with no refusals leaves none. It
    // becomes m_errorFile only once its header is written.
    if (!m_errorFile) {
        m_errorPath = QDir(m_errorFolder)
                          .filePath(QStringLiteral("product_import_errors_%1.csv").arg(QDateTime::currentMSecsSinceEpoch()));
        auto file = std::make_unique<QFile>(m_errorPath);
        // A new file only: never one that is there already, nor a link put in its place.
        if (!file->open(QIODevice::ReadWrite | QIODevice::NewOnly))
            throw std::runtime_error(file->errorString().toStdString());
        if (file->write(kErrorHeader) < 0)
            throw std::runtime_error(file->errorString().toStdString());
        m_errorFile = std::move(file);
    }
    const QByteArray line = (CsvWriter::field(QString::number(rowNumber)) + u',' + CsvWriter::field(name) + u','
                             + CsvWriter::field(message) + u'\n')
                                .toUtf8();
    // A short write counts as a failure too; the count goes up only after the whole line was
    // taken.
    if (m_errorFile->write(line) != line.size())
        throw std::runtime_error(m_errorFile->errorString().toStdString());
    ++m_tally.errorLinesWritten;
}
