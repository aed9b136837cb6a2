/*
 * Draws a chip with the report currency and opens a popup menu of painted entries to change it.
 * The widget caches no currency data: state() is rebuilt from the three session providers for each
 * size, paint, menu and pick. A pick writes the new id to reportCurrencyIdProvider, and the change
 * signals bring the chip back through refresh, which also hides it when there is nothing to
 * choose. The menu is built anew at each opening, so its entries are a snapshot of that moment.
 */
#include "ui/widgets/report_currency_picker.h"

#include "base/localization/translate.h"
#include "session/currency_state.h"
#include "session/report_currency.h"
#include "ui/theme/report_accent.h"
#include "ui/theme/theme_colors.h"
#include "ui/widgets/report_style.h"
#include "ui/widgets/tap_frame.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QWidgetAction>

namespace {

constexpr int kEntryHeight = 38;

// One 38 px entry: the check slot, the symbol and code, and for the base its muted mark.
class CurrencyEntry : public QWidget {
public:
    CurrencyEntry(const ReportCurrencyEntry& entry, std::function<void()> onPick, QWidget* parent)
        : QWidget(parent)
        , m_entry(entry)
        , m_onPick(std::move(onPick))
    {
        setFixedHeight(kEntryHeight);
        setMinimumWidth(170);
        setMouseTracking(true);
        // Hover events repaint the entry when the pointer enters or leaves; the underMouse() fill
        // in paintEvent depends on that.
        setAttribute(Qt::WA_Hover);
        setObjectName(QStringLiteral("reportCurrencyEntry_") + entry.id);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const ThemeColors colors = ThemeColors::of(this);
        if (underMouse())
            p.fillRect(rect(), colors.surfaceAlt);
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        // Turns an offset from the start edge into a full-height box. In an entry 170 wide,
        // box(12, 18) begins at x 12 left to right and at 170 - 12 - 18 = 140 right to left.
        auto box = [&](int start, int w) { return QRect(rtl ? width() - start - w : start, 0, w, height()); };
        // The slot is kept even when unchecked, so the texts of all entries line up. The insets
        // cut the 18 by 38 slot down to a centred 15 by 15 glyph.
        if (m_entry.checked)
            drawReportGlyph(p, ReportGlyph::Check, QRectF(box(12, 18)).adjusted(1.5, 11.5, -1.5, -11.5), repAccentText(this));
        const QFont main = reportFont(this, 12.5, 600);
        p.setFont(main);
        p.setPen(colors.text);
        const int textStart = 12 + 18 + 6;
        const int textWidth = QFontMetrics(main).horizontalAdvance(m_entry.text);
        p.drawText(box(textStart, textWidth + 2), Qt::AlignVCenter | Qt::AlignAbsolute | (rtl ? Qt::AlignRight : Qt::AlignLeft),
                   m_entry.text);
        if (m_entry.isBase) {
            const QFont small = reportFont(this, 10.5);
            p.setFont(small);
            p.setPen(colors.muted);
            const QString mark = kv::t(QStringLiteral("baseCurrency"), QStringLiteral("Base currency"));
            p.drawText(box(textStart + textWidth + 6, QFontMetrics(small).horizontalAdvance(mark) + 2),
                       Qt::AlignVCenter | Qt::AlignAbsolute | (rtl ? Qt::AlignRight : Qt::AlignLeft), mark);
        }
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (releasedInside(this, event))
            runTapCopy(m_onPick);
    }
    QSize sizeHint() const override
    {
        const int base = m_entry.isBase
            ? QFontMetrics(reportFont(this, 10.5))
                    .horizontalAdvance(kv::t(QStringLiteral("baseCurrency"), QStringLiteral("Base currency")))
                + 6
            : 0;
        // Has to follow the offsets used in paintEvent. With a text of 60 and a base mark of 80
        // the width is 36 + 60 + 86 + 16 = 198; the mark's box runs from 102 to 184 and leaves 14
        // free at the end.
        return {12 + 18 + 6 + QFontMetrics(reportFont(this, 12.5, 600)).horizontalAdvance(m_entry.text) + base + 16,
                kEntryHeight};
    }

private:
    // A copy, because the state object the entry comes from is local to openMenu and is gone while
    // the menu is still open.
    ReportCurrencyEntry m_entry;
    std::function<void()> m_onPick;
};

std::vector<Currency> shownCurrencies()
{
    return currencyListProvider().get();
}

} // namespace

ReportCurrencyPicker::ReportCurrencyPicker(QWidget* parent)
    : QWidget(parent)
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setToolTip(kv::t(QStringLiteral("currency"), QStringLiteral("Currency")));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // All three providers feed state(), so a change in any one of them can alter the text, the
    // accent or whether the chip is shown.
    connect(&currencyListProvider(), &StateNode::changed, this, &ReportCurrencyPicker::refresh);
    connect(&reportCurrencyIdProvider(), &StateNode::changed, this, &ReportCurrencyPicker::refresh);
    connect(&reportCurrencyProvider(), &StateNode::changed, this, &ReportCurrencyPicker::refresh);
    refresh();
}

