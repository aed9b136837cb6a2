#pragma once

#include <QComboBox>
#include <QLineEdit>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

// A caption line above a control; a required one carries a red " *".
class DepotLabeled : public QWidget {
    Q_OBJECT
public:
    DepotLabeled(const QString& label, bool required, QWidget* child, QWidget* parent = nullptr);
    QWidget* child() const { return m_child; }

private:
    QWidget* m_child;
};

// The depot forms' underlined entry. A numeric one is set in the monospaced face and selects
// all of its text when it takes the focus; Enter runs onSubmitted when there is one.
class DepotTextField : public QLineEdit {
    Q_OBJECT
public:
    struct Options {
        QString hint;
        bool numeric = false;
        bool enabled = true;
        std::function<void(const QString&)> onChanged;
        std::function<void()> onSubmitted;
    };
    explicit DepotTextField(Options options, QWidget* parent = nullptr);

protected:
    void focusInEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    Options m_options;
};

// The depot forms' underlined drop-down over the owner's items (by position). With no value
// the hint shows as "-- hint --"; a pick tells the owner the item's position.
class DepotDropdown : public QComboBox {
    Q_OBJECT
public:
    DepotDropdown(std::optional<int> value, const QString& hint, const QStringList& items, std::function<void(int)> onChanged,
                  QWidget* parent = nullptr);
};
