#pragma once

#include "ui/theme/theme_colors.h"

#include <QDate>
#include <QFrame>
#include <QLabel>
#include <QToolButton>

#include <functional>
#include <optional>

class QCheckBox;
class QLineEdit;
class QScrollArea;
class QWidget;

// Pieces the ledger screens share.

// The colour as a style-sheet rgba() with the alpha given out of 255.
QString glRgba(QRgb color, int alpha);
// A label in a colour, its font grown by pointDelta points and semi-bold when asked.
QLabel* glTextLabel(const QString& text, const QColor& colour, QWidget* parent, int pointDelta = 0, bool bold = false);
// A bordered card on the surface colour.
QFrame* glCard(const ThemeColors& colors, QWidget* parent);
// A small rounded label in a colour on its own tint.
QLabel* glChip(const QString& text, QRgb color, QWidget* parent);
// A scrolled list drawn on whatever lies under it, not on the window colour.
void glClearBackground(QScrollArea* area);
// A success or an error note of 4 seconds.
void glToast(const QString& message, bool success);

// The toggle of a tree row: a down arrow when open, a chevron toward the text's end when shut.
class ExpandButton : public QToolButton {
    Q_OBJECT
public:
    ExpandButton(bool expanded, QRgb color, std::function<void()> onTap, QWidget* parent = nullptr);
    bool expanded() const { return m_expanded; }

private:
    bool m_expanded;
};

// The debit or credit total of one entry in the journal list: the symbol right before the sum,
// blue for debits and red for credits, "-" in the muted colour when there is nothing.
class LineTotal : public QLabel {
    Q_OBJECT
public:
    static constexpr QRgb kDebitColor = hue::ledgerBlue;
    static constexpr QRgb kCreditColor = hue::ledgerRed;
    LineTotal(double sum, bool debit, const QString& symbol, const ThemeColors& colors, QWidget* parent = nullptr);
    static QString textFor(double sum, const QString& symbol);
};

// The direction toggle of the journal list: "A–Z" with an upward arrow, "Z–A" with a downward one.
class SortBtn : public QToolButton {
    Q_OBJECT
public:
    SortBtn(bool ascending, std::function<void()> onTap, QWidget* parent = nullptr);
    static QString textFor(bool ascending);
};

// A date filter button: a calendar icon and the label, highlighted while its date is set.
class DateBtn : public QToolButton {
    Q_OBJECT
public:
    DateBtn(const QString& label, bool set, std::function<void()> onTap, const ThemeColors& colors, QWidget* parent = nullptr);
    bool isSet() const { return m_set; }

private:
    bool m_set;
};

// An amount input of the voucher forms: a hint, an underline drawn in the tint while focused.
QLineEdit* glAmountField(const QString& hint, QRgb tint, QWidget* parent);
// "🕓 " and day / month / year of the Solar Hijri date, in Persian digits.
QString glHijriLine(const QDate& date);
// A small label row above a control: a dot in the icon colour, the translated label in the
// muted colour and a red " *" for a required field.
QWidget* glLabeledField(QWidget* control, const QString& labelKey, QRgb iconColor, QRgb mutedColor, bool required,
                        QWidget* parent);

// A check box whose square shows on light and dark cards alike.
QCheckBox* glCheckBox(const QString& text, QWidget* parent);

// A modal calendar between the given days; none when cancelled.
std::optional<QDate> pickGlDate(QWidget* parent, const QDate& initial, const QDate& first, const QDate& last);
