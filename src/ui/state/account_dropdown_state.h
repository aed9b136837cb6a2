#pragma once

#include <QList>
#include <QString>

#include <optional>

// The fields of a party account the dropdown reads.
struct PickableAccount {
    QString id;
    QString name;
    std::optional<QString> phone;
    QString type;

    bool operator==(const PickableAccount&) const = default;
};

// The rules of the party account picker: which accounts match, whether rows carry type tags,
// and the name the field shows for a chosen id.
class AccountDropdownState {
public:
    // Lower-cased name or phone contains the trimmed, lower-cased query; blank keeps all.
    static QList<int> results(const QList<PickableAccount>& accounts, const std::optional<QString>& query);
    static bool matches(const PickableAccount& account, const QString& loweredQuery);
    // Tags are shown when the whole list (not only the results) holds more than one type.
    static bool mixedTypes(const QList<PickableAccount>& accounts);
    static std::optional<QString> selectedName(const QList<PickableAccount>& accounts, const std::optional<QString>& value);
};
