/*
 * Makes small Qt widgets and gives them their look through style sheets filled from a colour or
 * from the theme. The buttons take their state and a tap callback in the constructor and have no
 * setter for either, so the owner of the state decides what a tap changes and what is shown next.
 * Widgets made with a parent are owned by it, as usual in Qt.
 */
#include "features/gl/gl_widgets.h"
#include "ui/theme/theme_colors.h"

#include "base/localization/translate.h"
#include "base/solar_hijri.h"
#include "ui/widgets/app_notify.h"
#include "ui/widgets/day_time_pickers.h"
#include "ui/widgets/line_icons.h"

#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

QString glRgba(QRgb color, int alpha)
{
    // The colour's own alpha is dropped and the given one used: 0xff3366cc with 38 gives
    // "rgba(51,102,204,38)".
    const QColor c = QColor::fromRgba(color);
    return QStringLiteral("rgba(%1,%2,%3,%4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(alpha);
}

QLabel* glTextLabel(const QString& text, const QColor& colour, QWidget* parent, int pointDelta, bool bold)
{
    auto* label = new QLabel(text, parent);
    QString sheet = QStringLiteral("color: %1;").arg(colour.name());
    if (bold)
        sheet += QStringLiteral(" font-weight: 600;");
    label->setStyleSheet(sheet);
    // The step counts from the label's own font, so it follows the base size: 2 turns 9 points
    // into 11. With 0 the font is left untouched.
    if (pointDelta) {
        QFont font = label->font();
        font.setPointSizeF(font.pointSizeF() + pointDelta);
        label->setFont(font);
    }
    return label;
}

QFrame* glCard(const ThemeColors& colors, QWidget* parent)
{
    auto* card = new QFrame(parent);
    card->setObjectName(QStringLiteral("glCard"));
    // The rule names the object because QLabel is a QFrame too: a bare QFrame selector would draw
    // the border around each label inside the card.
    card->setStyleSheet(QStringLiteral("QFrame#glCard { background: %1; border: 1px solid %2; border-radius: 8px; }")
                            .arg(colors.surface.name(), colors.border.name()));
    return card;
}

QLabel* glChip(const QString& text, QRgb color, QWidget* parent)
{
    auto* chip = new QLabel(text, parent);
    // The @ tokens are resolved before the colours are filled in. Alpha 38 of 255 is about 15 %,
    // which leaves the full colour readable on its own tint.
    chip->setStyleSheet(
        themedSheet(
            QStringLiteral("QLabel { background: %1; color: %2; border-radius: 4px; padding: 1px 6px; font-size: @fontMicro; "
                           "font-weight: 600; }"))
            .arg(glRgba(color, 38), QColor::fromRgba(color).name()));
    return chip;
}

void glClearBackground(QScrollArea* area)
{
    area->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    // The viewport is a widget of its own behind the list, so clearing the area alone would still
    // leave its fill showing.
    area->viewport()->setAutoFillBackground(false);
    area->viewport()->setStyleSheet(QStringLiteral("background: transparent;"));
}

void glToast(const QString& message, bool success)
{
    AppNotifyOptions options;
    options.durationMs = AppNotify::kDefaultDurationMs;
    AppNotify::show(message, success ? AppNoteType::success : AppNoteType::error, options);
}

ExpandButton::ExpandButton(bool expanded, QRgb color, std::function<void()> onTap, QWidget* parent)
    : QToolButton(parent)
    , m_expanded(expanded)
{
    setObjectName(QStringLiteral("expandButton"));
    setCursor(Qt::PointingHandCursor);
    setFixedSize(20, 20);
    // The direction is read once from the parent; without a parent the closed arrow points right.
    const bool rtl = parent ? parent->isRightToLeft() : false;
    setText(expanded ? QStringLiteral("▾") : (rtl ? QStringLiteral("◂") : QStringLiteral("▸")));
    // One colour at three strengths: about 10 % for the fill (26 of 255), 30 % for the border (77)
    // and full for the arrow.
    setStyleSheet(
        QStringLiteral("QToolButton { background: %1; border: 1px solid %2; border-radius: 4px; color: %3; padding: 0; }")
            .arg(glRgba(color, 26), glRgba(color, 77), QColor::fromRgba(color).name()));
    // The callback lives in the connection and goes away with the button. An empty one makes the
    // tap do nothing.
    connect(this, &QToolButton::clicked, this, [onTap = std::move(onTap)] {
        if (onTap)
            onTap();
    });
}

LineTotal::LineTotal(double sum, bool debit, const QString& symbol, const ThemeColors& colors, QWidget* parent)
    : QLabel(textFor(sum, symbol), parent)
{
    setObjectName(debit ? QStringLiteral("lineTotalDebit") : QStringLiteral("lineTotalCredit"));
    // The same test as in textFor(), so a dash is muted and a sum is coloured.
    const QString colour = sum > 0.0 ? QColor::fromRgba(debit ? kDebitColor : kCreditColor).name() : colors.muted.name();
    setStyleSheet(QStringLiteral("QLabel { color: %1; font-weight: 600; }").arg(colour));
}

QString LineTotal::textFor(double sum, const QString& symbol)
{
    // 12.5 with "$" gives "$12.50"; 0 and negative sums give "-".
    return sum > 0.0 ? symbol + QString::number(sum, 'f', 2) : QStringLiteral("-");
}

SortBtn::SortBtn(bool ascending, std::function<void()> onTap, QWidget* parent)
    : QToolButton(parent)
{
    setObjectName(QStringLiteral("sortButton"));
    setCursor(Qt::PointingHandCursor);
    setText(textFor(ascending));
    setStyleSheet(themedSheet(
        QStringLiteral("QToolButton { color: @accent; border: 1px solid @accent; border-radius: 6px; padding: 4px 10px; "
                       "font-weight: 600; }")));
    connect(this, &QToolButton::clicked, this, [onTap = std::move(onTap)] {
        if (onTap)
            onTap();
    });
}

QString SortBtn::textFor(bool ascending)
{
    return ascending ? QStringLiteral("↑ ") + kv::t(QStringLiteral("sortAToZ"), QStringLiteral("A-Z"))
                     : QStringLiteral("↓ ") + kv::t(QStringLiteral("sortZToA"), QStringLiteral("Z-A"));
}

DateBtn::DateBtn(const QString& label, bool set, std::function<void()> onTap, const ThemeColors& colors, QWidget* parent)
    : QToolButton(parent)
    , m_set(set)
{
    setCursor(Qt::PointingHandCursor);
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    const QColor accent = QColor::fromRgba(accentColor);
    setIcon(calendarIcon(set ? accent : colors.muted, 14));
    setText(label);
    // In the first sheet %1 stands for both text and border, and arg() fills both places with the
    // accent. Alpha 30 of 255 tints the fill by about 12 %.
    setStyleSheet(set ? QStringLiteral("QToolButton { color: %1; background: %2; border: 1px solid %1; border-radius: 6px; "
                                       "padding: 4px 10px; font-weight: 600; }")
                            .arg(accent.name(), glRgba(accentColor, 30))
                      : QStringLiteral("QToolButton { color: %1; border: 1px solid %2; border-radius: 6px; padding: 4px 10px; }")
                            .arg(colors.text.name(), colors.border.name()));
    connect(this, &QToolButton::clicked, this, [onTap = std::move(onTap)] {
        if (onTap)
            onTap();
    });
}

// The range is the caller's choice; the edit dialog's default, for one, runs from 2000-01-01 to
// 2100-01-01.
std::optional<QDate> pickGlDate(QWidget* parent, const QDate& initial, const QDate& first, const QDate& last)
{
    return pickDayInRange(parent, initial, first, last);
}

QLineEdit* glAmountField(const QString& hint, QRgb tint, QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    edit->setPlaceholderText(hint);
    // This only hints at a number keyboard for touch input. It does not check what is typed, so
    // whoever reads the text must cope with text that is no number.
    edit->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    edit->setStyleSheet(
        QStringLiteral(
            "QLineEdit { border: none; border-bottom: 1px solid palette(mid); padding: 6px 2px; background: transparent; }"
            "QLineEdit:focus { border-bottom: 2px solid %1; }")
            .arg(QColor::fromRgba(tint).name()));
    return edit;
}

QString glHijriLine(const QDate& date)
{
    // 20 March 2024 is the first day of 1403 and reads 1 / 1 / 1403; the digits are converted
    // last, over the whole line.
    const JalaliDate day = jalaliFromGregorian(date);
    return QStringLiteral("🕓 ") + toPersianDigits(QStringLiteral("%1 / %2 / %3").arg(day.day).arg(day.month).arg(day.year));
}

// The control is moved into the new box by the layout and belongs to it from then on, so hiding
// the box hides label and control together.
QWidget* glLabeledField(QWidget* control, const QString& labelKey, QRgb iconColor, QRgb mutedColor, bool required,
                        QWidget* parent)
{
    auto* box = new QWidget(parent);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    auto* label = new QLabel(box);
    label->setTextFormat(Qt::RichText);
    // The label is rich text, so the translation is escaped. All four values go through one arg()
    // call, which keeps a percent sign in the translation from being taken for a placeholder.
    label->setText(QStringLiteral("<span style=\"color:%1\">●</span> <span style=\"color:%2; font-weight:600\">%3</span>%4")
                       .arg(QColor::fromRgba(iconColor).name(), QColor::fromRgba(mutedColor).name(),
                            kv::t(labelKey).toHtmlEscaped(),
                            required ? themedSheet(QStringLiteral("<span style=\"color:@danger\"> *</span>")) : QString()));
    column->addWidget(label);
    column->addWidget(control);
    return box;
}

QCheckBox* glCheckBox(const QString& text, QWidget* parent)
{
    auto* box = new QCheckBox(text, parent);
    // Once the indicator has its own rule, the style's native square and tick are no longer drawn;
    // the filled square alone shows that the box is checked.
    box->setStyleSheet(
        themedSheet(QStringLiteral("QCheckBox { spacing: 6px; }"
                                   "QCheckBox::indicator { width: 15px; height: 15px; border: 1px solid @slate400; "
                                   "border-radius: 3px; background: transparent; }"
                                   "QCheckBox::indicator:checked { background: @sky400; border-color: @sky400; }")));
    return box;
}
