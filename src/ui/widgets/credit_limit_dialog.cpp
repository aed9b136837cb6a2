/*
 * Builds and shows the notice that a credit sale went over the customer's limit.
 * makeCreditLimitExceededDialog takes the figures as they stand in the violation and computes none
 * itself; row sets each one beside its label and creditLimitMoney writes the amount.
 * showCreditLimitExceededDialog runs the dialog and then disposes of it. No answer is passed back,
 * as OK only closes it.
 */
#include "ui/widgets/credit_limit_dialog.h"

#include "base/domain_exceptions.h"
#include "base/localization/translate.h"
#include "ui/theme/theme_colors.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

// Adding 0.0 turns a negative zero into a plain one, so -0.0 reads "0.00" and not "-0.00". The
// user's locale plays no part: "USD" and 1234.5 give "USD 1234.50".
QString creditLimitMoney(const QString& currencyCode, double amount)
{
    return currencyCode + QLatin1Char(' ') + QString::number(amount + 0.0, 'f', 2);
}

namespace {

// The row is made without a parent; adding it to the dialog's layout hands it over. objectName
// marks the figure, not the whole row.
QWidget* row(const ThemeColors& colours, const QString& label, const QString& value, const QString& objectName,
             const QColor& valueColour)
{
    auto* line = new QWidget;
    auto* layout = new QHBoxLayout(line);
    layout->setContentsMargins(0, 2, 0, 2);
    auto* name = new QLabel(label);
    name->setStyleSheet(QStringLiteral("color: %1;").arg(colours.muted.name()));
    auto* figure = new QLabel(value);
    figure->setObjectName(objectName);
    figure->setStyleSheet(QStringLiteral("font-weight: bold; color: %1;").arg(valueColour.name()));
    layout->addWidget(name);
    layout->addStretch();
    layout->addWidget(figure);
    return line;
}

} // namespace

// The dialog is a child of context, and the caller has to show it. Its labels and button are made
// without a parent and get the dialog as theirs when they are added to its layout.
QDialog* makeCreditLimitExceededDialog(QWidget* context, const CreditLimitViolation& violation)
{
    auto* dialog = new QDialog(context);
    dialog->setObjectName(QStringLiteral("creditLimitDialog"));
    dialog->setWindowTitle(kv::t(QStringLiteral("creditLimitExceeded")));
    const ThemeColors colours = ThemeColors::of(context);
    const QColor red = QColor::fromRgba(tone::danger);
    auto* layout = new QVBoxLayout(dialog);

    auto* icon = new QLabel;
    icon->setPixmap(dialog->style()->standardIcon(QStyle::SP_MessageBoxCritical).pixmap(32, 32));
    icon->setAlignment(Qt::AlignCenter);
    layout->addWidget(icon);
    auto* title = new QLabel(kv::t(QStringLiteral("creditLimitExceeded")));
    title->setObjectName(QStringLiteral("creditLimitTitle"));
    title->setAlignment(Qt::AlignCenter);
    title->setStyleSheet(QStringLiteral("font-weight: bold;"));
    layout->addWidget(title);
    auto* message
        = new QLabel(kv::t(QStringLiteral("creditLimitExceededMsg"), {{QStringLiteral("currency"), violation.currencyCode}}));
    message->setObjectName(QStringLiteral("creditLimitMessage"));
    message->setWordWrap(true);
    message->setAlignment(Qt::AlignCenter);
    message->setStyleSheet(QStringLiteral("color: %1;").arg(colours.muted.name()));
    layout->addWidget(message);

    layout->addWidget(row(colours, kv::t(QStringLiteral("creditLimit")),
                          creditLimitMoney(violation.currencyCode, violation.limit), QStringLiteral("limitValue"), colours.text));
    layout->addWidget(row(colours, kv::t(QStringLiteral("currentBalance")),
                          creditLimitMoney(violation.currencyCode, violation.current), QStringLiteral("currentValue"),
                          colours.text));
    // Only the balance after the sale is red; the limit and the current balance keep the normal
    // text colour.
    layout->addWidget(row(colours, kv::t(QStringLiteral("afterThisSale")),
                          creditLimitMoney(violation.currencyCode, violation.projected), QStringLiteral("projectedValue"), red));

    auto* ok = new QPushButton(kv::t(QStringLiteral("ok")));
    ok->setObjectName(QStringLiteral("creditLimitOk"));
    ok->setStyleSheet(themedSheet(QStringLiteral("background: @accent; color: white; padding: 6px 24px; border-radius: 6px;")));
    QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addStretch();
    layout->addLayout(buttons);
    return dialog;
}

void showCreditLimitExceededDialog(QWidget* context, const CreditLimitViolation& violation)
{
    QDialog* dialog = makeCreditLimitExceededDialog(context, violation);
    dialog->exec();
    // Without this, each refused sale would leave a hidden dialog behind for as long as context
    // lives.
    dialog->deleteLater();
}
