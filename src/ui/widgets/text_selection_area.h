#pragma once

class QWidget;

// Lets the user select and copy with the mouse any text a label under root shows, now and in
// every label the screen builds there later (screens redraw their rows). Labels standing in a
// TapFrame are left alone: a press on them must still reach the row as a tap.
void makeTextSelectable(QWidget* root);
