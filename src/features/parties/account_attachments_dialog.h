#pragma once

#include "features/parties/account_attachments_state.h"

#include <QDialog>

#include <functional>

class QPushButton;
class QVBoxLayout;

// The attachments of one account: the list, an add button with the add right and a bin per line
// with the delete right. A tap on a line previews the attachment; its open button hands it to the
// system's application.
class AccountAttachmentsDialog : public QDialog {
    Q_OBJECT
public:
    struct Hooks {
        // The picked file's path, empty when cancelled.
        std::function<QString(QWidget* parent)> pickFile;
        std::function<bool(QWidget* parent, const QString& message, const QString& title)> confirmDelete;
        // Hands a written file of an accepted kind to the system's handler; false when it could not.
        std::function<bool(const QString& path)> openFile;
        // Where to save an attachment of another kind, empty when cancelled.
        std::function<QString(QWidget* parent, const QString& suggestedName)> saveAs;
        // The temporary folder opened attachments go under.
        QString tempRoot;
        // Shows a stored file in the preview; the shared preview dialog when empty.
        std::function<void(QWidget* parent, const QString& dataBase64, const QString& fileName)> preview;
    };

    AccountAttachmentsDialog(AccountAttachmentsState& state, Hooks hooks, QWidget* parent = nullptr);

    void pickAndAdd();
    // A tap on a line: the file in the preview.
    void previewAttachment(const AccountAttachment& row);
    // The line's open button: the file straight to the system's handler.
    void openAttachment(const AccountAttachment& row);
    void deleteAttachment(const QString& id);
    QWidget* body() const { return m_body; }

private:
    void refresh();

    AccountAttachmentsState& m_state;
    Hooks m_hooks;
    QVBoxLayout* m_layout = nullptr;
    QWidget* m_body = nullptr;
};
