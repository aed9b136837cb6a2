#pragma once

class QApplication;
class QDialog;
class QWidget;

// The room a dialog has on its screen below the window frame: the screen's free height less what
// the title bar and frame take.
int dialogRoomOnScreen(const QDialog& dialog);

// A dialog taller than its screen's free height would lose its bottom (and its buttons): its
// content then scrolls inside a dialog as tall as the screen allows.
void fitDialogToScreen(QDialog& dialog);

// A menu or floating panel that would stand partly off its screen moves inside the screen's free
// area, keeping its size; one wider or taller than the screen keeps its top left corner inside.
void keepPopupOnScreen(QWidget& popup);

// Fits every dialog of the application to its screen as it is shown, and keeps every menu and
// floating panel on its screen.
void keepDialogsOnScreen(QApplication& application);
