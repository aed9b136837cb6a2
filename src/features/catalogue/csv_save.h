#pragma once

#include <QString>

struct CatalogueEnvironment;
class QWidget;

enum class CsvSaveOutcome { saved, cancelled, failed };

// Asks where to save a CSV text and writes it with a UTF-8 byte-order mark, ".csv" appended
// when the chosen name lacks it (in any letter case). A failed write shows "exportFailed";
// a cancel shows nothing.
CsvSaveOutcome saveCsvWithDialog(QWidget* parent, const CatalogueEnvironment& env, const QString& text,
                                 const QString& suggestedName);

// The chosen path with ".csv" appended unless it already ends so.
QString csvPathWithExtension(const QString& path);
