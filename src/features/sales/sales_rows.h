#pragma once

#include "database/schema_tables.h"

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
struct SalesStatusStyle {
    QColor colour;
    QString label;
};
// Every status in the user's language, in grid rows, cards and panels alike.
SalesStatusStyle salesStatusStyle(const QString& status, const QColor& muted);

// The fixed colours of the list, the same in both themes.
inline const QColor kSalesSuccess{0x10, 0xB9, 0x81};
inline const QColor kSalesDanger{0xEF, 0x44, 0x44};
inline const QColor kSalesWarning{0xF5, 0x9E, 0x0B};

// "#", the shown columns and an empty cell over the actions.
class SalesHeaderRow : public QFrame {
    Q_OBJECT
public:
    SalesHeaderRow(const QSet<QString>& hidden, bool selectMode, QWidget* parent = nullptr);
};

// One invoice of the grid; shaded while the pointer is over it unless it is the selected one.
class SalesDataRow : public QFrame {
    Q_OBJECT
public:
    SalesDataRow(SalesRowData data, const QSet<QString>& hidden, const SalesRowLookups& lookups, QWidget* parent = nullptr);
    bool hovered() const { return m_hovered; }
    QColor shownBackground() const;

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void paintBackground();

    SalesRowData m_data;
    bool m_hovered = false;
};

// One invoice of the narrow list.
class SalesMobileCard : public QFrame {
    Q_OBJECT
public:
    SalesMobileCard(SalesRowData data, const SalesRowLookups& lookups, QWidget* parent = nullptr);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    SalesRowData m_data;
};

// A chip of the toolbar: outlined, tinted when chosen (the status chips), or filled with the
// accent when chosen (the display currencies).
class SalesChip : public QAbstractButton {
    Q_OBJECT
public:
    enum class Look { tinted, filled };
    SalesChip(const QString& label, bool selected, Look look, std::function<void()> onTap, QWidget* parent = nullptr);
    bool selected() const { return m_selected; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_selected;
    Look m_look;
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
