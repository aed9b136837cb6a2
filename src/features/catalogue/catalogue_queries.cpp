#include "features/catalogue/catalogue_queries.h"

#include "database/app_database.h"
#include "database/row_counts.h"
#include "database/search_candidates.h"
#include "database/search_pieces.h"

namespace {

const QString kProducts = QStringLiteral("products");

// Low stock: a threshold above 0 that the quantity is below.
const QString kLowSql = QStringLiteral("(p.low_quantity_threshold > 0 AND p.quantity < p.low_quantity_threshold)");
// Expired: the expiry instant lies before today's midnight (the first bound value).
const QString kExpiredSql = QStringLiteral("(p.expiry_date IS NOT NULL AND p.expiry_date < ?)");
// Near expiry: not expired, and today (bound as YYYY-MM-DD) is on or after the expiry day less
// the alert months, that day clamped to the end of a shorter month. date(…, '-N months')
// overflows into the next month where the day does not exist; the last day of the target month
// is the clamp, so the smaller of the two is the clamped day.
// The bound is a cheap test that spares most rows the date arithmetic: m months are at most
// 31·m days, so a product whose expiry lies further ahead (two days' slack for clocks that
// change) cannot be near yet. Binds today's midnight twice.
const QString kNearBoundSql = QStringLiteral("p.expiry_date IS NOT NULL AND p.expiry_date >= ? "
                                             "AND p.expiry_date <= ? + (coalesce(p.expiry_alert_months, 1) * 31 + 2) * 86400");
// Binds today as YYYY-MM-DD.
const QString kNearDateSql = QStringLiteral(
    "? >= min("
    "date(p.expiry_date, 'unixepoch', 'localtime', printf('%+d months', -coalesce(p.expiry_alert_months, 1))), "
    "date(p.expiry_date, 'unixepoch', 'localtime', 'start of month', printf('%+d months', -coalesce(p.expiry_alert_months, 1)), "
    "'+1 month', '-1 day'))");
const QString kNearSql = u'(' + kNearBoundSql + QStringLiteral(" AND ") + kNearDateSql + u')';
// The alert months whose near window the count reads from an index range ending at a cutoff
// worked out once (nearCutoffs) rather than from the local date arithmetic of every row.
constexpr int kCutoffMonths = 24;
// Whole months, as the arithmetic and the row test take them: a stored 1.5 counts as 1.
const QString kWholeMonthsSql = QStringLiteral("CAST(coalesce(p.expiry_alert_months, 1) AS INTEGER)");
// For months beyond the cutoffs. As a value an AND computes both sides; CASE stops at the
// bound. m months back is at least 28·m days back, so an expiry that close (two days' slack for
// clocks that change) is near without the arithmetic. Binds today's midnight three times, then
// today.
const QString kNearCountSql = QStringLiteral("CASE WHEN ") + kNearBoundSql + QStringLiteral(" THEN CASE WHEN p.expiry_date <= ? + (")
    + kWholeMonthsSql + QStringLiteral(" * 28 - 2) * 86400 THEN 1 ELSE ") + kNearDateSql + QStringLiteral(" END ELSE 0 END");
const QString kRegisteredCurrencySql
    = QStringLiteral("(SELECT pp.currency_id FROM product_prices pp WHERE pp.product_id = p.id ORDER BY pp.rowid DESC LIMIT 1)");

struct Today {
    qint64 midnight = 0;
    QString day;
};

Today todayOf(const QDateTime& now)
{
    const QDate date = now.toLocalTime().date();
    return {QDateTime(date, QTime(0, 0)).toSecsSinceEpoch(), date.toString(QStringLiteral("yyyy-MM-dd"))};
}

// For 0 to kCutoffMonths alert months: the local midnight after the last expiry day whose
// window has opened by today (minusMonths of it is today or earlier). minusMonths never goes
// down as the day goes up, so an expiry is near exactly when it lies before that instant.
SqlArgs nearCutoffs(const QDateTime& now)
{
    const QDate today = now.toLocalTime().date();
    SqlArgs cutoffs;
    for (int months = 0; months <= kCutoffMonths; ++months) {
        QDate last = today.addMonths(months);
        while (minusMonths(last, months) > today)
            last = last.addDays(-1);
        while (!(today < minusMonths(last.addDays(1), months)))
            last = last.addDays(1);
        cutoffs.push_back(QDateTime(last.addDays(1), QTime(0, 0)).toSecsSinceEpoch());
    }
    return cutoffs;
}

struct Where {
    QString from = QStringLiteral(" FROM products p");
    QString sql;
    SqlArgs args;
};

// The substring index stores three-letter pieces: a shorter search cannot be asked of it.
constexpr qsizetype kIndexedSearchLength = 3;

bool isIndexedSearch(const ProductListFilter& filter)
{
    return filter.search.toUcs4().size() >= kIndexedSearchLength;
}

// The search as the substring index's phrase, where it is long enough. Its letters fold in
// every script, so it names at least every row that LIKE matches.
std::optional<QString> wholeSearchPhrase(const ProductListFilter& filter)
{
    return isIndexedSearch(filter) ? std::optional<QString>(searchIndexPhrase(filter.search)) : std::nullopt;
}

// candidates: the index's phrase that names the rows to test; none to test the products along
// the list's order, or along the given filter's index (its FROM).
Where whereOf(const ProductListFilter& filter, const QDateTime& now, const std::optional<QString>& candidates,
              const QString& along = {})
{
    const Today today = todayOf(now);
    Where w;
    if (!along.isEmpty())
        w.from = along;
    w.sql = QStringLiteral(" WHERE p.tenant_id = ? AND p.is_deleted = 0");
    w.args.push_back(filter.tenantId);
    if (!filter.search.isEmpty()) {
        // Where the index serves, it names the candidates first; the LIKE tests below still
        // decide, so the rows are those of the plain scan.
        if (candidates) {
            w.from = QStringLiteral(" FROM products_search CROSS JOIN products p ON p.rowid = products_search.rowid");
            w.sql = QStringLiteral(" WHERE products_search MATCH ? AND p.tenant_id = ? AND p.is_deleted = 0");
            w.args.insert(w.args.begin(), *candidates);
        }
        // Along a filter's index the name is tested as the index holds it (lower() folds only
        // ASCII letters, as LIKE does): a name that holds the text is decided without reading
        // its row. Elsewhere lower() would only cost a copy of every name.
        QStringList columns{along.isEmpty() ? QStringLiteral("p.name_en") : QStringLiteral("lower(p.name_en)")};
        if (filter.searchGenericName)
            columns << QStringLiteral("p.name_ar");
        columns << QStringLiteral("p.sku") << QStringLiteral("p.barcode") << QStringLiteral("p.custom_field1")
                << QStringLiteral("p.custom_field2") << QStringLiteral("p.custom_field3");
        // LIKE folds ASCII letters as lower() would and is cheaper. A NULL never matches.
        const QString pattern = containsPattern(filter.search);
        QStringList tests;
        for (const QString& column : columns) {
            tests << QStringLiteral("%1 LIKE ? ESCAPE '\\'").arg(column);
            w.args.push_back(pattern);
        }
        w.sql += QStringLiteral(" AND (") + tests.join(QStringLiteral(" OR ")) + u')';
    }
    if (filter.lowStockOnly)
        w.sql += QStringLiteral(" AND ") + kLowSql;
    if (filter.nearExpiryOnly) {
        w.sql += QStringLiteral(" AND ") + kNearSql;
        w.args.push_back(today.midnight);
        w.args.push_back(today.midnight);
        w.args.push_back(today.day);
    }
    if (filter.expiredOnly) {
        w.sql += QStringLiteral(" AND ") + kExpiredSql;
        w.args.push_back(today.midnight);
    }
    const std::pair<const char*, const std::optional<QString>*> ids[]
        = {{"p.category_id", &filter.categoryId}, {"p.brand_id", &filter.brandId}, {"p.manufacturer_id", &filter.manufacturerId}};
    for (const auto& [column, value] : ids) {
        if (*value) {
            w.sql += QStringLiteral(" AND %1 = ?").arg(QLatin1String(column));
            w.args.push_back(**value);
        }
    }
    if (filter.status == u"active")
        w.sql += QStringLiteral(" AND p.is_active = 1");
    else if (filter.status == u"inactive")
        w.sql += QStringLiteral(" AND p.is_active = 0");
    if (filter.regCurrencyId) {
        w.sql += QStringLiteral(" AND coalesce(") + kRegisteredCurrencySql + QStringLiteral(", ?) = ?");
        w.args.push_back(filter.baseCurrencyId ? SqlValue(*filter.baseCurrencyId) : SqlValue());
        w.args.push_back(*filter.regCurrencyId);
    }
    return w;
}

bool isUnfiltered(const ProductListFilter& filter)
{
    return filter.search.isEmpty() && !filter.lowStockOnly && !filter.nearExpiryOnly && !filter.expiredOnly && !filter.categoryId
        && !filter.brandId && !filter.manufacturerId && filter.status == u"all" && !filter.regCurrencyId;
}

QString orderOf(const ProductListFilter& filter)
{
    // lower() folds ASCII letters as the list's name order does; the rowid keeps pages stable
    // among equal names.
    return filter.sortAsc ? QStringLiteral(" ORDER BY lower(p.name_en) ASC, p.rowid ASC")
                          : QStringLiteral(" ORDER BY lower(p.name_en) DESC, p.rowid DESC");
}

// The near-expiry count as one value, its bound values appended to args. Along the index by
// alert months and expiry, each whole month up to kCutoffMonths (and none, which counts as one)
// is a range from today's midnight to its cutoff, and so are the fractions that count as it; only
// the rare months beyond take the arithmetic. Negative months never open a window.
QString nearCountSql(const QString& tenantId, const QDateTime& now, SqlArgs& args)
{
    const Today today = todayOf(now);
    const SqlArgs cutoffs = nearCutoffs(now);
    const QString from = QStringLiteral(" FROM products p INDEXED BY idx_products_list_alert WHERE p.tenant_id = ? AND "
                                        "p.is_deleted = 0 AND ");
    const QString window = QStringLiteral(" AND p.expiry_date >= ? AND p.expiry_date < ?)");
    QStringList parts;
    const auto range = [&](const QString& months, SqlArgs monthValues, int whole) {
        parts << QStringLiteral("(SELECT count(*)") + from + months + window;
        args.push_back(tenantId);
        for (SqlValue& value : monthValues)
            args.push_back(std::move(value));
        args.push_back(today.midnight);
        args.push_back(cutoffs[size_t(whole)]);
    };
    range(QStringLiteral("p.expiry_alert_months IS NULL"), {}, 1);
    for (int months = 0; months <= kCutoffMonths; ++months) {
        range(QStringLiteral("p.expiry_alert_months = ?"), {months}, months);
        // A fraction counts as its whole months, toward zero: -0.5 and 0.5 as 0.
        const QString between = QStringLiteral("p.expiry_alert_months > ? AND p.expiry_alert_months < ?");
        if (months == 0)
            range(between, {-1, 0}, 0);
        range(between, {months, months + 1}, months);
    }
    parts << QStringLiteral("(SELECT total(") + kNearCountSql + u')' + from
            + QStringLiteral("p.expiry_alert_months >= ? AND p.expiry_date >= ?)");
    for (SqlValue value : SqlArgs{today.midnight, today.midnight, today.midnight, today.day, tenantId, kCutoffMonths + 1,
                                  today.midnight})
        args.push_back(std::move(value));
    return u'(' + parts.join(QStringLiteral(" + ")) + u')';
}

// A search of one or two letters, alone or with the activity filter, counted from the kept
// pieces of the products' texts; none for any other list.
std::optional<int> shortSearchCount(AppDatabase& db, const ProductListFilter& filter)
{
    const std::optional<QString> piece = searchPieceOf(filter.search);
    if (!piece || filter.lowStockOnly || filter.nearExpiryOnly || filter.expiredOnly || filter.categoryId || filter.brandId
        || filter.manufacturerId || filter.regCurrencyId)
        return std::nullopt;
    // The kept table's name is fixed text, never input.
    QString sql = QStringLiteral("SELECT IFNULL(SUM(n), 0) FROM %1 WHERE tenant_id = ? AND piece = ?").arg(kProductSearchPieces);
    SqlArgs args{filter.tenantId, *piece};
    if (filter.status == u"active")
        sql += QStringLiteral(" AND is_active = 1");
    else if (filter.status == u"inactive")
        sql += QStringLiteral(" AND is_active = 0");
    if (!filter.searchGenericName)
        sql += QStringLiteral(" AND generic = 0");
    return int(db.customSelect(sql, args).scalar().toInt());
}

qint64 listedProducts(AppDatabase& db, const QString& tenantId)
{
    return countedRows(db, productStatusCounts(), {tenantId, QStringLiteral("0")}, {});
}

// One or two letters few products hold: the search index names those holding the three-letter
// pieces they make with the letters the kept pairs put beside them, as the page along the name
// order would read most of the catalogue to find them. Taken only when the index names as many
// as the kept count says (a text of the letters alone holds no three-letter piece).
std::optional<QString> fewShortCandidates(AppDatabase& db, const ProductListFilter& filter, const QDateTime& now, int visible)
{
    constexpr int kFew = 2000;
    // The share of the catalogue the page would read along the name order before it is full.
    constexpr int kDenseEnough = 50;
    const std::optional<QString> piece = searchPieceOf(filter.search);
    if (!piece || visible > kFew)
        return std::nullopt;
    if (qint64(visible) * kDenseEnough >= listedProducts(db, filter.tenantId))
        return std::nullopt;
    const QList<uint> typed = piece->toUcs4();
    QString sql = QStringLiteral("SELECT DISTINCT piece FROM %1 WHERE tenant_id = ? AND n > 0 AND length(piece) = 2")
                      .arg(kProductSearchPieces);
    SqlArgs args{filter.tenantId};
    // A pair is asked of the pairs beside it; a letter of every pair, as those beside the pairs
    // holding it make its pieces too.
    if (typed.size() == 2) {
        sql += QStringLiteral(" AND (substr(piece, 1, 1) = ? OR substr(piece, 2, 1) = ?)");
        args.emplace_back(QString::fromUcs4(reinterpret_cast<const char32_t*>(&typed[1]), 1));
        args.emplace_back(QString::fromUcs4(reinterpret_cast<const char32_t*>(&typed[0]), 1));
    }
    QStringList pairs;
    for (const auto& row : db.customSelect(sql, args).rows)
        pairs << row.at(0).toText();
    const std::optional<QString> phrase
        = typed.size() == 2 ? pairCandidatesPhrase(*piece, pairs) : letterCandidatesPhrase(*piece, pairs);
    if (!phrase)
        return std::nullopt;
    const Where w = whereOf(filter, now, phrase);
    if (db.customSelect(QStringLiteral("SELECT count(*)") + w.from + w.sql, w.args).scalar().toInt() != visible)
        return std::nullopt;
    return phrase;
}

// A text of three letters or more that the English names of most products hold, searched
// alone or with the activity filter: the index would name every one of them to be counted.
// They are counted along a covering index of the names instead (the stock reports' index of
// names and figures), which reads a product's other texts only where its name does not hold
// the text. Whether the names hold it so widely is judged by the first names of that index: a
// judgement of the way only, both ways count exactly. The inactive products, where few, are
// read by activity and each tested; the active ones are the rest. None for any other list.
std::optional<int> broadSearchCount(AppDatabase& db, const ProductListFilter& filter, const QDateTime& now)
{
    constexpr qint64 kSample = 256;
    // The share of the list the inactive products may be for the activity filter to be served.
    constexpr qint64 kFewInactive = 8;
    if (!isIndexedSearch(filter) || filter.lowStockOnly || filter.nearExpiryOnly || filter.expiredOnly || filter.categoryId
        || filter.brandId || filter.manufacturerId || filter.regCurrencyId)
        return std::nullopt;
    const bool all = filter.status != u"active" && filter.status != u"inactive";
    if (!all
        && countedRows(db, productStatusCounts(), {filter.tenantId, QStringLiteral("0")}, {QStringLiteral("0")}) * kFewInactive
            > listedProducts(db, filter.tenantId))
        return std::nullopt;
    const QString alongNames = QStringLiteral(" FROM products p INDEXED BY idx_products_report_name");
    const SqlResult sample = db.customSelect(QStringLiteral("SELECT count(*), total(name_en LIKE ? ESCAPE '\\') FROM (SELECT "
                                                            "p.name_en")
                                                 + alongNames
                                                 + QStringLiteral(" WHERE p.tenant_id = ? AND p.is_deleted = 0 LIMIT ?)"),
                                             {containsPattern(filter.search), filter.tenantId, kSample});
    const qint64 sampled = sample.rows.front()[0].toInt();
    const double held = sample.rows.front()[1].toReal();
    // Where more names lack it, reading those products' other texts costs about as much as the
    // index naming every holder.
    if (sampled < kSample || held * 16 < double(sampled * 15))
        return std::nullopt;
    SqlArgs args;
    const auto countOf = [&](const QString& status, const QString& from) {
        ProductListFilter of = filter;
        of.status = status;
        Where w = whereOf(of, now, std::nullopt);
        for (SqlValue& value : w.args)
            args.push_back(std::move(value));
        return QStringLiteral("(SELECT count(*)") + from + w.sql + u')';
    };
    const QString byActivity = QStringLiteral(" FROM products p INDEXED BY idx_products_list_status");
    QString sql;
    if (filter.status == u"inactive") {
        sql = countOf(QStringLiteral("inactive"), byActivity);
    } else {
        sql = countOf(QStringLiteral("all"), alongNames);
        if (!all)
            sql += QStringLiteral(" - ") + countOf(QStringLiteral("inactive"), byActivity);
    }
    return int(db.customSelect(QStringLiteral("SELECT ") + sql, args).scalar().toInt());
}

// The rows of the narrowest filter that has an index of its own, read along it. Each such
// index is in the list's name order, so a page's walk stops at the page's end.
struct FilterRows {
    QString from;
    qint64 rows = 0;
};

// The category and low-stock filters with a text: where the filter holds fewer products than
// the text's candidates (the search index's, counted no further than the filter's count; every
// product for a text too short for the index), the filter's rows are read along its index and
// the text is tested on each; none keeps the read by the text. The low-stock index holds the
// texts and the activity, so where nothing else is asked its rows are tested without reading
// them: the text's candidates, each read from the table, must then be fewer than an eighth of
// them. Either way the list's own tests decide every row.
std::optional<FilterRows> filterRows(AppDatabase& db, const ProductListFilter& filter)
{
    // What testing a product the search index names costs, against one the low-stock index holds.
    constexpr qint64 kCoveredShare = 8;
    if (filter.search.isEmpty() || (!filter.categoryId && !filter.lowStockOnly))
        return std::nullopt;
    const QString where = QStringLiteral(" WHERE p.tenant_id = ? AND p.is_deleted = 0");
    std::optional<FilterRows> narrowest;
    qint64 share = 1;
    const auto consider = [&](const QString& from, const QString& test, SqlArgs args, qint64 covered) {
        const qint64 rows = db.customSelect(QStringLiteral("SELECT count(*)") + from + where + test, args).scalar().toInt();
        if (!narrowest || rows < narrowest->rows) {
            narrowest = FilterRows{from, rows};
            share = covered;
        }
    };
    if (filter.categoryId)
        consider(QStringLiteral(" FROM products p INDEXED BY idx_products_list_category"),
                 QStringLiteral(" AND p.category_id = ?"), {filter.tenantId, *filter.categoryId}, 1);
    if (filter.lowStockOnly) {
        const bool textsAlone = !filter.categoryId && !filter.brandId && !filter.manufacturerId && !filter.nearExpiryOnly
            && !filter.expiredOnly && !filter.regCurrencyId;
        consider(QStringLiteral(" FROM products p INDEXED BY idx_products_list_low_name"), QStringLiteral(" AND ") + kLowSql,
                 {filter.tenantId}, textsAlone ? kCoveredShare : 1);
    }
    if (const std::optional<QString> phrase = wholeSearchPhrase(filter)) {
        const qint64 bound = narrowest->rows / share;
        const qint64 named = db.customSelect(QStringLiteral("SELECT count(*) FROM (SELECT 1 FROM products_search WHERE "
                                                            "products_search MATCH ? LIMIT ?)"),
                                             {*phrase, bound + 1})
                                 .scalar()
                                 .toInt();
        if (named <= bound)
            return std::nullopt;
    }
    return narrowest;
}

// Where the page's rows are found: along the list's order where so many products hold the
// text that the walk to the page's end, even with every other product before them (a word that
// starts names lies in one stretch of the order), reads fewer products than the index would
// name and sort; else among the index's candidates. The index names the holders of every
// activity, as many as the activity's share of the list suggests.
std::optional<QString> pageCandidates(AppDatabase& db, const ProductListFilter& filter, const QDateTime& now, int visible,
                                      int end)
{
    // What the index costs a product it names, against one the walk reads.
    constexpr qint64 kNamedCost = 3;
    if (!isIndexedSearch(filter))
        return fewShortCandidates(db, filter, now, visible);
    const qint64 listed = listedProducts(db, filter.tenantId);
    qint64 named = visible;
    if (filter.status == u"active" || filter.status == u"inactive") {
        const QString active = filter.status == u"active" ? QStringLiteral("1") : QStringLiteral("0");
        named = qint64(visible) * listed
            / std::max<qint64>(1, countedRows(db, productStatusCounts(), {filter.tenantId, QStringLiteral("0")}, {active}));
    }
    if (listed - visible + end < kNamedCost * named)
        return std::nullopt;
    return wholeSearchPhrase(filter);
}

} // namespace

