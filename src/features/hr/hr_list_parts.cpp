/*
 * Builds the small widgets that the HR lists have in common. The empty state is made of two plain
 * labels, and the scrolling column lets its caller add the rows through a function that runs
 * before it returns.
 */
#include "features/hr/hr_list_parts.h"

#include "ui/theme/theme_colors.h"

#include <QFrame>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

QLabel* hrPlainLabel(const QString& text, QWidget* parent, const QString& sheet, const QString& name)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    // The border rule is appended, so sheet must be empty or end with a semicolon. Coming last, it
    // wins over a border set in sheet. Theme names such as @fontBody may be used in it.
    label->setStyleSheet(themedSheet(sheet + QStringLiteral(" border: none;")));
    label->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    if (!name.isEmpty())
        label->setObjectName(name);
    return label;
}

QWidget* hrEmptyState(const QString& icon, const QString& text, const QString& name, const QString& textName, QWidget* parent)
{
    auto* empty = new QWidget(parent);
    empty->setObjectName(name);
    auto* lines = new QVBoxLayout(empty);
    lines->setContentsMargins(0, 48, 0, 48);
    auto* glyph = hrPlainLabel(icon, empty, QStringLiteral("font-size: 48px;"));
    // Replaces the leading alignment that hrPlainLabel() sets.
    glyph->setAlignment(Qt::AlignCenter);
    auto* words = hrPlainLabel(text, empty, QStringLiteral("color: palette(mid); font-size: @fontBody;"), textName);
    words->setAlignment(Qt::AlignCenter);
    lines->addWidget(glyph);
    lines->addWidget(words);
    return empty;
}

QScrollArea* hrListScroll(QWidget* parent, const QString& name, const std::function<void(QVBoxLayout* column, QWidget* holder)>& fill)
{
    auto* scroll = new QScrollArea(parent);
    scroll->setObjectName(name);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* holder = new QWidget(scroll);
    auto* column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    // In place before it is filled: moving a filled holder into the view polished every row again.
    scroll->setWidget(holder);
    fill(column, holder);
    // Added after fill so that it stays last: it takes the spare height and keeps a short page's
    // rows at the top.
    column->addStretch(1);
    return scroll;
}
