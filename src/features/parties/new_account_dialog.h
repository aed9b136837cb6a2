#pragma once

#include "features/parties/new_account_dialog_state.h"

#include <QDialog>

#include <functional>
#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;
class ObRow;

// The party account form over its plain state: a new account of any type, or an edit.
class NewAccountDialog : public QDialog {
    Q_OBJECT
public:
    using OnSaved = std::function<void(const QString& accountId, const QString& coaAccountId)>;
    // Opens the group form for a type; the new group's id, none when cancelled.
    using AddGroup = std::function<std::optional<QString>(QWidget* parent, const QString& type)>;

    NewAccountDialog(NewAccountDialogState::Options options, OnSaved onSaved, AddGroup addGroup = {}, QWidget* parent = nullptr);
    ~NewAccountDialog() override;

    NewAccountDialogState& state() { return *m_state; }
    void submit();
    // Draws the type-dependent sections again from the state.
    void rebuild();

    QLabel* titleLabel() const { return m_title; }
    QComboBox* typeChooser() const { return m_typeChooser; }
    QLabel* nameCaption() const { return m_nameCaption; }
    QLineEdit* nameField() const { return m_name; }
    QLineEdit* phoneField() const { return m_phone; }
    QLineEdit* emailField() const { return m_email; }
    QLineEdit* addressField() const { return m_address; }
    QLineEdit* accountNumberField() const { return m_accountNumber; }
    QComboBox* groupChooser() const { return m_group; }
    QPushButton* primaryButton() const { return m_primary; }
    const QList<ObRow*>& creditRows() const { return m_creditRows; }
    const QList<ObRow*>& openingRows() const { return m_openingRows; }
    QPushButton* addCreditButton() const { return m_addCredit; }
    QPushButton* addOpeningButton() const { return m_addOpening; }
    QLabel* openingHint() const { return m_openingHint; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void refreshPrimary();
    QWidget* rowsSection(NewAccountDialogState::RowList list);

    std::unique_ptr<NewAccountDialogState> m_state;
    OnSaved m_onSaved;
    AddGroup m_addGroup;
    QVBoxLayout* m_bodyLayout = nullptr;
    QWidget* m_body = nullptr;
    QLabel* m_title = nullptr;
    QComboBox* m_typeChooser = nullptr;
    QLabel* m_nameCaption = nullptr;
    QLineEdit* m_name = nullptr;
    QLineEdit* m_phone = nullptr;
    QLineEdit* m_email = nullptr;
    QLineEdit* m_address = nullptr;
    QLineEdit* m_accountNumber = nullptr;
    QComboBox* m_group = nullptr;
    QList<ObRow*> m_creditRows;
    QList<ObRow*> m_openingRows;
    QPushButton* m_addCredit = nullptr;
    QPushButton* m_addOpening = nullptr;
    QLabel* m_openingHint = nullptr;
    QPushButton* m_primary = nullptr;
};

// Opens the form and waits for it; the ids after a save, none when closed without one.
std::optional<CreatedPartyAccount> showNewAccountDialog(QWidget* context, const PartiesEnvironment& env,
                                                        const std::optional<QString>& type,
                                                        const std::optional<Account>& existing = std::nullopt);