CatalogueSwitches readCatalogueSwitches(AppDatabase& db)
{
    const SqlResult result = db.customSelect(QStringLiteral(
        "SELECT setting_key, setting_value FROM pos_settings WHERE setting_key IN ('show_generic_name', 'show_category', "
        "'show_brand', 'show_manufacturer', 'use_imei', 'use_expiry', 'misc_custom_fields_count', 'custom_field1_label', "
        "'custom_field2_label', 'custom_field3_label') ORDER BY id"));
    QHash<QString, QString> values;
    for (const auto& row : result.rows) {
        const QString key = row[0].toText();
        // The first row of a key is the business's setting.
        if (!values.contains(key))
            values.insert(key, row[1].isNull() ? QString() : row[1].toText());
    }
    CatalogueSwitches s;
    s.showGenericName = values.value(QStringLiteral("show_generic_name")) == u"true";
    s.showCategory = values.value(QStringLiteral("show_category")) != u"false";
    s.showBrand = values.value(QStringLiteral("show_brand")) == u"true";
    s.showManufacturer = values.value(QStringLiteral("show_manufacturer")) == u"true";
    s.useImei = values.value(QStringLiteral("use_imei")) == u"true";
    s.useExpiry = values.value(QStringLiteral("use_expiry")) == u"true";
    bool whole = false;
    const int count = values.value(QStringLiteral("misc_custom_fields_count")).toInt(&whole);
    s.customFieldCount = whole ? count : 0;
    for (int k = 0; k < 3; ++k) {
        const QString label = values.value(QStringLiteral("custom_field%1_label").arg(k + 1)).trimmed();
        if (!label.isEmpty())
            s.customFieldLabels[k] = label;
    }
    return s;
}

