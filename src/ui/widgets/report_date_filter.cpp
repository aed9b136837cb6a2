/*
 * Joins a painted date chip and a painted fiscal-year combo into one period control. Clicks and
 * keys on the chip become signals, and a year picked in the combo is turned into a period by
 * ReportYearChoice; both ways end in report, which only calls the owner's callback. The display
 * changes when the owner answers with setPeriod, or when a fiscal-year provider changes, since
 * both lead to refresh. Each child paints itself with the same offsets its sizeHint adds up,
 * measured from the start edge so that both reading directions work.
 */
#include "ui/widgets/report_date_filter.h"

#include "base/localization/translate.h"
#include "session/fiscal_year_state.h"
#include "ui/theme/report_accent.h"
#include "ui/theme/theme_colors.h"
#include "ui/widgets/date_range_dialog.h"
#include "ui/widgets/report_style.h"

#include <QBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QStyleOptionComboBox>

namespace {

constexpr int kHeight = 36;
constexpr int kIcon = 16;
constexpr int kClearIcon = 14;

// AlignAbsolute stops the painter from mirroring left and right again in a right-to-left layout,
// as the side has already been chosen here.
Qt::Alignment startAligned(const QWidget* w)
{
    return Qt::AlignVCenter | Qt::AlignAbsolute | (w->layoutDirection() == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft);
}

// A box placed from the start edge of w, whichever side that is.
QRect fromStart(const QWidget* w, int start, int width, int height)
{
    // For a widget 138 wide, a 16 px box at start 14 has x 14 left to right and 138 - 14 - 16 =
    // 108 right to left. The box is centred vertically in both cases.
    const int x = w->layoutDirection() == Qt::RightToLeft ? w->width() - start - width : start;
    return {x, (w->height() - height) / 2, width, height};
}

} // namespace

ReportDateChipButton::ReportDateChipButton(QWidget* parent)
    : QWidget(parent)
{
    setFixedHeight(kHeight);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void ReportDateChipButton::setChip(ReportDateChip chip)
{
    m_chip = std::move(chip);
    setAccessibleName(m_chip.label);
    // The size policy is fixed, so a longer label or an added clear icon gets its room only if the
    // layout asks for the hint again.
    updateGeometry();
    update();
}

QSize ReportDateChipButton::sizeHint() const
{
    const int text = QFontMetrics(reportFont(this, 12.5, 600)).horizontalAdvance(m_chip.label);
    // With a label of 60 on an active chip this gives 14 + 16 + 8 + 60 + 4 + 22 + 14 = 138. The 4
    // is slack, so that the label is not elided at its own preferred width.
    return {14 + kIcon + 8 + text + 4 + (m_chip.active ? 8 + kClearIcon : 0) + 14, kHeight};
}

QRect ReportDateChipButton::clearBox() const
{
    if (!m_chip.active)
        return {};
    // Measured from the start edge as well: at width 138 the start is 110, which leaves the
    // padding of 14 at the far end.
    return fromStart(this, width() - 14 - kClearIcon, kClearIcon, kClearIcon);
}

void ReportDateChipButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const ThemeColors colors = ThemeColors::of(this);
    const QColor accent = repAccentText(this);
    p.setPen(QPen(hasFocus() ? accent : colors.border, 1));
    p.setBrush(m_chip.active ? reportTint(QColor::fromRgba(reportGreen), 0.12) : colors.surface);
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    const QColor ink = m_chip.active ? accent : colors.muted;
    drawReportGlyph(p, ReportGlyph::DateRange, fromStart(this, 14, kIcon, kIcon), ink);
    p.setFont(reportFont(this, 12.5, 600));
    p.setPen(ink);
    // What is left once the fixed parts are taken off: 138 - 74 = 64 for the active chip with a
    // label of 60. It can go below zero on a squeezed widget, hence the clamps below.
    const int room = width() - 14 - kIcon - 8 - (m_chip.active ? 8 + kClearIcon : 0) - 14;
    p.drawText(fromStart(this, 14 + kIcon + 8, std::max(0, room), height()), startAligned(this),
               p.fontMetrics().elidedText(m_chip.label, Qt::ElideRight, std::max(0, room)));
    if (m_chip.active)
        drawReportGlyph(p, ReportGlyph::Close, clearBox(), ink);
}

void ReportDateChipButton::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint()))
        return;
    // The clear icon answers a little beyond its drawn box.
    if (m_chip.active && clearBox().adjusted(-4, -8, 4, 8).contains(event->position().toPoint()))
        emit clearRequested();
    else
        emit openRequested();
}

void ReportDateChipButton::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) {
        emit openRequested();
        return;
    }
    // An inactive chip has nothing to clear, so the key then goes on to the base class.
    if ((event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace) && m_chip.active) {
        emit clearRequested();
        return;
    }
    QWidget::keyPressEvent(event);
}

ReportYearCombo::ReportYearCombo(QWidget* parent)
    : QComboBox(parent)
{
    setFixedHeight(kHeight);
    setCursor(Qt::PointingHandCursor);
    setSizeAdjustPolicy(QComboBox::AdjustToContents);
}

void ReportYearCombo::setChoice(const QList<ReportYearItem>& items, std::optional<int> selected)
{
    // Refilling the combo moves its current index several times; the blocker keeps those steps
    // from reaching listeners as changes.
    const QSignalBlocker quiet(this);
    clear();
    for (const ReportYearItem& item : items)
        addItem(item.text, item.value);
    m_selected = selected;
    // selected leaves the first row out of its count: 0 means combo row 1. Without a selection the
    // index is -1, so no row is current.
    setCurrentIndex(selected ? *selected + 1 : -1);
    updateGeometry();
    update();
}

