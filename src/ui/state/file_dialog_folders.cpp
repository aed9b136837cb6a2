/*
 * Remembers one folder per picked kind in the settings. pickStartFolder reads the entry that
 * rememberPickedFolder wrote, both through folderKey, so images and documents never overwrite each
 * other's folder.
 */
#include "ui/state/file_dialog_folders.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace {

QString folderKey(PickedKind kind)
{
    return kind == PickedKind::image ? QStringLiteral("file_dialogs/last_image_folder")
                                     : QStringLiteral("file_dialogs/last_document_folder");
}

QString homeFolderOf(PickedKind kind)
{
    const QString standard = QStandardPaths::writableLocation(kind == PickedKind::image ? QStandardPaths::PicturesLocation
                                                                                        : QStandardPaths::DocumentsLocation);
    // A desktop without a Pictures or Documents folder still has a home.
    return !standard.isEmpty() && QFileInfo(standard).isDir() ? standard : QDir::homePath();
}

} // namespace

QString pickStartFolder(PickedKind kind, QSettings& settings)
{
    const QString last = settings.value(folderKey(kind)).toString();
    // A remembered folder that was deleted, or sits on a drive now absent, is passed over, but its
    // entry stays and counts again once the folder is back.
    if (!last.isEmpty() && QFileInfo(last).isDir())
        return last;
    return homeFolderOf(kind);
}

void rememberPickedFolder(PickedKind kind, const QString& chosen, QSettings& settings)
{
    if (chosen.isEmpty())
        return;
    const QFileInfo info(chosen);
    // A path that is no existing directory is taken as a file, even one not yet written, and gives
    // its parent folder.
    const QString folder = info.isDir() ? info.absoluteFilePath() : info.absolutePath();
    settings.setValue(folderKey(kind), folder);
    // Writes the entry out now instead of leaving it to the settings object's own later save.
    settings.sync();
}
