/*
 * Holds the logic for changing keyboard shortcuts: one class judges the keys tried for a single
 * action, the other keeps the bindings of all actions and stores them. A capture's result comes
 * back through applyCapture(), which edits a copy of the map and passes it to write(). The
 * bindings shown change only after the worker has stored the new map and read it back.
 */
#include "features/settings/shortcuts_model.h"

#include "base/localization/translate.h"
#include "database/app_database.h"
#include "features/settings/settings_state.h"

#include <QKeyEvent>
#include <QPointer>

#include <memory>

bool shortcutScopesOverlap(const QString& a, const QString& b)
{
    return a == u"global" || b == u"global" || a == b;
}

// The current binding starts as the pending one, so an action that already has a key may be saved
// before any key is pressed.
KeyCaptureState::KeyCaptureState(ShortcutAction action, std::optional<KeyBinding> current, ShortcutMap others)
    : m_action(std::move(action))
    , m_others(std::move(others))
    , m_pending(std::move(current))
{
}

bool KeyCaptureState::onKey(const QKeyEvent& event)
{
    const std::optional<KeyBinding> candidate = KeyBinding::fromKeyEvent(event);
    if (!candidate)
        return false;
    offer(*candidate);
    return true;
}

void KeyCaptureState::offer(const KeyBinding& candidate)
{
    // A refusal leaves m_pending alone, so the last accepted key can still be saved. The name is
    // cleared because refusalText() takes a filled one to mean a clash.
    if (candidate.needsModifier()) {
        m_refusalKey = QStringLiteral("shortcutNeedsModifier");
        m_conflictName.clear();
        return;
    }
    for (const auto& [id, other] : m_others) {
        // Skipping the action's own id lets its present key be offered again without clashing with
        // itself.
        if (id == m_action.id || !other || !other->sameAs(candidate))
            continue;
        // Two different non-global scopes may share a key. An id with no known action has no scope
        // to compare, so it counts as a clash.
        const std::optional<ShortcutAction> owner = shortcutActionById(id);
        if (owner && !shortcutScopesOverlap(owner->scope, m_action.scope))
            continue;
        m_refusalKey = QStringLiteral("shortcutAlreadyUsed");
        m_conflictName = id;
        return;
    }
    m_pending = candidate;
    m_refusalKey.clear();
    m_conflictName.clear();
}

QString KeyCaptureState::refusalText() const
{
    if (m_refusalKey.isEmpty())
        return QString();
    if (m_conflictName.isEmpty())
        return kv::t(m_refusalKey);
    // Named in the language in force when shown: the action's name, its id for an unknown one.
    const std::optional<ShortcutAction> owner = shortcutActionById(m_conflictName);
    return kv::t(m_refusalKey, {{QStringLiteral("name"), owner ? kv::t(owner->labelKey) : m_conflictName}});
}

ShortcutsCardState::ShortcutsCardState(SettingsEnvironment env, QObject* parent)
    : QObject(parent)
    , m_env(std::move(env))
    , m_bindings(resolveShortcuts(std::nullopt))
{
}

void ShortcutsCardState::load()
{
    auto stored = std::make_shared<std::optional<QString>>();
    QPointer<ShortcutsCardState> self(this);
    m_env.runOnWorker([stored](AppDatabase& db) { *stored = readModuleShortcutSetting(db); },
                      [self, stored](std::exception_ptr error) {
                          if (!self)
                              return;
                          // A failed read is treated like a missing setting, and the card counts
                          // as loaded either way.
                          self->m_bindings = resolveShortcuts(error ? std::nullopt : *stored);
                          self->m_loaded = true;
                          emit self->changed();
                      });
}

std::optional<KeyBinding> ShortcutsCardState::binding(const QString& id) const
{
    for (const auto& [actionId, key] : m_bindings)
        if (actionId == id)
            return key;
    // An unknown id and an action without a key both give an empty result.
    return std::nullopt;
}

ShortcutMap ShortcutsCardState::othersOf(const QString& id) const
{
    ShortcutMap out;
    for (const auto& [actionId, key] : m_bindings)
        if (actionId != id && key)
            out.append({actionId, key});
    return out;
}

bool ShortcutsCardState::canEdit() const
{
    return settingsEditable(m_env.permissions);
}

void ShortcutsCardState::applyCapture(const QString& id, const std::optional<KeyBinding>& result)
{
    if (!result)
        return;
    // The copy is edited so that m_bindings still holds the old keys if storing fails.
    ShortcutMap copy = m_bindings;
    for (auto& [actionId, key] : copy)
        if (actionId == id)
            key = result->key == 0 ? std::nullopt : result;
    write(copy);
}

void ShortcutsCardState::clear(const QString& id)
{
    applyCapture(id, KeyCaptureState::clearMarker());
}

void ShortcutsCardState::restoreDefaults()
{
    ShortcutMap defaults;
    for (const ShortcutAction& action : moduleShortcutActions())
        defaults.append({action.id, action.defaultBinding});
    write(defaults);
}

void ShortcutsCardState::write(const ShortcutMap& bindings)
{
    // The right is checked first, so its refusal is shown even during a save. A write asked for
    // while another is running is dropped, not queued.
    if (!guardSettingsEdit(m_env.permissions) || m_saving)
        return;
    m_saving = true;
    emit changed();
    auto stored = std::make_shared<std::optional<QString>>();
    QPointer<ShortcutsCardState> self(this);
    const QString tenant = m_env.tenant();
    // Copied out beforehand, because the completion may run after the card and its m_env are gone.
    const auto push = m_env.schedulePush;
    m_env.runOnWorker(
        [bindings, tenant, stored](AppDatabase& db) {
            // Storing and reading back happen in the same job, so the card then shows what the
            // database holds.
            saveModuleShortcuts(db, bindings, tenant);
            *stored = readModuleShortcutSetting(db);
        },
        [self, stored, push](std::exception_ptr error) {
            // Placed before the check on self, so a save whose card was closed still gets its
            // push.
            if (!error && push)
                push();
            if (!self)
                return;
            // Reset after success and failure alike, otherwise write() would turn away each later
            // change.
            self->m_saving = false;
            if (error)
                emit self->failed(kv::t(QStringLiteral("shortcutsNotSaved")));
            else
                self->m_bindings = resolveShortcuts(*stored);
            emit self->changed();
        });
}
