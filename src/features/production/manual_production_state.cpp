/*
 * Turns the reference data and the page of runs handed in by the caller into the texts and figures
 * that the register's rows, a run's detail and its voucher show. `setReference` stores the data
 * and builds the id lookups; the name, unit and quantity methods go through those lookups, so
 * before the first load they answer with dashes and unconverted quantities. The detail and the
 * voucher share these methods and so agree on names and units. The order preference only passes
 * through as text, which the caller reads and stores. The form's flag and the edited run's id
 * change together.
 */
#include "features/production/manual_production_state.h"

#include "base/localization/translate.h"
#include "domain/stock/production_units.h"

#include <cmath>

namespace {

const QString kProductionDash = QStringLiteral("\u2014");

} // namespace

ManualProductionState::ManualProductionState()
    : ListFrameState(Options{.orderKeepsPage = true})
{
}

QString ManualProductionState::sortPrefKey()
{
    // The class text is part of the stored key, so changing `kStateClass` would leave an order
    // already stored under the old key unread.
    return QStringLiteral("sort_asc_") + kStateClass;
}

void ManualProductionState::applySortPref(const std::optional<QString>& stored)
{
    if (stored)
        setSortAsc(*stored == QLatin1String("1"));
}

QString ManualProductionState::toggledSortPref()
{
    // The flip comes first, so the answer describes the new order: from descending it becomes
    // ascending and "1" is returned.
    toggleSort();
    return sortAsc() ? QStringLiteral("1") : QStringLiteral("0");
}

void ManualProductionState::setReference(ProductionReference reference)
{
    // The lookups hold positions in these lists, so they are rebuilt whenever the lists are
    // replaced; a stale position could name the wrong item or lie past the end. If an id occurs
    // twice, the later position wins.
    m_reference = std::move(reference);
    m_productIndex.clear();
    m_warehouseIndex.clear();
    for (int i = 0; i < int(m_reference.products.size()); ++i)
        m_productIndex.insert(m_reference.products[size_t(i)].id, i);
    for (int i = 0; i < int(m_reference.warehouses.size()); ++i)
        m_warehouseIndex.insert(m_reference.warehouses[size_t(i)].id, i);
    // Each load replaces the number text, including one set through `setNumberText`.
    m_number = m_reference.proposedNumber;
    // Without a default warehouse, the earlier choices stay as they are.
    if (m_reference.defaultWarehouseId) {
        m_rawWarehouseId = m_reference.defaultWarehouseId;
        m_outWarehouseId = m_reference.defaultWarehouseId;
    }
    m_loading = false;
    m_loadError.clear();
}

void ManualProductionState::referenceFailed(const QString& error)
{
    // `m_loading` is left alone: still true after a failed first load, already false after a
    // failed later one, which is how the two are told apart.
    m_loadError = error;
}

void ManualProductionState::setResult(ManualProductionPage page)
{
    m_result = std::move(page);
    m_delivered = true;
    m_pageError.clear();
    // The page number comes from the result itself, read from `m_result` because `page` has been
    // moved from.
    setPage(m_result.slice.page);
}

QString ManualProductionState::dateText(const QDateTime& moment)
{
    // The conversion to local time must precede taking the date: 23:30 UTC on the 4th is already
    // the 5th at UTC+2.
    const QDate day = moment.toLocalTime().date();
    return QStringLiteral("%1-%2-%3")
        .arg(day.year())
        .arg(day.month(), 2, 10, QLatin1Char('0'))
        .arg(day.day(), 2, 10, QLatin1Char('0'));
}

QString ManualProductionState::subtitleOf(const ManualProductionRow& row)
{
    QString text = dateText(row.entry.entryDate);
    if (!row.currencyCode.isEmpty())
        text += QStringLiteral(" \u00B7 ") + row.currencyCode;
    return text;
}

QString ManualProductionState::amount(double value)
{
    // Rounding before the zero test removes a minus sign from tiny negatives: -0.004 rounds to
    // -0.0, which equals zero and prints as "0.00", not "-0.00".
    const double rounded = std::round(value * 100.0) / 100.0;
    return QString::number(rounded == 0.0 ? 0.0 : rounded, 'f', 2);
}

const Product* ManualProductionState::productOf(const QString& id) const
{
    const auto it = m_productIndex.constFind(id);
    // The pointer leads into `m_reference`, so it must not be kept across a call to
    // `setReference`.
    return it == m_productIndex.cend() ? nullptr : &m_reference.products[size_t(*it)];
}

QString ManualProductionState::productName(const QString& productId) const
{
    const Product* product = productOf(productId);
    return product ? product->nameEn : kProductionDash;
}

QString ManualProductionState::warehouseName(const QString& warehouseId) const
{
    const auto it = m_warehouseIndex.constFind(warehouseId);
    return it == m_warehouseIndex.cend() ? kProductionDash : m_reference.warehouses[size_t(*it)].nameEn;
}

