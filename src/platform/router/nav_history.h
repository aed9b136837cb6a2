#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>

// Where the user came from: the workspace replaces its location on every navigation, so this
// keeps the previous locations (path and query) for the back request. Listeners are told
// after every change.
class NavHistory : public QObject {
    Q_OBJECT
public:
    static constexpr int maxEntries = 60;

    explicit NavHistory(QObject* parent = nullptr);

    // The router's location after each change. The empty text (before the first navigation)
    // is no page and is not kept.
    void record(const QString& location);
    // The location to go back to, or none when there is nowhere to go.
    std::optional<QString> goBack();
    void clear();
    // The step back led nowhere new (the page redirected to the one shown): the next record
    // is an ordinary one again.
    void cancelGoingBack() { m_goingBack = false; }

    const QStringList& stack() const { return m_stack; }
    const std::optional<QString>& currentLocation() const { return m_current; }
    bool goingBack() const { return m_goingBack; }

    // The pages on which a back request with nothing behind asks to close the program.
    static bool isHomePage(const QString& path);

signals:
    void changed();

private:
    QStringList m_stack;
    std::optional<QString> m_current;
    bool m_goingBack = false;
};

// The process-wide history, kept across businesses; signing out empties it.
NavHistory& navHistory();
