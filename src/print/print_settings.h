#pragma once

#include <QHash>
#include <QString>

class AppDatabase;

// Every print setting of the open business: the row with the lowest record id wins for a key,
// whatever its tenant, and a row without a value reads as the empty text.
using PrintSettings = QHash<QString, QString>;
PrintSettings loadPrintSettings(AppDatabase& db);
