/*
 * Catches a form's shortcut keys with an event filter on the application object. The instances
 * share one list of open forms, which the constructor joins and the destructor leaves, and that
 * list settles which form answers. A press is narrowed to this form's window, turned into a
 * binding, matched to an action and run only if this form is in charge. The bindings start as the
 * defaults and are replaced when the watched setting reports a value.
 */
#include "ui/shell/form_shortcuts.h"

#include "database/app_database.h"
#include "session/app_state.h"

#include <QApplication>
#include <QKeyEvent>
#include <QVBoxLayout>

namespace {

QList<FormShortcuts*>& openList()
{
    static QList<FormShortcuts*> forms;
    return forms;
}

} // namespace

FormShortcuts::FormShortcuts(Actions actions, QWidget* child, QWidget* parent)
    : QWidget(parent)
    , m_actions(std::move(actions))
    , m_bindings(resolveShortcuts(std::nullopt))
{
    setObjectName(QStringLiteral("formShortcuts"));
    // The holder itself never takes focus; it only stands around the form's controls.
    setFocusPolicy(Qt::NoFocus);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (child)
        layout->addWidget(child);
    try {
        m_watch = dbProvider().get()->watch(
            {QStringLiteral("pos_settings")}, [](AppDatabase& db) { return readModuleShortcutSetting(db); },
            [this](const std::optional<QString>& stored) { m_bindings = resolveShortcuts(stored); });
    } catch (const std::exception&) {
        // No business open: the default bindings stay.
    }
    // isInCharge reads this order from the end, so the newest form must always be last.
    openList().append(this);
    qApp->installEventFilter(this);
}

FormShortcuts::~FormShortcuts()
{
    qApp->removeEventFilter(this);
    openList().removeAll(this);
}

const QList<FormShortcuts*>& FormShortcuts::openForms()
{
    return openList();
}

// Replaces the handler of an action named at construction; an id not in the list is ignored, not
// added.
void FormShortcuts::setHandler(const QString& actionId, std::function<void()> handler)
{
    for (auto& [id, current] : m_actions) {
        if (id == actionId)
            current = std::move(handler);
    }
}

bool FormShortcuts::holdsFocus() const
{
    const QWidget* focused = QApplication::focusWidget();
    return focused && (focused == this || isAncestorOf(focused));
}

bool FormShortcuts::isInCharge() const
{
    const QList<FormShortcuts*>& forms = openList();
    // Nested forms can both hold the focus. With form B opened inside form A and the cursor in B,
    // the backward walk meets B first, so A stays quiet.
    for (auto it = forms.crbegin(); it != forms.crend(); ++it) {
        if ((*it)->holdsFocus())
            return *it == this;
    }
    return !forms.isEmpty() && forms.last() == this;
}

bool FormShortcuts::eventFilter(QObject* watched, QEvent* event)
{
    // The widget test also makes the cast below valid.
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return false;
    // Only keys of this form's window, and not while a dialog stands over it.
    if (static_cast<QWidget*>(watched)->window() != window())
        return false;
    const QWidget* modal = QApplication::activeModalWidget();
    if (modal && modal != window())
        return false;
    return onKey(*static_cast<QKeyEvent*>(event));
}

bool FormShortcuts::onKey(const QKeyEvent& event)
{
    const std::optional<KeyBinding> pressed = KeyBinding::fromKeyEvent(event);
    if (!pressed)
        return false;
    for (const auto& [id, handler] : m_actions) {
        // Skipped rather than swallowed: unless another action shares the binding, the press
        // travels on to the focused control.
        if (!handler)
            continue;
        for (const auto& [boundId, binding] : m_bindings) {
            if (boundId != id || !binding || !binding->sameAs(*pressed))
                continue;
            // Returning false leaves the press to the filters of the other forms.
            if (!isInCharge())
                return false;
            handler();
            return true;
        }
    }
    return false;
}
