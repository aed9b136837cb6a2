/*
 * Turns the bytes of an import file into lines, cells and numbers, and works out which cell holds
 * which field. ImportLineReader pulls chunks from the device, decodes them as UTF-8 itself or as
 * UTF-16 through Utf16Sink, and gathers the units into m_current; endLine() moves each finished
 * line to m_ready, from which next() hands them out. Sequences, pairs and line ends may straddle
 * two chunks, so the decoding state lives in members, not locals. The free functions hold no
 * state: a line goes through parseCsvLine(), its first row through resolveImportColumns(), and
 * cell() then looks fields up by the resulting map.
 */
#include "domain/stock/product_import_reader.h"

#include <QIODevice>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>

QString importFieldKey(ImportField field)
{
    // Indexed by the enum's value, so the order here must follow ImportField exactly.
    static const char* const keys[kImportFieldCount]
        = {"name",        "nameAr", "barcode",     "sku", "category", "brand", "manufacturer", "unit1", "unit2",
           "unit2factor", "unit3",  "unit3factor", "buy", "sell",     "qty",   "lowstock",     "type"};
    return QString::fromLatin1(keys[int(field)]);
}

// "Unit 2 (Factor)" becomes "unit2factor". A header with no Latin letters or digits becomes empty
// and so meets no rule in qualifies().
QString norm(const QString& header)
{
    QString out;
    out.reserve(header.size());
    for (const QChar c : header.toLower()) {
        const char16_t u = c.unicode();
        if ((u >= u'a' && u <= u'z') || (u >= u'0' && u <= u'9'))
            out.append(c);
    }
    return out;
}

bool isLocalName(const QString& h)
{
    return h.startsWith(QLatin1String("nameps")) || h.contains(QLatin1String("namear")) || h.contains(QLatin1String("pashto"))
        || h.contains(QLatin1String("namelocal")) || h.contains(QLatin1String("generic"));
}

namespace {

bool has(const QString& h, const char* part)
{
    return h.contains(QLatin1String(part));
}

// The rules expect a header already passed through norm(). They are not exclusive: "brandname"
// meets both name and brand, so one column can serve two fields. Exclusions separate the close
// cases: "lowstock" contains "stock" but must not become qty, and "unit2factor" must not become
// unit2.
bool qualifies(ImportField field, const QString& h)
{
    switch (field) {
    case ImportField::name:
        return has(h, "name") && !isLocalName(h);
    case ImportField::nameAr:
        return isLocalName(h);
    case ImportField::barcode:
        return has(h, "barcode");
    case ImportField::sku:
        return has(h, "sku");
    case ImportField::category:
        return has(h, "category");
    case ImportField::brand:
        return has(h, "brand");
    case ImportField::manufacturer:
        return has(h, "manufacturer");
    case ImportField::unit1:
        return h.startsWith(QLatin1String("unit1")) || h == QLatin1String("baseunit") || h == QLatin1String("unit");
    case ImportField::unit2:
        return h.startsWith(QLatin1String("unit2")) && !has(h, "factor") && !has(h, "per");
    case ImportField::unit2factor:
        return h.startsWith(QLatin1String("unit2")) && (has(h, "factor") || has(h, "per"));
    case ImportField::unit3:
        return h.startsWith(QLatin1String("unit3")) && !has(h, "factor") && !has(h, "per");
    case ImportField::unit3factor:
        return h.startsWith(QLatin1String("unit3")) && (has(h, "factor") || has(h, "per"));
    case ImportField::buy:
        return has(h, "buy") || has(h, "purchase") || has(h, "cost");
    case ImportField::sell:
        return has(h, "sell") || has(h, "sale") || has(h, "retail");
    case ImportField::qty:
        return !has(h, "low") && (has(h, "qty") || has(h, "quantity") || has(h, "stock"));
    case ImportField::lowstock:
        return has(h, "lowstock") || (has(h, "low") && has(h, "threshold"));
    case ImportField::type:
        return has(h, "producttype") || h == QLatin1String("type");
    }
    return false;
}

bool isFormulaLead(QChar c)
{
    return c == u'=' || c == u'+' || c == u'-' || c == u'@' || c == u'\t' || c == u'\r';
}

bool isHighSurrogate(char16_t u)
{
    return u >= 0xD800 && u <= 0xDBFF;
}
bool isLowSurrogate(char16_t u)
{
    return u >= 0xDC00 && u <= 0xDFFF;
}

// A high half must be followed at once by a low half; the pair is then skipped as a whole, so a
// low half met by the loop itself is always a stray one.
bool hasUnpairedSurrogate(const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text.at(i).unicode();
        if (isHighSurrogate(u)) {
            if (i + 1 < text.size() && isLowSurrogate(text.at(i + 1).unicode())) {
                ++i;
                continue;
            }
            return true;
        }
        if (isLowSurrogate(u))
            return true;
    }
    return false;
}

} // namespace

