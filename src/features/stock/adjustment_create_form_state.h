#pragma once

#include "base/perm_action.h"
#include "database/schema_tables.h"
#include "domain/stock/stock_adjustment_service.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

class AppDatabase;

// One product line of the form, its texts as typed.
struct AdjustmentFormLine {
    std::optional<Product> product;
    QString direction = QStringLiteral("increase"); // or "decrease"
    QString qtyText;
    QString costText;
};

struct AdjustmentSubmitOutcome {
    enum class Kind { refused, busy, noWarehouse, noLines, badNumber, saved, failed };
    Kind kind = Kind::refused;
    StockAdjustmentResult result;
    QString error; // the failure's text, for "couldNotSaveAdjustment"
};

// The new-adjustment form without widgets: type, warehouse (the default first), date, reason,
// lines with product, direction, quantity and cost, and notes; saving goes through the
// adjustment service.
class AdjustmentCreateFormState {
public:
    using Clock = std::function<QDateTime()>;
    AdjustmentCreateFormState(QList<Warehouse> warehouses, QList<Product> products, QDateTime now);

    const QString& type() const { return m_type; }
    void setType(const QString& type) { m_type = type; }
    bool isDamage() const;
    const std::optional<QString>& warehouseId() const { return m_warehouseId; }
    void setWarehouseId(std::optional<QString> id) { m_warehouseId = std::move(id); }
    const QDateTime& date() const { return m_date; }
    void setDate(const QDate& day) { m_date = QDateTime(day, QTime(0, 0)); }
    const QString& reason() const { return m_reason; }
    void setReason(const QString& text) { m_reason = text; }
    const QString& notes() const { return m_notes; }
    void setNotes(const QString& text) { m_notes = text; }

    const QList<AdjustmentFormLine>& lines() const { return m_lines; }
    void addLine() { m_lines.append(AdjustmentFormLine{}); }
    // The last line stays.
    bool canRemoveLine() const { return m_lines.size() >= 2; }
    void removeLine(int index);
    // An empty cost field takes the product's purchase price with two decimals.
    void setLineProduct(int index, const Product& product);
    void setLineDirection(int index, const QString& direction);
    void setLineQty(int index, const QString& text);
    void setLineCost(int index, const QString& text);
    // A damage write-off only lowers stock, whatever a line's direction says.
    bool isDecreasing(const AdjustmentFormLine& line) const;

    // The products offered for a typed text: all when it is empty, else those whose names,
    // codes or custom fields hold it in any case.
    QList<Product> productChoices(const QString& text) const;
    const QList<Warehouse>& warehouses() const { return m_warehouses; }

    struct BuiltLines {
        std::vector<AdjustmentLineInput> lines;
        bool badNumber = false; // a quantity or cost that is not finite, or a cost below 0
    };
    // Lines without a product or a quantity above 0 are dropped; decreasing ones go negative.
    BuiltLines buildLines() const;
    bool saving() const { return m_saving; }
    AdjustmentSubmitOutcome submit(AppDatabase& db, const QString& tenantId, const std::optional<QString>& userId,
                                   const std::function<bool(PermAction)>& guard, const Clock& clock = {});

private:
    QList<Warehouse> m_warehouses;
    QList<Product> m_products;
    QString m_type = QStringLiteral("adjustment");
    std::optional<QString> m_warehouseId;
    QDateTime m_date;
    QString m_reason;
    QString m_notes;
    QList<AdjustmentFormLine> m_lines{AdjustmentFormLine{}};
    bool m_saving = false;
};
