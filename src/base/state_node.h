#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

// One entry of the application-wide state: settable pods and computed providers both are
// nodes. A node tells its watchers through changed(); invalidating a node invalidates every
// node that was declared to depend on it, so a value read from stale data is never served.
class StateNode : public QObject {
    Q_OBJECT
public:
    explicit StateNode(QObject* parent = nullptr);

    // From now on invalidating (or changing) this node also invalidates dependent.
    void addDependent(StateNode* dependent);

    // Drops what the node keeps and tells watchers and dependents.
    void invalidate();

signals:
    void changed();

protected:
    virtual void dropCachedValue() {}
    // Tells watchers, then dependents; a dependency cycle is cut instead of looping.
    void notifyChanged();

private:
    QList<QPointer<StateNode>> m_dependents;
    bool m_notifying = false;
};
