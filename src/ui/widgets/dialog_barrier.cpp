/*
 * Dims a window by laying a translucent child widget over it and ties that widget's life to one
 * dialog. A press on the dim rejects the dialog, whose finished signal then schedules the dim for
 * deletion. execOverBarrier builds on showOverBarrier and waits in a local event loop for that
 * same signal.
 */
#include "ui/widgets/dialog_barrier.h"

#include "ui/theme/palette.h"

#include <QDialog>
#include <QEvent>
#include <QEventLoop>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QWidget>

namespace {

class DialogBarrier : public QWidget {
public:
    DialogBarrier(QDialog* dialog, QWidget* window)
        : QWidget(window)
        , m_dialog(dialog)
    {
        setObjectName(QStringLiteral("dialogBarrier"));
        setAttribute(Qt::WA_NoSystemBackground);
        setGeometry(window->rect());
        // A child outside any layout does not follow its parent's size, so the window's resize
        // events are watched to keep all of it covered.
        window->installEventFilter(this);
        raise();
        show();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), QColor::fromRgba(hue::scrim));
    }
    void mousePressEvent(QMouseEvent* event) override
    {
        event->accept();
        // deleteLater lets the dim outlive the dialog for a moment, so the pointer may already be
        // null.
        if (m_dialog)
            m_dialog->reject();
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == parent() && event->type() == QEvent::Resize)
            setGeometry(parentWidget()->rect());
        return QWidget::eventFilter(watched, event);
    }

private:
    QPointer<QDialog> m_dialog;
};

} // namespace

void showOverBarrier(QDialog* dialog, QWidget* context)
{
    QWidget* window = context ? context->window() : nullptr;
    // With no other window to dim, open() shows the dialog and finished still reports its end.
    if (!window || window == dialog) {
        dialog->open();
        return;
    }
    auto* barrier = new DialogBarrier(dialog, window);
    QObject::connect(dialog, &QDialog::finished, barrier, &QObject::deleteLater);
    QObject::connect(dialog, &QObject::destroyed, barrier, &QObject::deleteLater);
    dialog->setWindowModality(Qt::NonModal);
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
}

int execOverBarrier(QDialog* dialog, QWidget* context)
{
    QPointer<QDialog> alive(dialog);
    QEventLoop loop;
    int result = QDialog::Rejected;
    QObject::connect(dialog, &QDialog::finished, &loop, [&](int code) {
        result = code;
        loop.quit();
    });
    showOverBarrier(dialog, context);
    // A dialog that closed while being shown has already called quit() on a loop not yet running,
    // which has no effect; entering the loop then would wait for a signal already sent.
    if (alive && alive->isVisible())
        loop.exec(QEventLoop::DialogExec);
    return result;
}
