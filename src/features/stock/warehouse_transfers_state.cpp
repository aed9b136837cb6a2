/*
 * Keeps the data behind a register of stock transfers, the detail of one transfer and a form for a
 * new one, and turns user actions into reads and service calls. Filter edits wait in the panel's
 * fields until applyFilters copies them to the applied set, from which filter() describes the page
 * to read. Detail and source stock arrive in two steps, choose and then set, and the set step
 * drops a result whose id is no longer the chosen one. Create and cancel go through
 * WarehouseTransferService, then reload the list and look the transfer up again by its id.
 */
#include "features/stock/warehouse_transfers_state.h"

#include "base/localization/translate.h"
#include "database/app_database.h"
#include "domain/stock/inventory_rules.h"
#include "domain/stock/production_units.h"
#include "domain/stock/warehouse_transfer_service.h"
#include "features/stock/stock_queries.h"
#include "ui/theme/palette.h"

#include <algorithm>
#include <cmath>

// The form's date starts as the full moment passed in, time of day included; setTransferDate
// replaces it with midnight of the picked day.
WarehouseTransfersState::WarehouseTransfersState(QDateTime now)
    : m_transferDate(std::move(now))
{
}

void WarehouseTransfersState::init(AppDatabase& db)
{
    loadProducts(db);
    loadTransfers(db);
}

void WarehouseTransfersState::loadProducts(AppDatabase& db)
{
    setFormChoices(loadTransferFormChoices(db));
}

// The index maps a product id to its position in m_products, so both must be replaced together.
void WarehouseTransfersState::setFormChoices(TransferFormChoices choices)
{
    m_products = std::move(choices.products);
    m_productIndex.clear();
    for (qsizetype i = 0; i < m_products.size(); ++i)
        m_productIndex.insert(m_products[i].id, i);
    m_unitNames = std::move(choices.unitNames);
    m_formChoicesLoaded = true;
}

// The pointer leads into m_products and holds only until the next setFormChoices; an unknown id
// gives nullptr.
const Product* WarehouseTransfersState::productById(const QString& id) const
{
    const auto at = m_productIndex.constFind(id);
    return at == m_productIndex.constEnd() ? nullptr : &m_products[*at];
}

// With 5 March picked on both sides the range runs from 00:00:00 to 23:59:59 of that day; a side
// left empty stays open. The page returns to 0 because the old page number belonged to another
// selection.
void WarehouseTransfersState::applyFilters()
{
    // A picked day counts whole: from its first second to its last.
    setRange(m_filterFrom ? std::optional<QDateTime>(QDateTime(*m_filterFrom, QTime(0, 0))) : std::nullopt,
             m_filterTo ? std::optional<QDateTime>(QDateTime(*m_filterTo, QTime(23, 59, 59))) : std::nullopt);
    chooseChip(m_filterStatus);
    m_appliedWarehouseId = m_filterWarehouseId;
    setPage(0);
}

TransfersFilter WarehouseTransfersState::filter() const
{
    return {rangeFrom(), rangeTo(), m_appliedWarehouseId, chip()};
}

// Applies pending panel edits as well, whereas loadPage keeps to the filters already applied.
void WarehouseTransfersState::loadTransfers(AppDatabase& db)
{
    applyFilters();
    loadPage(db);
}

void WarehouseTransfersState::loadPage(AppDatabase& db)
{
    m_loading = true;
    setResult(loadTransfersPage(db, filter(), pageToLoad()));
}

void WarehouseTransfersState::setResult(TransfersPage page)
{
    m_result = std::move(page);
    m_warehouses = m_result.warehouses;
    // The page number of the slice replaces the one asked for, so that the state agrees with the
    // rows it holds.
    setPage(m_result.slice.page);
    m_loading = false;
}

void WarehouseTransfersState::clearFilters()
{
    m_filterFrom.reset();
    m_filterTo.reset();
    m_filterWarehouseId.reset();
    m_filterStatus.reset();
    applyFilters();
}

void WarehouseTransfersState::resetFilters(AppDatabase& db)
{
    clearFilters();
    loadPage(db);
}

void WarehouseTransfersState::loadDetail(AppDatabase& db, const WarehouseTransfer& transfer)
{
    chooseDetail(transfer);
    setDetail(transfer.id, loadTransferDetail(db, transfer.id));
}

// The detail and the create form exclude each other, so choosing a transfer closes the form but
// leaves its entries. The previous lines stay in m_detailItems until setDetail replaces them;
// loadingDetail() tells that they are outdated.
void WarehouseTransfersState::chooseDetail(const WarehouseTransfer& transfer)
{
    m_loadingDetail = true;
    m_selected = transfer;
    choose(transfer.id);
    m_creating = false;
    if (m_narrow)
        m_showList = false;
}

void WarehouseTransfersState::setDetail(const QString& transferId, QList<TransferDetailItem> items)
{
    // A transfer chosen meanwhile waits for its own lines.
    if (!m_selected || m_selected->id != transferId)
        return;
    m_detailItems = std::move(items);
    m_loadingDetail = false;
}

