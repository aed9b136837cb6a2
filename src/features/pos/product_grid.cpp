/*
 * Draws the product tiles of the till by hand, with a model that keeps no rows of its own but
 * reads the visible list of ProductPanelState. After that list changes, refresh has to be called:
 * its reset makes the view work out the scroll range and repaint, while productsChanged and
 * cartChanged ask for a repaint only. Tile places are worked out from the viewport width, row and
 * scroll value in tileRect, which painting and hit testing share. A left click on an enabled tile
 * emits productActivated; the model's flags decide what is enabled. Pictures come from
 * ProductThumb, which caches decoded ones.
 */
#include "features/pos/product_grid.h"

#include "base/localization/translate.h"
#include "domain/stock/inventory_rules.h"
#include "domain/stock/unit_hierarchy.h"
#include "domain/stock/unit_options.h"
#include "features/pos/pos_screen_state.h"
#include "features/pos/product_panel_state.h"
#include "ui/theme/theme_colors.h"

#include <QCoreApplication>
#include <QDir>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace {

QString& assetFolderSetting()
{
    static QString folder;
    return folder;
}

// insert is called without a cost, so each picture costs 1 and the limit of 256 counts pictures,
// not bytes. The cache owns them and drops those used longest ago.
QCache<QString, QImage>& decodedPictures()
{
    // Decoding is the costly part of a card; a screenful of pictures stays decoded.
    static QCache<QString, QImage> cache(256);
    return cache;
}

// Needs no file, so defaultImage has a picture even when the asset cannot be loaded.
QImage drawnDefault()
{
    QImage image(260, 200, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor::fromRgba(hue::slate200));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor::fromRgba(hue::slate400), 6));
    painter.drawRect(QRectF(80, 55, 100, 90));
    return image;
}

// Up to two lines of the text in the rectangle, the second cut with an ellipsis.
void drawTwoLines(QPainter& painter, const QRectF& rect, const QString& text)
{
    const QFontMetricsF metrics(painter.font());
    QTextLayout layout(text, painter.font());
    layout.beginLayout();
    QStringList lines;
    for (int i = 0; i < 2; ++i) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(rect.width());
        // The second line takes the rest of the text, not just what fits, because elidedText puts
        // its ellipsis only where text is too wide.
        lines.append(text.mid(line.textStart(), i == 1 ? -1 : line.textLength()));
    }
    layout.endLayout();
    qreal y = rect.top();
    for (int i = 0; i < lines.size(); ++i) {
        const QString shown = metrics.elidedText(lines[i].trimmed(), Qt::ElideRight, rect.width());
        painter.drawText(QRectF(rect.left(), y, rect.width(), metrics.height()), Qt::AlignLeading | Qt::AlignVCenter, shown);
        y += metrics.height();
    }
}

} // namespace

void ProductThumb::setAssetFolder(const QString& folder)
{
    assetFolderSetting() = folder;
}

QImage ProductThumb::defaultImage()
{
    static QString loadedFrom;
    static QImage image;
    const QString folder = assetFolderSetting().isEmpty()
        ? QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("assets"))
        : assetFolderSetting();
    // The drawn picture is kept like a loaded one, so a missing file is tried again only after the
    // folder changes.
    if (image.isNull() || loadedFrom != folder) {
        loadedFrom = folder;
        image = QImage(QDir(folder).filePath(QString::fromLatin1(kDefaultPath)));
        if (image.isNull())
            image = drawnDefault();
    }
    return image;
}

QImage ProductThumb::decode(const QString& base64)
{
    if (base64.isEmpty())
        return {};
    // One illegal character, a line break included, fails the whole text, and the empty image
    // makes paint use the default picture.
    const auto bytes = QByteArray::fromBase64Encoding(base64.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!bytes || bytes.decoded.isEmpty())
        return {};
    return QImage::fromData(bytes.decoded);
}

