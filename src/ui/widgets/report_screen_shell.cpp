/*
 * Builds the common frame of a report screen: a top bar with back button, badge, title and
 * currency picker, a scrolling strip of tab pills, and a body that shows either the tab pages or
 * the notice about a missing fiscal year. Clicks on pills go through setCurrentTab, which updates
 * the pills and the page at once and the strip's position a moment later. The strip is moved
 * through its hidden horizontal scroll bar, whose signals keep the two arrows up to date. Pills
 * and pages are matched by index alone, and there may be more pills than pages.
 */
#include "ui/widgets/report_screen_shell.h"

#include "base/localization/translate.h"
#include "platform/router/router.h"
#include "session/fiscal_year_state.h"
#include "session/router_provider.h"
#include "ui/theme/report_accent.h"
#include "ui/theme/theme_colors.h"
#include "ui/widgets/no_fiscal_year_notice.h"
#include "ui/widgets/report_currency_picker.h"
#include "ui/widgets/report_style.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>

namespace {

constexpr int kPillHeight = 28;
constexpr int kPillPadding = 5; // inside the pill; as much again between pills

class TitleBadge : public QWidget {
public:
    TitleBadge(QIcon icon, QWidget* parent)
        : QWidget(parent)
        , m_icon(std::move(icon))
    {
        setFixedSize(24, 24);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(reportTint(QColor::fromRgba(reportGreen), 0.14));
        p.drawRoundedRect(rect(), 6, 6);
        // The icon in the accent text colour, whatever colour it came in.
        QPixmap pixmap = m_icon.pixmap(QSize(13, 13), devicePixelRatioF());
        QPainter tint(&pixmap);
        tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
        tint.fillRect(pixmap.rect(), repAccentText(this));
        tint.end();
        p.drawPixmap(QRect(5, 5, 13, 13), pixmap);
    }

private:
    QIcon m_icon;
};

// Paints itself in full without calling QToolButton's painting, so hover and keyboard focus need
// the circle drawn here to be visible.
class BackButton : public QToolButton {
public:
    explicit BackButton(QWidget* parent)
        : QToolButton(parent)
    {
        setFixedSize(36, 36);
        setAutoRaise(true);
        setCursor(Qt::PointingHandCursor);
        setObjectName(QStringLiteral("reportBack"));
        setToolTip(kv::t(QStringLiteral("back")));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const ThemeColors colors = ThemeColors::of(this);
        if (underMouse() || hasFocus()) {
            p.setPen(Qt::NoPen);
            p.setBrush(colors.surfaceAlt);
            p.drawEllipse(rect().adjusted(2, 2, -2, -2));
        }
        // Points to the start edge: mirrored right to left.
        if (layoutDirection() == Qt::RightToLeft) {
            // Moves the origin to the right edge and flips the axis, so x becomes width() - x: the
            // point at 9 lands at 27.
            p.translate(width(), 0);
            p.scale(-1, 1);
        }
        drawReportGlyph(p, ReportGlyph::Back, QRectF(9, 9, 18, 18), colors.muted);
    }
};

} // namespace

ReportTabPill::ReportTabPill(const ReportTab& tab, QWidget* parent)
    : QAbstractButton(parent)
    , m_view(tab.labelView)
{
    setCheckable(true);
    setAutoExclusive(false);
    setCursor(Qt::PointingHandCursor);
    setFixedHeight(kPillHeight);
    // The pill becomes the view's parent, so a view still inside is deleted along with it.
    if (m_view) {
        m_view->setParent(this);
        auto* layout = new QHBoxLayout(this);
        layout->setContentsMargins(kPillPadding * 2, 0, kPillPadding * 2, 0);
        layout->addWidget(m_view);
        m_view->setAttribute(Qt::WA_TransparentForMouseEvents);
    } else {
        setText(tab.label.value_or(QString()));
    }
    setAccessibleName(text());
}

QSize ReportTabPill::sizeHint() const
{
    // Measured in the bold weight of a checked pill even while unchecked, so choosing a tab does
    // not change its width or shift its neighbours.
    const int content = m_view ? m_view->sizeHint().width() : QFontMetrics(reportFont(this, 11.5, 700)).horizontalAdvance(text());
    // A text 60 wide gives 80: 5 on each side inside the coloured shape and 5 on each side outside
    // it.
    return {content + 4 * kPillPadding, kPillHeight};
}

