#pragma once

#include <QList>
#include <QString>

#include <optional>

// What the direction rule needs of an active language row.
struct LanguageDirection {
    QString code;
    bool isRtl = false;
};

// Whether the interface language is written right to left. Before the business's active
// languages are known, Pashto, Dari and Arabic are; once known, only an active language
// marked right to left is.
bool isRightToLeft(const QString& languageCode, const std::optional<QList<LanguageDirection>>& activeLanguages);

// Dari and Pashto texts take their own fonts; "prs" and "dr" are older codes of Dari.
bool isDariOrPashto(const QString& languageCode);
