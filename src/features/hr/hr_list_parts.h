#pragma once

#include <QString>

#include <functional>

class QLabel;
class QScrollArea;
class QVBoxLayout;
class QWidget;

// The pieces the HR lists share: a plain cell label, the empty list's icon and text, and the
// scrolling column that holds a page of rows with its pager.

// Plain text in the sheet's look, read from the layout's side (Latin data would align by its
// own direction otherwise).
QLabel* hrPlainLabel(const QString& text, QWidget* parent, const QString& sheet, const QString& name = {});
// A large icon over a centred, muted text.
QWidget* hrEmptyState(const QString& icon, const QString& text, const QString& name, const QString& textName, QWidget* parent);
// A frameless, vertically scrolling column; fill adds the rows and the pager to it.
QScrollArea* hrListScroll(QWidget* parent, const QString& name, const std::function<void(QVBoxLayout* column, QWidget* holder)>& fill);
