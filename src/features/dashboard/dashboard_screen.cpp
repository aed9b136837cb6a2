/*
 * Builds the dashboard page and redraws it from a state object. The constructor creates the tab
 * strip, the fiscal year chip and the home page once; after that the state's changed signal leads
 * to render(), which picks the page to show and fills it. Taps go back to the state or to a hook
 * given by the caller, so a redraw normally comes round through the same signal. The main column
 * keeps its widgets and gets new values, while the cards of the side column are built anew on each
 * pass. applyWidth() arranges both columns for the page's width, and applyTheme() sets the shared
 * colours that render() does not.
 */
#include "features/dashboard/dashboard_screen.h"

#include "base/log.h"
#include "features/dashboard/dashboard_hues.h"
#include "print/pdf_fonts.h"
#include "session/permission_checks.h"
#include "ui/state/bar_chart_state.h"
#include "ui/theme/theme_colors.h"
#include "ui/widgets/bar_chart_widget.h"
#include "ui/widgets/elided_label.h"
#include "ui/widgets/line_icons.h"
#include "ui/widgets/no_fiscal_year_notice.h"
#include "ui/widgets/pull_to_refresh.h"
#include "ui/widgets/tap_frame.h"
#include "ui/widgets/owned_dialog.h"

#include <QAbstractButton>
#include <QDialog>
#include <QMouseEvent>
#include <QDir>
#include <QEvent>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidgetAction>

#include <algorithm>
#include <cmath>

using namespace dashboard_hue;

namespace {

// The faces of the page: labels in Inter, amounts in Roboto Mono so that figures line up; both
// ship with the program and are loaded once.
struct DashboardFaces {
    // Empty when neither file could be loaded. labelFont() then leaves the families of the base
    // font alone, and moneyFont() turns to DejaVu Sans Mono for an empty mono.
    QString inter;
    QString mono;
};

// The function-local static loads the files at the first call and keeps the result for the life of
// the program. QFontDatabase needs the GUI application to exist, so nothing may call this, or the
// font helpers below, during static initialisation.
const DashboardFaces& faces()
{
    static const DashboardFaces loaded = [] {
        DashboardFaces found;
        const QDir folder(PdfFonts::assetFolder());
        // Both files are registered, though one family name is kept: regular and bold belong to
        // the same family, and setBold() picks between them. A failed load gives -1 and is passed
        // over, so the bold file supplies the name when the regular one is missing.
        for (const char* file : {"fonts/Inter/Inter-Regular.otf", "fonts/Inter/Inter-Bold.otf"}) {
            const int id = QFontDatabase::addApplicationFont(folder.filePath(QLatin1String(file)));
            if (id >= 0 && found.inter.isEmpty())
                found.inter = QFontDatabase::applicationFontFamilies(id).value(0);
        }
        for (const char* file : {"fonts/RobotoMono/RobotoMono-Regular.ttf", "fonts/RobotoMono/RobotoMono-Bold.ttf"}) {
            const int id = QFontDatabase::addApplicationFont(folder.filePath(QLatin1String(file)));
            if (id >= 0 && found.mono.isEmpty())
                found.mono = QFontDatabase::applicationFontFamilies(id).value(0);
        }
        return found;
    }();
    return loaded;
}

// A size of 0 keeps the size of the base font, as the tile's badge and the fiscal year names use
// it. The weight is set in every case, so a bold base turns regular unless bold is asked for
// again.
QFont labelFont(const QFont& base, qreal pointSize = 0, bool bold = false)
{
    QFont font = base;
    if (!faces().inter.isEmpty())
        font.setFamilies({faces().inter, QStringLiteral("Noto Sans"), QStringLiteral("Noto Naskh Arabic")});
    if (pointSize > 0)
        font.setPointSizeF(pointSize);
    font.setBold(bold);
    return font;
}

QFont moneyFont(const QFont& base, qreal pointSize, bool bold = true)
{
    QFont font = base;
    // Qt goes down this list for each character the first family lacks, so letters that Roboto
    // Mono does not have come from Noto Sans. The style hint matters when none of the families is
    // installed: Qt then looks for another fixed-width face.
    font.setFamilies({faces().mono.isEmpty() ? QStringLiteral("DejaVu Sans Mono") : faces().mono, QStringLiteral("Noto Sans")});
    font.setStyleHint(QFont::Monospace);
    font.setPointSizeF(pointSize);
    font.setBold(bold);
    return font;
}

// The symbols a glyph is drawn from; the label fonts lack most of them.
QFont glyphFont(int pixelSize)
{
    QFont font;
    font.setFamilies({QStringLiteral("Noto Sans Symbols2"), QStringLiteral("Noto Sans Symbols"), QStringLiteral("DejaVu Sans"),
                      QStringLiteral("Segoe UI Symbol")});
    // Pixels rather than points, because callers derive the size from the box the glyph must fit,
    // whatever the screen's resolution.
    font.setPixelSize(pixelSize);
    return font;
}

// QColor::fromRgb ignores the alpha byte of the value it gets, so the result's opacity comes from
// the alpha argument alone, which runs from 0.0 to 1.0.
QColor withAlpha(QRgb rgb, double alpha)
{
    QColor colour = QColor::fromRgb(rgb);
    colour.setAlphaF(alpha);
    return colour;
}

// Writes a colour for a style sheet with its opacity. QColor::name() gives #rrggbb and drops the
// alpha, so the translucent fills and borders of this page go through here, while opaque colours
// can use name().
QString rgba(const QColor& colour)
{
    return QStringLiteral("rgba(%1,%2,%3,%4)").arg(colour.red()).arg(colour.green()).arg(colour.blue()).arg(colour.alphaF());
}

// A glyph in a colour, as a small picture, so that it needs no font of the label it stands in.
QPixmap glyphPixmap(const QString& glyph, const QColor& colour, int size, const QColor& badge = QColor())
{
    // The picture holds twice the pixels of its logical size, so it stays sharp on dense screens.
    // For size 14 the pixmap is 28 by 28 pixels, and once the device pixel ratio is set the
    // painter still works in coordinates from 0 to 14.
    const qreal ratio = 2.0;
    QPixmap pixmap(int(size * ratio), int(size * ratio));
    pixmap.setDevicePixelRatio(ratio);
    // A new pixmap has undefined contents, so it must be cleared before anything is drawn on it.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    if (badge.isValid()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(badge);
        painter.drawRoundedRect(QRectF(0, 0, size, size), 6, 6);
    }
    painter.setPen(colour);
    // On a badge the glyph is smaller, to leave a margin of the badge's colour around it: a size
    // of 26 gives int(15.6), 15 pixels. Without a badge a size of 16 gives int(13.6), 13 pixels.
    painter.setFont(glyphFont(int(size * (badge.isValid() ? 0.6 : 0.85))));
    painter.drawText(QRectF(0, 0, size, size), Qt::AlignCenter, glyph);
    return pixmap;
}

// Puts a glyph into a label whose fixed size equals the logical size of the picture, so layouts
// neither stretch nor crop it. The parent owns the label. The colour is baked into the pixmap, so
// a change of theme needs a new label or a new pixmap.
QLabel* glyphLabel(const QString& glyph, const QColor& colour, int size, QWidget* parent, const QColor& badge = QColor())
{
    auto* label = new QLabel(parent);
    label->setPixmap(glyphPixmap(glyph, colour, size, badge));
    label->setFixedSize(size, size);
    return label;
}

} // namespace

// A quick-action tile: glyph, badge and label, tinted while the pointer is over it.
class DashboardTile : public QAbstractButton {
public:
    DashboardTile(QuickActionTile tile, QWidget* parent)
        : QAbstractButton(parent)
        , m_tile(std::move(tile))
    {
        // paintEvent() draws the label from m_tile and may shorten it, so the tooltip and the
        // accessible name carry the full text.
        setText(m_tile.label);
        setAccessibleName(m_tile.label);
        setToolTip(m_tile.label);
        setCursor(Qt::PointingHandCursor);
        // With this attribute Qt repaints the button when the pointer enters or leaves. The tint
        // in paintEvent() depends on that, because it asks underMouse() only while painting.
        setAttribute(Qt::WA_Hover);
        setFont(labelFont(font(), 8));
    }
    const QuickActionTile& tile() const { return m_tile; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const ThemeColors colours = ThemeColors::of(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The half-pixel inset puts the centre of the one-pixel pen inside the outermost pixels,
        // so the border is neither cut off at the edge nor blurred over two pixels.
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        painter.setPen(QPen(colours.border, 1));
        painter.setBrush(colours.surface);
        painter.drawRoundedRect(box, 10, 10);
        if (underMouse()) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(withAlpha(m_tile.color, 0.10));
            painter.drawRoundedRect(box, 10, 10);
        }
        // The glyph takes about a third of the tile's width within fixed limits: a tile 100 wide
        // gets 32 pixels, one 60 wide gets 26 instead of 19, and one 140 wide gets 34 instead of
        // 44.
        const int icon = std::clamp(int(width() * 0.32), 26, 34);
        const QRectF iconRect((width() - icon) / 2.0, 12, icon, icon);
        painter.setPen(QColor::fromRgb(m_tile.color));
        painter.setFont(glyphFont(icon));
        painter.drawText(iconRect, Qt::AlignCenter, m_tile.icon);
        if (m_tile.badge) {
            QFont badgeFont = labelFont(font(), 0, true);
            badgeFont.setPixelSize(9);
            painter.setFont(badgeFont);
            // The badge is at least as wide as it is high, so a single digit sits in a circle of
            // radius 8. Longer text has 4 pixels on either side: an advance of 13 gives a pill 21
            // wide. It is centred on the glyph's right edge and starts 6 pixels above it, at y 6,
            // which is still inside the tile.
            const double w = std::max(16.0, QFontMetricsF(badgeFont).horizontalAdvance(*m_tile.badge) + 8.0);
            const QRectF badge(iconRect.right() - w / 2.0, iconRect.top() - 6, w, 16);
            painter.setPen(Qt::NoPen);
            painter.setBrush(QColor::fromRgb(m_tile.color));
            painter.drawRoundedRect(badge, 8, 8);
            painter.setPen(QColor::fromRgb(white));
            painter.drawText(badge, Qt::AlignCenter, *m_tile.badge);
        }
        QFont text = font();
        text.setPixelSize(11);
        painter.setFont(text);
        painter.setPen(colours.text);
        // The label gets the tile's width less 4 pixels on each side. With the largest glyph it
        // starts at 12 + 34 + 6 = 52, well within the 84 pixels the grid gives a tile.
        const QRectF line(4, iconRect.bottom() + 6, width() - 8, QFontMetricsF(text).height());
        painter.drawText(line, Qt::AlignHCenter | Qt::AlignVCenter,
                         QFontMetricsF(text).elidedText(m_tile.label, Qt::ElideRight, line.width()));
    }

private:
    QuickActionTile m_tile;
};

// The tiles in rows of equal cells 12 px apart; the columns follow the width it is given.
class DashboardTileGrid : public QWidget {
public:
    using Open = std::function<void(const QuickActionTile&)>;
    // The callback gets the tile that was clicked. The grid calls it without testing it, so it
    // must not be empty.
    DashboardTileGrid(Open open, QWidget* parent)
        : QWidget(parent)
        , m_open(std::move(open))
    {
        // The rows follow the width; a fixed policy would make the narrow height its least.
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }

