#pragma once

#include <QDate>
#include <QString>

#include <optional>

class QColor;
class QFrame;
class QHBoxLayout;
class QLabel;
class QWidget;

// Small pieces the stock screens share.

// The catalogue's text for a key written as a Latin-1 literal.
QString tr_(const char* key);
// The colour as a style-sheet rgba() with the alpha given out of 255.
QString rgba(const QColor& colour, int alpha);

// A plain-text label, optionally sized, bold and coloured.
QLabel* plainLabel(const QString& text, QWidget* parent, qreal pointSize = 0, bool bold = false, const QString& colour = {});
// The leading edge of a table cell in its own direction, vertically centred: a label would
// otherwise follow its text, and a Latin name or quantity in a Dari table would sit at the other edge.
Qt::Alignment leadingEdge(const QWidget* cell);
// A rounded card with a title row (icon, title, and an optional widget at its end) over a body.
QFrame* titledCard(const QString& icon, const QString& title, QWidget* body, QWidget* parent, QWidget* trailing = nullptr);
// The underline style of the screens' compact fields.
QString underlinedFieldStyle();
// A modal calendar between first and last, opened on start; the day chosen, none when dismissed.
std::optional<QDate> pickCalendarDay(QWidget* parent, const QDate& start, const QDate& first, const QDate& last);
// The top line of a two-line list toolbar: the title and its count, then the add button when given.
QHBoxLayout* titleRow(QWidget* title, QWidget* count, QWidget* add);
// A header strip of a table or a panel: named, of the given height, on the alternate surface over
// a border line; its row keeps the given start and end margins.
struct HeaderStrip {
    QFrame* frame;
    QHBoxLayout* row;
};
HeaderStrip headerStrip(const QString& name, int height, int startMargin, int endMargin, QWidget* parent);
