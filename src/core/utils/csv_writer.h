#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// Comma-separated text of exported lists. A value holding a comma, a quote or a line break is
// quoted with its quotes doubled (RFC 4180), so a name like "Ahmadi, Karim" stays one field. A
// value starting with "=", "+", "-", "@", TAB or CR gets a leading apostrophe: spreadsheets
// would otherwise run it as a formula. A row of one empty field is written as "".
class CsvWriter {
public:
    void addRow(const QStringList& values);
    bool isEmpty() const { return m_rows.isEmpty(); }

    // Rows separated by a line feed, without a line feed after the last one.
    QString text() const;

    // Writes the text in UTF-8, replacing the file through a temporary file and a rename;
    // false when it could not be written.
    bool save(const QString& path) const;

    static QString field(const QString& value);

private:
    QList<QStringList> m_rows;
};
