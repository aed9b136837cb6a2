/*
 * Small builders for dialog pieces: the first two return a new widget owned by the parent passed
 * in, the last restyles a field the caller already has.
 */
#include "ui/widgets/dialog_parts.h"

#include "ui/theme/theme_colors.h"

#include <QDialog>
#include <QFrame>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>

QPushButton* dialogCloseButton(QDialog* dialog)
{
    auto* close = new QPushButton(dialog);
    close->setObjectName(QStringLiteral("close"));
    close->setFlat(true);
    close->setIcon(dialog->style()->standardIcon(QStyle::SP_TitleBarCloseButton));
    QObject::connect(close, &QPushButton::clicked, dialog, &QDialog::reject);
    return close;
}

QFrame* thinLine(QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    // The colour is written into the sheet once, so a line keeps the theme's border colour from
    // when it was made.
    line->setStyleSheet(QStringLiteral("color: %1;").arg(ThemeColors::of(parent).border.name()));
    return line;
}

void underlineField(QLineEdit* field)
{
    field->setFrame(false);
    field->setStyleSheet(QStringLiteral("QLineEdit { border: none; border-bottom: 1px solid palette(mid); padding: 4px 0; }"));
}
