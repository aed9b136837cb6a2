#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <algorithm>

// How a stored file is previewed, by its name alone.
enum class PreviewKind { image, pdf, spreadsheet, text, word, unsupported };

// One sheet of a workbook, or the one sheet of a CSV file (its name then empty).
struct SheetData {
    QString name;
    QList<QStringList> rows; // rows may differ in length; a row without a kept cell is empty
    qint64 totalRows = 0;    // rows the source holds, kept or not
    bool truncated = false;  // rows or cells past the kept ones were left out

    qsizetype columnCount() const
    {
        qsizetype widest = 0;
        for (const QStringList& row : rows)
            widest = std::max(widest, row.size());
        return widest;
    }
    bool isEmpty() const
    {
        for (const QStringList& row : rows)
            for (const QString& cell : row)
                if (!cell.isEmpty())
                    return false;
        return true;
    }
    bool operator==(const SheetData&) const = default;
};

enum class DocBlockKind { paragraph, heading, bullet, table };

// One block of a word-processor document.
struct DocBlock {
    DocBlockKind kind = DocBlockKind::paragraph;
    QString text;            // empty for a table
    int level = 0;           // 1 to 3 for a heading, else 0
    QList<QStringList> rows; // a table's rows of cell texts
    bool truncated = false;  // a table whose rows or cells past the kept ones were left out

    bool operator==(const DocBlock&) const = default;
};