// Derived from the local day and the first six characters of the id: 5 March 2024 with id
// "a1b2c3d4" gives "TR-20240305-A1B2C3".
QString WarehouseTransfersState::transferNo(const WarehouseTransfer& transfer)
{
    const QDate day = transfer.transferDate.toLocalTime().date();
    return QStringLiteral("TR-") + QString::number(day.year()) + QStringLiteral("%1").arg(day.month(), 2, 10, QLatin1Char('0'))
        + QStringLiteral("%1").arg(day.day(), 2, 10, QLatin1Char('0')) + QLatin1Char('-') + transfer.id.left(6).toUpper();
}

TransferStatusMeta WarehouseTransfersState::statusMeta(const QString& status)
{
    if (status == TransferStatus::completed)
        return {cssHex(tone::success), kv::t(QStringLiteral("completed"))};
    if (status == TransferStatus::cancelled)
        return {QString(), kv::t(QStringLiteral("cancelled"))};
    if (status == TransferStatus::pending)
        return {cssHex(tone::warning), kv::t(QStringLiteral("pending"))};
    // An unknown status is shown as it is stored, in the muted colour.
    return {QString(), status};
}

QString WarehouseTransfersState::shortDate(const QDateTime& moment)
{
    return moment.toLocalTime().toString(QStringLiteral("dd/MM/yyyy"));
}

// The names come with a page result, so before the first one the id itself is returned.
QString WarehouseTransfersState::whName(const QString& warehouseId) const
{
    for (const Warehouse& w : m_warehouses) {
        if (w.id == warehouseId)
            return w.nameEn;
    }
    return warehouseId;
}

bool WarehouseTransfersState::cancellable() const
{
    return m_selected && m_selected->status == TransferStatus::completed;
}

void WarehouseTransfersState::openCreate()
{
    m_creating = true;
    // Without a selection, detail lines that arrive late are dropped by setDetail.
    m_selected.reset();
    clearChosen();
    if (m_narrow)
        m_showList = false;
}

void WarehouseTransfersState::setSource(AppDatabase& db, std::optional<QString> warehouseId)
{
    chooseSource(std::move(warehouseId));
    if (m_sourceWarehouseId)
        setSourceStock(*m_sourceWarehouseId, warehouseStockMap(db, *m_sourceWarehouseId));
}

void WarehouseTransfersState::chooseSource(std::optional<QString> warehouseId)
{
    m_sourceWarehouseId = std::move(warehouseId);
    // Emptied at once, so that availableIn reports nothing instead of the former warehouse's
    // quantities while the new stock is being read.
    m_sourceStock.clear();
}

void WarehouseTransfersState::setSourceStock(const QString& warehouseId, QHash<QString, double> stock)
{
    // A source changed meanwhile waits for its own stock.
    if (m_sourceWarehouseId == warehouseId)
        m_sourceStock = std::move(stock);
}

QList<Warehouse> WarehouseTransfersState::destinationChoices() const
{
    QList<Warehouse> choices;
    for (const Warehouse& w : m_warehouses) {
        if (!m_sourceWarehouseId || w.id != *m_sourceWarehouseId)
            choices.append(w);
    }
    return choices;
}

void WarehouseTransfersState::setSearchText(const QString& text)
{
    m_searchText = text;
    searchProducts(text);
}

// Ignores case and keeps the order of the product list, stopping at kMaxSearchResults matches.
// Typing "ab " finds "Ab cd" but not "Crab".
void WarehouseTransfersState::searchProducts(const QString& text)
{
    m_searchResults.clear();
    if (text.trimmed().isEmpty())
        return;
    // As typed: a trailing blank takes part in the match.
    const QString needle = text.toLower();
    const auto holds = [&needle](const std::optional<QString>& value) { return value && value->toLower().contains(needle); };
    for (const Product& p : m_products) {
        if (p.nameEn.toLower().contains(needle) || holds(p.nameAr) || holds(p.sku) || holds(p.barcode) || holds(p.customField1)
            || holds(p.customField2) || holds(p.customField3)) {
            m_searchResults.append(p);
            if (m_searchResults.size() == kMaxSearchResults)
                break;
        }
    }
}

void WarehouseTransfersState::addItem(AppDatabase& db, const Product& product)
{
    // A duplicate returns before the search is cleared, so the text and its results stay.
    for (const TransferFormLine& line : m_lines) {
        if (line.productId == product.id)
            return;
    }
    TransferFormLine line;
    line.productId = product.id;
    line.name = product.nameEn;
    line.sku = product.sku.value_or(QString());
    line.qty = 1.0;
    line.options = loadUnitOptions(db, product);
    // The options come largest first, so a new line means one of the largest unit. A product
    // without options leaves the unit unset.
    if (!line.options.isEmpty())
        line.unit = line.options.constFirst();
    m_lines.append(std::move(line));
    m_searchText.clear();
    m_searchResults.clear();
}

void WarehouseTransfersState::removeLine(int index)
{
    if (index >= 0 && index < m_lines.size())
        m_lines.removeAt(index);
}

// The quantity is not converted: 2 of the old unit becomes 2 of the new one.
void WarehouseTransfersState::setLineUnit(int index, const UnitOption& option)
{
    if (index >= 0 && index < m_lines.size())
        m_lines[index].unit = option;
}

