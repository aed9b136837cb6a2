/*
 * Builds a form of two text fields and hands both back together once the user confirms. ask blocks
 * in exec and then copies the texts out while the dialog is still alive; both are returned
 * untrimmed and unchecked, so judging an empty name is left to the caller.
 */
#include "features/business_list/import_database_dialog.h"

#include "base/localization/translate.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

ImportDatabaseDialog::ImportDatabaseDialog(const QString& proposedName, QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(kv::t(QStringLiteral("importDatabase"), QStringLiteral("Import Database")));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    m_name = new QLineEdit(proposedName, this);
    m_name->setObjectName(QStringLiteral("displayName"));
    form->addRow(kv::t(QStringLiteral("displayName"), QStringLiteral("Display Name")), m_name);
    // The password may stay empty, as the placeholder tells the user; Import is not held back by
    // it.
    m_password = new QLineEdit(this);
    m_password->setObjectName(QStringLiteral("databasePassword"));
    m_password->setEchoMode(QLineEdit::Password);
    m_password->setPlaceholderText(
        kv::t(QStringLiteral("leaveEmptyIfNoEncryption"), QStringLiteral("Leave empty if no encryption")));
    form->addRow(kv::t(QStringLiteral("databasePassword"), QStringLiteral("Database Password")), m_password);
    layout->addLayout(form);
    auto* buttons = new QHBoxLayout;
    auto* cancel = new QPushButton(kv::t(QStringLiteral("cancel"), QStringLiteral("Cancel")), this);
    auto* import = new QPushButton(kv::t(QStringLiteral("import"), QStringLiteral("Import")), this);
    import->setDefault(true);
    buttons->addStretch();
    buttons->addWidget(cancel);
    buttons->addWidget(import);
    layout->addLayout(buttons);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(import, &QPushButton::clicked, this, &QDialog::accept);
}

ImportDetails ImportDatabaseDialog::details() const
{
    // The order follows ImportDetails: name first, then password. Both are strings, so a swap
    // would still compile.
    return {m_name->text(), m_password->text()};
}

std::optional<ImportDetails> ImportDatabaseDialog::ask(const QString& proposedName, QWidget* parent)
{
    ImportDatabaseDialog dialog(proposedName, parent);
    // Cancel and Escape give an empty optional, so the caller can tell them from details with
    // empty texts.
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.details();
}
