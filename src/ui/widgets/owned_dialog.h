#pragma once

#include <QDialog>
#include <QPointer>

#include <utility>

// A question's dialog made on the heap as its asker's child, where a dialog on the stack would be
// freed twice: a render that deletes the asker while the question waits takes the dialog with it,
// and the answer is then "rejected", never a crash. Deleted on leaving the scope when still there.
template <class Dialog>
class OwnedDialog {
public:
    template <class... Args>
    explicit OwnedDialog(Args&&... args) : m_dialog(new Dialog(std::forward<Args>(args)...))
    {
    }
    ~OwnedDialog() { delete m_dialog.data(); }
    OwnedDialog(const OwnedDialog&) = delete;
    OwnedDialog& operator=(const OwnedDialog&) = delete;

    Dialog* get() const { return m_dialog.data(); }
    Dialog* operator->() const { return m_dialog.data(); }
    explicit operator bool() const { return !m_dialog.isNull(); }
    // The dialog's answer; rejected when it went with its asker before the answer.
    int exec() { return m_dialog ? m_dialog->exec() : int(QDialog::Rejected); }

private:
    QPointer<Dialog> m_dialog;
};
