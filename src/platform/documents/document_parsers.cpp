#include "platform/documents/document_parsers.h"

#include "domain/stock/product_import_reader.h"
#include "platform/archive/bounded_zip.h"

#include <QHash>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QXmlStreamReader>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

namespace {

using Token = QXmlStreamReader::TokenType;

void refuseOversizedInput(const QByteArray& bytes)
{
    if (bytes.size() > documentLimits::maxInputBytes)
        throw std::runtime_error(QStringLiteral("the file holds %1 bytes, more than a preview reads").arg(bytes.size()).toStdString());
}

ZipLimits previewZipLimits()
{
    ZipLimits limits;
    limits.maxEntries = documentLimits::maxEntries;
    limits.maxEntryBytes = documentLimits::maxEntryBytes;
    limits.maxTotalBytes = documentLimits::maxTotalBytes;
    return limits;
}

// The name after its first colon when the colon stands at position 1 or later; namespaces are
// never resolved, so a file with undeclared prefixes still reads.
QStringView localNameOf(QStringView qualified)
{
    const qsizetype colon = qualified.indexOf(u':');
    return colon >= 1 ? qualified.mid(colon + 1) : qualified;
}

// One archive entry read as XML token by token, its bytes inflated only as the reader needs
// them. Counts elements and nesting and refuses a document type, so neither a deep, a wide nor
// an entity-laden entry can hold the worker or its memory.
class PreviewXmlEntry {
public:
    PreviewXmlEntry(BoundedZip& zip, int index)
        : m_entry(zip.open(index))
        , m_decoder(QStringDecoder::Utf8)
    {
        m_xml.setNamespaceProcessing(false);
    }

    Token next()
    {
        for (;;) {
            const Token token = m_xml.readNext();
            switch (token) {
            case Token::Invalid:
                if (m_xml.error() == QXmlStreamReader::PrematureEndOfDocumentError && !m_atEnd) {
                    feed();
                    continue;
                }
                throw std::runtime_error(QStringLiteral("%1 is not readable XML: %2 at line %3")
                                             .arg(m_entry->name(), m_xml.errorString())
                                             .arg(m_xml.lineNumber())
                                             .toStdString());
            case Token::DTD:
                throw std::runtime_error(QStringLiteral("%1 declares a document type").arg(m_entry->name()).toStdString());
            case Token::StartElement:
                if (++m_elements > documentLimits::maxElementsPerEntry)
                    throw std::runtime_error(QStringLiteral("%1 holds too many elements").arg(m_entry->name()).toStdString());
                if (++m_depth > documentLimits::maxDepth)
                    throw std::runtime_error(QStringLiteral("%1 nests too deep").arg(m_entry->name()).toStdString());
                return token;
            case Token::EndElement:
                --m_depth;
                return token;
            case Token::Characters:
            case Token::EndDocument:
                return token;
            default:
                continue;
            }
        }
    }

    QStringView name() const { return localNameOf(m_xml.qualifiedName()); }

    std::optional<QString> attr(QStringView local) const
    {
        for (const QXmlStreamAttribute& attribute : m_xml.attributes())
            if (localNameOf(attribute.qualifiedName()) == local)
                return attribute.value().toString();
        return std::nullopt;
    }

    QStringView text() const { return m_xml.text(); }

    // After a start element: passes over everything up to its end.
    void skip()
    {
        for (int depth = 1; depth > 0;) {
            const Token token = next();
            if (token == Token::StartElement)
                ++depth;
            else if (token == Token::EndElement)
                --depth;
            else if (token == Token::EndDocument)
                return;
        }
    }

    // After a start element: the text of everything inside it, up to its end.
    QString innerText()
    {
        QString text;
        for (int depth = 1; depth > 0;) {
            const Token token = next();
            if (token == Token::StartElement)
                ++depth;
            else if (token == Token::EndElement)
                --depth;
            else if (token == Token::Characters)
                text += m_xml.text();
            else if (token == Token::EndDocument)
                break;
        }
        return text;
    }

