/*
 * Turns profit and loss figures and balance sheet figures into lists of styled items in named
 * boxes, without drawing them. Small makers at the top each fill one StItem; the two layout
 * functions choose the rows, work out totals and place the boxes in main, details and after. For
 * the balance sheet the chart is first rolled up, then split by account type and root code,
 * summed, and written out through _BalanceSheetOps. Items carry colour roles, which stLightColour
 * later turns into real colours.
 */
#include "print/statement_layout.h"

#include "base/localization/account_names.h"
#include "domain/reports/report_format.h"

#include <algorithm>
#include <numeric>

namespace {
namespace statement_layout {

// Shown rows and the balance check use the same threshold.
constexpr double kShows = 0.01;

// The sign does not matter: 0.01 and -0.01 show, 0.009 does not.
bool shows(double amount)
{
    return std::abs(amount) >= kShows;
}

// The other makers start from this one. It sets kind, label and value only, so any field a maker
// leaves alone keeps the default of StItem.
StItem item(StItem::Kind kind, QString label, QString value = {})
{
    StItem result;
    result.kind = kind;
    result.label = std::move(label);
    result.value = std::move(value);
    return result;
}

// For a gap, size holds a height and not a type size.
StItem gap(double height)
{
    StItem result = item(StItem::Kind::gap, {});
    result.size = height;
    return result;
}

// Only the value takes the given colour; the label keeps its default, so a negative amount turns
// red without its name. Label and value share one size.
StItem line(const QString& label, const QString& value, StColour valueColour, double size = 9, bool bold = false)
{
    StItem result = item(StItem::Kind::line, label, value);
    result.valueColour = valueColour;
    result.size = result.valueSize = size;
    result.bold = bold;
    return result;
}

// Label and value get the same colour here, unlike in line(), because the row reads as one
// coloured band.
StItem subtotal(const QString& label, const QString& value, StColour background, StColour text)
{
    StItem result = item(StItem::Kind::subtotal, label, value);
    result.labelColour = result.valueColour = text;
    result.background = background;
    result.size = result.valueSize = 9.5;
    result.bold = true;
    return result;
}

StItem section(const QString& text, StColour colour)
{
    StItem result = item(StItem::Kind::section, text);
    result.labelColour = colour;
    result.size = 9.5;
    result.bold = true;
    return result;
}

// The value slot holds the heading of the amount column and not an amount, hence its smaller type
// of 8.5 beside the title's 10.5. Upper-casing leaves scripts without capitals as they are.
StItem head(const QString& title, const QString& amountLabel, StColour background)
{
    StItem result = item(StItem::Kind::head, title.toUpper(), amountLabel);
    result.labelColour = result.valueColour = StColour::onBand;
    result.background = background;
    result.size = 10.5;
    result.valueSize = 8.5;
    result.bold = true;
    return result;
}

// Zero counts as positive. The raw amount is tested, not its printed text.
StColour signColour(double amount)
{
    return amount < 0 ? StColour::accentRed : StColour::ink;
}

} // namespace statement_layout
} // namespace

// With "Amount" as the translated word and USD as the code this gives "Amount (USD)".
QString stAmountLabel(const StLookup& tr, const QString& currencyCode)
{
    return tr(QStringLiteral("amount")) + QStringLiteral(" (") + currencyCode + QLatin1Char(')');
}

