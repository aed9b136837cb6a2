/*
 * Reads the texts of one language on a worker, keeps them in a hash by key, and writes them back
 * from there. load() fills the hash with an entry for each catalogue key; search, paging and
 * counting then work on the catalogue's key list and look the texts up. The worker parts get
 * copies and shared result holders and never touch this object, which may be destroyed before they
 * end; the closing callbacks test for that first. A finished load, a search, a page change and
 * both ends of a save emit changed(), but typing does not.
 */
#include "features/settings/translation_editor_state.h"

#include "base/localization/builtin_catalogue.h"
#include "base/localization/translate.h"
#include "domain/settings/language_service.h"
#include "features/settings/settings_state.h"
#include "platform/localization/translation_seeding.h"

#include <QPointer>
#include <QSet>

#include <memory>

// The right is read from m_env, since env has been moved from by then. This needs m_env to be
// declared before m_canEdit.
TranslationEditorState::TranslationEditorState(SettingsEnvironment env, QString code, QObject* parent)
    : QObject(parent)
    , m_env(std::move(env))
    , m_code(std::move(code))
    , m_canEdit(settingsEditable(m_env.permissions))
{
}

const QStringList& TranslationEditorState::catalogueKeys()
{
    // Built on the first call and kept for the life of the program. The set finds repeats while
    // the list keeps the order: a, b, a gives a, b.
    static const QStringList keys = [] {
        QStringList out;
        QSet<QString> seen;
        for (const QString& key : BuiltinCatalogue::instance().keys())
            if (!seen.contains(key)) {
                seen.insert(key);
                out.append(key);
            }
        return out;
    }();
    return keys;
}

QString TranslationEditorState::referenceText(const QString& key)
{
    const QString english = BuiltinCatalogue::instance().ownText(QStringLiteral("en"), key);
    return english.isEmpty() ? key : english;
}

void TranslationEditorState::load()
{
    struct Read {
        std::optional<Language> language;
        QHash<QString, QString> texts;
    };
    auto read = std::make_shared<Read>();
    QPointer<TranslationEditorState> self(this);
    const QString code = m_code;
    m_env.runOnWorker(
        [read, code](AppDatabase& db) {
            const auto rows = db.languages().select(
                Query{.where = QStringLiteral("\"code\" = ?"), .args = {code}, .orderBy = QStringLiteral("rowid"), .limit = 1});
            // No row leaves the language empty, which isMissing() reports once loading is done.
            if (!rows.empty())
                read->language = rows.front();
            read->texts = readLanguageTexts(db, code);
        },
        [self, read](std::exception_ptr error) {
            if (!self)
                return;
            // After a failed read m_loaded stays false: no keys are listed, and saveAll() answers
            // that there is nothing to save.
            if (error) {
                emit self->notifyError(kv::t(QStringLiteral("failedLoadLanguages")));
                return;
            }
            self->m_language = read->language;
            self->m_texts.clear();
            self->m_texts.reserve(catalogueKeys().size());
            // A key without a stored text gets an empty one, and stored texts outside the
            // catalogue are left out. text() and setText() rely on this to tell known keys from
            // unknown ones.
            for (const QString& key : catalogueKeys())
                self->m_texts.insert(key, read->texts.value(key));
            self->m_loaded = true;
            emit self->changed();
        });
}

QString TranslationEditorState::languageName() const
{
    return m_language ? m_language->nameNative : m_code;
}

void TranslationEditorState::setSearch(const QString& text)
{
    m_search = text;
    m_page = 0;
    emit changed();
}

void TranslationEditorState::setPage(int page)
{
    m_page = page;
    emit changed();
}

QStringList TranslationEditorState::listedKeys() const
{
    if (!m_loaded)
        return {};
    if (m_search.isEmpty())
        return catalogueKeys();
    // The search looks at the keys and not at their texts: "SAVE" finds "saveAll".
    const QString needle = m_search.toLower();
    QStringList out;
    for (const QString& key : catalogueKeys())
        if (key.toLower().contains(needle))
            out.append(key);
    return out;
}

PageSlice<QString> TranslationEditorState::slice()
{
    // If page 4 was open and a search leaves 20 keys, the pages are 0 and 1, so m_page becomes 1.
    PageSlice<QString> page = PageSlice<QString>::of(listedKeys(), m_page);
    m_page = page.page;
    return page;
}

int TranslationEditorState::total() const
{
    return int(listedKeys().size());
}

int TranslationEditorState::filled() const
{
    int count = 0;
    for (const QString& key : listedKeys())
        if (!m_texts.value(key).isEmpty())
            ++count;
    return count;
}

std::optional<QString> TranslationEditorState::text(const QString& key) const
{
    const auto found = m_texts.constFind(key);
    if (found == m_texts.constEnd())
        return std::nullopt;
    return *found;
}

void TranslationEditorState::setText(const QString& key, const QString& text)
{
    // No changed() follows an edit, because the screen would rebuild and delete the field being
    // typed in.
    if (!m_loaded || m_saving || !m_canEdit || !m_texts.contains(key))
        return;
    m_texts.insert(key, text);
}

void TranslationEditorState::saveAll()
{
    // The right may have changed since the page opened. It is stored before the guard, so that the
    // redraw after a refusal shows the page as read-only.
    m_canEdit = settingsEditable(m_env.permissions);
    if (!guardSettingsEdit(m_env.permissions)) {
        emit changed();
        return;
    }
    if (!m_loaded || !m_language) {
        emit notifyInfo(kv::t(QStringLiteral("nothingToSave")));
        return;
    }
    if (m_saving)
        return;
    m_saving = true;
    emit changed();
    QList<std::pair<QString, QString>> texts;
    texts.reserve(catalogueKeys().size());
    // The whole catalogue is handed over, not the listed keys, so an active search does not narrow
    // what is saved.
    for (const QString& key : catalogueKeys())
        texts.append({key, m_texts.value(key)});
    auto rows = std::make_shared<QList<TranslationRow>>();
    QPointer<TranslationEditorState> self(this);
    const QString code = m_code;
    // Copied out of m_env so that the interface gets its new texts even if the page is closed
    // during the save.
    const auto reload = m_env.reloadTexts;
    m_env.runOnWorker(
        [code, texts = std::move(texts), rows](AppDatabase& db) {
            // Nothing changed: nothing written and the texts as they are.
            if (saveLanguageTexts(db, code, texts) > 0)
                *rows = readTranslationRows(db);
        },
        [self, rows, reload](std::exception_ptr error) {
            if (!error && !rows->isEmpty() && reload)
                reload(*rows);
            if (!self)
                return;
            // Cleared before changed(), or the redraw would leave the save button disabled.
            self->m_saving = false;
            if (error)
                emit self->notifyError(kv::t(QStringLiteral("translationsNotSaved")));
            else
                emit self->notifySuccess(kv::t(QStringLiteral("translationsSaved")));
            emit self->changed();
        });
}
