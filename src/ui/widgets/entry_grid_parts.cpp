#include "ui/widgets/entry_grid_parts.h"

#include "ui/theme/theme_colors.h"

#include <QFontDatabase>
#include <QLabel>

QLabel* entryGridHeaderLabel(const QString& text, int width, bool numeric)
{
    auto* label = new QLabel(text);
    if (width > 0)
        label->setFixedWidth(width);
    // Figures are written left to right, so a figure cell ends them at the right in either
    // direction; its heading stands there too (a Dari heading's own trailing end is the left).
    label->setAlignment(Qt::AlignVCenter | (numeric ? Qt::AlignRight | Qt::AlignAbsolute : Qt::AlignLeading));
    label->setContentsMargins(6, 0, 6, 0);
    label->setStyleSheet(themedSheet(QStringLiteral("font-weight: 600; color: gray; font-size: @fontCaption;")));
    return label;
}

QLineEdit* entryGridNumberField(int width, int height)
{
    auto* field = new QLineEdit;
    if (width > 0)
        field->setFixedWidth(width);
    field->setFixedHeight(height);
    field->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    field->setAlignment(Qt::AlignVCenter | Qt::AlignTrailing);
    field->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    return field;
}

void followEntryText(QLineEdit* field, const QString& text)
{
    if (field->text() != text)
        field->setText(text);
}
