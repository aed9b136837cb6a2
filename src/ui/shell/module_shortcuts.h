#pragma once

#include "domain/settings/module_shortcut_setting.h"
#include "ui/shell/key_binding.h"

#include <QList>
#include <QString>

#include <optional>
#include <utility>

class AppDatabase;

// One rebindable shortcut: the global ones open a route, the form ones act in their form.
struct ShortcutAction {
    QString id;
    QString labelKey;
    QString descKey;
    std::optional<QString> route;
    QString scope; // "global", "pos_screen", "sale_form" or "purchase_form"
    KeyBinding defaultBinding;
};

// The ten actions in their fixed order.
const QList<ShortcutAction>& moduleShortcutActions();
std::optional<ShortcutAction> shortcutActionById(const QString& id);

// Action id to its binding, or none for an action the user unbound; in the actions' order.
using ShortcutMap = QList<std::pair<QString, std::optional<KeyBinding>>>;

// The stored text over the defaults: an unreadable text leaves every default, a bad entry
// leaves that one's default, a null unbinds.
ShortcutMap resolveShortcuts(const std::optional<QString>& stored);
// The JSON text of the entries given, in the actions' order.
QString encodeShortcuts(const ShortcutMap& shortcuts);

// Writes the map (saveModuleShortcutSetting) and queues it for the cloud; the caller asks for a push.
void saveModuleShortcuts(AppDatabase& db, const ShortcutMap& shortcuts, const QString& tenantId);
