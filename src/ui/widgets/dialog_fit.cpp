/*
 * Keeps dialogs and popups within the usable area of their screen through one event filter on the
 * application. On each Show event a top-level dialog is limited in height, its content moved into
 * a scroll area if its minimum does not fit, and a popup is shifted without being resized.
 */
#include "ui/widgets/dialog_fit.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QLayout>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// What a window manager's title bar and frame take at most on the laptops this runs on.
constexpr int frameAllowance = 40;

// Doubles as the mark of a dialog already wrapped: a later Show finds the direct child of this
// name and does not wrap again.
const char* const scrollsName = "dialogFitScroll";

class DialogFitter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Before the window is mapped and placed: the size set here is the one it is shown at.
        if (event->type() == QEvent::Show && watched->isWidgetType()) {
            auto* widget = static_cast<QWidget*>(watched);
            auto* dialog = qobject_cast<QDialog*>(watched);
            if (dialog && dialog->isWindow())
                fitDialogToScreen(*dialog);
            else if (widget->isWindow() && widget->windowType() == Qt::Popup)
                keepPopupOnScreen(*widget);
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

int dialogRoomOnScreen(const QDialog& dialog)
{
    // The parent's window decides the screen, since the dialog itself may not have been placed
    // yet.
    const QWidget* anchor = dialog.parentWidget() ? dialog.parentWidget()->window() : &dialog;
    QScreen* screen = anchor->screen() ? anchor->screen() : QGuiApplication::primaryScreen();
    // An available height of 728 leaves 688 for the dialog; 0 means no screen was found, and the
    // caller then changes nothing.
    return screen ? screen->availableGeometry().height() - frameAllowance : 0;
}

void fitDialogToScreen(QDialog& dialog)
{
    const int room = dialogRoomOnScreen(dialog);
    if (room <= 0)
        return;
    QLayout* layout = dialog.layout();
    if (layout && !dialog.findChild<QScrollArea*>(QString::fromLatin1(scrollsName), Qt::FindDirectChildrenOnly)) {
        // Brings the layout up to date so that the minimum read next reflects the current content.
        layout->activate();
        const int needs = std::max(layout->minimumSize().height(), dialog.minimumHeight());
        if (needs > room) {
            // The content moves as it is, layout and all, into a page that scrolls.
            auto* content = new QWidget;
            content->setObjectName(QStringLiteral("dialogFitContent"));
            // Takes the layout and the widgets it manages away from the dialog, which must have
            // none before the outer layout can be installed on it.
            content->setLayout(layout);
            auto* area = new QScrollArea(&dialog);
            area->setObjectName(QString::fromLatin1(scrollsName));
            area->setWidgetResizable(true);
            area->setFrameShape(QFrame::NoFrame);
            area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            area->viewport()->setAutoFillBackground(false);
            area->setWidget(content);
            // Has to follow setWidget, which turns the fill on.
            content->setAutoFillBackground(false);
            // With no horizontal bar, the width must hold both the content and the vertical bar,
            // or the right edge would be cut off.
            area->setMinimumWidth(content->minimumSizeHint().width() + area->verticalScrollBar()->sizeHint().width());
            auto* outer = new QVBoxLayout(&dialog);
            outer->setContentsMargins(0, 0, 0, 0);
            outer->addWidget(area);
            // An old minimum of, say, 900 would keep the resize below from reaching a room of 688.
            dialog.setMinimumHeight(0);
            dialog.resize(std::max(dialog.width(), area->minimumWidth()), room);
        }
    }
    if (dialog.minimumHeight() > room)
        dialog.setMinimumHeight(room);
    if (dialog.height() > room)
        dialog.resize(dialog.width(), room);
}

void keepPopupOnScreen(QWidget& popup)
{
    const QRect shown = popup.geometry();
    QScreen* screen = QGuiApplication::screenAt(shown.center());
    if (!screen)
        screen = popup.screen() ? popup.screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect room = screen->availableGeometry();
    QPoint place = shown.topLeft();
    // QRect's right() is the last pixel inside, hence the + 1: on a screen from 0 to 1365, a popup
    // 300 wide at x 1200 moves to 1066. If it is wider than the screen, the outer max wins and its
    // left edge stays visible.
    place.setX(std::max(room.left(), std::min(place.x(), room.right() + 1 - shown.width())));
    place.setY(std::max(room.top(), std::min(place.y(), room.bottom() + 1 - shown.height())));
    if (place != shown.topLeft())
        popup.move(place);
}

void keepDialogsOnScreen(QApplication& application)
{
    application.installEventFilter(new DialogFitter(&application));
}
