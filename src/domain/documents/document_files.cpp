/*
 * Turns a stored file's name, size and base64 text into what is shown, checked and written to
 * disk. The name helpers build on fileExtensionOf, and the size helpers work from text length and
 * padding without decoding. decodeAttachmentData and decodeTextPreview do the real decoding, and
 * readPickedFile is the one function here that reads the disk. Apart from constant tables built on
 * first use, nothing is kept between calls.
 */
#include "domain/documents/document_files.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStringDecoder>

#include <algorithm>
#include <cmath>

namespace {

// The keys are lower case, so a lookup needs the extension as fileExtensionOf returns it; "PDF"
// would miss. acceptedAttachmentExtensions() lists the same twelve in a fixed order, which a QHash
// does not have, so the two must change together.
const QHash<QString, QString>& documentMimeTypes()
{
    static const QHash<QString, QString> types{
        {QStringLiteral("jpg"), QStringLiteral("image/jpeg")},
        {QStringLiteral("jpeg"), QStringLiteral("image/jpeg")},
        {QStringLiteral("png"), QStringLiteral("image/png")},
        {QStringLiteral("webp"), QStringLiteral("image/webp")},
        {QStringLiteral("gif"), QStringLiteral("image/gif")},
        {QStringLiteral("pdf"), QStringLiteral("application/pdf")},
        {QStringLiteral("doc"), QStringLiteral("application/msword")},
        {QStringLiteral("docx"), QStringLiteral("application/vnd.openxmlformats-officedocument.wordprocessingml.document")},
        {QStringLiteral("xls"), QStringLiteral("application/vnd.ms-excel")},
        {QStringLiteral("xlsx"), QStringLiteral("application/vnd.openxmlformats-officedocument.spreadsheetml.sheet")},
        {QStringLiteral("txt"), QStringLiteral("text/plain")},
        {QStringLiteral("csv"), QStringLiteral("text/csv")},
    };
    return types;
}

// Halves away from zero, without thousands separators.
QString roundedFigure(double value, int decimals)
{
    // Rounding comes before printing, so number() only writes digits: 1.25 with one decimal
    // becomes 12.5, then 13, then "1.3".
    const double scale = std::pow(10.0, decimals);
    const double rounded = std::round(value * scale) / scale;
    return QString::number(rounded, 'f', decimals);
}

} // namespace

QString fileExtensionOf(const QString& fileName)
{
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    // Without the test, an index of -1 would make mid(0) return the whole name, and a file called
    // "pdf" would pass for a PDF. A name ending in "." gives an empty extension.
    return dot < 0 ? QString() : fileName.mid(dot + 1).toLower();
}

QString mimeTypeFor(const QString& fileName)
{
    return documentMimeTypes().value(fileExtensionOf(fileName), QStringLiteral("application/octet-stream"));
}

const QStringList& acceptedAttachmentExtensions()
{
    static const QStringList extensions{
        QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("png"),  QStringLiteral("webp"),
        QStringLiteral("gif"), QStringLiteral("pdf"),  QStringLiteral("doc"),  QStringLiteral("docx"),
        QStringLiteral("xls"), QStringLiteral("xlsx"), QStringLiteral("txt"),  QStringLiteral("csv")};
    return extensions;
}

bool isAcceptedAttachmentExtension(const QString& extension)
{
    return documentMimeTypes().contains(extension);
}

QString formatFileSize(qint64 bytes)
{
    if (bytes < 1024)
        return QString::number(bytes) + QStringLiteral(" B");
    if (bytes >= 1048576)
        return roundedFigure(double(bytes) / 1048576.0, 1) + QStringLiteral(" MB");
    // 1,536 bytes is 1.5 kilobytes and shows as "2 KB".
    return roundedFigure(double(bytes) / 1024.0, 0) + QStringLiteral(" KB");
}

qint64 approximateBytesOf(const QString& base64)
{
    return approximateBytesOf(base64.size(), QStringView(base64).right(2));
}

qint64 approximateBytesOf(qint64 base64Length, QStringView tail)
{
    if (base64Length <= 0)
        return 0;
    // Four characters carry three bytes: "TWE=" gives 4 / 4 * 3 = 3, less one for the padding, so
    // 2. The "==" test comes first because such a text also ends with a single "=".
    qint64 bytes = (base64Length / 4) * 3;
    if (tail.endsWith(QStringLiteral("==")))
        bytes -= 2;
    else if (tail.endsWith(QLatin1Char('=')))
        bytes -= 1;
    return bytes;
}

