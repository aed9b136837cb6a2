#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <utility>

// Comma-separated text of exported lists. A value holding a comma, a quote or a line break is
// quoted with its quotes doubled (RFC 4180), so a name like "Ahmadi, Karim" stays one field. A
// value starting with "=", "+", "-", "@", TAB or CR gets a leading apostrophe: spreadsheets
// would otherwise run it as a formula. A row of one empty field is written as "".
class CsvWriter {
public:
    // One field of a record: a text goes through field(); a number ("-1234.50", digits with an
    // optional "-" and decimals) is written as it stands so that it stays a number. Anything
    // else given as a number is written as a text.
    struct Cell {
        QString value;
        bool number = false;

        static Cell text(QString value) { return {std::move(value), false}; }
        static Cell ofNumber(QString digits) { return {std::move(digits), true}; }
    };

    void addRow(const QStringList& values);
    void addRecord(const QList<Cell>& cells);
    bool isEmpty() const { return m_rows.isEmpty(); }

    // Rows separated by a line feed, without a line feed after the last one.
    QString text() const;

    // Files handed to spreadsheets carry a UTF-8 byte-order mark: without it Excel reads
    // Pashto and Dari names as Latin-1.
    enum class Bom { none, utf8 };
    static inline const QByteArray kUtf8Bom = QByteArrayLiteral("\xEF\xBB\xBF");
    // The bytes of a file of that text: the mark when asked for, then the UTF-8 text.
    static QByteArray bytes(const QString& text, Bom bom);

    // Writes the text in UTF-8, replacing the file through a temporary file and a rename;
    // false when it could not be written.
    bool save(const QString& path, Bom bom = Bom::none) const;
    // The same for a text already in CSV form (a report read back from its file).
    static bool saveText(const QString& path, const QString& text, Bom bom);

    static QString field(const QString& value);
    // Whether the text is a plain decimal number that may go out without quoting.
    static bool isPlainNumber(const QString& value);

private:
    QList<QList<Cell>> m_rows;
};
