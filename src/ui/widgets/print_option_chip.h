#pragma once

#include <QAbstractButton>

#include <functional>

// A small chip of a print option in a preview's header: a check box and its label, outlined when
// off and tinted with the accent when on; a tap runs the owner's action, which decides the new
// state. A mode chip (one of several choices) is the same box without the check box.
class PrintOptionChip : public QAbstractButton {
    Q_OBJECT

public:
    PrintOptionChip(const QString& label, bool selected, std::function<void()> onTap, QWidget* parent = nullptr);

    bool selected() const { return m_selected; }
    void setSelected(bool selected);
    bool showsCheckBox() const { return m_checkBox; }
    void setShowsCheckBox(bool shows);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QFont labelFont() const;

    bool m_selected;
    bool m_checkBox = true;
};

// A chip of one value of a print mode: selected when the value is the current one; a tap hands
// the value to onSelect, also when it is already selected.
QAbstractButton* printModeChip(const QString& label, bool value, bool current, std::function<void(bool)> onSelect,
                               QWidget* parent = nullptr);