ProductStatusCounts countProductStatuses(AppDatabase& db, const QString& tenantId, const QDateTime& now)
{
    // One statement, so the five counts come from one state of the file. The total and the
    // inactive count are kept by triggers (a million products are one row, not a walk of an
    // index); the others read their own index range rather than every product: low stock from
    // its partial index, expiry from the dates ahead or behind today.
    const Today today = todayOf(now);
    const QString products = QStringLiteral(" FROM products p WHERE p.tenant_id = ? AND p.is_deleted = 0");
    // The kept columns hold text; the name comes from the fixed definition, never from input.
    const QString kept = QStringLiteral("(SELECT IFNULL(SUM(n), 0) FROM %1 WHERE tenant_id = ? AND is_deleted = '0'")
                             .arg(productStatusCounts().name);
    SqlArgs args{tenantId, tenantId};
    const QString near = nearCountSql(tenantId, now, args);
    for (SqlValue value : SqlArgs{tenantId, today.midnight, tenantId})
        args.push_back(std::move(value));
    const SqlResult result = db.customSelect(QStringLiteral("SELECT ") + kept
                                                 + QStringLiteral("), (SELECT count(*) FROM products p INDEXED BY "
                                                                  "idx_products_list_low_name WHERE p.tenant_id = ? AND "
                                                                  "p.is_deleted = 0 AND ")
                                                 + kLowSql + QStringLiteral("), ") + near + QStringLiteral(", (SELECT count(*)")
                                                 + products + QStringLiteral(" AND ") + kExpiredSql + QStringLiteral("), ") + kept
                                                 + QStringLiteral(" AND is_active = '0')"),
                                             args);
    ProductStatusCounts counts;
    if (result.empty())
        return counts;
    const auto& row = result.rows.front();
    counts.total = int(row[0].toInt());
    counts.lowStock = int(row[1].toInt());
    counts.nearExpiry = int(row[2].toInt());
    counts.expired = int(row[3].toInt());
    counts.inactive = int(row[4].toInt());
    return counts;
}