// For each field the leftmost qualifying column wins. rulesMet counts fields, not columns.
ResolvedImportColumns resolveImportColumns(const QStringList& cells)
{
    QStringList headers;
    headers.reserve(cells.size());
    for (const QString& c : cells)
        headers.append(norm(c));
    ResolvedImportColumns result;
    int rulesMet = 0;
    ImportColumns found;
    for (int f = 0; f < kImportFieldCount; ++f) {
        for (int i = 0; i < headers.size(); ++i) {
            if (qualifies(ImportField(f), headers[i])) {
                found.index[size_t(f)] = i;
                ++rulesMet;
                break;
            }
        }
    }
    // Either one cell that is exactly "name" after norm(), or three fields found, makes the line a
    // header. "Item Name,Barcode,Cost" has no plain "name" but meets name, barcode and buy, so it
    // counts as one.
    result.header = headers.contains(QStringLiteral("name")) || rulesMet >= 3;
    if (result.header) {
        result.columns = found;
    } else {
        // Without a header the columns are positional: cell 0 is name, cell 1 nameAr, and so on. A
        // row may have fewer cells than this map; cell() checks the bound.
        for (int f = 0; f < kImportFieldCount; ++f)
            result.columns.index[size_t(f)] = f;
    }
    return result;
}

QString cell(const QStringList& row, const ImportColumns& columns, ImportField field)
{
    const std::optional<int> index = columns.of(field);
    if (!index || *index >= row.size())
        return {};
    QString text = row.at(*index).trimmed();
    // Only an apostrophe before a formula lead goes: "'-5" gives "-5", while "'abc" keeps its
    // apostrophe. The second trim is needed because the lead itself may be a TAB or CR.
    if (text.size() >= 2 && text.front() == u'\'' && isFormulaLead(text.at(1)))
        text = text.mid(1).trimmed();
    return text;
}

// A quote switches the state wherever it stands, not only at the start of a cell, and is not
// copied itself: ab"c,d"e is the single cell abc,de.
ParsedCsvLine parseCsvLine(const QString& line)
{
    ParsedCsvLine result;
    QString current;
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line.at(i);
        if (!quoted) {
            if (c == u'"')
                quoted = true;
            else if (c == u',')
                result.cells.append(std::exchange(current, QString()));
            else
                current.append(c);
        } else if (c == u'"') {
            // Looks one character ahead: a doubled quote adds one quote and stays inside, a single
            // one closes. "a ""b""" gives a "b".
            if (i + 1 < line.size() && line.at(i + 1) == u'"') {
                current.append(u'"');
                ++i;
            } else {
                quoted = false;
            }
        } else {
            current.append(c);
        }
    }
    // The last cell has no comma after it, so it is added here. This is also why an empty line
    // gives one empty cell and "a," gives two.
    result.cells.append(current);
    result.unclosedQuote = quoted;
    return result;
}

