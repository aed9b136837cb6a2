#pragma once

#include <QString>

// One text of one language, as the translations table holds it (without its id).
struct TranslationRow {
    QString languageCode;
    QString key;
    QString value;

    bool operator==(const TranslationRow&) const = default;
};
