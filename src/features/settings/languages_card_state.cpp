#include "features/settings/languages_card_state.h"

#include "base/localization/translate.h"
#include "features/settings/settings_state.h"
#include "platform/localization/translation_seeding.h"
#include "session/active_languages.h"

#include <QPointer>

#include <memory>

namespace {

QString errorText(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QString();
    }
}

} // namespace

LanguagesCardState::LanguagesCardState(SettingsEnvironment env, QObject* parent)
    : QObject(parent)
    , m_env(std::move(env))
{
}

void LanguagesCardState::load()
{
    if (!m_env.runOnWorker) {
        m_phase = Phase::failed;
        emit changed();
        return;
    }
    auto rows = std::make_shared<QList<Language>>();
    QPointer<LanguagesCardState> self(this);
    m_env.runOnWorker([rows](AppDatabase& db) { *rows = readActiveLanguages(db); },
                      [self, rows](std::exception_ptr error) {
                          if (!self)
                              return;
                          self->m_phase = error ? Phase::failed : Phase::loaded;
                          self->m_languages = error ? QList<Language>() : *rows;
                          emit self->changed();
                      });
}

bool LanguagesCardState::canEdit() const
{
    return settingsEditable(m_env.permissions);
}

QString LanguagesCardState::currentCode() const
{
    return m_env.languageCode ? m_env.languageCode() : QStringLiteral("en");
}

bool LanguagesCardState::isCurrent(const Language& language) const
{
    return language.code == currentCode();
}

bool LanguagesCardState::offersDelete(const Language& language) const
{
    return canEdit() && language.code != u"en";
}

void LanguagesCardState::select(const Language& language)
{
    if (m_env.chooseLanguage)
        m_env.chooseLanguage(language.code);
    emit changed();
}

void LanguagesCardState::openEditor(const Language& language)
{
    if (!guardSettingsEdit(m_env.permissions))
        return;
    m_env.go(QStringLiteral("/settings/translations/") + language.code);
}

bool LanguagesCardState::mayOpenAdd() const
{
    return guardSettingsEdit(m_env.permissions);
}

bool LanguagesCardState::mayOpenDelete(const Language& language) const
{
    if (!guardSettingsEdit(m_env.permissions))
        return false;
    return offersDelete(language);
}

void LanguagesCardState::finishWrite(std::exception_ptr error, const QString& code, const QList<TranslationRow>& rows,
                                     const std::function<void()>& onDone)
{
    m_busy = false;
    if (error) {
        try {
            std::rethrow_exception(error);
        } catch (const LanguageRefused& refusal) {
            emit refused(kv::t(refusal.key(), {{QStringLiteral("code"), code}}));
        } catch (...) {
            emit failed(kv::t(QStringLiteral("languagesNotChanged")) + QStringLiteral(": ") + errorText(error));
        }
        emit changed();
        return;
    }
    if (m_env.reloadTexts)
        m_env.reloadTexts(rows);
    if (m_env.languagesChanged)
        m_env.languagesChanged();
    onDone();
    load();
}

bool LanguagesCardState::add(const NewLanguage& language)
{
    const QString code = normalizedLanguageCode(language.code);
    if (code.isEmpty() || language.nameEn.trimmed().isEmpty() || m_busy)
        return false;
    if (!guardSettingsEdit(m_env.permissions))
        return false;
    if (!isValidLanguageCode(code)) {
        emit refused(kv::t(QStringLiteral("languageCodeInvalid")));
        return true;
    }
    m_busy = true;
    emit changed();
    auto rows = std::make_shared<QList<TranslationRow>>();
    QPointer<LanguagesCardState> self(this);
    // The reload of the texts is the environment's; it runs also after the card has gone.
    const auto reload = m_env.reloadTexts;
    const auto languagesChanged = m_env.languagesChanged;
    m_env.runOnWorker(
        [language, rows](AppDatabase& db) {
            addLanguage(db, language);
            *rows = readTranslationRows(db);
        },
        [self, rows, code, reload, languagesChanged](std::exception_ptr error) {
            if (!self) {
                if (!error) {
                    if (reload)
                        reload(*rows);
                    if (languagesChanged)
                        languagesChanged();
                }
                return;
            }
            self->finishWrite(error, code, *rows, [self, code] {
                emit self->added(kv::t(QStringLiteral("languageAdded"), {{QStringLiteral("code"), code}}));
            });
        });
    return true;
}

void LanguagesCardState::remove(const Language& language)
{
    if (m_busy || !guardSettingsEdit(m_env.permissions))
        return;
    if (language.code == u"en") {
        emit refused(kv::t(QStringLiteral("languageEnglishKept")));
        return;
    }
    // The interface leaves the language before its texts go.
    if (isCurrent(language) && m_env.chooseLanguage)
        m_env.chooseLanguage(QStringLiteral("en"));
    m_busy = true;
    emit changed();
    auto rows = std::make_shared<QList<TranslationRow>>();
    QPointer<LanguagesCardState> self(this);
    const auto reload = m_env.reloadTexts;
    const auto languagesChanged = m_env.languagesChanged;
    const QString id = language.id;
    const QString code = language.code;
    const QString name = language.nameNative;
    m_env.runOnWorker(
        [id, rows](AppDatabase& db) {
            deleteLanguage(db, id);
            *rows = readTranslationRows(db);
        },
        [self, rows, code, name, reload, languagesChanged](std::exception_ptr error) {
            if (!self) {
                if (!error) {
                    if (reload)
                        reload(*rows);
                    if (languagesChanged)
                        languagesChanged();
                }
                return;
            }
            self->finishWrite(error, code, *rows, [self, name] {
                emit self->deleted(kv::t(QStringLiteral("languageDeleted"), {{QStringLiteral("name"), name}}));
            });
        });
}
