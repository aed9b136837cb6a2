/*
 * Sets a label's font, alignment and colour once, at construction, with the muted colour looked up
 * from the parent.
 */
#include "ui/widgets/transfer_table_header.h"

#include "ui/theme/theme_colors.h"

TransferTableHeader::TransferTableHeader(const QString& label, bool rightAligned, QWidget* parent)
    : QLabel(label, parent)
{
    setObjectName(QStringLiteral("transferTableHeader"));
    QFont f = font();
    f.setPointSizeF(10);
    f.setBold(true);
    f.setLetterSpacing(QFont::AbsoluteSpacing, 0.5);
    setFont(f);
    // setAlignment replaces both axes, so vertical centring is given again.
    setAlignment((rightAligned ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    setStyleSheet(QStringLiteral("color: %1;").arg(ThemeColors::of(parent).muted.name()));
}
