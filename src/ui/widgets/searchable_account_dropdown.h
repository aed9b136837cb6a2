#pragma once

#include "ui/theme/theme_colors.h"
#include "ui/state/account_dropdown_state.h"

#include <QColor>
#include <QLineEdit>

#include <functional>
#include <optional>

class FloatingPanel;
class QListWidget;

struct SearchableAccountDropdownOptions {
    QString hintText;
    QColor accentColor = QColor::fromRgba(::accentColor);
    bool allowClear = false;
    QString clearLabel = QStringLiteral("— None —");
};

// Picks one party account by a fragment of its name or phone. The owner keeps the chosen id
// and hands it back with setValue after onChanged (none when the clear row was picked).
class SearchableAccountDropdown : public QLineEdit {
    Q_OBJECT
public:
    explicit SearchableAccountDropdown(SearchableAccountDropdownOptions options, QWidget* parent = nullptr);
    ~SearchableAccountDropdown() override;

    void setAccounts(QList<PickableAccount> accounts, std::optional<QString> value);
    void setValue(std::optional<QString> value);
    std::optional<QString> value() const { return m_value; }
    void setOnChanged(std::function<void(std::optional<QString>)> onChanged) { m_onChanged = std::move(onChanged); }

    const AccountDropdownState& state() const { return m_state; }
    QList<int> results() const { return AccountDropdownState::results(m_accounts, m_state.query()); }
    bool isListOpen() const;
    QListWidget* list() const { return m_list; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void refreshList();
    void closeList();
    void commitActive();
    void pickRow(int row);
    void highlightRow(int row);
    QString selectedNameText() const;

    SearchableAccountDropdownOptions m_options;
    AccountDropdownState m_state;
    std::function<void(std::optional<QString>)> m_onChanged;
    QList<PickableAccount> m_accounts;
    std::optional<QString> m_value;
    FloatingPanel* m_panel = nullptr;
    QListWidget* m_list = nullptr;
};