void ReportTabPill::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const ThemeColors colors = ThemeColors::of(this);
    const QRectF pill = QRectF(rect()).adjusted(kPillPadding, 0, -kPillPadding, 0);
    if (isChecked()) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor::fromRgba(reportGreen));
        p.drawRoundedRect(pill, 7, 7);
    } else if (hasFocus()) {
        p.setPen(QPen(colors.border, 1));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(pill.adjusted(0.5, 0.5, -0.5, -0.5), 7, 7);
    }
    if (m_view)
        return;
    p.setFont(reportFont(this, 11.5, isChecked() ? 700 : 600));
    p.setPen(isChecked() ? QColor(Qt::white) : colors.muted);
    p.drawText(pill, Qt::AlignCenter, text());
}

ReportScreenShell::ReportScreenShell(QString title, QIcon icon, QList<ReportTab> tabs, QList<QWidget*> views, Navigate navigate,
                                     QWidget* parent, std::function<bool()> noReportingYear)
    : QWidget(parent)
    , m_title(std::move(title))
    , m_navigate(std::move(navigate))
    , m_views(std::move(views))
    , m_noReportingYear(std::move(noReportingYear))
{
    if (!m_navigate)
        m_navigate = [](const QString& location) { routerProvider().go(location); };
    // followReportingYear calls this at the end of the constructor, so it must not be empty by
    // then.
    if (!m_noReportingYear)
        m_noReportingYear = [] { return noReportingYearProvider().get(); };
    const ThemeColors colors = ThemeColors::of(this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("reportTopBar"));
    bar->setAttribute(Qt::WA_StyledBackground);
    bar->setStyleSheet(QStringLiteral("#reportTopBar { background: %1; }").arg(colors.surface.name()));
    auto* barColumn = new QVBoxLayout(bar);
    barColumn->setContentsMargins(0, 0, 0, 0);
    barColumn->setSpacing(0);
    auto* top = new QHBoxLayout;
    m_top = top;
    top->setContentsMargins(4, 6, 4, 6);
    top->setSpacing(8);
    m_back = new BackButton(bar);
    // Always back to the report centre, replacing the location, wherever the screen was opened from.
    connect(m_back, &QAbstractButton::clicked, this, [this] { m_navigate(QStringLiteral("/reports")); });
    top->addWidget(m_back);
    top->addWidget(new TitleBadge(std::move(icon), bar));
    auto* titleLabel = new QLabel(m_title, bar);
    titleLabel->setObjectName(QStringLiteral("reportTitle"));
    titleLabel->setFont(reportFont(this, 15, 700));
    titleLabel->setStyleSheet(QStringLiteral("color: %1;").arg(colors.text.name()));
    // Ignored drops the title's own width from the bar's demands: a long title is cut rather than
    // widening the window, down to 40.
    titleLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    titleLabel->setMinimumWidth(40);
    top->addWidget(titleLabel, 1);
    m_picker = new ReportCurrencyPicker(bar);
    top->addWidget(m_picker);
    barColumn->addLayout(top);

    auto* strip = new QWidget(bar);
    strip->setObjectName(QStringLiteral("reportTabStrip"));
    strip->setAttribute(Qt::WA_StyledBackground);
    strip->setFixedHeight(44);
    strip->setStyleSheet(QStringLiteral("#reportTabStrip { border-bottom: 1px solid %1; }").arg(colors.border.name()));
    auto* stripLayout = new QHBoxLayout(strip);
    stripLayout->setContentsMargins(12, 0, 12, 8);
    // A strip wider than the window scrolls: arrows at its ends, the wheel, and the chosen tab
    // brought into view; in either direction of text.
    const auto arrow = [&](bool towardsEnd) {
        auto* button = new QToolButton(strip);
        button->setObjectName(towardsEnd ? QStringLiteral("reportTabsForward") : QStringLiteral("reportTabsBack"));
        // Unequal means right: forward points right in left-to-right text (true != false) and left
        // in right-to-left (true != true).
        const bool pointsRight = towardsEnd != (layoutDirection() == Qt::RightToLeft);
        button->setArrowType(pointsRight ? Qt::RightArrow : Qt::LeftArrow);
        button->setAutoRaise(true);
        button->setToolTip(kv::t(towardsEnd ? QStringLiteral("laterReportTabs") : QStringLiteral("earlierReportTabs")));
        button->setFixedSize(22, kPillHeight);
        button->setCursor(Qt::PointingHandCursor);
        button->hide();
        connect(button, &QToolButton::clicked, this, [this, towardsEnd] {
            QScrollBar* bar = m_strip->horizontalScrollBar();
            // Two thirds of the visible width, so some pills stay in sight as a bearing: 300
            // visible moves 200. A narrow strip still moves at least 40, and setValue holds the
            // result within the range.
            bar->setValue(bar->value() + (towardsEnd ? 1 : -1) * std::max(bar->pageStep() * 2 / 3, 40));
        });
        return button;
    };
    m_stripBack = arrow(false);
    stripLayout->addWidget(m_stripBack, 0, Qt::AlignBottom);
    auto* scroll = new QScrollArea(strip);
    m_strip = scroll;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Hidden, the bar still holds the range and position that the arrows, the wheel and
    // showCurrentPill work with.
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidgetResizable(true);
    scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    auto* pills = new QWidget(scroll);
    pills->setObjectName(QStringLiteral("reportTabs"));
    pills->setStyleSheet(QStringLiteral("#reportTabs { background: transparent; }"));
    m_pillRow = new QHBoxLayout(pills);
    m_pillRow->setContentsMargins(0, 0, 0, 0);
    m_pillRow->setSpacing(0);
    buildPills(tabs);
    scroll->setWidget(pills);
    stripLayout->addWidget(scroll, 1, Qt::AlignBottom);
    scroll->setFixedHeight(kPillHeight + 2);
    m_stripForward = arrow(true);
    stripLayout->addWidget(m_stripForward, 0, Qt::AlignBottom);
    scroll->viewport()->installEventFilter(this);
    QScrollBar* stripBar = scroll->horizontalScrollBar();
    // followStrip touches both arrows, so these connections wait until both exist.
    connect(stripBar, &QScrollBar::rangeChanged, this, &ReportScreenShell::followStrip);
    connect(stripBar, &QScrollBar::valueChanged, this, &ReportScreenShell::followStrip);
    barColumn->addWidget(strip);
    column->addWidget(bar);

    // Two stacks, one in the other: the notice replaces the tab pages as a whole, and m_tabs keeps
    // its current page meanwhile.
    m_body = new QStackedWidget(this);
    m_tabs = new QStackedWidget(m_body);
    for (QWidget* view : std::as_const(m_views))
        m_tabs->addWidget(view);
    m_notice = new NoFiscalYearNotice(m_navigate, m_body);
    m_body->addWidget(m_tabs);
    m_body->addWidget(m_notice);
    column->addWidget(m_body, 1);

    connect(&noReportingYearProvider(), &StateNode::changed, this, &ReportScreenShell::followReportingYear);
    followReportingYear();
    if (!m_pills.isEmpty())
        setCurrentTab(0);
}

