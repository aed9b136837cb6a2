#pragma once

#include <QString>

class QWidget;

// Asks before another currency becomes the base and everything recorded is converted. Yes only
// from the confirm button; Cancel and any other way of closing give no.
bool confirmBaseCurrencySwitch(QWidget* parent, const QString& newCode, const QString& oldCode, double rate);
