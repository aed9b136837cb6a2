#include "core/updates/package_files.h"

#include "core/utils/atomic_file.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <quazip.h>
#include <quazipfile.h>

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

QStringList unpackZipInto(const QString& zipPath, const QString& stageDir)
{
    QuaZip zip(zipPath);
    if (!zip.open(QuaZip::mdUnzip))
        throw std::runtime_error(QStringLiteral("Cannot open the update package (error %1)").arg(zip.getZipError()).toStdString());

    const QStringList names = zip.getFileNameList();
    for (const QString& name : names)
        if (!isSafeZipEntryName(name))
            throw std::runtime_error(QStringLiteral("Unsafe entry in the update package: %1").arg(name).toStdString());

    const QDir stage(stageDir);
    const QString stageRoot = QDir::cleanPath(stage.absolutePath()) + QLatin1Char('/');
    for (bool more = zip.goToFirstFile(); more; more = zip.goToNextFile()) {
        const QString name = zip.getCurrentFileName();
        const QString target = QDir::cleanPath(stage.absoluteFilePath(QString(name).replace(QLatin1Char('\\'), QLatin1Char('/'))));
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
            char buffer[64 * 1024];
            qint64 read = 0;
            while ((read = entry.read(buffer, sizeof buffer)) > 0)
                if (out.write(buffer, read) != read)
                    return false;
            // Thrown from inside: the half-written file is dropped, never put in place.
            if (read < 0 || entry.getZipError() != UNZ_OK)
                throw std::runtime_error(QStringLiteral("The update package is damaged at %1").arg(name).toStdString());
            return true;
        });
        entry.close();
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
