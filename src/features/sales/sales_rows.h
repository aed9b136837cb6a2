#pragma once

#include "database/schema_tables.h"
#include "ui/state/register_status.h"
#include "ui/widgets/register_chip.h"
#include "ui/widgets/register_rows.h"

#include <QAbstractButton>
#include <QColor>
#include <QFrame>
#include <QHash>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class AppDatabase;

// What every row and card of the sales list looks names up in; the list keeps it current.
struct SalesRowLookups {
    QHash<QString, Currency> currencies;
    QHash<QString, QString> customerNames;
    QSet<QString> returnedIds;
    QString baseSymbol;
    std::optional<QString> displayCurrencyId;
    std::shared_ptr<AppDatabase> db; // the cloud badges' outbox
};

struct SalesRowData {
    SalesInvoice invoice;
    int rowNumber = 1;
    QColor background;
    bool selected = false;
    bool selectMode = false;
    bool ticked = false;
    std::function<void()> onTap;
    std::function<void()> onOpen;
    std::function<void()> onPrint;
    std::function<void()> onTick;
};

// The colour and label of a payment status: the grid translates the three known ones, the card
// writes them in English; any other status shows as stored, muted.
using SalesStatusStyle = RegisterChipStyle;
// Every status in the user's language, in grid rows, cards and panels alike.
SalesStatusStyle salesStatusStyle(const QString& status, const QColor& muted);

// The fixed colours of the list, the same in both themes.
inline const QColor& kSalesSuccess = kRegisterSuccess;
inline const QColor& kSalesDanger = kRegisterDanger;
inline const QColor& kSalesWarning = kRegisterWarning;

// "#", the shown columns and an empty cell over the actions.
class SalesHeaderRow : public QFrame {
    Q_OBJECT
public:
    SalesHeaderRow(const QSet<QString>& hidden, bool selectMode, QWidget* parent = nullptr);
};

// One invoice of the grid; shaded while the pointer is over it unless it is the selected one.
class SalesDataRow : public RegisterGridRow {
    Q_OBJECT
public:
    SalesDataRow(SalesRowData data, const QSet<QString>& hidden, const SalesRowLookups& lookups, QWidget* parent = nullptr);

private:
    SalesRowData m_data;
};

// One invoice of the narrow list.
class SalesMobileCard : public RegisterTapFrame {
    Q_OBJECT
public:
    SalesMobileCard(SalesRowData data, const SalesRowLookups& lookups, QWidget* parent = nullptr);

private:
    SalesRowData m_data;
};

// A chip of the toolbar: outlined, tinted when chosen (the status chips), or filled with the
// accent when chosen (the display currencies).
class SalesChip : public RegisterChip {
    Q_OBJECT
public:
    enum class Look { tinted, filled };
    SalesChip(const QString& label, bool selected, Look look, std::function<void()> onTap, QWidget* parent = nullptr);
};

// A statistics card: label above value, the icon beside them, or in the label's line when compact.
class SalesStatCard : public QFrame {
    Q_OBJECT
public:
    SalesStatCard(const QString& label, const QString& value, const QString& icon, const QColor& accent, bool compact,
                  QWidget* parent = nullptr);
};

// The filled "new sale" button.
class SalesToolButton : public QAbstractButton {
    Q_OBJECT
public:
    SalesToolButton(const QString& label, std::function<void()> onTap, QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};
