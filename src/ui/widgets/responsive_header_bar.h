#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

// A list's heading and its action controls on one line at opposite ends; on a narrow
// window the actions move to the next line and wrap among themselves.
class ResponsiveHeaderBar : public QWidget {
    Q_OBJECT

public:
    ResponsiveHeaderBar(QWidget* title, QList<QWidget*> actions, int spacing = 8, QWidget* parent = nullptr);

    bool actionsBelow() const { return m_actionsBelow; }
    // The action that takes the room its line leaves, up to its maximum width (a list's search).
    void setGrowing(QWidget* action);
    // Places the actions again, after one was shown or hidden: a hidden one takes no room.
    void relayout();

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

private:
    void place();
    // The actions still on the bar and not hidden: one taken away (a list's search, carried over
    // to the next redraw) is no longer placed.
    QList<QWidget*> actions() const;
    int growingIndex(const QList<QWidget*>& actions) const;

    QWidget* m_title;
    QList<QPointer<QWidget>> m_actions;
    int m_spacing;
    QPointer<QWidget> m_growing;
    bool m_actionsBelow = false;
};
