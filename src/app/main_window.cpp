#include "app/main_window.h"

#include "ui/widgets/notification_host.h"

#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>

MainWindow::MainWindow(QWidget* parent)
    : QMainWindow(parent)
{
    setWindowTitle(QStringLiteral("Kestrovan"));
    auto* slot = new QWidget;
    slot->setObjectName(QStringLiteral("pageSlot"));
    m_slot = new QVBoxLayout(slot);
    m_slot->setContentsMargins(0, 0, 0, 0);
    m_notifications = new NotificationHost(slot, this);
    setCentralWidget(m_notifications);
    resize(mainWindowUsualSize);
}

void fitMainWindowToScreen(QWidget& window)
{
    const QScreen* shownOn = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    const QSize size = mainWindowSize(shownOn ? shownOn->availableGeometry().size() : QSize());
    window.resize(size);
    // On a screen smaller than the usual size (a 1366x768 laptop) the window fills it, or the
    // bottom of every page (a wizard's Next, the till's Complete Sale) would sit below its edge.
    if (size != mainWindowUsualSize)
        window.setWindowState(window.windowState() | Qt::WindowMaximized);
}

QSize mainWindowSize(QSize room)
{
    if (!room.isValid() || room.isEmpty())
        return mainWindowUsualSize;
    return mainWindowUsualSize.boundedTo(room);
}

void MainWindow::setPage(QWidget* page)
{
    if (page == m_page)
        return;
    if (m_page) {
        m_slot->removeWidget(m_page);
        m_page->hide();
        m_page->deleteLater();
    }
    m_page = page;
    if (page) {
        m_slot->addWidget(page);
        page->show();
    }
}
