#include "platform/documents/open_copies.h"

#include "base/atomic_file.h"
#include "domain/documents/document_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

std::shared_ptr<SystemFileHandler>& installedFileHandler()
{
    static std::shared_ptr<SystemFileHandler> handler;
    return handler;
}

QString& chosenOpenCopiesRoot()
{
    static QString root;
    return root;
}

} // namespace

QString openCopiesFolder(const QString& tempRoot)
{
    return QDir(tempRoot).filePath(QStringLiteral("kestrovan-attachments"));
}

QString writeOpenCopy(const QString& tempRoot, const QString& name, const QByteArray& bytes, QString* error)
{
    const QString folder = openCopiesFolder(tempRoot);
    const QString path = QDir(folder).filePath(safeAttachmentFileName(name));
    QString why;
    if (!QDir().mkpath(folder))
        why = QStringLiteral("Could not create ") + folder;
    else if (!QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner))
        why = QStringLiteral("Could not protect ") + folder;
    // The safe name has no separator, so the file stays in its folder; checked all the same.
    else if (QFileInfo(path).absolutePath() != QFileInfo(folder).absoluteFilePath())
        why = QStringLiteral("Not a file name: ") + name;
    else if (!tryWriteFileAtomically(path, bytes, &why) && why.isEmpty())
        why = QStringLiteral("Could not write ") + path;
    if (!why.isEmpty()) {
        if (error)
            *error = why;
        return {};
    }
    return path;
}

bool clearOpenCopies(const QString& tempRoot)
{
    QDir folder(openCopiesFolder(tempRoot));
    if (!folder.exists())
        return true;
    return folder.removeRecursively();
}

void installSystemFileHandler(std::shared_ptr<SystemFileHandler> handler)
{
    installedFileHandler() = std::move(handler);
}

SystemFileHandler* systemFileHandler()
{
    return installedFileHandler().get();
}

QString openCopiesRoot()
{
    return chosenOpenCopiesRoot().isEmpty() ? QDir::tempPath() : chosenOpenCopiesRoot();
}

void setOpenCopiesRoot(const QString& root)
{
    chosenOpenCopiesRoot() = root;
}
