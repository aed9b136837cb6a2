#pragma once

#include "database/app_database.h"
#include "domain/settings/language_service.h"
#include "features/settings/settings_environment.h"

#include <QList>
#include <QObject>
#include <QString>

// The languages card's logic: the business's active languages, which one the interface uses,
// choosing one, adding one with the English texts, deleting one with its texts, and opening
// the translation editor. Every write and the editor need the edit right on settings.
class LanguagesCardState : public QObject {
    Q_OBJECT
public:
    enum class Phase { loading, failed, loaded };

    explicit LanguagesCardState(SettingsEnvironment env, QObject* parent = nullptr);

    // Reads the active languages, oldest first.
    void load();
    Phase phase() const { return m_phase; }
    const QList<Language>& languages() const { return m_languages; }

    bool canEdit() const;
    QString currentCode() const;
    bool isCurrent(const Language& language) const;
    // A row offers delete with the edit right and for any language but English; the button is
    // disabled while the language is in use.
    bool offersDelete(const Language& language) const;
    bool mayDelete(const Language& language) const { return offersDelete(language) && !isCurrent(language); }

    // Needs no right.
    void select(const Language& language);
    // Guards the right, then asks the page to go to the language's editor.
    void openEditor(const Language& language);
    // Whether the add dialog may open (the right is guarded, a refusal is shown).
    bool mayOpenAdd() const;
    // Whether the delete confirmation may open.
    bool mayOpenDelete(const Language& language) const;

    // Blank code or English name: false, and nothing happens. Otherwise the write starts and
    // added, refused or failed follows.
    bool add(const NewLanguage& language);
    // When the language is the interface's at this moment, the interface goes to English first.
    void remove(const Language& language);
    bool isBusy() const { return m_busy; }

signals:
    void changed();
    void added(const QString& message);
    // A refusal in the user's language; nothing was written.
    void refused(const QString& message);
    void deleted(const QString& message);
    void failed(const QString& message);

private:
    void finishWrite(std::exception_ptr error, const QString& code, const QList<TranslationRow>& rows,
                     const std::function<void()>& onDone);

    SettingsEnvironment m_env;
    Phase m_phase = Phase::loading;
    QList<Language> m_languages;
    bool m_busy = false;
};
