#pragma once

#include "ui/state/return_detail_state.h"

#include <QFrame>

#include <functional>
#include <vector>

class QLabel;
class QPushButton;

// The returns registers' colour of a role on this widget's theme.
QColor returnRoleColour(returnDetail::Role role, const QWidget* widget);
// The status badge: its word (or the stored status) on the role's colour at 14 %.
QLabel* returnStatusBadge(const QString& status, QWidget* parent);

// A picked return's facts, items, totals, net and (when offered) its cancel button. Drawn from
// its inputs only; the cancel action is the list's.
class ReturnDetailPanel : public QFrame {
    Q_OBJECT
public:
    struct Input {
        ReturnsKind kind = ReturnsKind::sales;
        QString symbol;
        ReturnRow row;
        std::vector<ReturnItemRow> items;
        bool cancelling = false;
        bool mayDelete = false;          // sales: the delete right
        std::function<void()> onCancel;  // purchase: given only with the delete right
        std::function<void()> onClose;
    };
    explicit ReturnDetailPanel(Input input, QWidget* parent = nullptr);

    QPushButton* cancelButton() const { return m_cancel; }

private:
    QPushButton* m_cancel = nullptr;
};

// The same return as a document: title, number, badge, the invoice line, date, party and
// payment, the items with their amounts, the totals and the net.
class ReturnInvoicePreview : public QFrame {
    Q_OBJECT
public:
    ReturnInvoicePreview(ReturnsKind kind, const QString& symbol, const ReturnRow& row, const std::vector<ReturnItemRow>& items,
                         QWidget* parent = nullptr);
};
