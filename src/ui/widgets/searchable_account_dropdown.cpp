/*
 * Feeds a list of accounts to the picker base, which knows rows only as integer indices, and
 * translates between those indices and account ids. The picker's callbacks read m_accounts when
 * they run, so the list and the item count have to change together, which setAccounts does. A pick
 * goes back to the owner as an id through the handlers that setOnChanged installs; m_value itself
 * changes only in setAccounts and setValue.
 */
#include "ui/widgets/searchable_account_dropdown.h"

#include "base/localization/translate.h"
#include "ui/theme/palette.h"

namespace {

constexpr QRgb kVendorAmber = tone::warning;

} // namespace

// The options come from a lambda run before the base and m_accounts exist. The callbacks only
// store this there, so nothing may call them until construction is over.
SearchableAccountDropdown::SearchableAccountDropdown(SearchableAccountDropdownOptions options, QWidget* parent)
    : SearchablePickerField(
        [this, &options] {
            SearchablePickerOptions picker;
            picker.labelOf = [this](int i) { return m_accounts[i].name; };
            picker.titleOf = picker.labelOf;
            picker.trailingOf = [this](int i) { return m_accounts[i].phone.value_or(QString()).trimmed(); };
            // Tags only when the offered accounts are of more than one type.
            picker.tagOf = [this](int i) -> std::pair<QString, QColor> {
                if (!AccountDropdownState::mixedTypes(m_accounts))
                    return {};
                if (m_accounts[i].type == QLatin1String("vendor"))
                    return {kv::t(QStringLiteral("vendor"), QStringLiteral("Vendor")), QColor::fromRgba(kVendorAmber)};
                return {kv::t(QStringLiteral("customer"), QStringLiteral("Customer")), QColor::fromRgba(accentColor)};
            };
            picker.matches = [this](int i, const QString& query) { return AccountDropdownState::matches(m_accounts[i], query); };
            picker.hintText = options.hintText;
            picker.accentColor = options.accentColor;
            // With no message text the list closes when nothing matches, instead of showing the
            // default text.
            picker.emptyText = std::nullopt;
            if (options.allowClear)
                picker.clearRowLabel = options.clearLabel;
            picker.fieldHeight = 36;
            picker.panelOffset = 40;
            picker.panelWidth = 300;
            picker.rowHeight = 38;
            picker.maxListHeight = 264;
            picker.highlightAlpha = 0.18;
            picker.boldWhenHighlighted = false;
            picker.monospaceTrailing = false;
            picker.keepHighlightInView = false;
            picker.focusNextOnPick = false;
            return picker;
        }(),
        parent)
{
}

// An id missing from the list gives none: the field then shows no label, while value() still
// returns that id.
std::optional<int> SearchableAccountDropdown::indexOf(const std::optional<QString>& id) const
{
    if (!id)
        return std::nullopt;
    for (int i = 0; i < m_accounts.size(); ++i)
        if (m_accounts[i].id == *id)
            return i;
    return std::nullopt;
}

void SearchableAccountDropdown::setAccounts(QList<PickableAccount> accounts, std::optional<QString> value)
{
    // The list goes in first, since indexOf and the label lookup inside setItems both read it.
    m_accounts = std::move(accounts);
    m_value = std::move(value);
    setItems(static_cast<int>(m_accounts.size()), indexOf(m_value));
}

void SearchableAccountDropdown::setValue(std::optional<QString> value)
{
    m_value = std::move(value);
    SearchablePickerField::setValue(indexOf(m_value));
}

void SearchableAccountDropdown::setOnChanged(std::function<void(std::optional<QString>)> onChanged)
{
    setOnSelected([this, onChanged](int i) {
        if (onChanged)
            onChanged(m_accounts[i].id);
    });
    setOnCleared([onChanged] {
        if (onChanged)
            onChanged(std::nullopt);
    });
}
