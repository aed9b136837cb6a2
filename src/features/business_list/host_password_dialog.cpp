/*
 * Builds a small modal password form and returns the typed text, or nothing when the user backs
 * out. ask creates the dialog on the stack and reads the field after exec returns, while the
 * dialog still exists.
 */
#include "features/business_list/host_password_dialog.h"

#include "base/localization/translate.h"
#include "ui/theme/theme_colors.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

HostPasswordDialog::HostPasswordDialog(bool refusedBefore, QWidget* parent)
    : QDialog(parent)
    , m_refusedBefore(refusedBefore)
{
    const QString title = kv::t(QStringLiteral("password"), QStringLiteral("Password"));
    setWindowTitle(title);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("🔒 ") + title, this));
    // Without an earlier refusal the label is not created at all, so a lookup of "refusal" by
    // object name finds nothing.
    if (refusedBefore) {
        auto* refusal = new QLabel(kv::t(QStringLiteral("incorrectPassword"), QStringLiteral("Incorrect password.")), this);
        refusal->setObjectName(QStringLiteral("refusal"));
        refusal->setStyleSheet(themedSheet(QStringLiteral("color:@dangerStrong;")));
        layout->addWidget(refusal);
    }
    m_field = new QLineEdit(this);
    m_field->setEchoMode(QLineEdit::Password);
    m_field->setPlaceholderText(title);
    layout->addWidget(m_field);
    auto* buttons = new QHBoxLayout;
    auto* cancel = new QPushButton(kv::t(QStringLiteral("cancel"), QStringLiteral("Cancel")), this);
    auto* connectButton = new QPushButton(kv::t(QStringLiteral("connect"), QStringLiteral("Connect")), this);
    connectButton->setDefault(true);
    buttons->addStretch();
    buttons->addWidget(cancel);
    buttons->addWidget(connectButton);
    layout->addLayout(buttons);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(connectButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_field, &QLineEdit::returnPressed, this, &QDialog::accept);
    m_field->setFocus();
}

QString HostPasswordDialog::password() const
{
    return m_field->text();
}

std::optional<QString> HostPasswordDialog::ask(bool refusedBefore, QWidget* parent)
{
    HostPasswordDialog dialog(refusedBefore, parent);
    // Cancel, Escape and closing the window all end here. The empty optional differs from an empty
    // string, which means that Connect was pressed on an empty field.
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.password();
}
