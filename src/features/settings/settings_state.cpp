/*
 * Keeps the settings page's logic: fixed lists of tabs and sections, the rights checks, and a
 * state object with one in-memory map of setting values. load() fills that map through the
 * environment's worker, and _get and _getBool read from it. Writes go through storeSetting, which
 * checks the right, stores the row on the worker and only then lets the map change. The
 * environment is held by shared pointer, so a write under way can finish after the page object has
 * gone. Listeners learn of new state through changed().
 */
#include "features/settings/settings_state.h"

#include "base/exception_text.h"
#include "database/app_database.h"
#include "domain/settings/settings_service.h"
#include "features/settings/settings_queries.h"
#include "session/permission_checks.h"

#include <QPointer>

const QList<SettingsPlace>& settingsTopTabs()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid for callers that hold it.
    static const QList<SettingsPlace> tabs{
        {QStringLiteral("general"), QStringLiteral("settingsGeneral")},
        {QStringLiteral("activities"), QStringLiteral("settingsActivities")},
        {QStringLiteral("currency"), QStringLiteral("navCurrencies")},
        {QStringLiteral("database"), QStringLiteral("settingsDatabase")},
        {QStringLiteral("about"), QStringLiteral("about")},
    };
    return tabs;
}

const QList<SettingsPlace>& settingsSections()
{
    static const QList<SettingsPlace> sections{
        {QStringLiteral("account"), QStringLiteral("account")},
        {QStringLiteral("password"), QStringLiteral("password")},
        {QStringLiteral("system"), QStringLiteral("settingsSystem")},
        {QStringLiteral("company"), QStringLiteral("companytDetails")},
        {QStringLiteral("share"), QStringLiteral("settingsShare")},
        {QStringLiteral("advance"), QStringLiteral("settingsAdvance")},
    };
    return sections;
}

// Compares ids one by one, case-sensitively: "currency" among the top tabs gives "navCurrencies",
// while an unlisted "xyz" comes back as "xyz".
QString settingsPlaceLabel(const QList<SettingsPlace>& places, const QString& id)
{
    for (const SettingsPlace& place : places) {
        if (place.id == id)
            return place.labelKey;
    }
    return id;
}

bool settingsEditable(const PermissionState* rights)
{
    return rights && can(*rights, PermAction::edit, SettingsScreenState::kModule);
}

bool guardSettingsEdit(const PermissionState* rights)
{
    // Without the rights state nothing is allowed, and there is nobody to tell.
    return rights && guardPermission(*rights, PermAction::edit, SettingsScreenState::kModule);
}

SettingsScreenState::SettingsScreenState(SettingsEnvironment env, std::optional<QString> initialTab, QObject* parent)
    : QObject(parent)
    , m_env(std::make_shared<const SettingsEnvironment>(std::move(env)))
{
    // Set without changed(), since no listener can be connected during construction. Without an
    // initial tab the member's default, "general", stands.
    if (initialTab)
        m_tab = *initialTab;
}

void SettingsScreenState::load()
{
    m_loading = true;
    m_loadError.clear();
    emit changed();
    // Without a worker there is nothing to read from. m_loading stays true on this path, so
    // loadError() is what tells this state from a load still running.
    if (!m_env->runOnWorker) {
        m_loadError = QStringLiteral("No active database. Please select an account.");
        emit changed();
        return;
    }
    // Both lambdas share this map: the worker job fills it and the completion moves it into
    // m_settings. The job itself never touches the page object.
    auto rows = std::make_shared<QHash<QString, QString>>();
    QPointer<SettingsScreenState> alive(this);
    m_env->runOnWorker([rows](AppDatabase& db) { *rows = loadSettingsMap(db); },
                       [alive, rows](std::exception_ptr error) {
                           if (!alive)
                               return;
                           if (error) {
                               // The page stays in its loading state and says why.
                               alive->m_loadError = exceptionText(error);
                           } else {
                               alive->m_settings = std::move(*rows);
                               alive->m_loading = false;
                           }
                           emit alive->changed();
                       });
}

QString SettingsScreenState::_get(const QString& key, const QString& fallback) const
{
    // constFind tells an absent key from one stored with an empty value; only the absent key takes
    // the fallback.
    const auto found = m_settings.constFind(key);
    return found == m_settings.constEnd() ? fallback : *found;
}

