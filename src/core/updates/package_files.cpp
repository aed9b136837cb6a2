/*
 * Hashes package files, unpacks a zip into a staging folder and tests whether a folder can be
 * written. Unpacking walks the archive twice: the first pass checks every name and header against
 * the limits without writing, the second extracts and holds each entry to what its header
 * declared. A failed check throws, so the list of names is returned only after all entries have
 * been unpacked.
 */
#include "core/updates/package_files.h"

#include "core/utils/atomic_file.h"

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
    // Reads the open file through to its end in pieces, so a large package is not loaded into
    // memory whole.
    if (!hash.addData(&file))
        throw std::runtime_error(QStringLiteral("Cannot read %1").arg(path).toStdString());
    return QString::fromLatin1(hash.result().toHex());
}

bool isSafeZipEntryName(const QString& name)
{
    // A leading slash of either kind would make the name absolute.
    if (name.isEmpty() || name.startsWith(QLatin1Char('/')) || name.startsWith(QLatin1Char('\\')))
        return false;
    // Matches a drive prefix with or without a slash after it, so both "C:/a" and "C:a" are
    // refused.
    static const QRegularExpression drive(QStringLiteral("^[A-Za-z]:"));
    if (drive.match(name).hasMatch() || name.contains(QChar(0)))
        return false;
    // Split on both separators whatever the platform. "a\..\b" is refused, while "a..b/c" passes
    // because no whole part is "..".
    static const QRegularExpression separators(QStringLiteral("[/\\\\]"));
    // Trimmed before comparing, so ".. " with a trailing space is refused too.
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
    // Method 0 stores data uncompressed, so its two sizes must be equal.
    if (info.method == 0 && info.compressedSize != info.uncompressedSize)
        refusePackage(QStringLiteral("%1 has sizes that disagree").arg(info.name));
    if (info.uncompressedSize > limits.maxEntryBytes)
        refusePackage(QStringLiteral("%1 is larger than a package may hold").arg(info.name));
    // Subtracted, not added, so a huge declared size cannot wrap the sum. Earlier entries passed
    // this same test, so declaredSoFar never exceeds the limit. With a limit of 100 and 70
    // declared, 30 more passes and 31 is refused.
    if (info.uncompressedSize > limits.maxTotalBytes - declaredSoFar)
        refusePackage(QStringLiteral("the entries are larger than a package may hold"));
}

} // namespace

QStringList unpackZipInto(const QString& zipPath, const QString& stageDir, const ZipLimits& limits)
{
    const qint64 archiveBytes = QFileInfo(zipPath).size();
    QuaZip zip(zipPath);
    if (!zip.open(QuaZip::mdUnzip))
        throw std::runtime_error(QStringLiteral("Cannot open the update package (error %1)").arg(zip.getZipError()).toStdString());

    // The central directory's own count bounds every walk below; a count past the limit, or a
    // walk that does not end where the count says, is a damaged package.
    const int declaredEntries = zip.getEntriesCount();
    if (declaredEntries < 0 || declaredEntries > limits.maxEntries)
        refusePackage(QStringLiteral("it lists %1 entries").arg(declaredEntries));

    QList<QuaZipFileInfo64> infos;
    quint64 declaredBytes = 0;
    for (bool more = zip.goToFirstFile(); more; more = zip.goToNextFile()) {
        // Checked before the entry is read, so the list never grows past the declared count.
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
    // The walk also stops on an error, so both the error code and the count must confirm that it
    // reached the real end.
    if (zip.getZipError() != UNZ_OK || infos.size() != declaredEntries)
        refusePackage(QStringLiteral("its directory ends early"));

    QStringList names;
    for (const QuaZipFileInfo64& info : infos)
        names.append(info.name);

    const QDir stage(stageDir);
    // The trailing slash makes the prefix test below stop at a folder boundary: for "/tmp/stage/",
    // a target of "/tmp/stage2/x" does not match.
    const QString stageRoot = QDir::cleanPath(stage.absolutePath()) + QLatin1Char('/');
    qsizetype index = 0;
    for (bool more = zip.goToFirstFile(); more && index < infos.size(); more = zip.goToNextFile(), ++index) {
        const QuaZipFileInfo64& info = infos[index];
        const QString name = zip.getCurrentFileName();
        // The checked headers are matched to this second walk by position, so the names must agree
        // before the stored sizes are applied.
        if (name != info.name)
            refusePackage(QStringLiteral("its directory changed while it was read"));
        // Backslashes become slashes first, so that cleanPath resolves the name the same way on
        // every platform.
        const QString target = QDir::cleanPath(stage.absoluteFilePath(QString(name).replace(QLatin1Char('\\'), QLatin1Char('/'))));
        // The slash added to the target lets the staging folder itself pass, as for an entry named
        // "./".
        if (!(target + QLatin1Char('/')).startsWith(stageRoot))
            throw std::runtime_error(QStringLiteral("Unsafe entry in the update package: %1").arg(name).toStdString());
        if (name.endsWith(QLatin1Char('/')) || name.endsWith(QLatin1Char('\\'))) {
            QDir().mkpath(target);
            continue;
        }
        // An archive need not list its folders, so the file's parent is made here.
        QDir().mkpath(QFileInfo(target).absolutePath());
        QuaZipFile entry(&zip);
        if (!entry.open(QIODevice::ReadOnly))
            throw std::runtime_error(QStringLiteral("Cannot read %1 from the update package").arg(name).toStdString());
        writeFileAtomically(target, [&](QIODevice& out) {
            // Never more than the header declared, whatever the compressed stream would give.
            char buffer[64 * 1024];
            quint64 written = 0;
            qint64 read = 0;
            // Each read is capped at what is left of the declared size: 100000 bytes are read as
            // at most 65536 and then the remaining 34464. The loop also ends on an early end of
            // data (0) or an error (below 0), which the check after it tells apart from a full
            // read.
            while (written < info.uncompressedSize &&
                   (read = entry.read(buffer, static_cast<qint64>(std::min<quint64>(sizeof buffer, info.uncompressedSize - written)))) > 0) {
                if (out.write(buffer, read) != read)
                    return false;
                written += static_cast<quint64>(read);
            }
            // Thrown from inside: the half-written file is dropped, never put in place.
            if (read < 0 || entry.getZipError() != UNZ_OK || written != info.uncompressedSize)
                throw std::runtime_error(QStringLiteral("The update package is damaged at %1").arg(name).toStdString());
            return true;
        });
        // The checksum is compared when the entry is closed, so a mismatch shows only now, after
        // the target has been written; the throw keeps the names from being returned.
        entry.close();
        if (entry.getZipError() != UNZ_OK)
            throw std::runtime_error(QStringLiteral("The update package is damaged at %1").arg(name).toStdString());
    }
    return names;
}

bool isDirWritable(const QString& folder, qint64 pid)
{
    // The process id in the name keeps probes of different processes apart, and Truncate lets a
    // leftover probe be reused.
    QFile probe(QDir(folder).filePath(QStringLiteral(".kv_write_probe_%1").arg(pid)));
    if (!probe.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const bool written = probe.write("x", 1) == 1;
    probe.close();
    // remove() comes first because && stops at the first false: the other way round, a failed
    // write would leave the probe behind. A folder where the probe cannot be deleted counts as not
    // writable.
    return probe.remove() && written;
}
