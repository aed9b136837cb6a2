#pragma once

#include "database/schema_tables.h"

#include <QFrame>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

class QVBoxLayout;

// The selected purchase beside the list (or over its cards): number, status and edited mark,
// the figures, the notes, the print button and the items as the list read them.
class PurchaseDetailPanel : public QFrame {
    Q_OBJECT
public:
    struct Data {
        PurchaseInvoice invoice;
        QString vendorName;
        std::vector<PurchaseInvoiceItem> items;
        bool itemsLoading = false;
        std::optional<QString> editedBy;
        std::function<void()> print;
        std::function<void()> close;
    };

    explicit PurchaseDetailPanel(Data data, QWidget* parent = nullptr);

    // The label keys of the figure lines shown, in order, with their values.
    const QList<std::pair<QString, QString>>& lines() const { return m_lines; }

private:
    QWidget* detRow(const QString& labelKey, const QString& value, const std::optional<QColor>& colour, QWidget* parent);

    Data m_data;
    QList<std::pair<QString, QString>> m_lines;
};
