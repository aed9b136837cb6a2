/*
 * Works out the depreciation due on a tenant's assets and saves, posts and takes back acquisition,
 * depreciation and disposal vouchers. Each save method turns its input into one common draft,
 * which is written and, when asked, posted in one transaction; the posting then takes over the
 * voucher, lines and assets the save already holds. A stored draft posted later has them read
 * instead, and both ways pass the same line checks. Posting gathers journal lines and asset
 * changes, writes them, marks the voucher posted and queues it with its lines. Removing a posted
 * acquisition or depreciation is refused while later postings rest on it.
 */
#include "domain/assets/asset_voucher_service.h"

#include "base/money.h"
#include "database/app_database.h"
#include "database/document_number_indexes.h"
#include "database/sync_payloads.h"
#include "database/sync_queue.h"
#include "domain/accounting/accounting_rules.h"
#include "domain/accounting/currency_conversion.h"
#include "domain/accounting/document_numbers.h"
#include "domain/accounting/journal_posting.h"
#include "domain/accounting/period_lock.h"
#include "domain/assets/asset_exceptions.h"
#include "domain/assets/asset_ledgers.h"
#include "domain/assets/asset_rules.h"
#include "domain/assets/fixed_asset_service.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// Months are compared and stepped as their first day, since stepping from the 31st would slip to
// the 28th in February and stay there. An invalid day gives an invalid date, which the schedule
// skips.
QDate firstOfMonth(const QDate& day)
{
    return QDate(day.year(), day.month(), 1);
}

// Whole months between two firsts: November 2023 to February 2024 is 1 × 12 + (2 − 11) = 3.
// Negative when toMonth comes first.
qint64 monthsFrom(const QDate& fromMonth, const QDate& toMonth)
{
    return qint64(toMonth.year() - fromMonth.year()) * 12 + (toMonth.month() - fromMonth.month());
}

// The end of the latest period a posted, live depreciation voucher charged, per asset; drafts and
// deleted vouchers give their months back. One grouped read for the whole register.
QHash<QString, qint64> lastChargedPeriods(AppDatabase& db, const QString& tenantId)
{
    // Seconds since the epoch by asset id. An asset never charged has no entry, which the schedule
    // tells apart from one charged before.
    QHash<QString, qint64> last;
    const SqlResult rows = db.customSelect(
        QStringLiteral("SELECT l.\"asset_id\", MAX(l.\"period_to\") FROM \"asset_voucher_lines\" l "
                       "WHERE l.\"voucher_id\" IN (SELECT v.\"id\" FROM \"asset_vouchers\" v "
                       "WHERE v.\"tenant_id\" = ? AND v.\"voucher_type\" = 'depreciation' AND v.\"status\" = 'posted' "
                       "AND v.\"is_deleted\" = 0) AND l.\"period_to\" IS NOT NULL GROUP BY l.\"asset_id\""),
        {tenantId});
    for (const auto& row : rows.rows)
        last.insert(row[0].toText(), row[1].toInt());
    return last;
}

} // namespace

AssetVoucherService::AssetVoucherService(AppDatabase& db, QString tenantId)
    : m_db(db)
    , m_tenantId(std::move(tenantId))
{
}

// Adds up, per active asset, the months not yet charged up to the month of upTo. It only reads:
// the months stay due until a voucher made from these rows is posted.
std::vector<DepreciationScheduleRow> AssetVoucherService::unpostedSchedule(const QDate& upTo)
{
    const QDate upToMonth = firstOfMonth(upTo);
    // The last day of the month asked for: 10 March gives 31 March, since months are charged
    // whole.
    const QDateTime periodTo = upToMonth.addMonths(1).addDays(-1).startOfDay();
    const QHash<QString, qint64> lastCharged = lastChargedPeriods(m_db, m_tenantId);
    const std::vector<FixedAsset> active = m_db.fixedAssets().select(
        Query{.where = QStringLiteral("\"tenant_id\" = ? AND \"is_deleted\" = 0 AND \"status\" = ? AND \"depreciation_method\" <> ?"),
              .args = {m_tenantId, QString(AssetStatus::active), QString(AssetDepreciationMethod::none)},
              .orderBy = QStringLiteral("\"code\" ASC")});

    std::vector<DepreciationScheduleRow> schedule;
    for (const FixedAsset& asset : active) {
        const QDate putToUseMonth = firstOfMonth(asset.putToUseDate.date());
        QDate start = putToUseMonth;
        // Charging goes on in the month after the last one posted: a period ending 31 January
        // starts again on 1 February. Otherwise it starts with the month of first use.
        if (const auto last = lastCharged.constFind(asset.id); last != lastCharged.cend())
            start = firstOfMonth(QDateTime::fromSecsSinceEpoch(*last).date()).addMonths(1);
        // Covers both an asset first used after the month asked for and one already charged
        // through it.
        if (!start.isValid() || start > upToMonth)
            continue;

        // Runs ahead of the asset's stored figure as months are added, so that a
        // written-down-value charge is taken on the value the month before left behind.
        double booked = roundMoney(asset.accumulatedDepreciation);
        // The most that may ever be booked: cost 1000 with salvage 100 leaves 900.
        const double bookable = roundMoney(asset.originalCost - asset.salvageValue);
        double sum = 0.0;
        int months = 0;
        // With cost 1000, no salvage and a straight-line life of 3 months, the first month books
        // 333.33; by the third the divisor is 1, so it takes whatever cents the earlier rounding
        // left.
        for (QDate month = start; month <= upToMonth; month = month.addMonths(1)) {
            const double left = roundMoney(bookable - booked);
            // Each month is booked in cents; the last one takes exactly what is left.
            const double charge = std::min(
                left, roundMoney(monthlyDepreciation(asset.depreciationMethod, asset.usefulLifeMonths, asset.originalCost,
                                                     {.accumulated = booked,
                                                      .salvageAmount = asset.salvageValue,
                                                      .wdvAnnualRatePercent = asset.wdvRatePercent,
                                                      .monthsElapsed = monthsFrom(putToUseMonth, month)})));
            // The first month without a charge ends the asset's run, as when it is fully
            // depreciated. Written as a negation so that NaN ends it too.
            if (!(charge > 0.0))
                break;
            booked = roundMoney(booked + charge);
            sum = roundMoney(sum + charge);
            ++months;
        }
        if (months == 0 || !(sum > 0.0))
            continue;
        // periodTo is the end of the month asked for even when the charges stopped sooner; once
        // posted, the asset counts as charged through that month.
        schedule.push_back({.amount = sum, .asset = asset, .months = months, .periodFrom = start.startOfDay(), .periodTo = periodTo});
    }
    return schedule;
}

