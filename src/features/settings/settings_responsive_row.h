#pragma once

#include <QList>
#include <QWidget>

class QBoxLayout;

// Fields that share one line, with equal widths, while the width is above a breakpoint, and
// stand one under the other at or below it.
class SettingsResponsiveRow : public QWidget {
    Q_OBJECT
public:
    SettingsResponsiveRow(int breakpoint, int rowGap, int stackGap, const QList<QWidget*>& fields, QWidget* parent = nullptr);
    bool isSideBySide() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void place(int width);

    int m_breakpoint;
    int m_rowGap;
    int m_stackGap;
    QBoxLayout* m_layout = nullptr;
};
