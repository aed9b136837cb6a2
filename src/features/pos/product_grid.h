#pragma once

#include "database/schema_tables.h"

#include <QAbstractListModel>
#include <QAbstractScrollArea>
#include <QCache>
#include <QColor>
#include <QHash>
#include <QImage>
#include <QString>

#include <functional>
#include <vector>

class ProductPanelState;
struct CartLine;
class QPainter;

// A product's picture: the base64 image of the product, or the application's default
// picture when there is none or it cannot be read.
class ProductThumb {
public:
    static constexpr const char* kDefaultPath = "images/default_product.png";

    // The folder that holds "images"; by default the "assets" folder beside the program.
    static void setAssetFolder(const QString& folder);
    static QImage defaultImage();
    // The decoded picture, none (a null image) when the text is empty or not a picture.
    static QImage decode(const QString& base64);
    // Fills the block: a picture covers its width, the default picture is shown whole.
    static void paint(QPainter& painter, const QRectF& block, const QString& productId, const QString& base64,
                      const QColor& background);
};

// The products the grid shows, as rows of a list model over the product panel's state; each
// row knows how many of it the active cart holds.
class ProductGridModel : public QAbstractListModel {
    Q_OBJECT
public:
    explicit ProductGridModel(const ProductPanelState& state, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    // Out-of-stock products are not enabled: a tap on them does nothing.
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    const Product& productAt(int row) const;
    int inCartQtyAt(int row) const;

    // What a card prints beside the product.
    void setCart(const std::vector<CartLine>* lines);
    void setCurrency(const QString& symbol) { m_currency = symbol; }
    const QString& currency() const { return m_currency; }
    void setUnitNames(QHash<QString, QString> names) { m_unitNames = std::move(names); }
    QString stockText(int row) const;
    QString priceText(int row) const;

    // The filter or the list changed: every row anew.
    void refresh();
    // Only the cart changed: the badges anew.
    void cartChanged();
    // These products (positions in the state's list, ascending) changed where they stand:
    // only the cards of those that are shown anew.
    void productsChanged(const QList<int>& positions);

private:
    const ProductPanelState& m_state;
    const std::vector<CartLine>* m_lines = nullptr;
    QString m_currency;
    QHash<QString, QString> m_unitNames;
};

// The grid of product cards. It lays the tiles out by arithmetic and paints only the rows
// that the viewport shows, so a list of any length costs the same to draw.
class ProductGridView : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit ProductGridView(QWidget* parent = nullptr);

    void setModel(ProductGridModel* model);
    ProductGridModel* model() const { return m_model; }

    int columns() const;
    double tileWidth() const;
    double tileHeight() const;
    // The tile of a row in viewport coordinates.
    QRectF tileRect(int row) const;
    int rowAt(const QPoint& viewportPos) const;
    // How many tiles the last paint drew.
    int paintedTiles() const { return m_paintedTiles; }

signals:
    void productActivated(int row);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    double innerWidth() const;
    void relayout();
    void paintCard(QPainter& painter, int row, const QRectF& tile);

    ProductGridModel* m_model = nullptr;
    int m_paintedTiles = 0;
};