bool WarehouseTransfersState::setLineQtyText(int index, const QString& text)
{
    if (index < 0 || index >= m_lines.size())
        return false;
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    // "nan" and "inf" read as numbers; like letters they leave the quantity alone.
    if (!ok || !std::isfinite(value) || value <= 0.0)
        return false;
    m_lines[index].qty = value;
    return true;
}

std::optional<double> WarehouseTransfersState::availableIn(const TransferFormLine& line) const
{
    if (!line.productId)
        return std::nullopt;
    const auto entry = m_sourceStock.constFind(*line.productId);
    if (entry == m_sourceStock.constEnd())
        return std::nullopt;
    const Product* product = productById(*line.productId);
    // For a product not in the form's list there is nothing to convert with, so the stock figure
    // is returned unchanged.
    if (!product)
        return *entry;
    return productionUnitOneQty(*product, line.unit ? line.unit->factor : 0.0, *entry);
}

// With a production factor of 12, a quantity of 3 becomes 36. A product not in the list keeps the
// quantity as entered.
double WarehouseTransfersState::baseQtyOf(const TransferFormLine& line) const
{
    const Product* product = line.productId ? productById(*line.productId) : nullptr;
    if (!product)
        return line.qty;
    return line.qty * productionFactor(*product, line.unit ? line.unit->factor : 0.0);
}

bool WarehouseTransfersState::canCreate() const
{
    return !m_saving && m_sourceWarehouseId && m_destinationWarehouseId && !m_lines.isEmpty();
}

TransferActionOutcome WarehouseTransfersState::createTransfer(AppDatabase& db, const QString& tenantId,
                                                              const std::function<bool(PermAction)>& guard, const Clock& clock)
{
    using Kind = TransferActionOutcome::Kind;
    if (m_saving)
        return {Kind::skipped, {}};
    if (guard && !guard(PermAction::add))
        return {Kind::refused, {}};
    // Equal warehouses are tested here because chooseSource leaves the destination alone, so a new
    // source may match it.
    if (!m_sourceWarehouseId || !m_destinationWarehouseId || *m_sourceWarehouseId == *m_destinationWarehouseId
        || m_lines.isEmpty())
        return {Kind::skipped, {}};

    m_saving = true;
    NewWarehouseTransfer transfer;
    transfer.fromWarehouseId = *m_sourceWarehouseId;
    transfer.toWarehouseId = *m_destinationWarehouseId;
    transfer.transferDate = m_transferDate;
    transfer.notes = m_notes;
    for (const TransferFormLine& line : m_lines) {
        if (!line.productId)
            continue;
        // The quantity goes out in base units, with the chosen unit's id and factor beside it; a
        // line without a unit sends no id and a factor of 0.
        transfer.lines.append(TransferLineInput{*line.productId, line.name, baseQtyOf(line),
                                                line.unit ? line.unit->unitId : std::nullopt,
                                                line.unit ? line.unit->factor : 0.0});
    }
    QString id;
    try {
        id = WarehouseTransferService(db, tenantId, clock).createTransfer(transfer);
    } catch (...) {
        // Only the flag is reset, so the form keeps its entries for another attempt.
        m_saving = false;
        return {Kind::failed, failureText(std::current_exception())};
    }

    loadTransfers(db);
    std::optional<WarehouseTransfer> created;
    try {
        created = findTransfer(db, id);
    } catch (const std::exception&) {
        // The transfer is already created here, so a failed lookup only leaves the detail unopened
        // and the outcome is still done.
        created.reset();
    }
    // The form is emptied except for m_transferDate, which carries over to the next transfer.
    m_saving = false;
    m_creating = false;
    m_lines.clear();
    m_notes.clear();
    m_searchText.clear();
    m_searchResults.clear();
    m_sourceWarehouseId.reset();
    m_destinationWarehouseId.reset();
    m_sourceStock.clear();
    if (created)
        loadDetail(db, *created);
    return {Kind::done, {}};
}

TransferActionOutcome WarehouseTransfersState::cancelTransfer(AppDatabase& db, const QString& tenantId, const Clock& clock)
{
    using Kind = TransferActionOutcome::Kind;
    if (!m_selected || m_cancelling)
        return {Kind::skipped, {}};
    m_cancelling = true;
    // A copy, because m_selected is reassigned below while the earlier values still serve as the
    // fallback.
    const WarehouseTransfer was = *m_selected;
    try {
        WarehouseTransferService(db, tenantId, clock).cancelTransfer(was.id);
    } catch (...) {
        m_cancelling = false;
        return {Kind::failed, failureText(std::current_exception())};
    }
    loadTransfers(db);
    std::optional<WarehouseTransfer> again;
    try {
        again = findTransfer(db, was.id);
    } catch (const std::exception&) {
        again.reset();
    }
    if (again)
        m_selected = again;
    m_cancelling = false;
    // Shows the row as read after the cancel, or the earlier copy when the lookup found nothing or
    // failed.
    loadDetail(db, again.value_or(was));
    return {Kind::done, {}};
}
