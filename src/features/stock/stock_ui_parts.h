#pragma once

#include <QDate>
#include <QString>

#include <optional>

class QFrame;
class QLabel;
class QWidget;

// Small pieces the goods-in-transit screens share.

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
