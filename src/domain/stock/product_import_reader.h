#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <optional>

class QIODevice;

// Reading of a product import file: bytes to text, text to lines, a line to cells, and the
// first line to a map of which cell holds which product field. Nothing here touches the
// database; files of any size pass through with only the current line held.

// The product fields an import row can fill, in the fixed column order of a file without a
// header line.
enum class ImportField {
    name,
    nameAr,
    barcode,
    sku,
    category,
    brand,
    manufacturer,
    unit1,
    unit2,
    unit2factor,
    unit3,
    unit3factor,
    buy,
    sell,
    qty,
    lowstock,
    type,
};
inline constexpr int kImportFieldCount = 17;
QString importFieldKey(ImportField field);

struct ImportColumns {
    std::array<std::optional<int>, kImportFieldCount> index{};
    std::optional<int> of(ImportField field) const { return index[size_t(field)]; }
};

struct ResolvedImportColumns {
    ImportColumns columns;
    bool header = false; // false: the line examined is the first data row
};

// Lower case with everything but a-z and 0-9 removed.
QString norm(const QString& header);
// A normalised header naming the second, local-language name.
bool isLocalName(const QString& normalised);
ResolvedImportColumns resolveImportColumns(const QStringList& cells);

// The field's cell trimmed, "" when the row has no such cell. An apostrophe that an export
// put before a leading "=", "+", "-", "@", TAB or CR is taken off again.
QString cell(const QStringList& row, const ImportColumns& columns, ImportField field);

struct ParsedCsvLine {
    QStringList cells; // at least one
    bool unclosedQuote = false;
};
// Cells split at commas outside quotes; a doubled quote inside quotes is one quote.
ParsedCsvLine parseCsvLine(const QString& line);

// A decimal number as the import takes it: an optional sign, digits and an optional
// fraction, nothing else (no thousands separators, exponents, infinities).
std::optional<double> parseImportNumber(const QString& text);

// UTF-16 bytes to text, fed in chunks of any size. An odd byte waits for the next chunk; a
// leading byte-order mark is dropped. Code units pass unchanged, so a surrogate pair split
// between chunks is whole again once the pieces are joined.
class Utf16Sink {
public:
    Utf16Sink(bool bigEndian, std::function<void(const QString&)> receiver);
    void add(const QByteArray& chunk);
    // True when an odd byte was left over and dropped.
    bool close();

private:
    bool m_bigEndian;
    std::function<void(const QString&)> m_receiver;
    std::optional<char> m_carry;
    bool m_firstCall = true;
};

class Utf16Decoder {
public:
    explicit Utf16Decoder(bool bigEndian)
        : m_bigEndian(bigEndian)
    {
    }
    Utf16Sink startChunkedConversion(std::function<void(const QString&)> receiver) const
    {
        return Utf16Sink(m_bigEndian, std::move(receiver));
    }

private:
    bool m_bigEndian;
};

enum class ImportEncoding { utf8, utf16le, utf16be };
// From the first two bytes: FF FE and FE FF mark UTF-16, anything else is UTF-8.
ImportEncoding detectImportEncoding(const QByteArray& firstBytes);

// One line of the file, its line end taken off.
struct ImportLine {
    QString text;
    bool invalidEncoding = false; // bytes not valid in the file's encoding
    bool tooLong = false;         // longer than kMaxLineBytes; text holds only its start
};

// Pulls lines from a device opened for reading. "\r\n", "\n" and a lone "\r" end a line. A
// line is kept to kMaxLineBytes of the file's bytes; the rest of it up to its end is read
// and dropped, so a file without line ends cannot fill the memory.
class ImportLineReader {
public:
    static constexpr qsizetype kMaxLineBytes = 64 * 1024;
    static constexpr qsizetype kDefaultChunk = 64 * 1024;

    // Reads the first two bytes for the encoding and goes back to the start; throws when the
    // device cannot be read or rewound.
    explicit ImportLineReader(QIODevice& device, qsizetype chunkSize = kDefaultChunk);

    ImportEncoding encoding() const { return m_encoding; }
    // The next line, or none at the end of the file; throws on a read error.
    std::optional<ImportLine> next();
    // Bytes taken from the device so far, ahead of the lines handed out.
    qint64 bytesRead() const { return m_bytesRead; }

private:
    bool fill();
    void feedUtf8(const QByteArray& bytes, bool atEnd);
    void appendUnit(char16_t unit, int bytes);
    void appendText(const QString& text);
    void endLine();
    void markInvalid();

    QIODevice& m_device;
    qsizetype m_chunkSize;
    ImportEncoding m_encoding = ImportEncoding::utf8;
    std::optional<Utf16Sink> m_utf16;
    QByteArray m_utf8Pending; // an unfinished UTF-8 sequence
    qint64 m_bytesRead = 0;
    bool m_eof = false;
    bool m_afterCr = false;

    ImportLine m_current;
    qsizetype m_currentBytes = 0;
    bool m_currentStarted = false;
    QList<ImportLine> m_ready;
    qsizetype m_readyAt = 0;
};

// The first line of a file, trimmed of a leading U+FEFF: lines are pulled until one is not
// blank. None when the file has no such line.
std::optional<ImportLine> firstNonEmptyLine(ImportLineReader& reader);
