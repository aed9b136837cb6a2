/*
 * Holds the product list with its look-ups, works out which products the grid shows and turns a
 * submitted text into a product for the cart. The visible rows, the search hits and the recent
 * searches are positions in m_lookup.all, so a new list enters through adopt, which drops the old
 * positions and filters again. Long lists are made through m_builder; changes that arrive
 * meanwhile wait in m_waiting and are applied in order afterwards. A submit runs from onSearchKey
 * through onSearchSubmitted to matchIndexes, and its result leaves through m_hooks.
 */
#include "features/pos/product_panel_state.h"

#include "base/localization/translate.h"
#include "features/pos/pos_screen_state.h"

#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <utility>

namespace {
namespace product_panel_state {

// A missing value and one of blanks both give an empty key, which index() leaves out; otherwise
// all products without a barcode would match each other.
QString keyOf(const std::optional<QString>& value)
{
    return value ? value->trimmed().toLower() : QString();
}

void index(QHash<QString, QList<int>>& map, const QString& key, int position)
{
    if (!key.isEmpty())
        map[key].append(position);
}

// Code point order, which is the engine's byte order of UTF-8 text; UTF-16 units alone put
// the characters after U+E000 before those outside the basic plane.
int textOrder(QStringView a, QStringView b)
{
    // Surrogates move up to F800-FFFF and the units from E000 move down to D800-F7FF. So U+FF01
    // ranks F701 and comes before a character whose first surrogate D83D ranks F83D.
    const auto rank = [](char16_t unit) { return unit >= 0xE000 ? unit - 0x800 : (unit >= 0xD800 ? unit + 0x2000 : int(unit)); };
    const qsizetype common = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < common; ++i) {
        if (a[i] != b[i])
            return rank(a[i].unicode()) < rank(b[i].unicode()) ? -1 : 1;
    }
    // With an equal beginning the shorter text comes first: "Tea" before "Tea bags".
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

// The fields the search text, the tiers, the filter and the order are made of.
bool sameForLookup(const Product& a, const Product& b)
{
    return a.id == b.id && a.nameEn == b.nameEn && a.nameAr == b.nameAr && a.barcode == b.barcode && a.sku == b.sku
        && a.customField1 == b.customField1 && a.customField2 == b.customField2 && a.customField3 == b.customField3
        && a.categoryId == b.categoryId;
}

} // namespace product_panel_state
} // namespace

// The id settles equal names, so products with different ids have one fixed order, which the merge
// in mergedList relies on.
bool ProductPanelState::listedBefore(const Product& first, const Product& second)
{
    using namespace product_panel_state;
    const int byName = textOrder(first.nameEn, second.nameEn);
    return byName < 0 || (byName == 0 && textOrder(first.id, second.id) < 0);
}

// Returns the positions overwritten in place, ascending, or no value when the list had to be
// rebuilt. An id in changedIds without a row in rows counts as removed.
std::optional<QList<int>> ProductPanelState::patchProducts(const QStringList& changedIds, const QList<Product>& rows)
{
    using namespace product_panel_state;
    // The list being made would lose a change written to the old one, so it waits. The empty
    // result tells the caller that there is nothing to redraw yet.
    if (m_making) {
        m_waiting.append({changedIds, rows});
        return QList<int>();
    }
    // The pointers lead into rows and are used only during this call.
    QHash<QString, const Product*> fresh;
    fresh.reserve(rows.size());
    for (const Product& row : rows)
        fresh.insert(row.id, &row);
    QList<int> inPlace;
    for (const QString& id : changedIds) {
        const auto at = m_lookup.byId.constFind(id);
        const auto row = fresh.constFind(id);
        const bool wasListed = at != m_lookup.byId.cend();
        const bool isListed = row != fresh.cend();
        if (!wasListed && !isListed)
            continue; // another tenant's, or one the till does not list
        // Added, removed, or changed in a field that the look-ups use: one such product is enough
        // to rebuild for the whole delivery.
        if (!wasListed || !isListed || !sameForLookup(m_lookup.all[*at], **row))
            return rebuildWith(changedIds, rows);
        inPlace.append(*at);
    }
    // Writing starts only after every id has passed, so a rebuild always begins with an untouched
    // list.
    for (const int i : std::as_const(inPlace))
        m_lookup.all[i] = *fresh.value(m_lookup.all[i].id);
    std::sort(inPlace.begin(), inPlace.end());
    return inPlace;
}