StatementLayout profitLossLayout(const ProfitLossData& data, const StAmount& amountText, const QString& currencyCode,
                                 const std::optional<QDateTime>& from, const std::optional<QDateTime>& to, const StLookup& tr,
                                 const StLongDate& longDate)
{
    using namespace statement_layout;
    StatementLayout layout;
    layout.title = tr(QStringLiteral("profitLoss"));
    // Only when both ends are missing does the subtitle speak of all time. With one end missing
    // the period text is kept and that end is shown as "...", so a report with just a start reads
    // from that date to "...".
    if (!from && !to) {
        layout.subtitle = tr(QStringLiteral("allTime"));
    } else {
        const auto end
            = [&](const std::optional<QDateTime>& date) { return date ? longDate(date->date()) : QStringLiteral("..."); };
        layout.subtitle = tr(QStringLiteral("forPeriod"))
                              .replace(QStringLiteral("{from}"), end(from))
                              .replace(QStringLiteral("{to}"), end(to));
    }
    const QString amountLabel = stAmountLabel(tr, currencyCode);
    // Builds a whole box: head, one line for each entry, then the total. The total is passed in
    // and not added up from the lines, so the two agree only if the data does. An empty list still
    // gives a head and a total.
    const auto box = [&](const QString& name, const QString& titleKey, StColour band, const std::vector<PlLine>& lines,
                         const QString& totalKey, double total, StColour tint, StColour accent) {
        StBox result{name, {head(tr(titleKey), amountLabel, band)}};
        // Names go through account_names::systemName, so an account can appear under a translated
        // name. Lines of zero are kept.
        for (const PlLine& pl : lines)
            result.items.push_back(line(account_names::systemName(pl.name, tr), amountText(pl.amount), signColour(pl.amount)));
        result.items.push_back(subtotal(tr(totalKey), amountText(total), tint, accent));
        return result;
    };
    layout.main.push_back(box(QStringLiteral("revenueBox"), QStringLiteral("revenueHeader"), StColour::bandGreen, data.revenue,
                              QStringLiteral("totalRevenue"), data.totalRevenue(), StColour::tintGreen, StColour::accentGreen));
    layout.main.push_back(box(QStringLiteral("expensesBox"), QStringLiteral("expensesHeader"), StColour::bandRed, data.expenses(),
                              QStringLiteral("totalCostsAndExpenses"), data.totalExpenses(), StColour::tintRed,
                              StColour::accentRed));
    // Uses the same two totals that close the boxes above, so the bar can be checked against them:
    // revenue of 500 and expenses of 620 give -120 and a red bar. A net of exactly 0 is green, and
    // the label is the same for profit and loss.
    const double net = data.totalRevenue() - data.totalExpenses();
    StItem bar = item(StItem::Kind::netBar, tr(QStringLiteral("netIncomeLoss")).toUpper(), amountText(net));
    bar.labelColour = bar.valueColour = net >= 0 ? StColour::accentGreen : StColour::accentRed;
    bar.background = net >= 0 ? StColour::tintGreen : StColour::tintRed;
    bar.size = 11;
    bar.valueSize = 12.5;
    bar.bold = true;
    // The gap has to come first, as it separates the bar from the boxes above it.
    layout.after.push_back(gap(12));
    layout.after.push_back(bar);
    return layout;
}

// The result holds control accounts, one level of grouping; balanceSheetLayout does the further
// split into current and non-current by root code.
RolledChart _rollUpToRootAccounts(const std::vector<CoaAccount>& accounts, const TotalsMap& totals)
{
    return rollUpToControlAccounts(accounts, totals);
}

int _BalanceSheetOps::rootOf(const QString& code)
{
    // The leading :: is needed: without it the name would find this member itself and the call
    // would never end.
    return ::rootOf(code);
}

// Gives the balance as seen from the account's natural side. With a debit of 900 and a credit of
// 250 an asset yields 650, while the same totals read as a liability yield -650. An account
// without totals counts as 0.
double _BalanceSheetOps::balOf(const CoaAccount& account, bool debitNature) const
{
    const auto found = controlTotals.constFind(account.id);
    if (found == controlTotals.constEnd())
        return 0.0;
    return debitNature ? found->debit - found->credit : found->credit - found->debit;
}

// Returns a step for std::accumulate. It holds this object by pointer, so it must not be kept
// longer than the object lives.
std::function<double(double, const CoaAccount&)> _BalanceSheetOps::sumBal(bool debitNature) const
{
    return [this, debitNature](double sum, const CoaAccount& account) { return sum + balOf(account, debitNature); };
}

// Each account gets a row, in the order given and even at zero, so the rows of a section always
// add up to its subtotal. The flag must be the one used for that subtotal, or the signs would
// differ.
std::vector<StItem> _BalanceSheetOps::accountRows(const std::vector<CoaAccount>& accounts, bool debitNature) const
{
    using namespace statement_layout;
    std::vector<StItem> rows;
    for (const CoaAccount& account : accounts) {
        const double balance = balOf(account, debitNature);
        rows.push_back(
            line(account_names::chartAccount(account.accountCode, account.nameEn, tr), amountText(balance), signColour(balance)));
    }
    return rows;
}

