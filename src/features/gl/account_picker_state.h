#pragma once

#include "features/gl/journal_screen_state.h"

#include <QRgb>
#include <QString>

#include <optional>
#include <vector>

// The badge colour of an account's group: by the party's type, else the chart account's.
QRgb accountGroupColor(const PickableAccount& account);

// The account picker of the voucher form and the edit dialog without widgets: what is typed,
// which of at most eight matches is highlighted, and what a key or a focus change does.
class AccountPickerState {
public:
    static constexpr int kMaxRows = 8;
    static constexpr int kRowHeight = 40;
    static constexpr int kMaxListHeight = 220;

    AccountPickerState(std::vector<PickableAccount> accounts, std::optional<QString> selectedId);

    const std::vector<PickableAccount>& accounts() const { return m_accounts; }
    const std::optional<QString>& selectedId() const { return m_selectedId; }
    const QString& text() const { return m_text; }
    const QString& query() const { return m_query; }
    int activeIndex() const { return m_active; }
    bool listShown() const { return m_listShown; }

    // The English name of the account with the chart account id; "" when none.
    QString labelFor(const std::optional<QString>& coaAccountId) const;
    // Positions in accounts() of the first eight whose code or name holds the trimmed query, any case.
    std::vector<int> filtered() const;

    // Each edit of the text: a new query from the first row.
    void edited(const QString& text);
    void focusGained();
    void focusLost();
    // Arrow keys; wraps from the last row to the first and back.
    void moveActive(int step);
    // Enter: the position picked, or none when nothing matches and the key passes on.
    std::optional<int> enter() const;
    // A pick: the text becomes the name and the query is cleared; answers the chart account id.
    QString select(int position);
    // The owner's new list or choice; the text follows a new choice only while not focused.
    void update(std::vector<PickableAccount> accounts, std::optional<QString> selectedId, bool focused);

    // Where the list must scroll for the active row to be seen, from where it stands.
    static int scrollFor(int activeIndex, int scrollTop, int viewHeight);

private:
    std::vector<PickableAccount> m_accounts;
    std::optional<QString> m_selectedId;
    QString m_text;
    QString m_query;
    int m_active = 0;
    bool m_listShown = false;
};
