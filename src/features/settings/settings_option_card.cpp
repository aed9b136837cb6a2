/*
 * Draws one selectable option as a card with a radio mark, a title and a description. A click on
 * the mark or on the card only reports the card's value; the look changes when the owner answers
 * with setGroupValue. Calling that on each card of a group with the same value is what keeps a
 * single one chosen.
 */
#include "features/settings/settings_option_card.h"

#include "ui/theme/theme_colors.h"
#include "ui/widgets/tap_frame.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

QColor accentAt(double alpha)
{
    QColor c = QColor::fromRgba(accentColor);
    c.setAlphaF(alpha);
    return c;
}

} // namespace

_OptionCard::_OptionCard(QString value, const QString& label, const QString& description, bool chosen,
                         std::function<void(const QString&)> onSelect, QWidget* parent)
    : QFrame(parent)
    , m_value(std::move(value))
    , m_onSelect(std::move(onSelect))
    , m_chosen(chosen)
{
    setObjectName(QStringLiteral("optionCard"));
    setCursor(Qt::PointingHandCursor);
    const ThemeColors theme = ThemeColors::of(this);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 10, 12, 10);
    row->setSpacing(10);
    m_mark = new QRadioButton(this);
    m_mark->setObjectName(QStringLiteral("optionMark"));
    // Each mark sits in its own card, so Qt's exclusion among siblings could not link them; the
    // group value does that instead.
    m_mark->setAutoExclusive(false);
    m_mark->setChecked(chosen);
    connect(m_mark, &QRadioButton::clicked, this, [this] {
        // Qt has already flipped the mark when clicked arrives. It is put back to m_chosen, so a
        // click on an unchosen card shows it chosen only after setGroupValue, and a click on the
        // chosen one cannot clear it.
        m_mark->setChecked(m_chosen);
        if (m_onSelect)
            m_onSelect(m_value);
    });
    row->addWidget(m_mark, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* title = new QLabel(label, this);
    title->setObjectName(QStringLiteral("optionLabel"));
    title->setWordWrap(true);
    title->setStyleSheet(QStringLiteral("font-weight: 600; color: %1; background: transparent;").arg(theme.text.name()));
    texts->addWidget(title);
    auto* detail = new QLabel(description, this);
    detail->setObjectName(QStringLiteral("optionDescription"));
    detail->setWordWrap(true);
    detail->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(theme.muted.name()));
    texts->addWidget(detail);
    row->addLayout(texts, 1);
    paint();
}

void _OptionCard::setGroupValue(const QString& groupValue)
{
    const bool chosen = groupValue == m_value;
    // Without a change the style sheet is not set again, which would restyle the card for nothing.
    if (chosen == m_chosen)
        return;
    m_chosen = chosen;
    m_mark->setChecked(chosen);
    paint();
}

void _OptionCard::mouseReleaseEvent(QMouseEvent* event)
{
    const bool tapped = releasedInside(this, event);
    QFrame::mouseReleaseEvent(event);
    // The callback comes last, so nothing in this method uses the card after the owner has
    // reacted.
    if (tapped)
        runTapCopy(m_onSelect, m_value);
}

void _OptionCard::paint()
{
    const ThemeColors theme = ThemeColors::of(this);
    const QColor fill = m_chosen ? accentAt(0.12) : theme.surfaceAlt;
    const QColor border = m_chosen ? accentAt(0.5) : theme.border;
    // HexArgb keeps the alpha; the default name() drops it and would turn the 0.12 tint into the
    // solid accent.
    setStyleSheet(QStringLiteral("#optionCard { background: %1; border: 1px solid %2; border-radius: 6px; }")
                      .arg(fill.name(QColor::HexArgb), border.name(QColor::HexArgb)));
}
