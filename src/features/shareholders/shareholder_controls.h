#pragma once

#include <QColor>
#include <QDateTime>
#include <QPushButton>
#include <QString>
#include <QWidget>

#include <functional>
#include <utility>

class HijriDateLine;
class QLabel;

// The small set of controls every shareholder entry tab is built from, in the module's pink.
inline const QColor kShAccent(0xEC, 0x48, 0x99);

// Two decimals, no grouping: 2 → "2.00", -3 → "-3.00".
QString shMoney(double amount);
// The first word of the trimmed name and the rest, trimmed.
std::pair<QString, QString> splitName(const QString& fullName);

// A full-width panel with an icon and a bold title over its child.
class ShCard : public QFrame {
    Q_OBJECT
public:
    ShCard(const QString& title, const QString& icon, QWidget* child, QWidget* parent = nullptr);
};

// A small muted label (with a red " *" when required) over its child.
class ShField : public QWidget {
    Q_OBJECT
public:
    ShField(const QString& label, QWidget* child, bool required, int width, QWidget* parent = nullptr);
};

// A date as 05/03/2025 with its Solar Hijri line below; a click picks a day from 2020 to 2100.
class ShDateField : public QWidget {
    Q_OBJECT
public:
    using OnChanged = std::function<void(const QDateTime&)>;
    ShDateField(QDateTime value, OnChanged onChanged, QWidget* parent = nullptr);
    QPushButton* box() const { return m_box; }

private:
    void pick();
    QDateTime m_value;
    OnChanged m_onChanged;
    QPushButton* m_box = nullptr;
};

// The save button: a check and the label, or the busy ring and disabled while a save runs.
class ShSaveButton : public QPushButton {
    Q_OBJECT
public:
    ShSaveButton(const QString& label, bool saving, QWidget* parent = nullptr);
};
