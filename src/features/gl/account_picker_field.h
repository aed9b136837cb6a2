#pragma once

#include "features/gl/account_picker_state.h"

#include <QColor>
#include <QLineEdit>
#include <QPointer>

#include <functional>

class FloatingPanel;
class QLabel;
class QScrollArea;
class QVBoxLayout;

// The account field of the voucher form and the edit dialog: type part of a code or name, walk
// the at most eight matches with the arrows, pick with Enter or a click. The owner keeps the
// choice; the field tells it each pick.
class AccountPickerField : public QLineEdit {
    Q_OBJECT
public:
    struct Options {
        QColor accent;
        std::function<void(const QString& coaAccountId)> onChanged;
        std::function<void()> onPicked; // after a pick: the form moves the focus on
        std::function<void()> onCreate; // shows an add button when given
        bool dark = false;
    };

    AccountPickerField(std::vector<JournalPickableAccount> accounts, std::optional<QString> selectedId, Options options,
                       QWidget* parent = nullptr);
    ~AccountPickerField() override;

    // The owner's new list or choice; while the field has the focus the typed text stays.
    void setAccounts(std::vector<JournalPickableAccount> accounts, std::optional<QString> selectedId);

    const AccountPickerState& state() const { return m_state; }
    bool isListOpen() const;
    QList<QWidget*> rows() const { return m_rows; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void showList();
    void hideList();
    void pick(int position);
    void keepActiveInView();

    AccountPickerState m_state;
    Options m_options;
    void ensurePanel();

    QPointer<FloatingPanel> m_panel; // on the window, made at the first opening
    QScrollArea* m_scroll = nullptr;
    QWidget* m_listBody = nullptr;
    QVBoxLayout* m_listLayout = nullptr;
    QList<QWidget*> m_rows;
    bool m_settingText = false;
};
