/*
 * Keeps three tables of fixed-asset figures current through SQL triggers: posted depreciation per
 * asset, line cents per voucher, and live-asset figures per tenant, status and method. Most
 * functions here only return SQL text; each definition() joins that text with the table's CREATE
 * statement, its triggers and a recount that takes the same figures from the source rows. A write
 * to a voucher or line merges into asset_depreciation_sums, whose own triggers then move
 * asset_depreciation_buckets. A trigger body and its recount must therefore change together, and
 * the sums table has to be ready before the buckets.
 */
#include "database/asset_depreciation_sums.h"

#include "database/app_database.h"
#include "database/trigger_kept_table.h"

namespace {
namespace asset_depreciation_sums {

// The statements below are fixed text: only this file's names are put in.

// Whether the voucher row counts: posted, live and a depreciation.
QString kept(const QString& row)
{
    // A NULL in one of the three columns keeps the condition from being true, so such a voucher is
    // left out. The outer parentheses let the update trigger join two of these with OR and compare
    // them with IS NOT.
    return QStringLiteral("(%1.voucher_type = 'depreciation' AND %1.status = 'posted' AND %1.is_deleted = 0)").arg(row);
}

// The SELECT in front of this clause needs its WHERE: without one SQLite can read the ON of ON
// CONFLICT as a join condition. The conflict columns are the table's primary key.
const QString kMerge = QStringLiteral(" ON CONFLICT (tenant_id, asset_id) DO UPDATE SET ");

// One line added (sign 1) or taken away (-1) under its voucher, when that voucher counts.
QString line(const QString& row, int sign)
{
    // Taking away is the same upsert with negative figures: a line of 25 leaves as lines -1 and
    // amount -25.
    const QString by = sign > 0 ? QString() : QStringLiteral("-");
    // Tenant and status come from the voucher, looked up by the line's voucher_id. When no such
    // voucher exists the SELECT has no row and nothing is merged. A line without an asset is
    // filtered out because asset_id is NOT NULL in the sums.
    return QStringLiteral("INSERT INTO asset_depreciation_sums (tenant_id, asset_id, lines, amount) SELECT v.tenant_id, %1.asset_id, "
                          "%2 1, %2 coalesce(%1.amount, 0) FROM asset_vouchers v WHERE v.id = %1.voucher_id AND %3 AND "
                          "%1.asset_id IS NOT NULL")
               .arg(row, by, kept(QStringLiteral("v"))) +
           kMerge + keptSumsMerge(QStringLiteral("lines"), {QStringLiteral("amount")}) + u';';
}

// Every line of a voucher row added or taken away, when the row counts.
QString voucher(const QString& row, int sign)
{
    const QString by = sign > 0 ? QString() : QStringLiteral("-");
    return QStringLiteral("INSERT INTO asset_depreciation_sums (tenant_id, asset_id, lines, amount) SELECT %1.tenant_id, l.asset_id, "
                          "%2 count(*), %2 coalesce(sum(l.amount), 0) FROM asset_voucher_lines l WHERE l.voucher_id = %1.id AND %3 "
                          "AND l.asset_id IS NOT NULL GROUP BY l.asset_id")
               .arg(row, by, kept(row)) +
           kMerge + keptSumsMerge(QStringLiteral("lines"), {QStringLiteral("amount")}) + u';';
}

// A line counts when its voucher does.
QString lineCounts(const QString& row)
{
    // Serves as the WHEN of the line triggers, so a line under a voucher that does not count runs
    // no statement at all.
    return QStringLiteral("EXISTS (SELECT 1 FROM asset_vouchers v WHERE v.id = %1.voucher_id AND %2)").arg(row, kept(QStringLiteral("v")));
}

void recount(AppDatabase& db)
{
    // Emptied first, because the INSERT below has no merge clause and a row left behind would
    // break the primary key.
    db.executor().execute(QStringLiteral("DELETE FROM asset_depreciation_sums"));
    // The WHERE has to choose the same lines as line() and voucher() do, or a recount would
    // disagree with what the triggers keep.
    db.executor().execute(QStringLiteral("INSERT INTO asset_depreciation_sums (tenant_id, asset_id, lines, amount) SELECT v.tenant_id, "
                                         "l.asset_id, count(*), coalesce(sum(l.amount), 0) FROM asset_vouchers v "
                                         "JOIN asset_voucher_lines l ON l.voucher_id = v.id WHERE %1 AND l.asset_id IS NOT NULL "
                                         "GROUP BY v.tenant_id, l.asset_id")
                              .arg(kept(QStringLiteral("v"))));
}

// Line and voucher may be written in either order. A line that comes before its voucher finds none
// and adds nothing, and the voucher's insert trigger then counts it; when the voucher is there
// first, the line's trigger does. An update takes OLD away and adds NEW, each half testing its own
// row: a voucher going from unposted to posted takes nothing away for OLD and adds all its lines
// on assets for NEW.
const TriggerKeptTable& definition()
{
    // In the voucher update's WHEN, %1 IS NOT %2 catches a voucher that starts or stops counting,
    // and the id and tenant comparisons catch one that counts both before and after but under
    // another key. Other updates of a counted voucher would take away and add equal figures, so
    // they are stopped there.
    static const TriggerKeptTable table{
        kAssetDepreciationSumsTable,
        QStringLiteral("CREATE TABLE IF NOT EXISTS asset_depreciation_sums (tenant_id TEXT NOT NULL, asset_id TEXT NOT NULL, "
                       "lines INTEGER NOT NULL DEFAULT 0, amount REAL NOT NULL DEFAULT 0, PRIMARY KEY (tenant_id, asset_id)) WITHOUT ROWID"),
        {
            {QStringLiteral("asset_depreciation_sums_line_insert"), QStringLiteral("AFTER INSERT ON asset_voucher_lines"),
             line(QStringLiteral("NEW"), 1), lineCounts(QStringLiteral("NEW"))},
            {QStringLiteral("asset_depreciation_sums_line_delete"), QStringLiteral("AFTER DELETE ON asset_voucher_lines"),
             line(QStringLiteral("OLD"), -1), lineCounts(QStringLiteral("OLD"))},
            {QStringLiteral("asset_depreciation_sums_line_update"),
             QStringLiteral("AFTER UPDATE OF voucher_id, asset_id, amount ON asset_voucher_lines"),
             line(QStringLiteral("OLD"), -1) + u' ' + line(QStringLiteral("NEW"), 1),
             QStringLiteral("(OLD.voucher_id IS NOT NEW.voucher_id OR OLD.asset_id IS NOT NEW.asset_id OR OLD.amount IS NOT NEW.amount) "
                            "AND (%1 OR %2)")
                 .arg(lineCounts(QStringLiteral("OLD")), lineCounts(QStringLiteral("NEW")))},
            {QStringLiteral("asset_depreciation_sums_voucher_insert"), QStringLiteral("AFTER INSERT ON asset_vouchers"),
             voucher(QStringLiteral("NEW"), 1), kept(QStringLiteral("NEW"))},
            {QStringLiteral("asset_depreciation_sums_voucher_delete"), QStringLiteral("AFTER DELETE ON asset_vouchers"),
             voucher(QStringLiteral("OLD"), -1), kept(QStringLiteral("OLD"))},
            {QStringLiteral("asset_depreciation_sums_voucher_update"),
             QStringLiteral("AFTER UPDATE OF id, tenant_id, voucher_type, status, is_deleted ON asset_vouchers"),
             voucher(QStringLiteral("OLD"), -1) + u' ' + voucher(QStringLiteral("NEW"), 1),
             QStringLiteral("(%1 OR %2) AND (%1 IS NOT %2 OR OLD.id IS NOT NEW.id OR OLD.tenant_id IS NOT NEW.tenant_id)")
                 .arg(kept(QStringLiteral("OLD")), kept(QStringLiteral("NEW")))},
        },
        recount,
        QStringLiteral("the assets' posted depreciation sums were incomplete and were taken again"),
        {}};
    return table;
}

} // namespace asset_depreciation_sums

// ---- per voucher: its lines, and the whole cents of those on live assets --------------------------------------

namespace asset_voucher_cents {

// A line's whole cents and whether it has a part of a cent, as SQL over its amount.
QString cents(const QString& row)
{
    // 12.34 gives 1234 and 12.3456 gives 1235. ROUND returns a REAL, hence the CAST; whole numbers
    // can then be added and taken away many times without drifting.
    return QStringLiteral("CAST(ROUND(coalesce(%1.amount, 0) * 100) AS INTEGER)").arg(row);
}
QString uneven(const QString& row)
{
    // Yields 1 or 0, so its sum counts the lines with a part of a cent. 12.3456 is 1234.56 cents,
    // 0.44 away from 1235, and gives 1. The 1e-6 leaves room for binary fractions, where an amount
    // in even cents times 100 may miss the whole number by a hair.
    return QStringLiteral("(ABS(coalesce(%1.amount, 0) * 100 - ROUND(coalesce(%1.amount, 0) * 100)) > 1e-6)").arg(row);
}

// A bare column is the stored row and excluded is the row that was to be inserted. A statement
// that does not name all_lines brings the column's default 0, so linesByVoucher() leaves that
// count untouched. The closing semicolon is part of the text, as each body may be followed by
// another statement.
const QString kMerge = QStringLiteral(" ON CONFLICT (voucher_id) DO UPDATE SET all_lines = all_lines + excluded.all_lines, "
                                      "lines = lines + excluded.lines, "
                                      "cents = cents + excluded.cents, uneven = uneven + excluded.uneven;");

QString signOf(int sign)
{
    return sign > 0 ? QString() : QStringLiteral("-");
}

// One line added or taken away: always to its voucher's count of lines, and to the figures of its
// lines on live assets when its voucher exists and its asset is live in that voucher's tenant.
QString line(const QString& row, int sign)
{
    // The inner SELECT always gives one row, with live as 1 or 0, and live multiplies each figure.
    // A new line of 12.34 on a live asset merges 1, 1, 1234, 0; on a deleted asset, or before its
    // voucher exists, it merges 1, 0, 0, 0. The outer WHERE drops lines without a voucher id,
    // which is the table's key.
    return QStringLiteral("INSERT INTO asset_voucher_cents (voucher_id, all_lines, lines, cents, uneven) SELECT %1.voucher_id, %2 1, "
                          "%2 live, %2 live * %3, %2 live * %4 FROM (SELECT EXISTS (SELECT 1 FROM asset_vouchers v JOIN fixed_assets f "
                          "ON f.id = %1.asset_id AND f.tenant_id = v.tenant_id AND f.is_deleted = 0 WHERE v.id = %1.voucher_id) AS live) "
                          "WHERE %1.voucher_id IS NOT NULL")
               .arg(row, signOf(sign), cents(row), uneven(row)) +
           kMerge;
}

// The lines (l) joined to one other row and chosen by where, added or taken away voucher by voucher.
QString linesByVoucher(const QString& joined, const QString& where, int sign)
{
    // Both texts passed in must call the line l. The joined table may match at most one row per
    // line, or count(*) and the sums would take that line twice.
    return QStringLiteral("INSERT INTO asset_voucher_cents (voucher_id, lines, cents, uneven) SELECT l.voucher_id, %1 count(*), "
                          "%1 sum(%2), %1 sum(%3) FROM asset_voucher_lines l JOIN %4 WHERE %5 GROUP BY l.voucher_id")
               .arg(signOf(sign), cents(QStringLiteral("l")), uneven(QStringLiteral("l")), joined, where) +
           kMerge;
}

// Every line of a voucher row on a live asset of its tenant.
QString voucher(const QString& row, int sign)
{
    // Neither type, status nor deletion of the voucher is tested, unlike in the posted sums: here
    // only the asset has to be live and of the same tenant.
    return linesByVoucher(QStringLiteral("fixed_assets f ON f.id = l.asset_id AND f.tenant_id = %1.tenant_id AND f.is_deleted = 0").arg(row),
                          QStringLiteral("l.voucher_id = %1.id").arg(row), sign);
}

// Every line of an asset row, when live, under each voucher of its tenant.
QString asset(const QString& row, int sign)
{
    // The is_deleted test sits on the trigger's own row, so for an asset being deleted or restored
    // just one of the OLD and NEW halves finds lines.
    return linesByVoucher(QStringLiteral("asset_vouchers v ON v.id = l.voucher_id AND v.tenant_id = %1.tenant_id").arg(row),
                          QStringLiteral("l.asset_id = %1.id AND %1.is_deleted = 0").arg(row), sign);
}

void recount(AppDatabase& db)
{
    // Without this the plain INSERT would meet the old rows' primary keys and fail.
    db.executor().execute(QStringLiteral("DELETE FROM asset_voucher_cents"));
    // Every voucher id the lines name, whether its voucher exists or not; the figures of the lines
    // on assets live in the voucher's tenant.
    db.executor().execute(QStringLiteral("INSERT INTO asset_voucher_cents (voucher_id, all_lines, lines, cents, uneven) SELECT "
                                         "l.voucher_id, count(*), count(f.id), coalesce(sum(CASE WHEN f.id IS NULL THEN 0 ELSE %1 END), 0), "
                                         "coalesce(sum(CASE WHEN f.id IS NULL THEN 0 ELSE %2 END), 0) FROM asset_voucher_lines l "
                                         "LEFT JOIN asset_vouchers v ON v.id = l.voucher_id LEFT JOIN fixed_assets f ON f.id = l.asset_id "
                                         "AND f.tenant_id = v.tenant_id AND f.is_deleted = 0 WHERE l.voucher_id IS NOT NULL "
                                         "GROUP BY l.voucher_id")
                              .arg(cents(QStringLiteral("l")), uneven(QStringLiteral("l"))));
}

// Line, voucher and asset can arrive in different orders, and the one that completes the match
// adds the figures. A line written first counts in all_lines only; once voucher and asset both
// exist, the later of the two adds its lines and cents through its own insert trigger. These
// bodies delete no row, so a voucher that has lost its lines keeps a row of zeros.
const TriggerKeptTable& definition()
{
    const QString o = QStringLiteral("OLD");
    const QString n = QStringLiteral("NEW");
    static const TriggerKeptTable table{
        kAssetVoucherCentsTable,
        QStringLiteral("CREATE TABLE IF NOT EXISTS asset_voucher_cents (voucher_id TEXT NOT NULL PRIMARY KEY, "
                       "all_lines INTEGER NOT NULL DEFAULT 0, lines INTEGER NOT NULL DEFAULT 0, cents INTEGER NOT NULL DEFAULT 0, "
                       "uneven INTEGER NOT NULL DEFAULT 0) WITHOUT ROWID"),
        {
            {QStringLiteral("asset_voucher_cents_line_insert"), QStringLiteral("AFTER INSERT ON asset_voucher_lines"), line(n, 1)},
            {QStringLiteral("asset_voucher_cents_line_delete"), QStringLiteral("AFTER DELETE ON asset_voucher_lines"), line(o, -1)},
            {QStringLiteral("asset_voucher_cents_line_update"), QStringLiteral("AFTER UPDATE OF voucher_id, asset_id, amount ON asset_voucher_lines"),
             line(o, -1) + u' ' + line(n, 1),
             QStringLiteral("OLD.voucher_id IS NOT NEW.voucher_id OR OLD.asset_id IS NOT NEW.asset_id OR OLD.amount IS NOT NEW.amount")},
            {QStringLiteral("asset_voucher_cents_voucher_insert"), QStringLiteral("AFTER INSERT ON asset_vouchers"), voucher(n, 1)},
            {QStringLiteral("asset_voucher_cents_voucher_delete"), QStringLiteral("AFTER DELETE ON asset_vouchers"), voucher(o, -1)},
            {QStringLiteral("asset_voucher_cents_voucher_update"), QStringLiteral("AFTER UPDATE OF id, tenant_id ON asset_vouchers"),
             voucher(o, -1) + u' ' + voucher(n, 1), QStringLiteral("OLD.id IS NOT NEW.id OR OLD.tenant_id IS NOT NEW.tenant_id")},
            {QStringLiteral("asset_voucher_cents_asset_insert"), QStringLiteral("AFTER INSERT ON fixed_assets"), asset(n, 1),
             QStringLiteral("NEW.is_deleted = 0")},
            {QStringLiteral("asset_voucher_cents_asset_delete"), QStringLiteral("AFTER DELETE ON fixed_assets"), asset(o, -1),
             QStringLiteral("OLD.is_deleted = 0")},
            {QStringLiteral("asset_voucher_cents_asset_update"), QStringLiteral("AFTER UPDATE OF id, tenant_id, is_deleted ON fixed_assets"),
             asset(o, -1) + u' ' + asset(n, 1),
             QStringLiteral("(OLD.id IS NOT NEW.id OR OLD.tenant_id IS NOT NEW.tenant_id OR OLD.is_deleted IS NOT NEW.is_deleted) "
                            "AND (OLD.is_deleted = 0 OR NEW.is_deleted = 0)")},
        },
        recount,
        QStringLiteral("the asset vouchers' line cents were incomplete and were taken again"),
        {}};
    return table;
}

} // namespace asset_voucher_cents

// ---- per tenant, status and method: the live assets' shown figures ------------------------------

namespace asset_depreciation_buckets {

// Each figure in whole cents as a row of the depreciation report shows it, shown as stored.
QString cents(const QString& figure)
{
    // The coalesce stands outside ROUND, so a difference with a NULL on either side becomes 0 as a
    // whole instead of falling back to the other operand.
    return QStringLiteral("CAST(coalesce(ROUND((%1) * 100), 0) AS INTEGER)").arg(figure);
}

// The figure must be a single term, such as a number or a function call: a minus in front of "a -
// b" would turn only a.
QString signed_(int sign, const QString& figure)
{
    return (sign > 0 ? QString() : QStringLiteral("-")) + figure;
}

// Expands to two columns, status and method, wherever it is put in. Both are NOT NULL parts of the
// bucket's key, so a NULL in the asset needs a text to stand for it, and every statement that
// finds a bucket must use the same one.
const QString kKey = QStringLiteral("coalesce(%1.status, ''), coalesce(%1.depreciation_method, '')");

// An asset row added or taken away, when live, with its kept charge as it stands; only when
// also holds (an SQL condition on the trigger's rows).
QString asset(const QString& row, int sign, const QString& also = QString())
{
    // Looked up in the sums table at the moment the trigger runs. An asset without a sums row
    // makes the subquery NULL, which the outer coalesce turns into 0.
    const QString charge =
        QStringLiteral("coalesce((SELECT %1 FROM asset_depreciation_sums k WHERE k.tenant_id = %2.tenant_id AND k.asset_id = %2.id), 0)")
            .arg(cents(QStringLiteral("coalesce(k.amount, 0)")), row);
    // A live asset with cost 1000, accumulated 250 and a kept charge of 250 merges n 1, cost
    // 100000, charge 25000, accumulated 25000 and book 75000; with sign -1 the same figures leave.
    // Book value is rounded from the difference itself: 10.006 less 5.002 gives 500 cents, while
    // the rounded parts, 1001 and 500, would give 501.
    return QStringLiteral("INSERT INTO asset_depreciation_buckets (tenant_id, status, method, n, cost_cents, charge_cents, "
                          "accumulated_cents, book_cents) SELECT %1.tenant_id, %2, %3, %4, %5, %6, %7 WHERE %1.is_deleted = 0 "
                          "AND %1.tenant_id IS NOT NULL%8 ON CONFLICT (tenant_id, status, method) DO UPDATE SET n = n + excluded.n, "
                          "cost_cents = cost_cents + excluded.cost_cents, charge_cents = charge_cents + excluded.charge_cents, "
                          "accumulated_cents = accumulated_cents + excluded.accumulated_cents, book_cents = book_cents + excluded.book_cents;")
        .arg(row, kKey.arg(row), signed_(sign, QStringLiteral("1")), signed_(sign, cents(row + QStringLiteral(".original_cost"))),
             signed_(sign, charge), signed_(sign, cents(row + QStringLiteral(".accumulated_depreciation"))),
             signed_(sign, cents(QStringLiteral("%1.original_cost - %1.accumulated_depreciation").arg(row))),
             also.isEmpty() ? QString() : QStringLiteral(" AND ") + also);
}

// anyChanged() splits this text at comma and space, so that separator must stay exact. A further
// asset column used in the figures or the key has to be named here too, or updates of it would go
// unseen.
const QString kAssetWatched =
    QStringLiteral("id, tenant_id, status, depreciation_method, original_cost, accumulated_depreciation, is_deleted");

// The asset stays in its bucket, live: its charge is the same row of the sums, so only the
// figures of the row itself move, by their difference in cents.
const QString kAssetStays = QStringLiteral("(OLD.id IS NEW.id AND OLD.tenant_id IS NEW.tenant_id AND OLD.status IS NEW.status "
                                           "AND OLD.depreciation_method IS NEW.depreciation_method AND OLD.is_deleted = 0 "
                                           "AND NEW.is_deleted = 0 AND NEW.tenant_id IS NOT NULL)");

// Returns three statements of which one route takes effect: the UPDATE for an asset that stays in
// its bucket, or the pair of asset() merges for one that moves, is deleted or comes back. The
// conditions are kAssetStays and its negation, so no change is counted twice.
QString assetMoved()
{
    const auto moved = [](const QString& figure) {
        // Both sides are rounded before subtracting, as the bucket holds a sum of rounded figures.
        // A cost going from 10.004 to 10.008 moves the bucket by 1001 - 1000 = 1, while rounding
        // the difference of 0.004 would move it by 0.
        return QStringLiteral("%1 - %2").arg(cents(QStringLiteral("NEW.") + figure), cents(QStringLiteral("OLD.") + figure));
    };
    // A plain UPDATE is enough, since a live asset that stays was already counted in this bucket;
    // n and charge_cents do not change. A cost raised from 100 to 120.50 with accumulated 20 adds
    // 2050 to cost, 0 to accumulated and 2050 to book.
    return QStringLiteral("UPDATE asset_depreciation_buckets SET cost_cents = cost_cents + (%1), accumulated_cents = accumulated_cents + (%2), "
                          "book_cents = book_cents + (%3) WHERE tenant_id = NEW.tenant_id AND status = coalesce(NEW.status, '') "
                          "AND method = coalesce(NEW.depreciation_method, '') AND %4; ")
               .arg(moved(QStringLiteral("original_cost")), moved(QStringLiteral("accumulated_depreciation")),
                    QStringLiteral("%1 - %2").arg(cents(QStringLiteral("NEW.original_cost - NEW.accumulated_depreciation")),
                                                  cents(QStringLiteral("OLD.original_cost - OLD.accumulated_depreciation"))),
                    kAssetStays)
           + asset(QStringLiteral("OLD"), -1, QStringLiteral("NOT ") + kAssetStays) + u' '
           + asset(QStringLiteral("NEW"), 1, QStringLiteral("NOT ") + kAssetStays);
}

// The bucket of a sum row's live asset moved by figure (cents); only when also holds.
QString chargeBy(const QString& row, const QString& figure, const QString& also)
{
    // The subquery finds the bucket through the asset as it is now. With no live asset of that
    // tenant it gives NULLs, the comparison is not true and no bucket moves; the charge is then
    // picked up by asset() when the asset is added or restored.
    return QStringLiteral("UPDATE asset_depreciation_buckets SET charge_cents = charge_cents + %1 WHERE (tenant_id, status, method) = "
                          "(SELECT f.tenant_id, %2 FROM fixed_assets f WHERE f.id = %3.asset_id AND f.tenant_id = %3.tenant_id "
                          "AND f.is_deleted = 0)%4;")
        .arg(figure, kKey.arg(QStringLiteral("f")), row, also.isEmpty() ? QString() : QStringLiteral(" AND ") + also);
}

QString chargeCents(const QString& row)
{
    // Has to round exactly as asset() and recount() do, or charges added by one and taken away by
    // another would leave cents behind.
    return cents(QStringLiteral("coalesce(%1.amount, 0)").arg(row));
}

// A kept charge row added or taken away under its live asset's bucket.
QString charge(const QString& row, int sign)
{
    // Used for a sums row that appears or vanishes, and for the earlier form of the update
    // trigger.
    return chargeBy(row, signed_(sign, chargeCents(row)), QString());
}

// The columns of asset_depreciation_sums that decide a bucket's charge; lines is left out, as the
// buckets hold no count of lines.
const QString kChargeWatched = QStringLiteral("tenant_id, asset_id, amount");

// A sum that stays on its asset (every merge of a posted line) moves its bucket once, by the
// difference in cents.
const QString kChargeStays = QStringLiteral("(OLD.tenant_id IS NEW.tenant_id AND OLD.asset_id IS NEW.asset_id)");

// A sum growing from 100 to 125.50 on the same asset adds 2550 with the first statement, and the
// other two match nothing. When the sums row changes tenant or asset, the first matches nothing,
// the second takes the old charge from the old asset's bucket and the third adds the new one.
QString chargeMoved()
{
    const QString notStays = QStringLiteral("NOT ") + kChargeStays;
    // The difference is parenthesised because chargeBy() places it behind a plus sign, and its
    // condition is placed behind an AND.
    return chargeBy(QStringLiteral("NEW"), QStringLiteral("(%1 - %2)").arg(chargeCents(QStringLiteral("NEW")), chargeCents(QStringLiteral("OLD"))),
                    kChargeStays)
           + u' ' + chargeBy(QStringLiteral("OLD"), signed_(-1, chargeCents(QStringLiteral("OLD"))), notStays) + u' '
           + chargeBy(QStringLiteral("NEW"), chargeCents(QStringLiteral("NEW")), notStays);
}

// Each watched column compared, so an update that changes none of them runs no statement.
QString anyChanged(const QString& watched)
{
    // IS NOT treats two NULLs as equal, so a column that stays NULL is no change. For "id,
    // tenant_id" the result is "OLD.id IS NOT NEW.id OR OLD.tenant_id IS NOT NEW.tenant_id".
    QStringList changed;
    for (const QString& column : watched.split(QStringLiteral(", ")))
        changed << QStringLiteral("OLD.%1 IS NOT NEW.%1").arg(column);
    return changed.join(QStringLiteral(" OR "));
}

// Reads asset_depreciation_sums, so those sums must be right before this runs.
void recount(AppDatabase& db)
{
    db.executor().execute(QStringLiteral("DELETE FROM asset_depreciation_buckets"));
    // The left join keeps assets without posted depreciation, at a charge of 0, and the sums'
    // primary key allows one match per asset, so none is counted twice. Each asset is rounded
    // before summing, as in the triggers. GROUP BY 1, 2, 3 means tenant, status and method, the
    // last two coming out of kKey.
    db.executor().execute(QStringLiteral("INSERT INTO asset_depreciation_buckets (tenant_id, status, method, n, cost_cents, charge_cents, "
                                         "accumulated_cents, book_cents) SELECT f.tenant_id, %1, count(*), sum(%2), sum(%3), sum(%4), "
                                         "sum(%5) FROM fixed_assets f LEFT JOIN asset_depreciation_sums k ON k.tenant_id = f.tenant_id "
                                         "AND k.asset_id = f.id WHERE f.is_deleted = 0 AND f.tenant_id IS NOT NULL GROUP BY 1, 2, 3")
                              .arg(kKey.arg(QStringLiteral("f")), cents(QStringLiteral("f.original_cost")),
                                   cents(QStringLiteral("coalesce(k.amount, 0)")), cents(QStringLiteral("f.accumulated_depreciation")),
                                   cents(QStringLiteral("f.original_cost - f.accumulated_depreciation"))));
}

const TriggerKeptTable& definition()
{
    static const TriggerKeptTable table = [] {
        // asset() has a third parameter with a default, and a default is lost when a function is
        // passed as a value; the lambda gives it the two-argument shape.
        const auto assetRow = [](const QString& row, int sign) { return asset(row, sign); };
        const auto chargeRow = [](const QString& row, int sign) { return charge(row, sign); };
        // Earlier files took every update away and added it again: the same figures.
        std::vector<KeptTrigger> earlier;
        addKeptRowTriggers(earlier, QStringLiteral("asset_depreciation_buckets_asset"), QStringLiteral("fixed_assets"), kAssetWatched,
                           assetRow);
        // These triggers sit on the sums table itself. An upsert there that updates an existing
        // row fires the update trigger, which is how a posted line reaches its bucket.
        addKeptRowTriggers(earlier, QStringLiteral("asset_depreciation_buckets_charge"), kAssetDepreciationSumsTable, kChargeWatched,
                           chargeRow);
        // A copy, since the loop changes bodies and conditions while earlier must keep its own for
        // keptTriggerMarks() below.
        std::vector<KeptTrigger> triggers = earlier;
        // Found by name: should a prefix above change without these two literals, the update
        // triggers would silently keep the take-away-and-add bodies.
        for (KeptTrigger& trigger : triggers) {
            if (trigger.name == QLatin1StringView("asset_depreciation_buckets_asset_update")) {
                trigger.body = assetMoved();
                trigger.when = anyChanged(kAssetWatched);
            } else if (trigger.name == QLatin1StringView("asset_depreciation_buckets_charge_update")) {
                trigger.body = chargeMoved();
                // A merge that leaves the whole cents as they were moves nothing.
                trigger.when = QStringLiteral("OLD.tenant_id IS NOT NEW.tenant_id OR OLD.asset_id IS NOT NEW.asset_id OR %1 IS NOT %2")
                                   .arg(chargeCents(QStringLiteral("OLD")), chargeCents(QStringLiteral("NEW")));
            }
        }
        // Moving triggers leaves earlier intact, as the two lists share no elements.
        return TriggerKeptTable{
            kAssetDepreciationBucketsTable,
            QStringLiteral("CREATE TABLE IF NOT EXISTS asset_depreciation_buckets (tenant_id TEXT NOT NULL, status TEXT NOT NULL, "
                           "method TEXT NOT NULL, n INTEGER NOT NULL DEFAULT 0, cost_cents INTEGER NOT NULL DEFAULT 0, "
                           "charge_cents INTEGER NOT NULL DEFAULT 0, accumulated_cents INTEGER NOT NULL DEFAULT 0, "
                           "book_cents INTEGER NOT NULL DEFAULT 0, PRIMARY KEY (tenant_id, status, method)) WITHOUT ROWID"),
            std::move(triggers),
            recount,
            QStringLiteral("the assets' depreciation buckets were incomplete and were taken again"),
            {},
            {},
            keptTriggerMarks(earlier)};
    }();
    return table;
}

} // namespace asset_depreciation_buckets

} // namespace

// The order matters: the buckets' charge triggers are attached to the sums table, and their
// recount and asset merges read it. The voucher cents depend on neither of the others.
void ensureAssetDepreciationSums(AppDatabase& db, bool rebuild)
{
    ensureTriggerKeptTable(db, asset_depreciation_sums::definition(), rebuild);
    ensureTriggerKeptTable(db, asset_voucher_cents::definition(), rebuild);
    ensureTriggerKeptTable(db, asset_depreciation_buckets::definition(), rebuild);
}

// Without the triggers, writes to lines, vouchers and assets no longer reach the three tables, so
// their figures stand still from then on. Using the same definitions as
// ensureAssetDepreciationSums() keeps the two lists of triggers alike.
void dropAssetDepreciationSumsTriggers(AppDatabase& db)
{
    dropKeptTriggers(db, asset_depreciation_sums::definition());
    dropKeptTriggers(db, asset_voucher_cents::definition());
    dropKeptTriggers(db, asset_depreciation_buckets::definition());
}
