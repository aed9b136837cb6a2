#pragma once

#include "database/sql_value.h"

#include <QString>
#include <QStringList>

// Reads by a list of ids or statuses: only the "?" marks go into the statement, the texts are
// bound.

// "?, ?, ?" for three values.
QString boundPlaceholders(qsizetype count);
SqlArgs boundTexts(const QStringList& texts);
