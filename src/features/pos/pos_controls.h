#pragma once

#include <QColor>
#include <QIcon>
#include <QPushButton>
#include <QWidget>

#include <functional>

class QLabel;

// The till's own top bar: back, the title, and while the cart holds items a pill with their
// count.
class PosHeader : public QWidget {
    Q_OBJECT
public:
    PosHeader(int itemCount, std::function<void()> onBack, QWidget* parent = nullptr);

    void setItemCount(int itemCount);
    QPushButton* backButton() const { return m_back; }
    // The count pill; hidden at 0.
    QLabel* pill() const { return m_pill; }

private:
    QPushButton* m_back = nullptr;
    QLabel* m_pill = nullptr;
};

// A small square button tinted with its colour (the minus and plus of a line).
class QtyBtn : public QPushButton {
    Q_OBJECT
public:
    QtyBtn(const QIcon& icon, const QColor& color, std::function<void()> onTap, QWidget* parent = nullptr);
};

// A label at the leading side and a value at the trailing side of one row.
class TotalLine : public QWidget {
    Q_OBJECT
public:
    TotalLine(const QString& label, const QString& value, QWidget* parent = nullptr);

    void setValue(const QString& value);
    QLabel* labelText() const { return m_label; }
    QLabel* valueText() const { return m_value; }

private:
    QLabel* m_label = nullptr;
    QLabel* m_value = nullptr;
};

// One of two or more choices sharing a row; the selected one is filled with the accent.
class ToggleBtn : public QPushButton {
    Q_OBJECT
public:
    ToggleBtn(const QString& label, bool selected, std::function<void()> onTap, QWidget* parent = nullptr);

    void setSelected(bool selected);
    bool selected() const { return m_selected; }

private:
    bool m_selected = false;
};

// A payment method: its icon above its label, tinted in its colour while chosen; the label
// stays on one line and is cut with an ellipsis.
class PayBtn : public QWidget {
    Q_OBJECT
public:
    PayBtn(const QString& label, const QIcon& icon, bool selected, const QColor& color, std::function<void()> onTap,
           QWidget* parent = nullptr);

    void setSelected(bool selected);
    bool selected() const { return m_selected; }
    // The label as drawn, after cutting to the width.
    QString shownLabel() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QString m_label;
    QIcon m_icon;
    bool m_selected = false;
    QColor m_color;
    std::function<void()> m_onTap;
};

// Glyphs of the till, drawn in one colour.
enum class PosGlyph { minus, plus, money, bank, card, handle, percent, tag, check, addCircle, close };
QIcon posGlyph(PosGlyph kind, const QColor& colour, int size = 18);
QIcon posCartIcon(const QColor& colour, int size = 18);
QIcon posTerminalIcon(const QColor& colour, int size = 20);