StItem _BalanceSheetOps::boxHeader(const QString& title, StColour background) const
{
    using namespace statement_layout;
    return head(title, stAmountLabel(tr, currencyCode), background);
}

// Closes a main box and is set larger than a subtotal, with the value at 11 against 9.5, so that
// it stands out from the subtotals above it.
StItem _BalanceSheetOps::boxTotal(const QString& label, double amount, StColour color, StColour bg) const
{
    using namespace statement_layout;
    StItem result = item(StItem::Kind::total, label.toUpper(), amountText(amount));
    result.labelColour = result.valueColour = color;
    result.background = bg;
    result.size = 10.5;
    result.valueSize = 11;
    result.bold = true;
    return result;
}

// Adds space only below the rows, so callers begin their rows with a gap of their own to set them
// off from the title. The rows come in by value and are moved out.
StBox _BalanceSheetOps::miniBox(const QString& name, const QString& title, std::vector<StItem> rows) const
{
    using namespace statement_layout;
    StItem heading = item(StItem::Kind::miniTitle, title.toUpper());
    heading.labelColour = StColour::accentNavy;
    heading.size = 8.5;
    heading.bold = true;
    StBox box{name, {heading}};
    for (StItem& row : rows)
        box.items.push_back(std::move(row));
    box.items.push_back(gap(4));
    return box;
}

// The arguments follow the columns, but the fields do not: the third text goes into value and the
// second into middle.
StItem _BalanceSheetOps::threeCol(const QString& first, const QString& second, const QString& third, bool bold)
{
    using namespace statement_layout;
    StItem result = item(StItem::Kind::three, first, third);
    result.middle = second;
    result.bold = bold;
    result.size = result.valueSize = 8.5;
    return result;
}

