#pragma once

#include "platform/localization/translation_row.h"

#include <QList>

class AppDatabase;

// Fills a business's languages and translations with the built-in ones: rewords rows that
// still hold a former built-in text, and while the English set is incomplete adds the
// missing languages and texts and removes the retired language codes. A second run on the
// same business writes nothing. Not for a business reached over the local network.
void seedDefaultTranslations(AppDatabase& db);

// Every row of the translations table, in storage order.
QList<TranslationRow> readTranslationRows(AppDatabase& db);
