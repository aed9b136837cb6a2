#pragma once

class QWidget;

// Why the program is about to close: the back path left the home screen, or the window is
// being closed while a screen holds input that was not saved.
enum class ExitReason { backFromHome, unsavedInput };

// Asks whether to close the program; true only when the user chose Exit.
bool showExitConfirmation(QWidget* parent, ExitReason reason = ExitReason::backFromHome);
