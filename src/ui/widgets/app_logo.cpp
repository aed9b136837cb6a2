/*
 * Looks for the image folder beside the executable first, then one level up. With neither present
 * it returns the first path, which then does not exist.
 */
#include "ui/widgets/app_logo.h"

#include <QCoreApplication>
#include <QDir>

QString defaultAssetRoot()
{
    const QDir dir(QCoreApplication::applicationDirPath());
    for (const QString& candidate : {dir.filePath(QStringLiteral("assets")), dir.filePath(QStringLiteral("../assets"))}) {
        if (QDir(candidate).exists())
            return QDir::cleanPath(candidate);
    }
    return dir.filePath(QStringLiteral("assets"));
}
