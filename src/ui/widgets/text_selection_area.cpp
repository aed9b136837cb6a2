/*
 * Makes labels selectable by walking the tree under a root once and then following it through an
 * event filter. The root owns the SelectionWatcher, so watching ends with it. Later children are
 * reported to their parent as ChildPolished events and go through the same walk.
 */
#include "ui/widgets/text_selection_area.h"

#include "ui/widgets/tap_frame.h"

#include <QChildEvent>
#include <QEvent>
#include <QLabel>
#include <QWidget>

namespace {

// Checks the widget and its ancestors but stops short of root, so a root that is itself a TapFrame
// does not exclude its labels.
bool insideTap(const QWidget* widget, const QWidget* root)
{
    for (const QWidget* at = widget; at && at != root; at = at->parentWidget())
        if (qobject_cast<const TapFrame*>(at))
            return true;
    return false;
}

// Follows the widget tree under its root: a child is seen once it is polished (fully built),
// so a label made by a later redraw is made selectable before it is first shown.
class SelectionWatcher : public QObject {
public:
    explicit SelectionWatcher(QWidget* root)
        : QObject(root)
        , m_root(root)
    {
        watch(root);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::ChildPolished)
            if (auto* child = qobject_cast<QWidget*>(static_cast<QChildEvent*>(event)->child()))
                watch(child);
        return QObject::eventFilter(watched, event);
    }

private:
    void watch(QWidget* widget)
    {
        // A child found by the walk can still be reported as polished later; the mark makes that
        // second visit do nothing.
        if (widget->property(watchedMark).toBool())
            return;
        widget->setProperty(watchedMark, true);
        widget->installEventFilter(this);
        // The flag is added to those the label has, so clickable links keep working.
        if (auto* label = qobject_cast<QLabel*>(widget); label && !insideTap(label, m_root))
            label->setTextInteractionFlags(label->textInteractionFlags() | Qt::TextSelectableByMouse);
        for (QWidget* child : widget->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            watch(child);
    }

    static constexpr const char* watchedMark = "textSelectionWatched";
    QWidget* m_root;
};

constexpr const char* rootMark = "textSelectionRoot";

} // namespace

void makeTextSelectable(QWidget* root)
{
    if (!root || root->property(rootMark).toBool())
        return;
    root->setProperty(rootMark, true);
    new SelectionWatcher(root);
}