std::optional<double> parseImportNumber(const QString& text)
{
    const QString t = text.trimmed();
    qsizetype i = 0;
    if (i < t.size() && (t.at(i) == u'-' || t.at(i) == u'+'))
        ++i;
    qsizetype digits = 0;
    for (; i < t.size() && t.at(i) >= u'0' && t.at(i) <= u'9'; ++i)
        ++digits;
    if (i < t.size() && t.at(i) == u'.') {
        for (++i; i < t.size() && t.at(i) >= u'0' && t.at(i) <= u'9'; ++i)
            ++digits;
    }
    if (digits == 0 || i != t.size())
        return std::nullopt;
    bool ok = false;
    const double value = t.toDouble(&ok);
    // A well-formed number can still be too large for a double, such as four hundred nines.
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

Utf16Sink::Utf16Sink(bool bigEndian, std::function<void(const QString&)> receiver)
    : m_bigEndian(bigEndian)
    , m_receiver(std::move(receiver))
{
}

// Little-endian bytes 41, then 00 42 00: the first call only stores 41 in m_carry, the second
// joins it to the rest and delivers "AB".
void Utf16Sink::add(const QByteArray& chunk)
{
    QByteArray bytes;
    if (m_carry) {
        bytes.reserve(chunk.size() + 1);
        bytes.append(*m_carry);
        m_carry.reset();
    }
    bytes.append(chunk);
    if (bytes.size() % 2 == 1) {
        m_carry = bytes.back();
        bytes.chop(1);
    }
    QString text;
    text.reserve(bytes.size() / 2);
    for (qsizetype i = 0; i + 1 < bytes.size(); i += 2) {
        const auto first = uchar(bytes.at(i));
        const auto second = uchar(bytes.at(i + 1));
        text.append(QChar(char16_t(m_bigEndian ? first * 256 + second : second * 256 + first)));
    }
    // The mark is looked for in the first code unit, whichever chunk completes it: a first
    // chunk of one byte must not let the mark through as text.
    if (m_firstCall && !text.isEmpty()) {
        m_firstCall = false;
        if (text.front() == QChar(0xFEFF))
            text.remove(0, 1);
    }
    if (!text.isEmpty())
        m_receiver(text);
}

// Clears the carried byte as it reports it, so a second call answers false.
bool Utf16Sink::close()
{
    return std::exchange(m_carry, std::nullopt).has_value();
}

ImportEncoding detectImportEncoding(const QByteArray& firstBytes)
{
    if (firstBytes.size() >= 2) {
        const auto a = uchar(firstBytes.at(0));
        const auto b = uchar(firstBytes.at(1));
        if (a == 0xFF && b == 0xFE)
            return ImportEncoding::utf16le;
        if (a == 0xFE && b == 0xFF)
            return ImportEncoding::utf16be;
    }
    return ImportEncoding::utf8;
}

// The chunk size is at least 1 because fill() takes a read of zero bytes as the end of the file.
// The device must allow seeking, as the two bytes read for the encoding are read again as content.
ImportLineReader::ImportLineReader(QIODevice& device, qsizetype chunkSize)
    : m_device(device)
    , m_chunkSize(std::max<qsizetype>(1, chunkSize))
{
    char first[2];
    const qint64 got = m_device.read(first, 2);
    if (got < 0)
        throw std::runtime_error(m_device.errorString().toStdString());
    m_encoding = detectImportEncoding(QByteArray(first, int(got)));
    if (!m_device.seek(0))
        throw std::runtime_error(m_device.errorString().toStdString());
    // The callback holds this reader's address, so the reader must stay where it was built while
    // it is in use.
    if (m_encoding != ImportEncoding::utf8)
        m_utf16.emplace(m_encoding == ImportEncoding::utf16be, [this](const QString& text) { appendText(text); });
}

void ImportLineReader::markInvalid()
{
    m_current.invalidEncoding = true;
    m_currentStarted = true;
}

// Pairs are checked only now, when the line is whole, because the two halves may come in different
// chunks. UTF-8 needs no check: feedUtf8() refuses encoded surrogates and appends pairs whole.
void ImportLineReader::endLine()
{
    if (m_encoding != ImportEncoding::utf8 && hasUnpairedSurrogate(m_current.text))
        m_current.invalidEncoding = true;
    m_ready.append(std::exchange(m_current, ImportLine{}));
    m_currentBytes = 0;
    m_currentStarted = false;
}

void ImportLineReader::appendUnit(char16_t unit, int bytes)
{
    if (unit == u'\n') {
        // A "\n" right after "\r" belongs to the line end already taken. m_afterCr outlives the
        // call, so this holds even when the two fall into different chunks: "a\r\n\r\nb" gives
        // "a", "" and "b".
        if (!std::exchange(m_afterCr, false))
            endLine();
        return;
    }
    if (unit == u'\r') {
        endLine();
        m_afterCr = true;
        return;
    }
    m_afterCr = false;
    m_currentStarted = true;
    // The count goes on past the cap, so once a character has been dropped no later one can slip
    // in behind it. Exactly kMaxLineBytes bytes still fit.
    m_currentBytes += bytes;
    if (m_currentBytes > kMaxLineBytes) {
        m_current.tooLong = true;
        return;
    }
    m_current.text.append(QChar(unit));
}

void ImportLineReader::appendText(const QString& text)
{
    for (const QChar c : text)
        appendUnit(c.unicode(), 2);
}

// Bytes left over from the last chunk are put in front of this one. With E2 82 in one chunk and AC
// in the next, the first call keeps two bytes pending and the second decodes U+20AC.
void ImportLineReader::feedUtf8(const QByteArray& chunk, bool atEnd)
{
    QByteArray bytes = std::exchange(m_utf8Pending, QByteArray());
    bytes.append(chunk);
    const qsizetype n = bytes.size();
    qsizetype i = 0;
    const auto at = [&bytes](qsizetype k) { return uchar(bytes.at(k)); };
    while (i < n) {
        const uchar lead = at(i);
        if (lead < 0x80) {
            appendUnit(char16_t(lead), 1);
            ++i;
            continue;
        }
        int length = 0;
        // The range allowed for the second byte. It is narrower after E0 and F0, to refuse
        // overlong forms, after ED, to refuse surrogates, and after F4, to refuse codes above
        // U+10FFFF.
        uchar low = 0x80;
        uchar high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            if (lead == 0xE0)
                low = 0xA0;
            else if (lead == 0xED)
                high = 0x9F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            if (lead == 0xF0)
                low = 0x90;
            else if (lead == 0xF4)
                high = 0x8F;
        }
        // No length was set: a stray continuation byte or a lead that UTF-8 never uses. One byte
        // is replaced and decoding goes on with the next.
        if (length == 0) {
            markInvalid();
            appendUnit(0xFFFD, 1);
            ++i;
            continue;
        }
        // Check the continuation bytes that are here; an unfinished sequence waits.
        qsizetype k = 1;
        bool bad = false;
        for (; k < length && i + k < n; ++k) {
            const uchar b = at(i + k);
            const uchar lo = k == 1 ? low : 0x80;
            const uchar hi = k == 1 ? high : 0xBF;
            if (b < lo || b > hi) {
                bad = true;
                break;
            }
        }
        // The k bytes that fitted become one U+FFFD, and the byte that broke the sequence is read
        // again as a new lead. So E2 followed by "\n" marks the line invalid but still ends it.
        if (bad || (k < length && atEnd)) {
            markInvalid();
            appendUnit(0xFFFD, int(k));
            i += k;
            continue;
        }
        if (k < length) {
            m_utf8Pending = bytes.mid(i);
            return;
        }
        char32_t code = lead & (length == 2 ? 0x1F : length == 3 ? 0x0F : 0x07);
        for (int j = 1; j < length; ++j)
            code = (code << 6) | (at(i + j) & 0x3F);
        if (code >= 0x10000) {
            // Both halves or neither: the cap never splits a pair.
            if (m_currentBytes + length > kMaxLineBytes) {
                // The "x" never reaches the text: its length takes the count over the cap, so
                // appendUnit() only sets tooLong.
                appendUnit(u'x', length);
            } else {
                // The pair bypasses appendUnit(), so its bookkeeping is repeated here.
                m_currentStarted = true;
                m_afterCr = false;
                m_currentBytes += length;
                m_current.text.append(QChar::highSurrogate(code));
                m_current.text.append(QChar::lowSurrogate(code));
            }
        } else {
            appendUnit(char16_t(code), length);
        }
        i += length;
    }
}

