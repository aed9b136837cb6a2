#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

class QIODevice;

// Every file the program keeps is written through these: the bytes go to a temporary file
// beside the target, which replaces the target only once all of it is on disk, so a crash or a
// full disk leaves the old file whole instead of half a new one.

// Throws std::runtime_error naming the path and the reason.
void writeFileAtomically(const QString& path, const QByteArray& content);

// For content produced in pieces: write returns false when it could not produce all of it, and
// the target is then left as it was. Throws as above.
void writeFileAtomically(const QString& path, const std::function<bool(QIODevice& out)>& write);

// The same without an exception; error, when given, receives the reason.
bool tryWriteFileAtomically(const QString& path, const QByteArray& content, QString* error = nullptr);
