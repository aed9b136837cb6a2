// Exported rows read back field for field: the input is cut into rows at 0x1e and fields at
// 0x1f, written with CsvWriter, and read again with a plain RFC 4180 reader. A field reads back
// as written, with an apostrophe in front where it could have run as a formula.
#include "base/csv_writer.h"

#include <QList>
#include <QStringList>

#include <cstdint>
#include <cstdlib>

namespace {

QList<QStringList> readCsv(const QString& text)
{
    // As common readers do, a line with nothing on it is a row without fields.
    QList<QStringList> rows;
    QStringList row;
    QString field;
    bool quoted = false;
    bool lineEmpty = true;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'\n' && !quoted && lineEmpty) {
            rows.append(QStringList());
            continue;
        }
        lineEmpty = false;
        if (quoted) {
            if (c == u'"' && i + 1 < text.size() && text[i + 1] == u'"') {
                field += u'"';
                ++i;
            } else if (c == u'"') {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == u'"') {
            quoted = true;
        } else if (c == u',') {
            row.append(field);
            field.clear();
        } else if (c == u'\n') {
            row.append(field);
            field.clear();
            rows.append(row);
            row.clear();
            lineEmpty = true;
        } else {
            field += c;
        }
    }
    if (lineEmpty)
        rows.append(QStringList());
    else
        rows.append(row + QStringList{field});
    return rows;
}

QString expectedField(const QString& value)
{
    static const QString formulaStarts = QStringLiteral("=+-@\t\r");
    return !value.isEmpty() && formulaStarts.contains(value.front()) ? u'\'' + value : value;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString input = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    CsvWriter writer;
    QList<QStringList> rows;
    for (const QString& line : input.split(QChar(0x1e))) {
        rows.append(line.split(QChar(0x1f)));
        writer.addRow(rows.back());
    }
    const QList<QStringList> back = readCsv(writer.text());
    if (back.size() != rows.size())
        std::abort();
    for (qsizetype r = 0; r < rows.size(); ++r) {
        if (back[r].size() != rows[r].size())
            std::abort();
        for (qsizetype f = 0; f < rows[r].size(); ++f)
            if (back[r][f] != expectedField(rows[r][f]))
                std::abort();
    }
    return 0;
}