    void setTiles(const std::vector<QuickActionTile>& tiles)
    {
        // render() passes the tiles on each change of state, mostly the same ones. Keeping the
        // buttons then preserves their hover and focus, and saves a new layout. A tile that
        // differs in anything its comparison looks at rebuilds the whole row of buttons.
        if (tiles == m_shown)
            return;
        m_shown = tiles;
        qDeleteAll(m_buttons);
        m_buttons.clear();
        for (const QuickActionTile& tile : tiles) {
            auto* button = new DashboardTile(tile, this);
            // The lambda holds its own copy of the tile, because the vector it came from belongs
            // to the caller and is gone by the time of a click.
            connect(button, &QAbstractButton::clicked, this, [this, tile] { m_open(tile); });
            // A child added to a parent that is already visible stays hidden until it is shown.
            button->show();
            m_buttons.append(button);
        }
        // relayout() places the new buttons at the present width. updateGeometry() then tells the
        // surrounding layout to ask for the height again, since another number of tiles can mean
        // another number of rows.
        relayout();
        updateGeometry();
    }
    QList<QAbstractButton*> buttons() const
    {
        QList<QAbstractButton*> list;
        for (DashboardTile* tile : m_buttons)
            list.append(tile);
        return list;
    }
    int columns() const { return quickActionColumns(width(), int(m_buttons.size())); }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override
    {
        const int count = int(m_buttons.size());
        if (count == 0)
            return 0;
        const int cols = quickActionColumns(width, count);
        // Division rounded up. Seven tiles in three columns make (7 + 2) / 3 = 3 rows, and so a
        // height of 3 * 84 + 2 * 12 = 276. The early return for no tiles keeps the gap term from
        // going negative.
        const int rows = (count + cols - 1) / cols;
        return rows * kTileHeight + (rows - 1) * 12;
    }
    // The width of 600 is just a starting wish; the height that counts is asked for again with the
    // real width.
    QSize sizeHint() const override { return {600, heightForWidth(600)}; }
    // The height follows the width given (heightForWidth); the least is one row.
    QSize minimumSizeHint() const override { return {3 * 60, m_buttons.isEmpty() ? 0 : kTileHeight}; }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        relayout();
    }

private:
    static constexpr int kTileHeight = 84;
    void relayout()
    {
        const int count = int(m_buttons.size());
        if (count == 0)
            return;
        const int cols = quickActionColumns(width(), count);
        // What remains after the gaps is shared equally: 600 pixels and six columns give (600 -
        // 60) / 6 = 90. The rounding leaves at most a few pixels free at the end of the row, and
        // below 40 pixels a cell stops shrinking.
        const int cell = std::max(40, (width() - (cols - 1) * 12) / cols);
        for (int i = 0; i < count; ++i) {
            // The index runs along a row and then down: with four columns, tile 5 lands in column
            // 1 of row 1. The rectangle is worked out from left to right, and visualRect() mirrors
            // it for a right-to-left layout, so the first tile then stands at the right. The row
            // height and gap here must agree with heightForWidth().
            const QRect logical((i % cols) * (cell + 12), (i / cols) * (kTileHeight + 12), cell, kTileHeight);
            m_buttons[i]->setGeometry(QStyle::visualRect(layoutDirection(), rect(), logical));
        }
    }
    Open m_open;
    // The tiles the buttons were made from, kept for the comparison in setTiles().
    std::vector<QuickActionTile> m_shown;
    QList<DashboardTile*> m_buttons;
};

// One key figure: glyph and label over the amount.
class MetricTile : public QWidget {
public:
    // Builds the empty labels. Texts, colours and the glyph arrive with show(), so a tile can be
    // used again for another figure. The colours are set there too, which is why a redraw after a
    // change of theme reaches them.
    explicit MetricTile(QWidget* parent)
        : QWidget(parent)
    {
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(4, 4, 4, 4);
        column->setSpacing(2);
        auto* top = new QHBoxLayout;
        top->setSpacing(6);
        m_glyph = new QLabel(this);
        m_glyph->setFixedSize(14, 14);
        m_label = new ElidedLabel(QString(), this);
        m_label->setFont(labelFont(font(), 8.5));
        m_label->setObjectName(QStringLiteral("metricLabel"));
        top->addWidget(m_glyph);
        top->addWidget(m_label, 1);
        column->addLayout(top);
        m_amount = new ElidedLabel(QString(), this);
        m_amount->setFont(moneyFont(font(), 10.5));
        m_amount->setObjectName(QStringLiteral("metricAmount"));
        // Amounts read left to right in every language.
        m_amount->setLayoutDirection(Qt::LeftToRight);
        column->addWidget(m_amount);
    }
    // This name hides QWidget::show(), and it fills the tile without making it visible. To make a
    // tile visible, call QWidget::show() by its full name, as MetricGrid does.
    void show(const MetricItem& item, const ThemeColors& colours)
    {
        m_glyph->setPixmap(glyphPixmap(item.icon, withAlpha(item.color, 0.85), 14));
        m_label->setText(item.label);
        m_label->setStyleSheet(QStringLiteral("color: %1;").arg(colours.muted.name()));
        m_amount->setText(dashboardMoney(item.value));
        m_amount->setStyleSheet(QStringLiteral("color: %1;").arg(colours.text.name()));
        // The amount's own direction is fixed to left to right, so Qt would not move it to the
        // right edge on a right-to-left page. The side is therefore chosen from the tile's
        // direction, and AlignAbsolute keeps Qt from mirroring that choice.
        m_amount->setAlignment(Qt::AlignAbsolute | (layoutDirection() == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft)
                               | Qt::AlignVCenter);
    }

private:
    QLabel* m_glyph = nullptr;
    ElidedLabel* m_label = nullptr;
    ElidedLabel* m_amount = nullptr;
};

// The tiles of an overview panel in rows of three from 340 px, else two; the last row is
// filled up with empty cells.
class MetricGrid : public QWidget {
public:
    explicit MetricGrid(QWidget* parent)
        : QWidget(parent)
    {
        // The rows follow the width; a fixed policy would make the narrow height its least.
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }
    void setItems(const std::vector<MetricItem>& items, const ThemeColors& colours)
    {
        // Tiles are reused: the list is cut or extended at its end until it matches the items, and
        // then all tiles are filled. Going from five items to three deletes the last two tiles,
        // and a tile is not tied to one particular figure.
        while (m_tiles.size() > qsizetype(items.size()))
            delete m_tiles.takeLast();
        while (m_tiles.size() < qsizetype(items.size())) {
            auto* tile = new MetricTile(this);
            tile->QWidget::show();
            m_tiles.append(tile);
        }
        for (std::size_t i = 0; i < items.size(); ++i)
            m_tiles[qsizetype(i)]->show(items[i], colours);
        // Runs even when the number of tiles is the same; the parent layout then asks for the
        // height again.
        relayout();
        updateGeometry();
    }
    int columns() const { return metricColumns(width()); }
    int rowCount() const
    {
        const int cols = columns();
        return (int(m_tiles.size()) + cols - 1) / cols;
    }
    // The empty cells are just counted, there is no widget in them. Seven tiles in three columns
    // take three rows of nine cells, so two are empty.
    int emptyCells() const { return rowCount() * columns() - int(m_tiles.size()); }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override
    {
        const int cols = metricColumns(width);
        const int rows = (int(m_tiles.size()) + cols - 1) / cols;
        // Three rows need 3 * 48 + 2 * 8 = 160 pixels. With no tiles the row count is 0, and max()
        // keeps the gap term from making the height negative.
        return rows * kRow + std::max(0, rows - 1) * 8;
    }
    QSize sizeHint() const override { return {360, heightForWidth(360)}; }
    // The height follows the width given (heightForWidth); the least is one row.
    QSize minimumSizeHint() const override { return {160, m_tiles.isEmpty() ? 0 : kRow}; }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        relayout();
    }

private:
    static constexpr int kRow = 48;
    void relayout()
    {
        const int cols = metricColumns(width());
        // The same sharing as in the tile grid with gaps of 8: a width of 400 in three columns
        // gives (400 - 16) / 3 = 128 for a cell.
        const int cell = std::max(40, (width() - (cols - 1) * 8) / cols);
        for (int i = 0; i < int(m_tiles.size()); ++i) {
            const QRect logical((i % cols) * (cell + 8), (i / cols) * (kRow + 8), cell, kRow);
            m_tiles[i]->setGeometry(QStyle::visualRect(layoutDirection(), rect(), logical));
        }
    }
    QList<MetricTile*> m_tiles;
};

// The band of the profit bar: three segments by their shares, the outer ends rounded.
class ProfitBand : public QWidget {
public:
    explicit ProfitBand(QWidget* parent)
        : QWidget(parent)
    {
        setFixedHeight(14);
    }
    // The three shares stand in the order gross profit, expenses, net profit. They must not add up
    // to zero, because the painting divides by their sum; the starting value of 1, 1, 1 meets that
    // before the first figures arrive.
    void setFlex(const std::array<int, 3>& flex)
    {
        m_flex = flex;
        update();
    }
    const std::array<int, 3>& flex() const { return m_flex; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRgb colours[] = {amber500, red500, emerald500};
        const double gap = 3.0;
        const double total = m_flex[0] + m_flex[1] + m_flex[2];
        const double usable = std::max(0.0, width() - 2 * gap);
        double x = 0.0;
        QPainterPath clip;
        // The whole widget is clipped to a rounded shape, so the segments can be plain rectangles.
        // That way the two outer ends are round, and the edges next to the gaps stay straight.
        clip.addRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
        painter.setClipPath(clip);
        for (int i = 0; i < 3; ++i) {
            // The width without the two gaps is divided by the shares. With a width of 306 and
            // shares of 1, 2 and 3, the usable 300 pixels give segments of 50, 100 and 150 that
            // start at 0, 53 and 156.
            const double w = usable * m_flex[std::size_t(i)] / total;
            QRectF segment(x, 0, w, height());
            // Mirrored by hand, since a painter does not follow the layout direction. In the
            // example above the first segment moves to 306 - 0 - 50 = 256 and so ends at the right
            // edge.
            if (layoutDirection() == Qt::RightToLeft)
                segment.moveLeft(width() - x - w);
            painter.fillRect(segment, QColor::fromRgb(colours[i]));
            x += w + gap;
        }
    }

private:
    std::array<int, 3> m_flex{1, 1, 1};
};

// A green ring turning on the surface colour while the page refreshes.
class RefreshRing : public QWidget {
public:
    // The ring starts hidden with its timer stopped; setSpinning(true) is what makes it appear.
    // Steps of 30 degrees at 50 milliseconds bring it round in twelve steps, about 0.6 seconds.
    explicit RefreshRing(QWidget* parent)
        : QWidget(parent)
    {
        setFixedSize(36, 36);
        m_timer.setInterval(50);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            m_angle = (m_angle + 30) % 360;
            update();
        });
        hide();
    }
    void setSpinning(bool on)
    {
        // Visibility and timer change together, so a ring that was switched off causes no more
        // repaints. raise() matters on the home page, where the ring lies over the scroll area
        // without being part of a layout.
        setVisible(on);
        if (on) {
            raise();
            m_timer.start();
        } else {
            m_timer.stop();
        }
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const ThemeColors colours = ThemeColors::of(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(colours.border, 1));
        painter.setBrush(colours.surface);
        painter.drawEllipse(QRectF(rect()).adjusted(1, 1, -1, -1));
        painter.setPen(QPen(QColor::fromRgb(emerald500), 3, Qt::SolidLine, Qt::RoundCap));
        // Qt measures arcs in sixteenths of a degree, counter-clockwise. The negative start angle
        // therefore makes the ring turn clockwise, and the span of 270 degrees leaves a quarter
        // open, which is what makes the turning visible.
        painter.drawArc(QRectF(rect()).adjusted(9, 9, -9, -9), -m_angle * 16, 270 * 16);
    }

private:
    QTimer m_timer;
    int m_angle = 0;
};

// ---- DashboardScreen ----

DashboardScreen::DashboardScreen(DashboardEnvironment env, DashboardScreenHooks hooks, QWidget* parent)
    : QWidget(parent)
    , m_state(new DashboardScreenState(std::move(env), this))
    , m_hooks(std::move(hooks))
{
    setObjectName(QStringLiteral("dashboardScreen"));
    setAutoFillBackground(true);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // tabStrip() and body() create the widgets that render() and applyTheme() use without testing,
    // such as the chip, the page stack and the tile grid. They must therefore run before the state
    // is connected and started.
    column->addWidget(tabStrip());
    column->addWidget(body(), 1);
    connect(m_state, &DashboardScreenState::changed, this, &DashboardScreen::render);
    connect(m_state, &DashboardScreenState::refreshFinished, this, [this] { m_ring->setSpinning(false); });
    // Started after both connections, so a signal sent during the start already reaches the page.
    // The explicit render() below draws the first picture even if start() reports no change.
    m_state->start();
    applyTheme();
    render();
}

DashboardScreen::~DashboardScreen() = default;