void ProductThumb::paint(QPainter& painter, const QRectF& block, const QString& productId, const QString& base64,
                         const QColor& background)
{
    painter.save();
    QPainterPath clip;
    clip.addRoundedRect(block, 8, 8);
    painter.setClipPath(clip);
    painter.fillRect(block, background);
    QImage picture;
    if (!base64.isEmpty()) {
        // The hash of the picture text is part of the key, so a product given a new picture misses
        // the old entry.
        const QString key = productId + QLatin1Char(':') + QString::number(qHash(base64));
        if (QImage* cached = decodedPictures().object(key)) {
            picture = *cached;
        } else {
            picture = decode(base64);
            // The cache gets a copy of its own; QImage shares the pixels, so the copy is cheap and
            // picture stays valid when the entry is dropped.
            if (!picture.isNull())
                decodedPictures().insert(key, new QImage(picture));
        }
    }
    if (!picture.isNull()) {
        // Full width; what the block's height cannot hold is cut evenly.
        const double scale = block.width() / picture.width();
        // In a 130 by 100 block a 400 by 600 picture is scaled by 0.325 to 195 high and loses 47.5
        // at the top and bottom through the clip; a 400 by 200 one is 65 high and leaves
        // background above and below.
        const QSizeF size(block.width(), picture.height() * scale);
        painter.drawImage(QRectF(block.left(), block.center().y() - size.height() / 2, size.width(), size.height()), picture);
    } else {
        const QImage fallback = defaultImage();
        const QSizeF size = QSizeF(fallback.size()).scaled(block.size(), Qt::KeepAspectRatio);
        painter.drawImage(
            QRectF(block.center().x() - size.width() / 2, block.center().y() - size.height() / 2, size.width(), size.height()),
            fallback);
    }
    painter.restore();
}

// --- Model -------------------------------------------------------------------------------------

ProductGridModel::ProductGridModel(const ProductPanelState& state, QObject* parent)
    : QAbstractListModel(parent)
    , m_state(state)
{
}

int ProductGridModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_state.visible().size());
}

QVariant ProductGridModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    if (role == Qt::DisplayRole)
        return productAt(index.row()).nameEn;
    if (role == Qt::ToolTipRole)
        return productAt(index.row()).nameEn;
    return {};
}

Qt::ItemFlags ProductGridModel::flags(const QModelIndex& index) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return Qt::NoItemFlags;
    // mouseReleaseEvent checks the enabled flag, so this is what keeps an out-of-stock tile from
    // being activated.
    if (ProductPanelState::outOfStock(productAt(index.row())))
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

const Product& ProductGridModel::productAt(int row) const
{
    return m_state.visibleAt(row);
}

int ProductGridModel::inCartQtyAt(int row) const
{
    return m_lines ? ProductPanelState::inCartQty(*m_lines, productAt(row).id) : 0;
}

// Only the pointer is kept: the lines must live as long as the model uses them. Setting it
// repaints nothing; cartChanged does.
void ProductGridModel::setCart(const std::vector<CartLine>* lines)
{
    m_lines = lines;
}

QString ProductGridModel::stockText(int row) const
{
    const Product& product = productAt(row);
    if (ProductPanelState::outOfStock(product))
        return kv::t(QStringLiteral("outOfStock"));
    const auto nameOf = [this](const std::optional<QString>& unitId) -> std::optional<QString> {
        if (!unitId)
            return std::nullopt;
        const auto found = m_unitNames.constFind(*unitId);
        return found == m_unitNames.constEnd() ? std::nullopt : std::optional<QString>(*found);
    };
    return stockLabel(product, nameOf, product.quantity);
}

QString ProductGridModel::priceText(int row) const
{
    const Product& product = productAt(row);
    return m_currency + QString::number(priceForUnitOne(product, product.sellingPrice), 'f', 2);
}

void ProductGridModel::refresh()
{
    // Nothing happens between the two calls because the rows live in m_state; the reset signal is
    // what the view needs.
    beginResetModel();
    endResetModel();
}

void ProductGridModel::productsChanged(const QList<int>& positions)
{
    // The shown rows are positions in list order, so each is found by halving.
    const QList<int>& visible = m_state.visible();
    // With rows at positions 2, 5 and 9, position 5 is row 1; position 4 lands on 5, does not
    // match and is skipped as not shown. The halving needs the visible list in ascending order.
    for (const int position : positions) {
        const auto found = std::lower_bound(visible.begin(), visible.end(), position);
        if (found != visible.end() && *found == position) {
            const QModelIndex at = index(int(found - visible.begin()));
            emit dataChanged(at, at);
        }
    }
}

