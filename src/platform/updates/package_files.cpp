#include "platform/updates/package_files.h"

#include "base/atomic_file.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <quazip.h>
#include <quazipfile.h>

#include <algorithm>
#include <stdexcept>

QString fileSha256(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(QStringLiteral("Cannot read %1: %2").arg(path, file.errorString()).toStdString());
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&file))
        throw std::runtime_error(QStringLiteral("Cannot read %1").arg(path).toStdString());
    return QString::fromLatin1(hash.result().toHex());
}

bool isSafeZipEntryName(const QString& name)
{
    if (name.isEmpty() || name.startsWith(QLatin1Char('/')) || name.startsWith(QLatin1Char('\\')))
        return false;
    static const QRegularExpression drive(QStringLiteral("^[A-Za-z]:"));
    if (drive.match(name).hasMatch() || name.contains(QChar(0)))
        return false;
    static const QRegularExpression separators(QStringLiteral("[/\\\\]"));
    for (const QString& part : name.split(separators))
        if (part.trimmed() == QLatin1String(".."))
            return false;
    return true;
}

namespace {

[[noreturn]] void refusePackage(const QString& why)
{
    throw std::runtime_error(QStringLiteral("The update package is damaged: %1").arg(why).toStdString());
}

// Checks one entry's header against the archive and the running total before any of it is
// read: a header that claims more than the archive could hold, or more than any package of
// ours needs, ends the unpacking.
void checkEntryHeader(const QuaZipFileInfo64& info, qint64 archiveBytes, quint64 declaredSoFar, const ZipLimits& limits)
{
    if (info.method != 0 && info.method != Z_DEFLATED)
        refusePackage(QStringLiteral("%1 uses an unknown compression").arg(info.name));
    if (info.compressedSize > static_cast<quint64>(archiveBytes))
        refusePackage(QStringLiteral("%1 claims more data than the package holds").arg(info.name));
    if (info.method == 0 && info.compressedSize != info.uncompressedSize)
        refusePackage(QStringLiteral("%1 has sizes that disagree").arg(info.name));
    if (info.uncompressedSize > limits.maxEntryBytes)
        refusePackage(QStringLiteral("%1 is larger than a package may hold").arg(info.name));
    if (info.uncompressedSize > limits.maxTotalBytes - declaredSoFar)
        refusePackage(QStringLiteral("the entries are larger than a package may hold"));
}

quint32 readLittle(const QByteArray& bytes, qsizetype at, int width)
{
    quint32 value = 0;
    for (int i = width - 1; i >= 0; --i)
        value = (value << 8) | static_cast<quint8>(bytes[at + i]);
    return value;
}

// Walks the end record and the central directory of the archive with our own bounded reader
// before the ZIP library sees them: a directory whose entries, names, extra fields or data do
// not fit where the end record says they are is refused at once. The library's own walk spends
// a long time on such a directory, reading field after field past its end.
void checkZipDirectory(const QString& zipPath, qint64 archiveBytes, const ZipLimits& limits)
{
    constexpr qint64 endRecordBytes = 22;
    constexpr qint64 centralHeaderBytes = 46;
    constexpr qint64 localHeaderBytes = 30;
    QFile file(zipPath);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(QStringLiteral("Cannot read %1: %2").arg(zipPath, file.errorString()).toStdString());
    if (archiveBytes < endRecordBytes)
        refusePackage(QStringLiteral("it is too short"));
    const qint64 tailBytes = std::min<qint64>(archiveBytes, endRecordBytes + 0xFFFF);
    file.seek(archiveBytes - tailBytes);
    const QByteArray tail = file.read(tailBytes);
    if (tail.size() != tailBytes)
        refusePackage(QStringLiteral("it cannot be read whole"));
    qsizetype end = -1;
    for (qsizetype at = tail.size() - endRecordBytes; at >= 0; --at) {
        if (readLittle(tail, at, 4) == 0x06054b50 && at + endRecordBytes + readLittle(tail, at + 20, 2) == tail.size()) {
            end = at;
            break;
        }
    }
    if (end < 0)
        refusePackage(QStringLiteral("it has no end record"));
    const quint32 entries = readLittle(tail, end + 10, 2);
    const quint32 directoryBytes = readLittle(tail, end + 12, 4);
    const quint32 directoryOffset = readLittle(tail, end + 16, 4);
    const qint64 endOffset = archiveBytes - tailBytes + end;
    if (readLittle(tail, end + 4, 2) != 0 || readLittle(tail, end + 6, 2) != 0 || readLittle(tail, end + 8, 2) != entries)
        refusePackage(QStringLiteral("it spans several disks"));
    if (entries == 0xFFFF || directoryBytes == 0xFFFFFFFFu || directoryOffset == 0xFFFFFFFFu)
        refusePackage(QStringLiteral("it is larger than a package may hold"));
    if (static_cast<qint64>(entries) > limits.maxEntries)
        refusePackage(QStringLiteral("it lists %1 entries").arg(entries));
    if (static_cast<qint64>(directoryOffset) + directoryBytes != endOffset)
        refusePackage(QStringLiteral("its directory is not where its end record says"));

    file.seek(directoryOffset);
    const QByteArray directory = file.read(directoryBytes);
    if (directory.size() != static_cast<qsizetype>(directoryBytes))
        refusePackage(QStringLiteral("its directory cannot be read whole"));
    qsizetype at = 0;
    for (quint32 entry = 0; entry < entries; ++entry) {
        if (at + centralHeaderBytes > directory.size() || readLittle(directory, at, 4) != 0x02014b50)
            refusePackage(QStringLiteral("its directory ends early"));
        const quint32 compressed = readLittle(directory, at + 20, 4);
        const quint32 nameBytes = readLittle(directory, at + 28, 2);
        const quint32 extraBytes = readLittle(directory, at + 30, 2);
        const quint32 commentBytes = readLittle(directory, at + 32, 2);
        const quint32 localOffset = readLittle(directory, at + 42, 4);
        const qsizetype extraAt = at + centralHeaderBytes + nameBytes;
        const qsizetype next = extraAt + extraBytes + commentBytes;
        if (next > directory.size())
            refusePackage(QStringLiteral("an entry of its directory runs past it"));
        // Extra fields are (id, size, data) records that fill their area exactly.
        for (qsizetype field = extraAt; field < extraAt + extraBytes;) {
            if (field + 4 > extraAt + extraBytes)
                refusePackage(QStringLiteral("an extra field is cut short"));
            field += 4 + readLittle(directory, field + 2, 2);
            if (field > extraAt + extraBytes)
                refusePackage(QStringLiteral("an extra field runs past its entry"));
        }
        if (static_cast<qint64>(localOffset) + localHeaderBytes + compressed > directoryOffset)
            refusePackage(QStringLiteral("an entry's data runs into the directory"));
        at = next;
    }
    if (at != directory.size())
        refusePackage(QStringLiteral("its directory holds more than it lists"));
}

} // namespace

