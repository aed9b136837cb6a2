#pragma once

#include <QColor>
#include <QTimer>
#include <QWidget>

class QPushButton;

// A turning arc that says work is under way, where a text would have to be translated and a
// bar would promise a measure of progress there is none of. It turns only while shown.
class ProgressRing : public QWidget {
public:
    ProgressRing(int diameter, const QColor& colour, double stroke = 2.4, QWidget* parent = nullptr);

    bool isTurning() const { return m_timer.isActive(); }
    int angle() const { return m_angle; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_colour;
    double m_stroke;
    QTimer m_timer;
    int m_angle = 0;
};

// While busy the button shows a small ring in the colour in place of its label and takes no
// press; otherwise the label. The ring is the button's child "busyRing".
void setButtonBusy(QPushButton* button, bool busy, const QString& label, const QColor& ringColour);
ProgressRing* buttonBusyRing(const QPushButton* button);
