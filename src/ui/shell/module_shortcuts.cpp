/*
 * Holds the table of rebindable actions and turns the stored JSON into bindings and back.
 * resolveShortcuts lays the stored overrides over the table's defaults, and encodeShortcuts writes
 * a map out for saveModuleShortcuts to store. Both walk the same table, so its ids are the JSON
 * keys and its order is the order of the results.
 */
#include "ui/shell/module_shortcuts.h"

#include "domain/settings/module_shortcut_setting.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {

KeyBinding binding(int qtKey, bool ctrl = false, bool shift = false)
{
    KeyBinding made;
    made.key = KeyBinding::idForQtKey(qtKey);
    made.label = KeyBinding::labelForKeyId(made.key);
    made.ctrl = ctrl;
    made.shift = shift;
    return made;
}

ShortcutAction action(const char* id, const char* labelKey, std::optional<QString> route, const char* scope, KeyBinding key)
{
    const QString label = QString::fromLatin1(labelKey);
    // The description key is the label key plus "Desc": "shortcutNewSale" gives
    // "shortcutNewSaleDesc".
    return {QString::fromLatin1(id), label, label + QStringLiteral("Desc"), std::move(route), QString::fromLatin1(scope), key};
}

} // namespace

const QList<ShortcutAction>& moduleShortcutActions()
{
    // Built on the first call and shared afterwards. Three actions default to Ctrl+S and two to
    // Ctrl+Shift+A; their scopes differ, so the key alone does not identify an action. The ids
    // must stay as they are, or stored overrides no longer find their action.
    static const QList<ShortcutAction> actions = {
        action("pos", "shortcutOpenPos", QStringLiteral("/pos"), "global", binding(Qt::Key_F2)),
        action("sales", "shortcutOpenSales", QStringLiteral("/sales"), "global", binding(Qt::Key_F3)),
        action("newSale", "shortcutNewSale", QStringLiteral("/sales/new"), "global", binding(Qt::Key_N, true)),
        action("purchases", "shortcutOpenPurchases", QStringLiteral("/purchases"), "global", binding(Qt::Key_F4)),
        action("newPurchase", "shortcutNewPurchase", QStringLiteral("/purchases/new"), "global", binding(Qt::Key_N, true, true)),
        action("savePos", "shortcutSavePos", std::nullopt, "pos_screen", binding(Qt::Key_S, true)),
        action("saveSale", "shortcutSaveSale", std::nullopt, "sale_form", binding(Qt::Key_S, true)),
        action("savePurchase", "shortcutSavePurchase", std::nullopt, "purchase_form", binding(Qt::Key_S, true)),
        action("newCustomer", "shortcutNewCustomer", std::nullopt, "sale_form", binding(Qt::Key_A, true, true)),
        action("newVendor", "shortcutNewVendor", std::nullopt, "purchase_form", binding(Qt::Key_A, true, true)),
    };
    return actions;
}

std::optional<ShortcutAction> shortcutActionById(const QString& id)
{
    for (const ShortcutAction& known : moduleShortcutActions()) {
        if (known.id == id)
            return known;
    }
    return std::nullopt;
}

ShortcutMap resolveShortcuts(const std::optional<QString>& stored)
{
    QJsonObject overrides;
    if (stored && !stored->trimmed().isEmpty()) {
        const QJsonDocument document = QJsonDocument::fromJson(stored->toUtf8());
        if (document.isObject())
            overrides = document.object();
    }
    ShortcutMap result;
    for (const ShortcutAction& known : moduleShortcutActions()) {
        std::optional<KeyBinding> chosen = known.defaultBinding;
        // A missing key and a null differ: {"pos": null} leaves "pos" without a binding, while {}
        // keeps its F2. A value that fromJson cannot read falls through both branches and keeps
        // the default too.
        if (overrides.contains(known.id)) {
            const QJsonValue value = overrides.value(known.id);
            if (value.isNull())
                chosen.reset();
            else if (const auto parsed = KeyBinding::fromJson(value))
                chosen = parsed;
        }
        result.append({known.id, chosen});
    }
    return result;
}

QString encodeShortcuts(const ShortcutMap& shortcuts)
{
    OrderedJson object = OrderedJson::object();
    for (const ShortcutAction& known : moduleShortcutActions()) {
        for (const auto& [id, bound] : shortcuts) {
            // Ids outside the table are dropped, an action absent from the map is left out, and
            // the first of two equal ids wins.
            if (id == known.id) {
                object.set(id, bound ? bound->toJson() : OrderedJson());
                break;
            }
        }
    }
    return object.toJson();
}

void saveModuleShortcuts(AppDatabase& db, const ShortcutMap& shortcuts, const QString& tenantId)
{
    saveModuleShortcutSetting(db, encodeShortcuts(shortcuts), tenantId);
}
