#pragma once

#include "base/page_slice.h"
#include "platform/business_files/account_meta.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>

// What the business list shows, without any widget: search, sort, paging and the labels of
// the cards.
class AccountListState {
public:
    enum class SortBy { recent, name };

    struct LastOpened {
        QString text;
        bool active = false;
    };

    void setAccounts(QList<AccountMeta> accounts);
    const QList<AccountMeta>& accounts() const { return m_accounts; }
    // Trimmed; every change goes back to the first page.
    void setSearch(const QString& text);
    const QString& search() const { return m_search; }
    void setSort(SortBy sort);
    SortBy sort() const { return m_sort; }
    void setPage(int page) { m_page = page; }

    // The manager's order stands for recent; by name keeps pinned entries first.
    QList<AccountMeta> filtered() const;
    PageSlice<AccountMeta> shownPage() const;

    // Whole days since the last open: 0 "Active now", 1 "Yesterday", else d/M/yyyy.
    static LastOpened lastOpenedLabel(const QDateTime& lastAccessed, const QDateTime& now);
    // Cards of at least 200 wide with gaps of 14, between one and five a row.
    static int columnsFor(int contentWidth);
    static int cardWidth(int contentWidth);
    // The file name less a final .db, .sqlite or .sqlite3 (case-sensitive).
    static QString proposedImportName(const QString& fileName);

    struct LanguageItem {
        QString code;
        QString label; // the language's own name; a code the program does not know shows as itself
        bool current = false;
    };
    // The built-in languages first (English, Pashto, Dari), then every other code that has
    // texts, in code order.
    static QList<LanguageItem> languageItems(const QString& currentCode, const QList<QString>& codesWithTexts);

private:
    QList<AccountMeta> m_accounts;
    QString m_search;
    SortBy m_sort = SortBy::recent;
    int m_page = 0;
};

// Wrong database passwords per business, for as long as the list runs: the first three are
// answered at once, each one after that makes the next try wait five seconds longer.
class WrongPasswordDelay {
public:
    static constexpr int freeTries = 3;
    static constexpr int stepSeconds = 5;

    void wrong(const QString& id, const QDateTime& now);
    void right(const QString& id) { m_tries.remove(id); }
    int secondsLeft(const QString& id, const QDateTime& now) const;
    // The wait after this many wrong passwords in a row.
    static int waitAfter(int wrongCount);

private:
    struct Tries {
        int count = 0;
        QDateTime until;
    };
    QHash<QString, Tries> m_tries;
};
