#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

using TranslateFunction = std::function<QString(const QString& key)>;

// Journal reference types are translated; a manual entry has none.
QString journalRefTypeLabelFor(const TranslateFunction& translate, const std::optional<QString>& referenceType);
// The same through the interface's own lookup, with the English texts where the catalogue lacks them.
QString journalRefTypeLabel(const std::optional<QString>& referenceType);

// Stock labels are fixed English texts.
QString stockReferenceTypeLabel(const std::optional<QString>& referenceType);
// The reference types stockReferenceTypeLabel names; "stockRef_" and each is a catalogue key.
QStringList stockReferenceTypes();

// "stock_IN" reads "Stock IN": pieces between underscores, each with its first letter raised.
QString prettifyTypeWord(const QString& word);