namespace {

bool isDisposalType(const QString& type)
{
    return type == DisposalType::sale || type == DisposalType::scrap || type == DisposalType::writeOff;
}

// A line without a type counts as a sale. saveDraft stores the type as it was given, so checkLines
// and post must both read it through here to agree.
QString disposalTypeOf(const std::optional<QString>& type)
{
    return type && !type->isEmpty() ? *type : QString(DisposalType::sale);
}

// The voucher's number, then its narration when it has one.
QString journalDescription(const AssetVoucher& voucher)
{
    const QString narration = voucher.narration.value_or(QString()).trimmed();
    return narration.isEmpty() ? voucher.voucherNo : voucher.voucherNo + QStringLiteral(" — ") + narration;
}

std::optional<QString> trimmedOrAbsent(const QString& text)
{
    const QString trimmed = text.trimmed();
    return trimmed.isEmpty() ? std::nullopt : std::optional<QString>(trimmed);
}

} // namespace

std::vector<AssetVoucher> AssetVoucherService::vouchers(const QString& voucherType)
{
    return m_db.assetVouchers().select(
        Query{.where = QStringLiteral("\"tenant_id\" = ? AND \"voucher_type\" = ? AND \"is_deleted\" = 0"),
              .args = {m_tenantId, voucherType},
              .orderBy = QStringLiteral("\"voucher_date\" DESC, \"voucher_no\" DESC")});
}

// Ordered by rowid, which SQLite hands out upwards as rows are inserted, so the lines come back in
// the order they were saved.
std::vector<AssetVoucherLine> AssetVoucherService::linesOf(const QString& voucherId)
{
    return m_db.assetVoucherLines().select(Query{.where = QStringLiteral("\"voucher_id\" = ? AND \"tenant_id\" = ?"),
                                                 .args = {voucherId, m_tenantId},
                                                 .orderBy = QStringLiteral("rowid")});
}

QString AssetVoucherService::nextVoucherNo(const QString& voucherType)
{
    // Any type but depreciation and disposal counts as an acquisition.
    const QString type = assetVoucherPrefix(voucherType).isEmpty() ? QString(AssetVoucherType::acquisition) : voucherType;
    // The type's highest trailing run of digits, deleted vouchers included, from its index (made
    // at the file's open, createDocumentNumberIndexes).
    static const QString highest = QStringLiteral("SELECT ") + assetVoucherSequenceExpression()
        + QStringLiteral(" FROM \"asset_vouchers\" WHERE \"tenant_id\" = ? AND \"voucher_type\" = ? ORDER BY ")
        + assetVoucherSequenceExpression() + QStringLiteral(" DESC LIMIT 1");
    const SqlResult found = m_db.customSelect(highest, {m_tenantId, type});
    // Each type counts by itself: a highest depreciation number of 17 gives DV-000018, whatever
    // the disposals have reached. A type without vouchers starts at 1.
    return paddedDocumentNumber(assetVoucherPrefix(type), (found.empty() ? 0 : found.scalar().toInt()) + 1, 6);
}