// The first argument of tabButton() is the tab index that the state keeps. render() takes index 1
// for the transactions tab and any other for the home page, so a further tab needs a case there as
// well.
QWidget* DashboardScreen::tabStrip()
{
    auto* strip = new QWidget(this);
    strip->setObjectName(QStringLiteral("dashboardTabStrip"));
    strip->setFixedHeight(44);
    auto* row = new QHBoxLayout(strip);
    row->setContentsMargins(12, 0, 12, 0);
    row->setSpacing(4);
    row->addWidget(tabButton(0, QStringLiteral("▦"), m_state->translate(QStringLiteral("navHome")), emerald500));
    row->addWidget(tabButton(1, QStringLiteral("☰"), m_state->translate(QStringLiteral("navTransactions")), blue500));
    row->addStretch(1);
    row->addWidget(fiscalYearChip());
    return strip;
}

// Accent and glyph are stored on the button as properties, because renderTabs() draws the icon
// again in another strength when the selection changes. The buttons must be created in the order
// of their index: renderTabs() compares a button's place in m_tabs with the state's tab index.
QAbstractButton* DashboardScreen::tabButton(int index, const QString& icon, const QString& label, QRgb accent)
{
    auto* button = new QToolButton(this);
    button->setObjectName(QStringLiteral("dashboardTab%1").arg(index));
    button->setText(label);
    button->setAccessibleName(label);
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setCursor(Qt::PointingHandCursor);
    button->setFixedHeight(44);
    button->setProperty("accent", QVariant::fromValue(accent));
    button->setProperty("glyph", icon);
    connect(button, &QToolButton::clicked, this, [this, index] { m_state->setTabIndex(index); });
    m_tabs.append(button);
    return button;
}

QToolButton* DashboardScreen::fiscalYearChip()
{
    m_chip = new QToolButton(this);
    m_chip->setObjectName(QStringLiteral("fiscalYearChip"));
    m_chip->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_chip->setCursor(Qt::PointingHandCursor);
    m_chip->setMaximumWidth(260);
    connect(m_chip, &QToolButton::clicked, this, [this] {
        QMenu* menu = openFiscalYearMenu();
        // popup() returns at once and leaves the menu open. It appears under the chip's lower left
        // corner, and the attribute set in openFiscalYearMenu() deletes it when it closes.
        menu->popup(m_chip->mapToGlobal(QPoint(0, m_chip->height())));
    });
    return m_chip;
}

