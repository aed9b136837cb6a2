#pragma once

#include <QDialog>

#include <optional>

class QLineEdit;

// Asks the password of a business served on the local network. Connect and Enter return the
// text as typed, an empty one too; after a refused password it says so above the field.
class HostPasswordDialog : public QDialog {
    Q_OBJECT
public:
    explicit HostPasswordDialog(bool refusedBefore, QWidget* parent = nullptr);

    static std::optional<QString> ask(bool refusedBefore, QWidget* parent);

    QLineEdit* field() const { return m_field; }
    QString password() const;
    bool showsRefusal() const { return m_refusedBefore; }

private:
    bool m_refusedBefore;
    QLineEdit* m_field = nullptr;
};
