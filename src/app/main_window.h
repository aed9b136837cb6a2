#pragma once

#include <QMainWindow>
#include <QPointer>
#include <QSize>

class NotificationHost;

inline constexpr QSize mainWindowUsualSize{1280, 800};

// The window's first size on a screen whose free area is room: the usual size, cut to the room.
QSize mainWindowSize(QSize room);

// Sizes the program's window for the screen it opens on before it is first shown (tests keep the
// usual size, since they lay screens out at the laptop's size on any screen).
void fitMainWindowToScreen(QWidget& window);
class QVBoxLayout;

// The application's one top-level window. Its notification host lives as long as the window,
// so every page shown in it (splash, business list, wizard, workspace, till) can speak.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(QWidget* parent = nullptr);

    // Shows page in the window; the page shown before is hidden and deleted later, since it
    // may be handling the click that replaced it.
    void setPage(QWidget* page);
    QWidget* page() const { return m_page; }
    NotificationHost* notifications() const { return m_notifications; }

private:
    NotificationHost* m_notifications = nullptr;
    QVBoxLayout* m_slot = nullptr;
    QPointer<QWidget> m_page;
};
