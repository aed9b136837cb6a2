#pragma once

#include "database/app_database.h"
#include "features/settings/settings_environment.h"
#include "features/settings/shortcuts_model.h"

#include <QDialog>
#include <QLabel>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class LanguagesCardState;
class QCheckBox;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

// The advanced section's cards: the keyboard shortcuts with their capture dialog and the
// built-in keys, and the interface languages with their add dialog.

// A small bordered key label.
class _KeyCap : public QLabel {
    Q_OBJECT
public:
    explicit _KeyCap(const QString& text, QWidget* parent = nullptr);
};

// The dialog that takes the next key combination for one action. It closes with none
// (cancelled, Escape, a press outside), the clear marker, or the new binding.
class _KeyCaptureDialog : public QDialog {
    Q_OBJECT
public:
    _KeyCaptureDialog(const ShortcutAction& action, std::optional<KeyBinding> current, ShortcutMap others,
                      QWidget* parent = nullptr);
    const KeyCaptureState& state() const { return m_state; }
    const std::optional<KeyBinding>& result() const { return m_result; }
    QWidget* captureBox() const { return m_box; }
    QPushButton* saveButton() const { return m_save; }
    QPushButton* clearButton() const { return m_clear; }

signals:
    void chosen(const std::optional<KeyBinding>& result);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void refresh();
    void finish(std::optional<KeyBinding> result);

    KeyCaptureState m_state;
    std::optional<KeyBinding> m_result;
    bool m_finished = false;
    QWidget* m_box = nullptr;
    QLabel* m_shown = nullptr;
    QLabel* m_refusal = nullptr;
    QPushButton* m_save = nullptr;
    QPushButton* m_clear = nullptr;
};

// The keyboard shortcuts card and, below it, the built-in keys card.
class _ShortcutsTab : public QWidget {
    Q_OBJECT
public:
    explicit _ShortcutsTab(SettingsEnvironment env, QWidget* parent = nullptr);
    ShortcutsCardState& state() const { return *m_state; }
    // Opens the capture dialog for an action (the tests reach it from here).
    _KeyCaptureDialog* rebind(const QString& actionId);

private:
    void rebuild();

    ShortcutsCardState* m_state = nullptr;
    QVBoxLayout* m_rows = nullptr;
    QPushButton* m_restore = nullptr;
};

// The languages card and the add button below it.
class _LanguagesTab : public QWidget {
    Q_OBJECT
public:
    explicit _LanguagesTab(SettingsEnvironment env, QWidget* parent = nullptr);
    LanguagesCardState& state() const { return *m_state; }
    // Guards the right, then opens the add dialog; none when refused.
    QDialog* _showAddLanguageDialog();
    // Guards the right, then asks; a yes deletes the language with its texts.
    void _confirmDeleteLanguage(const Language& language);

private:
    void rebuild();
    QWidget* _langRow(const Language& language);

    LanguagesCardState* m_state = nullptr;
    QVBoxLayout* m_body = nullptr;
    QPushButton* m_add = nullptr;
};

// The add dialog: code, English name, native name, flag and the right-to-left switch.
class _AddLanguageDialog : public QDialog {
    Q_OBJECT
public:
    explicit _AddLanguageDialog(LanguagesCardState* state, QWidget* parent = nullptr);
    QLineEdit* codeField() const { return m_code; }
    QLineEdit* englishField() const { return m_english; }
    QLineEdit* nativeField() const { return m_native; }
    QLineEdit* flagField() const { return m_flag; }
    QCheckBox* rtlSwitch() const { return m_rtl; }
    QPushButton* createButton() const { return m_create; }
    QLabel* refusalLabel() const { return m_refusal; }

private:
    QPointer<LanguagesCardState> m_state;
    QLineEdit* m_code = nullptr;
    QLineEdit* m_english = nullptr;
    QLineEdit* m_native = nullptr;
    QLineEdit* m_flag = nullptr;
    QCheckBox* m_rtl = nullptr;
    QPushButton* m_create = nullptr;
    QLabel* m_refusal = nullptr;
};
