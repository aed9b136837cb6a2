#pragma once

#include <QString>
#include <QWidget>

#include <functional>

class QLabel;
class QLineEdit;

// A filter bar's count (days without movement, say): its label, a narrow entry and the word
// after it in one pill. The count is taken when the entry is confirmed with the enter key and
// only as a whole number above zero; anything else is refused with a notice and the stored
// count shown again.
class ReportCountEntry : public QWidget {
    Q_OBJECT
public:
    ReportCountEntry(const QString& label, int value, const QString& unit, std::function<void(int)> changed,
                     QWidget* parent = nullptr);

    int value() const { return m_value; }
    // The stored count, shown again (what was typed and not confirmed is dropped).
    void setValue(int value);
    QLineEdit* entry() const { return m_entry; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void confirm();

    int m_value;
    std::function<void(int)> m_changed;
    QLineEdit* m_entry = nullptr;
};
