#pragma once

class QDialog;
class QWidget;

// A dialog over a dimmed window: the dim (black at 54 %) takes every press on the window below
// and a press on it closes the dialog without a result, as a tap outside a sheet does.
// The dialog stays modeless to the platform so that the dim can receive that press.
void showOverBarrier(QDialog* dialog, QWidget* context);
// The same, returning when the dialog has closed, with its result.
int execOverBarrier(QDialog* dialog, QWidget* context);
