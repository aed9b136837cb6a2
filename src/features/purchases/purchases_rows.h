#pragma once

#include "database/schema_tables.h"
#include "ui/widgets/register_chip.h"
#include "ui/widgets/register_rows.h"

#include <QAbstractButton>
#include <QColor>
#include <QFrame>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class AppDatabase;
class QHBoxLayout;
class QLabel;

// What one grid row or card of the purchases list shows and does. Edit and delete are absent
// while a closed year is chosen or without the right.
struct PurchaseRowData {
    PurchaseInvoice invoice;
    int rowNumber = 1;
    QString vendorName;
    QColor background;
    bool selected = false;
    std::optional<QString> editedBy; // the editor's name; none when nobody is named
    std::function<void()> onView;
    std::function<void()> onPrint;
    std::function<void()> onEdit;
    std::function<void()> onDelete;
};

// The status chip: the label in the colour on a 10 % fill inside a 30 % border.
QLabel* purchaseStatusChip(const QString& paymentStatus, QWidget* parent);
// Appends the receiving-state chip (a gap of 6, then the chip) after an invoice number; nothing
// when the goods are in. Answers the chip, none when there is none.
QLabel* appendTransitChip(QHBoxLayout* line, const QString& transitStatus, QWidget* parent);
// The edited marker: a warning pencil whose hover text names the editor and the change's date.
QLabel* purchaseEditedMarker(const PurchaseInvoice& invoice, const std::optional<QString>& editorName, int size, QWidget* parent);

// "#", the shown columns by their translated texts, and the 140 wide cell over the actions.
class PurchaseHeaderRow : public QFrame {
    Q_OBJECT
public:
    PurchaseHeaderRow(const QSet<QString>& hidden, QWidget* parent = nullptr);
};

// One purchase of the grid; shaded while the pointer is over it unless it is the selected one.
class PurchaseDataRow : public RegisterGridRow {
    Q_OBJECT
public:
    PurchaseDataRow(PurchaseRowData data, const QSet<QString>& hidden, const std::shared_ptr<AppDatabase>& db,
                    QWidget* parent = nullptr);

private:
    PurchaseRowData m_data;
};

// One purchase of the narrow list, with its "more" menu.
class PurchaseMobileCard : public RegisterTapFrame {
    Q_OBJECT
public:
    PurchaseMobileCard(PurchaseRowData data, QWidget* parent = nullptr);
    // The menu's items as (value, label): view 0, print 1, edit 2, delete 3.
    QList<std::pair<int, QString>> menuItems() const;
    void choose(int value);

private:
    PurchaseRowData m_data;
};

// The date button of the toolbar (34 high): green and bold while a range end is set.
class PurchaseDateButton : public RegisterChip {
    Q_OBJECT
public:
    PurchaseDateButton(const QString& label, bool active, std::function<void()> onTap, QWidget* parent = nullptr);
    bool active() const { return selected(); }
};

// A status chip of the toolbar (30 high): green tint and bold while chosen.
class PurchaseFilterChip : public RegisterChip {
    Q_OBJECT
public:
    PurchaseFilterChip(const QString& label, bool selected, std::function<void()> onTap, QWidget* parent = nullptr);
};