// Builds a fresh menu from the state's entries and returns it without showing it, so the caller
// decides where it opens. The page is its parent and would delete it if it were never shown.
// Because the menu is made anew each time, the entries and the current mark are those of the
// moment of the click.
QMenu* DashboardScreen::openFiscalYearMenu()
{
    const FiscalYearChip chip = m_state->chip();
    // The same rule as for the chip itself: indigo when the chosen year covers today, amber when
    // it does not.
    const QColor colour = QColor::fromRgb(chip.coversToday ? indigo500 : amber500);
    const ThemeColors colours = ThemeColors::of(this);
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("fiscalYearMenu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    bool first = true;
    for (const FiscalYearMenuEntry& entry : m_state->menu()) {
        auto* action = new QWidgetAction(menu);
        auto* button = new QPushButton(menu);
        button->setObjectName(QStringLiteral("fiscalYearEntry"));
        button->setFlat(true);
        button->setFixedHeight(48);
        button->setCursor(Qt::PointingHandCursor);
        button->setCheckable(true);
        button->setChecked(entry.current);
        button->setAccessibleName(entry.name);
        button->setText(entry.name);
        button->setToolTip(entry.period);
        // Transparent, or the program's button colour fills the row under texts drawn in the menu's colours.
        button->setStyleSheet(QStringLiteral("QPushButton { text-align: left; padding: 0 12px; color: transparent; border: none; "
                                             "background: transparent; }"
                                             "QPushButton:hover, QPushButton:checked { background: %1; }")
                                  .arg(rgba(withAlpha(colour.rgb(), 0.10))));
        auto* row = new QHBoxLayout(button);
        row->setContentsMargins(12, 4, 12, 4);
        row->setSpacing(10);
        // The entry that follows today has no calendar or lock. It gets a tick while it is the
        // current choice and an empty label otherwise, and the label's fixed 18 pixels keep its
        // texts in line with those of the other rows.
        const bool follow = entry.value == kFollowTodayValue;
        QIcon icon = follow ? QIcon() : (entry.closed ? lockIcon(QColor::fromRgb(amber500), 18) : calendarIcon(colour, 18));
        auto* iconLabel = new QLabel(button);
        iconLabel->setFixedSize(18, 18);
        if (follow && entry.current)
            iconLabel->setPixmap(glyphPixmap(QStringLiteral("✓"), colour, 18));
        else if (!follow)
            iconLabel->setPixmap(icon.pixmap(18, 18));
        row->addWidget(iconLabel);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(0);
        auto* name = new QLabel(entry.name, button);
        // The names of real years are bold and the follow-today entry is not, which sets it apart
        // together with the separator below it.
        name->setFont(labelFont(font(), 0, !follow));
        name->setStyleSheet(QStringLiteral("color: %1;").arg(follow && entry.current ? colour.name() : colours.text.name()));
        texts->addWidget(name);
        if (!entry.period.isEmpty()) {
            auto* period = new QLabel(entry.period, button);
            period->setStyleSheet(QStringLiteral("color: %1; font-size: 11px;").arg(colours.muted.name()));
            texts->addWidget(period);
        }
        row->addLayout(texts, 1);
        if (entry.closed) {
            auto* tag = new QLabel(m_state->label(QStringLiteral("closed"), QStringLiteral("Closed")), button);
            tag->setStyleSheet(QStringLiteral("color: %1; font-size: 11px; font-weight: 600;").arg(QColor::fromRgb(amber500).name()));
            row->addWidget(tag);
        }
        // Copied out of the entry, which lives only as long as the loop, while the lambda is
        // needed until the menu goes.
        const QString value = entry.value;
        connect(button, &QPushButton::clicked, menu, [this, menu, value] {
            // close() merely schedules the deletion of the menu, so the lambda and its value are
            // still there for the next statement. Closing first also takes the menu off the screen
            // before the choice redraws the page.
            menu->close();
            m_state->chooseFiscalYear(value);
        });
        // A push button sizes itself by its own (hidden) text, not by the rows laid in it.
        button->setMinimumWidth(row->sizeHint().width());
        action->setDefaultWidget(button);
        menu->addAction(action);
        if (first) {
            menu->addSeparator();
            first = false;
        }
    }
    return menu;
}

// The stack shows the first page added until another is set, so the notice is on top until
// render() makes its choice. The transactions tab is not created here; showTransactions() adds it
// when it is first needed.
QWidget* DashboardScreen::body()
{
    m_pages = new QStackedWidget(this);
    m_notice = new NoFiscalYearNotice({}, m_pages);
    m_pages->addWidget(m_notice);
    m_pages->addWidget(homeTabWidget());
    return m_pages;
}

// Puts the main column and the side column into m_columns, a box layout whose direction
// applyWidth() turns: side by side on a wide page, one below the other on a narrow one. The
// widgets themselves keep their parents when that happens. The content sits in a scroll area, and
// the refresh ring lies beside it as a child of the home page.
QWidget* DashboardScreen::homeTabWidget()
{
    m_home = new QWidget(m_pages);
    m_home->setObjectName(QStringLiteral("dashboardHome"));
    auto* layout = new QVBoxLayout(m_home);
    layout->setContentsMargins(0, 0, 0, 0);
    m_scroll = new QScrollArea(m_home);
    // The content takes the width of the viewport, which the tile and metric grids need to work
    // out their rows. With the horizontal bar switched off, anything wider than the viewport could
    // not be scrolled to.
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget(m_scroll);
    content->setObjectName(QStringLiteral("dashboardContent"));
    m_columns = new QBoxLayout(QBoxLayout::TopToBottom, content);
    m_columns->setContentsMargins(20, 20, 20, 20);
    m_columns->setSpacing(18);
    m_main = new QWidget(content);
    auto* main = new QVBoxLayout(m_main);
    main->setContentsMargins(0, 0, 0, 0);
    main->setSpacing(20);
    m_actions = new QWidget(m_main);
    auto* actions = new QVBoxLayout(m_actions);
    actions->setContentsMargins(0, 0, 0, 0);
    actions->setSpacing(12);
    actions->addWidget(sectionHeader(m_state->translate(QStringLiteral("actions")), m_actions));
    m_tileGrid = new DashboardTileGrid([this](const QuickActionTile& tile) { m_state->openTile(tile); }, m_actions);
    actions->addWidget(m_tileGrid);
    main->addWidget(m_actions);
    main->addWidget(financialOverview());
    // Takes up the spare height, so the sections stay at the top when the side column is the
    // taller one.
    main->addStretch(1);
    m_side = new QWidget(content);
    m_side->setObjectName(QStringLiteral("dashboardSide"));
    auto* side = new QVBoxLayout(m_side);
    side->setContentsMargins(0, 0, 0, 0);
    side->setSpacing(18);
    // A placeholder until the first renderSide(), which takes everything out of this layout and
    // ends it with a new stretch.
    side->addStretch(1);
    m_columns->addWidget(m_main, 1);
    m_columns->addWidget(m_side);
    m_scroll->setWidget(content);
    layout->addWidget(m_scroll);
    // In no layout, so it floats over the scroll area; applyWidth() has to centre it again
    // whenever the width changes.
    m_ring = new RefreshRing(m_home);
    // Pulled past its top, the page refreshes everything it shows.
    PullToRefresh::attach(m_scroll, [this] { pullToRefresh(); });
    return m_home;
}

void DashboardScreen::pullToRefresh()
{
    // The ring is stopped by refreshFinished, so it is started only if the refresh is still under
    // way. If it were started after a refresh that had already ended, no signal would come to stop
    // it.
    if (m_state->refresh() && m_state->refreshing())
        m_ring->setSpinning(true);
}

bool DashboardScreen::refreshRingShown() const
{
    // isVisible() also looks at the parents, so the answer is false while another page covers the
    // home page, even if the ring is still turning.
    return m_ring && m_ring->isVisible();
}

QWidget* DashboardScreen::sectionHeader(const QString& title, QWidget* parent)
{
    auto* header = new QWidget(parent);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    row->addWidget(glyphLabel(QStringLiteral("▦"), QColor::fromRgb(amber500), 16, header));
    auto* label = new QLabel(title, header);
    label->setFont(labelFont(font(), 11, true));
    row->addWidget(label, 1);
    return header;
}

// Marks a frame as a panel. The style sheet in applyTheme() selects by the property and not by the
// object name, so panels can have names of their own and still share fill, border and rounding. A
// name given before the call is kept, and one given after it replaces the default. The built-in
// frame is switched off because the sheet draws the border.
void DashboardScreen::panelDec(QFrame* panel) const
{
    panel->setObjectName(panel->objectName().isEmpty() ? QStringLiteral("dashboardPanel") : panel->objectName());
    panel->setProperty("dashboardPanel", true);
    panel->setFrameShape(QFrame::NoFrame);
}

// Creates three pages once: a ring for loading, an error panel with a retry button, and the
// figures. renderFinancial() chooses among them by the provider's status. The loading and error
// panels are small, the data page is tall, and renderFinancial() therefore changes the stack's
// height along with the page.
QWidget* DashboardScreen::financialOverview()
{
    m_financial = new QWidget(m_main);
    m_financial->setObjectName(QStringLiteral("dashboardFinancial"));
    auto* layout = new QVBoxLayout(m_financial);
    layout->setContentsMargins(0, 0, 0, 0);
    m_financialPages = new QStackedWidget(m_financial);
    layout->addWidget(m_financialPages);

    auto* loading = new QFrame(m_financialPages);
    panelDec(loading);
    loading->setMinimumHeight(120);
    auto* loadingLayout = new QVBoxLayout(loading);
    auto* spinner = new RefreshRing(loading);
    // A new ring is hidden, so it has to be started here to be seen when the loading page is on
    // top.
    spinner->setSpinning(true);
    loadingLayout->addWidget(spinner, 0, Qt::AlignCenter);
    m_loadingPanel = loading;

    auto* error = new QFrame(m_financialPages);
    panelDec(error);
    error->setObjectName(QStringLiteral("dashboardMetricsError"));
    auto* errorLayout = new QVBoxLayout(error);
    errorLayout->setContentsMargins(16, 24, 16, 24);
    errorLayout->setAlignment(Qt::AlignCenter);
    auto* glyph = new QLabel(error);
    // renderFinancial() looks up this label and the text below it by name and uses the result
    // without testing it, so a name changed here has to be changed there too. The glyph stays
    // empty until then, because its colour depends on the theme.
    glyph->setObjectName(QStringLiteral("errorGlyph"));
    errorLayout->addWidget(glyph, 0, Qt::AlignCenter);
    auto* noData = new QLabel(m_state->translate(QStringLiteral("noData")), error);
    noData->setObjectName(QStringLiteral("noDataText"));
    noData->setAlignment(Qt::AlignCenter);
    errorLayout->addWidget(noData);
    auto* retry = new QPushButton(m_state->translate(QStringLiteral("retry")), error);
    retry->setObjectName(QStringLiteral("metricsRetry"));
    retry->setFlat(true);
    retry->setCursor(Qt::PointingHandCursor);
    retry->setStyleSheet(themedSheet(QStringLiteral("QPushButton { color: @accent; font-weight: 600; border: none; padding: 4px 12px; }")));
    connect(retry, &QPushButton::clicked, this, [this] { m_state->retryMetrics(); });
    errorLayout->addWidget(retry, 0, Qt::AlignCenter);
    m_errorPanel = error;

    m_dataView = new QWidget(m_financialPages);
    auto* data = new QVBoxLayout(m_dataView);
    data->setContentsMargins(0, 0, 0, 0);
    data->setSpacing(16);
    // The row has a widget of its own, so that renderFinancial() can hide it as a whole through
    // the layout's parentWidget(). The data column then leaves no gap for it. The row of charts
    // below is built in the same way.
    auto* overviews = new QWidget(m_dataView);
    m_overviewRow = new QBoxLayout(QBoxLayout::LeftToRight, overviews);
    m_overviewRow->setContentsMargins(0, 0, 0, 0);
    m_overviewRow->setSpacing(16);
    // Aligned to the top, so a panel keeps its own height when its neighbour has more rows of
    // figures.
    m_overviewRow->addWidget(todayOverview(), 1, Qt::AlignTop);
    m_overviewRow->addWidget(businessOverview(), 1, Qt::AlignTop);
    data->addWidget(overviews);
    data->addWidget(profitBar());
    auto* charts = new QWidget(m_dataView);
    m_chartRow = new QBoxLayout(QBoxLayout::LeftToRight, charts);
    m_chartRow->setContentsMargins(0, 0, 0, 0);
    m_chartRow->setSpacing(16);
    // trendChart() returns the panel and hands out the chart through its last argument. Both are
    // kept, because renderFinancial() hides the panel but fills the chart.
    m_salesPanel = trendChart(QStringLiteral("↗"), emerald500, m_state->translate(QStringLiteral("sales")), blue500,
                              m_state->label(QStringLiteral("profit"), QStringLiteral("Profit")),
                              m_state->label(QStringLiteral("salesProfitChart"), QStringLiteral("Sales & Profit")), &m_salesChart);
    m_purchasePanel = trendChart(QStringLiteral("⛟"), amber500, m_state->translate(QStringLiteral("purchases")), violet500,
                                 m_state->label(QStringLiteral("stockInTransit"), QStringLiteral("Transit")),
                                 m_state->label(QStringLiteral("purchaseTransitChart"), QStringLiteral("Purchase & Transit")),
                                 &m_purchaseChart);
    m_salesChart->setObjectName(QStringLiteral("salesProfitChart"));
    m_purchaseChart->setObjectName(QStringLiteral("purchaseTransitChart"));
    m_chartRow->addWidget(m_salesPanel, 1);
    m_chartRow->addWidget(m_purchasePanel, 1);
    data->addWidget(charts);

    m_financialPages->addWidget(m_loadingPanel);
    m_financialPages->addWidget(m_errorPanel);
    m_financialPages->addWidget(m_dataView);
    return m_financial;
}

// Builds a titled panel and stores its new grid through the last argument; the panel owns the
// grid. m_dataView must exist before the call, as it becomes the parent. The grid is empty here,
// and renderFinancial() gives it its items.
QFrame* DashboardScreen::overviewPanel(QRgb accent, const QString& icon, const QString& title, MetricGrid** grid)
{
    auto* panel = new QFrame(m_dataView);
    panelDec(panel);
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(16, 14, 16, 14);
    column->setSpacing(12);
    auto* header = new QHBoxLayout;
    header->setSpacing(8);
    // The badge behind the glyph is the accent itself at 14 percent opacity, so it suits a light
    // and a dark surface alike.
    header->addWidget(glyphLabel(icon, QColor::fromRgb(accent), 26, panel, withAlpha(accent, 0.14)));
    auto* label = new ElidedLabel(title, panel);
    label->setFont(labelFont(font(), 11, true));
    header->addWidget(label, 1);
    column->addLayout(header);
    *grid = new MetricGrid(panel);
    (*grid)->setObjectName(QStringLiteral("metricGrid"));
    column->addWidget(*grid);
    return panel;
}

QFrame* DashboardScreen::todayOverview()
{
    m_today = overviewPanel(emerald500, QStringLiteral("▦"), m_state->label(QStringLiteral("todayOverview"), QStringLiteral("Today Overview")),
                            &m_todayGrid);
    // Set after the panel was decorated, so it replaces the default name. The panel look stays,
    // since it hangs on the property.
    m_today->setObjectName(QStringLiteral("todayOverview"));
    return m_today;
}

QFrame* DashboardScreen::businessOverview()
{
    m_business = overviewPanel(blue500, QStringLiteral("▣"),
                               m_state->label(QStringLiteral("businessOverview"), QStringLiteral("Business Overview")), &m_businessGrid);
    m_business->setObjectName(QStringLiteral("businessOverview"));
    return m_business;
}

QFrame* DashboardScreen::profitBar()
{
    m_profit = new QFrame(m_dataView);
    panelDec(m_profit);
    m_profit->setObjectName(QStringLiteral("profitBar"));
    auto* column = new QVBoxLayout(m_profit);
    column->setContentsMargins(16, 16, 16, 14);
    column->setSpacing(12);
    m_profitBand = new ProfitBand(m_profit);
    column->addWidget(m_profitBand);
    auto* captions = new QHBoxLayout;
    captions->setSpacing(8);
    // Gross profit, expenses, net profit: this order is repeated by the labels below, by the
    // colours in ProfitBand and by the values in renderFinancial(). Nothing but the position ties
    // an amount to its caption and its segment, so a change of order has to be made in all of
    // these places.
    const QRgb colours[] = {amber500, red500, emerald500};
    const QString labels[] = {m_state->label(QStringLiteral("grossProfit"), QStringLiteral("Gross Profit")),
                              m_state->translate(QStringLiteral("expenses")),
                              m_state->label(QStringLiteral("netProfit"), QStringLiteral("Net Profit"))};
    for (int i = 0; i < 3; ++i) {
        auto* caption = new QVBoxLayout;
        caption->setSpacing(2);
        auto* amount = new ElidedLabel(QString(), m_profit);
        amount->setFont(moneyFont(font(), 13));
        amount->setAlignment(Qt::AlignCenter);
        amount->setLayoutDirection(Qt::LeftToRight);
        amount->setStyleSheet(QStringLiteral("color: %1;").arg(QColor::fromRgb(colours[i]).name()));
        // renderFinancial() reads this list by position and casts the entries to ElidedLabel
        // without a check, so no other kind of widget may be added.
        m_profitAmounts.append(amount);
        auto* label = new ElidedLabel(labels[i], m_profit);
        label->setAlignment(Qt::AlignCenter);
        label->setStyleSheet(QStringLiteral("color: %1;").arg(QColor::fromRgb(colours[i]).name()));
        caption->addWidget(amount);
        caption->addWidget(label);
        captions->addLayout(caption, 1);
    }
    column->addLayout(captions);
    return m_profit;
}

QWidget* DashboardScreen::legendDot(QRgb colour, const QString& label, QWidget* parent)
{
    auto* entry = new QWidget(parent);
    auto* row = new QHBoxLayout(entry);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    auto* dot = new QLabel(entry);
    dot->setFixedSize(8, 8);
    // A radius of half the label's 8 pixels turns the square into a round dot.
    dot->setStyleSheet(QStringLiteral("background: %1; border-radius: 4px;").arg(QColor::fromRgb(colour).name()));
    auto* text = new QLabel(label, entry);
    text->setObjectName(QStringLiteral("legendText"));
    row->addWidget(dot);
    row->addWidget(text);
    // Keeps the entry no wider than its content, so the spare width of the line goes to the
    // stretch after the second entry and the two stay together.
    entry->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
    return entry;
}

// Builds a panel with a title, a legend and a chart of two series. The first colour also serves
// the title's glyph. The chart is returned through the last argument, stays owned by the panel,
// and has its series but no values when this returns.
QFrame* DashboardScreen::trendChart(const QString& icon, QRgb firstColour, const QString& firstLabel, QRgb secondColour,
                                    const QString& secondLabel, const QString& title, BarChartWidget** chart)
{
    auto* panel = new QFrame(m_dataView);
    panelDec(panel);
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(16, 14, 16, 12);
    column->setSpacing(10);
    auto* header = new QHBoxLayout;
    header->setSpacing(8);
    header->addWidget(glyphLabel(icon, QColor::fromRgb(firstColour), 26, panel, withAlpha(firstColour, 0.14)));
    auto* heading = new ElidedLabel(title, panel);
    heading->setFont(labelFont(font(), 11, true));
    header->addWidget(heading, 1);
    column->addLayout(header);
    // The legend on a line of its own: beside the title it cut a two-word title short.
    auto* legend = new QHBoxLayout;
    legend->setSpacing(12);
    // The title starts after a badge of 26 pixels and a gap of 8, and 26 + 8 = 34 puts the first
    // dot of the legend right below it.
    legend->addSpacing(34);
    legend->addWidget(legendDot(firstColour, firstLabel, panel));
    legend->addWidget(legendDot(secondColour, secondLabel, panel));
    legend->addStretch();
    column->addLayout(legend);
    *chart = new BarChartWidget(panel);
    (*chart)->setMinimumHeight(190);
    // Names and colours of the series are set once, here. The later fills start from a copy of the
    // chart's data and replace the labels and values, so what is set here lasts. The chart's own
    // legend is off because the line above already shows it.
    BarChartData empty;
    empty.series = {{firstLabel, QColor::fromRgb(firstColour)}, {secondLabel, QColor::fromRgb(secondColour)}};
    empty.legend = false;
    (*chart)->setData(empty, false);
    column->addWidget(*chart);
    return panel;
}

// Redraws the page from the state and is the slot for its changed signal. Tabs and chip are drawn
// in all cases, then one of three pages is chosen: the notice, the transactions tab or the home
// page. The home page is filled only when it is the one on top; when the user returns to it, the
// change of tab leads here again.
void DashboardScreen::render()
{
    m_state->refreshBaseCurrency();
    renderTabs();
    renderChip();
    // A missing reporting year outweighs the chosen tab. The transactions tab is dropped as well,
    // so it is built anew once there is a year to show.
    if (m_state->noReportingYear()) {
        showTransactions(false);
        m_pages->setCurrentWidget(m_notice);
        return;
    }
    if (m_state->tabIndex() == 1) {
        showTransactions(true);
        return;
    }
    showTransactions(false);
    m_pages->setCurrentWidget(m_home);
    renderHome();
}

void DashboardScreen::showTransactions(bool shown)
{
    // The tab is made at its first showing and not with the page. Without a hook, or when the hook
    // returns null, the stack stays on the page it had, and the next redraw asks the hook again.
    if (shown && !m_transactions && m_hooks.makeTransactionsTab) {
        m_transactions = m_hooks.makeTransactionsTab(m_pages);
        if (m_transactions)
            m_pages->addWidget(m_transactions);
    }
    if (shown && m_transactions) {
        m_pages->setCurrentWidget(m_transactions);
        return;
    }
    // Leaving the tab drops it: coming back starts it again from the working year.
    if (!shown && m_transactions) {
        // removeWidget() takes the page out of the stack without deleting it. Deletion waits for
        // the event loop, because this may run inside a signal that began in the tab itself, while
        // the pointer is cleared at once so that the next showing makes a new tab.
        m_pages->removeWidget(m_transactions);
        m_transactions->deleteLater();
        m_transactions = nullptr;
    }
}

void DashboardScreen::renderTabs()
{
    const ThemeColors colours = ThemeColors::of(this);
    for (int i = 0; i < m_tabs.size(); ++i) {
        QAbstractButton* tab = m_tabs[i];
        const bool selected = i == m_state->tabIndex();
        // Accent and glyph come from the properties set in tabButton(). The selected tab shows its
        // icon in the full accent, and the others at 60 percent.
        const QRgb accent = tab->property("accent").value<QRgb>();
        const QColor glyphColour = selected ? QColor::fromRgb(accent) : withAlpha(accent, 0.6);
        tab->setIcon(QIcon(glyphPixmap(tab->property("glyph").toString(), glyphColour, 16)));
        // An unselected tab has a transparent line of the same 2 pixels instead of none, so its
        // text does not jump when it is selected.
        tab->setStyleSheet(QStringLiteral("QToolButton { border: none; border-bottom: 2px solid %1; color: %2; padding: 0 10px; "
                                          "font-weight: %3; background: transparent; }")
                               .arg(selected ? QColor::fromRgb(accent).name() : QStringLiteral("transparent"),
                                    selected ? QColor::fromRgb(accent).name() : colours.muted.name(),
                                    selected ? QStringLiteral("600") : QStringLiteral("400")));
    }
}

void DashboardScreen::renderChip()
{
    const FiscalYearChip chip = m_state->chip();
    m_chip->setVisible(chip.visible);
    // A hidden chip keeps its former text and icon, which nobody sees; they are set again when it
    // comes back.
    if (!chip.visible)
        return;
    const QColor colour = QColor::fromRgb(chip.coversToday ? indigo500 : amber500);
    QIcon icon;
    switch (chip.icon) {
    case FiscalYearChip::Icon::eventBusy:
        icon = calendarBusyIcon(colour, 16);
        break;
    case FiscalYearChip::Icon::lock:
        icon = lockIcon(colour, 16);
        break;
    case FiscalYearChip::Icon::eventNote:
        icon = calendarIcon(colour, 16);
        break;
    case FiscalYearChip::Icon::history:
        icon = QIcon(glyphPixmap(QStringLiteral("↺"), colour, 16));
        break;
    }
    m_chip->setIcon(icon);
    // An icon cannot be asked what it shows, so the kind is also stored as a number that can be
    // read from outside.
    m_chip->setProperty("iconKind", int(chip.icon));
    const QFontMetrics metrics(m_chip->font());
    // The name is cut to 180 pixels first and the arrow added afterwards, so a long name never
    // costs the arrow. The full text remains in the accessible name.
    m_chip->setText(metrics.elidedText(chip.text, Qt::ElideRight, 180) + QStringLiteral(" ▾"));
    m_chip->setAccessibleName(chip.text);
    m_chip->setToolTip(chip.tooltip);
    m_chip->setStyleSheet(QStringLiteral("QToolButton { color: %1; border: 1px solid %1; background: %2; border-radius: 14px; "
                                         "padding: 3px 10px; font-weight: 600; }")
                              .arg(colour.name(), rgba(withAlpha(colour.rgb(), 0.10))));
}

void DashboardScreen::renderHome()
{
    const DashboardSections sections = m_state->sections();
    // An empty list stands for a section that is switched off as well as for one without tiles. In
    // both cases the header disappears together with the grid.
    const std::vector<QuickActionTile> tiles = sections.quickActions ? m_state->tiles() : std::vector<QuickActionTile>{};
    m_actions->setVisible(!tiles.empty());
    m_tileGrid->setTiles(tiles);
    m_financial->setVisible(sections.financial());
    // The side column is rebuilt before applyWidth(), which then sets the width of the column and
    // the direction of the rows for the sections now visible.
    renderSide();
    if (sections.financial())
        renderFinancial();
    applyWidth();
}

// Chooses the page by the provider's status and, when figures are ready, hands them to the widgets
// built in financialOverview(). The loading and failed cases return early and leave the data page
// untouched. Sections the user may not see are hidden and get no new values, so hiding and filling
// follow the same conditions.
void DashboardScreen::renderFinancial()
{
    const DashboardMetricsProvider& provider = m_state->metrics();
    if (provider.status() == DashboardMetricsProvider::Status::loading) {
        m_financialPages->setCurrentWidget(m_loadingPanel);
        // A stacked widget takes its size from its largest page, so without a fixed height the
        // small loading panel would stand in a space made for the charts. The error case does the
        // same.
        m_financialPages->setFixedHeight(m_loadingPanel->sizeHint().height());
        return;
    }
    const ThemeColors colours = ThemeColors::of(this);
    if (provider.status() == DashboardMetricsProvider::Status::failed) {
        // Logged once per failure, not on every drawing of the panel.
        if (provider.error() != m_loggedError) {
            // Remembering the text is what prevents repeated entries, as this branch runs on each
            // redraw while the failure lasts. A different error text is logged at once.
            m_loggedError = provider.error();
            logDebug("Dashboard", QStringLiteral("metrics failed: %1").arg(provider.error()));
        }
        m_errorPanel->findChild<QLabel*>(QStringLiteral("errorGlyph"))->setPixmap(glyphPixmap(QStringLiteral("⚠"), colours.danger, 28));
        m_errorPanel->findChild<QLabel*>(QStringLiteral("noDataText"))->setStyleSheet(QStringLiteral("color: %1;").arg(colours.muted.name()));
        m_financialPages->setCurrentWidget(m_errorPanel);
        m_financialPages->setFixedHeight(m_errorPanel->sizeHint().height());
        return;
    }
    // Forgotten after a success, so the same error is logged again if it returns later.
    m_loggedError.clear();
    m_financialPages->setCurrentWidget(m_dataView);
    // setFixedHeight() sets both the minimum and the maximum. Both have to be released here, or
    // the data page would be squeezed into the height of the loading or error panel.
    m_financialPages->setMinimumHeight(0);
    m_financialPages->setMaximumHeight(QWIDGETSIZE_MAX);
    const DashboardSections sections = m_state->sections();
    const DashboardMetrics& metrics = provider.metrics();
    const bool profit = sections.profit();
    m_today->setVisible(sections.today);
    m_business->setVisible(sections.business);
    // Hides the widget around the two panels when neither is shown, so no empty row with its
    // spacing remains above the profit bar.
    m_overviewRow->parentWidget()->setVisible(sections.today || sections.business);
    if (sections.today)
        m_todayGrid->setItems(todayOverviewItems(metrics, sections, m_state->environment().translate), colours);
    if (sections.business)
        m_businessGrid->setItems(businessOverviewItems(metrics, sections, m_state->environment().translate), colours);
    m_profit->setVisible(profit);
    if (profit) {
        // The band gets whole-number shares and the labels below get the exact amounts, both from
        // the same three figures in the same order.
        m_profitBand->setFlex(profitBarFlex(metrics.plGrossProfit, metrics.plExpenses, metrics.plNetProfit));
        const double values[] = {metrics.plGrossProfit, metrics.plExpenses, metrics.plNetProfit};
        for (int i = 0; i < 3; ++i)
            static_cast<ElidedLabel*>(m_profitAmounts[i])->setText(dashboardMoney(values[i]));
    }
    m_chartRow->parentWidget()->setVisible(sections.chartRow());
    m_salesPanel->setVisible(sections.salesChart());
    m_purchasePanel->setVisible(sections.purchaseChart());
    if (sections.chartRow()) {
        const TranslateFunction& translate = m_state->environment().translate;
        // Starts from a copy of the chart's present data, so the series names and colours set in
        // trendChart() are kept. Labels, values and the axis made from them are replaced.
        const auto fill = [&](BarChartWidget* chart, const TrendSeries& trend) {
            BarChartData data = chart->data();
            data.groupLabels = trend.dayLabels;
            data.values = trend.values;
            // The values of both series go into one list, because both are drawn against a single
            // axis. An axis taken from one series could cut off the bars of the other.
            std::vector<double> all;
            for (const auto& group : trend.values)
                all.insert(all.end(), group.begin(), group.end());
            data.axis = barChartAxis(all);
            // An axis below 4 (an empty week runs 0 to 1) steps in fractions the rounded labels
            // would read as repeats.
            const bool fractional = data.axis.max - data.axis.min < 4.0;
            // A tick at 0.25 is written as 0.25 on a short axis, while a long axis uses the
            // shortened money text. The flag is captured by value because the function is kept in
            // the chart's data after this call has ended.
            data.axisLabel = [fractional](double v) { return fractional ? QString::number(v, 'g', 2) : dashboardShortMoney(v); };
            data.valueLabel = [](double v) { return dashboardMoney(v); };
            data.barWidth = 10;
            data.legend = false;
            // Redraws caused by something else, such as a reminder, leave the chart alone. The
            // axis needs no comparison of its own, since it is computed from the values.
            if (data.values != chart->data().values || data.groupLabels != chart->data().groupLabels)
                chart->setData(std::move(data), m_chartsFilled);
        };
        // A hidden chart holds no figures either.
        if (sections.salesChart())
            fill(m_salesChart, salesProfitSeries(metrics.dailySeries, translate));
        if (sections.purchaseChart())
            fill(m_purchaseChart, purchaseTransitSeries(metrics.dailySeries, translate));
        // Set after both charts, so when both are filled in the first pass both are given false,
        // and later fills are given true.
        m_chartsFilled = true;
    }
}

// Arranges the page for its present width. It runs after a redraw of the home page, on resizing,
// on showing and after a change of the layout direction, and calling it again with the same width
// changes nothing.
void DashboardScreen::applyWidth()
{
    // The page's own width decides, so that a scroll bar coming and going never flips it.
    const bool wide = dashboardIsWide(width());
    // Remembered for resizeEvent(), which compares it to find out whether the limit was crossed.
    m_wide = wide;
    if (wide) {
        m_columns->setDirection(QBoxLayout::LeftToRight);
        m_columns->setSpacing(20);
        m_side->setFixedWidth(kDashboardSideWidth);
    } else {
        m_columns->setDirection(QBoxLayout::TopToBottom);
        m_columns->setSpacing(18);
        // setFixedWidth() set the minimum and the maximum in the wide layout. Both are released
        // here, so that the side column can fill the page's width when it stands below the main
        // one.
        m_side->setMinimumWidth(0);
        m_side->setMaximumWidth(QWIDGETSIZE_MAX);
    }
    // The overviews and the charts stand side by side in the wide layout, stacked otherwise.
    const QBoxLayout::Direction row = wide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom;
    // Turning the direction moves the panels without removing them from the layout, so their
    // contents and visibility are kept.
    m_overviewRow->setDirection(row);
    m_chartRow->setDirection(row);
    if (m_ring)
        m_ring->move((m_home->width() - m_ring->width()) / 2, 8);
}

// Sets the colours that live in the page's style sheet, its palette and the charts. Pictures and
// labels with a sheet of their own are coloured during render(), so a new theme needs both;
// changeEvent() sees to that.
void DashboardScreen::applyTheme()
{
    const ThemeColors colours = ThemeColors::of(this);
    const QString signature = colours.surface.name() + colours.border.name() + colours.background.name();
    if (signature == m_themeSignature)
        return;
    // Stored before the palette and the sheet are set, because both calls send change events that
    // bring changeEvent() back here. The comparison above then ends the second call; without it
    // the two would call each other without end.
    m_themeSignature = signature;
    QPalette page = palette();
    // The page fills its own background from this role, as switched on in the constructor.
    page.setColor(QPalette::Window, colours.background);
    setPalette(page);
    setStyleSheet(QStringLiteral("QFrame[dashboardPanel=\"true\"] { background: %1; border: 1px solid %2; border-radius: 12px; }"
                                 "QWidget#dashboardTabStrip { border-bottom: 1px solid %2; }"
                                 "QWidget#dashboardContent { background: %3; }"
                                 "QLabel#legendText { color: %4; }")
                      .arg(colours.surface.name(), colours.border.name(), colours.background.name(), colours.muted.name()));
    // The charts paint themselves and do not read the style sheet, so they get their colours and
    // fonts as a record of their own.
    BarChartLook look;
    look.grid = colours.border;
    look.muted = colours.muted;
    look.text = colours.text;
    look.tooltipFill = colours.surfaceAlt;
    look.tooltipBorder = colours.border;
    look.labelFont = labelFont(font(), 8);
    look.valueFont = moneyFont(font(), 9.5);
    for (BarChartWidget* chart : {m_salesChart, m_purchaseChart})
        if (chart)
            chart->setLook(look);
}

QList<QAbstractButton*> DashboardScreen::tileButtons() const
{
    return m_tileGrid->buttons();
}

void DashboardScreen::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Read before applyWidth() overwrites it. The side cards are rebuilt only when the page
    // crosses the limit between wide and narrow, and not on each step while a window is being
    // dragged.
    const bool wasWide = m_wide;
    applyWidth();
    // The side cards are laid out for the column's width (the connect pill beside its title or under it).
    if (m_wide != wasWide && m_side && m_state->sections().side())
        renderSide();
}

