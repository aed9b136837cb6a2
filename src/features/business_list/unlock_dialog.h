#pragma once

#include "platform/business_files/account_meta.h"

#include <QDialog>

#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class QToolButton;

// Asks for the password of one business. It checks only that something was typed; whether
// it is right shows when the file is opened with it.
class UnlockDialog : public QDialog {
    Q_OBJECT
public:
    // What the password is asked for: opening the business, or checking its file before it
    // is deleted or pointed at.
    enum class Purpose { unlock, deleteBusiness, checkFile };

    // After wrong passwords the field waits waitSeconds, counting down, before it takes one.
    explicit UnlockDialog(const AccountMeta& meta, QWidget* parent = nullptr, Purpose purpose = Purpose::unlock,
                          int waitSeconds = 0);

    // The password exactly as typed, or nothing when cancelled.
    static std::optional<QString> ask(const AccountMeta& meta, QWidget* parent, Purpose purpose = Purpose::unlock,
                                      int waitSeconds = 0);
    QString password() const;
    bool hasError() const { return m_error; }
    QLineEdit* field() const { return m_field; }
    int secondsLeft() const { return m_secondsLeft; }
    // The count-down's line, empty once the wait is over.
    QString waitText() const;

public slots:
    void submit();

private:
    void updateBorder();
    void showWait();

    QLineEdit* m_field = nullptr;
    QToolButton* m_eye = nullptr;
    QPushButton* m_submit = nullptr;
    QLabel* m_wait = nullptr;
    QTimer* m_countDown = nullptr;
    int m_secondsLeft = 0;
    bool m_error = false;
};
