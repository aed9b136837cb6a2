#pragma once

#include "platform/archive/bounded_zip.h"

#include <QString>
#include <QStringList>

// Lower-case hexadecimal SHA-256 of the whole file, read in pieces. Throws std::runtime_error
// when the file cannot be read.
QString fileSha256(const QString& path);

// True when a ZIP entry's name stays inside the folder it is unpacked into: not absolute, no
// drive or UNC prefix, and no ".." part.
bool isSafeZipEntryName(const QString& name);

// Unpacks the ZIP into stageDir (which must exist). Every entry's name and header is checked
// before anything is written: one unsafe name, an entry count, size or total past the limits,
// or headers that disagree with each other or with the archive refuse the whole package, and
// no entry yields more bytes than its header declared. Throws std::runtime_error. Returns the
// entry names in the archive's order.
QStringList unpackZipInto(const QString& zipPath, const QString& stageDir, const ZipLimits& limits = {});

// Writes a one-character probe file into the folder and deletes it again.
bool isDirWritable(const QString& folder, qint64 pid);
