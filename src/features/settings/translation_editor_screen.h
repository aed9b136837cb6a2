#pragma once

#include "features/settings/settings_environment.h"

#include <QWidget>

class ListPager;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;
class TranslationEditorState;

// The full page on which the texts of one language are edited, fifteen keys a page, with a
// search over the keys; back to the settings page. Read-only without the edit right.
class TranslationEditorScreen : public QWidget {
    Q_OBJECT
public:
    TranslationEditorScreen(SettingsEnvironment env, QString languageCode, QWidget* parent = nullptr);
    TranslationEditorState& state() const { return *m_state; }
    QLineEdit* searchField() const { return m_search; }
    QPushButton* saveButton() const { return m_save; }

private:
    void rebuild();

    SettingsEnvironment m_env;
    TranslationEditorState* m_state = nullptr;
    QLabel* m_title = nullptr;
    QLabel* m_count = nullptr;
    QPushButton* m_save = nullptr;
    QLineEdit* m_search = nullptr;
    QWidget* m_banner = nullptr;
    QLabel* m_missing = nullptr;
    QVBoxLayout* m_rows = nullptr;
    QVBoxLayout* m_pagerHolder = nullptr;
};
