/*
 * Writes a whole file or leaves the old one: the public functions share one QSaveFile routine and
 * differ in how they report failure, by exception or by false.
 */
#include "base/atomic_file.h"

#include <QSaveFile>

#include <stdexcept>

namespace {

bool saveThrough(const QString& path, const std::function<bool(QIODevice& out)>& write, QString* error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    if (!write(file)) {
        if (error)
            *error = file.errorString().isEmpty() ? QStringLiteral("incomplete write") : file.errorString();
        // Abandons the save: the temporary file is dropped and the target stays untouched.
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

// Holds content by reference, so the returned writer must not outlive it. A short write, or -1 on
// error, differs from the size and counts as failure.
std::function<bool(QIODevice&)> writerOf(const QByteArray& content)
{
    return [&content](QIODevice& out) { return out.write(content) == content.size(); };
}

} // namespace

void writeFileAtomically(const QString& path, const std::function<bool(QIODevice& out)>& write)
{
    QString error;
    if (!saveThrough(path, write, &error))
        throw std::runtime_error(("Cannot write " + path + ": " + error).toStdString());
}

void writeFileAtomically(const QString& path, const QByteArray& content)
{
    writeFileAtomically(path, writerOf(content));
}

bool tryWriteFileAtomically(const QString& path, const QByteArray& content, QString* error)
{
    return saveThrough(path, writerOf(content), error);
}
