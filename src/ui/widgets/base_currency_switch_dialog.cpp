/*
 * Builds a modal question from prepared texts, runs it and turns the dialog's result into a bool.
 * Texts, including the button captions, come from baseCurrencySwitchText, so this code handles
 * layout and style only. The rate is passed on to that function and not used otherwise.
 */
#include "ui/widgets/base_currency_switch_dialog.h"

#include "ui/state/base_currency_switch_text.h"
#include "ui/theme/theme_colors.h"
#include "ui/widgets/owned_dialog.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

bool confirmBaseCurrencySwitch(QWidget* parent, const QString& newCode, const QString& oldCode, double rate)
{
    const BaseCurrencySwitchText text = baseCurrencySwitchText(newCode, oldCode, rate);
    OwnedDialog<QDialog> dialog(parent);
    dialog->setObjectName(QStringLiteral("baseCurrencySwitchDialog"));
    dialog->setWindowTitle(text.title);
    dialog->setMaximumWidth(420);
    const ThemeColors colours = ThemeColors::of(dialog.get());
    auto* layout = new QVBoxLayout(dialog.get());
    // Labels are added to the layout in call order, which is their order from top to bottom. An
    // empty style leaves the label with its inherited look.
    const auto addLabel = [&](const QString& name, const QString& content, const QString& style) {
        auto* label = new QLabel(content, dialog.get());
        label->setObjectName(name);
        label->setWordWrap(true);
        label->setStyleSheet(style);
        layout->addWidget(label);
    };
    addLabel(QStringLiteral("title"), text.title, themedSheet(QStringLiteral("font-weight: bold; font-size: @fontSubtitle;")));
    addLabel(QStringLiteral("message"), text.message, QString());
    // The sheet is themed while %1 is still in it; arg then puts in the muted colour.
    addLabel(QStringLiteral("keepsInvoices"), text.keepsInvoices,
             themedSheet(QStringLiteral("color: %1; font-size: @fontCaption;")).arg(colours.muted.name()));

    auto* buttons = new QHBoxLayout;
    // The stretch takes the spare width and pushes both buttons to the end side.
    buttons->addStretch();
    auto* cancel = new QPushButton(text.cancel, dialog.get());
    cancel->setObjectName(QStringLiteral("cancel"));
    cancel->setFlat(true);
    auto* confirm = new QPushButton(text.confirm, dialog.get());
    confirm->setObjectName(QStringLiteral("confirm"));
    confirm->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border-radius: 6px; padding: 6px 14px; }")
                               .arg(QColor(accentColor).name()));
    buttons->addWidget(cancel);
    buttons->addWidget(confirm);
    layout->addLayout(buttons);
    QObject::connect(cancel, &QPushButton::clicked, dialog.get(), &QDialog::reject);
    QObject::connect(confirm, &QPushButton::clicked, dialog.get(), &QDialog::accept);
    // Closing by Escape or the window's close button rejects the dialog, so it counts as no.
    return dialog.exec() == QDialog::Accepted;
}
