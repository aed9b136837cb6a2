#pragma once

#include <QAbstractButton>

#include <functional>

// A small chip of a print option in a preview's header: its label, outlined when off and
// tinted with the accent when on; a tap runs the owner's action, which decides the new state.
class PrintOptionChip : public QAbstractButton {
    Q_OBJECT

public:
    PrintOptionChip(const QString& label, bool selected, std::function<void()> onTap, QWidget* parent = nullptr);

    bool selected() const { return m_selected; }
    void setSelected(bool selected);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_selected;
};