double ManualProductionState::unitOne(const QString& productId, double unitFactor, double quantity) const
{
    const Product* product = productOf(productId);
    return product ? productionUnitOneQty(*product, unitFactor, quantity) : quantity;
}

QString ManualProductionState::lineUnitName(const QString& productId, const std::optional<QString>& unitId, double unitFactor) const
{
    const Product* product = productOf(productId);
    if (!product)
        return {};
    const std::optional<QString> unit = productionLineUnitId(*product, unitId, unitFactor);
    // The text is empty both when no unit is found and when the unit's id has no name loaded.
    return unit ? m_reference.unitNames.value(*unit) : QString();
}

QString ManualProductionState::qtyLabel(const QString& productId, const std::optional<QString>& unitId, double quantity,
                                        double unitFactor) const
{
    const QString figure = amount(unitOne(productId, unitFactor, quantity));
    const QString unit = lineUnitName(productId, unitId, unitFactor);
    return unit.isEmpty() ? figure : figure + u' ' + unit;
}

ManualProductionState::DetailLine ManualProductionState::rawDetail(const ProductionRawLine& line) const
{
    const QString dot = QStringLiteral("  \u00B7  ");
    // Recycled and damaged quantities use the same factor as the used one, so the unit is written
    // only once, after the used quantity.
    const auto q = [&](double quantity) { return amount(unitOne(line.productId, line.unitFactor, quantity)); };
    return {productName(line.productId) + QStringLiteral(" \u00B7 ") + warehouseName(line.warehouseId),
            kv::t(QStringLiteral("qtyUsed")) + u' ' + qtyLabel(line.productId, line.unitId, line.qtyUsed, line.unitFactor) + dot
                + kv::t(QStringLiteral("recycle")) + u' ' + q(line.qtyRecycle) + dot + kv::t(QStringLiteral("damage")) + u' '
                + q(line.qtyDamage) + dot + kv::t(QStringLiteral("cost")) + u' ' + amount(line.totalCost)};
}

ManualProductionState::DetailLine ManualProductionState::outputDetail(const ProductionOutputLine& line) const
{
    QString title = productName(line.productId) + QStringLiteral(" \u00B7 ") + warehouseName(line.warehouseId);
    if (line.batchNumber && !line.batchNumber->isEmpty())
        title += QStringLiteral(" \u00B7 ") + *line.batchNumber;
    return {title, kv::t(QStringLiteral("quantity")) + u' ' + qtyLabel(line.productId, line.unitId, line.qty, line.unitFactor)
                       + QStringLiteral("  \u00B7  ") + kv::t(QStringLiteral("cost")) + u' ' + amount(line.totalCost)};
}

ManualProductionVoucher ManualProductionState::voucherOf(const ProductionEntry& entry, const ManualRunLines& lines,
                                                         const QString& businessName) const
{
    ManualProductionVoucher voucher;
    voucher.number = entry.productionNumber;
    voucher.comment = entry.comment.value_or(QString());
    voucher.entryDate = entry.entryDate;
    voucher.totalRawCost = entry.totalRawCost;
    voucher.totalProducedCost = entry.totalProducedCost;
    voucher.businessName = businessName;
    // The values are matched to the voucher line by position. The quantities and the cost are
    // neighbouring numbers, so swapping two would still compile and print wrong figures. They are
    // passed unrounded.
    for (const ProductionRawLine& line : lines.raw)
        voucher.raw.append({productName(line.productId), warehouseName(line.warehouseId),
                            lineUnitName(line.productId, line.unitId, line.unitFactor),
                            unitOne(line.productId, line.unitFactor, line.qtyUsed),
                            unitOne(line.productId, line.unitFactor, line.qtyRecycle),
                            unitOne(line.productId, line.unitFactor, line.qtyDamage), line.totalCost});
    for (const ProductionOutputLine& line : lines.output)
        voucher.output.append({productName(line.productId), warehouseName(line.warehouseId),
                               lineUnitName(line.productId, line.unitId, line.unitFactor),
                               unitOne(line.productId, line.unitFactor, line.qty),
                               unitOne(line.productId, line.unitFactor, line.qtyDamage), line.totalCost});
    return voucher;
}

void ManualProductionState::openNew()
{
    // Clearing the id keeps a new run from being taken for an edit of the run opened before.
    m_editingId.reset();
    m_formShown = true;
}

void ManualProductionState::openEdit(const QString& runId)
{
    m_editingId = runId;
    m_formShown = true;
}

void ManualProductionState::closeForm()
{
    // Only the flag and the id are reset; the number, warehouses and kept currency outlast the
    // form.
    m_formShown = false;
    m_editingId.reset();
}