void DashboardScreen::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    applyWidth();
    // A page that is hidden and shown again gets further show events; the flag keeps the notice to
    // the first one.
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    // After the first frame, once: the notice of an update just installed.
    QPointer<DashboardScreen> self(this);
    QTimer::singleShot(0, this, [self] {
        if (self)
            self->m_state->announceUpdateIfJustUpdated();
    });
}

void DashboardScreen::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // A new palette or style first renews the sheet. Icons and label colours were fixed when they
    // were drawn, so a new palette also needs a redraw. That is put off to the event loop, so the
    // cards are not replaced while Qt is still passing the event on to the child widgets.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) {
        applyTheme();
        if (event->type() == QEvent::PaletteChange)
            QTimer::singleShot(0, this, [this] { render(); });
    }
    if (event->type() == QEvent::LayoutDirectionChange)
        applyWidth();
}

// ---- The side column ----

namespace {

// A row that reacts to a tap anywhere on it, tinted while the pointer is over it.
class TapRow : public QFrame {
public:
    // An empty callback makes a plain row without the hand cursor. The reminder and currency cards
    // use that for users who may not edit.
    TapRow(std::function<void()> onTap, QWidget* parent)
        : QFrame(parent)
        , m_onTap(std::move(onTap))
    {
        if (m_onTap)
            setCursor(Qt::PointingHandCursor);
    }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        // Letting go outside the row cancels the tap, as with a button. The position is checked
        // before the event is passed on, and the callback comes last, because it may open a dialog
        // or redraw the card this row belongs to.
        const bool tapped = rect().contains(event->position().toPoint());
        QFrame::mouseReleaseEvent(event);
        if (tapped)
            runTapCopy(m_onTap);
    }

private:
    std::function<void()> m_onTap;
};

