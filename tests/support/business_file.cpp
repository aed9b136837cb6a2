#include "support/business_file.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

// Making the schema with its triggers and kept tables took most of a small test's time, so every
// fixture's file starts as a copy of one file migrated once for this build of the program, today.
QString migratedBusinessTemplate()
{
    static const QString file = [] {
        const QString program = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
        const QFileInfo built(program);
        const QByteArray stamp = program.toUtf8() + '|' + QByteArray::number(built.size()) + '|'
            + QByteArray::number(built.lastModified().toMSecsSinceEpoch()) + '|' + QDate::currentDate().toString(Qt::ISODate).toLatin1();
        const QString folder = QDir::tempPath() + QStringLiteral("/kestrovan-test-files");
        if (!QDir().mkpath(folder))
            return QString();
        const QString path
            = folder + u'/' + QString::fromLatin1(QCryptographicHash::hash(stamp, QCryptographicHash::Sha1).toHex()) + QStringLiteral(".db");
        if (QFile::exists(path))
            return path;
        const QString part = path + QStringLiteral(".part") + QString::number(QCoreApplication::applicationPid());
        QFile::remove(part);
        {
            auto connection = SqliteExecutor::openEncrypted(part, databaseKeyForPassword(QStringLiteral("secret1")));
            AppDatabase db(*connection);
            db.migrate();
        }
        // Only a file that holds everything on its own is copied: a log left beside it would not be.
        const bool whole = !QFile::exists(part + QStringLiteral("-wal")) && !QFile::exists(part + QStringLiteral("-journal"));
        if (!whole || !QFile::rename(part, path)) // another program may have been first
            QFile::remove(part);
        QFile::remove(part + QStringLiteral("-wal"));
        QFile::remove(part + QStringLiteral("-shm"));
        QFile::remove(part + QStringLiteral("-journal"));
        return QFile::exists(path) ? path : QString();
    }();
    return file;
}
