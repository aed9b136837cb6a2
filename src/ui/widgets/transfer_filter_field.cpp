/*
 * Stacks a muted label over a framed box and puts the caller's control inside. The colours are
 * looked up once, from the parent, during construction.
 */
#include "ui/widgets/transfer_filter_field.h"

#include "ui/theme/theme_colors.h"

#include <QFrame>
#include <QLabel>
#include <QVBoxLayout>

TransferFilterField::TransferFilterField(const QString& label, QWidget* content, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("transferFilterField"));
    const ThemeColors colors = ThemeColors::of(parent);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(3);

    m_label = new QLabel(label, this);
    QFont f = m_label->font();
    f.setPointSizeF(10);
    f.setLetterSpacing(QFont::AbsoluteSpacing, 0.3);
    m_label->setFont(f);
    m_label->setStyleSheet(QStringLiteral("color: %1;").arg(colors.muted.name()));
    column->addWidget(m_label);

    m_box = new QFrame(this);
    m_box->setObjectName(QStringLiteral("filterBox"));
    // The selector names this one frame; a plain QFrame rule would also draw the border around
    // frames and labels inside the content.
    m_box->setStyleSheet(QStringLiteral("QFrame#filterBox { background: %1; border: 1px solid %2; border-radius: 6px; }")
                             .arg(colors.surfaceAlt.name(), colors.border.name()));
    auto* inside = new QVBoxLayout(m_box);
    inside->setContentsMargins(8, 6, 8, 6);
    // A null content leaves the box empty. Otherwise the layout makes the control a child of the
    // box, which then deletes it.
    if (content)
        inside->addWidget(content);
    column->addWidget(m_box);
}
