#pragma once

#include "ui/state/returns_list_state.h"

#include <QString>

#include <vector>

// What the detail panel and the invoice preview of a return write, without widgets: the
// texts, which colour role each figure takes, and whether the cancel is offered. Both lists use
// it; the two kinds differ only where ReturnsKind says.
namespace returnDetail {

// The colour a figure is drawn in; the widgets map it to the theme (src/ui/theme/return_colors.h).
enum class Role { text, muted, returned, exchange, danger };

// day/month/year with two-digit day and month; "—" without a date.
QString dateText(const std::optional<QDateTime>& date);
// The symbol with a left-to-right mark after it when it is written right to left.
QString withMark(const QString& symbol);
// The symbol directly followed by the amount with 2 decimals.
QString amountText(const QString& symbol, double amount);
// The text, or "—" when it is missing or empty.
QString orDash(const std::optional<QString>& text);
// The first character upper-cased, the rest unchanged.
QString capitalise(const QString& text);

// The payment method: a known one (cash, bank, credit, credit_note) in the user's language, in
// the panel and the preview alike, so that a Dari screen shows no English word; another as
// stored (capitalised in the panel); "—" when there is none.
QString paymentText(const std::optional<QString>& method, bool preview);

// The status badge: "completed" and "cancelled" in their words; any other status as stored,
// muted, so that the badge never claims "cancelled" while the cancel is still offered.
struct Badge {
    QString text;
    Role role = Role::muted;
};
Badge badgeOf(const QString& status);

// Offered unless the return is cancelled: on the sales list when the user may delete, on the
// purchase list when the list handed over a cancel action (it does so only with that right).
bool cancelOffered(ReturnsKind kind, const QString& status, bool mayDelete, bool hasCancelAction);

// The net: "−" (U+2212) when negative, the symbol, a space, the absolute value with 2 decimals,
// then the wording after two spaces (one in the preview).
QString netText(ReturnsKind kind, const QString& symbol, double net, bool preview);
Role netRole(double net);
// Below zero once rounded to the cent.
bool isNegativeNet(double net);
// The list's net cell: "-" and the absolute value when negative, else the value; 2 decimals.
QString listNetText(double net);

// The subtitle under the return number in the panel.
QString panelSubtitle(ReturnsKind kind, const ReturnRow& row);
QString returnedHeading(ReturnsKind kind);
QString exchangeHeading(ReturnsKind kind);
QString partyLabel(ReturnsKind kind);
// The quantity in the panel's item table: with its unit (sales), a whole number (purchase).
QString panelQuantity(ReturnsKind kind, const ReturnItemRow& item);
// "× 3": the quantity rounded to a whole number.
QString previewQuantity(const ReturnItemRow& item);
QString previewTitle(ReturnsKind kind);
QString previewInvoiceLine(ReturnsKind kind, const ReturnRow& row);

struct SummaryLine {
    QString label;
    QString value;
    Role role = Role::muted;
};
// The panel's summary rows above the net, in order.
std::vector<SummaryLine> summaryLines(ReturnsKind kind, const ReturnRow& row, const QString& symbol);

// The items of each list, in the order given; other item types show in neither.
std::vector<ReturnItemRow> itemsOfType(const std::vector<ReturnItemRow>& items, bool exchange);

} // namespace returnDetail