// The two forms mark rank: filled in the accent with white text for the main action of a card,
// outlined on a transparent ground for a secondary one. The glyph is drawn in the colour that
// matches the form, since a picture does not take its colour from the sheet.
QPushButton* greenButton(const QString& glyph, const QString& label, bool outlined, QWidget* parent)
{
    auto* button = new QPushButton(label, parent);
    button->setCursor(Qt::PointingHandCursor);
    button->setAccessibleName(label);
    button->setIcon(QIcon(glyphPixmap(glyph, outlined ? QColor::fromRgb(emerald500) : QColor::fromRgb(white), 16)));
    button->setStyleSheet(outlined ? themedSheet(QStringLiteral("QPushButton { color: @accent; border: 1px solid @accent; border-radius: 8px; "
                                                                "padding: 7px 10px; font-weight: 600; background: transparent; }"
                                                                "QPushButton:disabled { opacity: 0.5; }"))
                                   : themedSheet(QStringLiteral("QPushButton { color: white; background: @accent; border: none; "
                                                                "border-radius: 8px; padding: 8px 10px; font-weight: 600; }"
                                                                "QPushButton:disabled { background: rgba(16,185,129,0.45); }")));
    return button;
}

// Wrapping makes the height depend on the width, so the card grows when the column gets narrower.
// The size is in pixels and goes into the label's own sheet along with the colour.
QLabel* wrappedText(const QString& text, const QColor& colour, int pixelSize, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    label->setStyleSheet(QStringLiteral("color: %1; font-size: %2px; background: transparent; border: none;").arg(colour.name()).arg(pixelSize));
    return label;
}

} // namespace

// Builds the frame shared by most side cards. Callers rely on its structure: the panel's layout is
// a QVBoxLayout whose first item is the header row, with the glyph at place 0 and the heading at
// place 1. localServerCard() reaches into that row, so a change here has to be followed there.
QFrame* DashboardScreen::sidePanel(const QString& name, const QString& icon, const QString& title)
{
    auto* panel = new QFrame(m_side);
    panel->setObjectName(name);
    panelDec(panel);
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(12);
    auto* header = new QHBoxLayout;
    header->setSpacing(8);
    header->addWidget(glyphLabel(icon, QColor::fromRgb(emerald500), 18, panel));
    auto* heading = new ElidedLabel(title, panel);
    heading->setFont(labelFont(font(), 10.5, true));
    heading->setStyleSheet(QStringLiteral("background: transparent; border: none;"));
    header->addWidget(heading, 1);
    column->addLayout(header);
    return panel;
}

QWidget* DashboardScreen::sideCard(const QString& name) const
{
    // Cards replaced by renderSide() remain children until the event loop deletes them, so two
    // cards of one name can exist for a moment. The old one has been hidden, and skipping hidden
    // children finds the new one.
    for (QWidget* child : m_side->findChildren<QWidget*>(name, Qt::FindDirectChildrenOnly))
        if (!child->isHidden())
            return child;
    return nullptr;
}

void DashboardScreen::renderSide()
{
    auto* layout = static_cast<QVBoxLayout*>(m_side->layout());
    // takeAt() hands over the layout item, which has to be deleted here; the card in it belongs to
    // m_side. The card is hidden at once and deleted later, because this redraw may have been
    // started by a click on a button inside it. The stretch at the end has no widget and just
    // loses its item.
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
    const DashboardSections sections = m_state->sections();
    if (sections.system) {
        // An offered update goes to the top of the column. Without one, the line for checking by
        // hand closes the system group instead, so the two are never shown together.
        const std::optional<AppUpdateInfo> update = m_state->offeredUpdate();
        if (update)
            layout->addWidget(updateCard(*update));
        layout->addWidget(localServerCard());
        layout->addWidget(notifications(m_state->syncState()));
        if (!update)
            layout->addWidget(updateCheckLine());
    }
    if (sections.reminders)
        layout->addWidget(reminders());
    if (sections.expiry)
        layout->addWidget(expiryAlerts());
    if (sections.currencies)
        layout->addWidget(currenciesCard());
    // Shown now rather than at the layout's next turn, so the column is never found empty.
    for (int i = 0; i < layout->count(); ++i)
        if (QWidget* card = layout->itemAt(i)->widget())
            card->show();
    layout->addStretch(1);
    // With no side section allowed the column is hidden, and the main column gets the full width.
    m_side->setVisible(sections.side());
}

QWidget* DashboardScreen::updateCard(const AppUpdateInfo& update)
{
    const ThemeColors colours = ThemeColors::of(this);
    auto* card = new QFrame(m_side);
    card->setObjectName(QStringLiteral("updateCard"));
    // The selector names this card. A QLabel is a QFrame too, so a rule without the name would
    // draw the border around the labels inside as well.
    card->setStyleSheet(QStringLiteral("QFrame#updateCard { background: %1; border: 1px solid %2; border-radius: 10px; }")
                            .arg(rgba(withAlpha(emerald500, 0.06)), rgba(withAlpha(emerald500, 0.35))));
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(16, 14, 16, 14);
    column->setSpacing(8);
    auto* header = new QHBoxLayout;
    header->addWidget(glyphLabel(QStringLiteral("⟳"), QColor::fromRgb(emerald500), 18, card));
    auto* title = new ElidedLabel(m_state->translate(QStringLiteral("updateAvailable")), card);
    title->setFont(labelFont(font(), 10.5, true));
    header->addWidget(title, 1);
    // Both texts are filled in by one call, so a percent sign in the first version is not taken
    // for the second place. The fixed direction below keeps the old version on the left of the
    // arrow on right-to-left pages.
    auto* versions = new QLabel(QStringLiteral("v%1 → v%2").arg(update.installedVersion, update.version), card);
    versions->setFont(moneyFont(font(), 8.5, false));
    versions->setLayoutDirection(Qt::LeftToRight);
    versions->setStyleSheet(QStringLiteral("color: %1; background: transparent; border: none;").arg(QColor::fromRgb(emerald500).name()));
    header->addWidget(versions);
    column->addLayout(header);
    if (!update.title.isEmpty()) {
        auto* name = wrappedText(update.title, colours.text, 13, card);
        name->setObjectName(QStringLiteral("updateTitle"));
        column->addWidget(name);
    }
    // The notes may be absent or hold nothing but blanks; neither leaves an empty line in the
    // card.
    if (update.notes && !update.notes->trimmed().isEmpty()) {
        auto* notes = wrappedText(update.notes->trimmed(), colours.muted, 12, card);
        notes->setObjectName(QStringLiteral("updateNotes"));
        column->addWidget(notes);
    }
    auto* button = greenButton(QStringLiteral("⤓"), m_state->translate(QStringLiteral("updateNow")), false, card);
    button->setObjectName(QStringLiteral("updateNow"));
    // The lambda keeps a copy of the update, because the one passed in belongs to the redraw and
    // is gone before a click can come.
    connect(button, &QPushButton::clicked, this, [this, update] { startUpdate(update); });
    column->addWidget(button);
    return card;
}

// Without a hook the button does nothing. The hook gets the page, which can serve as parent for
// what it opens.
void DashboardScreen::startUpdate(const AppUpdateInfo& update)
{
    if (m_hooks.startUpdate)
        m_hooks.startUpdate(this, update);
}

QWidget* DashboardScreen::updateCheckLine()
{
    const ThemeColors colours = ThemeColors::of(this);
    auto* line = new QWidget(m_side);
    line->setObjectName(QStringLiteral("updateCheckLine"));
    auto* row = new QHBoxLayout(line);
    row->setContentsMargins(4, 0, 4, 0);
    row->setSpacing(6);
    row->addWidget(glyphLabel(QStringLiteral("✓"), colours.muted, 14, line));
    // The text is chosen when the line is built. It changes from checking to up to date because
    // the next redraw builds the line again.
    auto* text = new ElidedLabel(m_state->translate(m_state->updateChecking() ? QStringLiteral("checkingForUpdates")
                                                                               : QStringLiteral("upToDate")),
                                 line);
    text->setObjectName(QStringLiteral("updateCheckText"));
    text->setStyleSheet(QStringLiteral("color: %1;").arg(colours.muted.name()));
    row->addWidget(text, 1);
    auto* check = new QPushButton(m_state->translate(QStringLiteral("checkForUpdates")), line);
    check->setObjectName(QStringLiteral("checkForUpdates"));
    check->setFlat(true);
    check->setCursor(Qt::PointingHandCursor);
    check->setStyleSheet(themedSheet(QStringLiteral("QPushButton { color: @accent; background: transparent; border: none; font-size: 12px; "
                                                 "font-weight: 600; padding: 2px 6px; }"
                                                 "QPushButton:hover { text-decoration: underline; }")));
    connect(check, &QPushButton::clicked, this, [this] { m_state->checkForUpdates(); });
    row->addWidget(check);
    return line;
}

QAbstractButton* DashboardScreen::pillButton(const QString& icon, const QString& label, std::function<void()> action, QWidget* parent)
{
    const ThemeColors colours = ThemeColors::of(this);
    auto* button = new QToolButton(parent);
    button->setObjectName(QStringLiteral("pillButton"));
    button->setText(label);
    button->setAccessibleName(label);
    button->setToolTip(label);
    button->setIcon(QIcon(glyphPixmap(icon, colours.muted, 14)));
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setCursor(Qt::PointingHandCursor);
    // The pill is never stretched beyond its text, so localServerCard() can use its size hint as
    // the width it will really take.
    button->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    button->setStyleSheet(QStringLiteral("QToolButton { background: %1; border: 1px solid %2; border-radius: 14px; padding: 3px 10px; "
                                         "color: %3; font-size: 12px; font-weight: 600; }"
                                         "QToolButton:hover { background: %4; }")
                              .arg(colours.surfaceAlt.name(), colours.border.name(), colours.text.name(),
                                   rgba(withAlpha(emerald500, 0.10))));
    // The action is copied into the lambda and may be empty, in which case a click has no effect.
    connect(button, &QToolButton::clicked, this, [action] {
        if (action)
            action();
    });
    return button;
}