    // Reads the rest of the entry: an XML fault after what was wanted still fails the file, and
    // the entry's size and checksum are checked at its end.
    void finish()
    {
        while (next() != Token::EndDocument) {
        }
        while (!m_atEnd)
            feed();
    }

private:
    void feed()
    {
        const QByteArray piece = m_entry->read(256 * 1024);
        if (piece.isEmpty()) {
            m_atEnd = true;
            return;
        }
        // Decoded here, so malformed UTF-8 becomes replacement characters instead of an error.
        m_xml.addData(QString(m_decoder.decode(piece)));
    }

    std::unique_ptr<BoundedZip::Entry> m_entry;
    QStringDecoder m_decoder;
    QXmlStreamReader m_xml;
    qint64 m_elements = 0;
    int m_depth = 0;
    bool m_atEnd = false;
};

// Walks the children of the element just started, calling visit for each child's start; visit
// consumes the child up to its end. Ends at the element's own end.
template <class Visit>
void eachChild(PreviewXmlEntry& xml, Visit visit)
{
    for (;;) {
        const Token token = xml.next();
        if (token == Token::StartElement)
            visit();
        else if (token == Token::EndElement || token == Token::EndDocument)
            return;
    }
}

// ---- DOCX ----

void appendRunText(PreviewXmlEntry& xml, QString& text);

// One child of a run container, from its start to its end. Properties, field codes, deleted
// text and the fallback of alternate content never show; any other element gives its text.
void appendRunChild(PreviewXmlEntry& xml, QString& text)
{
    const QStringView name = xml.name();
    if (name == u"t") {
        text += xml.innerText();
    } else if (name == u"tab") {
        text += u'\t';
        xml.skip();
    } else if (name == u"br" || name == u"cr") {
        text += u'\n';
        xml.skip();
    } else if (name == u"pPr" || name == u"rPr" || name == u"instrText" || name == u"delText" || name == u"Fallback") {
        xml.skip();
    } else {
        appendRunText(xml, text);
    }
}

void appendRunText(PreviewXmlEntry& xml, QString& text)
{
    eachChild(xml, [&] { appendRunChild(xml, text); });
}

DocBlock paragraphBlock(PreviewXmlEntry& xml)
{
    DocBlock block;
    bool properties = false;
    bool numbered = false;
    QString style;
    eachChild(xml, [&] {
        if (xml.name() != u"pPr" || properties) {
            appendRunChild(xml, block.text);
            return;
        }
        properties = true;
        bool styled = false;
        eachChild(xml, [&] {
            if (xml.name() == u"pStyle" && !styled) {
                styled = true;
                style = xml.attr(u"val").value_or(QString()).toLower();
            } else if (xml.name() == u"numPr") {
                numbered = true;
            }
            xml.skip();
        });
    });
    if (!properties)
        return block;
    static const QRegularExpression heading(QStringLiteral("^heading\\s*(\\d)"));
    if (style == u"title") {
        block.kind = DocBlockKind::heading;
        block.level = 1;
    } else if (const QRegularExpressionMatch match = heading.match(style); match.hasMatch()) {
        block.kind = DocBlockKind::heading;
        block.level = std::clamp(match.capturedView(1).front().digitValue(), 1, 3);
    } else if (numbered || style.startsWith(u"listbullet")) {
        block.kind = DocBlockKind::bullet;
    }
    return block;
}

DocBlock tableBlock(PreviewXmlEntry& xml)
{
    DocBlock table;
    table.kind = DocBlockKind::table;
    eachChild(xml, [&] {
        if (xml.name() != u"tr") {
            xml.skip();
            return;
        }
        if (table.rows.size() >= documentLimits::maxTableRows) {
            table.truncated = true;
            xml.skip();
            return;
        }
        QStringList row;
        eachChild(xml, [&] {
            if (xml.name() != u"tc") {
                xml.skip();
                return;
            }
            if (row.size() >= documentLimits::maxTableCells) {
                table.truncated = true;
                xml.skip();
                return;
            }
            QStringList parts;
            eachChild(xml, [&] {
                if (xml.name() == u"p" || xml.name() == u"tbl") {
                    QString part;
                    appendRunText(xml, part);
                    parts.append(part);
                } else {
                    xml.skip();
                }
            });
            row.append(parts.join(u'\n').trimmed());
        });
        table.rows.append(row);
    });
    return table;
}

// Returns false once the block limit stopped the collection.
bool collectBlocks(PreviewXmlEntry& xml, QList<DocBlock>& blocks)
{
    for (;;) {
        const Token token = xml.next();
        if (token == Token::EndElement || token == Token::EndDocument)
            return true;
        if (token != Token::StartElement)
            continue;
        if (blocks.size() >= documentLimits::maxBlocks)
            return false;
        const QStringView name = xml.name();
        if (name == u"p") {
            blocks.append(paragraphBlock(xml));
        } else if (name == u"tbl") {
            blocks.append(tableBlock(xml));
        } else if (name == u"sdt") {
            bool more = true;
            eachChild(xml, [&] {
                if (more && xml.name() == u"sdtContent")
                    more = collectBlocks(xml, blocks);
                else
                    xml.skip();
            });
            if (!more)
                return false;
        } else {
            xml.skip();
        }
    }
}

// ---- XLSX ----

QStringList readSharedStrings(BoundedZip& zip)
{
    QStringList strings;
    const int index = zip.indexOf(QStringLiteral("xl/sharedStrings.xml"));
    if (index < 0)
        return strings;
    PreviewXmlEntry xml(zip, index);
    // Phonetic hints (the t inside rPh) are left out.
    const auto appendTexts = [&xml](auto& self, QString& text, bool inPhonetic) -> void {
        eachChild(xml, [&] {
            if (xml.name() == u"t") {
                if (inPhonetic)
                    xml.skip();
                else
                    text += xml.innerText();
            } else {
                self(self, text, xml.name() == u"rPh");
            }
        });
    };
    for (Token token = xml.next(); token != Token::EndDocument; token = xml.next()) {
        if (token == Token::StartElement && xml.name() == u"si") {
            QString text;
            appendTexts(appendTexts, text, false);
            strings.append(text);
        }
    }
    xml.finish();
    return strings;
}

struct SheetEntry {
    QString name;
    QString path;
};

QList<SheetEntry> sheetsOfWorkbook(BoundedZip& zip)
{
    QList<SheetEntry> sheets;
    const int workbook = zip.indexOf(QStringLiteral("xl/workbook.xml"));
    const int relations = zip.indexOf(QStringLiteral("xl/_rels/workbook.xml.rels"));
    if (workbook >= 0 && relations >= 0) {
        QHash<QString, QString> targets;
        {
            PreviewXmlEntry xml(zip, relations);
            for (Token token = xml.next(); token != Token::EndDocument; token = xml.next()) {
                if (token != Token::StartElement || xml.name() != u"Relationship")
                    continue;
                const auto id = xml.attr(u"Id");
                const auto target = xml.attr(u"Target");
                if (id && target)
                    targets.insert(*id, *target);
            }
            xml.finish();
        }
        PreviewXmlEntry xml(zip, workbook);
        for (Token token = xml.next(); token != Token::EndDocument; token = xml.next()) {
            if (token != Token::StartElement || xml.name() != u"sheet")
                continue;
            const auto id = xml.attr(u"id");
            if (!id || !targets.contains(*id))
                continue;
            const QString name = xml.attr(u"name").value_or(QStringLiteral("Sheet%1").arg(sheets.size() + 1));
            sheets.append({name, documentParserRules::resolveXlPath(targets.value(*id))});
        }
        xml.finish();
    }
    if (sheets.isEmpty()) {
        static const QRegularExpression worksheet(QStringLiteral("^xl/worksheets/sheet\\d+\\.xml$"));
        QStringList paths;
        for (const QuaZipFileInfo64& info : zip.entries())
            if (worksheet.match(info.name).hasMatch())
                paths.append(info.name);
        std::sort(paths.begin(), paths.end());
        for (qsizetype i = 0; i < paths.size(); ++i)
            sheets.append({QStringLiteral("Sheet%1").arg(i + 1), paths[i]});
    }
    return sheets;
}

// After the start of a cell: its text, by its type.
QString cellValue(PreviewXmlEntry& xml, const QStringList& shared)
{
    const QString type = xml.attr(u"t").value_or(QString());
    if (type == u"inlineStr") {
        QString text;
        const auto appendTexts = [&xml, &text](auto& self) -> void {
            eachChild(xml, [&] {
                if (xml.name() == u"t")
                    text += xml.innerText();
                else
                    self(self);
            });
        };
        appendTexts(appendTexts);
        return text;
    }
    QString value;
    bool valued = false;
    eachChild(xml, [&] {
        if (xml.name() == u"v" && !valued) {
            valued = true;
            value = xml.innerText();
        } else {
            xml.skip();
        }
    });
    if (type == u"s") {
        bool ok = false;
        const qint64 at = value.toLongLong(&ok);
        return ok && at >= 0 && at < shared.size() ? shared[at] : QString();
    }
    if (type == u"b")
        return value == u"1" ? QStringLiteral("TRUE") : value == u"0" ? QStringLiteral("FALSE") : value;
    if (type == u"str" || type == u"e")
        return value;
    return documentParserRules::tidyNumber(value);
}

qint64 saturatingNext(qint64 value)
{
    return value == std::numeric_limits<qint64>::max() ? value : value + 1;
}

SheetData parseWorksheet(BoundedZip& zip, int index, const QString& name, const QStringList& shared)
{
    SheetData sheet;
    sheet.name = name;
    qint64 highest = -1;
    qint64 rowNumber = 0;
    static const QRegularExpression letters(QStringLiteral("^[A-Za-z]+"));
    PreviewXmlEntry xml(zip, index);
    for (Token token = xml.next(); token != Token::EndDocument; token = xml.next()) {
        if (token != Token::StartElement || xml.name() != u"row")
            continue;
        bool numbered = false;
        const qint64 given = xml.attr(u"r").value_or(QString()).toLongLong(&numbered);
        rowNumber = numbered ? given : saturatingNext(rowNumber);
        const qint64 rowIndex = rowNumber == std::numeric_limits<qint64>::min() ? rowNumber : rowNumber - 1;
        qint64 column = 0;
        eachChild(xml, [&] {
            if (xml.name() != u"c") {
                xml.skip();
                return;
            }
            const QString reference = xml.attr(u"r").value_or(QString());
            if (const QRegularExpressionMatch match = letters.match(reference); match.hasMatch())
                column = documentParserRules::columnOfLetters(match.capturedView()).value_or(std::numeric_limits<qint64>::max());
            const qint64 at = column;
            column = saturatingNext(column);
            const QString text = cellValue(xml, shared);
            if (text.isEmpty())
                return;
            if (at >= documentLimits::maxSheetColumns) {
                sheet.truncated = true;
                return;
            }
            highest = std::max(highest, rowIndex);
            if (rowIndex < 0 || rowIndex >= documentLimits::maxSheetRows)
                return;
            if (sheet.rows.size() <= rowIndex)
                sheet.rows.resize(rowIndex + 1);
            QStringList& row = sheet.rows[rowIndex];
            if (row.size() <= at)
                row.resize(at + 1);
            row[at] = text;
        });
    }
    xml.finish();
    sheet.totalRows = highest + 1;
    const qint64 kept = std::min<qint64>(sheet.totalRows, documentLimits::maxSheetRows);
    sheet.rows.resize(kept);
    if (sheet.totalRows > kept)
        sheet.truncated = true;
    return sheet;
}

// ---- CSV ----

// Records pulled one at a time, so a long file is counted without being held. Fields past
// maxFields are read over and left out; a record not kept is only counted.
class CsvRecordReader {
public:
    CsvRecordReader(QStringView text, QChar delimiter)
        : m_text(text)
        , m_delimiter(delimiter)
    {
    }

