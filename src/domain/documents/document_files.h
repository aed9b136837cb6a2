#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

// What the documents and the account attachments share about a stored file: its kind by name, the
// size limit, the size shown beside it, its base64 text and the names it is written under.

// The largest stored file: 5 MiB, that size itself included.
inline constexpr qint64 kMaxAttachmentBytes = 5242880;

// The part after the name's last ".", lower-cased; empty without a "." (archive.tar.GZ gives gz).
QString fileExtensionOf(const QString& fileName);
// The MIME type of the extension; "application/octet-stream" outside the accepted ones.
QString mimeTypeFor(const QString& fileName);
// jpg, jpeg, png, webp, gif, pdf, doc, docx, xls, xlsx, txt, csv: what the file dialogs offer.
const QStringList& acceptedAttachmentExtensions();
bool isAcceptedAttachmentExtension(const QString& extension);

// The names the account page has always called them by.
inline QString attachmentExtension(const QString& fileName) { return fileExtensionOf(fileName); }
inline QString attachmentMimeType(const QString& fileName) { return mimeTypeFor(fileName); }

// "512 B", "2 KB", "1.0 MB": below 1,024 in bytes, from 1,048,576 in megabytes with one decimal,
// between them in whole kilobytes, halves rounded away from zero.
QString formatFileSize(qint64 bytes);
// The size of a stored file from the length of its base64 text and its padding; the text is
// neither decoded nor checked, so a list never decodes what it shows.
qint64 approximateBytesOf(const QString& base64);
// The same from the text's length and its last two characters, as a list reads them in SQL.
qint64 approximateBytesOf(qint64 base64Length, QStringView tail);
// The two SQL columns a list reads for a stored file's size: the text's length by octet_length
// (length() of a text reads the whole value from its overflow pages, octet_length() only the
// record header) and its last two characters for the padding, read only for a short text (a
// padding of at most 2 bytes does not show in the size of a larger file).
QString storedFileSizeColumns(const QString& column);
// A stored file past the limit by its text alone: rows from other devices are bounded like picked
// files, so such a file is neither decoded nor previewed.
bool isStoredFileTooLarge(const QString& base64);

// A stored name as a file name of this computer: its last path component (either slash), each
// character other than a letter, digit, ".", "_", "-" or blank made "_"; names that stay empty,
// "." or ".." become "attachment". Stored names arrive from other devices too.
QString safeAttachmentFileName(const QString& storedName);
// The name a previewed file is copied under for the system's application: the whole name with
// every path separator, reserved character and control character made "_" ("a/b:c?.txt" is
// "a_b_c_.txt"), a name of dots only or none at all "file"; then made safe as above.
QString openCopyFileName(const QString& storedName);
// Where "save as" writes: the chosen path, with "." and the stored name's extension appended when
// the path does not already end in it (compared in lower case); a name without an extension
// leaves the path as chosen.
QString savePathWithExtension(const QString& chosenPath, const QString& fileName);

// Standard padded base64 only; none for any other text.
std::optional<QByteArray> decodeAttachmentData(const QString& base64);

// A text file as shown: UTF-8 with malformed sequences as U+FFFD, a leading byte-order mark
// dropped, cut at 200,000 UTF-16 units.
struct TextPreview {
    QString text;
    bool truncated = false;
    bool operator==(const TextPreview&) const = default;
};
inline constexpr qsizetype kMaxTextPreviewUnits = 200000;
TextPreview decodeTextPreview(const QByteArray& bytes);

// A file chosen on disk, read for attaching: its size is looked at first, so a file over the
// limit is refused before a byte of it is read.
struct PickedFileRead {
    enum class Outcome { read, tooLarge, failed } outcome = Outcome::failed;
    QByteArray bytes;
    QString error; // failed: the reason
};
PickedFileRead readPickedFile(const QString& path);