// Sums are finished before any row is written, and rows and totals use the same account lists.
// Equity does not come from the chart but from the EquityStatement handed in, so assets and the
// other side are worked out separately and may differ; the check at the end reports that.
BalanceSheetLayout balanceSheetLayout(const std::vector<CoaAccount>& accounts, const TotalsMap& totals,
                                      const EquityStatement& equity, const StAmount& amountText, const QString& currencyCode,
                                      const std::optional<QDateTime>& asOf, const PdfPartnerData& partnerData, const StLookup& tr,
                                      const StLongDate& longDate, const QDate& today)
{
    using namespace statement_layout;
    const RolledChart rolled = _rollUpToRootAccounts(accounts, totals);
    // The helper reads the rolled totals and not the ones handed in, so what was booked on a
    // sub-account is found under its control account.
    const _BalanceSheetOps ops{rolled.totals, amountText, currencyCode, tr};

    std::vector<CoaAccount> assets;
    std::vector<CoaAccount> liabilities;
    for (const CoaAccount& account : rolled.accounts) {
        // Types are compared in lower case, so "Asset" and "ASSET" both match. Accounts of any
        // other type are left out of both boxes.
        const QString type = account.accountType.toLower();
        if (type == u"asset")
            assets.push_back(account);
        else if (type == u"liability")
            liabilities.push_back(account);
    }
    // Codes are compared as text, character by character: "1100" comes before "1200", but "1000"
    // also comes before "200". Accounts with equal codes keep their order, as the sort is stable.
    const auto byCode = [](const CoaAccount& a, const CoaAccount& b) { return a.accountCode < b.accountCode; };
    std::stable_sort(assets.begin(), assets.end(), byCode);
    std::stable_sort(liabilities.begin(), liabilities.end(), byCode);
    // Keeps the sorted order inside both parts. The limit itself belongs to the second part.
    const auto split = [](const std::vector<CoaAccount>& list, int limit) {
        std::pair<std::vector<CoaAccount>, std::vector<CoaAccount>> parts;
        for (const CoaAccount& account : list)
            (_BalanceSheetOps::rootOf(account.accountCode) < limit ? parts.first : parts.second).push_back(account);
        return parts;
    };
    // An asset with root 1200 is current, one with root 1500 is already non-current. For
    // liabilities the border is 2200 in the same way.
    const auto [currentAssets, nonCurrentAssets] = split(assets, 1500);
    const auto [currentLiabilities, nonCurrentLiabilities] = split(liabilities, 2200);
    // The start value must be 0.0: with a plain 0 std::accumulate would carry an int and cut off
    // the fraction at each step.
    const auto sum = [&](const std::vector<CoaAccount>& list, bool debitNature) {
        return std::accumulate(list.begin(), list.end(), 0.0, ops.sumBal(debitNature));
    };

    BalanceSheetLayout result;
    BalanceSheetSums& sums = result.sums;
    // Assets are read from the debit side and liabilities from the credit side, so ordinary
    // balances come out positive in both and can be compared.
    sums.currentAssets = sum(currentAssets, true);
    sums.nonCurrentAssets = sum(nonCurrentAssets, true);
    sums.currentLiabilities = sum(currentLiabilities, false);
    sums.nonCurrentLiabilities = sum(nonCurrentLiabilities, false);
    sums.totalAssets = sums.currentAssets + sums.nonCurrentAssets;
    // With liabilities of 400 and equity of 600 this is 1000, which balances assets of 700 current
    // and 300 non-current.
    sums.totalLiabilitiesAndEquity = sums.currentLiabilities + sums.nonCurrentLiabilities + equity.total();

    StatementLayout& layout = result.layout;
    layout.title = tr(QStringLiteral("balanceSheet"));
    // Without a closing date the sheet is dated with the day handed in.
    layout.subtitle = tr(QStringLiteral("asOfDate")).replace(QStringLiteral("{date}"), longDate(asOf ? asOf->date() : today));

    const auto append = [](std::vector<StItem>& to, std::vector<StItem> rows) {
        for (StItem& row : rows)
            to.push_back(std::move(row));
    };
    // Number 1 with the text "Current assets" gives "1. CURRENT ASSETS".
    const auto numbered = [&](int number, const QString& key, StColour colour) {
        return section(QString::number(number) + QStringLiteral(". ") + tr(key).toUpper(), colour);
    };

    StBox assetBox{QStringLiteral("assetsBox"), {ops.boxHeader(tr(QStringLiteral("assetsHeader")), StColour::bandGreen)}};
    // Both asset sections are written even when they have no accounts; the heading is then
    // followed directly by a subtotal of zero.
    assetBox.items.push_back(numbered(1, QStringLiteral("currentAssets"), StColour::accentGreen));
    append(assetBox.items, ops.accountRows(currentAssets, true));
    assetBox.items.push_back(subtotal(tr(QStringLiteral("totalCurrentAssets")), amountText(sums.currentAssets),
                                      StColour::tintGreen, StColour::accentGreen));
    assetBox.items.push_back(numbered(2, QStringLiteral("nonCurrentAssets"), StColour::accentGreen));
    append(assetBox.items, ops.accountRows(nonCurrentAssets, true));
    assetBox.items.push_back(subtotal(tr(QStringLiteral("totalNonCurrentAssets")), amountText(sums.nonCurrentAssets),
                                      StColour::tintGreen, StColour::accentGreen));
    assetBox.items.push_back(gap(4));
    assetBox.items.push_back(
        ops.boxTotal(tr(QStringLiteral("totalAssetsLine")), sums.totalAssets, StColour::accentGreen, StColour::tintGreen));

    StBox liabilityBox{QStringLiteral("liabilitiesBox"),
                       {ops.boxHeader(tr(QStringLiteral("liabilitiesAndEquity")), StColour::bandNavy)}};
    liabilityBox.items.push_back(numbered(1, QStringLiteral("currentLiabilities"), StColour::accentNavy));
    append(liabilityBox.items, ops.accountRows(currentLiabilities, false));
    liabilityBox.items.push_back(subtotal(tr(QStringLiteral("totalCurrentLiabilities")), amountText(sums.currentLiabilities),
                                          StColour::tintNavy, StColour::accentNavy));
    liabilityBox.items.push_back(numbered(2, QStringLiteral("nonCurrentLiabilities"), StColour::accentNavy));
    append(liabilityBox.items, ops.accountRows(nonCurrentLiabilities, false));
    liabilityBox.items.push_back(subtotal(tr(QStringLiteral("totalNonCurrentLiabilities")),
                                          amountText(sums.nonCurrentLiabilities), StColour::tintNavy, StColour::accentNavy));
    // The third section has no account rows. Its lines come from the equity statement, and those
    // below the threshold are dropped, except for the capital and the total.
    liabilityBox.items.push_back(numbered(3, QStringLiteral("equityHeader"), StColour::accentNavy));

    // Opening capital and later contributions are shown as one figure, here and in the details
    // box: 1000 and 250 appear as 1250.
    const double capital = equity.openingCapital + equity.contributions;
    // Brackets mark the amount as a deduction, so withdrawals are expected as a positive number.
    const QString withdrawn = QStringLiteral("(") + amountText(equity.withdrawals) + QLatin1Char(')');
    liabilityBox.items.push_back(line(tr(QStringLiteral("partnerCapital")), amountText(capital), StColour::ink));
    if (shows(equity.profit))
        liabilityBox.items.push_back(
            line(tr(QStringLiteral("addCurrentYearProfit")), amountText(equity.profit), signColour(equity.profit)));
    if (shows(equity.exchange))
        liabilityBox.items.push_back(
            line(tr(QStringLiteral("addCurrentYearExchange")), amountText(equity.exchange), signColour(equity.exchange)));
    if (shows(equity.otherIncome))
        liabilityBox.items.push_back(line(tr(QStringLiteral("addCurrentYearOtherIncome")), amountText(equity.otherIncome),
                                          signColour(equity.otherIncome)));
    if (equity.hasPeriodActivity())
        liabilityBox.items.push_back(line(tr(QStringLiteral("subtotal")), amountText(equity.subtotal()), StColour::ink, 9, true));
    // One-sided, unlike shows(): only a positive withdrawal gets a line.
    if (equity.withdrawals >= kShows)
        liabilityBox.items.push_back(line(tr(QStringLiteral("lessPartnerWithdrawal")), withdrawn, StColour::accentRed));
    // The same equity.total() went into totalLiabilitiesAndEquity, so the three subtotals of this
    // box add up to its final total.
    liabilityBox.items.push_back(
        subtotal(tr(QStringLiteral("totalPartnerEquity")), amountText(equity.total()), StColour::tintNavy, StColour::accentNavy));
    liabilityBox.items.push_back(gap(4));
    liabilityBox.items.push_back(ops.boxTotal(tr(QStringLiteral("totalLiabPlusEquity")), sums.totalLiabilitiesAndEquity,
                                              StColour::accentNavy, StColour::tintNavy));
    layout.main = {assetBox, liabilityBox};

    // Repeats the equity lines in smaller type and without the interim subtotal, with the same
    // thresholds, so a line appears in both places or in neither.
    std::vector<StItem> details{gap(3),
                                line(tr(QStringLiteral("partnerCapitalOpening")), amountText(capital), StColour::ink, 8.5)};
    if (shows(equity.profit))
        details.push_back(
            line(tr(QStringLiteral("currentYearProfit")), amountText(equity.profit), signColour(equity.profit), 8.5));
    if (shows(equity.exchange))
        details.push_back(
            line(tr(QStringLiteral("addCurrentYearExchange")), amountText(equity.exchange), signColour(equity.exchange), 8.5));
    if (shows(equity.otherIncome))
        details.push_back(line(tr(QStringLiteral("addCurrentYearOtherIncome")), amountText(equity.otherIncome),
                               signColour(equity.otherIncome), 8.5));
    if (equity.withdrawals >= kShows)
        details.push_back(line(tr(QStringLiteral("lessPartnerWithdrawal")), withdrawn, StColour::accentRed, 8.5));
    details.push_back(line(tr(QStringLiteral("totalPartnerEquity")), amountText(equity.total()), StColour::ink, 8.5, true));
    layout.details.push_back(ops.miniBox(QStringLiteral("equityDetailsBox"), tr(QStringLiteral("equityDetails")), details));

    // Without withdrawals the box is left out altogether. Its total comes from the partner data
    // and is not added up from the rows here.
    if (!partnerData.withdrawals.empty()) {
        StItem heading = line(tr(QStringLiteral("partner")), stAmountLabel(tr, currencyCode), StColour::ink, 8, true);
        std::vector<StItem> rows{gap(3), heading};
        for (const PartnerWithdrawal& withdrawal : partnerData.withdrawals)
            rows.push_back(line(withdrawal.name, amountText(withdrawal.amount), StColour::ink, 8.5));
        rows.push_back(
            line(tr(QStringLiteral("totalWithdrawals")), amountText(partnerData.totalWithdrawals), StColour::ink, 8.5, true));
        layout.details.push_back(
            ops.miniBox(QStringLiteral("withdrawalsBox"), tr(QStringLiteral("partnerWithdrawalDetails")), std::move(rows)));
    }
    if (!partnerData.distributions.empty()) {
        std::vector<StItem> rows{gap(3),
                                 _BalanceSheetOps::threeCol(tr(QStringLiteral("partner")), tr(QStringLiteral("sharePercent")),
                                                            stAmountLabel(tr, currencyCode), true)};
        // Percentages are summed here, while the distributed amount comes ready with the data.
        // Shares of 60, 40 and 0 print two percentages and a dash, with a sum of 100; when the sum
        // is not above 0 its cell stays empty.
        double percents = 0;
        for (const PartnerDistribution& share : partnerData.distributions) {
            percents += share.percent;
            rows.push_back(_BalanceSheetOps::threeCol(
                share.name, share.percent > 0 ? _pdfNum(share.percent) + QLatin1Char('%') : QStringLiteral("—"),
                amountText(share.amount)));
        }
        rows.push_back(_BalanceSheetOps::threeCol(tr(QStringLiteral("totalDistributed")),
                                                  percents > 0 ? _pdfNum(percents) + QLatin1Char('%') : QString(),
                                                  amountText(partnerData.totalDistributed), true));
        layout.details.push_back(
            ops.miniBox(QStringLiteral("distributionsBox"), tr(QStringLiteral("profitDistributionDetails")), std::move(rows)));
    }

    // A gap under 0.01 is taken as rounding and stays silent: 0.005 gives no warning, 10 does. The
    // text shows the size without a sign, so it does not tell which side is larger.
    const double difference = sums.difference();
    if (std::abs(difference) >= kShows) {
        StItem warning
            = item(StItem::Kind::warning,
                   tr(QStringLiteral("notBalancedDiff")).replace(QStringLiteral("{diff}"), amountText(std::abs(difference))));
        warning.labelColour = StColour::accentRed;
        warning.background = StColour::tintWarn;
        warning.bold = true;
        layout.after.push_back(gap(8));
        layout.after.push_back(warning);
    }
    return result;
}