    // False at the end of the text. cut is set when fields were left out of the record.
    bool next(QStringList* record, qsizetype maxFields, bool* cut)
    {
        if (m_at >= m_text.size())
            return false;
        QString field;
        bool quoted = false;
        qsizetype fields = 0;
        const auto endField = [&] {
            if (record && fields < maxFields)
                record->append(field);
            else if (record)
                *cut = true;
            ++fields;
            field.clear();
        };
        while (m_at < m_text.size()) {
            const QChar c = m_text[m_at++];
            if (quoted) {
                if (c == u'"' && m_at < m_text.size() && m_text[m_at] == u'"') {
                    field += u'"';
                    ++m_at;
                } else if (c == u'"') {
                    quoted = false;
                } else {
                    field += c;
                }
            } else if (c == u'"' && field.isEmpty()) {
                quoted = true;
            } else if (c == m_delimiter) {
                endField();
            } else if (c == u'\r' || c == u'\n') {
                if (c == u'\r' && m_at < m_text.size() && m_text[m_at] == u'\n')
                    ++m_at;
                endField();
                return true;
            } else {
                field += c;
            }
        }
        // The text's end: a last field with nothing after it still counts.
        if (!field.isEmpty() || fields > 0)
            endField();
        return fields > 0;
    }

private:
    QStringView m_text;
    QChar m_delimiter;
    qsizetype m_at = 0;
};

QStringView withoutByteOrderMark(QStringView text)
{
    return text.startsWith(QChar(0xFEFF)) ? text.mid(1) : text;
}

} // namespace

