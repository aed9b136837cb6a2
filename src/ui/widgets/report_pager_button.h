#pragma once

#include <QColor>
#include <QIcon>
#include <QToolButton>

#include <functional>

// A 32 x 32 icon button of the report pages' pager; without a callback it is disabled and
// drawn faint.
class ReportPagerButton : public QToolButton {
    Q_OBJECT

public:
    ReportPagerButton(QIcon icon, std::function<void()> onTap, QWidget* parent = nullptr);

    // The text colour when enabled, the muted colour at 35 % opacity when disabled.
    QColor iconColor() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QIcon m_icon;
};
