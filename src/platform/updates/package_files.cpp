/*
 * Hashes a package file, unpacks a ZIP into a staging folder and tests whether a folder can be
 * written. Unpacking makes two passes over one archive: the first checks and collects the entry
 * names, the second writes the entries, so a bad name at the very end still stops the job while
 * the stage is untouched. Read and unpack failures leave as std::runtime_error, while the name
 * check and the write probe answer with a bool.
 */
#include "platform/updates/package_files.h"

#include "base/atomic_file.h"
#include "platform/archive/bounded_zip.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <stdexcept>

QString fileSha256(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(QStringLiteral("Cannot read %1: %2").arg(path, file.errorString()).toStdString());
    // An empty file is no error here: it yields the digest of zero bytes.
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&file))
        throw std::runtime_error(QStringLiteral("Cannot read %1").arg(path).toStdString());
    return QString::fromLatin1(hash.result().toHex());
}

bool isSafeZipEntryName(const QString& name)
{
    if (name.isEmpty() || name.startsWith(QLatin1Char('/')) || name.startsWith(QLatin1Char('\\')))
        return false;
    // "C:tool.exe" has no leading slash, yet Windows resolves it against drive C and not against
    // the stage.
    static const QRegularExpression drive(QStringLiteral("^[A-Za-z]:"));
    if (drive.match(name).hasMatch() || name.contains(QChar(0)))
        return false;
    static const QRegularExpression separators(QStringLiteral("[/\\\\]"));
    // Splitting at both separators turns "a\..\b" into "a", "..", "b", which is refused; "a..b"
    // stays one part and passes. Trimming also catches ".. " with a trailing space.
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

} // namespace

QStringList unpackZipInto(const QString& zipPath, const QString& stageDir, const ZipLimits& limits)
{
    QFile file(zipPath);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(QStringLiteral("Cannot read %1: %2").arg(zipPath, file.errorString()).toStdString());
    try {
        BoundedZip zip(file, limits);
        QStringList names;
        for (const QuaZipFileInfo64& info : zip.entries()) {
            if (!isSafeZipEntryName(info.name))
                throw std::runtime_error(QStringLiteral("Unsafe entry in the update package: %1").arg(info.name).toStdString());
            names.append(info.name);
        }

        const QDir stage(stageDir);
        // The closing slash makes the prefix test compare whole folder names: a target in
        // "/t/stage2" does not start with "/t/stage/".
        const QString stageRoot = QDir::cleanPath(stage.absolutePath()) + QLatin1Char('/');
        for (qsizetype index = 0; index < names.size(); ++index) {
            const QString& name = names[index];
            const QString target
                = QDir::cleanPath(stage.absoluteFilePath(QString(name).replace(QLatin1Char('\\'), QLatin1Char('/'))));
            if (!(target + QLatin1Char('/')).startsWith(stageRoot))
                throw std::runtime_error(QStringLiteral("Unsafe entry in the update package: %1").arg(name).toStdString());
            if (name.endsWith(QLatin1Char('/')) || name.endsWith(QLatin1Char('\\'))) {
                QDir().mkpath(target);
                continue;
            }
            QDir().mkpath(QFileInfo(target).absolutePath());
            // The position in names doubles as the archive index, because the first pass appended
            // one name for each entry without skipping any.
            const auto entry = zip.open(static_cast<int>(index));
            writeFileAtomically(target, [&](QIODevice& out) {
                // Thrown from inside: the half-written file is dropped, never put in place.
                for (QByteArray piece = entry->read(64 * 1024); !piece.isEmpty(); piece = entry->read(64 * 1024))
                    if (out.write(piece) != piece.size())
                        return false;
                return true;
            });
        }
        return names;
    } catch (const ZipRefused& refused) {
        refusePackage(QString::fromStdString(refused.what()));
    }
}

bool isDirWritable(const QString& folder, qint64 pid)
{
    QFile probe(QDir(folder).filePath(QStringLiteral(".kv_write_probe_%1").arg(pid)));
    if (!probe.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const bool written = probe.write("x", 1) == 1;
    probe.close();
    // The probe is removed before the write result is looked at, so a failed write leaves no file
    // behind.
    return probe.remove() && written;
}