namespace documentParserRules {

std::optional<qint64> columnOfLetters(QStringView letters)
{
    qint64 value = 0;
    for (const QChar c : letters) {
        const int digit = c.toUpper().unicode() - u'A' + 1;
        if (value > (std::numeric_limits<qint64>::max() - digit) / 26)
            return std::nullopt;
        value = value * 26 + digit;
    }
    return value - 1;
}

QString resolveXlPath(const QString& target)
{
    if (target.startsWith(u'/'))
        return target.mid(1);
    QStringList kept;
    for (const QString& segment : (QStringLiteral("xl/") + target).split(u'/')) {
        if (segment == u"..") {
            if (!kept.isEmpty())
                kept.removeLast();
        } else if (!segment.isEmpty() && segment != u".") {
            kept.append(segment);
        }
    }
    return kept.join(u'/');
}

QString tidyNumber(const QString& value)
{
    bool ok = false;
    const double number = value.toDouble(&ok);
    if (!ok || !std::isfinite(number))
        return value;
    if (!value.contains(u'.') && !value.contains(u'E') && !value.contains(u'e'))
        return value;
    if (number == std::trunc(number) && std::fabs(number) < 1e15)
        return QString::number(static_cast<qint64>(number));
    QString fixed = QString::number(number, 'f', 10);
    while (fixed.endsWith(u'0'))
        fixed.chop(1);
    if (fixed.endsWith(u'.'))
        fixed.chop(1);
    // A negative number finer than the kept decimals rounds to zero, not to "-0".
    return fixed == u"-0" ? QStringLiteral("0") : fixed;
}

QChar detectCsvDelimiter(QStringView text)
{
    int commas = 0;
    int semicolons = 0;
    int tabs = 0;
    bool quoted = false;
    for (const QChar c : text) {
        if (c == u'"')
            quoted = !quoted;
        else if (quoted)
            continue;
        else if (c == u'\n' || c == u'\r')
            break;
        else if (c == u',')
            ++commas;
        else if (c == u';')
            ++semicolons;
        else if (c == u'\t')
            ++tabs;
    }
    if (semicolons > commas && semicolons >= tabs)
        return u';';
    if (tabs > commas && tabs > semicolons)
        return u'\t';
    return u',';
}

QString decodeCsvBytes(const QByteArray& bytes)
{
    // The product import's rule: a UTF-16 byte-order mark says UTF-16, anything else is UTF-8.
    switch (detectImportEncoding(bytes.left(2))) {
    case ImportEncoding::utf16le:
        return QStringDecoder(QStringConverter::Utf16LE).decode(bytes.mid(2));
    case ImportEncoding::utf16be:
        return QStringDecoder(QStringConverter::Utf16BE).decode(bytes.mid(2));
    case ImportEncoding::utf8:
        break;
    }
    return QString::fromUtf8(bytes);
}

} // namespace documentParserRules

