#pragma once

#include <QDialog>

#include <functional>
#include <optional>

class QPushButton;
class QVBoxLayout;

// The frame of every dialog that adds one record from inside another form: a bold title, the
// caller's fields, Cancel and Create. The record is written once; a refusal or a failure is told
// and the dialog stays open with what was typed.
class QuickCreateDialog : public QDialog {
    Q_OBJECT
public:
    bool isSaving() const { return m_saving; }
    bool isDone() const { return m_done; }

protected:
    QuickCreateDialog(const QString& title, int maxWidth, QWidget* parent);

    // Where the subclass puts its fields, between the title and the buttons.
    QVBoxLayout* body() const { return m_body; }
    QPushButton* createButton() const { return m_create; }
    // The field that takes the focus when the dialog shows.
    void setFirstField(QWidget* field) { m_firstField = field; }

    // refusal answers the text to show when the input cannot be saved, or none; write stores the
    // record and keeps what it returned. A second call after success does nothing.
    void submit(const std::function<std::optional<QString>()>& refusal, const std::function<void()>& write);

    void showEvent(QShowEvent* event) override;

private:
    void setSaving(bool saving);

    QVBoxLayout* m_body = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_create = nullptr;
    QWidget* m_firstField = nullptr;
    bool m_saving = false;
    bool m_done = false;
};