namespace {

int countVisible(AppDatabase& db, const ProductListFilter& filter, const QDateTime& now, const std::optional<FilterRows>& along)
{
    if (const std::optional<int> counted = shortSearchCount(db, filter))
        return *counted;
    if (const std::optional<int> counted = broadSearchCount(db, filter, now))
        return *counted;
    const Where w = along ? whereOf(filter, now, std::nullopt, along->from) : whereOf(filter, now, wholeSearchPhrase(filter));
    return int(db.customSelect(QStringLiteral("SELECT count(*)") + w.from + w.sql, w.args).scalar().toInt());
}

} // namespace

int countVisibleProducts(AppDatabase& db, const ProductListFilter& filter, const QDateTime& now)
{
    return countVisible(db, filter, now, filterRows(db, filter));
}

ProductListPage loadProductListPage(AppDatabase& db, const ProductListFilter& filter, int page, const QDateTime& now,
                                    bool withCounts)
{
    ProductListPage result;
    if (withCounts)
        result.counts = countProductStatuses(db, filter.tenantId, now);
    const std::optional<FilterRows> along = filterRows(db, filter);
    // Without a filter every product is visible: the total already counted them.
    const int visible = withCounts && isUnfiltered(filter) ? result.counts.total : countVisible(db, filter, now, along);
    PageSlice<Product>& slice = result.slice;
    slice.total = visible;
    slice.pageCount = std::max(1, (visible + slice.pageSize - 1) / slice.pageSize);
    slice.page = std::clamp(page, 0, slice.pageCount - 1);
    slice.start = slice.page * slice.pageSize;
    if (visible == 0)
        return result;
    const int end = slice.start + slice.pageSize;
    Where w = along ? whereOf(filter, now, std::nullopt, along->from)
                    : whereOf(filter, now, pageCandidates(db, filter, now, visible, end));
    w.args.push_back(slice.pageSize);
    w.args.push_back(slice.start);
    const QString columns = QStringLiteral("SELECT p.*, pp.currency_id AS reg_currency_id, pp.purchase_price AS reg_purchase, "
                                           "pp.selling_price AS reg_selling");
    const QString prices = QStringLiteral(" LEFT JOIN product_prices pp ON pp.rowid = "
                                          "(SELECT rowid FROM product_prices WHERE product_id = p.id ORDER BY rowid DESC LIMIT 1)");
    const SqlResult rows
        = db.customSelect(columns + w.from + prices + w.sql + orderOf(filter) + QStringLiteral(" LIMIT ? OFFSET ?"), w.args);
    const std::vector<Product> products = db.products().mapRows(rows);
    const int currency = rows.columnIndex(QStringLiteral("reg_currency_id"));
    const int purchase = rows.columnIndex(QStringLiteral("reg_purchase"));
    const int selling = rows.columnIndex(QStringLiteral("reg_selling"));
    for (size_t i = 0; i < products.size(); ++i) {
        slice.rows.append(products[i]);
        const auto& row = rows.rows[i];
        if (!row[size_t(currency)].isNull())
            result.prices.insert(products[i].id,
                                 {row[size_t(currency)].toText(), row[size_t(purchase)].toReal(), row[size_t(selling)].toReal()});
    }
    return result;
}