// Appends to m_pills and the row without clearing them, so the caller empties both first. Each
// pill reports the index it was built with, which is why setTabs replaces the whole row instead of
// editing it.
void ReportScreenShell::buildPills(const QList<ReportTab>& tabs)
{
    QWidget* pills = m_pillRow->parentWidget();
    for (int i = 0; i < tabs.size(); ++i) {
        auto* pill = new ReportTabPill(tabs[i], pills);
        connect(pill, &QAbstractButton::clicked, this, [this, i] { setCurrentTab(i); });
        m_pills.append(pill);
        m_pillRow->addWidget(pill);
    }
    m_pillRow->addStretch();
}

// Replaces the pills but not the pages, and emits no tabChanged: the caller already knows which
// tab it asked for.
void ReportScreenShell::setTabs(QList<ReportTab> tabs, int current)
{
    for (ReportTabPill* pill : std::as_const(m_pills)) {
        // A pill may be the sender of what caused this: it goes later, hidden at once.
        pill->hide();
        pill->deleteLater();
    }
    m_pills.clear();
    // Deleting a layout item leaves its widget alone; this also removes the old trailing stretch,
    // which buildPills adds anew.
    while (QLayoutItem* item = m_pillRow->takeAt(0))
        delete item;
    buildPills(tabs);
    // With three pills a current of 5 becomes 2. The inner max keeps the upper bound at 0 for an
    // empty list, since std::clamp needs a lower bound no greater than the upper one.
    m_current = std::clamp(current, 0, std::max(0, static_cast<int>(m_pills.size()) - 1));
    for (int i = 0; i < m_pills.size(); ++i)
        m_pills[i]->setChecked(i == m_current);
    if (m_current < m_tabs->count())
        m_tabs->setCurrentIndex(m_current);
}

void ReportScreenShell::addBarWidget(QWidget* widget)
{
    // Each widget goes directly before the picker, so several stand in the order they were added.
    m_top->insertWidget(m_top->indexOf(m_picker), widget);
}

