#pragma once

#include "database/schema_tables.h"

#include <QColor>
#include <QFrame>
#include <QHash>
#include <QSet>
#include <QStringList>

#include <functional>
#include <memory>

class AppDatabase;

// The column settings a header and every row are drawn with.
struct ProductColumns {
    QSet<QString> hidden;
    bool showGenericName = false;
    bool showCategory = true;
    bool showBrand = false;
    bool showManufacturer = false;
    int customFieldCount = 0;
    QStringList customFieldLabels;
    bool selectMode = false; // the header leaves room for the rows' check cell
    bool showCost = true;    // the buy price, for a role that may see costs
};

// The table's header: "#", the present and shown columns, an empty cell over the actions.
class ProductHeaderRow : public QFrame {
    Q_OBJECT
public:
    ProductHeaderRow(const ProductColumns& columns, QWidget* parent = nullptr);
};

struct ProductRowData {
    Product product;
    int rowNumber = 1;
    QColor background;
    bool selected = false;
    bool ticked = false;
    const QHash<QString, QString>* categoryNames = nullptr;
    const QHash<QString, QString>* brandNames = nullptr;
    const QHash<QString, QString>* manufacturerNames = nullptr;
    QString unitText;
    QString buyText;
    QString sellText;
    QString stockText;
    bool lowStock = false;
    std::function<void()> onTap;
    std::function<void()> onEdit; // absent without the edit right
    std::function<void()> onToggleCheck;
    std::function<void(bool)> onSetActive; // absent without the edit right
};

// One product of the table; the row is shaded while the pointer is over it unless it is the open one.
class ProductDataRow : public QFrame {
    Q_OBJECT
public:
    ProductDataRow(ProductRowData data, const ProductColumns& columns, const std::shared_ptr<AppDatabase>& db,
                   QWidget* parent = nullptr);
    bool hovered() const { return m_hovered; }

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void paintBackground();

    ProductRowData m_data;
    bool m_hovered = false;
};

// One product of the narrow layout's list.
class ProductMobileCard : public QFrame {
    Q_OBJECT
public:
    ProductMobileCard(ProductRowData data, bool selectMode, const std::shared_ptr<AppDatabase>& db, QWidget* parent = nullptr);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    ProductRowData m_data;
};

QString productCellText(const std::optional<QString>& text);