PreviewKind previewKindOf(const QString& fileName)
{
    const qsizetype dot = fileName.lastIndexOf(u'.');
    const QString extension = dot < 0 ? QString() : fileName.mid(dot + 1).toLower();
    if (extension == u"jpg" || extension == u"jpeg" || extension == u"png" || extension == u"webp" || extension == u"gif")
        return PreviewKind::image;
    if (extension == u"pdf")
        return PreviewKind::pdf;
    if (extension == u"csv" || extension == u"xlsx")
        return PreviewKind::spreadsheet;
    if (extension == u"txt")
        return PreviewKind::text;
    if (extension == u"docx")
        return PreviewKind::word;
    return PreviewKind::unsupported;
}

QList<DocBlock> parseDocx(const QByteArray& bytes)
{
    refuseOversizedInput(bytes);
    BoundedZip zip(bytes, previewZipLimits());
    const int index = zip.indexOf(QStringLiteral("word/document.xml"));
    if (index < 0)
        throw DocumentFormatError(QStringLiteral("word/document.xml missing"));
    QList<DocBlock> blocks;
    PreviewXmlEntry xml(zip, index);
    for (Token token = xml.next(); token != Token::EndDocument; token = xml.next()) {
        if (token == Token::StartElement && xml.name() == u"body") {
            collectBlocks(xml, blocks);
            break;
        }
    }
    xml.finish();
    return blocks;
}

