/*
 * Builds a searchable page of report groups, each a card whose rows open a route when tapped.
 * Typing stores the query in m_state, and render() asks that state for the groups that match under
 * the current permissions and feature switches, then rebuilds the cards from nothing. A permission
 * change takes the same path, as does a resize that changes the column count; other resizes only
 * adjust card heights. The stacked body shows either the scrolling grid or the no-match message.
 * Row taps and the Return key both end in m_navigate.
 */
#include "features/reports/reports_hub_screen.h"

#include "base/localization/translate.h"
#include "platform/router/router.h"
#include "session/feature_flags_provider.h"
#include "session/permission_state.h"
#include "session/router_provider.h"
#include "session/signed_in_session.h"
#include "ui/theme/breakpoints.h"
#include "ui/theme/theme_colors.h"
#include "ui/widgets/elided_label.h"
#include "ui/widgets/report_style.h"
#include "ui/widgets/tap_frame.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The switches of the running program, as the inventory reports screen reads them.
bool reportsHubFeatureOn(const QString& feature)
{
    if (feature == u"use_batch")
        return useBatchProvider().get();
    if (feature == u"use_expiry")
        return useExpiryProvider().get();
    // A name without a branch above counts as switched on, so a report tied to a new switch is not
    // hidden until that switch gets its own branch here.
    return true;
}

} // namespace

