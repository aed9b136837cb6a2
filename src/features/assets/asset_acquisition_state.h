#pragma once

#include "database/schema_fixed_assets.h"
#include "domain/assets/asset_voucher_service.h"
#include "features/assets/assets_queries.h"
#include "ui/state/list_frame_state.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// The status tag's text key: "voucherPosted" for a posted voucher, "voucherDraft" for any other.
QString voucherStatusKey(const QString& status);

// An asset as its picker shows it: code " - " name.
QString assetLabel(const FixedAsset& asset);
// The picker's rule: the label, lower-cased, holds the query (already lower-cased).
bool assetMatches(const FixedAsset& asset, const QString& query);

// A typed amount: the trimmed text read as a number; empty counts as 0; none when it is not a
// finite number, so a mistyped amount is refused rather than saved as 0.
std::optional<double> typedAmount(const QString& text);

// The refusal of an asset chosen on a second line: "voucherAssetTwice" naming the asset's code
// from assets (its id when it is not among them).
[[noreturn]] void refuseAssetTwice(const QString& assetId, const std::vector<FixedAsset>& assets);

// The list of the vouchers of one type, a page of fifteen with the count.
class AssetVoucherListState : public ListFrameState {
public:
    explicit AssetVoucherListState(QString voucherType)
        : m_voucherType(std::move(voucherType))
    {
    }
    AssetVoucherFilter filter(const QString& tenantId) const { return {tenantId, m_voucherType}; }
    void setResult(AssetVoucherPage page)
    {
        setPage(page.slice.page);
        m_result = std::move(page);
    }
    const std::optional<AssetVoucherPage>& result() const { return m_result; }

private:
    QString m_voucherType;
    std::optional<AssetVoucherPage> m_result;
};

class AssetAcquisitionState : public AssetVoucherListState {
public:
    AssetAcquisitionState()
        : AssetVoucherListState(QStringLiteral("acquisition"))
    {
    }
};

// A voucher form's lines, each new one as Line starts; there is always at least one.
template <class Line>
class VoucherLines {
public:
    const std::vector<Line>& lines() const { return m_lines; }
    void addLine() { m_lines.push_back(Line{}); }
    void removeLine(int index)
    {
        if (at(index))
            m_lines.erase(m_lines.begin() + index);
        if (m_lines.empty())
            m_lines.push_back(Line{});
    }
    void setAmount(int index, const QString& text)
    {
        if (Line* line = at(index))
            line->amount = text;
    }

protected:
    Line* at(int index) { return index >= 0 && index < int(m_lines.size()) ? &m_lines[size_t(index)] : nullptr; }

    std::vector<Line> m_lines{Line{}};
};

struct AcquisitionLine {
    std::optional<QString> assetId;
    QString amount = QStringLiteral("0");
};

// The acquisition form as values: the header's choices and the lines, each an asset (none until
// chosen) and its amount as typed.
class AcquisitionForm : public VoucherLines<AcquisitionLine> {
public:
    using Line = AcquisitionLine;

    std::optional<QString> editingId;
    QString voucherNo;
    QDateTime voucherDate;
    std::optional<QString> paymentLedgerId;
    std::optional<QString> supplierId;
    std::optional<QString> currencyId;
    std::optional<QString> locationId;
    QString narration;

    AcquisitionForm() { markOpened(); }

    // A new voucher numbered voucherNo, dated now, with one empty line.
    void startNew(const QString& number, const QDateTime& now);
    // A stored draft: its header and its lines in the voucher's currency (a base amount divided
    // by the voucher's rate when that is above 0), so saving again stores the same amounts.
    void startEdit(const AssetVoucher& voucher, const std::vector<AssetVoucherLine>& lines);

    // The line takes the asset; an amount of 0, empty or not a number becomes the asset's cost.
    void chooseAsset(int index, const FixedAsset& asset);

    // Every line's amount, lines without an asset too; a line not a number counts 0.
    double total() const;

    // What the service receives: the lines with an asset, in order. Refuses an amount that is not
    // a number ("enterValidAmount") and an asset on two lines ("voucherAssetTwice" with the
    // asset's code from assets).
    std::vector<AssetVoucherLineInput> inputLines(const std::vector<FixedAsset>& assets = {}) const;
    AssetVoucherInput input(bool post, const std::vector<FixedAsset>& assets = {}) const;
    // Whether the form differs from how it was opened or last saved.
    bool changed() const { return snapshot() != m_opened; }
    void markOpened() { m_opened = snapshot(); }

private:
    QStringList snapshot() const;

    QStringList m_opened;
};
