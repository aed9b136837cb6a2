#pragma once

#include <QLineEdit>

// Four PIN cells over one line edit: each typed character shows as "●", the next cell to fill
// is highlighted while the field has the focus, and a locked field draws red borders.
class PinField : public QLineEdit {
    Q_OBJECT
public:
    explicit PinField(QWidget* parent = nullptr);

    void setLocked(bool locked);
    bool isLocked() const { return m_locked; }

    // (available width − 30) / 4, kept between 36 and 54.
    static int cellWidth(int availableWidth);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_locked = false;
};
