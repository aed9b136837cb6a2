#pragma once

#include <QObject>

#include <functional>

class QWidget;

// A page's redraw asked for by its state. It runs on a later turn of the event loop, once
// however often it was asked, so that the handler of a control the redraw replaces has
// returned before its control goes. The redraw is dropped with the page.
class LaterRender : public QObject {
public:
    LaterRender(QWidget* page, std::function<void()> render);

    // Asks for the redraw; more asks before it runs make no more redraws.
    void request();
    bool pending() const { return m_pending; }

    // Each emission of the signal asks for the redraw.
    template <typename Sender, typename Signal>
    QMetaObject::Connection follow(const Sender* sender, Signal signal)
    {
        return QObject::connect(sender, signal, this, [this] { request(); });
    }

private:
    std::function<void()> m_render;
    bool m_pending = false;
};