// Refuses lines that may not be saved or, with forPosting, may not be posted. A draft may wait for
// its paying ledger or for the asset to become active; a posting may not. Answers the assets by
// id, so that the caller works on the rows that were checked without reading them again.
QHash<QString, FixedAsset> AssetVoucherService::checkLines(const QString& type, const std::optional<QString>& counterAccountId,
                                                           const std::vector<DraftLine>& lines, bool forPosting,
                                                           QHash<QString, FixedAsset> standing)
{
    const bool isDepreciation = type == AssetVoucherType::depreciation;
    const bool isDisposal = type == AssetVoucherType::disposal;
    if (lines.empty())
        throw AssetVoucherException(isDepreciation ? QStringLiteral("nothingToDepreciate") : QStringLiteral("voucherNeedsALine"));
    const bool hasCounter = counterAccountId && !counterAccountId->isEmpty();
    // A depreciation needs no counter account, since both sides of its journal come from the
    // asset's ledgers. A disposal needs one only when money comes in, which is tested line by line
    // below.
    if (!isDepreciation && !isDisposal && forPosting && !hasCounter)
        throw AssetVoucherException(QStringLiteral("voucherNeedsPaymentLedger"));
    // An empty map means that nothing has been read yet. A posting straight after its save passes
    // the save's assets in and spares the read.
    if (standing.isEmpty()) {
        QStringList ids;
        ids.reserve(qsizetype(lines.size()));
        for (const DraftLine& line : lines)
            ids.append(line.assetId);
        standing = tenantAssetsById(m_db, m_tenantId, ids);
    }
    const QHash<QString, FixedAsset>& assets = standing;
    QSet<QString> seen;
    for (const DraftLine& line : lines) {
        // saveDraft passes an amount that is not finite through unrounded, so that it is refused
        // here. Zero is allowed: on an acquisition it stands for the asset's own cost.
        if (!std::isfinite(line.amount) || line.amount < 0.0)
            throw AssetVoucherException(QStringLiteral("voucherAmountInvalid"));
        const auto asset = assets.constFind(line.assetId);
        if (asset == assets.cend())
            throw AssetVoucherException(QStringLiteral("assetNotFound"));
        // One amount per asset: a second line would post what the voucher does not store.
        if (seen.contains(asset->id))
            throw AssetVoucherException(QStringLiteral("voucherAssetTwice"), {DomainInputError::text(QStringLiteral("code"), asset->code)});
        seen.insert(asset->id);
        if (isDisposal) {
            // Refused even for a draft, whereas an asset not yet acquired is refused only at the
            // posting, as its acquisition may still come.
            if (asset->status == AssetStatus::disposed)
                throw AssetVoucherException(QStringLiteral("assetAlreadyDisposed"));
            if (forPosting && asset->status != AssetStatus::active)
                throw AssetVoucherException(QStringLiteral("assetNotAcquiredYet"));
            const QString disposal = disposalTypeOf(line.disposalType);
            if (!isDisposalType(disposal))
                throw AssetVoucherException(QStringLiteral("disposalTypeInvalid"));
            // The posting counts proceeds for a sale only, so an amount on a scrapped or
            // written-off asset would be stored yet never reach the journal.
            if (forPosting && disposal != DisposalType::sale && line.amount > 0.0)
                throw AssetVoucherException(QStringLiteral("disposalProceedsNeedSale"));
            if (forPosting && disposal == DisposalType::sale && line.amount > 0.0 && !hasCounter)
                throw AssetVoucherException(QStringLiteral("voucherNeedsReceiptLedger"));
        } else if (isDepreciation) {
            if (forPosting && asset->status == AssetStatus::disposed)
                throw AssetVoucherException(QStringLiteral("assetAlreadyDisposed"));
            if (forPosting && asset->status != AssetStatus::active)
                throw AssetVoucherException(QStringLiteral("assetNotAcquiredYet"));
            // Rounded step by step as the schedule does, so both reach the same limit: cost 1000,
            // salvage 100 and 850 booked leave 50.00, and a line of 50.01 is refused.
            const double left = roundMoney(roundMoney(asset->originalCost - asset->salvageValue) - roundMoney(asset->accumulatedDepreciation));
            if (forPosting && roundMoney(line.amount) > left)
                throw AssetVoucherException(QStringLiteral("voucherDepreciationBeyondBookValue"),
                                            {DomainInputError::text(QStringLiteral("code"), asset->code)});
        } else {
            if (asset->status == AssetStatus::disposed)
                throw AssetVoucherException(QStringLiteral("assetDisposedReadOnly"));
            // An acquisition sets the asset's cost, so a second one would overwrite the cost of
            // the first, along with any repair capitalised since.
            if (forPosting && asset->status == AssetStatus::active)
                throw AssetVoucherException(QStringLiteral("assetAlreadyAcquired"));
        }
    }
    return standing;
}

