#pragma once

#include "features/services/service_invoice_create_state.h"
#include "ui/widgets/entry_line_grid.h"

class QLineEdit;

// The service invoice editor's line grid on the entry grid the invoice editors share: the
// service picker, its unit, quantity, rate, discount and tax in per cent, the amount and the
// remove button of a line when there are more than one.
class ServiceLineGrid : public EntryLineGrid {
    Q_OBJECT
public:
    explicit ServiceLineGrid(ServiceInvoiceCreateViewState& state, QWidget* parent = nullptr);

    QLineEdit* textCell(size_t line, ServiceInvoiceCreateViewState::Cell cell) const;
    QLineEdit* serviceCell(size_t line) const;
    QLabel* unitLabel(size_t line) const;

protected:
    void readColumns() override {}
    QList<EntryGridColumn> columns() const override;
    int fixedColsWidth() const override;
    EntryGridRow* makeRow(int lineId) override;
    void updateRow(EntryGridRow& row, size_t index, int number, bool stripe) override;
    QString productHeadingKey() const override { return QStringLiteral("serviceName"); }
    // Services are added in the catalogue, not from an invoice line.
    PickerRow noMatchRow(const QString& typed) const override;

private:
    struct Row : EntryGridRow {
        QLabel* unit = nullptr;
    };
    ServiceInvoiceCreateViewState& m_state;
};