ProductListPage loadProductsFramePage(AppDatabase& db, const ProductsFrameFilter& filter, int page)
{
    return loadProductListPage(db, filter.list, page, filter.now, filter.withCounts);
}

ProductLookups loadProductLookups(AppDatabase& db, const QString& tenantId)
{
    ProductLookups lookups;
    lookups.switches = readCatalogueSwitches(db);
    for (MasterTable table : {MasterTable::categories, MasterTable::brands, MasterTable::manufacturers, MasterTable::units})
        lookups.names[table] = loadMasterNames(db, table, tenantId);
    return lookups;
}

QSet<QString> productLookupTables()
{
    return {QStringLiteral("pos_settings"), QStringLiteral("categories"), QStringLiteral("brands"),
            QStringLiteral("manufacturers"), QStringLiteral("units")};
}

ProductListAll loadAllVisibleProducts(AppDatabase& db, const ProductListFilter& filter, const QDateTime& now)
{
    const Where w = whereOf(filter, now, wholeSearchPhrase(filter));
    const SqlResult rows = db.customSelect(
        QStringLiteral("SELECT p.*, pp.currency_id AS reg_currency_id, pp.purchase_price AS reg_purchase, "
                       "pp.selling_price AS reg_selling")
            + w.from
            + QStringLiteral(" LEFT JOIN product_prices pp ON pp.rowid = "
                             "(SELECT rowid FROM product_prices WHERE product_id = p.id ORDER BY rowid DESC LIMIT 1)")
            + w.sql + orderOf(filter),
        w.args);
    ProductListAll result;
    result.products = db.products().mapRows(rows);
    const int currency = rows.columnIndex(QStringLiteral("reg_currency_id"));
    const int purchase = rows.columnIndex(QStringLiteral("reg_purchase"));
    const int selling = rows.columnIndex(QStringLiteral("reg_selling"));
    for (size_t i = 0; i < result.products.size(); ++i) {
        const auto& row = rows.rows[i];
        if (!row[size_t(currency)].isNull())
            result.prices.insert(result.products[i].id,
                                 {row[size_t(currency)].toText(), row[size_t(purchase)].toReal(), row[size_t(selling)].toReal()});
    }
    return result;
}

