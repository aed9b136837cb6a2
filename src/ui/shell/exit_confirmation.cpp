/*
 * Asks in a dialog whether to leave the app and returns true only when it was accepted, which the
 * exit button does. The reason selects the message and nothing else; title, buttons and result are
 * the same for each. The function only reports the answer, so closing the app is up to the caller.
 */
#include "ui/shell/exit_confirmation.h"

#include "base/localization/translate.h"
#include "ui/theme/theme_colors.h"
#include "ui/widgets/owned_dialog.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

bool showExitConfirmation(QWidget* parent, ExitReason reason)
{
    // The widgets below get the dialog as parent, directly or through its layout, so they need no
    // deletion of their own.
    OwnedDialog<QDialog> dialog(parent);
    dialog->setObjectName(QStringLiteral("exitConfirmation"));
    const ThemeColors colours = ThemeColors::of(parent);
    auto* layout = new QVBoxLayout(dialog.get());
    auto* titleRow = new QHBoxLayout;
    auto* badge = new QLabel(QStringLiteral("⏻"), dialog.get());
    badge->setFixedSize(28, 28);
    badge->setAlignment(Qt::AlignCenter);
    QColor tint = colours.danger;
    tint.setAlphaF(0.14);
    // A radius of 14 is half of the fixed 28 pixel side, which makes the badge a circle. HexArgb
    // keeps the alpha in the colour text; a plain name() would drop it and paint the background in
    // the full danger colour, hiding the symbol.
    badge->setStyleSheet(
        QStringLiteral("color: %1; background: %2; border-radius: 14px;").arg(colours.danger.name(), tint.name(QColor::HexArgb)));
    auto* title = new QLabel(kv::t(QStringLiteral("exitAppTitle"), QStringLiteral("Exit the app?")), dialog.get());
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    titleRow->addWidget(badge);
    titleRow->addWidget(title, 1);
    layout->addLayout(titleRow);
    // Any reason other than unsavedInput gets the home-screen message.
    auto* message = new QLabel(reason == ExitReason::unsavedInput
                                   ? kv::t(QStringLiteral("exitUnsavedMessage"),
                                           QStringLiteral("What you entered and did not save will be lost."))
                                   : kv::t(QStringLiteral("exitAppMessage"),
                                           QStringLiteral("You are on the home screen. Going back again closes Kestrovan.")),
                               dialog.get());
    message->setWordWrap(true);
    layout->addWidget(message);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* cancel = new QPushButton(kv::t(QStringLiteral("cancel"), QStringLiteral("Cancel")), dialog.get());
    cancel->setFlat(true);
    auto* exit = new QPushButton(kv::t(QStringLiteral("exitApp"), QStringLiteral("Exit")), dialog.get());
    exit->setStyleSheet(QStringLiteral("background: %1; color: white;").arg(colours.danger.name()));
    QObject::connect(cancel, &QPushButton::clicked, dialog.get(), &QDialog::reject);
    QObject::connect(exit, &QPushButton::clicked, dialog.get(), &QDialog::accept);
    buttons->addWidget(cancel);
    buttons->addWidget(exit);
    layout->addLayout(buttons);
    // Escape and closing the dialog any other way answer no.
    return dialog.exec() == QDialog::Accepted;
}