// Writes the voucher as a draft, replaces its lines and queues both; the checks come before the
// first write. The lines go out with the commit, so this must run inside a transaction, as
// saveAndPost sees to. checkedForPosting applies the stricter checks at once, sparing the write of
// a draft that could not be posted.
AssetVoucherService::Stored AssetVoucherService::saveDraft(const Draft& draft, bool checkedForPosting)
{
    std::optional<AssetVoucher> existing;
    if (draft.id && !draft.id->isEmpty())
        existing = m_db.assetVouchers().selectOne(
            Query{.where = QStringLiteral("\"id\" = ? AND \"tenant_id\" = ?"), .args = {*draft.id, m_tenantId}});
    // A posted voucher has already moved the assets and the journal; editing its lines would part
    // them from what was booked.
    if (existing && existing->status == AssetDocumentStatus::posted)
        throw AssetVoucherException(QStringLiteral("voucherAlreadyPosted"));
    const bool hasCurrency = draft.currencyId && !draft.currencyId->isEmpty();
    // Converting 1.0 yields the bare rate. Without a currency the amounts are already in base
    // money, and the rate is 1.
    const double rate = hasCurrency ? toBaseAmount(m_db, 1.0, draft.currencyId, m_tenantId).rate : 1.0;
    // Every amount is kept in cents from the start, so the voucher, its lines, the assets and
    // the journal agree to the cent.
    std::vector<DraftLine> lines = draft.lines;
    double total = 0.0;
    for (DraftLine& line : lines) {
        // At a rate of 1.25 an entered 100 is stored as 125.00. Each line is rounded before it is
        // added, so the total is the sum of the lines as stored.
        line.amount = std::isfinite(line.amount) ? roundMoney(voucherLineAmount(line.amount, rate)) : line.amount;
        total += line.amount;
    }
    QHash<QString, FixedAsset> assets = checkLines(draft.type, draft.counterAccountId, lines, checkedForPosting);
    // A draft may be dated in a closed period; only a posting needs it open.
    if (checkedForPosting)
        assertPeriodOpen(m_db, m_tenantId, draft.voucherDate);

    const QString id = existing ? existing->id : AppDatabase::newId();
    // An edited draft keeps its number. An id that matches nothing makes a new voucher, with a
    // fresh id and the next number of its type.
    const QString number = existing ? existing->voucherNo : nextVoucherNo(draft.type);
    AssetVouchersCompanion head = existing ? AssetVouchersCompanion{} : AssetVouchersCompanion::insert(id, m_tenantId, draft.type, number);
    head.voucherType = draft.type;
    head.voucherNo = number;
    head.voucherDate = draft.voucherDate;
    head.status = QString(AssetDocumentStatus::draft);
    head.counterAccountId = draft.counterAccountId;
    head.vendorAccountId = draft.vendorAccountId;
    head.currencyId = hasCurrency ? draft.currencyId : std::nullopt;
    head.exchangeRate = rate;
    head.locationId = draft.locationId;
    head.periodFrom = draft.periodFrom;
    head.periodTo = draft.periodTo;
    head.totalAmount = roundMoney(total);
    head.narration = trimmedOrAbsent(draft.narration);
    head.updatedAt = assetStampNow();
    if (existing)
        m_db.assetVouchers().update(head, QStringLiteral("\"id\" = ? AND \"tenant_id\" = ?"), {id, m_tenantId});
    else
        m_db.assetVouchers().insert(head);

    // The lines are replaced as a whole, so one dropped from the draft leaves no row behind, and
    // every save gives the lines new ids.
    m_db.assetVoucherLines().deleteWhere(QStringLiteral("\"voucher_id\" = ? AND \"tenant_id\" = ?"), {id, m_tenantId});
    // The lines as they are stored (dates in whole seconds), so the outbox and a posting in the
    // same transaction take them from here instead of reading a thousand rows back; in UTC, as
    // they are queued, so no moment is taken through the local zone again.
    const auto storedMoment = [](const std::optional<QDateTime>& moment) {
        return moment ? std::optional<QDateTime>(QDateTime::fromSecsSinceEpoch(moment->toSecsSinceEpoch(), Qt::UTC)) : std::nullopt;
    };
    const QDateTime stamp = assetStampNow();
    std::vector<AssetVoucherLine> written;
    written.reserve(lines.size());
    for (const DraftLine& line : lines) {
        auto row = AssetVoucherLinesCompanion::insert(AppDatabase::newId(), m_tenantId, id, line.assetId);
        row.amount = line.amount;
        row.disposalType = line.disposalType;
        row.periodFrom = line.periodFrom;
        row.periodTo = line.periodTo;
        // One statement for all the lines, at the commit; a read that names the table sees them.
        m_db.assetVoucherLines().insertAtCommit(row);
        // The copy carries the id of the inserted row, because a posting in the same transaction
        // updates the line by it. Book value and accumulated depreciation stay unset until then.
        written.push_back({.id = row.id.value(),
                           .tenantId = m_tenantId,
                           .voucherId = id,
                           .assetId = line.assetId,
                           .amount = line.amount,
                           .disposalType = line.disposalType,
                           .periodFrom = storedMoment(line.periodFrom),
                           .periodTo = storedMoment(line.periodTo),
                           .createdAt = stamp});
    }
    // Read back whole: an edit wrote only the columns set above, while the payload needs the
    // entire row.
    std::optional<AssetVoucher> voucher = m_db.assetVouchers().selectOne(
        Query{.where = QStringLiteral("\"id\" = ? AND \"tenant_id\" = ?"), .args = {id, m_tenantId}});
    if (!voucher)
        throw AssetVoucherException(QStringLiteral("voucherNotFound"));
    Stored stored{std::move(*voucher), std::move(written), std::move(assets)};
    // A save that also posts queues the voucher twice, here as a draft and again once posted. This
    // call also fills the lines' payload that the posting of a depreciation uses again.
    queueVoucher(stored, existing ? QStringLiteral("update") : QStringLiteral("create"));
    return stored;
}

