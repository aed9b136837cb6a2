#include "app/main_window.h"

#include "ui/widgets/notification_host.h"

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
    resize(1280, 800);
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
