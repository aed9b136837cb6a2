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

// The party account picker without its widgets. Row 0 is the clear row when there is one.
class AccountDropdownState {
public:
    // Lower-cased name or phone contains the trimmed, lower-cased query; blank keeps all.
    static QList<int> results(const QList<PickableAccount>& accounts, const std::optional<QString>& query);
    // Tags are shown when the whole list (not only the results) holds more than one type.
    static bool mixedTypes(const QList<PickableAccount>& accounts);
    static std::optional<QString> selectedName(const QList<PickableAccount>& accounts,
                                               const std::optional<QString>& value);

    struct Pick {
        bool clear = false;
        int account = -1; // index into the accounts when not clear
    };

    explicit AccountDropdownState(bool allowClear = false)
        : m_allowClear(allowClear)
    {
    }
    void setAllowClear(bool allowClear) { m_allowClear = allowClear; }
    bool allowClear() const { return m_allowClear; }

    const std::optional<QString>& query() const { return m_query; }
    int activeIndex() const { return m_activeIndex; }
    int rowCount(int resultCount) const { return resultCount + (m_allowClear ? 1 : 0); }

    void focusGained();
    void focusLost();
    void textChanged(const QString& text);
    void setActiveIndex(int index) { m_activeIndex = index; }
    // False when there are no rows: the key is then left to the text field.
    bool moveActive(int step, int rowCount);
    // What Enter picks among the results, or none when there are no rows.
    std::optional<Pick> commit(const QList<int>& results) const;

private:
    bool m_allowClear = false;
    std::optional<QString> m_query;
    int m_activeIndex = 0;
};
