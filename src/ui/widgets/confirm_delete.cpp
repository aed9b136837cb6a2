/*
 * Asks for confirmation in a modal dialog and returns the answer, after a permission test that can
 * refuse before a widget is made. Both buttons only end the dialog; its result code becomes the
 * return value.
 */
#include "ui/widgets/confirm_delete.h"

#include "base/localization/translate.h"
#include "ui/theme/theme_colors.h"
#include "ui/widgets/owned_dialog.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

// An empty guard skips the permission test and goes straight to the question. A false result does
// not tell a refused right from a cancelled dialog.
bool confirmDeleteAction(QWidget* parent, const QString& message, const QString& title, const PermissionTest& guard,
                         const ConfirmDeleteLabels& labels)
{
    // Cancelling and voiding also need the delete right.
    if (guard && !guard(QString(), 'd'))
        return false;

    OwnedDialog<QDialog> dialog(parent);
    dialog->setObjectName(QStringLiteral("confirmDeleteDialog"));
    dialog->setWindowTitle(title);
    dialog->setStyleSheet(QStringLiteral("QDialog { background: palette(base); border: 1px solid palette(dark); }"));
    auto* layout = new QVBoxLayout(dialog.get());
    auto* heading = new QLabel(title, dialog.get());
    heading->setObjectName(QStringLiteral("title"));
    heading->setStyleSheet(QStringLiteral("font-weight: bold;"));
    layout->addWidget(heading);
    auto* body = new QLabel(message, dialog.get());
    body->setObjectName(QStringLiteral("message"));
    // Together with the maximum width below, a long message grows downwards instead of stretching
    // the dialog.
    body->setWordWrap(true);
    body->setMaximumWidth(420);
    body->setStyleSheet(QStringLiteral("color: palette(mid);"));
    layout->addWidget(body);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    // Only an absent label falls back to the translated word; one that is set but empty is used as
    // it is.
    auto* cancel
        = new QPushButton(labels.cancelLabel.value_or(kv::t(QStringLiteral("cancel"), QStringLiteral("Cancel"))), dialog.get());
    cancel->setObjectName(QStringLiteral("cancel"));
    cancel->setFlat(true);
    cancel->setStyleSheet(QStringLiteral("color: palette(mid);"));
    auto* confirm
        = new QPushButton(labels.confirmLabel.value_or(kv::t(QStringLiteral("delete"), QStringLiteral("Delete"))), dialog.get());
    confirm->setObjectName(QStringLiteral("confirm"));
    confirm->setStyleSheet(themedSheet(
        QStringLiteral("QPushButton { background: @dangerStrong; color: white; border-radius: 6px; padding: 6px 14px; }")));
    buttons->addWidget(cancel);
    buttons->addWidget(confirm);
    layout->addLayout(buttons);
    QObject::connect(cancel, &QPushButton::clicked, dialog.get(), &QDialog::reject);
    QObject::connect(confirm, &QPushButton::clicked, dialog.get(), &QDialog::accept);

    // Blocks in an event loop of its own until the dialog ends. Escape and the window's close
    // button reject it, so they count as no.
    return dialog.exec() == QDialog::Accepted;
}
