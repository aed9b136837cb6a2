#pragma once

#include <QWidget>

// The page of a module whose screen is not built yet: its title and a plain note.
class PlaceholderPage : public QWidget {
    Q_OBJECT
public:
    explicit PlaceholderPage(const QString& title, QWidget* parent = nullptr);
};
