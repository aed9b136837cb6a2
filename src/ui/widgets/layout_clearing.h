#pragma once

class QLayout;
class QWidget;

// Empties a layout and its inner layouts; their widgets are hidden at once and deleted when
// control returns to the event loop, so a handler running inside one of them may finish.
void clearLayout(QLayout* layout);
// Takes one widget out of a layout the same way; nothing happens for none.
void retireWidget(QLayout* layout, QWidget* widget);
// As retireWidget, and also out of its parent at once, so that no search of the parent's
// children finds it before it is gone.
void detachWidget(QLayout* layout, QWidget* widget);