// Line amounts are costs in the voucher's currency. One of 0 takes the asset's own cost when
// posted, and a disposal type on a line is ignored.
QString AssetVoucherService::saveAcquisition(const AssetVoucherInput& input)
{
    Draft draft{.type = QString(AssetVoucherType::acquisition),
                .id = input.draftId,
                .counterAccountId = input.counterAccountId,
                .vendorAccountId = input.vendorAccountId,
                .currencyId = input.currencyId,
                .locationId = input.locationId,
                .voucherDate = input.voucherDate,
                .narration = input.narration};
    for (const AssetVoucherLineInput& line : input.lines)
        draft.lines.push_back({.assetId = line.assetId, .amount = line.amount});
    return saveAndPost(draft, input.post);
}

// Line amounts are the proceeds. The provider and location of the input are not carried over to a
// disposal.
QString AssetVoucherService::saveDisposal(const AssetVoucherInput& input)
{
    Draft draft{.type = QString(AssetVoucherType::disposal),
                .id = input.draftId,
                .counterAccountId = input.counterAccountId,
                .currencyId = input.currencyId,
                .voucherDate = input.voucherDate,
                .narration = input.narration};
    for (const AssetVoucherLineInput& line : input.lines)
        draft.lines.push_back({.assetId = line.assetId, .amount = line.amount, .disposalType = line.disposalType});
    return saveAndPost(draft, input.post);
}

// The rows are those of unpostedSchedule. They carry no currency, so their amounts are stored at a
// rate of 1. Each line keeps its own period, because lastChargedPeriods reads the lines, not the
// voucher, to find where an asset's next charge starts.
QString AssetVoucherService::saveDepreciation(const QDateTime& voucherDate, const std::vector<DepreciationScheduleRow>& rows,
                                              const QString& narration, const QDateTime& periodFrom, const QDateTime& periodTo,
                                              bool post, const std::optional<QString>& draftId)
{
    Draft draft{.type = QString(AssetVoucherType::depreciation),
                .id = draftId,
                .voucherDate = voucherDate,
                .periodFrom = periodFrom,
                .periodTo = periodTo,
                .narration = narration};
    for (const DepreciationScheduleRow& row : rows)
        draft.lines.push_back(
            {.assetId = row.asset.id, .amount = row.amount, .periodFrom = row.periodFrom, .periodTo = row.periodTo});
    return saveAndPost(draft, post);
}

QString AssetVoucherService::saveAndPost(const Draft& draft, bool post)
{
    // A posting refused straight after the save takes the save back with it: nothing half-written.
    return m_db.transaction([&] {
        Stored saved = saveDraft(draft, post);
        // Copied before saved is moved into the posting, which takes the voucher out of it.
        const QString id = saved.voucher.id;
        if (post)
            this->post(id, std::move(saved));
        return id;
    });
}

void AssetVoucherService::postVoucher(const QString& voucherId)
{
    m_db.transaction([&] { post(voucherId); });
}

