#pragma once

#include <QString>

// A business or company name made safe as one file or folder name: no path separators, no
// "..", none of the characters or device names Windows reserves, no leading dot or trailing
// dot or blank. Empty when nothing usable is left.
QString sanitizedFileName(const QString& name);

// The folder joined with the file name, or throws std::invalid_argument when the result
// would not lie directly inside the folder.
QString pathInsideFolder(const QString& folder, const QString& fileName);
