#pragma once

class QApplication;
class QDialog;

// The room a dialog has on its screen below the window frame: the screen's free height less what
// the title bar and frame take.
int dialogRoomOnScreen(const QDialog& dialog);

// A dialog taller than its screen's free height would lose its bottom (and its buttons): its
// content then scrolls inside a dialog as tall as the screen allows.
void fitDialogToScreen(QDialog& dialog);

// Fits every dialog of the application to its screen as it is shown.
void keepDialogsOnScreen(QApplication& application);