// Expects current in listedBefore order. The changed products are taken out, the new rows sorted
// and both merged, which spares sorting the whole list: A, B, D with B renamed to E becomes A, D,
// E.
QList<Product> ProductPanelState::mergedList(QList<Product> current, const QStringList& changedIds, const QList<Product>& rows)
{
    const QSet<QString> changed(changedIds.begin(), changedIds.end());
    QList<Product> kept;
    kept.reserve(current.size());
    // If the data is still shared with the shown list, this non-const loop detaches first, so the
    // moves do not empty the products on screen.
    for (Product& product : current) {
        if (!changed.contains(product.id))
            kept.append(std::move(product));
    }
    QList<Product> added = rows;
    std::sort(added.begin(), added.end(), listedBefore);
    QList<Product> merged;
    merged.reserve(kept.size() + added.size());
    std::merge(std::make_move_iterator(kept.begin()), std::make_move_iterator(kept.end()), std::make_move_iterator(added.begin()),
               std::make_move_iterator(added.end()), std::back_inserter(merged), listedBefore);
    return merged;
}

std::nullopt_t ProductPanelState::rebuildWith(const QStringList& changedIds, const QList<Product>& rows)
{
    // Without a builder, or for a shorter list, the work is done at once on the calling thread.
    if (m_builder && m_lookup.all.size() >= kBackgroundLookupFrom) {
        // The shown list is shared with the job, not copied; it stays as it is until the new one is in.
        makeInBackground([current = m_lookup.all, changedIds, rows]() mutable {
            return makeLookup(mergedList(std::move(current), changedIds, rows));
        });
        return std::nullopt;
    }
    m_waiting.clear();
    // This empties m_lookup.all while the hashes still point into it; takeNow puts a complete
    // look-up in place before anything reads them.
    takeNow(mergedList(std::move(m_lookup.all), changedIds, rows));
    return std::nullopt;
}

void ProductPanelState::makeInBackground(std::function<Lookup()> make)
{
    m_making = true;
    // Each new list gets a number. If job 4 is still running when list 5 starts, the result of 4
    // no longer matches and goes back unused, with m_making left to job 5.
    const quint64 generation = ++m_listGeneration;
    m_builder(std::move(make), [this, generation](Lookup lookup) -> Lookup {
        if (generation != m_listGeneration)
            return lookup; // a newer list was delivered meanwhile
        // Cleared before the waiting deliveries are applied, or patchProducts would only queue
        // them again.
        m_making = false;
        Lookup replaced = adopt(std::move(lookup));
        applyWaitingDeliveries();
        // Called after the waiting changes, so one redraw covers them all.
        if (m_hooks.onListChanged)
            m_hooks.onListChanged();
        return replaced;
    });
}

void ProductPanelState::applyWaitingDeliveries()
{
    // In delivery order; one that needs a new list again makes the rest wait for that one.
    QList<Delivery> waiting = std::exchange(m_waiting, {});
    // If the second of three deliveries starts a background job, the third goes back into
    // m_waiting.
    for (qsizetype i = 0; i < waiting.size(); ++i) {
        if (m_making) {
            m_waiting.append(waiting.mid(i));
            return;
        }
        patchProducts(waiting[i].changedIds, waiting[i].rows);
    }
}

QDateTime ProductPanelState::now() const
{
    return m_hooks.clock ? m_hooks.clock() : QDateTime::currentDateTime();
}

// Works only on its argument, so it can run on a pool thread. Positions are added in rising order,
// which keeps each hash entry in list order.
ProductPanelState::Lookup ProductPanelState::makeLookup(QList<Product> products)
{
    using namespace product_panel_state;
    Lookup lookup;
    lookup.all = std::move(products);
    lookup.search.reset(lookup.all);
    lookup.byId.reserve(lookup.all.size());
    for (int i = 0; i < lookup.all.size(); ++i) {
        const Product& product = lookup.all[i];
        lookup.byId.insert(product.id, i);
        index(lookup.byBarcode, keyOf(product.barcode), i);
        index(lookup.bySku, keyOf(product.sku), i);
        if (product.barcode)
            index(lookup.byCodeKey, codeKey(*product.barcode), i);
        const QString name = product.nameEn.trimmed().toLower();
        const QString second = keyOf(product.nameAr);
        index(lookup.byName, name, i);
        // Equal names are entered once; twice, the one product would look like two matches and not
        // be accepted.
        if (second != name)
            index(lookup.byName, second, i);
    }
    return lookup;
}

void ProductPanelState::setProducts(QList<Product> products)
{
    // A whole list replaces whatever was waiting for an older one.
    m_waiting.clear();
    if (m_builder && products.size() >= kBackgroundLookupFrom) {
        makeInBackground([products = std::move(products)]() mutable { return makeLookup(std::move(products)); });
        return;
    }
    takeNow(std::move(products));
}

void ProductPanelState::takeNow(QList<Product> products)
{
    // The new number makes a background job that is still running return its result unused.
    ++m_listGeneration;
    m_making = false;
    adopt(makeLookup(std::move(products)));
}

