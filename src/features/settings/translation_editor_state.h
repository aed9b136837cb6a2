#pragma once

#include "base/page_slice.h"
#include "database/app_database.h"
#include "features/settings/settings_environment.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>

// The translation editor's logic for one language, named by its code: the language's row and
// texts, the catalogue's keys (each once, in catalogue order) with their English reference, the
// case-blind search over the keys, fifteen a page, and "Save All". The edit right on settings is
// tested when the page opens and again before saving; without it the page is read-only.
class TranslationEditorState : public QObject {
    Q_OBJECT
public:
    TranslationEditorState(SettingsEnvironment env, QString code, QObject* parent = nullptr);

    // The catalogue's keys, each once, in catalogue order.
    static const QStringList& catalogueKeys();
    // The built-in English text of a key, or the key itself.
    static QString referenceText(const QString& key);

    // Reads the language's row and texts.
    void load();
    bool isLoaded() const { return m_loaded; }
    // The code names no language of the business (after loading).
    bool isMissing() const { return m_loaded && !m_language; }
    const std::optional<Language>& language() const { return m_language; }
    const QString& code() const { return m_code; }
    // The title's language name: the native name, the code while loading.
    QString languageName() const;
    bool isReadOnly() const { return !m_canEdit; }

    const QString& search() const { return m_search; }
    // A new search goes back to page 0.
    void setSearch(const QString& text);
    int page() const { return m_page; }
    void setPage(int page);
    // The listed keys' current page; a page beyond the last is replaced by the last, and kept.
    PageSlice<QString> slice();
    // Listed keys, and those of them whose text is not empty (blanks count as filled).
    int total() const;
    int filled() const;

    // Before loading, no key has a text.
    std::optional<QString> text(const QString& key) const;
    void setText(const QString& key, const QString& text);

    // Without the right: the refusal, nothing written. Before loading: "nothingToSave". Else the
    // changed texts and the keys the language has no row for are written in one transaction,
    // then the interface's texts are reloaded once.
    void saveAll();
    bool isSaving() const { return m_saving; }

signals:
    void changed();
    void notifySuccess(const QString& text);
    void notifyInfo(const QString& text);
    void notifyError(const QString& text);

private:
    QStringList listedKeys() const;

    SettingsEnvironment m_env;
    QString m_code;
    bool m_canEdit = false;
    bool m_loaded = false;
    bool m_saving = false;
    std::optional<Language> m_language;
    QHash<QString, QString> m_texts;
    QString m_search;
    int m_page = 0;
};