void ProductGridModel::cartChanged()
{
    // Any tile may have gained or lost its badge, so the whole range is told; with no rows,
    // index(-1) would be invalid.
    if (rowCount() > 0)
        emit dataChanged(index(0), index(rowCount() - 1));
}

// --- View --------------------------------------------------------------------------------------

ProductGridView::ProductGridView(QWidget* parent)
    : QAbstractScrollArea(parent)
{
    setObjectName(QStringLiteral("productGrid"));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFocusPolicy(Qt::NoFocus);
    viewport()->setMouseTracking(true);
}

void ProductGridView::setModel(ProductGridModel* model)
{
    m_model = model;
    const auto redraw = [this] {
        relayout();
        viewport()->update();
    };
    // A reset may change the number of rows and so the scroll range; changed data leaves both
    // alone and needs a repaint only.
    connect(model, &QAbstractItemModel::modelReset, this, redraw);
    connect(model, &QAbstractItemModel::dataChanged, viewport(), [this] { viewport()->update(); });
    redraw();
}

double ProductGridView::innerWidth() const
{
    // Held to 1 or more, as a viewport narrower than its margins would give the tile sizes a zero
    // or negative width.
    return std::max(1.0, viewport()->width() - 2 * ProductPanelState::kGridMargin);
}

int ProductGridView::columns() const
{
    return ProductPanelState::columnsFor(innerWidth());
}

double ProductGridView::tileWidth() const
{
    return ProductPanelState::tileWidth(innerWidth());
}

double ProductGridView::tileHeight() const
{
    return ProductPanelState::tileMainAxisExtent(innerWidth());
}

QRectF ProductGridView::tileRect(int row) const
{
    const int n = columns();
    const double w = tileWidth();
    const double h = tileHeight();
    const int column = row % n;
    const int line = row / n;
    double x = ProductPanelState::kGridMargin + column * (w + ProductPanelState::kTileGap);
    if (layoutDirection() == Qt::RightToLeft)
        x = viewport()->width() - x - w;
    const double y = ProductPanelState::kTileGap + line * (h + ProductPanelState::kTileGap) - verticalScrollBar()->value();
    return {x, y, w, h};
}

int ProductGridView::rowAt(const QPoint& viewportPos) const
{
    if (!m_model)
        return -1;
    const int count = m_model->rowCount();
    const double h = tileHeight() + ProductPanelState::kTileGap;
    const int line
        = static_cast<int>(std::floor((viewportPos.y() + verticalScrollBar()->value() - ProductPanelState::kTileGap) / h));
    if (line < 0)
        return -1;
    const int n = columns();
    for (int column = 0; column < n; ++column) {
        const int row = line * n + column;
        if (row < count && tileRect(row).contains(viewportPos))
            return row;
    }
    return -1;
}

void ProductGridView::relayout()
{
    const int count = m_model ? m_model->rowCount() : 0;
    // Rounded up: 7 tiles in 3 columns make (7 + 2) / 3 = 3 lines.
    const int lines = (count + columns() - 1) / columns();
    const double h = tileHeight() + ProductPanelState::kTileGap;
    const int content = static_cast<int>(std::ceil(lines * h + ProductPanelState::kTileGap));
    verticalScrollBar()->setRange(0, std::max(0, content - viewport()->height()));
    verticalScrollBar()->setPageStep(viewport()->height());
    verticalScrollBar()->setSingleStep(static_cast<int>(h / 3));
}

void ProductGridView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    relayout();
}

void ProductGridView::scrollContentsBy(int, int)
{
    viewport()->update();
}

void ProductGridView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !m_model)
        return;
    // The place of release counts, not that of the press.
    const int row = rowAt(event->position().toPoint());
    if (row < 0 || !(m_model->flags(m_model->index(row)) & Qt::ItemIsEnabled))
        return;
    emit productActivated(row);
}

