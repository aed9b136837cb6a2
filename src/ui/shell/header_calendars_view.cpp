/*
 * Lays out the calendar blocks for one day in a single row, all built by the same helper: a large
 * day number beside the month name, with the full date beneath it. The dates are worked out once
 * in the constructor, so the widget keeps showing the day it was given.
 */
#include "ui/shell/header_calendars_view.h"

#include "ui/shell/header_calendars.h"
#include "ui/theme/theme_colors.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// The labels are called day, month and line in every block, so a lookup by object name has to
// start from the block's own name. An empty colour leaves day and month in the inherited text
// colour.
QWidget* block(const CalendarBlock& parts, const QString& colour, const QString& name, QWidget* parent)
{
    auto* box = new QWidget(parent);
    box->setObjectName(name);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(6, 0, 6, 0);
    row->setSpacing(6);
    auto* day = new QLabel(parts.day, box);
    day->setObjectName(QStringLiteral("day"));
    QFont big = day->font();
    // Scaled from the inherited font: 10 points become 16 here and 8 for the full date below.
    big.setPointSizeF(big.pointSizeF() * 1.6);
    big.setWeight(QFont::Black);
    day->setFont(big);
    // Created without a parent; addLayout below hands it to the row.
    auto* stack = new QVBoxLayout;
    stack->setSpacing(0);
    auto* month = new QLabel(parts.month, box);
    month->setObjectName(QStringLiteral("month"));
    QFont bold = month->font();
    bold.setBold(true);
    month->setFont(bold);
    auto* line = new QLabel(parts.line, box);
    line->setObjectName(QStringLiteral("line"));
    QFont small = line->font();
    small.setPointSizeF(small.pointSizeF() * 0.8);
    line->setFont(small);
    line->setForegroundRole(QPalette::PlaceholderText);
    if (!colour.isEmpty()) {
        day->setStyleSheet(QStringLiteral("color: %1;").arg(colour));
        month->setStyleSheet(QStringLiteral("color: %1;").arg(colour));
    }
    stack->addWidget(month);
    stack->addWidget(line);
    row->addWidget(day);
    row->addLayout(stack);
    return box;
}

QFrame* divider(QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::VLine);
    line->setFixedHeight(28);
    return line;
}

} // namespace

HeaderCalendarsView::HeaderCalendarsView(const QDate& today, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("headerCalendars"));
    const HeaderCalendarBlocks blocks = headerCalendarBlocks(today);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    row->addWidget(block(blocks.solarHijri, themedSheet(QStringLiteral("@accent")), QStringLiteral("solarHijri"), this));
    // The divider belongs to this test, so a missing lunar date leaves just one divider between
    // the other two blocks.
    if (blocks.lunarHijri) {
        row->addWidget(divider(this));
        row->addWidget(block(*blocks.lunarHijri, cssHex(tone::info), QStringLiteral("lunarHijri"), this));
    }
    row->addWidget(divider(this));
    row->addWidget(block(blocks.gregorian, QString(), QStringLiteral("gregorian"), this));
}
