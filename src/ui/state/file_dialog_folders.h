#pragma once

#include <QString>

class QSettings;

// What a file dialog is for: a picture (a logo, a banner, a product photo) or any other file.
enum class PickedKind { image, document };

// Where a file dialog of a kind opens: the folder the user last chose for that kind while it
// still exists, else the user's Pictures (images) or Documents (everything else) folder. Never
// the program's working folder.
QString pickStartFolder(PickedKind kind, QSettings& settings);
// Keeps the folder of what was chosen (a file's folder, or a folder itself) for the next dialog
// of the kind; an empty choice (a cancelled dialog) keeps what was there.
void rememberPickedFolder(PickedKind kind, const QString& chosen, QSettings& settings);
