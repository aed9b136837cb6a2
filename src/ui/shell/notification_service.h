#pragma once

class QSystemTrayIcon;

// The desktop-notification client, made once at start-up. Where the desktop has no tray the
// service stays empty and showing nothing is the whole behaviour.
class NotificationService {
public:
    static void init();
    static bool available();
    // The client, or none where the desktop offers no tray.
    static QSystemTrayIcon* client();
};