// True means the device gave bytes, not that a line is complete; a long line may need several
// calls.
bool ImportLineReader::fill()
{
    if (m_eof)
        return false;
    QByteArray chunk(m_chunkSize, Qt::Uninitialized);
    const qint64 got = m_device.read(chunk.data(), m_chunkSize);
    if (got < 0)
        throw std::runtime_error(m_device.errorString().toStdString());
    chunk.truncate(got);
    if (got == 0) {
        m_eof = true;
        if (m_utf16) {
            if (m_utf16->close())
                m_current.invalidEncoding = true;
        } else {
            feedUtf8({}, true);
        }
        // Hands out a last line that has no line end. After a closing "\n" nothing has been
        // started, so no extra empty line appears.
        if (m_currentStarted || !m_current.text.isEmpty())
            endLine();
        return !m_ready.isEmpty();
    }
    m_bytesRead += chunk.size();
    if (m_utf16)
        m_utf16->add(chunk);
    else
        feedUtf8(chunk, false);
    return true;
}

std::optional<ImportLine> ImportLineReader::next()
{
    // The list is cleared only once every line in it has been handed out. The loop repeats because
    // one fill may complete no line.
    while (m_readyAt >= m_ready.size()) {
        m_ready.clear();
        m_readyAt = 0;
        if (!fill() && m_ready.isEmpty())
            return std::nullopt;
    }
    return std::move(m_ready[m_readyAt++]);
}

std::optional<ImportLine> firstNonEmptyLine(ImportLineReader& reader)
{
    while (std::optional<ImportLine> line = reader.next()) {
        // A line over the cap counts as non-empty even if the part kept is blank, so that it is
        // not passed over unnoticed.
        if (line->text.trimmed().isEmpty() && !line->tooLong)
            continue;
        const qsizetype mark = line->text.indexOf(QChar(0xFEFF));
        if (mark >= 0)
            line->text.remove(mark, 1);
        // Checked again because trimmed() does not remove U+FEFF: a line holding only the mark
        // passes the first check and is blank only now.
        if (line->text.trimmed().isEmpty() && !line->tooLong)
            continue;
        return line;
    }
    return std::nullopt;
}
