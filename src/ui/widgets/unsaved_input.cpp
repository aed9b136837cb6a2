/*
 * Keeps one static list of owners, each with a callback that tells whether it holds unsaved input.
 * Owners need not sign off: a QPointer turns null when its object is destroyed, and the next
 * registration or query drops the entry.
 */
#include "ui/widgets/unsaved_input.h"

#include "base/localization/translate.h"
#include "ui/widgets/confirm_delete.h"

#include <QList>
#include <QObject>
#include <QPointer>

#include <utility>

namespace {

struct Holder {
    QPointer<QObject> owner;
    std::function<bool()> holds;
};

QList<Holder>& holders()
{
    static QList<Holder> registered;
    return registered;
}

} // namespace

void registerUnsavedInput(QObject* owner, std::function<bool()> holdsUnsavedInput)
{
    // A null owner or an empty callback is ignored. Registering an owner twice keeps both
    // callbacks.
    if (!owner || !holdsUnsavedInput)
        return;
    holders().removeIf([](const Holder& holder) { return !holder.owner; });
    holders().append({owner, std::move(holdsUnsavedInput)});
}

bool anyUnsavedInput()
{
    holders().removeIf([](const Holder& holder) { return !holder.owner; });
    // The first yes ends the search, so later callbacks are not asked.
    for (const Holder& holder : holders())
        if (holder.owner && holder.holds())
            return true;
    return false;
}

bool confirmDropTypedInput(QWidget* parent)
{
    // Leaving drops nothing stored, so no right is asked for.
    return confirmDeleteAction(parent, kv::t(QStringLiteral("exitUnsavedMessage")), kv::t(QStringLiteral("close")),
                               [](const QString&, char) { return true; },
                               ConfirmDeleteLabels{kv::t(QStringLiteral("yes")), kv::t(QStringLiteral("cancel"))});
}
