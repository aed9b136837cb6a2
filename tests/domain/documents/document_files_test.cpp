/*
 * Runs the free functions that name, type, measure, preview and read attached files, mostly by
 * feeding tables of inputs through them and comparing the results. The tests before the last work
 * on strings and byte arrays in memory; the last one uses the fixture to make real files in a
 * temporary folder. The limit kMaxAttachmentBytes links the two halves: it is checked against the
 * length of stored text and against the size of a file on disk.
 */
#include "domain/documents/document_files.h"

#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <QFile>

namespace document_files_test {

namespace {

class DocumentFilesTest : public TempFolderTest {
protected:
    // Growing an empty file with resize reaches the wanted size without building a buffer of it in
    // memory. The file closes when the QFile goes out of scope, so the caller gets the path of a
    // closed file. EXPECT is used because the fatal ASSERT macros cannot stand in a function that
    // returns a value.
    QString fileOfSize(const QString& name, qint64 size)
    {
        const QString at = path(name);
        QFile file(at);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        EXPECT_TRUE(file.resize(size));
        return at;
    }
};

} // namespace

TEST(DocumentFileKinds, ExtensionMimeTypeAndAcceptance)
{
    struct Case {
        const char* name;
        const char* extension;
        const char* mime;
        bool accepted;
    };
    // The extension is what follows the last point, in lower case, so "archive.tar.GZ" gives "gz".
    // A name without a point, or ending in one, gives an empty extension. Unlisted and empty
    // extensions both fall back to application/octet-stream and are not accepted.
    const Case cases[] = {
        {"Scan.JPG", "jpg", "image/jpeg", true},
        {"photo.jpeg", "jpeg", "image/jpeg", true},
        {"a.png", "png", "image/png", true},
        {"a.webp", "webp", "image/webp", true},
        {"a.gif", "gif", "image/gif", true},
        {"report.PDF", "pdf", "application/pdf", true},
        {"old.doc", "doc", "application/msword", true},
        {"letter.docx", "docx", "application/vnd.openxmlformats-officedocument.wordprocessingml.document", true},
        {"old.xls", "xls", "application/vnd.ms-excel", true},
        {"book.xlsx", "xlsx", "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet", true},
        {"notes.txt", "txt", "text/plain", true},
        {"prices.csv", "csv", "text/csv", true},
        {"notes", "", "application/octet-stream", false},
        {"archive.tar.GZ", "gz", "application/octet-stream", false},
        {"ends with a point.", "", "application/octet-stream", false},
        {"tool.exe", "exe", "application/octet-stream", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QString::fromUtf8(c.name);
        EXPECT_EQ(fileExtensionOf(name), QString::fromLatin1(c.extension));
        EXPECT_EQ(mimeTypeFor(name), QString::fromLatin1(c.mime));
        EXPECT_EQ(attachmentMimeType(name), mimeTypeFor(name)) << "accounts and documents share one table";
        EXPECT_EQ(isAcceptedAttachmentExtension(fileExtensionOf(name)), c.accepted);
    }
    // List equality includes the order, so moving an extension fails here just as adding or
    // dropping one does.
    EXPECT_EQ(acceptedAttachmentExtensions(),
              (QStringList{"jpg", "jpeg", "png", "webp", "gif", "pdf", "doc", "docx", "xls", "xlsx", "txt", "csv"}));
}

TEST(DocumentFileSizes, SizeTextAndTheSizeOfStoredText)
{
    // The unit is chosen from the byte count before rounding: 1048575 is still below a megabyte
    // and rounds up to "1024 KB". Kilobytes are whole (1536 / 1024 = 1.5 gives 2) and megabytes
    // keep one decimal (1101005 / 1048576 is just over 1.05 and gives 1.1).
    const std::pair<qint64, const char*> sizes[] = {
        {0, "0 B"},          {1023, "1023 B"},       {1024, "1 KB"},         {1536, "2 KB"},
        {1048575, "1024 KB"}, {1048576, "1.0 MB"},   {5242880, "5.0 MB"},    {10485760, "10.0 MB"},
        {1572864, "1.5 MB"},  {1101005, "1.1 MB"},
    };
    for (const auto& [bytes, text] : sizes)
        EXPECT_EQ(formatFileSize(bytes), QString::fromLatin1(text)) << bytes;

    // The size comes from the length and the padding: four characters stand for three bytes, less
    // one for each closing "=". "aGVsbA==" has 8 characters, so 6 - 2 = 4.
    const std::pair<const char*, qint64> stored[] = {
        {"", 0}, {"aGVsbA==", 4}, {"aGVsbG8=", 5}, {"aGVsbG8h", 6}, {"!!!!!!!=", 5}, // never decoded nor checked
    };
    for (const auto& [text, bytes] : stored)
        EXPECT_EQ(approximateBytesOf(QString::fromLatin1(text)), bytes) << text;

    // The limit by the text alone: 5,242,880 bytes are 6,990,508 characters ending in one "=".
    const QString atLimit = QString(6990507, u'A') + u'=';
    // 6,990,508 / 4 * 3 = 5,242,881, less one for the padding, is the limit itself, which is still
    // allowed. The same length without the "=" is one byte over and is refused.
    EXPECT_EQ(approximateBytesOf(atLimit), kMaxAttachmentBytes);
    EXPECT_FALSE(isStoredFileTooLarge(atLimit));
    EXPECT_TRUE(isStoredFileTooLarge(QString(6990508, u'A')));
}

TEST(DocumentFileNames, CopiesAndSavedPaths)
{
    // Separators, control characters and characters such as "<" or "*" become one underscore
    // apiece, so the length stays the same. Points are kept, but a name of nothing but points, or
    // an empty one, becomes "file". Letters outside Latin pass unchanged.
    const std::pair<const char*, const char*> copies[] = {
        {"a/b:c?.txt", "a_b_c_.txt"},
        {"...", "file"},
        {"", "file"},
        {"..\\..\\report.pdf", ".._.._report.pdf"},
        {"tab\there\n.pdf", "tab_here_.pdf"},
        {"x<y>|\"*.csv", "x_y____.csv"},
        {"قرارداد ۱.pdf", "قرارداد ۱.pdf"},
        {"Invoice.pdf", "Invoice.pdf"},
    };
    for (const auto& [stored, copy] : copies)
        EXPECT_EQ(openCopyFileName(QString::fromUtf8(stored)), QString::fromUtf8(copy)) << stored;

    struct SaveCase {
        const char* chosen;
        const char* fileName;
        const char* written;
    };
    // The extension of the stored name is added unless the chosen path already ends in it,
    // ignoring case. The last extension alone counts, so "copy.pdf.bak" still gains ".pdf". A
    // stored name without an extension adds nothing, and the user's own spelling of the path is
    // kept.
    const SaveCase saves[] = {
        {"/home/u/Invoice", "Invoice.pdf", "/home/u/Invoice.pdf"},
        {"/home/u/Invoice.PDF", "Invoice.pdf", "/home/u/Invoice.PDF"},
        {"/home/u/copy.pdf.bak", "Invoice.pdf", "/home/u/copy.pdf.bak.pdf"},
        {"/home/u/notes-copy", "notes", "/home/u/notes-copy"},
        {"/home/u/sheet.xlsx", "book.XLSX", "/home/u/sheet.xlsx"},
    };
    for (const SaveCase& c : saves)
        EXPECT_EQ(savePathWithExtension(QString::fromUtf8(c.chosen), QString::fromUtf8(c.fileName)), QString::fromUtf8(c.written))
            << c.chosen;
}

TEST(DocumentTextPreview, DecodesMarksReplacementsAndTheCut)
{
    struct Case {
        const char* name;
        QByteArray bytes;
        QString text;
        bool truncated;
    };
    const QByteArray bom = QByteArrayLiteral("\xEF\xBB\xBF");
    // One leading mark is removed before the limit is applied, so 3 + 200,000 bytes are not cut.
    // The literal "a\xFF" "b" is split because a hex escape would otherwise take the "b" as a
    // further digit.
    const Case cases[] = {
        {"plain", QByteArrayLiteral("salaam"), QStringLiteral("salaam"), false},
        {"a mark dropped", bom + "salaam", QStringLiteral("salaam"), false},
        {"only one mark dropped", bom + bom + "x", QString(QChar(0xFEFF)) + u'x', false},
        {"a mark inside kept", "x" + bom, QStringLiteral("x") + QChar(0xFEFF), false},
        {"malformed bytes", QByteArrayLiteral("a\xFF" "b"), QStringLiteral("a") + QChar(0xFFFD) + u'b', false},
        {"Dari", QStringLiteral("سلام").toUtf8(), QStringLiteral("سلام"), false},
        {"exactly the limit", QByteArray(200000, 'a'), QString(200000, u'a'), false},
        {"one past the limit", QByteArray(200001, 'a'), QString(200000, u'a'), true},
        {"the limit after the mark", bom + QByteArray(200000, 'a'), QString(200000, u'a'), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TextPreview preview = decodeTextPreview(c.bytes);
        EXPECT_EQ(preview.text, c.text);
        EXPECT_EQ(preview.truncated, c.truncated);
    }
}

TEST_F(DocumentFilesTest, APickedFileIsMeasuredBeforeItIsRead)
{
    const PickedFileRead exact = readPickedFile(fileOfSize(QStringLiteral("exact.pdf"), kMaxAttachmentBytes));
    EXPECT_EQ(exact.outcome, PickedFileRead::Outcome::read);
    EXPECT_EQ(exact.bytes.size(), kMaxAttachmentBytes);

    // One byte over the limit is an outcome of its own, apart from failed, and hands back no
    // bytes, so a caller cannot take a part of the file for the whole.
    const PickedFileRead over = readPickedFile(fileOfSize(QStringLiteral("over.pdf"), kMaxAttachmentBytes + 1));
    EXPECT_EQ(over.outcome, PickedFileRead::Outcome::tooLarge);
    EXPECT_TRUE(over.bytes.isEmpty());

    // Nothing creates this file; path() just gives the name. The failure must carry a text that
    // can be shown.
    const PickedFileRead missing = readPickedFile(path(QStringLiteral("gone.pdf")));
    EXPECT_EQ(missing.outcome, PickedFileRead::Outcome::failed);
    EXPECT_FALSE(missing.error.isEmpty());
}

} // namespace document_files_test
