#pragma once

#include "features/settings/settings_environment.h"
#include "ui/shell/module_shortcuts.h"

#include <QObject>
#include <QString>

#include <optional>

class QKeyEvent;

// The keyboard shortcuts card's logic without widgets, over the shell's shortcut list and its
// stored setting.

// Two scopes clash when either is global or both are the same.
bool shortcutScopesOverlap(const QString& a, const QString& b);

// The capture dialog's state for one action: the binding it would save, and the refusal of the
// last key tried. The other bindings are every other action that has a key, in list order.
class KeyCaptureState {
public:
    KeyCaptureState(ShortcutAction action, std::optional<KeyBinding> current, ShortcutMap others);

    // True when the event was taken (accepted or refused); false leaves it to the dialog
    // (modifiers alone, Escape, Tab, Enter, Space, Backspace, Delete, releases and repeats).
    bool onKey(const QKeyEvent& event);
    // The same rules for a candidate already made.
    void offer(const KeyBinding& candidate);

    const std::optional<KeyBinding>& pending() const { return m_pending; }
    bool hasRefusal() const { return !m_refusalKey.isEmpty(); }
    const QString& refusalKey() const { return m_refusalKey; }
    // The refusal in the user's language, the clashing action named.
    QString refusalText() const;
    bool maySave() const { return m_pending.has_value(); }

    // The dialog's result that clears the shortcut: key 0, no label, no modifier.
    static KeyBinding clearMarker() { return KeyBinding{}; }

private:
    ShortcutAction m_action;
    ShortcutMap m_others;
    std::optional<KeyBinding> m_pending;
    QString m_refusalKey;
    QString m_conflictName; // the id of the action that holds the key
};

// The card: the current bindings, the saving flag, rebinding, clearing and restoring defaults.
class ShortcutsCardState : public QObject {
    Q_OBJECT
public:
    explicit ShortcutsCardState(SettingsEnvironment env, QObject* parent = nullptr);

    // Reads the stored setting.
    void load();
    bool isLoaded() const { return m_loaded; }
    const ShortcutMap& bindings() const { return m_bindings; }
    std::optional<KeyBinding> binding(const QString& id) const;
    // Every other action with a key, in list order.
    ShortcutMap othersOf(const QString& id) const;

    bool canEdit() const;
    bool isSaving() const { return m_saving; }
    bool mayEditRows() const { return canEdit() && !m_saving; }

    // The dialog's result for an action: none changes nothing, the clear marker unbinds.
    void applyCapture(const QString& id, const std::optional<KeyBinding>& result);
    void clear(const QString& id);
    void restoreDefaults();
    // Without the right nothing happens (the refusal is shown). The map is stored with its
    // outbox row in one transaction, then a push is asked for.
    void write(const ShortcutMap& bindings);

signals:
    void changed();
    void failed(const QString& message);

private:
    SettingsEnvironment m_env;
    ShortcutMap m_bindings;
    bool m_loaded = false;
    bool m_saving = false;
};
