#pragma once

#include <QObject>

// The router's refresh trigger: the two facts the redirect reads. Setting a different value
// tells the listeners; setting the same value does nothing.
class RouterAuthNotifier : public QObject {
    Q_OBJECT
public:
    explicit RouterAuthNotifier(bool isAuthenticated, QObject* parent = nullptr);

    bool isAuthenticated() const { return m_isAuthenticated; }
    bool needsSetup() const { return m_needsSetup; }
    void setAuthenticated(bool value);
    void setNeedsSetup(bool value);

signals:
    void changed();

private:
    bool m_isAuthenticated;
    bool m_needsSetup = false;
};
