/*
 * File steps for putting business files in place, so that a final name is not seen with
 * half-written contents. Renames either replace the target or refuse to, copies are flushed under
 * a temporary name first, and a quick check tells whether a file could be an encrypted database.
 * Failures of the file steps are thrown as runtime_error, while the check answers false.
 */
#include "platform/business_files/business_file_ops.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <filesystem>
#include <stdexcept>
#include <system_error>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {

std::filesystem::path nativePath(const QString& path)
{
    return std::filesystem::path(path.toStdU16String());
}

// The length is given because the header's sixteenth byte is a zero, which would otherwise end the
// string early.
const QByteArray kPlainSqliteHeader("SQLite format 3\0", 16);
constexpr qint64 kPageSize = 4096;

} // namespace

void reachedStep(const FileStepHook& hook, const QString& step)
{
    if (hook)
        hook(step);
}

void replaceFileAtomically(const QString& from, const QString& to)
{
    std::error_code error;
    std::filesystem::rename(nativePath(from), nativePath(to), error);
    if (error)
        throw std::runtime_error(("Cannot put " + from + " in place of " + to + ": ").toStdString() + error.message());
}

void renameWithoutReplacing(const QString& from, const QString& to)
{
#ifdef Q_OS_LINUX
    // The check and the rename are one step here, so nothing can appear at to in between.
    std::error_code error;
    if (::link(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0) {
        ::unlink(QFile::encodeName(from).constData());
        return;
    }
    error = std::error_code(errno, std::generic_category());
    // These two errors mean hard links are unavailable here, so the ordinary rename below is
    // tried. Others, such as a file already at the target, are final.
    if (error != std::errc::operation_not_permitted && error != std::errc::function_not_supported)
        throw std::runtime_error(("Cannot rename " + from + " to " + to + ": ").toStdString() + error.message());
#endif
    if (!QFile::rename(from, to))
        throw std::runtime_error(("Cannot rename " + from + " to " + to).toStdString());
}

void syncFileToDisk(const QString& path)
{
#ifdef Q_OS_UNIX
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
    if (fd < 0)
        throw std::runtime_error(("Cannot open " + path + " to flush it").toStdString());
    const int result = ::fsync(fd);
    ::close(fd);
    if (result != 0)
        throw std::runtime_error(("Cannot flush " + path + " to the disk").toStdString());
#else
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite) || !file.flush())
        throw std::runtime_error(("Cannot flush " + path + " to the disk").toStdString());
#endif
}

void linkOrCopyFile(const QString& from, const QString& to)
{
    if (QFile::exists(to))
        throw std::runtime_error(("A file is already at " + to).toStdString());
    std::error_code error;
    std::filesystem::create_hard_link(nativePath(from), nativePath(to), error);
    if (!error)
        return;
    // Copying under another name keeps an interrupted copy from appearing at the target; a
    // leftover from an earlier attempt is removed first because QFile::copy does not overwrite.
    const QString working = to + QStringLiteral(".part");
    QFile::remove(working);
    if (!QFile::copy(from, working))
        throw std::runtime_error(("Cannot copy " + from + " to " + to).toStdString());
    try {
        syncFileToDisk(working);
        renameWithoutReplacing(working, to);
    } catch (...) {
        QFile::remove(working);
        throw;
    }
}

bool looksLikeEncryptedDatabase(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists() || info.isSymLink() || !info.isFile())
        return false;
    // The file must consist of whole pages: 8192 bytes pass, 5000 or 0 do not.
    if (info.size() <= 0 || info.size() % kPageSize != 0)
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // Only a readable SQLite header is ruled out. The key is not tried, so true means plausible,
    // not that the file will open.
    return file.read(kPlainSqliteHeader.size()) != kPlainSqliteHeader;
}
