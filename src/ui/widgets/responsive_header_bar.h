#pragma once

#include <QList>
#include <QWidget>

// A list's heading and its action controls on one line at opposite ends; on a narrow
// window the actions move to the next line and wrap among themselves.
class ResponsiveHeaderBar : public QWidget {
    Q_OBJECT

public:
    ResponsiveHeaderBar(QWidget* title, QList<QWidget*> actions, int spacing = 8, QWidget* parent = nullptr);

    bool actionsBelow() const { return m_actionsBelow; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

private:
    void place();

    QWidget* m_title;
    QList<QWidget*> m_actions;
    int m_spacing;
    bool m_actionsBelow = false;
};