QStringList unpackZipInto(const QString& zipPath, const QString& stageDir, const ZipLimits& limits)
{
    const qint64 archiveBytes = QFileInfo(zipPath).size();
    checkZipDirectory(zipPath, archiveBytes, limits);
    QuaZip zip(zipPath);
    if (!zip.open(QuaZip::mdUnzip))
        throw std::runtime_error(
            QStringLiteral("Cannot open the update package (error %1)").arg(zip.getZipError()).toStdString());

    // The central directory's own count bounds every walk below; a count past the limit, or a
    // walk that does not end where the count says, is a damaged package.
    const int declaredEntries = zip.getEntriesCount();
    if (declaredEntries < 0 || declaredEntries > limits.maxEntries)
        refusePackage(QStringLiteral("it lists %1 entries").arg(declaredEntries));

    QList<QuaZipFileInfo64> infos;
    quint64 declaredBytes = 0;
    for (bool more = zip.goToFirstFile(); more; more = zip.goToNextFile()) {
        if (infos.size() >= declaredEntries)
            refusePackage(QStringLiteral("it holds more entries than it lists"));
        QuaZipFileInfo64 info;
        if (!zip.getCurrentFileInfo(&info))
            refusePackage(QStringLiteral("an entry header cannot be read"));
        if (!isSafeZipEntryName(info.name))
            throw std::runtime_error(QStringLiteral("Unsafe entry in the update package: %1").arg(info.name).toStdString());
        checkEntryHeader(info, archiveBytes, declaredBytes, limits);
        declaredBytes += info.uncompressedSize;
        infos.append(info);
    }
    if (zip.getZipError() != UNZ_OK || infos.size() != declaredEntries)
        refusePackage(QStringLiteral("its directory ends early"));

    QStringList names;
    for (const QuaZipFileInfo64& info : infos)
        names.append(info.name);

    const QDir stage(stageDir);
    const QString stageRoot = QDir::cleanPath(stage.absolutePath()) + QLatin1Char('/');
    qsizetype index = 0;
    for (bool more = zip.goToFirstFile(); more && index < infos.size(); more = zip.goToNextFile(), ++index) {
        const QuaZipFileInfo64& info = infos[index];
        const QString name = zip.getCurrentFileName();
        if (name != info.name)
            refusePackage(QStringLiteral("its directory changed while it was read"));
        const QString target
            = QDir::cleanPath(stage.absoluteFilePath(QString(name).replace(QLatin1Char('\\'), QLatin1Char('/'))));
        if (!(target + QLatin1Char('/')).startsWith(stageRoot))
            throw std::runtime_error(QStringLiteral("Unsafe entry in the update package: %1").arg(name).toStdString());
        if (name.endsWith(QLatin1Char('/')) || name.endsWith(QLatin1Char('\\'))) {
            QDir().mkpath(target);
            continue;
        }
        QDir().mkpath(QFileInfo(target).absolutePath());
        QuaZipFile entry(&zip);
        if (!entry.open(QIODevice::ReadOnly))
            throw std::runtime_error(QStringLiteral("Cannot read %1 from the update package").arg(name).toStdString());
        writeFileAtomically(target, [&](QIODevice& out) {
            // Never more than the header declared, whatever the compressed stream would give.
            char buffer[64 * 1024];
            quint64 written = 0;
            qint64 read = 0;
            while (written < info.uncompressedSize
                   && (read = entry.read(buffer,
                                         static_cast<qint64>(std::min<quint64>(sizeof buffer, info.uncompressedSize - written))))
                       > 0) {
                if (out.write(buffer, read) != read)
                    return false;
                written += static_cast<quint64>(read);
            }
            // Thrown from inside: the half-written file is dropped, never put in place.
            if (read < 0 || entry.getZipError() != UNZ_OK || written != info.uncompressedSize)
                throw std::runtime_error(QStringLiteral("The update package is damaged at %1").arg(name).toStdString());
            return true;
        });
        entry.close();
        if (entry.getZipError() != UNZ_OK)
            throw std::runtime_error(QStringLiteral("The update package is damaged at %1").arg(name).toStdString());
    }
    return names;
}

bool isDirWritable(const QString& folder, qint64 pid)
{
    QFile probe(QDir(folder).filePath(QStringLiteral(".kv_write_probe_%1").arg(pid)));
    if (!probe.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const bool written = probe.write("x", 1) == 1;
    probe.close();
    return probe.remove() && written;
}