ReportCurrencyPickerState ReportCurrencyPicker::state() const
{
    return ReportCurrencyPickerState(shownCurrencies(), reportCurrencyIdProvider().get(), reportCurrencyProvider().get());
}

void ReportCurrencyPicker::refresh()
{
    const bool shown = state().isShown();
    // Takes no room at all with nothing to choose.
    setVisible(shown);
    updateGeometry();
    update();
    // An open menu would otherwise go on offering currencies after the choice has gone.
    if (m_menu && !shown)
        m_menu->close();
}

QSize ReportCurrencyPicker::sizeHint() const
{
    const QFontMetrics metrics(reportFont(this, 11.5, 700));
    // Side padding 9, the text, a gap of 2, the 14 px arrow and padding 9 again. paintEvent places
    // its parts by the same numbers, so change both together.
    return {9 + metrics.horizontalAdvance(chipText()) + 2 + 14 + 9, metrics.height() + 12};
}

void ReportCurrencyPicker::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const ThemeColors colors = ThemeColors::of(this);
    const ReportCurrencyPickerState picker = state();
    const bool accented = picker.isAccented();
    const QColor green = QColor::fromRgba(reportGreen);
    p.setPen(QPen(accented ? reportTint(green, 0.5) : colors.border, 1));
    p.setBrush(accented ? reportTint(green, 0.14) : colors.background);
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 7, 7);
    const QColor textColour = accented ? repAccentText(this) : colors.text;
    const QColor arrowColour = accented ? repAccentText(this) : colors.muted;
    const QFont font = reportFont(this, 11.5, 700);
    p.setFont(font);
    p.setPen(textColour);
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const int textWidth = QFontMetrics(font).horizontalAdvance(picker.chipText());
    const QRect text(rtl ? width() - 9 - textWidth : 9, 0, textWidth, height());
    p.drawText(text, Qt::AlignCenter, picker.chipText());
    // QRect::right() is the last pixel inside the box, hence the extra 1 before the gap of 2. For
    // a text box at 9 with width 30, right() is 38 and the arrow starts at 41.
    const qreal arrowX = rtl ? text.left() - 2 - 14 : text.right() + 1 + 2;
    drawReportGlyph(p, ReportGlyph::ArrowDown, QRectF(arrowX, (height() - 14) / 2.0, 14, 14), arrowColour);
}

void ReportCurrencyPicker::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        openMenu();
    else
        QWidget::mousePressEvent(event);
}

void ReportCurrencyPicker::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space
        || event->key() == Qt::Key_Down) {
        openMenu();
        return;
    }
    QWidget::keyPressEvent(event);
}

void ReportCurrencyPicker::openMenu()
{
    const ReportCurrencyPickerState picker = state();
    // Also reached through the public call, so it checks again that there is something to choose.
    if (!picker.isShown())
        return;
    // Deleted later rather than at once, as events of the earlier menu may still be under way.
    // m_menu is then pointed at the new menu.
    if (m_menu)
        m_menu->deleteLater();
    m_menu = new QMenu(this);
    m_menu->setObjectName(QStringLiteral("reportCurrencyMenu"));
    m_menu->setLayoutDirection(layoutDirection());
    m_menu->setStyleSheet(QStringLiteral("QMenu { background: %1; }").arg(ThemeColors::of(this).surface.name()));
    for (const ReportCurrencyEntry& entry : picker.entries()) {
        auto* action = new QWidgetAction(m_menu);
        // The lambdas outlive the loop, so they capture their own copy of the id and not the entry
        // reference.
        const QString id = entry.id;
        action->setDefaultWidget(new CurrencyEntry(
            entry, [this, id] { pick(id); }, m_menu));
        // Covers an entry activated through the menu itself, such as with the keyboard. A mouse
        // release is handled by CurrencyEntry, which does not pass it on to the base class.
        connect(action, &QAction::triggered, this, [this, id] { pick(id); });
        m_menu->addAction(action);
    }
    const QPoint corner = layoutDirection() == Qt::RightToLeft ? rect().bottomRight() : rect().bottomLeft();
    // popup() returns at once, unlike exec(), so the result arrives later through pick.
    m_menu->popup(mapToGlobal(corner + QPoint(0, 4)));
}

void ReportCurrencyPicker::pick(const QString& currencyId)
{
    // Worked out from the state at the time of the pick, not from the one the menu was built with.
    reportCurrencyIdProvider().set(state().idAfterPicking(currencyId));
    if (m_menu)
        m_menu->close();
}