// Shows whether the local server is running and offers the way to another device. The header made
// by sidePanel() is changed afterwards: its glyph is recoloured by the server's state, and the
// connect pill joins it if there is room. That decision holds for one width, which is why
// resizeEvent() has the card rebuilt when the layout changes.
QWidget* DashboardScreen::localServerCard()
{
    const ThemeColors colours = ThemeColors::of(this);
    const DashboardHostState host = m_state->hostState();
    QFrame* card = sidePanel(QStringLiteral("localServerCard"), QStringLiteral("⇌"), m_state->translate(QStringLiteral("localServer")));
    auto* column = static_cast<QVBoxLayout*>(card->layout());
    auto* header = static_cast<QHBoxLayout*>(column->itemAt(0)->layout());
    static_cast<QLabel*>(header->itemAt(0)->widget())
        ->setPixmap(glyphPixmap(QStringLiteral("⇌"), host.running ? QColor::fromRgb(emerald500) : colours.muted, 18));
    QAbstractButton* connectPill = pillButton(QStringLiteral("⚭"), m_state->translate(QStringLiteral("connectToAnotherDevice")),
                                              [this] { openConnectScreen(); }, card);
    // Beside the title when both fit the card, else on a line of its own under the status.
    const int cardWidth = (dashboardIsWide(width()) ? kDashboardSideWidth : width() - 40) - 32;
    QWidget* heading = header->itemAt(1)->widget();
    // Style sheet fonts and paddings take effect when a widget is polished, which normally happens
    // at its first showing. Without this, the measurements below would use the plain font and come
    // out wrong.
    heading->ensurePolished();
    connectPill->ensurePolished();
    QWidget* glyph = header->itemAt(0)->widget();
    // Adds up the glyph, the title, the pill and the two gaps, with 4 pixels to spare. The title
    // is measured as text, because its label can shrink and would be shortened if the pill were
    // placed beside it without enough room.
    const int needed = glyph->sizeHint().width() + header->spacing()
                       + QFontMetrics(heading->font()).horizontalAdvance(m_state->translate(QStringLiteral("localServer"))) + 4
                       + header->spacing() + connectPill->sizeHint().width();
    const bool pillBeside = needed <= cardWidth;
    if (pillBeside)
        header->addWidget(connectPill);
    auto* status = new QHBoxLayout;
    status->setSpacing(8);
    auto* dot = new QLabel(card);
    dot->setFixedSize(8, 8);
    dot->setStyleSheet(QStringLiteral("background: %1; border-radius: 4px; border: none;")
                           .arg(host.running ? QColor::fromRgb(emerald500).name() : rgba(withAlpha(colours.muted.rgb(), 0.5))));
    status->addWidget(dot);
    auto* text = new ElidedLabel(localServerStatusText(host.running, host.address, host.port, m_state->environment().translate), card);
    text->setObjectName(QStringLiteral("localServerStatus"));
    text->setStyleSheet(QStringLiteral("color: %1; background: transparent; border: none;").arg(colours.muted.name()));
    status->addWidget(text, 1);
    column->addLayout(status);
    if (!pillBeside)
        column->addWidget(connectPill, 0, Qt::AlignLeading);
    return card;
}

// Opens the screen for connecting through the hook and asks about signing out only if a device was
// reached. An empty result means that nothing was connected, and the page stays as it is.
void DashboardScreen::openConnectScreen()
{
    if (!m_hooks.openConnectScreen)
        return;
    // The hook may run an event loop of its own, during which this page can be destroyed. The
    // guard is therefore tested before anything of the page is used again.
    QPointer<DashboardScreen> self(this);
    const std::optional<AccountMeta> reached = m_hooks.openConnectScreen(this);
    if (!self || !reached)
        return;
    showReconnectPrompt();
}

// Asks whether to sign out now, through the hook if there is one and otherwise with a dialog built
// here. Both ways end in the same yes or no, and a yes is passed on to signOutToBusinessList.
void DashboardScreen::showReconnectPrompt()
{
    QPointer<DashboardScreen> self(this);
    bool signOut = false;
    if (m_hooks.askReconnect) {
        signOut = m_hooks.askReconnect(this);
    } else {
        const ThemeColors colours = ThemeColors::of(this);
        OwnedDialog<QDialog> dialog(this);
        dialog->setObjectName(QStringLiteral("reconnectPrompt"));
        dialog->setWindowTitle(m_state->translate(QStringLiteral("connectedSuccessfully")));
        dialog->setStyleSheet(QStringLiteral("QDialog { background: %1; }").arg(colours.surface.name()));
        auto* column = new QVBoxLayout(dialog.get());
        column->setContentsMargins(24, 20, 24, 16);
        column->setSpacing(12);
        column->addWidget(glyphLabel(QStringLiteral("✓"), QColor::fromRgb(emerald500), 36, dialog.get()), 0, Qt::AlignCenter);
        auto* title = new QLabel(m_state->translate(QStringLiteral("connectedSuccessfully")), dialog.get());
        title->setFont(labelFont(font(), 12, true));
        title->setAlignment(Qt::AlignCenter);
        column->addWidget(title);
        column->addWidget(wrappedText(m_state->translate(QStringLiteral("connectedGoToAccountList")), colours.muted, 13, dialog.get()));
        auto* buttons = new QHBoxLayout;
        buttons->addStretch(1);
        auto* later = new QPushButton(m_state->translate(QStringLiteral("later")), dialog.get());
        later->setFlat(true);
        connect(later, &QPushButton::clicked, dialog.get(), &QDialog::reject);
        auto* logOut = greenButton(QStringLiteral("⇥"), m_state->translate(QStringLiteral("logOutNow")), false, dialog.get());
        connect(logOut, &QPushButton::clicked, dialog.get(), &QDialog::accept);
        buttons->addWidget(later);
        buttons->addWidget(logOut);
        column->addLayout(buttons);
        // Closing the window or pressing Escape counts as rejecting, just like the button for
        // later, so nobody is signed out without choosing it.
        signOut = dialog.exec() == QDialog::Accepted;
    }
    // The guard comes first, because m_hooks belongs to the page, and the page may have gone while
    // the question was open.
    if (!self || !signOut)
        return;
    if (m_hooks.signOutToBusinessList)
        m_hooks.signOutToBusinessList();
}

// Builds the card for cloud sync and local backup. syncCardText() chooses the texts and is also
// told whether linking is available; its offersLink then decides which of two jobs the filled
// button gets. The local backup below works apart from that and has its own button.
QWidget* DashboardScreen::notifications(const DashboardSyncState& sync)
{
    const ThemeColors colours = ThemeColors::of(this);
    const SyncCardText text = syncCardText(sync, m_state->environment().translate, static_cast<bool>(m_state->environment().linkToCloud));
    QFrame* card = sidePanel(QStringLiteral("syncBackupCard"), QStringLiteral("☁"),
                             m_state->label(QStringLiteral("syncAndBackup"), QStringLiteral("Sync to Cloud Backup")));
    auto* column = static_cast<QVBoxLayout*>(card->layout());
    auto* status = new QHBoxLayout;
    status->setSpacing(6);
    status->addWidget(glyphLabel(text.allSynced ? QStringLiteral("✓") : QStringLiteral("⇡"), colours.muted, 14, card));
    auto* statusText = new ElidedLabel(text.status, card);
    statusText->setObjectName(QStringLiteral("syncStatusText"));
    statusText->setStyleSheet(QStringLiteral("color: %1; background: transparent; border: none;").arg(colours.muted.name()));
    status->addWidget(statusText, 1);
    column->addLayout(status);
    auto* box = new QFrame(card);
    box->setObjectName(QStringLiteral("syncBox"));
    box->setStyleSheet(QStringLiteral("QFrame#syncBox { background: %1; border: 1px solid %2; border-radius: 8px; }")
                           .arg(rgba(withAlpha(emerald500, 0.10)), rgba(withAlpha(emerald500, 0.25))));
    auto* inner = new QVBoxLayout(box);
    inner->setContentsMargins(12, 10, 12, 10);
    inner->setSpacing(8);
    auto* message = wrappedText(text.message, colours.text, 12, box);
    message->setObjectName(QStringLiteral("syncMessage"));
    inner->addWidget(message);
    auto* syncNow = greenButton(QStringLiteral("⇡"), text.button, false, box);
    syncNow->setObjectName(QStringLiteral("syncNow"));
    if (text.offersLink) {
        // The button changes its name with its job, so a lookup for the sync button does not find
        // the one that links.
        syncNow->setObjectName(QStringLiteral("linkToCloud"));
        // After the click returns: the dialog's answer redraws this card.
        connect(syncNow, &QPushButton::clicked, this, [this] {
            // The page is the context of the queued call, so Qt drops the call if the page is
            // destroyed before its turn comes.
            QMetaObject::invokeMethod(
                this, [this] { m_state->environment().linkToCloud(); }, Qt::QueuedConnection);
        });
    } else {
        // A business linked to no cloud account has nothing to sync.
        syncNow->setEnabled(m_state->syncButtonEnabled() && syncTone(sync) != SyncTone::unlinked);
        connect(syncNow, &QPushButton::clicked, this, [this] { m_state->syncNowTapped(); });
    }
    inner->addWidget(syncNow);
    column->addWidget(box);
    column->addWidget(wrappedText(m_state->label(QStringLiteral("localBackupMsg"),
                                                 QStringLiteral("Save a copy of your database file to the automatic backups folder.")),
                                  colours.muted, 12, card));
    auto* backup = greenButton(QStringLiteral("⎙"), m_state->label(QStringLiteral("backupLocally"), QStringLiteral("Backup Locally")), true,
                               card);
    backup->setObjectName(QStringLiteral("backupLocally"));
    // Disabled while a backup is running. The card has no handler for the end of it; a redraw
    // builds the button again in its new state.
    backup->setEnabled(!m_state->backupRunning());
    connect(backup, &QPushButton::clicked, this, [this] { m_state->backupLocally(); });
    column->addWidget(backup);
    return card;
}

