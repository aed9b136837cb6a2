#pragma once

#include <QString>

// Case-insensitive text order for list sorting: lower-cased, code unit by code unit, so
// "Item 10" comes before "Item 9". Negated when not ascending.
int compareForSort(const QString& a, const QString& b, bool ascending = true);
