#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>

// Files handed to the system's application are copies written into one folder of the program's
// own inside the temporary folder: readable by this user only, emptied when the program starts
// (copies a crash left behind) and removed when it ends, so decrypted files of an encrypted
// business do not stay on the disk in plain form.

// The folder inside tempRoot.
QString openCopiesFolder(const QString& tempRoot);
// Writes bytes under name (made safe with safeAttachmentFileName, so it cannot leave the folder)
// whole or not at all, replacing an earlier copy of that name. The written path, or empty with
// error set.
QString writeOpenCopy(const QString& tempRoot, const QString& name, const QByteArray& bytes, QString* error);
// Removes the folder and everything in it; true when nothing of it is left.
bool clearOpenCopies(const QString& tempRoot);

// The system's own handling of a file, behind an interface so that tests record what was asked.
class SystemFileHandler {
public:
    virtual ~SystemFileHandler() = default;
    // Asks the system to open the file with the application registered for its kind; false when
    // nothing opened it.
    virtual bool openWithSystemApp(const QString& path) = 0;
    // Puts text on the clipboard (Linux has no share sheet: the path goes there instead).
    virtual void copyToClipboard(const QString& text) = 0;
};

// Installed from the composition root; none until then (nothing is opened).
void installSystemFileHandler(std::shared_ptr<SystemFileHandler> handler);
SystemFileHandler* systemFileHandler();
// The temporary folder the open copies go under: QDir::tempPath() unless a test set another.
QString openCopiesRoot();
void setOpenCopiesRoot(const QString& root);
