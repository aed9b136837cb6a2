/*
 * Carries a disposal between stored amounts, typed text and the service's input, and works out the
 * gain or loss. Proceeds stay as text in the lines: gainLoss() counts a text that is no number as
 * 0, so the figure can follow half-typed input, while inputLines() refuses it. Unsaved input is
 * found by comparing the values with a snapshot taken at opening.
 */
#include "features/assets/asset_disposal_state.h"

#include "base/depot_money.h"
#include "base/money.h"
#include "domain/assets/asset_exceptions.h"
#include "domain/assets/asset_rules.h"

#include <QSet>

const QStringList& disposalTypes()
{
    static const QStringList types{QString(DisposalType::sale), QString(DisposalType::scrap), QString(DisposalType::writeOff)};
    return types;
}

QString disposalTypeKey(const QString& type)
{
    if (type == DisposalType::scrap)
        return QStringLiteral("disposalScrap");
    if (type == DisposalType::writeOff)
        return QStringLiteral("disposalWriteOff");
    return QStringLiteral("disposalSale");
}

DisposalResultText disposalResultText(double gainLoss)
{
    // Rounded before the sign is tested, so -0.001 shows as a gain of 0 and not as a loss of 0.
    const double rounded = roundMoney(gainLoss);
    if (rounded < 0)
        return {QStringLiteral("lossOnDisposal"), -rounded, true};
    // A negative zero also equals 0; returning 0.0 keeps its minus sign out of the text.
    return {QStringLiteral("gainOnDisposal"), rounded == 0 ? 0.0 : rounded, false};
}

void DisposalForm::startNew(const QString& number, const QDateTime& now)
{
    editingId.reset();
    voucherNo = number;
    voucherDate = now;
    receiptLedgerId.reset();
    currencyId.reset();
    narration.clear();
    m_lines = {Line{}};
    markOpened();
}

void DisposalForm::startEdit(const AssetVoucher& voucher, const std::vector<AssetVoucherLine>& lines)
{
    editingId = voucher.id;
    voucherNo = voucher.voucherNo;
    voucherDate = voucher.voucherDate;
    receiptLedgerId = voucher.counterAccountId;
    currencyId = voucher.currencyId;
    narration = voucher.narration.value_or(QString());
    m_lines.clear();
    for (const AssetVoucherLine& stored : lines) {
        // With a rate of 4, a base amount of 1000 is shown as 250. The test also keeps a rate of 0
        // from being divided by.
        const double shown = voucher.exchangeRate > 0 ? stored.amount / voucher.exchangeRate : stored.amount;
        const QString type = stored.disposalType && !stored.disposalType->isEmpty() ? *stored.disposalType : QString(DisposalType::sale);
        m_lines.push_back(Line{stored.assetId, type, depotQty(shown)});
    }
    // A draft without lines still opens with one to fill in, as a new voucher does.
    if (m_lines.empty())
        m_lines.push_back(Line{});
    markOpened();
}

void DisposalForm::setType(int index, const QString& type)
{
    // An index for which at() finds no line changes nothing.
    if (Line* line = at(index))
        line->disposalType = type;
}

void DisposalForm::chooseAsset(int index, const QString& assetId)
{
    if (Line* line = at(index))
        line->assetId = assetId;
}

double DisposalForm::bookValueOf(const std::vector<FixedAsset>& assets, const std::optional<QString>& assetId)
{
    if (!assetId)
        return 0.0;
    for (const FixedAsset& asset : assets)
        if (asset.id == *assetId)
            return roundMoney(assetBookValue(roundMoney(asset.originalCost), roundMoney(asset.accumulatedDepreciation)));
    return 0.0;
}

double DisposalForm::gainLoss(const std::vector<FixedAsset>& assets) const
{
    double proceeds = 0;
    double book = 0;
    for (const Line& line : m_lines) {
        if (!line.assetId)
            continue;
        if (line.disposalType == DisposalType::sale)
            proceeds += roundMoney(typedAmount(line.amount).value_or(0.0));
        // The book value counts for every way out: scrapping an asset with 300 left gives 0 - 300,
        // a loss of 300, and selling it for 350 gives a gain of 50.
        book += bookValueOf(assets, line.assetId);
    }
    return roundMoney(disposalGainLoss(roundMoney(proceeds), roundMoney(book)));
}

std::vector<AssetVoucherLineInput> DisposalForm::inputLines(const std::vector<FixedAsset>& assets) const
{
    std::vector<AssetVoucherLineInput> result;
    QSet<QString> seen;
    for (const Line& line : m_lines) {
        if (!line.assetId)
            continue;
        // The text is read for a sale alone, so one left over on a scrapped line is neither booked
        // nor refused.
        double amount = 0;
        if (line.disposalType == DisposalType::sale) {
            const std::optional<double> typed = typedAmount(line.amount);
            if (!typed)
                throw AssetVoucherException(QStringLiteral("enterValidAmount"));
            amount = *typed;
        }
        // Lines without an asset were skipped above, so several of them are no duplicates.
        if (seen.contains(*line.assetId))
            refuseAssetTwice(*line.assetId, assets);
        seen.insert(*line.assetId);
        result.push_back(AssetVoucherLineInput{amount, *line.assetId, line.disposalType});
    }
    return result;
}

AssetVoucherInput DisposalForm::input(bool post, const std::vector<FixedAsset>& assets) const
{
    AssetVoucherInput in;
    in.counterAccountId = receiptLedgerId;
    in.currencyId = currencyId;
    in.voucherDate = voucherDate;
    in.draftId = editingId;
    // Passes on what inputLines() throws, so a caller has to run this where a refusal is caught.
    in.lines = inputLines(assets);
    in.narration = narration;
    in.post = post;
    return in;
}

QStringList DisposalForm::snapshot() const
{
    // Holds what the user can change; a new field of that kind has to be added here, or changed()
    // will miss it. The date counts to the second.
    QStringList parts{voucherDate.toString(Qt::ISODate), receiptLedgerId.value_or(QString()), currencyId.value_or(QString()), narration};
    for (const Line& line : m_lines)
        parts << line.assetId.value_or(QString()) << line.disposalType << line.amount;
    return parts;
}
