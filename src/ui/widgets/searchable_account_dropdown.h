#pragma once

#include "ui/state/account_dropdown_state.h"
#include "ui/widgets/searchable_picker_field.h"

#include <functional>
#include <optional>

struct SearchableAccountDropdownOptions {
    QString hintText;
    QColor accentColor = QColor::fromRgba(::accentColor);
    bool allowClear = false;
    QString clearLabel = QStringLiteral("— None —");
};

// Picks one party account by a fragment of its name or phone: the entry forms' picker with a
// clear row, type tags and the phone, kept in place after a pick. The owner keeps the chosen id
// and hands it back with setValue after onChanged (none when the clear row was picked).
class SearchableAccountDropdown : public SearchablePickerField {
    Q_OBJECT
public:
    explicit SearchableAccountDropdown(SearchableAccountDropdownOptions options, QWidget* parent = nullptr);

    void setAccounts(QList<PickableAccount> accounts, std::optional<QString> value);
    void setValue(std::optional<QString> value);
    std::optional<QString> value() const { return m_value; }
    void setOnChanged(std::function<void(std::optional<QString>)> onChanged);

private:
    std::optional<int> indexOf(const std::optional<QString>& id) const;

    QList<PickableAccount> m_accounts;
    std::optional<QString> m_value;
};
