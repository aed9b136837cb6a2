#pragma once

#include <QString>

#include <vector>

class AppDatabase;

// What a pulled deletion removes, as data: per table the rows cleared first, in order (child
// rows deleted by their parent column, or a column of referring rows set to null), then the
// row itself by its key. A deletion never sets a soft-delete flag.
struct PulledDeleteStep {
    QString table;
    QString column;
    bool clearColumn = false; // set the column to null instead of deleting the rows
};

struct PulledDeleteCase {
    QString table;
    std::vector<PulledDeleteStep> first;
};

// Every table a pulled deletion reaches, in the order they are declared.
const std::vector<PulledDeleteCase>& pulledDeleteCases();

// Removes the record and, for documents, its lines first. A table without a case is left as it
// is: nothing runs and nothing is raised. A failing statement raises at once.
void deletePulledRecord(AppDatabase& db, const QString& table, const QString& recordId);
