#include "ui/widgets/report_date_filter.h"

#include "base/localization/translate.h"
#include "ui/widgets/date_range_dialog.h"
#include "ui/widgets/line_icons.h"

ReportDateFilter::ReportDateFilter(std::optional<QDateTime> from, std::optional<QDateTime> to, OnChanged onChanged, QWidget* parent)
    : QToolButton(parent)
    , m_from(std::move(from))
    , m_to(std::move(to))
    , m_onChanged(std::move(onChanged))
{
    setObjectName(QStringLiteral("reportDateFilter"));
    setText(textFor(m_from, m_to));
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    setCursor(Qt::PointingHandCursor);
    setMinimumHeight(34);
    const bool set = m_from || m_to;
    setIcon(calendarIcon(set ? QColor(0x10, 0xB9, 0x81) : palette().color(QPalette::WindowText)));
    setStyleSheet(set ? QStringLiteral("QToolButton { border: 1px solid #10B981; border-radius: 17px; padding: 4px 12px; color: #10B981;"
                                       " background: rgba(16, 185, 129, 36); font-weight: 600; }")
                      : QStringLiteral("QToolButton { border: 1px solid palette(mid); border-radius: 17px; padding: 4px 12px; }"));
    pick = [](QWidget* owner, std::optional<QDateTime>& first, std::optional<QDateTime>& last) {
        const std::optional<DateRangeResult> result = showAppDateRangeDialog(owner, first, last);
        if (!result)
            return false;
        first = result->from;
        last = result->to;
        return true;
    };
    connect(this, &QToolButton::clicked, this, &ReportDateFilter::open);
}

QString ReportDateFilter::textFor(const std::optional<QDateTime>& from, const std::optional<QDateTime>& to)
{
    if (!from && !to)
        return kv::t(QStringLiteral("allTimes"));
    const auto day = [](const std::optional<QDateTime>& at) { return at ? at->toString(QStringLiteral("dd/MM/yyyy")) : QStringLiteral("…"); };
    return day(from) + QStringLiteral(" – ") + day(to);
}

void ReportDateFilter::open()
{
    std::optional<QDateTime> from = m_from;
    std::optional<QDateTime> to = m_to;
    if (pick && pick(this, from, to) && m_onChanged)
        m_onChanged(from, to);
}