void ProductGridView::paintEvent(QPaintEvent*)
{
    QPainter painter(viewport());
    painter.setRenderHint(QPainter::Antialiasing);
    m_paintedTiles = 0;
    if (!m_model)
        return;
    const int count = m_model->rowCount();
    const int n = columns();
    const double h = tileHeight() + ProductPanelState::kTileGap;
    const int scroll = verticalScrollBar()->value();
    const int firstLine = std::max(0, static_cast<int>(std::floor((scroll - ProductPanelState::kTileGap) / h)));
    const int lastLine = static_cast<int>(std::floor((scroll + viewport()->height()) / h));
    for (int line = firstLine; line <= lastLine; ++line) {
        for (int column = 0; column < n; ++column) {
            const int row = line * n + column;
            if (row >= count)
                return;
            paintCard(painter, row, tileRect(row));
            ++m_paintedTiles;
        }
    }
}

void ProductGridView::paintCard(QPainter& painter, int row, const QRectF& tile)
{
    const ThemeColors colors = ThemeColors::of(this);
    const QColor accent = QColor::fromRgba(accentColor);
    const Product& product = m_model->productAt(row);
    const bool out = ProductPanelState::outOfStock(product);
    const int inCart = m_model->inCartQtyAt(row);
    painter.save();
    // Set first, so it fades the whole card, picture and price included.
    if (out)
        painter.setOpacity(0.4);
    QColor fill = colors.surface;
    QColor border = colors.border;
    if (inCart >= 1) {
        QColor tint = accent;
        tint.setAlphaF(0.12);
        fill = tint;
        border = accent;
    }
    painter.setPen(QPen(border, inCart >= 1 ? 2 : 1));
    painter.setBrush(fill);
    // Half a pixel inside, which keeps a border 1 wide within the tile.
    painter.drawRoundedRect(tile.adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    const double pad = 6;
    // A tile 142 wide gives a block of 130 by 100.
    const QRectF block(tile.left() + pad, tile.top() + pad, tile.width() - 2 * pad, (tile.width() - 2 * pad) / 1.3);
    ProductThumb::paint(painter, block, product.id, product.image.value_or(QString()), colors.surfaceAlt);

    QFont font = painter.font();
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(colors.text);
    const QFontMetricsF metrics(font);
    const QRectF nameRect(tile.left() + pad, block.bottom() + 4, tile.width() - 2 * pad, metrics.height() * 2);
    drawTwoLines(painter, nameRect, product.nameEn);

    font.setBold(false);
    painter.setFont(font);
    const QRectF priceRow(tile.left() + pad, tile.bottom() - metrics.height() - pad, tile.width() - 2 * pad, metrics.height());
    painter.setPen(accent);
    const QString price = m_model->priceText(row);
    painter.drawText(priceRow, Qt::AlignLeading | Qt::AlignVCenter, price);
    // The price is measured first and drawn whole; the stock text gets the width left over and is
    // shortened to it.
    const double priceWidth = QFontMetricsF(font).horizontalAdvance(price) + 6;
    painter.setPen(out ? colors.danger : colors.muted);
    const QString stock
        = QFontMetricsF(font).elidedText(m_model->stockText(row), Qt::ElideRight, std::max(0.0, priceRow.width() - priceWidth));
    painter.drawText(priceRow, Qt::AlignTrailing | Qt::AlignVCenter, stock);

    if (inCart >= 1) {
        const QString count = QString::number(inCart);
        // At least 22, the badge's height, so a short count sits in a circle; text 18 wide makes a
        // pill of 28.
        const double d = std::max(22.0, QFontMetricsF(font).horizontalAdvance(count) + 10);
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        const QRectF badge(rtl ? tile.left() + 4 : tile.right() - d - 4, tile.top() + 4, d, 22);
        painter.setPen(Qt::NoPen);
        painter.setBrush(accent);
        painter.drawRoundedRect(badge, 11, 11);
        painter.setPen(QColor::fromRgba(onAccentColor));
        font.setBold(true);
        painter.setFont(font);
        painter.drawText(badge, Qt::AlignCenter, count);
    }
    painter.restore();
}
