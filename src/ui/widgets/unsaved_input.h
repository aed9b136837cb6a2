#pragma once

#include <functional>

class QObject;
class QWidget;

// Screens that hold input the user has not saved yet (an editor's lines, a till's carts) say so
// here for as long as they live; closing the window asks before any of it is lost.
void registerUnsavedInput(QObject* owner, std::function<bool()> holdsUnsavedInput);
// Whether a living owner holds unsaved input now.
bool anyUnsavedInput();
// The question before a page holding typed input is left by its own back button, as closing
// the window asks; true when the user chose to drop what was typed.
bool confirmDropTypedInput(QWidget* parent);