void ReportScreenShell::setCurrentTab(int index)
{
    if (index < 0 || index >= m_pills.size())
        return;
    const bool changed = index != m_current;
    m_current = index;
    // Runs even when the index is unchanged: a click on the checked pill has already unchecked it,
    // and this checks it again.
    for (int i = 0; i < m_pills.size(); ++i)
        m_pills[i]->setChecked(i == index);
    if (index < m_tabs->count())
        m_tabs->setCurrentIndex(index);
    // Once the strip is laid out (the pills may be new).
    QTimer::singleShot(0, this, [self = QPointer<ReportScreenShell>(this)] {
        if (self)
            self->showCurrentPill();
    });
    // Emitted after pills and page are switched, so a listener sees the new state; the scrolling
    // is still to come.
    if (changed)
        emit tabChanged(index);
}

void ReportScreenShell::showCurrentPill()
{
    // By hand rather than ensureWidgetVisible, which scrolls the wrong way right to left.
    ReportTabPill* pill = m_pills.value(m_current);
    if (!pill)
        return;
    constexpr int margin = 24;
    const int width = m_strip->viewport()->width();
    // In viewport coordinates. With 300 visible, a pill at 290 and 60 wide has right() 349, so
    // moveRight is 276 - 349 = -73; left to right the bar goes up by 73 and the pill ends at 276,
    // clear of the margin of 24.
    const QRect shown(pill->mapTo(m_strip->viewport(), QPoint(0, 0)), pill->size());
    int moveRight = 0; // how far the pills must move for the pill to stand inside
    if (shown.left() < margin)
        moveRight = margin - shown.left();
    else if (shown.right() > width - margin)
        moveRight = (width - margin) - shown.right();
    // Left to right a larger value moves the pills left; right to left it moves them right.
    QScrollBar* bar = m_strip->horizontalScrollBar();
    bar->setValue(bar->value() + (m_strip->isRightToLeft() ? moveRight : -moveRight));
}

// Showing or hiding the arrows changes the viewport's width and so the range, which can call this
// again through rangeChanged.
void ReportScreenShell::followStrip()
{
    const QScrollBar* bar = m_strip->horizontalScrollBar();
    const bool overflows = bar->maximum() > 0;
    m_stripBack->setVisible(overflows);
    m_stripForward->setVisible(overflows);
    m_stripBack->setEnabled(bar->value() > bar->minimum());
    m_stripForward->setEnabled(bar->value() < bar->maximum());
}

bool ReportScreenShell::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_strip->viewport() && event->type() == QEvent::Wheel) {
        const auto* wheel = static_cast<QWheelEvent*>(event);
        const QPoint delta = wheel->angleDelta();
        const int step = delta.x() != 0 ? delta.x() : delta.y();
        QScrollBar* bar = m_strip->horizontalScrollBar();
        // A common wheel notch down is -120, which adds 60 to the value. The event is consumed
        // even at the end of the strip; without overflow it goes on to the viewport.
        if (bar->maximum() > 0 && step != 0) {
            // Down and left go towards the end of the strip, as a page reads.
            bar->setValue(bar->value() - step / 2);
            return true;
        }
    }
    // The filter runs before the viewport handles its own resize, so the scroll range is still the
    // old one; the timer waits for the new one. A strip scrolled by hand returns to the chosen
    // pill on a resize.
    if (watched == m_strip->viewport() && event->type() == QEvent::Resize)
        QTimer::singleShot(0, this, [self = QPointer<ReportScreenShell>(this)] {
            if (self)
                self->showCurrentPill();
        });
    return QWidget::eventFilter(watched, event);
}

bool ReportScreenShell::showsNoFiscalYearNotice() const
{
    return m_body->currentWidget() == m_notice;
}

void ReportScreenShell::showInsideHub()
{
    // Covers the widgets in the row at this moment, those of addBarWidget included; one added
    // later is not affected.
    for (int i = 0; i < m_top->count(); ++i)
        if (QWidget* widget = m_top->itemAt(i)->widget())
            widget->hide();
    m_top->setContentsMargins(0, 0, 0, 0);
    // m_strip is the scroll area inside; the strip with its arrows and border is reached by object
    // name.
    if (tabCount() <= 1)
        if (auto* strip = findChild<QWidget*>(QStringLiteral("reportTabStrip")))
            strip->hide();
}

void ReportScreenShell::followReportingYear()
{
    m_body->setCurrentWidget(m_noReportingYear() ? static_cast<QWidget*>(m_notice) : m_tabs);
}
