#include "ui/widgets/file_pickers.h"

#include "base/localization/translate.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QSettings>

QString pickFileToOpen(QWidget* parent, const QString& title, const QString& filter, PickedKind kind)
{
    QSettings settings;
    const QString chosen = QFileDialog::getOpenFileName(parent, title, pickStartFolder(kind, settings), filter);
    rememberPickedFolder(kind, chosen, settings);
    return chosen;
}

QString pickFileToSave(QWidget* parent, const QString& title, const QString& suggestedName, const QString& filter,
                       PickedKind kind)
{
    QSettings settings;
    const QString start
        = QFileInfo(suggestedName).isAbsolute() ? suggestedName : QDir(pickStartFolder(kind, settings)).filePath(suggestedName);
    const QString chosen = QFileDialog::getSaveFileName(parent, title, start, filter);
    rememberPickedFolder(kind, chosen, settings);
    return chosen;
}

QString pickFolder(QWidget* parent, const QString& title, PickedKind kind)
{
    QSettings settings;
    const QString chosen = QFileDialog::getExistingDirectory(parent, title, pickStartFolder(kind, settings));
    rememberPickedFolder(kind, chosen, settings);
    return chosen;
}

QString imageFileFilter(const QStringList& extensions)
{
    QStringList patterns;
    for (const QString& extension : extensions)
        patterns << QStringLiteral("*.") + extension;
    return kv::t(QStringLiteral("images"), QStringLiteral("Images")) + QStringLiteral(" (") + patterns.join(u' ') + u')';
}
