#pragma once

#include <QObject>
#include <QString>

#include <memory>
#include <optional>

class QSettings;
class QTranslator;
class QtDialogTranslator;

// The interface language outside any business: the code chosen last, kept in the per-user
// preferences of the computer so that the next start opens the business list and the workspace
// in it, and the translations of Qt's own dialogs (file, print, colour, standard buttons).
namespace interface_language {

// The code kept, or none when nothing usable is stored.
std::optional<QString> stored(QSettings& settings);
void keep(QSettings& settings, const QString& code);

// The language of Qt's own translations for an interface language: none for English, Persian
// for Dari and for Pashto (Qt has no Pashto; Persian shares the script, and Dari is Persian),
// the code itself for any other.
std::optional<QString> qtLanguageFor(const QString& code);

} // namespace interface_language

// Follows the interface language for the whole run: keeps each choice in the preferences and
// installs the Qt translator of the language in force, with the catalogue's words for Qt's dialogs above it.
class InterfaceLanguageKeeper : public QObject {
    Q_OBJECT
public:
    // settingsFile: the preferences file; the user's own when empty.
    explicit InterfaceLanguageKeeper(QString settingsFile, QObject* parent = nullptr);
    ~InterfaceLanguageKeeper() override;

    // Sets the interface language to the kept one, if any; then follows every change.
    void restore();
    // The Qt catalogue installed now: "fa" or none.
    std::optional<QString> qtCatalogue() const { return m_catalogue; }
    // Whether the catalogue's own words for Qt's dialogs are installed (every language but English).
    bool speaksForQtDialogs() const { return m_dialogTexts != nullptr; }

private:
    void follow();
    void followQtCatalogue();
    std::unique_ptr<QSettings> settings() const;

    QString m_settingsFile;
    std::unique_ptr<QTranslator> m_translator;
    std::unique_ptr<QtDialogTranslator> m_dialogTexts;
    std::optional<QString> m_catalogue;
};
