#pragma once

#include "ui/shell/module_shortcuts.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <utility>

class LiveQuery;

// Puts a form's rebindable shortcuts (save, quick-create) around the form. A key press goes to
// the form in charge before any control or the workspace sees it: of the open forms, the last
// one that holds the focus, else the last one opened. A handler left empty means the form
// cannot do that now (for example while it saves), and the key does nothing there.
class FormShortcuts : public QWidget {
    Q_OBJECT
public:
    using Actions = QList<std::pair<QString, std::function<void()>>>;

    FormShortcuts(Actions actions, QWidget* child, QWidget* parent = nullptr);
    ~FormShortcuts() override;

    void setHandler(const QString& actionId, std::function<void()> handler);
    // The bindings in force; the business's stored ones unless set here (tests).
    void setBindings(ShortcutMap bindings) { m_bindings = std::move(bindings); }

    // The open forms, in the order they were opened.
    static const QList<FormShortcuts*>& openForms();
    bool isInCharge() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool holdsFocus() const;
    bool onKey(const QKeyEvent& event);

    Actions m_actions;
    ShortcutMap m_bindings;
    std::shared_ptr<LiveQuery> m_watch;
};
