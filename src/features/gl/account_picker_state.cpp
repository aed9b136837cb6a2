/*
 * Keeps what an account picker shows and decides, with no widget involved: the typed text, the
 * query that narrows the list, the highlighted row and the chosen account. A row counts within
 * filtered(), a position within the whole account list; enter() turns the first into the second,
 * which is what select() expects. Losing the focus puts the chosen account's name back in place of
 * the typing.
 */
#include "features/gl/account_picker_state.h"

#include "ui/theme/palette.h"

#include <QHash>

QRgb accountGroupColor(const JournalPickableAccount& account)
{
    static const QHash<QString, QRgb> parties = {
        {QStringLiteral("customer"), hue::green500},    {QStringLiteral("vendor"), hue::amber500},
        {QStringLiteral("bank"), hue::violet500},       {QStringLiteral("cash"), hue::emerald500},
        {QStringLiteral("loan"), hue::red500},          {QStringLiteral("shareholder"), hue::pink500},
        {QStringLiteral("other_income"), hue::cyan500},
    };
    static const QHash<QString, QRgb> charts = {
        {QStringLiteral("asset"), hue::blue400},    {QStringLiteral("liability"), hue::rose400},
        {QStringLiteral("equity"), hue::violet400}, {QStringLiteral("income"), hue::emerald400},
        {QStringLiteral("expense"), hue::amber400},
    };
    constexpr QRgb other = hue::slate500;
    // A party decides alone when there is one: an unlisted party type gives slate and does not
    // fall back to the chart account's type.
    return account.party ? parties.value(account.party->type, other) : charts.value(account.account.accountType, other);
}

AccountPickerState::AccountPickerState(std::vector<JournalPickableAccount> accounts, std::optional<QString> selectedId)
    : m_accounts(std::move(accounts))
    , m_selectedId(std::move(selectedId))
{
    m_text = labelFor(m_selectedId);
}

QString AccountPickerState::labelFor(const std::optional<QString>& coaAccountId) const
{
    if (!coaAccountId)
        return QString();
    for (const JournalPickableAccount& account : m_accounts)
        if (account.account.id == *coaAccountId)
            return account.account.nameEn;
    return QString();
}

std::vector<int> AccountPickerState::filtered() const
{
    const QString query = m_query.trimmed().toLower();
    std::vector<int> rows;
    // The scan stops at the eighth match, so the order of the list decides which matches are seen.
    // An empty query matches every account.
    for (int i = 0; i < int(m_accounts.size()) && int(rows.size()) < kMaxRows; ++i) {
        const CoaAccount& account = m_accounts[size_t(i)].account;
        if (query.isEmpty() || account.accountCode.toLower().contains(query) || account.nameEn.toLower().contains(query))
            rows.push_back(i);
    }
    return rows;
}

void AccountPickerState::edited(const QString& text)
{
    m_text = text;
    m_query = text;
    m_active = 0;
    m_listShown = true;
}

void AccountPickerState::focusGained()
{
    m_query.clear();
    m_text.clear();
    m_active = 0;
    m_listShown = true;
}

void AccountPickerState::focusLost()
{
    m_text = labelFor(m_selectedId);
    m_listShown = false;
}

void AccountPickerState::moveActive(int step)
{
    const int rows = int(filtered().size());
    if (rows == 0)
        return;
    // In C++ the remainder keeps the minus sign, hence the added rows: with 3 rows, one step up
    // from row 0 gives -1, then 2.
    m_active = ((m_active + step) % rows + rows) % rows;
}

std::optional<int> AccountPickerState::enter() const
{
    const std::vector<int> rows = filtered();
    // update() can shorten the list without moving m_active, so the highlighted row may be gone.
    if (rows.empty() || m_active < 0 || m_active >= int(rows.size()))
        return std::nullopt;
    return rows[size_t(m_active)];
}

QString AccountPickerState::select(int position)
{
    const CoaAccount& account = m_accounts.at(size_t(position)).account;
    m_selectedId = account.id;
    m_text = account.nameEn;
    m_query.clear();
    m_listShown = false;
    return account.id;
}

void AccountPickerState::update(std::vector<JournalPickableAccount> accounts, std::optional<QString> selectedId, bool focused)
{
    m_accounts = std::move(accounts);
    // Compared before the next line moves the new id away.
    const bool changed = selectedId != m_selectedId;
    m_selectedId = std::move(selectedId);
    if (!focused && changed)
        m_text = labelFor(m_selectedId);
}

int AccountPickerState::scrollFor(int activeIndex, int scrollTop, int viewHeight)
{
    // With the view 220 high and scrolled to 0, row 6 spans 240 to 280, so the answer is 60.
    const int top = activeIndex * kRowHeight;
    const int bottom = top + kRowHeight;
    if (top < scrollTop)
        return top;
    if (bottom > scrollTop + viewHeight)
        return bottom - viewHeight;
    return scrollTop;
}
