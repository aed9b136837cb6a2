#pragma once

#include "features/gl/gl_environment.h"
#include "features/gl/gl_queries.h"

#include <QDate>
#include <QString>

#include <optional>
#include <vector>

// The list of every journal entry of the tenant without widgets: the date filter, the order,
// the page and its rows with their totals. The page is read by position when the list changes
// and beside the current page when the user steps.
class CoaJournalState {
public:
    static inline const QString kInitialCurrency = QStringLiteral("₨");

    explicit CoaJournalState(GlEnvironment environment);

    const GlEnvironment& environment() const { return m_env; }

    // The symbol in front of every amount: "₨" until the base currency has been read.
    const QString& currency() const { return m_currency; }
    void loadCurrency();

    const std::optional<QDate>& from() const { return m_from; }
    const std::optional<QDate>& to() const { return m_to; }
    bool sortAsc() const { return m_sortAsc; }
    // The page keeps its number through a change of dates or order; the clamp moves it.
    void setFrom(std::optional<QDate> day) { m_from = day; }
    void setTo(std::optional<QDate> day) { m_to = day; }
    void clearDates();
    void toggleSort() { m_sortAsc = !m_sortAsc; }
    // From the start of the first day through the last second of the last, local time.
    JournalListFilter filter() const;
    // The rule each entry date passes, as the query applies it.
    bool inRange(const QDateTime& entryDate) const;

    // Reads the count and the page at the current number, clamped into the page count.
    void reload();
    bool canGoBack() const { return m_page >= 2; }
    bool canGoOn() const { return m_page < pageCount(); }
    void nextPage();
    void previousPage();

    int page() const { return m_page; }
    int pageSize() const { return kJournalPageSize; }
    qint64 count() const { return m_count; }
    int pageCount() const;
    const std::vector<JournalListRow>& rows() const { return m_rows; }

    // Amounts as the list writes them: the symbol right before 2 decimals.
    QString money(double amount) const;
    // The short code of an id (shortRefCode).
    static QString shortId(const QString& id);

    // An entry's lines and whether they balance.
    struct Details {
        std::vector<JournalDetailLine> lines;
        double debit = 0.0;
        double credit = 0.0;
        double diff() const { return debit - credit; }
        // The unrounded difference, so 0.005 apart still balances.
        bool balanced() const;
    };
    Details loadDetails(const QString& entryId) const;

private:
    void loadPageAt();

    GlEnvironment m_env;
    QString m_currency = kInitialCurrency;
    int m_page = 1;
    std::optional<QDate> m_from;
    std::optional<QDate> m_to;
    bool m_sortAsc = true;
    qint64 m_count = 0;
    std::vector<JournalListRow> m_rows;
};
