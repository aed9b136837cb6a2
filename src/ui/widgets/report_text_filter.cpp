/*
 * Paints a rounded frame and a search mark behind a borderless QLineEdit and reports what is typed
 * there. Typing, the clear button and setText() all end in the entry's textChanged signal, where
 * refresh() updates the clear button, tooltip and paint before the change goes out through
 * m_changed. setText() raises m_quiet so that its own change stays unreported. In numeric mode
 * holdsNoNumber() switches the colours and, once setAmountHints() has supplied one, the tooltip.
 */
#include "ui/widgets/report_text_filter.h"

#include "ui/state/report_tab_declaration.h"
#include "ui/theme/theme_colors.h"
#include "ui/widgets/report_style.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QToolButton>

namespace {

constexpr int kTextFilterHeight = 36;

} // namespace

ReportTextFilter::ReportTextFilter(const QString& label, const QString& text, std::function<void(const QString&)> changed,
                                   bool numeric, int width, QWidget* parent)
    : QWidget(parent)
    , m_changed(std::move(changed))
    , m_numeric(numeric)
    , m_label(label)
{
    setFixedSize(width, kTextFilterHeight);
    auto* row = new QHBoxLayout(this);
    m_row = row;
    row->setSpacing(2);
    m_entry = new QLineEdit(text, this);
    m_entry->setObjectName(QStringLiteral("textFilterEntry"));
    m_entry->setPlaceholderText(label);
    m_entry->setAccessibleName(label);
    m_entry->setFrame(false);
    m_entry->setFont(reportFont(this, 12.5));
    m_entry->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; }"));
    // No validator: it would refuse Persian digits; a text that reads as no number says so.
    if (numeric)
        m_entry->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    m_clear = new QToolButton(this);
    m_clear->setObjectName(QStringLiteral("textFilterClear"));
    m_clear->setText(QStringLiteral("✕"));
    m_clear->setAccessibleName(label);
    m_clear->setAutoRaise(true);
    m_clear->setCursor(Qt::PointingHandCursor);
    row->addWidget(m_entry, 1);
    row->addWidget(m_clear);
    connect(m_entry, &QLineEdit::textChanged, this, [this](const QString& typed) {
        refresh();
        if (!m_quiet && m_changed)
            m_changed(typed.trimmed());
    });
    // Goes through textChanged like typing, so the owner hears of it without a separate call here.
    connect(m_clear, &QToolButton::clicked, this, [this] { m_entry->clear(); });
    placeEntry();
    refresh();
}

void ReportTextFilter::placeEntry()
{
    // Layout margins are physical left and right and don't mirror, so the 30 px side is swapped by
    // hand, here and on a direction change.
    if (isRightToLeft())
        m_row->setContentsMargins(6, 0, 30, 0);
    else
        m_row->setContentsMargins(30, 0, 6, 0);
}

void ReportTextFilter::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LayoutDirectionChange)
        placeEntry();
    QWidget::changeEvent(event);
}

QString ReportTextFilter::text() const
{
    return m_entry->text().trimmed();
}

void ReportTextFilter::setText(const QString& text)
{
    // Compared trimmed: with "12 " typed and "12" handed back nothing is set, so the trailing
    // blank and the cursor stay as the user left them.
    if (m_entry->text().trimmed() == text)
        return;
    m_quiet = true;
    m_entry->setText(text);
    m_quiet = false;
}

void ReportTextFilter::setAmountHints(const QString& label, const QString& notNumber)
{
    m_label = label;
    m_notNumber = notNumber;
    m_entry->setPlaceholderText(label);
    m_entry->setAccessibleName(label);
    refresh();
}

bool ReportTextFilter::holdsNoNumber() const
{
    // Blank text counts as no entry rather than a bad number, and without m_numeric the answer is
    // false for any text.
    return m_numeric && !text().isEmpty() && !parseReportAmount(text());
}

void ReportTextFilter::refresh()
{
    // Tests the untrimmed text: a single blank shows the button, though text() is then "".
    m_clear->setVisible(!m_entry->text().isEmpty());
    const QString hint = holdsNoNumber() && !m_notNumber.isEmpty() ? m_notNumber : m_label;
    setToolTip(hint);
    m_entry->setToolTip(hint);
    update();
}

void ReportTextFilter::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const ThemeColors colors = ThemeColors::of(this);
    const bool holding = !m_entry->text().isEmpty();
    // Half a pixel in on each side puts the 1 px pen on whole pixels: a 150 x 36 widget gets a 149
    // x 35 frame with radius 17.5.
    const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QColor fill = holdsNoNumber() ? colors.danger : colors.success;
    fill.setAlphaF(0.12);
    p.setPen(QPen(holdsNoNumber() ? colors.danger : holding ? colors.success : colors.border, 1));
    p.setBrush(holding ? fill : colors.surface);
    const qreal radius = frame.height() / 2;
    p.drawRoundedRect(frame, radius, radius);
    // The search mark: a ring and its handle, on the side text starts from.
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const qreal cx = rtl ? width() - 16.0 : 16.0;
    p.setPen(QPen(holding ? colors.success : colors.muted, 1.6, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(cx - 1.5, height() / 2.0 - 1.5), 4.5, 4.5);
    const qreal handle = rtl ? -1.0 : 1.0;
    p.drawLine(QPointF(cx + handle * 1.8, height() / 2.0 + 1.8), QPointF(cx + handle * 5.0, height() / 2.0 + 5.0));
}
