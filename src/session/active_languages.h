#pragma once

#include "base/provider.h"
#include "database/schema_tables.h"

#include <QList>

class AppDatabase;

// The business's active languages, oldest first.
QList<Language> readActiveLanguages(AppDatabase& db);

// The open business's active languages, read once through dbProvider until invalidated
// (after a business is opened and after languages are edited). Any failure, no open
// business included, gives an empty list.
Provider<QList<Language>>& activeLanguagesProvider();

// Whether the current language is written right to left, by the active languages.
Provider<bool>& isRtlProvider();
