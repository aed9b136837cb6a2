#pragma once

class QDialog;
class QFrame;
class QLineEdit;
class QPushButton;
class QWidget;

// Pieces the small dialogs share.

// A flat cross that rejects the dialog.
QPushButton* dialogCloseButton(QDialog* dialog);
// The thin line under a dialog's header, in the border colour.
QFrame* thinLine(QWidget* parent);
// A frameless field with only a line under it.
void underlineField(QLineEdit* field);
