/*
 * Filters, orders and pages the account list, words the last-opened label, sizes the card grid,
 * and separately tracks the wait after wrong passwords. The setters only store values; the list is
 * filtered and sorted afresh on each read, so shownPage follows the current search and sort. The
 * password delay takes the time from its caller and keeps a count and an end time per id.
 */
#include "features/business_list/account_list_state.h"

#include "base/localization/translate.h"

#include <QRegularExpression>

#include <algorithm>

void AccountListState::setAccounts(QList<AccountMeta> accounts)
{
    m_accounts = std::move(accounts);
    m_page = 0;
}

void AccountListState::setSearch(const QString& text)
{
    m_search = text.trimmed();
    m_page = 0;
}

void AccountListState::setSort(SortBy sort)
{
    m_sort = sort;
    m_page = 0;
}

QList<AccountMeta> AccountListState::filtered() const
{
    QList<AccountMeta> result;
    const QString needle = m_search.toLower();
    for (const AccountMeta& meta : m_accounts)
        if (needle.isEmpty() || meta.name.toLower().contains(needle))
            result.append(meta);
    if (m_sort == SortBy::name) {
        // The stable sort leaves accounts with equal lower-cased names in the order they were
        // given.
        std::stable_sort(result.begin(), result.end(), [](const AccountMeta& a, const AccountMeta& b) {
            if (a.pinned != b.pinned)
                return a.pinned;
            return a.name.toLower() < b.name.toLower();
        });
    }
    return result;
}

PageSlice<AccountMeta> AccountListState::shownPage() const
{
    return PageSlice<AccountMeta>::of(filtered(), m_page);
}

AccountListState::LastOpened AccountListState::lastOpenedLabel(const QDateTime& lastAccessed, const QDateTime& now)
{
    // Counts spans of 24 hours, not calendar days: opened at 23:00 and seen at 01:00 gives 0, and
    // 30 hours (108000 seconds) gives 1.
    const qint64 days = lastAccessed.secsTo(now) / 86400;
    if (days == 0)
        return {kv::t(QStringLiteral("activeNow"), QStringLiteral("Active now")), true};
    if (days == 1)
        return {kv::t(QStringLiteral("yesterday"), QStringLiteral("Yesterday")), false};
    const QDate date = lastAccessed.date();
    return {QStringLiteral("%1/%2/%3").arg(date.day()).arg(date.month()).arg(date.year()), false};
}

int AccountListState::columnsFor(int contentWidth)
{
    // n cards need 214n - 14, so 14 is added before dividing: 628 gives 642 / 214 = 3 columns, 627
    // gives 2.
    return std::clamp((contentWidth + 14) / 214, 1, 5);
}

int AccountListState::cardWidth(int contentWidth)
{
    const int columns = columnsFor(contentWidth);
    // A width of 628 leaves (628 - 28) / 3 = 200 per card; the remainder is dropped, so a row
    // never outgrows the width.
    return (contentWidth - 14 * (columns - 1)) / columns;
}

QString AccountListState::proposedImportName(const QString& fileName)
{
    static const QRegularExpression ending(QStringLiteral("\\.(db|sqlite|sqlite3)$"));
    QString name = fileName;
    return name.remove(ending);
}

QList<AccountListState::LanguageItem> AccountListState::languageItems(const QString& currentCode,
                                                                      const QList<QString>& codesWithTexts)
{
    QList<LanguageItem> items{{QStringLiteral("en"), QStringLiteral("English")},
                              {QStringLiteral("ps"), QString::fromUtf8("پښتو")},
                              {QStringLiteral("fa"), QString::fromUtf8("دری")}};
    QList<QString> others;
    for (const QString& code : codesWithTexts) {
        if (code.isEmpty() || others.contains(code))
            continue;
        if (std::none_of(items.cbegin(), items.cend(), [&](const LanguageItem& item) { return item.code == code; }))
            others.append(code);
    }
    std::sort(others.begin(), others.end());
    for (const QString& code : others)
        items.append({code, code});
    for (LanguageItem& item : items)
        item.current = item.code == currentCode;
    return items;
}

int WrongPasswordDelay::waitAfter(int wrongCount)
{
    // The third wrong password gives 0, the fourth 5 seconds, the fifth 10.
    return wrongCount <= freeTries ? 0 : (wrongCount - freeTries) * stepSeconds;
}

void WrongPasswordDelay::wrong(const QString& id, const QDateTime& now)
{
    Tries& tries = m_tries[id];
    ++tries.count;
    // Up to the third try this equals now, which secondsLeft reads as no wait. The count outlives
    // the wait; only right() clears it.
    tries.until = now.addSecs(waitAfter(tries.count));
}

int WrongPasswordDelay::secondsLeft(const QString& id, const QDateTime& now) const
{
    const auto found = m_tries.constFind(id);
    if (found == m_tries.constEnd() || !found->until.isValid() || found->until <= now)
        return 0;
    // Whole seconds, rounded up, so a wait never shows as 0 while it lasts.
    return static_cast<int>((now.msecsTo(found->until) + 999) / 1000);
}
