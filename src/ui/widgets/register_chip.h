#pragma once

#include <QAbstractButton>
#include <QString>

#include <functional>

// How a chip of a register's toolbar draws itself: a rounded box in the accent when chosen,
// the border colour otherwise, with the label centred.
struct RegisterChipLook {
    // The chosen fill: the accent tinted at tintAlpha, the accent itself (the label then in
    // white), or the alternate surface.
    enum class Fill { tint, accent, surfaceAlt };

    int height = 32;
    bool fixedHeight = true;
    QString prefix; // drawn and measured before the label
    qreal chosenPen = 1.0;
    int radius = 8;
    Fill chosenFill = Fill::tint;
    int tintAlpha = 0x26;
    bool clearWhenNotChosen = false; // no fill unless chosen, else the surface
    bool alwaysDemiBold = false;
};

// A chip or button of a register's toolbar: a filter, a display currency, the date range.
class RegisterChip : public QAbstractButton {
    Q_OBJECT
public:
    RegisterChip(const QString& label, bool selected, RegisterChipLook look, std::function<void()> onTap,
                 QWidget* parent = nullptr);
    bool selected() const { return m_selected; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_selected;
    RegisterChipLook m_look;
};