bool SettingsScreenState::_getBool(const QString& key, bool fallback) const
{
    // An absent key arrives here as an empty string and matches neither word. The comparison is
    // exact, so "True", "1" and a missing row all give the fallback.
    const QString value = _get(key);
    if (value == u"true")
        return true;
    if (value == u"false")
        return false;
    return fallback;
}

bool SettingsScreenState::canEdit() const
{
    return settingsEditable(m_env->permissions);
}

namespace {

// The write path of _saveSetting after its rights check. intoMap runs only once the row and its
// record are stored; the push is asked for whether or not the page is still there.
void storeSetting(const std::shared_ptr<const SettingsEnvironment>& env, const QString& key, const QString& value,
                  std::function<void()> intoMap, SettingSaved done)
{
    // done may be empty, so each way out reports through this wrapper.
    const auto finish = [done](SettingSaveResult result) {
        if (done)
            done(result);
    };
    // The right is checked before the worker, so a user without it gets "refused" even when no
    // database is open.
    if (!guardSettingsEdit(env->permissions)) {
        finish({SettingSaveResult::Outcome::refused, {}});
        return;
    }
    if (!env->runOnWorker) {
        finish({SettingSaveResult::Outcome::failed, QStringLiteral("No active database. Please select an account.")});
        return;
    }
    // Read now and copied into the job, so the row is stored for the tenant in force when the save
    // was asked for.
    const QString tenant = env->tenant();
    env->runOnWorker([tenant, key, value](AppDatabase& db) { saveBusinessSetting(db, tenant, key, value); },
                     [env, intoMap = std::move(intoMap), finish](std::exception_ptr error) {
                         if (error) {
                             finish({SettingSaveResult::Outcome::failed, exceptionText(error)});
                             return;
                         }
                         // The push comes first, then the map, then done: a done callback that
                         // reads the setting back already finds the new value.
                         env->push();
                         if (intoMap)
                             intoMap();
                         finish({SettingSaveResult::Outcome::saved, {}});
                     });
}

} // namespace

void SettingsScreenState::_saveSetting(const QString& key, const QString& value, SettingSaved done)
{
    QPointer<SettingsScreenState> alive(this);
    storeSetting(
        m_env, key, value,
        [alive, key, value] {
            if (!alive)
                return;
            alive->m_settings.insert(key, value);
            emit alive->changed();
        },
        std::move(done));
}

GetSetting SettingsScreenState::getter() const
{
    // The function value may outlive the page. The QPointer then turns null and the caller gets
    // its fallback.
    QPointer<const SettingsScreenState> self(this);
    return [self](const QString& key, const QString& fallback) { return self ? self->_get(key, fallback) : fallback; };
}

GetSettingBool SettingsScreenState::boolGetter() const
{
    QPointer<const SettingsScreenState> self(this);
    return [self](const QString& key, bool fallback) { return self ? self->_getBool(key, fallback) : fallback; };
}

SaveSetting SettingsScreenState::saver() const
{
    // saver() is const like the two getters, but the function it returns changes the map, so it
    // needs a non-const pointer.
    QPointer<SettingsScreenState> self(const_cast<SettingsScreenState*>(this));
    // A share of its own in the environment, because m_env goes away with the page.
    const std::shared_ptr<const SettingsEnvironment> env = m_env;
    return [self, env](const QString& key, const QString& value, SettingSaved done) {
        if (self) {
            self->_saveSetting(key, value, std::move(done));
            return;
        }
        // The page has gone while a section's save runs on: the rest of its rows, their
        // records and pushes still go through; there is no map left to update.
        storeSetting(env, key, value, {}, std::move(done));
    };
}

void SettingsScreenState::chooseTab(const QString& id)
{
    // Choosing the current tab again sends no signal, so a listener that answers changed() by
    // choosing the same tab does not loop.
    if (m_tab == id)
        return;
    m_tab = id;
    emit changed();
}

void SettingsScreenState::chooseSection(const QString& id)
{
    if (m_section == id)
        return;
    m_section = id;
    emit changed();
}