QString storedFileSizeColumns(const QString& column)
{
    // A text over 4,096 characters answers an empty tail, so nothing is subtracted for padding and
    // the size can come out up to 2 bytes high.
    return QStringLiteral("octet_length(%1), CASE WHEN octet_length(%1) <= 4096 THEN substr(%1, -2) ELSE '' END").arg(column);
}

bool isStoredFileTooLarge(const QString& base64)
{
    // A file of exactly 5,242,880 bytes has 6,990,508 characters and one "=": 5,242,881 less 1 is
    // the limit itself and passes. Without the padding step it would be refused.
    return approximateBytesOf(base64) > kMaxAttachmentBytes;
}

QString safeAttachmentFileName(const QString& storedName)
{
    // With no slash both searches give -1, and mid(0) keeps the whole name.
    const qsizetype slash = std::max(storedName.lastIndexOf(QLatin1Char('/')), storedName.lastIndexOf(QLatin1Char('\\')));
    QString name = storedName.mid(slash + 1);
    for (QChar& c : name) {
        if (!(c.isLetterOrNumber() || c == u'.' || c == u'_' || c == u'-' || c == u' '))
            c = u'_';
    }
    // Trimming follows the replacement and precedes the dot test, so " .. " is caught as "..".
    name = name.trimmed();
    if (name.isEmpty() || name == QStringLiteral(".") || name == QStringLiteral(".."))
        return QStringLiteral("attachment");
    return name;
}

QString openCopyFileName(const QString& storedName)
{
    static const QString reserved = QStringLiteral("\\/:*?\"<>|");
    QString name = storedName;
    for (QChar& c : name) {
        if (c.unicode() < 0x20 || reserved.contains(c))
            c = u'_';
    }
    // all_of is true for an empty range, so this one test covers the empty name too.
    if (std::all_of(name.cbegin(), name.cend(), [](QChar c) { return c == u'.'; }))
        name = QStringLiteral("file");
    return safeAttachmentFileName(name);
}

QString savePathWithExtension(const QString& chosenPath, const QString& fileName)
{
    const QString extension = fileExtensionOf(fileName);
    // The dot is part of the comparison: "reportpdf" still gets ".pdf" appended.
    if (extension.isEmpty() || chosenPath.toLower().endsWith(QLatin1Char('.') + extension))
        return chosenPath;
    return chosenPath + QLatin1Char('.') + extension;
}

std::optional<QByteArray> decodeAttachmentData(const QString& base64)
{
    // toLatin1() has no defined result for characters outside Latin-1, so non-ASCII text is turned
    // away before the conversion.
    for (QChar c : base64) {
        if (c.unicode() > 0x7F)
            return std::nullopt;
    }
    // By default Qt skips invalid base64 characters and decodes the rest; this option makes them
    // an error instead.
    const auto decoded = QByteArray::fromBase64Encoding(base64.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    return decoded.decoded;
}

TextPreview decodeTextPreview(const QByteArray& bytes)
{
    // The decoder keeps the mark so that exactly one leading mark goes, and no more.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    TextPreview preview;
    preview.text = decoder.decode(bytes);
    if (preview.text.startsWith(QChar(0xFEFF)))
        preview.text.remove(0, 1);
    if (preview.text.size() > kMaxTextPreviewUnits) {
        preview.text.truncate(kMaxTextPreviewUnits);
        preview.truncated = true;
    }
    return preview;
}

PickedFileRead readPickedFile(const QString& path)
{
    PickedFileRead read;
    const QFileInfo info(path);
    // A missing file has size 0 here and goes on to open(), which supplies the error text.
    if (info.size() > kMaxAttachmentBytes) {
        read.outcome = PickedFileRead::Outcome::tooLarge;
        return read;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        read.error = file.errorString();
        return read;
    }
    // One byte past the limit is enough to know a file that grew after the look at its size.
    read.bytes = file.read(kMaxAttachmentBytes + 1);
    if (read.bytes.size() > kMaxAttachmentBytes) {
        read.bytes.clear();
        read.outcome = PickedFileRead::Outcome::tooLarge;
        return read;
    }
    read.outcome = PickedFileRead::Outcome::read;
    return read;
}
