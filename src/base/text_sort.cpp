/*
 * Orders two texts by their lower-cased forms, reduced to -1, 0 or 1.
 */
#include "base/text_sort.h"

int compareForSort(const QString& a, const QString& b, bool ascending)
{
    const int order = a.toLower().compare(b.toLower(), Qt::CaseSensitive);
    const int sign = (order > 0) - (order < 0);
    return ascending ? sign : -sign;
}
