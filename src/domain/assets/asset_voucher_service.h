#pragma once

#include "base/ordered_json.h"
#include "database/schema_fixed_assets.h"

#include <QDate>
#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

class AppDatabase;

// One active asset's months not yet charged by a posted depreciation voucher.
struct DepreciationScheduleRow {
    // The months' charges, each in cents; never beyond what is left down to the salvage value.
    double amount = 0.0;
    FixedAsset asset;
    int months = 0;
    // The first day of the first month (00:00 local) and the last day of the up-to month.
    QDateTime periodFrom;
    QDateTime periodTo;
};

// One line as a voucher form gives it: the amount in the voucher's currency.
struct AssetVoucherLineInput {
    double amount = 0.0;
    QString assetId;
    // Disposal only; none counts as "sale".
    std::optional<QString> disposalType;
};

// An acquisition or a disposal as its tab saves it. The counter account is the ledger that pays
// for an acquisition or receives a sale's proceeds; vendor and location are kept, not posted.
struct AssetVoucherInput {
    std::optional<QString> counterAccountId;
    std::optional<QString> currencyId;
    QDateTime voucherDate;
    // The draft being edited; none for a new voucher.
    std::optional<QString> draftId;
    std::vector<AssetVoucherLineInput> lines;
    std::optional<QString> locationId;
    QString narration;
    bool post = false;
    std::optional<QString> vendorAccountId;
};

// The asset vouchers of one tenant. A voucher is saved as a draft and posted as one journal
// entry that changes the assets it names; deleting a posted one takes all of that back. Every
// save, post and delete is one transaction with its rows, journal, outbox and audit entries;
// asking for a push afterwards is the caller's.
class AssetVoucherService {
public:
    AssetVoucherService(AppDatabase& db, QString tenantId);

    // The live vouchers of a type, newest date first, then number descending.
    std::vector<AssetVoucher> vouchers(const QString& voucherType);
    std::vector<AssetVoucherLine> linesOf(const QString& voucherId);
    // The type's prefix and the largest trailing number of the tenant's vouchers of that type,
    // deleted ones included, plus one.
    QString nextVoucherNo(const QString& voucherType);

    // Each saves a draft and, when asked, posts it in the same transaction: a refused posting
    // leaves nothing saved. Yields the voucher's id.
    QString saveAcquisition(const AssetVoucherInput& input);
    QString saveDisposal(const AssetVoucherInput& input);
    // draftId: the draft being edited, whose lines the rows replace; none for a new voucher.
    QString saveDepreciation(const QDateTime& voucherDate, const std::vector<DepreciationScheduleRow>& rows,
                             const QString& narration, const QDateTime& periodFrom, const QDateTime& periodTo, bool post,
                             const std::optional<QString>& draftId = std::nullopt);

    // Re-runs the save's checks against the assets as they stand, then writes the journal and
    // changes the assets. A refusal leaves the draft as it was.
    void postVoucher(const QString& voucherId);
    // Soft-deletes the voucher; a posted one is taken back first. A missing id does nothing.
    void remove(const QString& voucherId);

    // Every active asset with something to charge from its first uncharged month up to the
    // month of upTo, by code. Reads the whole register: run it off the interface thread.
    std::vector<DepreciationScheduleRow> unpostedSchedule(const QDate& upTo);

private:
    struct DraftLine {
        QString assetId;
        double amount = 0.0;
        std::optional<QString> disposalType;
        std::optional<QDateTime> periodFrom;
        std::optional<QDateTime> periodTo;
    };
    struct Draft {
        QString type;
        std::optional<QString> id;
        std::optional<QString> counterAccountId;
        std::optional<QString> vendorAccountId;
        std::optional<QString> currencyId;
        std::optional<QString> locationId;
        QDateTime voucherDate;
        std::optional<QDateTime> periodFrom;
        std::optional<QDateTime> periodTo;
        QString narration;
        std::vector<DraftLine> lines;
    };
    // A voucher and its lines as stored.
    struct Stored {
        AssetVoucher voucher;
        std::vector<AssetVoucherLine> lines;
        // The lines' assets as the save read them; a posting in the same transaction checks
        // against these instead of reading them again (nothing between writes an asset).
        QHash<QString, FixedAsset> assets;
        // The lines as their payload carries them, once queued: a posting that leaves the lines
        // as they are queues the voucher again without building a thousand of them anew.
        OrderedJson linesPayload;
    };
    // Each inside the caller's transaction: a savepoint of their own would make the engine walk
    // every page written since at each later statement of a long voucher. The save answers the
    // draft as it stored it, which a posting in the same transaction takes instead of reading.
    Stored saveDraft(const Draft& draft, bool checkedForPosting);
    void post(const QString& voucherId, std::optional<Stored> saved = std::nullopt);
    QString saveAndPost(const Draft& draft, bool post);
    // Refuses what the lines may not do; answers their assets as they stand, read once.
    // standing, when given, holds the assets as this transaction read them.
    QHash<QString, FixedAsset> checkLines(const QString& type, const std::optional<QString>& counterAccountId,
                                          const std::vector<DraftLine>& lines, bool forPosting,
                                          QHash<QString, FixedAsset> standing = {});
    // Reads the voucher and its lines back and queues them; answers what it read.
    std::optional<Stored> queueVoucher(const QString& id, const QString& operation);
    void queueVoucher(Stored& stored, const QString& operation);

    AppDatabase& m_db;
    QString m_tenantId;
};
