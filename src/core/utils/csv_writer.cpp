#include "core/utils/csv_writer.h"

#include <QSaveFile>

void CsvWriter::addRow(const QStringList& values)
{
    m_rows.append(values);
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
    const bool needsQuotes = text.contains(u',') || text.contains(u'"') || text.contains(u'\n') || text.contains(u'\r');
    if (!needsQuotes)
        return text;
    text.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return u'"' + text + u'"';
}

QString CsvWriter::text() const
{
    QStringList lines;
    lines.reserve(m_rows.size());
    for (const QStringList& row : m_rows) {
        QStringList fields;
        fields.reserve(row.size());
        for (const QString& value : row)
            fields.append(field(value));
        // A lone empty field would be an empty line, which readers take as no field at all.
        if (row.size() == 1 && fields.front().isEmpty())
            fields.front() = QStringLiteral("\"\"");
        lines.append(fields.join(u','));
    }
    return lines.join(u'\n');
}

bool CsvWriter::save(const QString& path) const
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QByteArray bytes = text().toUtf8();
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}
