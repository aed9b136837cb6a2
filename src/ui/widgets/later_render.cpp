#include "ui/widgets/later_render.h"

#include <QWidget>

LaterRender::LaterRender(QWidget* page, std::function<void()> render)
    : QObject(page)
    , m_render(std::move(render))
{
}

void LaterRender::request()
{
    if (m_pending)
        return;
    m_pending = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_pending = false;
            m_render();
        },
        Qt::QueuedConnection);
}