namespace {

// The group glyphs, drawn on a 16-unit grid in one colour.
void drawGroupIcon(QPainter& p, ReportsHubIcon icon, const QRectF& box, const QColor& colour)
{
    // The saved state undoes the translation, pen and render hint at restore(), so the caller's
    // painter comes back as it was.
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(box.topLeft());
    // One grid unit in pixels: the badge's 15-pixel box gives 15 / 16 = 0.9375, so grid point 8
    // lands at 7.5.
    const qreal u = box.width() / 16.0;
    // The stroke scales with the box but stops thinning at 1.2. At 0.9375 a unit it is 1.3125; the
    // floor takes over for boxes narrower than about 13.7 pixels.
    p.setPen(QPen(colour, std::max<qreal>(1.2, 1.4 * u), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    auto pt = [u](qreal x, qreal y) { return QPointF(x * u, y * u); };
    // Takes two opposite corners, not a corner and a size: rect(2.5, 1.5, 13.5, 14.5) is 11 units
    // wide and 13 high.
    auto rect = [&](qreal x1, qreal y1, qreal x2, qreal y2) { return QRectF(pt(x1, y1), pt(x2, y2)); };
    switch (icon) {
    case ReportsHubIcon::Overview:
        p.drawRoundedRect(rect(2.5, 1.5, 13.5, 14.5), 1.5 * u, 1.5 * u);
        p.drawLine(pt(5.5, 12), pt(5.5, 9));
        p.drawLine(pt(8, 12), pt(8, 5.5));
        p.drawLine(pt(10.5, 12), pt(10.5, 7.5));
        break;
    case ReportsHubIcon::Trend:
        p.drawPolyline(QList<QPointF>{pt(1.5, 12), pt(6, 7.5), pt(9, 10), pt(14.5, 4.5)});
        p.drawPolyline(QList<QPointF>{pt(10.5, 4.5), pt(14.5, 4.5), pt(14.5, 8.5)});
        break;
    case ReportsHubIcon::Wallet:
        p.drawRoundedRect(rect(1.5, 4, 14.5, 14), 1.5 * u, 1.5 * u);
        p.drawLine(pt(3, 4), pt(11, 1.8));
        p.drawRoundedRect(rect(10, 7.5, 14.5, 10.5), 1 * u, 1 * u);
        break;
    case ReportsHubIcon::Quote:
        p.drawRect(rect(3, 1.5, 13, 14.5));
        p.drawLine(pt(5.5, 5), pt(10.5, 5));
        p.drawLine(pt(5.5, 8), pt(10.5, 8));
        p.drawLine(pt(5.5, 11), pt(8.5, 11));
        break;
    case ReportsHubIcon::Machine:
        p.drawRect(rect(2, 12, 8, 14.5));
        p.drawPolyline(QList<QPointF>{pt(5, 12), pt(5, 7), pt(11, 4), pt(13.5, 7)});
        p.drawEllipse(pt(5, 7), 1.2 * u, 1.2 * u);
        break;
    case ReportsHubIcon::Building:
        p.drawRect(rect(3, 2, 13, 14.5));
        for (qreal y : {4.5, 7.5, 10.5}) {
            p.drawLine(pt(5.5, y), pt(6.5, y));
            p.drawLine(pt(9.5, y), pt(10.5, y));
        }
        break;
    case ReportsHubIcon::Cart:
        p.drawPolyline(QList<QPointF>{pt(1.5, 2.5), pt(3.5, 2.5), pt(5, 10.5), pt(13, 10.5), pt(14.5, 5), pt(4, 5)});
        p.drawEllipse(pt(6, 13.2), 1.1 * u, 1.1 * u);
        p.drawEllipse(pt(12, 13.2), 1.1 * u, 1.1 * u);
        break;
    case ReportsHubIcon::Box:
        p.drawRect(rect(2, 5.5, 14, 14.5));
        p.drawRect(rect(1.5, 2, 14.5, 5.5));
        p.drawLine(pt(6, 8.5), pt(10, 8.5));
        break;
    case ReportsHubIcon::People:
        p.drawEllipse(pt(6, 5), 2.3 * u, 2.3 * u);
        // Qt counts arc angles in sixteenths of a degree, counter-clockwise from three o'clock, so
        // 0 to 180 * 16 draws just the upper half of the ellipse. The rectangle may therefore
        // reach below the 16-unit grid without anything being drawn there.
        p.drawArc(rect(1.5, 9, 10.5, 17), 0, 180 * 16);
        p.drawEllipse(pt(11.5, 5.5), 1.8 * u, 1.8 * u);
        p.drawArc(rect(9, 9.5, 15, 15.5), 0, 180 * 16);
        break;
    case ReportsHubIcon::Audit:
        for (qreal y : {4.0, 8.0, 12.0}) {
            // The tick dips 1.2 units below the row's centre line and ends 1.2 above it, so it
            // stays level with the line drawn beside it.
            p.drawPolyline(QList<QPointF>{pt(1.5, y), pt(2.8, y + 1.2), pt(4.8, y - 1.2)});
            p.drawLine(pt(7, y), pt(14.5, y));
        }
        break;
    }
    p.restore();
}

// The tinted square at the head of a card, with the group's glyph painted on it in the full
// colour.
class GroupBadge : public QWidget {
public:
    GroupBadge(ReportsHubIcon icon, QColor colour, QWidget* parent)
        : QWidget(parent)
        , m_icon(icon)
        , m_colour(std::move(colour))
    {
        setFixedSize(28, 28);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(reportTint(m_colour, 0.15));
        p.drawRoundedRect(rect(), 8, 8);
        // The 15-pixel glyph is centred in the 28-pixel badge: 6.5 + 15 + 6.5 = 28.
        drawGroupIcon(p, m_icon, QRectF(6.5, 6.5, 15, 15), m_colour);
    }

private:
    ReportsHubIcon m_icon;
    QColor m_colour;
};

// One report of a card: a dot in the group's colour, the title and a chevron.
class ReportRow : public QWidget {
public:
    ReportRow(const _Report& report, const QColor& colour, std::function<void()> open, QWidget* parent)
        : QWidget(parent)
        , m_colour(colour)
        , m_open(std::move(open))
    {
        setObjectName(QStringLiteral("reportsHubRow"));
        setAccessibleName(report.title);
        setCursor(Qt::PointingHandCursor);
        // Makes Qt repaint the row when the pointer enters or leaves; paintEvent() relies on that,
        // since it asks underMouse() and keeps no hover flag.
        setAttribute(Qt::WA_Hover);
        auto* row = new QHBoxLayout(this);
        // The dot and the chevron are painted rather than laid out, so the margins hold their
        // room: 19 on the left for inset, dot and gap, 20 on the right for inset and chevron.
        // Change these together with the offsets in paintEvent().
        row->setContentsMargins(6 + 5 + 8, 6, 6 + 14, 6);
        auto* title = new ElidedLabel(report.title, this);
        title->setObjectName(QStringLiteral("reportsHubRowTitle"));
        title->setFont(reportFont(this, 11.5, 500));
        title->setStyleSheet(QStringLiteral("color: %1;").arg(ThemeColors::of(this).muted.name()));
        // Mouse events over the title go to the row itself, so the text is part of the tap area.
        title->setAttribute(Qt::WA_TransparentForMouseEvents);
        row->addWidget(title, 1);
    }
    // The accessible name doubles as the stored title, so changing one changes the other.
    QString title() const { return accessibleName(); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const ThemeColors colors = ThemeColors::of(this);
        if (underMouse()) {
            p.setPen(Qt::NoPen);
            p.setBrush(reportTint(colors.surfaceAlt, 0.7));
            p.drawRoundedRect(rect(), 6, 6);
        }
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        // The painted parts are mirrored by hand, as a layout does not move them. In a row 200
        // wide the dot starts at 6, or at 200 - 6 - 5 = 189 when right to left.
        const qreal dotX = rtl ? width() - 6 - 5 : 6;
        p.setPen(Qt::NoPen);
        p.setBrush(reportTint(m_colour, 0.7));
        p.drawEllipse(QRectF(dotX, height() / 2.0 - 2.5, 5, 5));
        const qreal chevronX = rtl ? 6 : width() - 6 - 14;
        p.save();
        if (rtl) {
            // Flips the chevron about its own centre so that it points the other way in the same
            // place: with chevronX at 6, x becomes 26 - x, which swaps the edges 6 and 20.
            p.translate(chevronX * 2 + 14, 0);
            p.scale(-1, 1);
        }
        drawReportGlyph(p, ReportGlyph::ChevronEnd, QRectF(chevronX, height() / 2.0 - 7, 14, 14), reportTint(colors.muted, 0.6));
        p.restore();
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (releasedInside(this, event))
            runTapCopy(m_open);
    }

private:
    QColor m_colour;
    std::function<void()> m_open;
};

} // namespace

// Stacks a head, a one-pixel divider and the rows. A compact card grows with its list, while the
// other kind needs its height set from outside, which the screen does in render() and
// resizeEvent().
_GroupCard::_GroupCard(const _Group& group, bool compact, std::function<void(const QString&)> open, QWidget* parent)
    : QFrame(parent)
    , m_group(group)
{
    setObjectName(QStringLiteral("reportsHubCard"));
    setAttribute(Qt::WA_Hover);
    const ThemeColors colors = ThemeColors::of(this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* head = new QHBoxLayout;
    head->setContentsMargins(12, 10, 12, 8);
    head->setSpacing(9);
    head->addWidget(new GroupBadge(group.icon, group.color, this));
    auto* title = new ElidedLabel(group.title, this);
    title->setObjectName(QStringLiteral("reportsHubCardTitle"));
    title->setFont(reportFont(this, 12.5, 700));
    title->setStyleSheet(QStringLiteral("color: %1;").arg(colors.text.name()));
    head->addWidget(title, 1);
    auto* count = new QLabel(QString::number(group.reports.size()), this);
    count->setObjectName(QStringLiteral("reportsHubCardCount"));
    count->setFont(reportFont(this, 10, 700));
    count->setStyleSheet(QStringLiteral("color: %1; background: %2; border-radius: 9px; padding: 2px 6px;")
                             .arg(colors.muted.name(), colors.surfaceAlt.name()));
    head->addWidget(count);
    column->addLayout(head);
    auto* divider = new QFrame(this);
    divider->setFixedHeight(1);
    divider->setStyleSheet(QStringLiteral("background: %1;").arg(colors.border.name()));
    column->addWidget(divider);
    // Created without a parent; the column or the scroll area takes ownership further down.
    auto* list = new QWidget;
    auto* rows = new QVBoxLayout(list);
    rows->setContentsMargins(4, 2, 4, 2);
    rows->setSpacing(0);
    for (const _Report& report : group.reports) {
        // The route is copied into the row's closure because report refers into the caller's
        // group, and render() passes groups from a local list that is gone before a row can be
        // tapped.
        const QString route = report.route;
        auto* row = new ReportRow(
            report, group.color, [open, route] { open(route); }, list);
        m_rows.append(row);
        rows->addWidget(row);
    }
    // Takes up the spare height, so a few rows in a tall card stay at the top instead of spreading
    // out.
    rows->addStretch();
    if (compact) {
        column->addWidget(list);
    } else {
        // In the grid a card keeps its shape and its reports scroll inside it.
        auto* scroll = new QScrollArea(this);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidgetResizable(true);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // The viewport and the list must be see-through, or they would cover the card's fill,
        // which changes on hover.
        scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
        scroll->setWidget(list);
        column->addWidget(scroll, 1);
    }
    // Styles the frame once now; otherwise it would stay plain until the pointer first entered.
    restyle();
}

// Derives the frame from m_hovered, so the flag has to be set before the call. The object name in
// the selector keeps the border off the labels and rows inside, and HexArgb keeps the alpha of the
// hover tint.
void _GroupCard::restyle()
{
    const ThemeColors colors = ThemeColors::of(this);
    const QColor fill = m_hovered ? reportTint(colors.surfaceAlt, 0.5) : colors.surface;
    setStyleSheet(QStringLiteral("#reportsHubCard { background: %1; border: 1px solid %2; border-radius: 10px; }")
                      .arg(fill.name(QColor::HexArgb), colors.border.name()));
}

void _GroupCard::enterEvent(QEnterEvent* event)
{
    m_hovered = true;
    restyle();
    QFrame::enterEvent(event);
}

// Qt sends no leave event when the pointer moves from the card onto a child, so the tint holds
// while the rows are being hovered.
void _GroupCard::leaveEvent(QEvent* event)
{
    m_hovered = false;
    restyle();
    QFrame::leaveEvent(event);
}

// The order of building matters: _searchField() creates m_clear, and _noResults() needs m_body as
// a parent and creates m_noResultsLabel. render() uses all of these and m_scroll, so it comes
// last. A null permissions argument selects the session's own state.
ReportsHubScreen::ReportsHubScreen(PermissionState* permissions, Navigate navigate, QWidget* parent)
    : QWidget(parent)
    , m_permissions(permissions ? permissions : &currentPermissions())
    , m_navigate(std::move(navigate))
{
    // Without a navigate function from the caller, routes go to the application's router, so
    // m_navigate can be called later without a check.
    if (!m_navigate)
        m_navigate = [](const QString& location) { routerProvider().go(location); };
    setObjectName(QStringLiteral("reportsHub"));
    auto* column = new QVBoxLayout(this);
    column->setSpacing(0);
    column->addWidget(_header());
    column->addSpacing(14);
    column->addWidget(_searchField());
    column->addSpacing(14);
    m_body = new QStackedWidget(this);
    m_scroll = new QScrollArea(m_body);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The order of adding fixes the page numbers that render() and showsNoResults() use: 0 for the
    // grid, 1 for the no-match view.
    m_body->addWidget(m_scroll);
    m_body->addWidget(_noResults());
    column->addWidget(m_body, 1);
    // Passing this as the context ends the connection with the screen, even if the permission
    // state lives on.
    connect(m_permissions, &PermissionState::changed, this, [this] { render(); });
    render();
}

// Built once and left alone by render(), so searching does not disturb it.
QWidget* ReportsHubScreen::_header()
{
    const ThemeColors colors = ThemeColors::of(this);
    auto* header = new QWidget(this);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    auto* tile = new QLabel(header);
    tile->setFixedSize(34, 34);
    tile->setAlignment(Qt::AlignCenter);
    // The tint is translucent, and the HexArgb form carries its alpha into the style sheet; the
    // plain colour name would drop it.
    tile->setStyleSheet(QStringLiteral("background: %1; border-radius: 9px;")
                            .arg(reportTint(QColor::fromRgba(reportGreen), 0.14).name(QColor::HexArgb)));
    tile->setPixmap(reportGlyphIcon(ReportGlyph::Chart, QColor::fromRgba(reportGreen), 18).pixmap(18, 18));
    row->addWidget(tile);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(1);
    auto* title = new QLabel(kv::t(QStringLiteral("reportCenter"), QStringLiteral("Report Center")), header);
    QFont titleFont = reportFont(this, 17, 800);
    titleFont.setLetterSpacing(QFont::AbsoluteSpacing, -0.2);
    title->setFont(titleFont);
    title->setStyleSheet(QStringLiteral("color: %1;").arg(colors.text.name()));
    auto* subtitle = new ElidedLabel(
        kv::t(QStringLiteral("reportCenterSubtitle"), QStringLiteral("Every report of the business in one place")), header);
    subtitle->setFont(reportFont(this, 11.5));
    subtitle->setStyleSheet(QStringLiteral("color: %1;").arg(colors.muted.name()));
    texts->addWidget(title);
    texts->addWidget(subtitle);
    row->addLayout(texts, 1);
    return header;
}

QWidget* ReportsHubScreen::_searchField()
{
    const ThemeColors colors = ThemeColors::of(this);
    auto* box = new QFrame(this);
    box->setObjectName(QStringLiteral("reportsHubSearch"));
    box->setFixedHeight(34);
    box->setMaximumWidth(360);
    box->setStyleSheet(QStringLiteral("#reportsHubSearch { background: %1; border: 1px solid %2; border-radius: 8px; }")
                           .arg(colors.surface.name(), colors.border.name()));
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(12, 0, 12, 0);
    row->setSpacing(8);
    auto* icon = new QLabel(box);
    icon->setPixmap(reportGlyphIcon(ReportGlyph::Search, colors.muted, 16).pixmap(16, 16));
    row->addWidget(icon);
    m_search = new QLineEdit(box);
    m_search->setFrame(false);
    m_search->setFont(reportFont(this, 12.5));
    m_search->setPlaceholderText(kv::t(QStringLiteral("searchReports"), QStringLiteral("Search reports…")));
    m_search->setStyleSheet(
        QStringLiteral("QLineEdit { background: transparent; border: none; color: %1; }").arg(colors.text.name()));
    row->addWidget(m_search, 1);
    m_clear = new QToolButton(box);
    m_clear->setAutoRaise(true);
    m_clear->setCursor(Qt::PointingHandCursor);
    m_clear->setIcon(reportGlyphIcon(ReportGlyph::Close, colors.muted, 15));
    m_clear->setIconSize(QSize(15, 15));
    m_clear->setVisible(false);
    row->addWidget(m_clear);
    // The state takes the new text before render(), which reads the query back from it for the
    // filter, the clear button and the message.
    connect(m_search, &QLineEdit::textChanged, this, [this](const QString& text) {
        m_state.setQuery(text);
        render();
    });
    connect(m_search, &QLineEdit::returnPressed, this, &ReportsHubScreen::_openFirstMatch);
    // Clearing the field emits textChanged, so the handler above resets the query, hides this
    // button and brings the full list back.
    connect(m_clear, &QToolButton::clicked, this, [this] { m_search->clear(); });
    auto* holder = new QWidget(this);
    auto* line = new QHBoxLayout(holder);
    line->setContentsMargins(0, 0, 0, 0);
    // The box grows to its maximum of 360 and the stretch takes what is left, which keeps the
    // field at the leading edge of a wide screen.
    line->addWidget(box, 1);
    line->addStretch(0);
    return holder;
}

// Centres the icon and message between two stretches. The label starts empty, because render()
// writes its text when a search finds nothing.
QWidget* ReportsHubScreen::_noResults()
{
    const ThemeColors colors = ThemeColors::of(this);
    auto* view = new QWidget(m_body);
    auto* column = new QVBoxLayout(view);
    column->addStretch();
    auto* icon = new QLabel(view);
    icon->setPixmap(reportGlyphIcon(ReportGlyph::SearchOff, reportTint(colors.muted, 0.5), 40).pixmap(40, 40));
    icon->setAlignment(Qt::AlignCenter);
    column->addWidget(icon);
    column->addSpacing(10);
    m_noResultsLabel = new QLabel(view);
    m_noResultsLabel->setObjectName(QStringLiteral("reportsHubNoResults"));
    m_noResultsLabel->setAlignment(Qt::AlignCenter);
    m_noResultsLabel->setWordWrap(true);
    m_noResultsLabel->setFont(reportFont(this, 13));
    m_noResultsLabel->setStyleSheet(QStringLiteral("color: %1;").arg(colors.muted.name()));
    column->addWidget(m_noResultsLabel);
    column->addStretch();
    return view;
}

// Asked for again at each use rather than stored, so a filter run works with the permissions held
// at that moment.
const PermissionMap* ReportsHubScreen::permissionMap() const
{
    return m_permissions ? m_permissions->permissions() : nullptr;
}

bool ReportsHubScreen::showsNoResults() const
{
    return m_body->currentIndex() == 1;
}

// Keeps the message of the last search that found nothing, even after a later one succeeds;
// showsNoResults() tells whether it is on display.
QString ReportsHubScreen::noResultsText() const
{
    return m_noResultsLabel->text();
}

// Passes the same permissions and feature check as render(), so Return is held to the same limits
// as the cards. With no match it does nothing.
void ReportsHubScreen::_openFirstMatch()
{
    if (const std::optional<QString> route = m_state._openFirstMatch(permissionMap(), &reportsHubFeatureOn))
        m_navigate(*route);
}

void ReportsHubScreen::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const int margin = width() >= breakpoint::medium ? 20 : 12;
    // The outer margins follow the width, and render() repeats the same 20 or 12 in its own sums;
    // the two must agree for the column count to match.
    layout()->setContentsMargins(margin, margin, margin, margin);
    const int columns = _ReportsHubScreenState::columnsFor(width() - 2 * margin);
    // A new column count changes both the grid positions and the compact form, so the cards have
    // to be rebuilt. With the count unchanged, new heights are enough, and a single column needs
    // none because its cards fit their content.
    if (columns != m_columns)
        render();
    else if (m_grid && m_columns > 1) {
        // Every cell 1.15 times as wide as it is high.
        const int cellWidth = (m_scroll->viewport()->width() - 12 * (m_columns - 1)) / m_columns;
        for (_GroupCard* card : std::as_const(m_cards))
            card->setFixedHeight(static_cast<int>(cellWidth / 1.15));
    }
}

// Replaces the whole body from the current query, permissions and switches. The old cards are
// deleted on the spot, so a card pointer must not be kept across a call.
void ReportsHubScreen::render()
{
    m_clear->setVisible(!m_state.query().isEmpty());
    const QList<_Group> groups = m_state._filtered(permissionMap(), &reportsHubFeatureOn);
    const int margin = width() >= breakpoint::medium ? 20 : 12;
    m_columns = _ReportsHubScreenState::columnsFor(width() - 2 * margin);
    // The list is emptied before the cards it points to are destroyed with the old grid.
    // takeWidget() hands ownership back, and on the first call it returns null, which delete
    // accepts.
    m_cards.clear();
    delete m_scroll->takeWidget();
    m_grid = nullptr;
    if (groups.isEmpty()) {
        m_noResultsLabel->setText(kv::t(QStringLiteral("noReportsMatch"), QStringLiteral("No reports match \"{query}\""),
                                        {{QStringLiteral("query"), m_state.query()}}));
        m_body->setCurrentIndex(1);
        // Leaves m_grid null and m_cards empty, which resizeEvent() checks before it sets any
        // heights.
        return;
    }
    m_body->setCurrentIndex(0);
    m_grid = new QWidget;
    auto* grid = new QGridLayout(m_grid);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(12);
    const bool compact = m_columns == 1;
    // Worked out from the screen's own width, since the scroll area has not been laid out when the
    // constructor calls this. A width of 964 with margins of 20 and three columns gives (924 - 24)
    // / 3 = 300. The inner max stops a screen narrower than its margins from counting as negative.
    const int cellWidth = (std::max(0, width() - 2 * margin) - 12 * (m_columns - 1)) / std::max(1, m_columns);
    auto open = [this](const QString& route) { m_navigate(route); };
    for (int i = 0; i < groups.size(); ++i) {
        auto* card = new _GroupCard(groups[i], compact, open, m_grid);
        if (!compact)
            card->setFixedHeight(static_cast<int>(cellWidth / 1.15));
        m_cards.append(card);
        // Fills the grid row by row: with three columns, index 4 goes to row 1, column 1.
        grid->addWidget(card, i / m_columns, i % m_columns);
    }
    // Equal stretch keeps the columns the same width.
    for (int c = 0; c < m_columns; ++c)
        grid->setColumnStretch(c, 1);
    // Gives spare height to the empty row after the last card, so the cards stay at the top. Seven
    // groups in three columns fill rows 0 to 2, and (7 + 2) / 3 = 3 is the row that stretches.
    grid->setRowStretch(static_cast<int>((groups.size() + m_columns - 1) / m_columns), 1);
    // The scroll area now owns the grid and its cards, until the next render() takes them back and
    // deletes them.
    m_scroll->setWidget(m_grid);
}
