/*
 * Turns a stored voucher or a fresh number into the acquisition form's values, and those values
 * back into the input the voucher service takes. Both ways of opening the form replace the header
 * and the lines and end in markOpened, whose snapshot changed() later compares with. Amounts stay
 * text until typedAmount reads them: total counts a mistyped one as 0, while inputLines throws on
 * it.
 */
#include "features/assets/asset_acquisition_state.h"

#include "base/depot_money.h"
#include "domain/assets/asset_exceptions.h"
#include "features/assets/asset_categories_state.h"

#include <QSet>

#include <cmath>

QString voucherStatusKey(const QString& status)
{
    return status == QLatin1String("posted") ? QStringLiteral("voucherPosted") : QStringLiteral("voucherDraft");
}

QString assetLabel(const FixedAsset& asset)
{
    return asset.code + QStringLiteral(" - ") + asset.name;
}

bool assetMatches(const FixedAsset& asset, const QString& query)
{
    return assetLabel(asset).toLower().contains(query);
}

std::optional<double> typedAmount(const QString& text)
{
    return typedNumber(text, 0.0);
}

void refuseAssetTwice(const QString& assetId, const std::vector<FixedAsset>& assets)
{
    QString code = assetId;
    for (const FixedAsset& asset : assets)
        if (asset.id == assetId)
            code = asset.code;
    throw AssetVoucherException(QStringLiteral("voucherAssetTwice"), {DomainInputError::text(QStringLiteral("code"), code)});
}

void AcquisitionForm::startNew(const QString& number, const QDateTime& now)
{
    editingId.reset();
    voucherNo = number;
    voucherDate = now;
    paymentLedgerId.reset();
    supplierId.reset();
    currencyId.reset();
    locationId.reset();
    narration.clear();
    m_lines = {Line{}};
    markOpened();
}

void AcquisitionForm::startEdit(const AssetVoucher& voucher, const std::vector<AssetVoucherLine>& lines)
{
    editingId = voucher.id;
    voucherNo = voucher.voucherNo;
    voucherDate = voucher.voucherDate;
    paymentLedgerId = voucher.counterAccountId;
    supplierId = voucher.vendorAccountId;
    currencyId = voucher.currencyId;
    locationId = voucher.locationId;
    narration = voucher.narration.value_or(QString());
    m_lines.clear();
    for (const AssetVoucherLine& stored : lines) {
        // A stored 500 at a rate of 4 shows as 125; at a rate of 0 it shows as 500, and nothing is
        // divided by zero.
        const double shown = voucher.exchangeRate > 0 ? stored.amount / voucher.exchangeRate : stored.amount;
        m_lines.push_back(Line{stored.assetId, depotQty(shown)});
    }
    if (m_lines.empty())
        m_lines.push_back(Line{});
    // Comes last because the snapshot reads the header and the lines as they stand now.
    markOpened();
}

void AcquisitionForm::chooseAsset(int index, const FixedAsset& asset)
{
    Line* line = at(index);
    if (!line)
        return;
    line->assetId = asset.id;
    const std::optional<double> typed = typedAmount(line->amount);
    // Any other amount already in the line is kept, whether typed or filled in by an earlier
    // choice.
    if (!typed || *typed == 0)
        line->amount = depotQty(asset.originalCost);
}

double AcquisitionForm::total() const
{
    double sum = 0;
    for (const Line& line : m_lines)
        sum += typedAmount(line.amount).value_or(0.0);
    return sum;
}

std::vector<AssetVoucherLineInput> AcquisitionForm::inputLines(const std::vector<FixedAsset>& assets) const
{
    std::vector<AssetVoucherLineInput> result;
    QSet<QString> seen;
    for (const Line& line : m_lines) {
        // Skipped before its amount is read, so a line without an asset can't cause a refusal,
        // although total still counts its amount.
        if (!line.assetId)
            continue;
        const std::optional<double> amount = typedAmount(line.amount);
        if (!amount)
            throw AssetVoucherException(QStringLiteral("enterValidAmount"));
        // Looked up before the insert, so the first line with an asset passes and the second
        // throws.
        if (seen.contains(*line.assetId))
            refuseAssetTwice(*line.assetId, assets);
        seen.insert(*line.assetId);
        result.push_back(AssetVoucherLineInput{*amount, *line.assetId, std::nullopt});
    }
    return result;
}

AssetVoucherInput AcquisitionForm::input(bool post, const std::vector<FixedAsset>& assets) const
{
    AssetVoucherInput in;
    in.counterAccountId = paymentLedgerId;
    in.currencyId = currencyId;
    in.voucherDate = voucherDate;
    in.draftId = editingId;
    in.lines = inputLines(assets);
    in.locationId = locationId;
    in.narration = narration;
    in.post = post;
    in.vendorAccountId = supplierId;
    return in;
}

QStringList AcquisitionForm::snapshot() const
{
    // The date compares as ISO text, to the second, and a choice not made equals an empty one.
    // Each line adds two entries, so adding or removing a line changes the list's length.
    QStringList parts{voucherDate.toString(Qt::ISODate), paymentLedgerId.value_or(QString()), supplierId.value_or(QString()),
                      currencyId.value_or(QString()), locationId.value_or(QString()), narration};
    for (const Line& line : m_lines)
        parts << line.assetId.value_or(QString()) << line.amount;
    return parts;
}
