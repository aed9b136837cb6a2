#pragma once

#include <QString>
#include <QStringList>

// Lower-case hexadecimal SHA-256 of the whole file, read in pieces. Throws std::runtime_error
// when the file cannot be read.
QString fileSha256(const QString& path);

// True when a ZIP entry's name stays inside the folder it is unpacked into: not absolute, no
// drive or UNC prefix, and no ".." part.
bool isSafeZipEntryName(const QString& name);

// Unpacks the ZIP into stageDir (which must exist). Every entry's name is checked before
// anything is written; one unsafe name refuses the whole package. Throws std::runtime_error.
// Returns the entry names in the archive's order.
QStringList unpackZipInto(const QString& zipPath, const QString& stageDir);

// Writes a one-character probe file into the folder and deletes it again.
bool isDirWritable(const QString& folder, qint64 pid);