// Posts a voucher inside the caller's transaction. saved holds what a save in that same
// transaction has just written; without it, voucher, lines and assets are read from the database.
// The journal is built in memory per type, then written once for the whole voucher.
void AssetVoucherService::post(const QString& voucherId, std::optional<Stored> saved)
{
    std::optional<AssetVoucher> voucher = saved ? std::optional<AssetVoucher>(std::move(saved->voucher))
                                                : m_db.assetVouchers().selectOne(Query{
                                                      .where = QStringLiteral("\"id\" = ? AND \"tenant_id\" = ? AND \"is_deleted\" = 0"),
                                                      .args = {voucherId, m_tenantId}});
    if (!voucher)
        throw AssetVoucherException(QStringLiteral("voucherNotFound"));
    // A second posting would book the journal and change the assets again.
    if (voucher->status == AssetDocumentStatus::posted)
        throw AssetVoucherException(QStringLiteral("voucherAlreadyPosted"));
    std::vector<AssetVoucherLine> lines = saved ? std::move(saved->lines) : linesOf(voucherId);
    // Only a depreciation leaves its lines as they were saved.
    OrderedJson linesPayload =
        saved && voucher->voucherType == AssetVoucherType::depreciation ? std::move(saved->linesPayload) : OrderedJson();
    QHash<QString, FixedAsset> standing = saved ? std::move(saved->assets) : QHash<QString, FixedAsset>{};
    if (lines.empty())
        throw AssetVoucherException(QStringLiteral("voucherNeedsALine"));
    assertPeriodOpen(m_db, m_tenantId, voucher->voucherDate);
    // The draft may be older than the assets' present state: every check of the save again.
    std::vector<DraftLine> checked;
    for (const AssetVoucherLine& line : lines)
        checked.push_back({.assetId = line.assetId, .amount = line.amount, .disposalType = line.disposalType});
    QHash<QString, FixedAsset> assets = checkLines(voucher->voucherType, voucher->counterAccountId, checked, true, std::move(standing));

    const QString description = journalDescription(*voucher);
    AssetLedgers ledgers(m_db, m_tenantId);
    std::vector<JournalLineWrite> journal;
    std::vector<AssetChange> changes;
    changes.reserve(lines.size());
    double total = 0.0;
    AssetVouchersCompanion posted;
    if (voucher->voucherType == AssetVoucherType::depreciation) {
        for (const AssetVoucherLine& line : lines) {
            // A line of 0 books nothing and leaves its asset unchanged.
            if (!(line.amount > 0.0))
                continue;
            // checkLines has refused every line whose asset is not in the map, so this finds a
            // real row.
            const FixedAsset& asset = assets[line.assetId];
            // Each line balances by itself: 100 of depreciation debits the expense ledger 100 and
            // credits the accumulated one 100.
            journal.push_back({.coaAccountId = ledgers.of(asset, AssetLedger::expense).id, .debit = line.amount});
            journal.push_back(
                {.coaAccountId = ledgers.of(asset, AssetLedger::accumulated).id, .credit = line.amount});
            FixedAssetsCompanion change;
            change.accumulatedDepreciation = roundMoney(asset.accumulatedDepreciation + line.amount);
            changes.push_back({asset, std::move(change)});
            total += line.amount;
        }
        // Reached when every line was 0; the voucher then stays a draft.
        if (!(roundMoney(total) > 0.0))
            throw AssetVoucherException(QStringLiteral("nothingToDepreciate"));
    } else if (voucher->voucherType == AssetVoucherType::disposal) {
        // May be empty here: scrapping needs no receiving ledger, so its absence matters only once
        // there are proceeds.
        const std::optional<CoaAccount> receipt = tenantCoaAccount(m_db, m_tenantId, voucher->counterAccountId);
        double bookTotal = 0.0;
        for (AssetVoucherLine& line : lines) {
            const FixedAsset& asset = assets[line.assetId];
            const double cost = roundMoney(asset.originalCost);
            const double accumulated = roundMoney(asset.accumulatedDepreciation);
            const double bookValue = roundMoney(cost - accumulated);
            const double proceeds = disposalTypeOf(line.disposalType) == DisposalType::sale ? line.amount : 0.0;
            // A disposal clears the asset from the books: its cost is credited in full and its
            // accumulated depreciation debited. Cost 1000 with 600 accumulated leaves a book value
            // of 400 for the proceeds and the result to cover.
            journal.push_back({.coaAccountId = ledgers.of(asset, AssetLedger::cost).id, .credit = cost});
            if (accumulated > 0.0)
                journal.push_back(
                    {.coaAccountId = ledgers.of(asset, AssetLedger::accumulated).id, .debit = accumulated});
            AssetVoucherLinesCompanion atPost;
            atPost.bookValue = bookValue;
            atPost.accumulatedAtPost = accumulated;
            // The line keeps the figures the asset had at the posting. The copy in memory gets
            // them too, since it is what the queue sends.
            m_db.assetVoucherLines().update(atPost, QStringLiteral("\"id\" = ?"), {line.id});
            line.bookValue = bookValue;
            line.accumulatedAtPost = accumulated;
            FixedAssetsCompanion change;
            change.status = QString(AssetStatus::disposed);
            change.disposedDate = std::optional<QDateTime>(voucher->voucherDate);
            changes.push_back({asset, std::move(change)});
            bookTotal += bookValue;
            total += proceeds;
        }
        total = roundMoney(total);
        if (total > 0.0) {
            if (!receipt)
                throw AssetVoucherException(QStringLiteral("voucherNeedsReceiptLedger"));
            // One debit for the proceeds of all lines together, where the cost and accumulated
            // lines are written per asset.
            journal.push_back({.coaAccountId = receipt->id, .debit = total});
        }
        // Every figure is in cents, so any difference left is a gain or a loss to the cent.
        const double result = roundMoney(disposalGainLoss(total, roundMoney(bookTotal)));
        // With cost 1000, 600 accumulated and a sale at 450, the gain of 50 is credited: 600 + 450
        // debited against 1000 + 50 credited. Scrapped instead, the loss of 400 is debited: 600 +
        // 400 against 1000.
        if (result > 0.0) {
            // The one 4400 of the books keeps its name; the line says what it is.
            const CoaAccount gain = getOrCreateCoaAccount(m_db, QStringLiteral("4400"), QStringLiteral("Gain on Asset Disposal"),
                                                          QString(LedgerDirection::credit), m_tenantId, QString(ChartAccountType::income));
            journal.push_back({.coaAccountId = gain.id, .credit = result, .description = QStringLiteral("Gain on Asset Disposal")});
        } else if (result < 0.0) {
            const CoaAccount loss = getOrCreateCoaAccount(m_db, QStringLiteral("5550"), QStringLiteral("Loss on Asset Disposal"),
                                                          QString(LedgerDirection::debit), m_tenantId, QString(ChartAccountType::expense));
            // The result is negative here, and the journal's debit takes the loss as a positive
            // amount.
            journal.push_back({.coaAccountId = loss.id, .debit = -result, .description = QStringLiteral("Loss on Asset Disposal")});
        }
        // Set for a disposal even when it is 0; the other types leave it absent, which is tested
        // below before it is copied.
        posted.gainLossAmount = result;
    } else {
        const std::optional<CoaAccount> payment = tenantCoaAccount(m_db, m_tenantId, voucher->counterAccountId);
        // checkLines asked only for an id; here it must name an account in the tenant's chart.
        if (!payment)
            throw AssetVoucherException(QStringLiteral("voucherNeedsPaymentLedger"));
        for (AssetVoucherLine& line : lines) {
            const FixedAsset& asset = assets[line.assetId];
            // A line saved with 0 takes the cost on the asset itself: an asset registered at 2500
            // is then acquired for 2500.
            const double amount = line.amount > 0.0 ? line.amount : roundMoney(asset.originalCost);
            // With no amount on the line or the asset there is nothing to book; the asset stays as
            // it was, and remove passes over such a line too.
            if (!(amount > 0.0))
                continue;
            journal.push_back({.coaAccountId = ledgers.of(asset, AssetLedger::cost).id, .debit = amount});
            // The line keeps what it posted and the cost the asset had before, which a deletion
            // gives back.
            AssetVoucherLinesCompanion atPost;
            // Overwrites a line saved as 0 with what it really posted. remove goes by this amount
            // to tell which assets the voucher changed.
            atPost.amount = amount;
            atPost.bookValue = asset.originalCost;
            atPost.accumulatedAtPost = asset.accumulatedDepreciation;
            m_db.assetVoucherLines().update(atPost, QStringLiteral("\"id\" = ?"), {line.id});
            line.amount = amount;
            line.bookValue = asset.originalCost;
            line.accumulatedAtPost = asset.accumulatedDepreciation;
            FixedAssetsCompanion change;
            // The cost is replaced, not added to, so the journal's debit and the asset's cost are
            // the same figure.
            change.originalCost = amount;
            change.status = QString(AssetStatus::active);
            changes.push_back({asset, std::move(change)});
            total += amount;
        }
        total = roundMoney(total);
        if (!(total > 0.0))
            throw AssetVoucherException(QStringLiteral("voucherAmountInvalid"));
        // A single credit for the whole voucher, equal to the sum of the cost debits above.
        journal.push_back({.coaAccountId = payment->id, .credit = total});
    }

    changeAssets(m_db, std::move(changes));
    const std::optional<QString> entryId = writeAssetJournal(m_db, m_tenantId, assetVoucherReferenceType(voucher->voucherType),
                                                             voucher->id, description, voucher->voucherDate, std::move(journal));
    posted.status = QString(AssetDocumentStatus::posted);
    posted.journalEntryId = entryId;
    // Can differ from the draft's total: an acquisition line saved as 0 now counts with its
    // asset's cost, and a disposal counts sale proceeds only.
    posted.totalAmount = roundMoney(total);
    posted.updatedAt = assetStampNow();
    m_db.assetVouchers().update(posted, QStringLiteral("\"id\" = ? AND \"tenant_id\" = ?"), {voucherId, m_tenantId});
    // Queued as it now stands: the row and lines read above with what the posting wrote laid over.
    AssetVoucher now = std::move(*voucher);
    now.status = posted.status.value();
    now.journalEntryId = entryId;
    now.totalAmount = posted.totalAmount.value();
    now.updatedAt = posted.updatedAt.value();
    if (posted.gainLossAmount.present())
        now.gainLossAmount = posted.gainLossAmount.value();
    // The assets are left out, as queueing does not use them. The lines' payload is filled only
    // for a depreciation posted with its save; otherwise it is built anew from the lines as
    // changed above.
    Stored queued{std::move(now), std::move(lines), {}, std::move(linesPayload)};
    queueVoucher(queued, QStringLiteral("update"));
}

