#pragma once

#include <QFrame>
#include <QString>

#include <functional>

class QLabel;
class QRadioButton;

// One choice of a group on a settings tab: a bordered box with a radio mark, the label and the
// description under it. Chosen, it is tinted in the accent; a click anywhere on it (or on its
// mark) selects its value.
class _OptionCard : public QFrame {
    Q_OBJECT
public:
    _OptionCard(QString value, const QString& label, const QString& description, bool chosen,
                std::function<void(const QString&)> onSelect, QWidget* parent = nullptr);

    const QString& value() const { return m_value; }
    bool isChosen() const { return m_chosen; }
    // Marks the card when its value is the group's.
    void setGroupValue(const QString& groupValue);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void paint();

    QString m_value;
    std::function<void(const QString&)> m_onSelect;
    QRadioButton* m_mark = nullptr;
    bool m_chosen = false;
};
