#include "features/stock/imei_queries.h"

#include "base/page_slice.h"
#include "database/app_database.h"
#include "database/row_counts.h"
#include "database/search_candidates.h"
#include "database/search_pieces.h"
#include "domain/stock/bound_lists.h"
#include "domain/stock/inventory_rules.h"

#include <QHash>

#include <functional>

#include <algorithm>

namespace {

QString placeholders(qsizetype count)
{
    return boundPlaceholders(count);
}

// Up to this many numbers holding the text are read through the search index; a text that
// more numbers hold is a broad search, paged along the list index.
constexpr int kIndexedFew = 2000;
// Up to this many numbers holding a text of three letters or more are its candidates: the
// prefix a model's numbers share (8,669 of a million) otherwise walked the list index newest
// first, testing every number on the way (194 ms a keystroke).
constexpr int kIndexedCandidates = 20000;

// The matching numbers' ids and statuses newest change first, and how many match; none when
// the text is too short for the search index or too many numbers hold it. The numbers holding
// it in their number or reference are the index's few candidates, checked by LIKE as the plain
// scan checks them; the numbers of the tracked products whose name holds it are counted and
// walked newest first by the product and list indexes, however many they are.
struct IndexedMatches {
    SqlResult ids; // the first `needed` matches, newest change first
    int total = 0;
};

// The index's phrase and the tracked products the text names, where the caller knows them.
struct KnownCandidates {
    QString phrase;
    QStringList named;
};

std::optional<IndexedMatches> indexedMatches(AppDatabase& db, const QString& tenantId, const QStringList& statuses,
                                             const ImeiPageQuery& query, const QString& search,
                                             const std::function<qint64(int total)>& neededFor,
                                             const std::optional<KnownCandidates>& known = std::nullopt)
{
    const std::optional<QString> candidates
        = known ? known->phrase : fewCandidatesPhrase(db, QStringLiteral("product_imeis_search"), search, kIndexedCandidates);
    if (!candidates)
        return std::nullopt;
    const QString phrase = *candidates;
    const QString pattern = containsPattern(search);
    // The tracked products named by the text, through the products' own search index. Here and
    // below the unary plus keeps the other tests off the tables' list indexes, along which the
    // engine would walk every row of the tenant (or of the statuses) instead of the candidates.
    QStringList named;
    const auto keep = [&](const QString& id) {
        if (!query.productId || *query.productId == id)
            named << id;
    };
    if (known) {
        for (const QString& id : known->named)
            keep(id);
    } else {
        for (const auto& row : db.customSelect(QStringLiteral("SELECT id FROM products WHERE rowid IN (SELECT rowid FROM "
                                                              "products_search WHERE products_search MATCH ?) AND +tenant_id = ? "
                                                              "AND +is_deleted = 0 AND +track_imei = 1 AND name_en LIKE ? ESCAPE '\\'"),
                                               {searchIndexPhrase(search), tenantId, pattern})
                                  .rows)
            keep(row.at(0).toText());
    }
    const SqlArgs statusArgs = boundTexts(statuses);
    const QString statusList = placeholders(statuses.size());
    // The index's candidates outside the named products, as LIKE keeps them.
    QString found = QStringLiteral("SELECT i.id AS id, i.status AS s, i.updated_at AS u, i.rowid AS r FROM product_imeis i "
                                   "WHERE i.rowid IN (SELECT rowid FROM product_imeis_search WHERE product_imeis_search MATCH ?) "
                                   "AND +i.tenant_id = ? AND +i.status IN (")
        + statusList
        + QStringLiteral(") AND (i.imei LIKE ? ESCAPE '\\' OR IFNULL(i.reference_no, '') LIKE ? ESCAPE '\\')");
    SqlArgs foundArgs{phrase, tenantId};
    foundArgs.insert(foundArgs.end(), statusArgs.begin(), statusArgs.end());
    foundArgs.emplace_back(pattern);
    foundArgs.emplace_back(pattern);
    if (query.productId) {
        found += QStringLiteral(" AND +i.product_id = ?");
        foundArgs.emplace_back(*query.productId);
    }
    if (!named.isEmpty()) {
        found += QStringLiteral(" AND i.product_id NOT IN (") + placeholders(named.size()) + u')';
        const SqlArgs namedArgs = boundTexts(named);
        foundArgs.insert(foundArgs.end(), namedArgs.begin(), namedArgs.end());
    }
    IndexedMatches matches;
    if (named.isEmpty()) {
        matches.ids = db.customSelect(QStringLiteral("SELECT id, s FROM (") + found + QStringLiteral(") ORDER BY u DESC, r DESC"),
                                      foundArgs);
        matches.total = int(matches.ids.rows.size());
        return matches;
    }
    const SqlArgs namedArgs = boundTexts(named);
    SqlArgs countArgs{tenantId};
    countArgs.insert(countArgs.end(), namedArgs.begin(), namedArgs.end());
    countArgs.insert(countArgs.end(), statusArgs.begin(), statusArgs.end());
    countArgs.insert(countArgs.end(), foundArgs.begin(), foundArgs.end());
    matches.total = int(db.customSelect(QStringLiteral("SELECT (SELECT count(*) FROM product_imeis i INDEXED BY "
                                                       "idx_product_imeis_product WHERE i.tenant_id = ? AND i.product_id IN (")
                                            + placeholders(named.size()) + QStringLiteral(") AND i.status IN (") + statusList
                                            + QStringLiteral(")) + (SELECT count(*) FROM (") + found + QStringLiteral("))"),
                                        countArgs)
                                .scalar()
                                .toInt());
    // Each status of the named products walks the list index newest first for as many rows as
    // the pages up to the one shown need; the product is tested on the index's own entries.
    const qint64 needed = neededFor(matches.total);
    QStringList branches;
    SqlArgs args;
    for (const QString& status : statuses) {
        branches << QStringLiteral("SELECT * FROM (SELECT i.id AS id, i.status AS s, i.updated_at AS u, i.rowid AS r FROM "
                                   "product_imeis i INDEXED BY idx_product_imeis_list WHERE i.tenant_id = ? AND i.status = ? "
                                   "AND i.product_id IN (")
                + placeholders(named.size()) + QStringLiteral(") ORDER BY i.updated_at DESC, i.rowid DESC LIMIT ?)");
        args.emplace_back(tenantId);
        args.emplace_back(status);
        args.insert(args.end(), namedArgs.begin(), namedArgs.end());
        args.emplace_back(needed);
    }
    branches << found;
    args.insert(args.end(), foundArgs.begin(), foundArgs.end());
    args.emplace_back(needed);
    matches.ids = db.customSelect(QStringLiteral("SELECT id, s FROM (") + branches.join(QStringLiteral(" UNION ALL "))
                                      + QStringLiteral(") ORDER BY u DESC, r DESC LIMIT ?"),
                                  args);
    return matches;
}

// How many numbers of each status a search of one or two letters matches, from the kept
// pieces: the numbers of the tracked products its name holds, and those of the other products
// whose number or reference holds it. None for a longer text.
struct ShortMatches {
    QHash<QString, qint64> counts; // per status
    QStringList named;             // the tracked products with numbers of the statuses that the name holds
};

std::optional<ShortMatches> shortSearchCounts(AppDatabase& db, const QString& tenantId, const QStringList& statuses,
                                              const ImeiPageQuery& query, const QString& search)
{
    const std::optional<QString> piece = searchPieceOf(search, kImeiPieceLength);
    if (!piece)
        return std::nullopt;
    // A run of three is kept per status alone: it answers neither one product nor the products
    // its name names, whose numbers count whole.
    const bool run = piece->toUcs4().size() == kImeiPieceLength;
    if (run && query.productId)
        return std::nullopt;
    const QString statusList = placeholders(statuses.size());
    const SqlArgs statusArgs = boundTexts(statuses);
    // Only the products that have numbers of the statuses are named, found by the kept rows of
    // the empty piece instead of testing every product of the catalogue.
    QStringList named;
    SqlArgs namedBy{tenantId};
    namedBy.insert(namedBy.end(), statusArgs.begin(), statusArgs.end());
    namedBy.emplace_back(tenantId);
    namedBy.emplace_back(containsPattern(search));
    for (const auto& row : db.customSelect(QStringLiteral("SELECT id FROM products WHERE id IN (SELECT product_id FROM %1 "
                                                          "INDEXED BY %3 WHERE tenant_id = ? AND status IN (%2) AND piece = '' "
                                                          "AND n > 0) AND tenant_id = ? AND is_deleted = 0 AND track_imei = 1 AND "
                                                          "name_en LIKE ? ESCAPE '\\'")
                                               .arg(kImeiSearchPieces, statusList, kImeiSearchPiecesByPiece),
                                           namedBy)
                              .rows)
        named << row.at(0).toText();
    if (run) {
        if (!named.isEmpty())
            return std::nullopt;
        SqlArgs args{tenantId, *piece};
        args.insert(args.end(), statusArgs.begin(), statusArgs.end());
        ShortMatches matches;
        for (const auto& row : db.customSelect(QStringLiteral("SELECT status, n FROM %1 WHERE tenant_id = ? AND piece = ? AND "
                                                              "status IN (%2)")
                                                   .arg(kImeiSearchRuns, statusList),
                                               args)
                                   .rows)
            matches.counts[row.at(0).toText()] += row.at(1).toInt();
        return matches;
    }
    QString product;
    SqlArgs productArgs;
    // One product's rows are read by their own key; a piece among all products by its index.
    QString byPiece = QStringLiteral(" INDEXED BY ") + kImeiSearchPiecesByPiece;
    if (query.productId) {
        product = QStringLiteral(" AND product_id = ?");
        productArgs.emplace_back(*query.productId);
        byPiece.clear();
    }
    const QString namedList = placeholders(named.size());
    const SqlArgs namedArgs = boundTexts(named);
    // The empty piece is every number of its product.
    QString sql = QStringLiteral("SELECT status, n FROM %1%4 WHERE tenant_id = ? AND status IN (%2) AND piece = ?%3")
                      .arg(kImeiSearchPieces, statusList, product, byPiece);
    SqlArgs args{tenantId};
    args.insert(args.end(), statusArgs.begin(), statusArgs.end());
    args.emplace_back(*piece);
    args.insert(args.end(), productArgs.begin(), productArgs.end());
    if (!named.isEmpty()) {
        sql += QStringLiteral(" AND product_id NOT IN (%1) UNION ALL SELECT status, n FROM %2 WHERE tenant_id = ? AND "
                              "status IN (%3) AND piece = '' AND product_id IN (%1)%4")
                   .arg(namedList, kImeiSearchPieces, statusList, product);
        args.insert(args.end(), namedArgs.begin(), namedArgs.end());
        args.emplace_back(tenantId);
        args.insert(args.end(), statusArgs.begin(), statusArgs.end());
        args.insert(args.end(), namedArgs.begin(), namedArgs.end());
        args.insert(args.end(), productArgs.begin(), productArgs.end());
    }
    ShortMatches matches;
    for (const auto& row : db.customSelect(sql, args).rows)
        matches.counts[row.at(0).toText()] += row.at(1).toInt();
    matches.named = named;
    return matches;
}

// More runs than this are one long query: the walk reads less.
constexpr int kMostHeldRuns = 300;

// The search index's phrase naming every number of three letters or more that holds the piece
// in its number or reference: the piece itself when it has three letters, else the kept runs
// of three of the statuses holding it. None when they are too many to ask.
std::optional<QString> heldRunsPhrase(AppDatabase& db, const QString& tenantId, const QStringList& statuses, const QString& piece)
{
    if (piece.toUcs4().size() == kImeiPieceLength)
        return searchIndexPhrase(piece);
    SqlArgs args{tenantId};
    const SqlArgs statusArgs = boundTexts(statuses);
    args.insert(args.end(), statusArgs.begin(), statusArgs.end());
    args.emplace_back(piece);
    args.emplace_back(qint64(kMostHeldRuns) + 1);
    QStringList runs;
    for (const auto& row :
         db.customSelect(QStringLiteral("SELECT DISTINCT piece FROM %1 WHERE tenant_id = ? AND status IN (%2) AND "
                                        "n > 0 AND instr(piece, ?) > 0 LIMIT ?")
                             .arg(kImeiSearchRuns, placeholders(statuses.size())),
                         args)
             .rows)
        runs << searchIndexPhrase(row.at(0).toText());
    if (runs.isEmpty() || runs.size() > kMostHeldRuns)
        return std::nullopt;
    return runs.join(QStringLiteral(" OR "));
}

} // namespace

