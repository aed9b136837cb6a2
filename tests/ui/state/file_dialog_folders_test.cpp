/*
 * Checks where a file dialog starts by remembering a choice in a temporary settings file and then
 * asking for the start folder of the same kind. The choices point into a temporary folder, while
 * the fallback is worked out from the real standard folders of the machine running the test.
 */
#include "ui/state/file_dialog_folders.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Works out the expected fallback independently of the code under test. A machine may have no
// Pictures or Documents folder, and then the home folder is expected.
QString standardFolderOf(PickedKind kind)
{
    const QString standard = QStandardPaths::writableLocation(kind == PickedKind::image ? QStandardPaths::PicturesLocation
                                                                                        : QStandardPaths::DocumentsLocation);
    return QFileInfo(standard).isDir() ? standard : QDir::homePath();
}

} // namespace

// A file dialog opens in Pictures or Documents, never in the program's working folder; then
// where the user last chose for that kind, while that folder still exists.
TEST(FileDialogFolders, StartInThePicturesOrDocumentsThenWhereTheUserLastChose)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString shots = root.filePath(QStringLiteral("shots"));
    const QString papers = root.filePath(QStringLiteral("papers"));
    ASSERT_TRUE(QDir().mkpath(shots));
    ASSERT_TRUE(QDir().mkpath(papers));
    struct Case {
        const char* name;
        PickedKind kind;
        QString chosen;      // what the last dialog of the kind answered
        QString removeAfter; // a folder taken away after the choice
        QString start;       // empty: the kind's standard folder
    };
    const Case cases[] = {
        {"an image, nothing chosen yet", PickedKind::image, {}, {}, {}},
        {"a document, nothing chosen yet", PickedKind::document, {}, {}, {}},
        {"a logo chosen in shots", PickedKind::image, shots + QStringLiteral("/logo.png"), {}, shots},
        {"a folder chosen for an export", PickedKind::document, papers, {}, papers},
        {"a cancelled dialog keeps nothing", PickedKind::document, QString(), {}, {}},
        {"the folder chosen is gone",
         PickedKind::image,
         root.filePath(QStringLiteral("gone/a.png")),
         root.filePath(QStringLiteral("gone")),
         {}},
    };
    for (const Case& c : cases) {
        // Each case gets a settings file named after it, so a folder remembered in one case cannot
        // become the start of the next.
        QSettings settings(root.filePath(QString::fromLatin1(c.name).replace(u' ', u'_') + QStringLiteral(".ini")),
                           QSettings::IniFormat);
        // The folder exists while the choice is remembered and goes only afterwards, so the check
        // for a vanished folder has to happen when the start is picked.
        if (!c.removeAfter.isEmpty()) {
            ASSERT_TRUE(QDir().mkpath(c.removeAfter));
        }
        rememberPickedFolder(c.kind, c.chosen, settings);
        if (!c.removeAfter.isEmpty()) {
            ASSERT_TRUE(QDir(c.removeAfter).removeRecursively());
        }
        const QString start = pickStartFolder(c.kind, settings);
        // An empty expected start stands for the fallback, which depends on the kind and the
        // machine.
        EXPECT_EQ(start, c.start.isEmpty() ? standardFolderOf(c.kind) : c.start) << c.name;
        EXPECT_NE(QFileInfo(start).absoluteFilePath(), QDir::currentPath()) << c.name << ": not the working folder";
    }
    // The two kinds keep their folders apart.
    QSettings both(root.filePath(QStringLiteral("both.ini")), QSettings::IniFormat);
    // Both choices go into one settings file, the image first. With a shared key the document's
    // folder would overwrite it and the image would start in papers.
    rememberPickedFolder(PickedKind::image, shots + QStringLiteral("/a.png"), both);
    rememberPickedFolder(PickedKind::document, papers + QStringLiteral("/b.csv"), both);
    EXPECT_EQ(pickStartFolder(PickedKind::image, both), shots);
    EXPECT_EQ(pickStartFolder(PickedKind::document, both), papers);
}
