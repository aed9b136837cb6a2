#pragma once

#include <QString>
#include <QTranslator>

#include <optional>
#include <span>

// Qt's own dialogs (standard buttons, message boxes, the file, colour and print dialogs, the
// line edit's menu, key names) speak the interface language from the program's catalogue: Qt
// ships no Pashto, its Persian is not everywhere installed, and the catalogue's words are the
// ones the rest of the program uses.
struct QtDialogText {
    const char* context;
    const char* source;
    // The catalogue key; its texts hold "{n}" where Qt's hold "%1".
    const char* key;
};

// Every text of Qt's dialogs the program speaks for.
std::span<const QtDialogText> qtDialogTexts();
// The catalogue key of one of Qt's texts, none when the catalogue does not speak for it.
std::optional<QString> qtDialogTextKey(const char* context, const char* source);

// Answers Qt's texts in the interface language; in English, and for a text the catalogue has
// only in English, it answers nothing, so Qt's own text (or catalogue) stands.
class QtDialogTranslator final : public QTranslator {
public:
    using QTranslator::QTranslator;
    QString translate(const char* context, const char* sourceText, const char* disambiguation = nullptr,
                      int n = -1) const override;
    bool isEmpty() const override { return false; }
};
