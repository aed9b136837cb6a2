/*
 * Writes copies of attachments into one folder under a given root, then clears that folder, all
 * inside the fixture's temporary folder. A write returns the path of the copy, or an empty string
 * with the reason in error. After the writes the tests list the folders, so a stray or
 * half-written file shows up.
 */
#include "platform/documents/open_copies.h"

#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace open_copies_test {

using OpenCopiesTest = TempFolderTest;

TEST_F(OpenCopiesTest, CopiesStayInAFolderOfTheirOwnReadableByTheUserOnly)
{
    const QString root = path(QStringLiteral("tmp"));
    ASSERT_TRUE(QDir().mkpath(root));
    QString error;
    const QString first = writeOpenCopy(root, QStringLiteral("a_b_c_.txt"), QByteArrayLiteral("one"), &error);
    ASSERT_FALSE(first.isEmpty()) << error.toStdString();
    EXPECT_EQ(first, QDir(openCopiesFolder(root)).filePath(QStringLiteral("a_b_c_.txt")));
    // Masks out the owner's bits and expects no read or execute right left for the group or for
    // others.
    EXPECT_EQ(QFileInfo(openCopiesFolder(root)).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther
                                                                | QFileDevice::ExeGroup | QFileDevice::ExeOther),
              QFileDevice::Permissions());
    // The same file again replaces the earlier copy.
    EXPECT_EQ(writeOpenCopy(root, QStringLiteral("a_b_c_.txt"), QByteArrayLiteral("two"), &error), first);
    // The second write returned the same path, so reading it must give the new contents. The file
    // is closed again before the folder is cleared, since Windows does not delete a file that is
    // open.
    QFile copy(first);
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), QByteArrayLiteral("two"));
    copy.close();
    // A name with separators is made safe before it is joined, so it cannot leave the folder.
    const QString escaped = writeOpenCopy(root, QStringLiteral("../../evil.sh"), QByteArrayLiteral("x"), &error);
    // Compares the folder that really holds the copy, so a name that climbed upwards would show a
    // different parent.
    EXPECT_EQ(QFileInfo(escaped).absolutePath(), QFileInfo(openCopiesFolder(root)).absoluteFilePath());
    EXPECT_FALSE(QFile::exists(QDir(root).filePath(QStringLiteral("../evil.sh"))));
    EXPECT_EQ(QDir(root).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{QStringLiteral("kestrovan-attachments")});

    EXPECT_TRUE(clearOpenCopies(root));
    EXPECT_FALSE(QFileInfo::exists(openCopiesFolder(root)));
    EXPECT_TRUE(clearOpenCopies(root)) << "nothing to clear is no failure";
}

TEST_F(OpenCopiesTest, AFailedWriteLeavesNoFileAndSaysWhy)
{
    const QString root = path(QStringLiteral("tmp"));
    ASSERT_TRUE(QDir().mkpath(root));
    // A file where the folder should be: the folder cannot be made.
    QFile blocker(openCopiesFolder(root));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QString error;
    EXPECT_TRUE(writeOpenCopy(root, QStringLiteral("scan.png"), QByteArrayLiteral("png"), &error).isEmpty());
    EXPECT_FALSE(error.isEmpty());
    // Frees the path, so that the second half can put a real folder there.
    ASSERT_TRUE(QFile::remove(openCopiesFolder(root)));

    // A folder in the file's place: the write fails whole, nothing half written beside it.
    ASSERT_TRUE(QDir().mkpath(QDir(openCopiesFolder(root)).filePath(QStringLiteral("scan.png"))));
    // Without this the old message would satisfy the check below even if the second failure gave
    // none.
    error.clear();
    EXPECT_TRUE(writeOpenCopy(root, QStringLiteral("scan.png"), QByteArrayLiteral("png"), &error).isEmpty());
    EXPECT_FALSE(error.isEmpty());
    // Hidden entries are listed too, so a temporary file whose name starts with a point would also
    // be found. The single entry must still be the folder made above, not a file in its place.
    EXPECT_EQ(QDir(openCopiesFolder(root)).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{QStringLiteral("scan.png")});
    EXPECT_TRUE(QFileInfo(QDir(openCopiesFolder(root)).filePath(QStringLiteral("scan.png"))).isDir());
}

} // namespace open_copies_test
