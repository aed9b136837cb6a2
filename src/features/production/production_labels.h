#pragma once

#include <QString>

class QLabel;
class QWidget;

// The text of a catalogue key in the user's language.
QString productionText(const char* key);
// A plain-text label in a themed style (its sheet names theme tokens), named when a name is given.
QLabel* productionLabel(const QString& text, QWidget* parent, const QString& sheet, const QString& name = {});