// A draft is just marked deleted. A posted voucher must lie in an open period and have nothing
// resting on it; then its assets and journal go back before the mark is set. An absent or already
// deleted voucher does nothing.
void AssetVoucherService::remove(const QString& voucherId)
{
    m_db.transaction([&] {
        const std::optional<AssetVoucher> voucher = m_db.assetVouchers().selectOne(
            Query{.where = QStringLiteral("\"id\" = ? AND \"tenant_id\" = ? AND \"is_deleted\" = 0"), .args = {voucherId, m_tenantId}});
        if (!voucher)
            return;
        if (voucher->status == AssetDocumentStatus::posted) {
            assertPeriodOpen(m_db, m_tenantId, voucher->voucherDate);
            const std::vector<AssetVoucherLine> lines = linesOf(voucherId);
            // Any type but the two named counts as an acquisition, the same split that post makes.
            const bool isAcquisition = voucher->voucherType != AssetVoucherType::depreciation
                                    && voucher->voucherType != AssetVoucherType::disposal;
            // Undoing under a later posting would leave that one standing on figures that are gone.
            if (voucher->voucherType != AssetVoucherType::disposal) {
                // A disposal needs no such look, because a disposed asset takes no further
                // posting. Every line is tested before the first asset is changed.
                for (const AssetVoucherLine& line : lines) {
                    // A line without a period counts as 0, so any posted depreciation of the asset
                    // with a period after the epoch is later than it.
                    const qint64 periodTo = line.periodTo ? line.periodTo->toSecsSinceEpoch() : 0;
                    // A posted disposal blocks both types. For a depreciation, so does a charge
                    // with a later period: January cannot go while February is posted. For an
                    // acquisition the flag of 1 makes every posted depreciation block, whatever
                    // its period.
                    const qint64 later = m_db.customSelect(
                        QStringLiteral(
                            "SELECT COUNT(*) FROM \"asset_voucher_lines\" l JOIN \"asset_vouchers\" v ON v.\"id\" = l.\"voucher_id\" "
                            "WHERE l.\"asset_id\" = ? AND v.\"tenant_id\" = ? AND v.\"id\" <> ? AND v.\"status\" = 'posted' "
                            "AND v.\"is_deleted\" = 0 AND (v.\"voucher_type\" = 'disposal' OR (v.\"voucher_type\" = 'depreciation' "
                            "AND (? = 1 OR l.\"period_to\" > ?)))"),
                        {line.assetId, m_tenantId, voucherId, isAcquisition ? 1 : 0, periodTo}).scalar().toInt();
                    // A capitalised repair raised the cost the acquisition would put back.
                    const qint64 raised = isAcquisition
                                            ? m_db.customSelect(QStringLiteral("SELECT COUNT(*) FROM \"asset_maintenances\" WHERE "
                                                                               "\"asset_id\" = ? AND \"tenant_id\" = ? AND \"status\" = 'posted' "
                                                                               "AND \"is_deleted\" = 0 AND \"capitalize\" = 1 AND \"cost\" > 0"),
                                                                {line.assetId, m_tenantId}).scalar().toInt()
                                            : 0;
                    if (later > 0 || raised > 0)
                        throw AssetVoucherException(QStringLiteral("voucherHasLaterPostings"));
                }
            }
            QStringList ids;
            for (const AssetVoucherLine& line : lines)
                ids.append(line.assetId);
            const QHash<QString, FixedAsset> assets = tenantAssetsById(m_db, m_tenantId, ids);
            std::vector<AssetChange> changes;
            for (const AssetVoucherLine& line : lines) {
                const auto asset = assets.constFind(line.assetId);
                // An asset that is not found is passed over; the voucher's journal is still
                // removed.
                if (asset == assets.cend())
                    continue;
                FixedAssetsCompanion change;
                if (voucher->voucherType == AssetVoucherType::depreciation) {
                    // With 600 accumulated and a line of 100 the asset goes back to 500. Other
                    // charges keep their share, which a stored earlier figure would not allow.
                    change.accumulatedDepreciation = roundMoney(subtractedNotBelowZero(asset->accumulatedDepreciation, line.amount));
                } else if (voucher->voucherType == AssetVoucherType::disposal) {
                    // The disposal left the asset's cost and accumulated depreciation untouched,
                    // so status and date are all there is to give back.
                    change.status = QString(AssetStatus::active);
                    // An empty optional that is set writes a null; leaving the field unset would
                    // keep the old date on the asset.
                    change.disposedDate = std::optional<QDateTime>();
                } else {
                    // A line that posted nothing left its asset as it was.
                    if (!(line.amount > 0.0))
                        continue;
                    // Registered again, so the asset can be acquired anew.
                    change.status = QString(AssetStatus::registered);
                    // For an acquisition the line's book value holds the cost the asset had before
                    // the posting.
                    change.originalCost = line.bookValue;
                }
                changes.push_back({*asset, std::move(change)});
            }
            changeAssets(m_db, std::move(changes));
            // Finds the journal by the same reference type and voucher id under which post wrote
            // it.
            removeJournalEntriesOf(m_db, m_tenantId, assetVoucherReferenceType(voucher->voucherType), voucherId);
        }
        AssetVouchersCompanion gone;
        // The row stays in the table, so its number still counts in nextVoucherNo.
        gone.isDeleted = true;
        gone.updatedAt = assetStampNow();
        m_db.assetVouchers().update(gone, QStringLiteral("\"id\" = ? AND \"tenant_id\" = ?"), {voucherId, m_tenantId});
        queueVoucher(voucherId, QStringLiteral("update"));
    });
}

