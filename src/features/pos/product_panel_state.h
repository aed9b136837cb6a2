#pragma once

#include "database/schema_tables.h"
#include "domain/stock/product_search.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

struct CartLine;

// The product side of the till without widgets: the live list, the products the grid shows
// after the search text and the category, and what a submitted text (typed, scanned by a
// keyboard-wedge scanner or read by the camera) puts into the cart.
class ProductPanelState {
public:
    // The list with every look-up the search and the tiers read, made in one go. For a big
    // catalogue this takes seconds, so it is made away from the interface thread.
    struct Lookup {
        QList<Product> all;
        ProductSearch search;
        QHash<QString, QList<int>> byBarcode;
        QHash<QString, QList<int>> bySku;
        QHash<QString, QList<int>> byCodeKey;
        QHash<QString, QList<int>> byName;
        QHash<QString, int> byId;
    };
    // Runs `make` away from the caller and hands its result to `take` on the caller's thread,
    // unless the owner has gone by then. `take` gives back the look-ups it replaced (or the
    // ones it dropped), so freeing them, which takes long too, can also happen away.
    using LookupBuilder = std::function<void(std::function<Lookup()> make, std::function<Lookup(Lookup)> take)>;
    // From this many products on, a list is made through the builder: about a frame's work.
    static constexpr qsizetype kBackgroundLookupFrom = 2000;

    struct Hooks {
        // Puts one of the product into the active cart.
        std::function<void(const Product&)> onAdd;
        // The choice among several products of one code; none when dismissed.
        std::function<std::optional<Product>(const QString& code, const QList<Product>& candidates)> chooseAmong;
        // A warning notification.
        std::function<void(const QString& title, const QString& message)> warn;
        // Empties the search field (and so the filter).
        std::function<void()> clearSearch;
        // After the next frame, the focus back to the search field.
        std::function<void()> refocusSearch;
        // Local time for the repeat window.
        std::function<QDateTime()> clock;
        // A list made through the builder has been taken in: the grid shows it anew.
        std::function<void()> onListChanged;
    };

    // A repeated submission of one text within this window is dropped.
    static constexpr qint64 kRepeatWindowMs = 400;
    // Tiles are at most this wide, this far apart.
    static constexpr double kMaxTileWidth = 180.0;
    static constexpr double kTileGap = 8.0;
    static constexpr double kGridMargin = 12.0;

    enum class Key { enter, tab, other };
    enum class KeyResult { handled, ignored };
    enum class Outcome { nothing, accepted, notFound, dismissed };

    void setHooks(Hooks hooks) { m_hooks = std::move(hooks); }
    // Without a builder every list is made at once.
    void setLookupBuilder(LookupBuilder builder) { m_builder = std::move(builder); }
    // A list is being made through the builder; the one shown stays until it is ready.
    bool makingList() const { return m_making; }
    static Lookup makeLookup(QList<Product> products);
    // The list after a delivery of written products: the changed ids' rows out, the delivered
    // rows in, in list order.
    static QList<Product> mergedList(QList<Product> current, const QStringList& changedIds, const QList<Product>& rows);

    // A new delivery of the live list (the tenant's active products by name).
    void setProducts(QList<Product> products);
    bool loaded() const { return m_loaded; }
    // A delivery of only the written products: each id's product is replaced, dropped (it has
    // no row any more) or added in list order. When nothing the search, the tiers or the filter
    // read changed and no product moved, the rows are replaced where they stand and their
    // positions in allProducts() are returned, ascending; otherwise the list is rebuilt in
    // memory, as a whole delivery would be, and none is returned. While a list is being made,
    // the delivery waits for it and nothing is redrawn in place (an empty list is returned).
    std::optional<QList<int>> patchProducts(const QStringList& changedIds, const QList<Product>& rows);
    // Whether the first product comes before the second in the live list: by English name in
    // the engine's order, then by id.
    static bool listedBefore(const Product& first, const Product& second);
    // The grid's filter: the text as the till keeps it (lower-cased) and the category.
    void setFilter(const QString& query, const std::optional<QString>& categoryId);

    const QList<Product>& allProducts() const { return m_lookup.all; }
    const QList<int>& visible() const { return m_visible; }
    const Product& visibleAt(int row) const { return m_lookup.all[m_visible[row]]; }
    QList<Product> visibleProducts() const;
    const QString& query() const { return m_query; }

    // Six or more digits, or eight or more of letters, digits, ".", "_" and "-".
    static bool isCodeLike(const QString& text);
    // A code's comparison key: trimmed, lower-cased, and for digits only without leading
    // zeros ("0" for all zeros).
    static QString codeKey(const QString& text);
    // The first of five tiers that finds anything: barcode, SKU, barcode by code key, exact
    // name, then (when the text is the filter) the products shown.
    QList<Product> matches(const QString& text) const;
    // The same as positions in allProducts().
    QList<int> matchIndexes(const QString& text) const;
    // True when the text was the last submitted, less than the window ago; records it.
    bool isRepeatSubmit(const QString& text);

    KeyResult onSearchKey(Key key, const QString& fieldText);
    Outcome onSearchSubmitted(const QString& text);

    // The grid's geometry for an inner width (the panel's less the margins).
    static int columnsFor(double width);
    static double tileWidth(double width);
    static double tileMainAxisExtent(double width);

    // An option of the choice dialog: the name, and " · " and the SKU when it has one.
    static QString choiceLabel(const Product& product);

    // The whole-number quantity of the product's first line in the cart, 0 without one.
    static int inCartQty(const std::vector<CartLine>& lines, const QString& productId);
    static bool outOfStock(const Product& product) { return !(product.quantity > 0); }

private:
    void refilter();
    std::nullopt_t rebuildWith(const QStringList& changedIds, const QList<Product>& rows);
    Lookup adopt(Lookup lookup);
    void takeNow(QList<Product> products);
    void makeInBackground(std::function<Lookup()> make);
    void applyWaitingDeliveries();
    void accept(const Product& product);
    QList<Product> productsAt(const QList<int>& indexes) const;
    QDateTime now() const;

    Hooks m_hooks;
    LookupBuilder m_builder;
    bool m_making = false;
    // Raised by every new list, so a list made for an older one is dropped.
    quint64 m_listGeneration = 0;
    struct Delivery {
        QStringList changedIds;
        QList<Product> rows;
    };
    QList<Delivery> m_waiting;
    // The list, its search text and the exact keys of the submission tiers, made once per
    // delivery so a scan only looks up.
    Lookup m_lookup;
    bool m_loaded = false;
    QString m_query;
    std::optional<QString> m_categoryId;
    // What the last few texts found before the category is applied, newest last: a longer
    // text typed on only looks where its start stood, and a text rubbed back to one of them
    // is not looked for again. Dropped with every new list.
    static constexpr size_t kRecentSearches = 8;
    std::vector<ProductSearch::Found> m_recent;
    QList<int> m_hits;
    QList<int> m_visible;
    QString m_lastSubmitted;
    QDateTime m_lastSubmittedAt = QDateTime::fromMSecsSinceEpoch(0);
    bool m_lastClearedField = false;
};