QString ReportYearCombo::shownText() const
{
    // Reads m_selected and not the combo's own current index. A click moves that index at once,
    // while this text waits for the next setChoice.
    return m_selected ? itemText(*m_selected + 1) : kv::t(QStringLiteral("fiscalYear"), QStringLiteral("Fiscal Year"));
}

QSize ReportYearCombo::sizeHint() const
{
    const int text = QFontMetrics(reportFont(this, 12.5, 600)).horizontalAdvance(shownText());
    // The text part stops at 224, and paintEvent elides what is longer. The calendar and its gap
    // take 22 only while no year is selected.
    const int width = 12 + (m_selected ? 0 : kIcon + 6) + std::min(text + 4, 224) + 4 + 18 + 12;
    return {width, kHeight};
}

void ReportYearCombo::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const ThemeColors colors = ThemeColors::of(this);
    const QColor amber = QColor::fromRgba(reportAmber);
    const bool selected = m_selected.has_value();
    p.setPen(QPen(selected ? amber : (hasFocus() ? repAccentText(this) : colors.border), 1));
    p.setBrush(selected ? reportTint(amber, 0.12) : colors.surface);
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    const QColor ink = selected ? amber : colors.muted;
    int start = 12;
    if (!selected) {
        drawReportGlyph(p, ReportGlyph::Calendar, fromStart(this, start, kIcon, kIcon), ink);
        start += kIcon + 6;
    }
    // start already holds the padding and, if drawn, the calendar, so this takes off just the gap,
    // the arrow and the end padding.
    const int room = std::max(0, width() - start - 4 - 18 - 12);
    p.setFont(reportFont(this, 12.5, 600));
    p.setPen(ink);
    p.drawText(fromStart(this, start, room, height()), startAligned(this),
               p.fontMetrics().elidedText(shownText(), Qt::ElideRight, room));
    drawReportGlyph(p, ReportGlyph::ArrowDown, fromStart(this, width() - 12 - 18, 18, 18), ink);
}

ReportDateFilter::ReportDateFilter(std::optional<QDateTime> from, std::optional<QDateTime> to, OnChanged onChanged,
                                   QWidget* parent)
    : QWidget(parent)
    , m_period{std::move(from), std::move(to)}
    , m_onChanged(std::move(onChanged))
    , m_openDialog([](QWidget* owner, std::optional<QDateTime> start, std::optional<QDateTime> end) {
        // The default dialog; setOpenDialog can put another function in its place.
        return showAppDateRangeDialog(owner, std::move(start), std::move(end));
    })
{
    setObjectName(QStringLiteral("reportDateFilter"));
    m_row = new QBoxLayout(QBoxLayout::LeftToRight, this);
    m_row->setContentsMargins(0, 0, 0, 0);
    m_row->setSpacing(8);
    m_chip = new ReportDateChipButton(this);
    m_years = new ReportYearCombo(this);
    m_row->addWidget(m_chip, 0, Qt::AlignLeft | Qt::AlignVCenter);
    m_row->addWidget(m_years, 0, Qt::AlignLeft | Qt::AlignVCenter);
    connect(m_chip, &ReportDateChipButton::openRequested, this, &ReportDateFilter::_openDialog);
    // An empty period has neither bound, which is how a cleared filter is reported.
    connect(m_chip, &ReportDateChipButton::clearRequested, this, [this] { report({}); });
    // activated comes from the user's choice only, and also when the current row is picked again,
    // so refresh cannot set off a report through it.
    connect(m_years, &QComboBox::activated, this, [this](int index) {
        if (index < 0 || index >= m_values.size())
            return;
        // Built from the providers at the time of the click, so the chosen value is resolved
        // against the current fiscal years.
        const ReportYearChoice choice(activeFiscalYearProvider().get(), closedFiscalYearsProvider().get());
        report(choice.choose(m_values[index]));
    });
    connect(&activeFiscalYearProvider(), &StateNode::changed, this, &ReportDateFilter::refresh);
    connect(&closedFiscalYearsProvider(), &StateNode::changed, this, &ReportDateFilter::refresh);
    refresh();
}

void ReportDateFilter::setPeriod(std::optional<QDateTime> from, std::optional<QDateTime> to)
{
    // Does not call the callback, so an owner may call this from inside it without starting a
    // loop.
    m_period = {std::move(from), std::move(to)};
    refresh();
}

void ReportDateFilter::refresh()
{
    m_chip->setChip(reportDateChip(m_period));
    const ReportYearChoice choice(activeFiscalYearProvider().get(), closedFiscalYearsProvider().get());
    m_years->setVisible(choice.isShown());
    const QList<ReportYearItem> items = choice.items();
    // Kept row for row with the combo's items; the activated handler looks the clicked index up in
    // this list.
    m_values.clear();
    for (const ReportYearItem& item : items)
        m_values.append(item.value);
    m_years->setChoice(items, choice.selectedIndex(m_period));
}

void ReportDateFilter::_openDialog()
{
    if (!m_openDialog)
        return;
    const std::optional<DateRangeResult> result = m_openDialog(this, m_period.from, m_period.to);
    // No result means no period came back from the dialog, and the owner is not called.
    if (result)
        report({result->from, result->to});
}

void ReportDateFilter::report(const ReportPeriod& period)
{
    if (m_onChanged)
        m_onChanged(period.from, period.to);
}

void ReportDateFilter::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Narrower than both side by side: the drop-down goes to a second line.
    const int needed = m_chip->sizeHint().width() + 8 + (m_years->isVisible() ? m_years->sizeHint().width() : 0);
    const auto direction = width() < needed && m_years->isVisible() ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight;
    // Set only on a real change, so that an ordinary resize does not invalidate the layout again.
    if (m_row->direction() != direction)
        m_row->setDirection(direction);
}
