#pragma once

#include "platform/documents/document_types.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <stdexcept>

// Stored DOCX, XLSX and CSV files read into blocks and sheets for a preview. Pure functions of
// their bytes: no database, no settings, no widgets, so they run on a worker thread of their own.
// Every file is bounded while it is read, whatever its source: a damaged, huge or hostile file
// ends quickly with an exception (the preview shows its own unreadable message) or, where rows
// or cells are cut, with the result's truncated flag.

// A file that is a readable archive or text but not the document its name says.
class DocumentFormatError : public std::runtime_error {
public:
    explicit DocumentFormatError(const QString& message)
        : std::runtime_error(message.toStdString())
    {
    }
};

namespace documentLimits {
inline constexpr qint64 maxInputBytes = 5242880; // the attachment limit, refused before any inflation
inline constexpr int maxEntries = 10000;
inline constexpr quint64 maxEntryBytes = 64ull << 20;
inline constexpr quint64 maxTotalBytes = 256ull << 20;
inline constexpr qint64 maxElementsPerEntry = 5000000;
inline constexpr int maxDepth = 256;
inline constexpr int maxBlocks = 5000;
inline constexpr int maxTableRows = 500;
inline constexpr int maxTableCells = 60;
inline constexpr int maxSheetRows = 2000;
inline constexpr int maxSheetColumns = 60;
} // namespace documentLimits

PreviewKind previewKindOf(const QString& fileName);

// Blocks in document order; empty when the document has no body. Throws DocumentFormatError
// when word/document.xml is missing, std::runtime_error when the bytes are not a readable
// archive or a limit is met.
QList<DocBlock> parseDocx(const QByteArray& bytes);
// One sheet per worksheet found, in workbook order. Throws DocumentFormatError when no
// worksheet is found, std::runtime_error as parseDocx.
QList<SheetData> parseXlsx(const QByteArray& bytes);
// Exactly one sheet. Throws only for input above the size limit.
QList<SheetData> parseCsvFile(const QByteArray& bytes);
// Every record of the text, without limits.
QList<QStringList> parseCsv(const QString& text);

// The small rules of the readers, named for their tests.
namespace documentParserRules {
// The column of a cell reference's letters (A is 0, BH is 59); none when the letters name a
// column past what 64 bits count, which is past any kept column.
std::optional<qint64> columnOfLetters(QStringView letters);
// A workbook relationship's target as an archive path.
QString resolveXlPath(const QString& target);
// A stored cell number as shown: integers keep their digits, whole numbers lose their point,
// others keep up to 10 decimals.
QString tidyNumber(const QString& value);
// ",", ";" or a tab, from the first record of the text.
QChar detectCsvDelimiter(QStringView text);
// The file's bytes as text: UTF-16 after its byte-order mark, UTF-8 otherwise, bad sequences
// replaced.
QString decodeCsvBytes(const QByteArray& bytes);
} // namespace documentParserRules
