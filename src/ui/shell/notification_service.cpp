/*
 * Keeps one tray icon in a function-local static that init fills and the accessors read.
 */
#include "ui/shell/notification_service.h"

#include <QApplication>
#include <QSystemTrayIcon>

namespace {

QSystemTrayIcon*& clientSlot()
{
    static QSystemTrayIcon* client = nullptr;
    return client;
}

} // namespace

void NotificationService::init()
{
    // A second call keeps the first icon, while a call that found no tray leaves the slot empty
    // for a later one.
    if (clientSlot() || !QSystemTrayIcon::isSystemTrayAvailable())
        return;
    clientSlot() = new QSystemTrayIcon(QApplication::windowIcon(), qApp);
}

bool NotificationService::available()
{
    return clientSlot() != nullptr;
}

QSystemTrayIcon* NotificationService::client()
{
    return clientSlot();
}
