/*
 * Keeps a new stock adjustment as the user types it and turns it into signed lines for the
 * adjustment service. The line setters store raw values and ignore an index out of range; numbers
 * are checked only when buildLines reads the texts. submit runs its checks in a fixed order,
 * passes the built lines on with the form's other fields, and reports success or failure as an
 * outcome value. A saving flag turns away a second submit.
 */
#include "features/stock/adjustment_create_form_state.h"

#include "database/app_database.h"
#include "domain/stock/inventory_rules.h"
#include "features/stock/stock_queries.h"

#include <cmath>

namespace {

std::optional<QString> trimmedOrNone(const QString& text)
{
    const QString trimmed = text.trimmed();
    return trimmed.isEmpty() ? std::nullopt : std::optional<QString>(trimmed);
}

} // namespace

AdjustmentCreateFormState::AdjustmentCreateFormState(QList<Warehouse> warehouses, QList<Product> products, QDateTime now)
    : m_warehouses(std::move(warehouses))
    , m_products(std::move(products))
    , m_date(std::move(now))
{
    // Reads the member because the parameter has already been moved from. The first default
    // warehouse wins, else the first in the list; with an empty list the id stays unset, and
    // submit answers noWarehouse unless one is set later.
    for (const Warehouse& w : m_warehouses) {
        if (w.isDefault) {
            m_warehouseId = w.id;
            break;
        }
    }
    if (!m_warehouseId && !m_warehouses.isEmpty())
        m_warehouseId = m_warehouses.constFirst().id;
}

bool AdjustmentCreateFormState::isDamage() const
{
    return m_type == AdjustmentType::damage;
}

void AdjustmentCreateFormState::removeLine(int index)
{
    if (canRemoveLine() && index >= 0 && index < m_lines.size())
        m_lines.removeAt(index);
}

void AdjustmentCreateFormState::setLineProduct(int index, const Product& product)
{
    if (index < 0 || index >= m_lines.size())
        return;
    m_lines[index].product = product;
    // A cost already in the field is kept. A price of 12.5 becomes "12.50", which buildLines can
    // read back because both conversions use the C locale.
    if (m_lines[index].costText.isEmpty())
        m_lines[index].costText = QString::number(product.purchasePrice, 'f', 2);
}

void AdjustmentCreateFormState::setLineDirection(int index, const QString& direction)
{
    if (index >= 0 && index < m_lines.size())
        m_lines[index].direction = direction;
}

void AdjustmentCreateFormState::setLineQty(int index, const QString& text)
{
    if (index >= 0 && index < m_lines.size())
        m_lines[index].qtyText = text;
}

void AdjustmentCreateFormState::setLineCost(int index, const QString& text)
{
    if (index >= 0 && index < m_lines.size())
        m_lines[index].costText = text;
}

bool AdjustmentCreateFormState::isDecreasing(const AdjustmentFormLine& line) const
{
    return isDamage() || line.direction == u"decrease";
}

QList<Product> AdjustmentCreateFormState::productChoices(const QString& text) const
{
    if (text.isEmpty())
        return m_products;
    const QString needle = text.toLower();
    // An absent optional field never matches.
    const auto holds = [&needle](const std::optional<QString>& value) { return value && value->toLower().contains(needle); };
    QList<Product> choices;
    for (const Product& p : m_products) {
        if (p.nameEn.toLower().contains(needle) || holds(p.nameAr) || holds(p.barcode) || holds(p.sku) || holds(p.customField1)
            || holds(p.customField2) || holds(p.customField3))
            choices.append(p);
    }
    return choices;
}

AdjustmentCreateFormState::BuiltLines AdjustmentCreateFormState::buildLines() const
{
    BuiltLines built;
    for (const AdjustmentFormLine& line : m_lines) {
        if (!line.product)
            continue;
        bool read = false;
        double qty = line.qtyText.trimmed().toDouble(&read);
        if (read && !std::isfinite(qty)) {
            // "nan" and "inf" read as numbers; the service must never see one.
            built.badNumber = true;
            continue;
        }
        if (!read)
            qty = 0.0;
        // Tested before the sign is applied, since the direction alone decides it: "3" on a
        // decreasing line becomes -3, while a typed "-3" is dropped in either direction.
        if (qty <= 0.0)
            continue;
        if (isDecreasing(line))
            qty = -qty;
        // No cost and a cost of 0 differ: an empty or unreadable text leaves this unset, "0"
        // passes 0, and "-1" sets the bad-number flag.
        std::optional<double> cost;
        if (!line.costText.isEmpty()) {
            bool costRead = false;
            const double value = line.costText.trimmed().toDouble(&costRead);
            if (costRead && (!std::isfinite(value) || value < 0.0)) {
                built.badNumber = true;
                continue;
            }
            if (costRead)
                cost = value;
        }
        built.lines.push_back(AdjustmentLineInput{line.product->id, line.product->nameEn, qty, cost});
    }
    return built;
}

AdjustmentSubmitOutcome AdjustmentCreateFormState::submit(AppDatabase& db, const QString& tenantId,
                                                          const std::optional<QString>& userId,
                                                          const std::function<bool(PermAction)>& guard, const Clock& clock)
{
    using Kind = AdjustmentSubmitOutcome::Kind;
    if (m_saving)
        return {Kind::busy, {}, {}};
    // An empty guard lets the save go on.
    if (guard && !guard(PermAction::add))
        return {Kind::refused, {}, {}};
    if (!m_warehouseId)
        return {Kind::noWarehouse, {}, {}};
    const BuiltLines built = buildLines();
    // Comes before the empty check because a rejected line is also left out: a form whose only
    // quantity is "inf" would otherwise be reported as noLines.
    if (built.badNumber)
        return {Kind::badNumber, {}, {}};
    if (built.lines.empty())
        return {Kind::noLines, {}, {}};
    m_saving = true;
    try {
        const StockAdjustmentResult result
            = StockAdjustmentService(db, tenantId, userId, clock)
                  .createAdjustment(m_date, m_type, built.lines, trimmedOrNone(m_notes), trimmedOrNone(m_reason), *m_warehouseId);
        // Stays set: the page removes the form after a save.
        return {Kind::saved, result, {}};
    } catch (...) {
        // Cleared so that the form can be submitted again after a failure; the early returns above
        // happen before the flag is set and need no reset.
        m_saving = false;
        return {Kind::failed, {}, failureText(std::current_exception())};
    }
}