QStringList visibleProductIds(AppDatabase& db, const ProductListFilter& filter, const QDateTime& now)
{
    const Where w = whereOf(filter, now, wholeSearchPhrase(filter));
    const SqlResult rows = db.customSelect(QStringLiteral("SELECT p.id") + w.from + w.sql + orderOf(filter), w.args);
    QStringList ids;
    ids.reserve(qsizetype(rows.rows.size()));
    for (const auto& row : rows.rows)
        ids.append(row[0].toText());
    return ids;
}

QSet<QString> productListTables()
{
    return {kProducts,
            QStringLiteral("product_prices"),
            QStringLiteral("categories"),
            QStringLiteral("brands"),
            QStringLiteral("manufacturers"),
            QStringLiteral("units")};
}

QHash<QString, QString> loadMasterNames(AppDatabase& db, MasterTable table, const QString& tenantId)
{
    // The table name comes from the fixed list above, never from input.
    const SqlResult rows = db.customSelect(
        QStringLiteral("SELECT id, name_en FROM \"%1\" WHERE tenant_id = ?").arg(masterTableName(table)), {tenantId});
    QHash<QString, QString> names;
    for (const auto& row : rows.rows)
        names.insert(row[0].toText(), row[1].toText());
    return names;
}

QHash<QString, QString> loadUnitNames(AppDatabase& db, const QStringList& unitIds)
{
    QHash<QString, QString> names;
    if (unitIds.isEmpty())
        return names;
    QStringList marks;
    SqlArgs args;
    for (const QString& id : unitIds) {
        marks << QStringLiteral("?");
        args.push_back(id);
    }
    const SqlResult rows
        = db.customSelect(QStringLiteral("SELECT id, name_en FROM units WHERE id IN (") + marks.join(u',') + u')', args);
    for (const auto& row : rows.rows)
        names.insert(row[0].toText(), row[1].toText());
    return names;
}

bool isLowStock(const Product& product)
{
    return product.lowQuantityThreshold > 0.0 && product.quantity < product.lowQuantityThreshold;
}

QDate minusMonths(const QDate& date, int months)
{
    int month = date.month() - months;
    int year = date.year();
    while (month < 1) {
        month += 12;
        year -= 1;
    }
    while (month > 12) {
        month -= 12;
        year += 1;
    }
    const int days = QDate(year, month, 1).daysInMonth();
    return QDate(year, month, std::min(date.day(), days));
}

bool isExpired(const Product& product, const QDateTime& now)
{
    return product.expiryDate && product.expiryDate->toLocalTime().date() < now.toLocalTime().date();
}

bool isNearExpiry(const Product& product, const QDateTime& now)
{
    if (!product.expiryDate)
        return false;
    const QDate today = now.toLocalTime().date();
    const QDate expiry = product.expiryDate->toLocalTime().date();
    if (expiry < today)
        return false;
    return !(today < minusMonths(expiry, int(product.expiryAlertMonths.value_or(1))));
}
