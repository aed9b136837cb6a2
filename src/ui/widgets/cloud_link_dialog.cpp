/*
 * Builds a dialog that passes an e-mail address and a password to the given link function and
 * waits for its answer through a callback. While the answer is pending the fields and the submit
 * button are disabled. A refusal enables them again and appears under the fields; a success
 * notifies and accepts the dialog. The dialog can be had unshown, or opened at once in a form that
 * deletes itself.
 */
#include "ui/widgets/cloud_link_dialog.h"

#include "base/localization/translate.h"
#include "ui/theme/theme_colors.h"
#include "ui/widgets/app_notify.h"
#include "ui/widgets/dialog_parts.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

// Returns the dialog unshown and without WA_DeleteOnClose, so the caller decides how it is shown
// and when it is deleted; otherwise it lives until context is destroyed.
QDialog* makeCloudLinkDialog(QWidget* context, CloudLinkRequest link)
{
    auto* dialog = new QDialog(context);
    dialog->setObjectName(QStringLiteral("cloudLinkDialog"));
    dialog->setWindowTitle(kv::t(QStringLiteral("linkToCloud")));
    dialog->setMinimumWidth(400);
    const ThemeColors colours = ThemeColors::of(dialog);
    auto* column = new QVBoxLayout(dialog);
    column->setContentsMargins(24, 20, 24, 20);
    column->setSpacing(10);
    auto* heading = new QLabel(kv::t(QStringLiteral("linkToCloud")), dialog);
    QFont bold = heading->font();
    bold.setBold(true);
    bold.setPixelSize(16);
    heading->setFont(bold);
    column->addWidget(heading);
    auto* hint = new QLabel(kv::t(QStringLiteral("linkToCloudHint")), dialog);
    hint->setWordWrap(true);
    hint->setStyleSheet(QStringLiteral("color: %1;").arg(colours.muted.name()));
    column->addWidget(hint);
    auto* email = new QLineEdit(dialog);
    email->setObjectName(QStringLiteral("linkEmail"));
    email->setPlaceholderText(kv::t(QStringLiteral("email")));
    column->addWidget(email);
    auto* password = new QLineEdit(dialog);
    password->setObjectName(QStringLiteral("linkPassword"));
    password->setPlaceholderText(kv::t(QStringLiteral("password")));
    password->setEchoMode(QLineEdit::Password);
    column->addWidget(password);
    auto* refusal = new QLabel(dialog);
    refusal->setObjectName(QStringLiteral("linkRefusal"));
    refusal->setWordWrap(true);
    refusal->setStyleSheet(QStringLiteral("color: %1;").arg(colours.danger.name()));
    // A hidden widget takes no room in the layout, so the dialog starts without a gap above the
    // buttons.
    refusal->hide();
    column->addWidget(refusal);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* cancel = new QPushButton(kv::t(QStringLiteral("cancel")), dialog);
    cancel->setObjectName(QStringLiteral("linkCancel"));
    cancel->setStyleSheet(themedSheet(QStringLiteral("QPushButton { background: transparent; color: %1; border: 1px solid %2;"
                                                     " border-radius: 6px; padding: 6px 18px; }"))
                              .arg(colours.text.name(), colours.border.name()));
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    auto* submit = new QPushButton(kv::t(QStringLiteral("linkToCloud")), dialog);
    submit->setObjectName(QStringLiteral("linkSubmit"));
    // Return in either field presses the default button, so the keyboard takes the same path as a
    // click.
    submit->setDefault(true);
    submit->setStyleSheet(themedSheet(QStringLiteral("QPushButton { background: @accent; color: white; border: none;"
                                                     " border-radius: 6px; padding: 6px 18px; font-weight: 600; }"
                                                     " QPushButton:disabled { background: @accentTint; }")));
    buttons->addWidget(cancel);
    buttons->addWidget(submit);
    column->addLayout(buttons);

    // Captures by value because this function has returned by the time of a click; link is copied
    // in along with the widget pointers.
    QObject::connect(submit, &QPushButton::clicked, dialog, [=] {
        // An address of nothing but spaces counts as empty. The password is neither trimmed for
        // the test nor for sending, since spaces can belong to it.
        const QString address = email->text().trimmed();
        if (address.isEmpty() || password->text().isEmpty()) {
            refusal->setText(kv::t(QStringLiteral("required")));
            refusal->show();
            dialog->adjustSize();
            return;
        }
        refusal->hide();
        // Disabled before the call, not after it: link may answer at once from inside the call,
        // and disabling afterwards would lock the fields again after a refusal. It also keeps a
        // second press from sending a second request.
        submit->setEnabled(false);
        email->setEnabled(false);
        password->setEnabled(false);
        QPointer<QDialog> self(dialog);
        // Testing self covers the other pointers as well, since those widgets are children of the
        // dialog and die with it. An answer that comes after its destruction is dropped without a
        // notification.
        link(address, password->text(), [self, submit, email, password, refusal](std::optional<QString> error) {
            // The answer may come after the dialog was closed.
            if (!self)
                return;
            if (!error) {
                AppNotify::success(kv::t(QStringLiteral("linkedToCloud")));
                self->accept();
                return;
            }
            // The entered texts are kept, so the user can correct one and submit again.
            submit->setEnabled(true);
            email->setEnabled(true);
            password->setEnabled(true);
            refusal->setText(*error);
            refusal->show();
            self->adjustSize(); // room for the refusal's lines
        });
    });
    return dialog;
}

void openCloudLinkDialog(QWidget* context, CloudLinkRequest link)
{
    QDialog* dialog = makeCloudLinkDialog(context, std::move(link));
    // open returns at once and nobody keeps the pointer, so the dialog has to delete itself
    // however it is closed.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
}
