#pragma once

#include "features/stock/stock_environment.h"
#include "features/stock/stock_queries.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class LiveQuery;

// The pause between typing and searching. The screen gives a timer of the event loop; tests
// fire it themselves.
class SearchPause {
public:
    virtual ~SearchPause() = default;
    // Replaces a pending start.
    virtual void start(int milliseconds, std::function<void()> fire) = 0;
    virtual void cancel() = 0;
};

// The saved transits without widgets: one page of the search at a time, kept live, the unit
// names the tiles write quantities with, and the void of one transit.
class TransitListState {
public:
    static inline const QString kModule = QStringLiteral("purchases.transit");
    static constexpr int kSearchPauseMs = 250;

    struct VoidOutcome {
        enum class Kind { busy, voided, failed };
        Kind kind = Kind::busy;
        QString error; // the failure's text, for "voidFailed"
    };

    TransitListState(StockEnvironment env, std::unique_ptr<SearchPause> pause);
    ~TransitListState();

    // Told whenever a new page or new unit names arrive, and when a void starts or ends.
    void setOnChange(std::function<void()> onChange) { m_onChange = std::move(onChange); }
    // Opens the page feed for page 0 and the empty search, and the live unit names.
    void start();

    int page() const { return m_page; }
    const QString& query() const { return m_query; }
    // The feed's latest page; none until the first one arrives (or while it fails).
    const std::optional<TransitListPage>& current() const { return m_current; }
    const QHash<QString, QString>& unitNames() const { return m_unitNames; }
    int pageCount() const;
    // The page index to move to when the shown page ran past the end (after a void).
    std::optional<int> pastEndPage() const;

    // The search field changed: after the pause the trimmed text becomes the query, from the
    // first page; nothing is read when it comes back to the query in force.
    void onSearchChanged(const QString& text);
    void goToPage(int page);
    // Replaces the page feed by one of the current page and query.
    void resubscribe();
    // Every live query of the business reads again.
    void refreshAll();

    bool voiding() const { return m_voiding; }
    // The void through the transit service; the feed shows the result by itself.
    VoidOutcome voidTransit(const QString& transitId);

private:
    void changed() const;

    StockEnvironment m_env;
    std::shared_ptr<AppDatabase> m_db;
    std::unique_ptr<SearchPause> m_pause;
    std::function<void()> m_onChange;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    int m_page = 0;
    QString m_query;
    std::shared_ptr<LiveQuery> m_feed;
    std::optional<TransitListPage> m_current;
    std::shared_ptr<LiveQuery> m_units;
    QHash<QString, QString> m_unitNames;
    bool m_voiding = false;
};

// The texts of one transit's tile.
// Two texts joined by ", "; of more, the first two and " +" with the number of the others.
QString joinCapped(const QStringList& texts);
// What the transit received, counted in each product's unit one (base units without one).
double receivedUnitOne(const TransitListRow& row);
// A line's received quantity in its product's units, else in base units.
QString transitLineQtyText(const TransitLine& line, const QHash<QString, QString>& unitNames);
// A line's landed cost per its product's unit one, else per base unit.
double transitLineUnitOneCost(const TransitLine& line);