std::vector<Product> imeiTrackedProducts(AppDatabase& db, const QString& tenantId)
{
    return db.products().select(Query{.where = QStringLiteral("\"tenant_id\" = ? AND \"is_deleted\" = 0 AND \"track_imei\" = 1"),
                                      .args = {tenantId},
                                      .orderBy = QStringLiteral("\"name_en\"")});
}

ImeiPage loadImeiPage(AppDatabase& db, const QString& tenantId, const ImeiPageQuery& query)
{
    ImeiPage page;
    QStringList statuses;
    for (const QString& status : query.statuses)
        if (!query.status || status == *query.status)
            if (!statuses.contains(status))
                statuses << status;
    if (statuses.isEmpty())
        return page;
    // The filters beside tenant and status; the product's name is matched among the tracked
    // products once, not joined to every number.
    QString filters;
    SqlArgs filterArgs;
    if (query.productId) {
        filters += QStringLiteral(" AND i.product_id = ?");
        filterArgs.emplace_back(*query.productId);
    }
    const QString search = query.search.trimmed().toUpper();
    const std::optional<ShortMatches> shortMatches
        = search.isEmpty() ? std::nullopt : shortSearchCounts(db, tenantId, statuses, query, search);
    if (shortMatches) {
        // The products the name names are known already: bound, not looked for again.
        const QString pattern = containsPattern(search);
        filters += QStringLiteral(" AND (i.imei LIKE ? ESCAPE '\\' OR IFNULL(i.reference_no, '') LIKE ? ESCAPE '\\'");
        filterArgs.emplace_back(pattern);
        filterArgs.emplace_back(pattern);
        if (!shortMatches->named.isEmpty()) {
            filters += QStringLiteral(" OR i.product_id IN (") + placeholders(shortMatches->named.size()) + u')';
            const SqlArgs namedArgs = boundTexts(shortMatches->named);
            filterArgs.insert(filterArgs.end(), namedArgs.begin(), namedArgs.end());
        }
        filters += u')';
    } else if (!search.isEmpty()) {
        filters += QStringLiteral(" AND (i.imei LIKE ? ESCAPE '\\' OR IFNULL(i.reference_no, '') LIKE ? ESCAPE '\\' "
                                  "OR i.product_id IN (SELECT p.id FROM products p WHERE p.tenant_id = ? AND p.is_deleted = 0 "
                                  "AND p.track_imei = 1 AND p.name_en LIKE ? ESCAPE '\\'))");
        const QString pattern = containsPattern(search);
        filterArgs.emplace_back(pattern);
        filterArgs.emplace_back(pattern);
        filterArgs.emplace_back(tenantId);
        filterArgs.emplace_back(pattern);
    }
    const qint64 pageSize = PageSlice<int>::kPageSize;
    // Each status walks the list index newest first for as many rows as the pages up to the one
    // asked for need; the newest of those make the page. One sort of every number out of stock
    // is what this avoids. Each row comes with its status, so a status read to its end is known.
    const auto newestOf = [&](const QHash<QString, qint64>& limits, const QString& tail, SqlArgs tailArgs) {
        QStringList branches;
        SqlArgs args;
        for (const QString& status : std::as_const(statuses)) {
            if (limits.value(status) <= 0)
                continue;
            branches << QStringLiteral("SELECT * FROM (SELECT i.id AS id, i.status AS s, i.updated_at AS u, i.rowid AS r "
                                       "FROM product_imeis i WHERE i.tenant_id = ? AND i.status = ?")
                    + filters + QStringLiteral(" ORDER BY i.updated_at DESC, i.rowid DESC LIMIT ?)");
            args.emplace_back(tenantId);
            args.emplace_back(status);
            args.insert(args.end(), filterArgs.begin(), filterArgs.end());
            args.emplace_back(limits.value(status));
        }
        if (branches.isEmpty())
            return SqlResult{};
        args.insert(args.end(), tailArgs.begin(), tailArgs.end());
        return db.customSelect(QStringLiteral("SELECT id, s FROM (") + branches.join(QStringLiteral(" UNION ALL "))
                                   + QStringLiteral(") ORDER BY u DESC, r DESC") + tail,
                               args);
    };
    const auto newest = [&](qint64 needed, const QString& tail, SqlArgs tailArgs) {
        QHash<QString, qint64> limits;
        for (const QString& status : std::as_const(statuses))
            limits.insert(status, needed);
        return newestOf(limits, tail, std::move(tailArgs));
    };
    const auto clampPage = [&page, &query] {
        page.pageCount = std::max(1, int((page.total + pageSize - 1) / pageSize));
        page.page = std::clamp(query.page, 0, page.pageCount - 1);
    };
    // A search tests every number of the statuses asked for (of the one product, counted by the
    // kept rows of the empty piece). When they are a good part of the register, one pass along
    // the table costs less than looking up each one's row from an index (over a million numbers,
    // a third of those out of stock matching: 1.2 s along the index, 0.7 s along the table, at a
    // load of 20).
    const bool alongTable = [&] {
        if (search.isEmpty())
            return false;
        qint64 asked = 0;
        if (query.productId) {
            SqlArgs args{tenantId, *query.productId};
            const SqlArgs statusArgs = boundTexts(statuses);
            args.insert(args.end(), statusArgs.begin(), statusArgs.end());
            asked = db.customSelect(QStringLiteral("SELECT IFNULL(sum(n), 0) FROM %1 WHERE tenant_id = ? AND product_id = ? AND status "
                                                   "IN (%2) AND piece = ''")
                                        .arg(kImeiSearchPieces, placeholders(statuses.size())),
                                    args)
                        .scalar()
                        .toInt();
        } else {
            asked = countedRows(db, imeiStatusCounts(), {tenantId}, statuses);
        }
        const qint64 all = countedRows(db, imeiStatusCounts(), {tenantId},
                                       {ImeiStatus::available, ImeiStatus::sold, ImeiStatus::damaged});
        return asked * 4 >= all;
    }();
    const QString searched = alongTable ? QStringLiteral("product_imeis i NOT INDEXED") : QStringLiteral("product_imeis i");
    // The matching numbers' ids and statuses, newest change first: inner limits what is read,
    // outer what is kept of it in that order. Read apart from its order, a limited read stops at
    // its limit; under the order the engine read every number first (0.6 s against 5 ms over a
    // million numbers).
    // With counted, each row also carries how many match: the matches are kept once and both
    // counted and paged from what was kept, one pass along the table instead of two.
    const auto matching = [&](const QString& inner, const QString& outer, const SqlArgs& limits, bool counted = false) {
        SqlArgs args{tenantId};
        for (const QString& status : std::as_const(statuses))
            args.emplace_back(status);
        args.insert(args.end(), filterArgs.begin(), filterArgs.end());
        args.insert(args.end(), limits.begin(), limits.end());
        return db.customSelect(
            QStringLiteral("WITH m AS ") + (inner.isEmpty() && !counted ? QString() : QStringLiteral("MATERIALIZED "))
                + QStringLiteral("(SELECT i.id AS id, i.status AS s, i.updated_at AS u, i.rowid AS r FROM ") + searched
                + QStringLiteral(" WHERE i.tenant_id = ? AND i.status IN (") + placeholders(statuses.size()) + QLatin1Char(')')
                + filters + inner + QStringLiteral(") SELECT id, s")
                + (counted ? QStringLiteral(", (SELECT count(*) FROM m)") : QString())
                + QStringLiteral(" FROM m ORDER BY u DESC, r DESC") + outer,
            args);
    };
    const auto countMatches = [&] {
        SqlArgs args{tenantId};
        for (const QString& status : std::as_const(statuses))
            args.emplace_back(status);
        args.insert(args.end(), filterArgs.begin(), filterArgs.end());
        const SqlResult counted = db.customSelect(QStringLiteral("SELECT COUNT(*) FROM ") + searched
                                                      + QStringLiteral(" WHERE i.tenant_id = ? AND i.status IN (")
                                                      + placeholders(statuses.size()) + QLatin1Char(')') + filters,
                                                  args);
        return counted.rows.empty() ? 0 : int(counted.rows.front().at(0).toInt());
    };
    // A search that few numbers match is found in that one pass, where walking the list index
    // newest first looks up every number's row on its own, and through numbers that do not
    // match until it finds those of the page.
    const auto fewMatches = [&]() -> std::optional<SqlResult> {
        constexpr qint64 kFew = 2000;
        SqlResult found = matching(QStringLiteral(" LIMIT ?"), QString(), {kFew + 1});
        if (qint64(found.rows.size()) > kFew)
            return std::nullopt;
        return found;
    };
    SqlResult ids;
    qint64 skip = 0;
    std::optional<IndexedMatches> indexed;
    const std::optional<QHash<QString, qint64>> shortCounts
        = shortMatches ? std::optional<QHash<QString, qint64>>(shortMatches->counts) : std::nullopt;
    if (!search.isEmpty() && !shortCounts)
        indexed = indexedMatches(db, tenantId, statuses, query, search, [&](int total) {
            page.total = total;
            clampPage();
            return (qint64(page.page) + 1) * pageSize;
        });
    if (shortCounts) {
        // One or two letters: counted per status from the kept pieces, each status then walked
        // newest first until it has the pages' rows or all of its matches.
        page.total = 0;
        for (const qint64 counted : *shortCounts)
            page.total += int(counted);
        clampPage();
        if (page.total == 0)
            return page;
        const qint64 needed = (qint64(page.page) + 1) * pageSize;
        QHash<QString, qint64> limits;
        // The rows the walk is likely to read: a status's numbers in the share its matches hold.
        qint64 walked = 0;
        for (auto it = shortCounts->cbegin(); it != shortCounts->cend(); ++it) {
            limits.insert(it.key(), std::min(needed, it.value()));
            if (it.value() > 0)
                walked += countedRows(db, imeiStatusCounts(), {tenantId}, {it.key()}) * limits.value(it.key()) / it.value();
        }
        const qint64 all = countedRows(db, imeiStatusCounts(), {tenantId}, {});
        const bool sparse = page.total <= kIndexedFew && walked > 8 * needed;
        // A piece few numbers hold: the search index names those of three letters or more.
        // Their runs of three letters holding it are kept: the typed text itself, or the runs
        // of the statuses that hold the piece. A number whose whole text is shorter holds no
        // such run; the kept count tells.
        std::optional<IndexedMatches> viaIndex;
        if (sparse)
            if (const std::optional<QString> phrase
                = heldRunsPhrase(db, tenantId, statuses, *searchPieceOf(search, kImeiPieceLength)))
                viaIndex = indexedMatches(
                    db, tenantId, statuses, query, search, [&](int) { return needed; },
                    KnownCandidates{*phrase, shortMatches->named});
        // Else, few matches spread thinly: one pass along the table that stops at the last of
        // them reads less than the walk, which looks up each number's row on its own.
        if (viaIndex && viaIndex->total == page.total)
            ids = std::move(viaIndex->ids);
        else if (alongTable && page.total <= kIndexedFew && walked * 2 > all)
            ids = matching(QStringLiteral(" LIMIT ?"), QString(), {qint64(page.total)});
        else
            ids = newestOf(limits, QString(), {});
        skip = qint64(page.page) * pageSize;
    } else if (indexed) {
        ids = std::move(indexed->ids);
        page.total = indexed->total;
        clampPage();
        skip = qint64(page.page) * pageSize;
    } else if (filters.isEmpty()) {
        // A tab's whole list: its count is kept by the database, as walking the index of
        // most numbers ever sold takes longer than the page.
        page.total = int(countedRows(db, imeiStatusCounts(), {tenantId}, statuses));
        clampPage();
        if (page.total == 0)
            return page;
        const qint64 offset = qint64(page.page) * pageSize;
        ids = newest(offset + pageSize, QStringLiteral(" LIMIT ? OFFSET ?"), {pageSize, offset});
    } else if (const std::optional<SqlResult> few = alongTable ? fewMatches() : std::nullopt) {
        ids = *few;
        page.total = int(ids.rows.size());
        clampPage();
        skip = qint64(page.page) * pageSize;
    } else if (alongTable) {
        // Many matches: counted and paged in one pass along the table. A page past the last
        // holds no row to carry the count: counted apart, then the last page is read.
        const auto read = [&](int at) {
            return matching(QString(), QStringLiteral(" LIMIT ? OFFSET ?"), {pageSize, qint64(at) * pageSize}, true);
        };
        ids = read(std::max(0, query.page));
        page.total = ids.rows.empty() ? (query.page > 0 ? countMatches() : 0) : int(ids.rows.front().at(2).toInt());
        clampPage();
        if (ids.rows.empty() && page.total > 0)
            ids = read(page.page);
    } else {
        // Read first, counted after only when needed: when every status was read to its end,
        // the numbers found are all there are.
        const qint64 needed = (qint64(std::max(0, query.page)) + 1) * pageSize;
        ids = newest(needed, QString(), {});
        QHash<QString, qint64> perStatus;
        for (const auto& row : ids.rows)
            ++perStatus[row.at(1).toText()];
        const bool everyStatusRead
            = std::all_of(perStatus.cbegin(), perStatus.cend(), [needed](qint64 found) { return found < needed; });
        page.total = everyStatusRead ? int(ids.rows.size()) : countMatches();
        clampPage();
        skip = qint64(page.page) * pageSize;
    }
    QStringList pageIds;
    for (qint64 at = skip; at < qint64(ids.rows.size()) && pageIds.size() < pageSize; ++at)
        pageIds << ids.rows[size_t(at)].at(0).toText();
    if (pageIds.isEmpty())
        return page;
    QHash<QString, ProductImei> byId;
    for (ProductImei& row : db.productImeis().select(Query{
             .where = QStringLiteral("\"id\" IN (") + placeholders(pageIds.size()) + QLatin1Char(')'), .args = boundTexts(pageIds)}))
        byId.insert(row.id, std::move(row));
    for (const QString& id : std::as_const(pageIds))
        if (const auto found = byId.constFind(id); found != byId.constEnd())
            page.rows.push_back(*found);
    return page;
}

ImeiPage loadImeiListPage(AppDatabase& db, const ImeiListFilter& filter, int page)
{
    ImeiPageQuery query = filter.query;
    query.page = page;
    return loadImeiPage(db, filter.tenantId, query);
}
