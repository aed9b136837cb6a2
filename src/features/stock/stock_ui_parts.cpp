/*
 * Builds the labels, cards, header strips and date dialog that give the stock screens one look.
 * The helpers keep no state: each reads the theme or the widget it is given and returns a new
 * widget, layout or value. Widgets belong to the parent passed in, while titleRow returns a layout
 * that the caller still has to install.
 */
#include "features/stock/stock_ui_parts.h"

#include "base/localization/translate.h"
#include "ui/theme/theme_colors.h"
#include "ui/widgets/owned_dialog.h"

#include <QCalendarWidget>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

QString tr_(const char* key)
{
    return kv::t(QString::fromLatin1(key));
}

QString rgba(const QColor& c, int alpha)
{
    return QStringLiteral("rgba(%1,%2,%3,%4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(alpha);
}

QLabel* plainLabel(const QString& text, QWidget* parent, qreal pointSize, bool bold, const QString& colour)
{
    auto* l = new QLabel(text, parent);
    // Names and numbers from the records are shown literally; with Qt's automatic format, text
    // that looks like markup would be rendered as rich text.
    l->setTextFormat(Qt::PlainText);
    QFont f = l->font();
    // A size of 0 keeps the font's inherited size, since Qt accepts only point sizes above zero.
    if (pointSize > 0)
        f.setPointSizeF(pointSize);
    f.setBold(bold);
    l->setFont(f);
    if (!colour.isEmpty())
        l->setStyleSheet(QStringLiteral("color: %1;").arg(colour));
    return l;
}

Qt::Alignment leadingEdge(const QWidget* cell)
{
    // Direction is resolved here by hand, so AlignAbsolute is needed: without it Qt mirrors
    // AlignLeft and AlignRight in a right-to-left widget, and the AlignRight chosen for that case
    // would land on the left.
    return (cell->layoutDirection() == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignAbsolute | Qt::AlignVCenter;
}

QFrame* titledCard(const QString& icon, const QString& title, QWidget* body, QWidget* parent, QWidget* trailing)
{
    const ThemeColors colors = ThemeColors::of(parent);
    auto* card = new QFrame(parent);
    card->setObjectName(QStringLiteral("stockCard"));
    // The #stockCard selector keeps the border and background on the card itself; a bare QFrame
    // rule would also reach the labels inside, because QLabel is a QFrame.
    card->setStyleSheet(QStringLiteral("QFrame#stockCard { background: %1; border: 1px solid %2; border-radius: 10px; }")
                            .arg(colors.surface.name(), colors.border.name()));
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(14, 12, 14, 12);
    column->setSpacing(10);
    auto* head = new QHBoxLayout;
    head->addWidget(plainLabel(icon, card, 13));
    auto* caption = plainLabel(title, card, 12, true);
    caption->setObjectName(QStringLiteral("cardTitle"));
    head->addWidget(caption);
    head->addStretch();
    if (trailing) {
        // The card takes over both trailing and body, whatever parent they had, so they are
        // destroyed with it.
        trailing->setParent(card);
        head->addWidget(trailing);
    }
    column->addLayout(head);
    body->setParent(card);
    column->addWidget(body);
    return card;
}

QString underlinedFieldStyle()
{
    return themedSheet(
        QStringLiteral("QLineEdit { border: none; border-bottom: 1px solid palette(midlight); background: transparent; "
                       "padding: 3px; } QLineEdit:focus { border-bottom: 1.5px solid @accent; }"));
}

std::optional<QDate> pickCalendarDay(QWidget* parent, const QDate& start, const QDate& first, const QDate& last)
{
    OwnedDialog<QDialog> dialog(parent);
    dialog->setObjectName(QStringLiteral("datePickerDialog"));
    auto* column = new QVBoxLayout(dialog.get());
    auto* calendar = new QCalendarWidget(dialog.get());
    // The range is set before the selection, so that start is applied against the limits the
    // caller asked for.
    calendar->setMinimumDate(first);
    calendar->setMaximumDate(last);
    calendar->setSelectedDate(start);
    column->addWidget(calendar);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog.get());
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog.get(), &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog.get(), &QDialog::reject);
    // Activating a day, by double click or Enter, accepts the dialog just as the OK button does.
    QObject::connect(calendar, &QCalendarWidget::activated, dialog.get(), &QDialog::accept);
    column->addWidget(buttons);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    // The date is read while dialog is still in scope, because the calendar is its child and goes
    // with it.
    return calendar->selectedDate();
}

HeaderStrip headerStrip(const QString& name, int height, int startMargin, int endMargin, QWidget* parent)
{
    const ThemeColors colors = ThemeColors::of(parent);
    auto* frame = new QFrame(parent);
    frame->setObjectName(name);
    frame->setFixedHeight(height);
    // name serves as both object name and style selector, so it has to be a valid style-sheet
    // identifier or the rule will not match.
    frame->setStyleSheet(QStringLiteral("QFrame#%1 { background: %2; border-bottom: 1px solid %3; }")
                             .arg(name, colors.surfaceAlt.name(), colors.border.name()));
    auto* row = new QHBoxLayout(frame);
    row->setContentsMargins(startMargin, 0, endMargin, 0);
    return {frame, row};
}

QHBoxLayout* titleRow(QWidget* title, QWidget* count, QWidget* add)
{
    auto* row = new QHBoxLayout;
    row->addWidget(title);
    row->addWidget(count);
    row->addStretch();
    if (add)
        row->addWidget(add);
    return row;
}