// Shows one of three pictures: a ring while the feed loads, one line of text when it failed or is
// empty, or one row for each reminder. Loading is tested first, so rows from an earlier read are
// not shown during a new one.
QWidget* DashboardScreen::reminders()
{
    const ThemeColors colours = ThemeColors::of(this);
    QFrame* card = sidePanel(QStringLiteral("remindersCard"), QStringLiteral("⏰"), m_state->translate(QStringLiteral("reminders")));
    auto* column = static_cast<QVBoxLayout*>(card->layout());
    const DashboardFeed<Reminder>& feed = m_state->reminders();
    if (feed.loading) {
        auto* ring = new RefreshRing(card);
        ring->setSpinning(true);
        column->addWidget(ring, 0, Qt::AlignLeft);
        return card;
    }
    if (feed.error || feed.rows.empty()) {
        auto* text = wrappedText(m_state->translate(feed.error ? QStringLiteral("failedLoadReminders") : QStringLiteral("noReminders")),
                                 colours.muted, 12, card);
        text->setObjectName(QStringLiteral("remindersEmpty"));
        column->addWidget(text);
        return card;
    }
    // Decides two things for the rows: whether a tap opens the reminder and whether the tick can
    // be pressed. Without the right the rows are there to read.
    const bool editable = m_state->canEditReminders();
    // Taken once, so all rows are judged against the same moment.
    const QDateTime now = m_state->environment().now();
    for (const Reminder& reminder : feed.rows) {
        const bool due = reminderIsDue(reminder, now);
        const QColor tone = due ? QColor::fromRgb(amber500) : colours.muted;
        // Holds a copy of the reminder, because the feed may have been read again by the time of
        // the tap.
        auto* row = new TapRow(editable ? std::function<void()>([this, reminder] {
            if (m_hooks.editReminder)
                m_hooks.editReminder(this, reminder);
        })
                                        : std::function<void()>(),
                               card);
        row->setObjectName(QStringLiteral("reminderRow"));
        // Says the same as the amber tone, in a form that can be read without looking at colours.
        row->setProperty("due", due);
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 10);
        line->setSpacing(8);
        auto* tick = new QToolButton(row);
        tick->setObjectName(QStringLiteral("reminderTick"));
        tick->setIcon(QIcon(glyphPixmap(QStringLiteral("✓"), tone, 18)));
        tick->setAutoRaise(true);
        tick->setAccessibleName(m_state->translate(QStringLiteral("reminders")));
        tick->setEnabled(editable);
        const QString id = reminder.id;
        connect(tick, &QToolButton::clicked, this, [this, id] { m_state->tickReminder(id); });
        line->addWidget(tick, 0, Qt::AlignTop);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        auto* note = new QLabel(reminder.note.isEmpty() ? m_state->translate(QStringLiteral("noNote")) : reminder.note, row);
        note->setWordWrap(true);
        // A wrapping label has no limit on its lines, so the height is capped at two lines and 2
        // pixels: a line spacing of 17 gives 36. The rest of a longer note is not visible here.
        note->setMaximumHeight(QFontMetrics(note->font()).lineSpacing() * 2 + 2);
        note->setStyleSheet(QStringLiteral("font-weight: 600; background: transparent; border: none;"));
        texts->addWidget(note);
        auto* time = new QLabel(reminderTimeText(reminder.remindAt), row);
        time->setObjectName(QStringLiteral("reminderTime"));
        time->setLayoutDirection(Qt::LeftToRight);
        time->setStyleSheet(QStringLiteral("color: %1; font-size: 11px; background: transparent; border: none;").arg(tone.name()));
        texts->addWidget(time);
        line->addLayout(texts, 1);
        column->addWidget(row);
    }
    return card;
}

// Built like the reminders card, but the feed is fetched from the environment, and a default feed
// is used when the environment provides none. The feed is a local copy, so whatever a row needs
// after this returns has to be copied into its lambda.
QWidget* DashboardScreen::expiryAlerts()
{
    const ThemeColors colours = ThemeColors::of(this);
    QFrame* card = sidePanel(QStringLiteral("expiryCard"), QStringLiteral("⌛"), m_state->translate(QStringLiteral("expiryAlerts")));
    auto* column = static_cast<QVBoxLayout*>(card->layout());
    const DashboardFeed<ExpiringProduct> feed
        = m_state->environment().expiring ? m_state->environment().expiring() : DashboardFeed<ExpiringProduct>{};
    if (feed.loading) {
        auto* ring = new RefreshRing(card);
        ring->setSpinning(true);
        column->addWidget(ring, 0, Qt::AlignLeft);
        return card;
    }
    if (feed.error || feed.rows.empty()) {
        auto* text = wrappedText(m_state->translate(QStringLiteral("noExpiryAlerts")), colours.muted, 12, card);
        text->setObjectName(QStringLiteral("expiryEmpty"));
        column->addWidget(text);
        return card;
    }
    // The card shares its limit with the reminders' constant and shows fewer rows when the feed is
    // shorter. The type is spelled out because std::min needs both values to be of the same type.
    const std::size_t shown = std::min<std::size_t>(feed.rows.size(), kDashboardReminderCount);
    for (std::size_t i = 0; i < shown; ++i) {
        const ExpiringProduct& item = feed.rows[i];
        const ExpiryStatus status = expiryStatus(item.daysLeft, m_state->environment().translate);
        const QColor tone = status.expired ? colours.danger : QColor::fromRgb(amber500);
        // The path to the product's edit page, for an id of 42 it is /products/42/edit. It is made
        // here and captured by value, since the item goes away with the feed.
        const QString route = QStringLiteral("/products/") + item.product.id + QStringLiteral("/edit");
        auto* row = new TapRow([this, route] { m_state->environment().go(route); }, card);
        row->setObjectName(QStringLiteral("expiryRow"));
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 10);
        line->setSpacing(8);
        line->addWidget(glyphLabel(QStringLiteral("⌛"), tone, 18, row), 0, Qt::AlignTop);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        auto* name = new ElidedLabel(item.product.nameEn, row);
        name->setStyleSheet(QStringLiteral("font-weight: 600; background: transparent; border: none;"));
        texts->addWidget(name);
        auto* text = new QLabel(status.text, row);
        text->setObjectName(QStringLiteral("expiryStatus"));
        text->setStyleSheet(QStringLiteral("color: %1; font-size: 11px; background: transparent; border: none;").arg(tone.name()));
        texts->addWidget(text);
        line->addLayout(texts, 1);
        column->addWidget(row);
    }
    return card;
}

// The colour is read at the moment of the call, so the headings get a new theme's colour when the
// card is rebuilt.
QString DashboardScreen::thStyle() const
{
    return QStringLiteral("color: %1; font-size: 10pt; font-weight: 600; letter-spacing: 0.3px; background: transparent; border: none;")
        .arg(ThemeColors::of(this).muted.name());
}

// The base currency stands out in green on a tint of it, and the others use the neutral colours of
// the theme. The size policy keeps the chip as wide as its code.
QLabel* DashboardScreen::codeChip(const QString& code, bool isBase, QWidget* parent)
{
    const ThemeColors colours = ThemeColors::of(this);
    auto* chip = new QLabel(code, parent);
    chip->setObjectName(QStringLiteral("codeChip"));
    chip->setStyleSheet(QStringLiteral("QLabel { color: %1; background: %2; border-radius: 6px; padding: 1px 6px; font-weight: 700; "
                                       "font-size: 11pt; border: none; }")
                            .arg(isBase ? QColor::fromRgb(emerald500).name() : colours.text.name(),
                                 isBase ? rgba(withAlpha(emerald500, 0.15)) : colours.surfaceAlt.name()));
    chip->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    return chip;
}

// Lists the currencies with their rate and inverse. It does not use sidePanel(), since its header
// has no glyph and ends in the settings pill. The headings are shown even when there are no
// currencies, followed by a single line of text.
QWidget* DashboardScreen::currenciesCard()
{
    const ThemeColors colours = ThemeColors::of(this);
    auto* card = new QFrame(m_side);
    card->setObjectName(QStringLiteral("currenciesCard"));
    panelDec(card);
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(8);
    auto* header = new QHBoxLayout;
    auto* title = new ElidedLabel(m_state->translate(QStringLiteral("navCurrencies")), card);
    title->setFont(labelFont(font(), 10.5, true));
    title->setStyleSheet(QStringLiteral("background: transparent; border: none;"));
    header->addWidget(title, 1);
    header->addWidget(pillButton(QStringLiteral("⚙"), m_state->translate(QStringLiteral("settings")),
                                 [this] { m_state->environment().go(QStringLiteral("/currencies")); }, card));
    column->addLayout(header);
    column->addWidget(wrappedText(m_state->translate(QStringLiteral("currenciesBuyRate")), colours.muted, 11, card));
    const auto headingRow = new QHBoxLayout;
    const QString headings[] = {m_state->translate(QStringLiteral("currencyLabel")), m_state->translate(QStringLiteral("rate")),
                                m_state->translate(QStringLiteral("inverse"))};
    for (int i = 0; i < 3; ++i) {
        auto* heading = new ElidedLabel(headings[i], card);
        heading->setStyleSheet(thStyle());
        // The names stand at the leading side and the two columns of figures at the trailing side.
        // All three headings have the same stretch, as do the three parts of a row below, which is
        // what keeps the columns in line without a grid.
        heading->setAlignment((i == 0 ? Qt::AlignLeading : Qt::AlignTrailing) | Qt::AlignVCenter);
        headingRow->addWidget(heading, 1);
    }
    column->addLayout(headingRow);
    const std::vector<Currency> currencies = m_state->currencies();
    if (currencies.empty()) {
        auto* none = wrappedText(m_state->translate(QStringLiteral("noCurrenciesSet")), colours.muted, 12, card);
        none->setObjectName(QStringLiteral("noCurrencies"));
        column->addWidget(none);
        return card;
    }
    // The rows hold the finished texts, and the list above holds the records that the dialog
    // needs. The two are matched by index, so they must have the same order, and there must be a
    // currency for each row.
    const std::vector<CurrencyCardRow> rows = m_state->currencyRows();
    const bool editable = m_state->canEditCurrencies();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const CurrencyCardRow& row = rows[i];
        // A copy, because the tap comes after the list has gone.
        const Currency currency = currencies[i];
        auto* frame = new TapRow(editable ? std::function<void()>([this, currency] { currencyDialog(currency); }) : std::function<void()>(),
                                 card);
        frame->setObjectName(QStringLiteral("currencyRow"));
        frame->setStyleSheet(QStringLiteral("QFrame#currencyRow { background: %1; border: 1px solid %2; border-radius: 8px; }")
                                 .arg(row.isBase ? rgba(withAlpha(emerald500, 0.08)) : colours.surfaceAlt.name(),
                                      row.isBase ? rgba(withAlpha(emerald500, 0.25)) : colours.border.name()));
        auto* line = new QHBoxLayout(frame);
        line->setContentsMargins(8, 5, 8, 5);
        auto* first = new QHBoxLayout;
        first->setSpacing(4);
        first->addWidget(codeChip(row.code, row.isBase, frame));
        if (row.isBase)
            first->addWidget(glyphLabel(QStringLiteral("★"), QColor::fromRgb(emerald500), 12, frame));
        first->addStretch(1);
        line->addLayout(first, 1);
        // The rate comes first, bold and in the text colour; the inverse follows, regular and
        // muted.
        const QString amounts[] = {row.rate, row.inverse};
        for (int k = 0; k < 2; ++k) {
            auto* amount = new ElidedLabel(amounts[k], frame);
            amount->setObjectName(k == 0 ? QStringLiteral("currencyRate") : QStringLiteral("currencyInverse"));
            amount->setFont(moneyFont(font(), 9, k == 0));
            amount->setLayoutDirection(Qt::LeftToRight);
            amount->setStyleSheet(QStringLiteral("color: %1; background: transparent; border: none;")
                                      .arg(k == 0 ? colours.text.name() : colours.muted.name()));
            // As in MetricTile, the side is chosen by hand because the amount's own direction is
            // fixed. Here the figures go to the far end, right on a left-to-right page and left on
            // the other, to stand under their trailing headings.
            amount->setAlignment(Qt::AlignAbsolute | (layoutDirection() == Qt::RightToLeft ? Qt::AlignLeft : Qt::AlignRight)
                                 | Qt::AlignVCenter);
            line->addWidget(amount, 1);
        }
        column->addWidget(frame);
    }
    return card;
}

// Runs one edit from the tap to the stored result: permission, dialog, then applyCurrencyEdit().
// Each step may end it, and a cancelled dialog gives an empty result that changes nothing.
void DashboardScreen::currencyDialog(const Currency& currency)
{
    static const PermissionState none;
    const DashboardEnvironment& env = m_state->environment();
    // Asked again at the tap, although the rows react only for users who may edit: the card shows
    // the permissions of the moment it was built. An environment without permissions is treated as
    // having none.
    if (!guardPermission(env.permissions ? *env.permissions : none, PermAction::edit, QStringLiteral("accounts.currencies")))
        return;
    if (!m_hooks.editCurrency)
        return;
    // The dialog runs while this function waits, so the page may be gone afterwards; the state
    // must not be touched before the guard has been tested.
    QPointer<DashboardScreen> self(this);
    const std::optional<CurrencyDialogResult> result = m_hooks.editCurrency(this, currency, m_state->currencyBaseCode());
    if (!self || !result)
        return;
    m_state->applyCurrencyEdit(currency, *result, [this, self](const QString& newCode, const QString& oldCode, double rate) {
        // The callback asks for consent before the base currency is switched. Without the hook the
        // answer is no, so a switch is not made unasked. The guard is tested after the question,
        // which turns a yes into a no if the page was destroyed while it was open.
        const bool yes = m_hooks.confirmBaseSwitch && m_hooks.confirmBaseSwitch(this, newCode, oldCode, rate);
        return yes && self;
    });
}
