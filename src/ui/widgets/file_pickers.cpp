/*
 * Each pick function works out where to start, runs one of two dialogs, hands the answer to
 * rememberPickedFolder and returns it. The interface language decides which: in English the static
 * QFileDialog calls are used, otherwise runReaderDialog builds Qt's own dialog. For some languages
 * that dialog also gets a proxy model, which rewrites three columns of the file list. An empty
 * string means no choice all the way through.
 */
#include "ui/widgets/file_pickers.h"

#include "base/localization/file_size_text.h"
#include "base/localization/translate.h"
#include "base/solar_hijri.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QIdentityProxyModel>
#include <QSettings>

namespace {

// The file list's size, type and date columns in the reader's words and calendar: Qt writes
// them by the computer's locale ("12 KiB", "PNG image", "Dec"), whatever the program speaks.
class ReaderFileListModel final : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    // Reached only through the proxy that runReaderDialog installs. The index belongs to the
    // proxy, so it has to be mapped to the source before the file system model can tell which file
    // it stands for.
    QVariant data(const QModelIndex& index, int role) const override
    {
        // QFileSystemModel puts the name in column 0, so 1 to 3 are the columns rewritten here.
        constexpr int sizeColumn = 1;
        constexpr int typeColumn = 2;
        constexpr int dateColumn = 3;
        const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
        // Only the displayed text is replaced. Icons, alignment and the name column fall through
        // to the base class, as does everything when the source is not a QFileSystemModel.
        if (files && role == Qt::DisplayRole && index.column() >= sizeColumn && index.column() <= dateColumn) {
            const QFileInfo info = files->fileInfo(mapToSource(index));
            if (index.column() == sizeColumn)
                return info.isDir() ? QString() : fileSizeText(info.size());
            // suffix() takes what follows the last dot: "Backup.tar.GZ" gives "gz", and a name
            // without a dot gives an empty {n}.
            if (index.column() == typeColumn) {
                if (info.isDir())
                    return kv::t(QStringLiteral("qtFolder"), QStringLiteral("Folder"));
                // A file's type by the code its name ends in, as the filter names it.
                return kv::t(QStringLiteral("qtKindFile"), QStringLiteral("{n} File"), {{QStringLiteral("n"), info.suffix().toLower()}});
            }
            return info.lastModified().isValid() ? solarHijriText(info.lastModified()) : QString();
        }
        return QIdentityProxyModel::data(index, role);
    }
};

// Outside English, the program's own dialog: a native one speaks the system's language, not the
// program's, and Qt's own words come from the catalogue (QtDialogTranslator).
bool readerDialog()
{
    return kv::interfaceLanguage() != u"en";
}

QString runReaderDialog(QWidget* parent, const QString& title, const QString& start, const QString& filter,
                        QFileDialog::AcceptMode mode, QFileDialog::FileMode fileMode)
{
    QFileDialog dialog(parent, title, start, filter);
    dialog.setObjectName(QStringLiteral("readerFileDialog"));
    // The proxy model set below works only in Qt's own dialog; a native one has no Qt file list to
    // put it on.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    if (fileMode == QFileDialog::Directory)
        dialog.setOption(QFileDialog::ShowDirsOnly);
    dialog.setAcceptMode(mode);
    dialog.setFileMode(fileMode);
    // The dialog owns the proxy, so it goes when this function returns. setProxyModel also makes
    // the dialog's file system model the proxy's source, which the cast in data() relies on.
    if (kv::interfaceReadsDariNames())
        dialog.setProxyModel(new ReaderFileListModel(&dialog));
    // Each file mode used here yields a single path, so the first one is the whole answer.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

} // namespace

QString pickFileToOpen(QWidget* parent, const QString& title, const QString& filter, PickedKind kind)
{
    QSettings settings;
    const QString start = pickStartFolder(kind, settings);
    const QString chosen = readerDialog()
        ? runReaderDialog(parent, title, start, filter, QFileDialog::AcceptOpen, QFileDialog::ExistingFile)
        : QFileDialog::getOpenFileName(parent, title, start, filter);
    // Called after a cancel too, with an empty path, so rememberPickedFolder has to accept one.
    rememberPickedFolder(kind, chosen, settings);
    return chosen;
}

QString pickFileToSave(QWidget* parent, const QString& title, const QString& suggestedName, const QString& filter,
                       PickedKind kind)
{
    QSettings settings;
    // With a start folder of /home/docs, "bill.pdf" becomes /home/docs/bill.pdf. An absolute path
    // skips pickStartFolder altogether.
    const QString start
        = QFileInfo(suggestedName).isAbsolute() ? suggestedName : QDir(pickStartFolder(kind, settings)).filePath(suggestedName);
    const QString chosen = readerDialog()
        ? runReaderDialog(parent, title, start, filter, QFileDialog::AcceptSave, QFileDialog::AnyFile)
        : QFileDialog::getSaveFileName(parent, title, start, filter);
    rememberPickedFolder(kind, chosen, settings);
    return chosen;
}

QString pickFolder(QWidget* parent, const QString& title, PickedKind kind)
{
    QSettings settings;
    const QString start = pickStartFolder(kind, settings);
    // Folders need no name filter, so the reader dialog gets an empty one.
    const QString chosen = readerDialog() ? runReaderDialog(parent, title, start, QString(), QFileDialog::AcceptOpen, QFileDialog::Directory)
                                          : QFileDialog::getExistingDirectory(parent, title, start);
    rememberPickedFolder(kind, chosen, settings);
    return chosen;
}

// Extensions come without their dot: "png" gives "*.png", while ".png" would give "*..png". Qt
// reads the patterns between the brackets, split at spaces, and an empty list leaves the brackets
// empty.
QString imageFileFilter(const QStringList& extensions)
{
    QStringList patterns;
    for (const QString& extension : extensions)
        patterns << QStringLiteral("*.") + extension;
    return kv::t(QStringLiteral("images"), QStringLiteral("Images")) + QStringLiteral(" (") + patterns.join(u' ') + u')';
}
