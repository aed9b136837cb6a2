/*
 * Shows a placeholder for a report: an hourglass badge over a muted message, centred in the space
 * it is given.
 */
#include "ui/widgets/report_coming_soon.h"

#include "ui/theme/theme_colors.h"
#include "ui/widgets/report_style.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// A 52 px disc in a faint amber tint with the glyph in full amber; it paints itself and holds no
// state.
class HourglassBadge : public QWidget {
public:
    explicit HourglassBadge(QWidget* parent)
        : QWidget(parent)
    {
        setFixedSize(52, 52);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QColor amber = QColor::fromRgba(reportAmber);
        p.setPen(Qt::NoPen);
        p.setBrush(reportTint(amber, 0.14));
        p.drawEllipse(rect());
        // Centred: 14 px on either side of a 24 px glyph makes 52.
        drawReportGlyph(p, ReportGlyph::Hourglass, QRectF(14, 14, 24, 24), amber);
    }
};

} // namespace

ReportComingSoon::ReportComingSoon(const QString& message, QWidget* parent)
    : QWidget(parent)
{
    auto* column = new QVBoxLayout(this);
    // Pairs with the stretch at the end; the two share the spare height equally and keep the badge
    // and text in the middle.
    column->addStretch();
    column->setSpacing(12);
    column->addWidget(new HourglassBadge(this), 0, Qt::AlignHCenter);
    m_message = new QLabel(message, this);
    m_message->setAlignment(Qt::AlignCenter);
    m_message->setWordWrap(true);
    m_message->setFont(reportFont(this, 13, 600));
    // The colour is read once, at construction, and stays in the style sheet from then on.
    m_message->setStyleSheet(QStringLiteral("color: %1;").arg(ThemeColors::of(this).muted.name()));
    column->addWidget(m_message);
    column->addStretch();
}

QString ReportComingSoon::message() const
{
    return m_message->text();
}
