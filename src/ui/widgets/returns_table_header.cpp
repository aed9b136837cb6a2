/*
 * Sets up one muted, semi-bold column heading and remembers the stretch factor that its owner
 * reads back when adding it to the row.
 */
#include "ui/widgets/returns_table_header.h"

#include "ui/theme/theme_colors.h"

ReturnsTableHeader::ReturnsTableHeader(const QString& label, int flex, bool rightAligned, QWidget* parent)
    : QLabel(label, parent)
    , m_flex(flex)
{
    setObjectName(QStringLiteral("returnsTableHeader"));
    QFont f = font();
    f.setPointSizeF(11);
    f.setWeight(QFont::DemiBold);
    setFont(f);
    // Side margins of 16 match the body cells in the returns table.
    setContentsMargins(16, 12, 16, 12);
    setAlignment((rightAligned ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    setStyleSheet(QStringLiteral("color: %1;").arg(ThemeColors::of(parent).muted.name()));
}
