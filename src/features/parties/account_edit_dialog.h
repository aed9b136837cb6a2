#pragma once

#include "features/parties/account_edit_dialog_state.h"

#include <QDialog>

#include <memory>

class QComboBox;
class QLineEdit;
class QPushButton;
class QVBoxLayout;
class ObRow;
class PermissionState;

// The account page's edit dialog over its plain state: it only collects; the caller saves
// after it has closed with true.
class AccountEditDialog : public QDialog {
    Q_OBJECT
public:
    AccountEditDialog(AccountEditDialogState& state, const QString& typeLabel, QWidget* parent = nullptr);

    void rebuild();
    QLineEdit* nameField() const { return m_name; }
    QLineEdit* phoneField() const { return m_phone; }
    QComboBox* groupChooser() const { return m_group; }
    const QList<ObRow*>& openingRows() const { return m_openingRows; }
    const QList<ObRow*>& limitRows() const { return m_limitRows; }
    QPushButton* saveButton() const { return m_save; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QWidget* rowsSection(bool opening);

    AccountEditDialogState& m_state;
    QVBoxLayout* m_bodyLayout = nullptr;
    QWidget* m_body = nullptr;
    QLineEdit* m_name = nullptr;
    QLineEdit* m_phone = nullptr;
    QComboBox* m_group = nullptr;
    QList<ObRow*> m_openingRows;
    QList<ObRow*> m_limitRows;
    QPushButton* m_save = nullptr;
};

// The whole flow from the account page: the edit right, the account read, the dialog, and
// the save once it closed with true (a failure shown as "errorSaving"). True when saved.
// runDialog stands in for exec() in tests.
bool editAccount(QWidget* context, const PartiesEnvironment& env, const QString& module, const QString& accountId,
                 const QString& typeLabel, const std::function<bool(AccountEditDialog&)>& runDialog = {});
