#pragma once

#include "domain/assets/asset_voucher_service.h"
#include "features/assets/asset_acquisition_state.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

class AssetDisposalState : public AssetVoucherListState {
public:
    AssetDisposalState()
        : AssetVoucherListState(QStringLiteral("disposal"))
    {
    }
};

// The ways out of the books, in the order offered.
const QStringList& disposalTypes();
// The label key of a way out; any value not known reads as a sale.
QString disposalTypeKey(const QString& type);

// A result as the list and the form show it: "gainOnDisposal" at 0 or more, else
// "lossOnDisposal", with the amount without its sign.
struct DisposalResultText {
    QString key;
    double amount = 0.0;
    bool loss = false;
};
DisposalResultText disposalResultText(double gainLoss);

struct DisposalLine {
    std::optional<QString> assetId;
    QString disposalType = QStringLiteral("sale");
    QString amount = QStringLiteral("0");
};

// The disposal form as values: the receipt ledger, the currency and the lines, each an asset
// (none until chosen), its way out and the proceeds as typed.
class DisposalForm : public VoucherLines<DisposalLine> {
public:
    using Line = DisposalLine;

    std::optional<QString> editingId;
    QString voucherNo;
    QDateTime voucherDate;
    std::optional<QString> receiptLedgerId;
    std::optional<QString> currencyId;
    QString narration;

    DisposalForm() { markOpened(); }

    // A new voucher numbered number, dated now, with one empty sale line.
    void startNew(const QString& number, const QDateTime& now);
    // A stored draft: its header and its lines in the voucher's currency (a base amount divided
    // by the voucher's rate when that is above 0), a line without a way out reading as a sale.
    void startEdit(const AssetVoucher& voucher, const std::vector<AssetVoucherLine>& lines);

    // The amount stays as typed; it counts only while the line is a sale.
    void setType(int index, const QString& type);
    // The line takes the asset and nothing else changes.
    void chooseAsset(int index, const QString& assetId);

    // An asset's cost less its depreciation, in cents, from the assets given; 0 for one not there.
    static double bookValueOf(const std::vector<FixedAsset>& assets, const std::optional<QString>& assetId);
    // Over the lines with an asset: the proceeds of a sale (0 for any other way out or a text
    // not a number) less the book value, each to the cent as the posting counts them.
    double gainLoss(const std::vector<FixedAsset>& assets) const;

    // What the service receives: the lines with an asset, in order, a line that is no sale with
    // 0. Refuses a sale's proceeds that are not a number ("enterValidAmount") and an asset on
    // two lines ("voucherAssetTwice" with its code from assets).
    std::vector<AssetVoucherLineInput> inputLines(const std::vector<FixedAsset>& assets = {}) const;
    AssetVoucherInput input(bool post, const std::vector<FixedAsset>& assets = {}) const;
    bool changed() const { return snapshot() != m_opened; }
    void markOpened() { m_opened = snapshot(); }

private:
    QStringList snapshot() const;

    QStringList m_opened;
};