// Reads the voucher and its lines back and queues them. Deleted vouchers are found too, since
// remove queues one it has just marked. Answers none, and queues nothing, when there is no such
// voucher.
std::optional<AssetVoucherService::Stored> AssetVoucherService::queueVoucher(const QString& id, const QString& operation)
{
    auto voucher = m_db.assetVouchers().selectOne(
        Query{.where = QStringLiteral("\"id\" = ? AND \"tenant_id\" = ?"), .args = {id, m_tenantId}});
    if (!voucher)
        return std::nullopt;
    Stored stored{std::move(*voucher), linesOf(id)};
    queueVoucher(stored, operation);
    return stored;
}

// Takes the voucher as the caller holds it, so the caller must have laid its changes over it
// first. The lines' payload is kept in stored once built, and one already there is used as it is;
// lines changed since then would not show in it.
void AssetVoucherService::queueVoucher(Stored& stored, const QString& operation)
{
    // The voucher's own keys, then "lines" last, as the voucher's payload with its lines is made.
    if (!stored.linesPayload.isArray()) {
        stored.linesPayload = OrderedJson::array();
        for (const AssetVoucherLine& line : stored.lines)
            stored.linesPayload.append(syncPayload(line));
    }
    OrderedJson payload = syncPayload(stored.voucher);
    payload.set(QStringLiteral("lines"), stored.linesPayload);
    queueSyncRecord(m_db, operation, payload, stored.voucher.id, QStringLiteral("asset_vouchers"), m_tenantId);
}