QList<SheetData> parseXlsx(const QByteArray& bytes)
{
    refuseOversizedInput(bytes);
    BoundedZip zip(bytes, previewZipLimits());
    const QStringList shared = readSharedStrings(zip);
    const QList<SheetEntry> listed = sheetsOfWorkbook(zip);
    if (listed.isEmpty())
        throw DocumentFormatError(QStringLiteral("No worksheets found"));
    QList<SheetData> sheets;
    for (const SheetEntry& entry : listed) {
        const int index = zip.indexOf(entry.path);
        if (index >= 0)
            sheets.append(parseWorksheet(zip, index, entry.name, shared));
    }
    return sheets;
}

QList<QStringList> parseCsv(const QString& text)
{
    const QStringView body = withoutByteOrderMark(text);
    CsvRecordReader reader(body, documentParserRules::detectCsvDelimiter(body));
    QList<QStringList> records;
    QStringList record;
    bool cut = false;
    while (reader.next(&record, std::numeric_limits<qsizetype>::max(), &cut))
        records.append(std::exchange(record, QStringList()));
    return records;
}

QList<SheetData> parseCsvFile(const QByteArray& bytes)
{
    refuseOversizedInput(bytes);
    const QString text = documentParserRules::decodeCsvBytes(bytes);
    const QStringView body = withoutByteOrderMark(text);
    CsvRecordReader reader(body, documentParserRules::detectCsvDelimiter(body));
    SheetData sheet;
    for (;;) {
        const bool keep = sheet.rows.size() < documentLimits::maxSheetRows;
        QStringList record;
        bool cut = false;
        if (!reader.next(keep ? &record : nullptr, documentLimits::maxSheetColumns, &cut))
            break;
        ++sheet.totalRows;
        if (keep)
            sheet.rows.append(std::move(record));
        sheet.truncated = sheet.truncated || cut || !keep;
    }
    return {sheet};
}
