#pragma once

#include <QMainWindow>

// The application's one top-level window; the workspace is placed inside it.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(QWidget* parent = nullptr);
};
