#pragma once

#include "domain/reports/financial_statements.h"

#include <QColor>
#include <QDate>
#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

// The profit and loss and the balance sheet told once, as boxes of rows with colour roles; the
// screen and the print each only draw these rows in their own colours and faces, so the two
// renderings cannot drift apart.

struct PartnerWithdrawal {
    double amount = 0.0;
    QString name;
};
struct PartnerDistribution {
    double amount = 0.0;
    QString name;
    double percent = 0.0;
};
// The shareholders' withdrawals and distributed profit of a period; the empty value when
// there is none or anything cannot be read.
struct PdfPartnerData {
    double totalWithdrawals = 0.0;
    double totalDistributed = 0.0;
    std::vector<PartnerWithdrawal> withdrawals;
    std::vector<PartnerDistribution> distributions;
};
// A colour of the statement palette; each rendering maps it to its own value.
enum class StColour {
    none,
    ink,
    inkMuted,
    onBand,
    bandGreen,
    bandNavy,
    bandRed,
    accentGreen,
    accentNavy,
    accentRed,
    tintGreen,
    tintNavy,
    tintRed,
    tintWarn,
    rule
};

struct StItem {
    enum class Kind {
        head,      // a box's head bar: title and amount label on the background, white
        section,   // a numbered section title
        line,      // a statement line: label and value
        subtotal,  // a subtotal band
        total,     // a main box's grand-total bar
        miniTitle, // a detail box's title above its rule
        three,     // a row of three columns, 3 : 2 : 3
        gap,       // empty room of `size` height
        netBar,    // the profit and loss result bar
        warning,   // the balance warning strip
    };
    Kind kind = Kind::line;
    QString label;
    QString middle;
    QString value;
    StColour labelColour = StColour::ink;
    StColour valueColour = StColour::ink;
    StColour background = StColour::none;
    bool bold = false;    // the label (and the middle text of a three-column row)
    double size = 9;      // the label's size
    double valueSize = 9; // the value's size
};

// One bordered box of a statement, named for the tests and the screen's object names.
struct StBox {
    QString name;
    std::vector<StItem> items;
};

struct StatementLayout {
    QString title;
    QString subtitle;
    std::vector<StBox> main;    // side by side when there is room
    std::vector<StBox> details; // in one row when there is room
    std::vector<StItem> after;  // the net bar or the balance warning, full width
};

using StAmount = std::function<QString(double)>;
using StLookup = std::function<QString(const QString&)>;
using StLongDate = std::function<QString(const QDate&)>;

// "Amount (AFN)".
QString stAmountLabel(const StLookup& tr, const QString& currencyCode);

// The profit and loss of the data: revenue and costs-and-expenses boxes, then the net bar.
StatementLayout profitLossLayout(const ProfitLossData& data, const StAmount& amountText, const QString& currencyCode,
                                 const std::optional<QDateTime>& from, const std::optional<QDateTime>& to, const StLookup& tr,
                                 const StLongDate& longDate);

// The control accounts and their summed totals, exactly as the statements roll the chart up.
RolledChart _rollUpToRootAccounts(const std::vector<CoaAccount>& accounts, const TotalsMap& totals);

// The balance sheet's local operations over one roll-up, for both renderings.
struct _BalanceSheetOps {
    const TotalsMap& controlTotals;
    const StAmount& amountText;
    const QString& currencyCode;
    const StLookup& tr;

    static int rootOf(const QString& code);
    double balOf(const CoaAccount& account, bool debitNature) const;
    // The fold step of a section sum for one nature.
    std::function<double(double, const CoaAccount&)> sumBal(bool debitNature) const;
    std::vector<StItem> accountRows(const std::vector<CoaAccount>& accounts, bool debitNature) const;
    StItem boxHeader(const QString& title, StColour background) const;
    StItem boxTotal(const QString& label, double amount, StColour color, StColour bg) const;
    StBox miniBox(const QString& name, const QString& title, std::vector<StItem> rows) const;
    static StItem threeCol(const QString& first, const QString& second, const QString& third, bool bold = false);
};

// The figures the balance sheet is checked by, on unrounded base-currency sums.
struct BalanceSheetSums {
    double currentAssets = 0;
    double nonCurrentAssets = 0;
    double currentLiabilities = 0;
    double nonCurrentLiabilities = 0;
    double totalAssets = 0;
    double totalLiabilitiesAndEquity = 0;
    double difference() const { return totalAssets - totalLiabilitiesAndEquity; }
};

struct BalanceSheetLayout {
    StatementLayout layout;
    BalanceSheetSums sums;
};

// The balance sheet as of asOf (today when absent).
BalanceSheetLayout balanceSheetLayout(const std::vector<CoaAccount>& accounts, const TotalsMap& totals,
                                      const EquityStatement& equity, const StAmount& amountText, const QString& currencyCode,
                                      const std::optional<QDateTime>& asOf, const PdfPartnerData& partnerData, const StLookup& tr,
                                      const StLongDate& longDate, const QDate& today);

// The light value of a colour role: the printed statements' colours.
QColor stLightColour(StColour colour);
