#pragma once

#include <QWidget>

// The page of a module whose screen is not built yet: its title and a plain note.
class PlaceholderPage : public QWidget {
    Q_OBJECT
public:
    explicit PlaceholderPage(const QString& title, QWidget* parent = nullptr);
};

// Another module's screen by its registered name, as a hub's tab builds it (at the hub's
// location, inside the shell); this placeholder under title until that module registers it.
QWidget* registeredScreenOrPlaceholder(const QString& screen, const QString& location, const QString& title);
