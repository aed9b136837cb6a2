/*
 * Collects rows of cells and turns them into CSV text only when asked. Rows go in through addRow
 * or addRecord, text() chooses for each cell between the bare number and the escaped field, and
 * save() encodes the result and hands it to the atomic writer. Text and bytes are built whole in
 * memory.
 */
#include "base/csv_writer.h"

#include "base/atomic_file.h"

void CsvWriter::addRow(const QStringList& values)
{
    // Each value is marked as text here, so "-5" comes out as "'-5"; numbers need addRecord.
    QList<Cell> cells;
    cells.reserve(values.size());
    for (const QString& value : values)
        cells.append(Cell::text(value));
    m_rows.append(cells);
}

void CsvWriter::addRecord(const QList<Cell>& cells)
{
    m_rows.append(cells);
}

// Takes "7" and "-12.50" but refuses "", "-", ".5", "12." and "1e5"; only ASCII digits count.
bool CsvWriter::isPlainNumber(const QString& value)
{
    qsizetype i = value.startsWith(u'-') ? 1 : 0;
    qsizetype digits = 0;
    for (; i < value.size() && value.at(i) >= u'0' && value.at(i) <= u'9'; ++i)
        ++digits;
    if (digits == 0)
        return false;
    if (i == value.size())
        return true;
    if (value.at(i) != u'.' || i + 1 == value.size())
        return false;
    for (++i; i < value.size(); ++i) {
        if (value.at(i) < u'0' || value.at(i) > u'9')
            return false;
    }
    return true;
}

QString CsvWriter::field(const QString& value)
{
    QString text = value;
    if (!text.isEmpty()) {
        const QChar first = text.front();
        // TAB and CR too: spreadsheets skip them and would still run the formula behind them.
        if (first == u'=' || first == u'+' || first == u'-' || first == u'@' || first == u'\t' || first == u'\r')
            text.prepend(u'\'');
    }
    // The apostrophe is already in place here, so it ends up inside the quotes: =A1,B1 becomes
    // "'=A1,B1".
    const bool needsQuotes = text.contains(u',') || text.contains(u'"') || text.contains(u'\n') || text.contains(u'\r');
    if (!needsQuotes)
        return text;
    // Inner quotes are doubled before the outer pair is added, else that pair would be doubled
    // too.
    text.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return u'"' + text + u'"';
}

QString CsvWriter::text() const
{
    QStringList lines;
    lines.reserve(m_rows.size());
    for (const QList<Cell>& row : m_rows) {
        QStringList fields;
        fields.reserve(row.size());
        for (const Cell& cell : row)
            fields.append(cell.number && isPlainNumber(cell.value) ? cell.value : field(cell.value));
        // A lone empty field would be an empty line, which readers take as no field at all.
        if (row.size() == 1 && fields.front().isEmpty())
            fields.front() = QStringLiteral("\"\"");
        lines.append(fields.join(u','));
    }
    return lines.join(u'\n');
}

QByteArray CsvWriter::bytes(const QString& text, Bom bom)
{
    const QByteArray utf8 = text.toUtf8();
    return bom == Bom::utf8 ? kUtf8Bom + utf8 : utf8;
}

bool CsvWriter::save(const QString& path, Bom bom) const
{
    return saveText(path, text(), bom);
}

bool CsvWriter::saveText(const QString& path, const QString& text, Bom bom)
{
    return tryWriteFileAtomically(path, bytes(text, bom));
}
