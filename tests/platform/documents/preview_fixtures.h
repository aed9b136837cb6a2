#pragma once

// Small DOCX, XLSX and ZIP files built in the test, so each case shows the XML it feeds.

#include <QBuffer>
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <quazip.h>
#include <quazipfile.h>
#include <quazipnewinfo.h>

#include <zlib.h>

using PreviewEntries = QList<QPair<QString, QByteArray>>;

inline QByteArray previewZip(const PreviewEntries& entries, int level = Z_DEFAULT_COMPRESSION)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    QuaZip zip(&buffer);
    if (!zip.open(QuaZip::mdCreate))
        return {};
    for (const auto& [name, data] : entries) {
        QuaZipFile file(&zip);
        if (!file.open(QIODevice::WriteOnly, QuaZipNewInfo(name), nullptr, 0, Z_DEFLATED, level))
            return {};
        file.write(data);
        file.close();
    }
    zip.close();
    return bytes;
}

// Deflated entries whose headers state the given sizes and checksums, true or not.
struct PreviewRawEntry {
    QString name;
    QByteArray deflated; // from previewDeflate
    quint64 declaredSize;
    quint32 crc;
};

inline QByteArray previewDeflate(const QByteArray& data)
{
    const QByteArray wrapped = qCompress(data, 9);
    return wrapped.mid(6, wrapped.size() - 10); // no length, zlib header or checksum
}

inline QByteArray previewRawZip(const QList<PreviewRawEntry>& entries)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    QuaZip zip(&buffer);
    if (!zip.open(QuaZip::mdCreate))
        return {};
    for (const PreviewRawEntry& entry : entries) {
        QuaZipNewInfo info(entry.name);
        info.uncompressedSize = entry.declaredSize;
        QuaZipFile file(&zip);
        if (!file.open(QIODevice::WriteOnly, info, nullptr, entry.crc, Z_DEFLATED, 9, true))
            return {};
        file.write(entry.deflated);
        file.close();
    }
    zip.close();
    return bytes;
}

inline quint32 previewCrcOf(const QByteArray& data)
{
    return static_cast<quint32>(crc32(0, reinterpret_cast<const Bytef*>(data.constData()), static_cast<uInt>(data.size())));
}

inline QByteArray docxBodyXml(const QString& body)
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
                          "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
                          "xmlns:mc=\"http://schemas.openxmlformats.org/markup-compatibility/2006\">"
                          "<w:body>%1</w:body></w:document>")
        .arg(body)
        .toUtf8();
}

inline QByteArray docxOf(const QString& body)
{
    return previewZip({{QStringLiteral("word/document.xml"), docxBodyXml(body)}});
}

inline QByteArray worksheetXml(const QString& rows)
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                          "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
                          "<sheetData>%1</sheetData></worksheet>")
        .arg(rows)
        .toUtf8();
}

inline QByteArray sharedStringsXml(const QString& items)
{
    return QStringLiteral("<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">%1</sst>")
        .arg(items)
        .toUtf8();
}

// A workbook of one sheet, read through the sheetN fallback.
inline QByteArray xlsxOf(const QString& rows, const QString& sharedItems = {})
{
    PreviewEntries entries{{QStringLiteral("xl/worksheets/sheet1.xml"), worksheetXml(rows)}};
    if (!sharedItems.isEmpty())
        entries.append({QStringLiteral("xl/sharedStrings.xml"), sharedStringsXml(sharedItems)});
    return previewZip(entries);
}

#include "platform/documents/document_types.h"

#include <ostream>

// Whole results in a failure message.
inline void PrintTo(const DocBlock& block, std::ostream* out)
{
    *out << "{kind " << static_cast<int>(block.kind) << ", \"" << block.text.toStdString() << "\", level " << block.level;
    for (const QStringList& row : block.rows)
        *out << ", [" << row.join(QStringLiteral(" | ")).toStdString() << "]";
    *out << (block.truncated ? ", truncated}" : "}");
}

inline void PrintTo(const SheetData& sheet, std::ostream* out)
{
    *out << "{\"" << sheet.name.toStdString() << "\", " << sheet.rows.size() << " rows of " << sheet.totalRows
         << (sheet.truncated ? ", truncated" : "");
    for (qsizetype i = 0; i < std::min<qsizetype>(sheet.rows.size(), 8); ++i)
        *out << ", [" << sheet.rows[i].join(QStringLiteral(" | ")).toStdString() << "]";
    *out << "}";
}
