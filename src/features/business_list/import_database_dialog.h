#pragma once

#include <QDialog>
#include <QString>

#include <optional>

class QLineEdit;

// What the import dialog gives back: the display name as typed and the file's password.
struct ImportDetails {
    QString name;
    QString password;
};

// Asks the display name of a database file being imported, proposed from its file name,
// and the password that opens it.
class ImportDatabaseDialog : public QDialog {
    Q_OBJECT
public:
    ImportDatabaseDialog(const QString& proposedName, QWidget* parent = nullptr);

    static std::optional<ImportDetails> ask(const QString& proposedName, QWidget* parent);

    QLineEdit* nameField() const { return m_name; }
    QLineEdit* passwordField() const { return m_password; }
    ImportDetails details() const;

private:
    QLineEdit* m_name = nullptr;
    QLineEdit* m_password = nullptr;
};
