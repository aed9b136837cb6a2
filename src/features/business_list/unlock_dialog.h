#pragma once

#include "platform/business_files/account_meta.h"

#include <QDialog>

#include <optional>

class QLineEdit;
class QToolButton;

// Asks for the password of one business. It checks only that something was typed; whether
// it is right shows when the file is opened with it.
class UnlockDialog : public QDialog {
    Q_OBJECT
public:
    explicit UnlockDialog(const AccountMeta& meta, QWidget* parent = nullptr);

    // The password exactly as typed, or nothing when cancelled.
    static std::optional<QString> ask(const AccountMeta& meta, QWidget* parent);
    QString password() const;
    bool hasError() const { return m_error; }
    QLineEdit* field() const { return m_field; }

public slots:
    void submit();

private:
    void updateBorder();

    QLineEdit* m_field = nullptr;
    QToolButton* m_eye = nullptr;
    bool m_error = false;
};
