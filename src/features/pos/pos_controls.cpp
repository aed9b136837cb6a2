/*
 * Builds the till's small controls and draws their icons with a painter instead of loading image
 * files. Icon shapes are laid out on a 24-unit grid and scaled to a pixmap twice the requested
 * size. The buttons hold no cart state: a tap only runs the callback given at construction, and
 * the owner then calls setters such as setSelected() to show the result. Most controls are styled
 * through style sheets, while the payment button paints itself.
 */
#include "features/pos/pos_controls.h"

#include "base/localization/translate.h"
#include "ui/theme/theme_colors.h"
#include "ui/widgets/tap_frame.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStyle>

namespace {

// Double resolution keeps edges sharp when the icon is scaled down or shown on a dense display.
// The fill is required, as a new pixmap's content is undefined.
QPixmap canvas(int size)
{
    QPixmap pixmap(size * 2, size * 2);
    pixmap.fill(Qt::transparent);
    return pixmap;
}

// Gives "#rrggbb" for style sheets and drops the alpha, so translucent colours need another
// format.
QString hex(const QColor& colour)
{
    return colour.name(QColor::HexRgb);
}

} // namespace

// The basket and its handle are one polyline, so the round joins leave no gaps; the two wheels are
// filled.
QIcon posCartIcon(const QColor& colour, int size)
{
    QPixmap pixmap = canvas(size);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // Maps the 24-unit grid to the doubled pixmap: for size 20 the factor is 40 / 24, about 1.67,
    // so x = 21 lands at pixel 35. Pen widths scale along with it.
    painter.scale(size * 2 / 24.0, size * 2 / 24.0);
    painter.setPen(QPen(colour, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPolyline(QPolygonF({{2, 3}, {5, 3}, {7.5, 15}, {19, 15}, {21, 7}, {6, 7}}));
    painter.setBrush(colour);
    painter.drawEllipse(QPointF(9, 19.5), 1.5, 1.5);
    painter.drawEllipse(QPointF(17, 19.5), 1.5, 1.5);
    // Painting ends before the icon copies the pixmap, which must not have an active painter at
    // that point.
    painter.end();
    return QIcon(pixmap);
}

// A rounded body with a screen and two rows of three keys.
QIcon posTerminalIcon(const QColor& colour, int size)
{
    QPixmap pixmap = canvas(size);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(size * 2 / 24.0, size * 2 / 24.0);
    painter.setPen(QPen(colour, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawRoundedRect(QRectF(4, 2, 16, 20), 2, 2);
    painter.drawRect(QRectF(7, 5, 10, 5));
    // A point takes the size and round cap of the pen, so a single call draws a whole key.
    for (const double y : {14.0, 18.0}) {
        for (const double x : {8.0, 12.0, 16.0})
            painter.drawPoint(QPointF(x, y));
    }
    painter.end();
    return QIcon(pixmap);
}

PosHeader::PosHeader(int itemCount, std::function<void()> onBack, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("posHeader"));
    // Without this attribute a plain QWidget subclass doesn't paint the background and border from
    // its style sheet.
    setAttribute(Qt::WA_StyledBackground);
    const ThemeColors colors = ThemeColors::of(this);
    // The id selector keeps the border off the child widgets, which would otherwise inherit the
    // rule.
    setStyleSheet(QStringLiteral("#posHeader { background: %1; border-bottom: 1px solid %2; }")
                      .arg(hex(colors.surface), hex(colors.border)));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(8, 6, 12, 6);
    m_back = new QPushButton(style()->standardIcon(QStyle::SP_ArrowBack), kv::t(QStringLiteral("back")));
    m_back->setObjectName(QStringLiteral("posBack"));
    m_back->setFlat(true);
    // A click here leaves the keyboard focus where it was, for instance in a field being typed
    // into.
    m_back->setFocusPolicy(Qt::NoFocus);
    // The callback moves into the connection and lives as long as it does; an empty one is
    // ignored.
    connect(m_back, &QPushButton::clicked, this, [onBack = std::move(onBack)] {
        if (onBack)
            onBack();
    });
    row->addWidget(m_back);
    auto* icon = new QLabel;
    icon->setPixmap(posTerminalIcon(QColor::fromRgba(accentColor)).pixmap(20, 20));
    row->addWidget(icon);
    auto* title = new QLabel(kv::t(QStringLiteral("posTerminal")));
    title->setObjectName(QStringLiteral("posTitle"));
    QFont font = title->font();
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() * 1.2);
    title->setFont(font);
    row->addWidget(title);
    // Pushes the pill to the far end, away from the title.
    row->addStretch();
    m_pill = new QLabel;
    m_pill->setObjectName(QStringLiteral("posItemsPill"));
    m_pill->setStyleSheet(themedSheet(QStringLiteral(
        "QLabel { background: @accent; color: white; border-radius: 12px; padding: 3px 12px; font-weight: bold; }")));
    row->addWidget(m_pill);
    // Comes after addWidget() has given the pill a parent, because showing a label without one
    // would open it as a separate window.
    setItemCount(itemCount);
}

// With no items the pill is hidden and its old text stays unseen; the next positive count replaces
// it.
void PosHeader::setItemCount(int itemCount)
{
    m_pill->setVisible(itemCount > 0);
    if (itemCount > 0)
        m_pill->setText(kv::t(QStringLiteral("itemsCount"), {{QStringLiteral("count"), QString::number(itemCount)}}));
}

QtyBtn::QtyBtn(const QIcon& icon, const QColor& color, std::function<void()> onTap, QWidget* parent)
    : QPushButton(parent)
{
    setObjectName(QStringLiteral("qtyButton"));
    setIcon(icon);
    setFixedSize(28, 28);
    setFocusPolicy(Qt::NoFocus);
    // The background is the button's own colour at 15 % opacity. It needs the HexArgb form to keep
    // that alpha: pure red becomes #26ff0000, while the icon text colour stays opaque.
    QColor tint = color;
    tint.setAlphaF(0.15);
    setStyleSheet(QStringLiteral("QPushButton { background: %1; border: none; border-radius: 6px; color: %2; }")
                      .arg(tint.name(QColor::HexArgb), hex(color)));
    connect(this, &QPushButton::clicked, this, [onTap = std::move(onTap)] {
        if (onTap)
            onTap();
    });
}

// The stretch between the labels holds the value at the far edge, whatever its length. Only the
// value can change later.
TotalLine::TotalLine(const QString& label, const QString& value, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("totalLine"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 2, 0, 2);
    m_label = new QLabel(label);
    m_value = new QLabel(value);
    row->addWidget(m_label);
    row->addStretch();
    row->addWidget(m_value);
}

void TotalLine::setValue(const QString& value)
{
    m_value->setText(value);
}

// The button isn't checkable, so a click doesn't change its look by itself. Whoever handles onTap
// calls setSelected() on it and on its counterpart.
ToggleBtn::ToggleBtn(const QString& label, bool selected, std::function<void()> onTap, QWidget* parent)
    : QPushButton(label, parent)
{
    setObjectName(QStringLiteral("toggleButton"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFocusPolicy(Qt::NoFocus);
    setSelected(selected);
    connect(this, &QPushButton::clicked, this, [onTap = std::move(onTap)] {
        if (onTap)
            onTap();
    });
}

// Replaces the whole style sheet, so nothing of the previous look carries over.
void ToggleBtn::setSelected(bool selected)
{
    m_selected = selected;
    setStyleSheet(themedSheet(selected ? QStringLiteral("QPushButton { background: @accent; color: white; border: none; "
                                                        "border-radius: 8px; padding: 6px; font-weight: bold; }")
                                       : QStringLiteral("QPushButton { background: transparent; color: palette(window-text); "
                                                        "border: 1px solid palette(mid); border-radius: 8px; padding: 6px; }")));
}

PayBtn::PayBtn(const QString& label, const QIcon& icon, bool selected, const QColor& color, std::function<void()> onTap,
               QWidget* parent)
    : QWidget(parent)
    , m_label(label)
    , m_icon(icon)
    , m_selected(selected)
    , m_color(color)
    , m_onTap(std::move(onTap))
{
    setObjectName(QStringLiteral("payButton"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Room for the glyph and one line of text: the glyph covers y 7 to 27 and the label starts at
    // 29, both fixed offsets in paintEvent().
    setMinimumHeight(56);
    setCursor(Qt::PointingHandCursor);
    // Keeps the full label readable when the painted one is cut short.
    setToolTip(label);
}

// Only stores the state and schedules a repaint; colours and border width are chosen in
// paintEvent().
void PayBtn::setSelected(bool selected)
{
    m_selected = selected;
    update();
}

// Leaves 6 pixels on either side, so a width of 100 gives the text 88. The lower bound of 0 covers
// a button narrower than its margins.
QString PayBtn::shownLabel() const
{
    return fontMetrics().elidedText(m_label, Qt::ElideRight, std::max(0, width() - 12));
}

void PayBtn::paintEvent(QPaintEvent*)
{
    const ThemeColors colors = ThemeColors::of(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A pen is centred on the outline, so the 2-pixel selected border reaches 1 pixel outside the
    // box; this inset keeps it from being clipped.
    const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
    QColor fill = m_color;
    fill.setAlphaF(0.14);
    painter.setPen(QPen(m_selected ? m_color : colors.border, m_selected ? 2 : 1));
    painter.setBrush(m_selected ? fill : QColor(Qt::transparent));
    painter.drawRoundedRect(box, 8, 8);
    const QColor ink = m_selected ? m_color : colors.muted;
    // The Disabled mode greys the glyph, matching the muted label of an unselected method.
    const QPixmap glyph = m_icon.pixmap(20, 20, m_selected ? QIcon::Normal : QIcon::Disabled);
    // Half the 20-pixel glyph width to the left of the centre, which keeps it centred over the
    // label.
    painter.drawPixmap(QPointF(box.center().x() - 10, box.top() + 6), glyph);
    painter.setPen(ink);
    painter.drawText(QRectF(box.left() + 6, box.top() + 28, box.width() - 12, box.height() - 30),
                     Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine, shownLabel());
}

// The tap counts on release, so sliding off the button before letting go cancels it.
void PayBtn::mouseReleaseEvent(QMouseEvent* event)
{
    if (releasedInside(this, event))
        runTapCopy(m_onTap);
}

// Every kind shares one canvas, scale and round 2-unit pen, which keeps the icons equal in weight.
// A new kind needs its own case here, or it yields a blank transparent icon.
QIcon posGlyph(PosGlyph kind, const QColor& colour, int size)
{
    QPixmap pixmap = canvas(size);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size * 2 / 24.0, size * 2 / 24.0);
    p.setPen(QPen(colour, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    switch (kind) {
    case PosGlyph::minus:
        p.drawLine(QPointF(6, 12), QPointF(18, 12));
        break;
    case PosGlyph::plus:
        p.drawLine(QPointF(6, 12), QPointF(18, 12));
        p.drawLine(QPointF(12, 6), QPointF(12, 18));
        break;
    case PosGlyph::money:
        p.drawRoundedRect(QRectF(2, 6, 20, 12), 2, 2);
        p.drawEllipse(QPointF(12, 12), 3, 3);
        break;
    case PosGlyph::bank:
        p.drawPolyline(QPolygonF({{3, 9}, {12, 4}, {21, 9}}));
        p.drawLine(QPointF(3, 20), QPointF(21, 20));
        // Four columns between the roof line and the base.
        for (const double x : {6.0, 10.0, 14.0, 18.0})
            p.drawLine(QPointF(x, 11), QPointF(x, 17));
        break;
    case PosGlyph::card:
        p.drawRoundedRect(QRectF(2, 5, 20, 14), 2, 2);
        p.drawLine(QPointF(2, 10), QPointF(22, 10));
        break;
    case PosGlyph::handle:
        // Fills the six grip dots; the other kinds set no brush, so their shapes stay outlines.
        p.setBrush(colour);
        for (const double y : {6.0, 12.0, 18.0}) {
            p.drawEllipse(QPointF(9, y), 1, 1);
            p.drawEllipse(QPointF(15, y), 1, 1);
        }
        break;
    case PosGlyph::percent:
        p.drawLine(QPointF(18, 6), QPointF(6, 18));
        p.drawEllipse(QPointF(7.5, 7.5), 2, 2);
        p.drawEllipse(QPointF(16.5, 16.5), 2, 2);
        break;
    case PosGlyph::tag:
        // The polygon closes itself from the last point to the first; the small circle is the
        // tag's hole.
        p.drawPolygon(QPolygonF({{3, 3}, {12, 3}, {21, 12}, {12, 21}, {3, 12}}));
        p.drawEllipse(QPointF(8, 8), 1.2, 1.2);
        break;
    case PosGlyph::check:
        p.drawEllipse(QPointF(12, 12), 9, 9);
        p.drawPolyline(QPolygonF({{8, 12}, {11, 15}, {16, 9}}));
        break;
    case PosGlyph::addCircle:
        p.drawEllipse(QPointF(12, 12), 9, 9);
        p.drawLine(QPointF(8, 12), QPointF(16, 12));
        p.drawLine(QPointF(12, 8), QPointF(12, 16));
        break;
    case PosGlyph::close:
        p.drawLine(QPointF(7, 7), QPointF(17, 17));
        p.drawLine(QPointF(17, 7), QPointF(7, 17));
        break;
    }
    // Ends painting before the icon takes its copy, as in the icon functions above.
    p.end();
    return QIcon(pixmap);
}
