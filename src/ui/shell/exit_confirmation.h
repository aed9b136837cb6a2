#pragma once

class QWidget;

// Asks whether to close the program; true only when the user chose Exit.
bool showExitConfirmation(QWidget* parent);
