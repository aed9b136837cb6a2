#pragma once

#include <QString>

// True when candidate is a higher version than installed. Build and pre-release parts (from
// the first "+" or "-") are ignored; a part that is not a number counts as 0 and a missing
// part as 0, so "1.2" equals "1.2.0".
bool isNewerVersion(const QString& installed, const QString& candidate);

// Only digits separated by single dots: the form a version must have before it is put into
// a file name.
bool isPlainVersionText(const QString& version);
