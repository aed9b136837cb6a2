/*
 * Lays a caption, a line edit and a unit word on a painted pill and keeps the last accepted count
 * in m_value. Typed text lives only in the edit until Enter runs confirm, which either stores the
 * number and calls the callback or puts the stored number back. setValue changes the number and
 * the text without calling the callback, so an owner can push a value in without hearing it
 * echoed.
 */
#include "ui/widgets/report_count_entry.h"

#include "base/localization/translate.h"
#include "ui/state/report_tab_declaration.h"
#include "ui/theme/theme_colors.h"
#include "ui/widgets/app_notify.h"
#include "ui/widgets/report_style.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>

namespace {

constexpr int kPillHeight = 36;
constexpr int kEntryWidth = 56;

} // namespace

ReportCountEntry::ReportCountEntry(const QString& label, int value, const QString& unit, std::function<void(int)> changed,
                                   QWidget* parent)
    : QWidget(parent)
    , m_value(value)
    , m_changed(std::move(changed))
{
    setFixedHeight(kPillHeight);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(14, 0, 14, 0);
    row->setSpacing(8);
    auto* caption = new QLabel(label, this);
    caption->setFont(reportFont(this, 12.5, 600));
    m_entry = new QLineEdit(QString::number(value), this);
    m_entry->setObjectName(QStringLiteral("countEntry"));
    m_entry->setFixedWidth(kEntryWidth);
    m_entry->setAlignment(Qt::AlignCenter);
    // Only a hint for on-screen keyboards: other characters can still be typed or pasted, so
    // confirm has to parse the text.
    m_entry->setInputMethodHints(Qt::ImhDigitsOnly);
    auto* word = new QLabel(unit, this);
    word->setFont(reportFont(this, 12.5));
    row->addWidget(caption);
    row->addWidget(m_entry);
    row->addWidget(word);
    connect(m_entry, &QLineEdit::returnPressed, this, &ReportCountEntry::confirm);
}

void ReportCountEntry::setValue(int value)
{
    m_value = value;
    m_entry->setText(QString::number(value));
}

void ReportCountEntry::confirm()
{
    const std::optional<int> count = parseReportCount(m_entry->text());
    if (!count) {
        setValue(m_value);
        AppNotify::warning(kv::t(QStringLiteral("countMustBeWholeAboveZero")));
        return;
    }
    // Stored before the call, so value() already gives the new count inside the callback.
    m_value = *count;
    if (m_changed)
        m_changed(*count);
}

void ReportCountEntry::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const ThemeColors colors = ThemeColors::of(this);
    const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(colors.border, 1));
    p.setBrush(colors.surface);
    // A 36 px pill leaves a frame of 35, so the radius is 17.5 and both ends are half circles.
    const qreal radius = std::min<qreal>(20, frame.height() / 2);
    p.drawRoundedRect(frame, radius, radius);
}