// Returns the replaced look-up, so that the caller decides where its memory is freed.
ProductPanelState::Lookup ProductPanelState::adopt(Lookup lookup)
{
    std::swap(m_lookup, lookup);
    m_loaded = true;
    // The stored hits are positions in the old list and mean nothing in the new one.
    m_recent.clear();
    refilter();
    return lookup;
}

void ProductPanelState::setFilter(const QString& query, const std::optional<QString>& categoryId)
{
    if (query == m_query && categoryId == m_categoryId)
        return;
    m_query = query;
    m_categoryId = categoryId;
    refilter();
}

// m_recent keeps the latest searches, the newest last. A longer query continues from a stored one:
// after "te", "tea" is searched with the hits of "te" as its start.
void ProductPanelState::refilter()
{
    if (!m_query.isEmpty()) {
        const auto same = std::find_if(m_recent.begin(), m_recent.end(),
                                       [this](const ProductSearch::Found& found) { return found.needle == m_query; });
        if (same != m_recent.end()) {
            // Rubbed back to a text looked for a moment ago.
            std::rotate(same, same + 1, m_recent.end());
        } else {
            // The longest recent text the query starts with.
            const ProductSearch::Found* start = nullptr;
            for (const ProductSearch::Found& found : m_recent) {
                if (m_query.startsWith(found.needle) && (!start || found.needle.size() > start->needle.size()))
                    start = &found;
            }
            // Comes before the erase below, because start points into m_recent and may be the very
            // entry that is dropped.
            ProductSearch::Found found = m_lookup.search.find(m_query, start);
            if (m_recent.size() >= kRecentSearches)
                m_recent.erase(m_recent.begin());
            m_recent.push_back(std::move(found));
        }
        m_hits = m_recent.back().products;
    }
    m_visible.clear();
    if (m_query.isEmpty()) {
        for (int i = 0; i < m_lookup.all.size(); ++i) {
            // An empty optional means all categories.
            if (!m_categoryId || m_lookup.all[i].categoryId == m_categoryId)
                m_visible.append(i);
        }
        return;
    }
    if (!m_categoryId) {
        m_visible = m_hits;
        return;
    }
    for (const int i : std::as_const(m_hits)) {
        if (m_lookup.all[i].categoryId == m_categoryId)
            m_visible.append(i);
    }
}

QList<Product> ProductPanelState::productsAt(const QList<int>& indexes) const
{
    QList<Product> products;
    products.reserve(indexes.size());
    for (const int i : indexes)
        products.append(m_lookup.all[i]);
    return products;
}

QList<Product> ProductPanelState::visibleProducts() const
{
    return productsAt(m_visible);
}

// Six or more digits, or at least eight letters, digits, dots, underscores or hyphens: "123456"
// and "AB-12345" pass, "12345" and "green tea" do not. A long single word such as "chocolate"
// passes as well.
bool ProductPanelState::isCodeLike(const QString& text)
{
    static const QRegularExpression pattern(QStringLiteral("^(?:[0-9]{6,}|[0-9A-Za-z._-]{8,})$"));
    return pattern.match(text).hasMatch();
}