// Several roles share a colour, such as the navy band with the navy accent, or the red tint with
// the warning tint. They are still separate roles, so one can be given its own colour without
// touching the layouts.
QColor stLightColour(StColour colour)
{
    switch (colour) {
    case StColour::none:
        return Qt::transparent;
    case StColour::ink:
        // A number without an alpha part still gives an opaque colour, because this QColor
        // constructor ignores alpha.
        return QColor(0x111827);
    case StColour::inkMuted:
        return QColor(0x6B7280);
    case StColour::onBand:
        return QColor(Qt::white);
    case StColour::bandGreen:
        return QColor(0x1E7E45);
    case StColour::bandNavy:
    case StColour::accentNavy:
        return QColor(0x1F3864);
    case StColour::bandRed:
    case StColour::accentRed:
        return QColor(0xC0392B);
    case StColour::accentGreen:
        return QColor(0x15803D);
    case StColour::tintGreen:
        return QColor(0xEAF5EE);
    case StColour::tintNavy:
        return QColor(0xEDF1F8);
    case StColour::tintRed:
    case StColour::tintWarn:
        return QColor(0xFDECEA);
    case StColour::rule:
        return QColor(0xD9DEE5);
    }
    // Reached only by a value outside the cases above, which is then drawn as ink. The switch has
    // no default, so a compiler can warn when a new role lacks a case.
    return QColor(0x111827);
}