// Drops the leading zeros of an all-digit code, so "00012345" and "12345" share the key "12345".
// "000" becomes "0", and "A001" only goes to lower case.
QString ProductPanelState::codeKey(const QString& text)
{
    const QString key = text.trimmed().toLower();
    if (key.isEmpty() || !std::all_of(key.cbegin(), key.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return key;
    const qsizetype firstNonZero = std::find_if(key.cbegin(), key.cend(), [](QChar c) { return c != u'0'; }) - key.cbegin();
    return firstNonZero == key.size() ? QStringLiteral("0") : key.mid(firstNonZero);
}

// Goes from the strictest match to the loosest, and the first one with a hit answers alone: a
// barcode hit hides a product whose name is the same text.
QList<int> ProductPanelState::matchIndexes(const QString& text) const
{
    const QString q = text.toLower();
    if (q.isEmpty())
        return {};
    for (const auto* tier : {&m_lookup.byBarcode, &m_lookup.bySku}) {
        const auto found = tier->constFind(q);
        if (found != tier->constEnd())
            return *found;
    }
    if (const auto found = m_lookup.byCodeKey.constFind(codeKey(q)); found != m_lookup.byCodeKey.constEnd())
        return *found;
    if (const auto found = m_lookup.byName.constFind(q); found != m_lookup.byName.constEnd())
        return *found;
    if (m_query.trimmed() == q)
        return m_visible;
    return {};
}

QList<Product> ProductPanelState::matches(const QString& text) const
{
    return productsAt(matchIndexes(text));
}

// Notes the text and time even for a repeat, so the window runs from the latest submit and a
// steady series of echoes stays suppressed. The first submit is never a repeat, as the stored text
// is still empty.
bool ProductPanelState::isRepeatSubmit(const QString& text)
{
    const QDateTime at = now();
    const bool repeat = text == m_lastSubmitted && m_lastSubmittedAt.msecsTo(at) < kRepeatWindowMs;
    m_lastSubmitted = text;
    m_lastSubmittedAt = at;
    return repeat;
}

ProductPanelState::KeyResult ProductPanelState::onSearchKey(Key key, const QString& fieldText)
{
    const QString text = fieldText.trimmed();
    switch (key) {
    case Key::enter:
        onSearchSubmitted(text);
        return KeyResult::handled;
    case Key::tab:
        // Ordinary words leave Tab its normal job of moving the focus.
        if (!isCodeLike(text))
            return KeyResult::ignored;
        onSearchSubmitted(text);
        return KeyResult::handled;
    case Key::other:
        break;
    }
    return KeyResult::ignored;
}

void ProductPanelState::accept(const Product& product)
{
    if (m_hooks.onAdd)
        m_hooks.onAdd(product);
    if (m_hooks.clearSearch)
        m_hooks.clearSearch();
}

// A single match is accepted for any text. Several matches or none lead to a choice or a warning
// only for code-like text; otherwise the outcome is nothing and the text stays in the field as a
// search.
ProductPanelState::Outcome ProductPanelState::onSearchSubmitted(const QString& text)
{
    using namespace product_panel_state;
    const QString t = text.trimmed();
    Outcome outcome = Outcome::nothing;
    if (!t.isEmpty() && isRepeatSubmit(t)) {
        // A scanner's echo of the text just handled: the field goes the way the first one
        // went, so that the next scan does not land behind the echo.
        if (m_lastClearedField && m_hooks.clearSearch)
            m_hooks.clearSearch();
    } else if (!t.isEmpty()) {
        const QList<int> found = matchIndexes(t);
        const bool code = isCodeLike(t);
        if (found.size() == 1) {
            accept(m_lookup.all[found.first()]);
            outcome = Outcome::accepted;
        } else if (found.size() > 1 && code) {
            // The grid's rows are in list order, so a look-up is a binary search.
            QList<int> shown;
            for (const int index : found) {
                if (std::binary_search(m_visible.cbegin(), m_visible.cend(), index))
                    shown.append(index);
            }
            // Several products share the code. If the grid shows just one of them, that one is
            // taken without asking; otherwise the hook chooses among all of them, shown or not.
            std::optional<Product> chosen;
            if (shown.size() == 1)
                chosen = m_lookup.all[shown.first()];
            else if (m_hooks.chooseAmong)
                chosen = m_hooks.chooseAmong(t, productsAt(found));
            if (chosen) {
                accept(*chosen);
                outcome = Outcome::accepted;
            } else {
                outcome = Outcome::dismissed;
            }
        } else if (found.isEmpty() && code) {
            if (m_hooks.warn)
                m_hooks.warn(kv::t(QStringLiteral("productNotFound")), t);
            if (m_hooks.clearSearch)
                m_hooks.clearSearch();
            outcome = Outcome::notFound;
        }
        // Remembered for an echo: after a dismissed choice the text stayed in the field, so its
        // echo must not clear it either.
        m_lastClearedField = outcome == Outcome::accepted || outcome == Outcome::notFound;
    }
    if (m_hooks.refocusSearch)
        m_hooks.refocusSearch();
    return outcome;
}

// Rounds up, so tiles shrink to fill the width: if tile and gap came to 200, a width of 500 would
// give 3 columns. The lower bound of 1 keeps tileWidth from dividing by zero.
int ProductPanelState::columnsFor(double width)
{
    return std::clamp(static_cast<int>(std::ceil(width / (kMaxTileWidth + kTileGap))), 1, 999);
}

// Only the gaps between tiles count, one fewer than the columns: with 3 columns and a gap of 10, a
// width of 500 leaves 160 for each.
double ProductPanelState::tileWidth(double width)
{
    const int n = columnsFor(width);
    return (width - (n - 1) * kTileGap) / n;
}

// The height follows the tile's width plus a fixed part: a tile 130 wide is 100 + 74 = 174 high.
double ProductPanelState::tileMainAxisExtent(double width)
{
    return tileWidth(width) / 1.3 + 74.0;
}

// Drops the fraction, so 2.75 counts as 2 and 0.5 as 0, the same as a product that is not in the
// cart.
int ProductPanelState::inCartQty(const std::vector<CartLine>& lines, const QString& productId)
{
    for (const CartLine& line : lines) {
        if (line.product.id == productId)
            return static_cast<int>(std::trunc(line.qty));
    }
    return 0;
}

// The sku tells products of the same name apart; one of blanks counts as missing.
QString ProductPanelState::choiceLabel(const Product& product)
{
    const QString sku = product.sku.value_or(QString()).trimmed();
    return sku.isEmpty() ? product.nameEn : product.nameEn + QStringLiteral(" · ") + sku;
}
