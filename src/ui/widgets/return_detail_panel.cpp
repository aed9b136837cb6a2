/*
 * Builds two views of one return: a scrolling side panel with close and cancel buttons, and a
 * document-like preview without any. Both are put together once, in their constructors, and have
 * no way to take new data, so a changed return needs a new widget. Wording, item selection and
 * colour roles come from returnDetail; the helpers here turn them into labels, tables and style
 * sheets, with returnRoleColour() mapping a role to the current theme. Most value labels carry
 * object names by which they can be found.
 */
#include "ui/widgets/return_detail_panel.h"

#include "base/localization/translate.h"
#include "ui/theme/return_colors.h"
#include "ui/theme/theme_colors.h"
#include "ui/theme/typography.h"
#include "ui/widgets/elided_label.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
namespace return_detail_panel {

using ReturnRole = returnDetail::Role;

// ThemeColors is compared by value, so a palette that differs from dark() in any compared colour
// counts as light. The answer picks the ReturnColors set.
bool isDark(const QWidget* widget)
{
    return ThemeColors::of(widget) == ThemeColors::dark();
}

// QColor::name() gives #rrggbb without alpha, so translucent fills are spelled out here. Alpha
// runs from 0 to 255: (200, 30, 40) at 51 gives "rgba(200, 30, 40, 51)", about 20 %.
QString rgba(const QColor& colour, int alpha)
{
    return QStringLiteral("rgba(%1, %2, %3, %4)").arg(colour.red()).arg(colour.green()).arg(colour.blue()).arg(alpha);
}

// The size and weight go through QFont and the sheet names only colour and background, so a caller
// can still adjust the font afterwards, as the preview's title does. The transparent background on
// the label itself overrides one inherited from an ancestor's sheet, such as the header row's.
QLabel* label(const QString& text, QWidget* parent, const QColor& colour, int px, bool bold = false, bool mono = false)
{
    auto* l = new QLabel(text, parent);
    QFont f = mono ? QFontDatabase::systemFont(QFontDatabase::FixedFont) : l->font();
    f.setPixelSize(px);
    f.setBold(bold);
    l->setFont(f);
    l->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(colour.name()));
    return l;
}

// A frame without a shape, one pixel high and filled by its background. Its width is left to the
// layout it is added to.
QFrame* line(QWidget* parent, const QColor& colour)
{
    auto* rule = new QFrame(parent);
    rule->setFixedHeight(1);
    rule->setStyleSheet(QStringLiteral("background: %1;").arg(colour.name()));
    return rule;
}

// The #name selector keeps the border on this one frame. QLabel derives from QFrame, so a rule for
// plain QFrame would draw a box around every label inside. The name must equal the frame's
// objectName, which callers therefore set first.
QString boxSheet(const QString& name, const QColor& background, const QColor& border)
{
    return QStringLiteral("QFrame#%1 { background: %2; border: 1px solid %3; border-radius: 10px; }")
        .arg(name, background.name(), border.name());
}

// Product, quantity, total in widths 4 : 1 : 2, under a header row in the alternate surface.
QFrame* itemsTable(ReturnsKind kind, const std::vector<ReturnItemRow>& items, bool exchange, QWidget* parent)
{
    const ThemeColors colours = ThemeColors::of(parent);
    auto* table = new QFrame(parent);
    // Set before the sheet below, which reads it back for its selector.
    table->setObjectName(exchange ? QStringLiteral("exchangeItemsTable") : QStringLiteral("returnedItemsTable"));
    table->setStyleSheet(QStringLiteral("QFrame#%1 { border: 1px solid %2; border-radius: 6px; }")
                             .arg(table->objectName(), colours.border.name()));
    auto* layout = new QVBoxLayout(table);
    // One pixel on each side keeps the rows from covering the table's own border.
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);
    // Takes exactly three cells: the loop reads indexes 0 to 2 without checking the list's length.
    const auto addRow = [&](const QStringList& cells, const QColor& totalColour, bool header) {
        auto* row = new QWidget(table);
        if (header) {
            row->setAutoFillBackground(true);
            row->setStyleSheet(QStringLiteral("background: %1;").arg(colours.surfaceAlt.name()));
        }
        auto* h = new QHBoxLayout(row);
        h->setContentsMargins(10, 4, 10, 4);
        const int flex[] = {4, 1, 2};
        for (int i = 0; i < 3; ++i) {
            // Only the last column of an item row takes totalColour; header cells are muted
            // throughout, whatever is passed.
            QLabel* cell = header ? label(cells[i], row, colours.muted, fontPx::caption)
                                  : label(cells[i], row, i == 2 ? totalColour : colours.text, fontPx::small);
            // Leading and trailing follow the layout direction, so names start and numbers end on
            // the proper side in right-to-left languages too.
            cell->setAlignment((i == 0 ? Qt::AlignLeading : Qt::AlignTrailing) | Qt::AlignVCenter);
            // The names mark columns, not rows: itemCell2 occurs once per item. Header cells stay
            // unnamed, so a search for a column finds item cells only.
            cell->setObjectName(header ? QString() : QStringLiteral("itemCell%1").arg(i));
            h->addWidget(cell, flex[i]);
        }
        // The rule goes above each item row, which separates the header from the first item and
        // leaves none under the last: two items give header, rule, row, rule, row.
        if (!header)
            layout->addWidget(line(table, colours.border));
        layout->addWidget(row);
    };
    addRow({kv::t(QStringLiteral("product")), kv::t(QStringLiteral("qty")), kv::t(QStringLiteral("total"))}, colours.muted, true);
    const QColor amount = returnRoleColour(exchange ? ReturnRole::exchange : ReturnRole::returned, parent);
    // Line totals stand without a currency symbol and with two decimals: 12.5 shows as "12.50" and
    // 1234.5 as "1234.50", with no grouping.
    for (const ReturnItemRow& item : items)
        addRow({item.productName, returnDetail::panelQuantity(kind, item), QString::number(item.lineTotal, 'f', 2)}, amount,
               false);
    return table;
}

// Caption and value are pushed to opposite ends by the stretch. Bold also lifts the caption from
// muted to the text colour, which sets the net line apart from the totals above it. The labels
// belong to parent already, but the returned layout has no owner until the caller adds it to
// another layout.
QHBoxLayout* summaryRow(QWidget* parent, const QString& caption, const QString& value, const QColor& colour, int px,
                        bool bold, const QString& name)
{
    auto* h = new QHBoxLayout;
    h->addWidget(label(caption, parent, bold ? ThemeColors::of(parent).text : ThemeColors::of(parent).muted, px, bold));
    h->addStretch();
    QLabel* v = label(value, parent, colour, px, bold);
    v->setObjectName(name);
    h->addWidget(v);
    return h;
}

} // namespace return_detail_panel
} // namespace

// Text, muted and danger come from the general theme, returned and exchange from the returns' own
// set for light or dark. Danger leaves the switch for the last return, which also catches a value
// outside the listed roles. The colour is read once, so a sheet built from it keeps it after a
// theme change.
QColor returnRoleColour(return_detail_panel::ReturnRole role, const QWidget* widget)
{
    using namespace return_detail_panel;
    const ThemeColors colours = ThemeColors::of(widget);
    const ReturnColors roles = ReturnColors::of(isDark(widget));
    switch (role) {
    case ReturnRole::text:
        return colours.text;
    case ReturnRole::muted:
        return colours.muted;
    case ReturnRole::returned:
        return roles.returned;
    case ReturnRole::exchange:
        return roles.exchange;
    case ReturnRole::danger:
        break;
    }
    return colours.danger;
}

QLabel* returnStatusBadge(const QString& status, QWidget* parent)
{
    using namespace return_detail_panel;
    const returnDetail::Badge badge = returnDetail::badgeOf(status);
    const QColor colour = returnRoleColour(badge.role, parent);
    auto* chip = new QLabel(badge.text, parent);
    chip->setObjectName(QStringLiteral("statusBadge"));
    // Keeps the role readable as a number on the label, apart from the colour it was turned into.
    chip->setProperty("role", int(badge.role));
    // One colour serves both text and fill: solid for the word, at alpha 36 of 255 for the chip
    // behind it.
    chip->setStyleSheet(QStringLiteral("color: %1; background: %2; border-radius: 8px; padding: 2px 8px; font-size: %3px; "
                                       "font-weight: 600;")
                            .arg(colour.name(), rgba(colour, 36))
                            .arg(fontPx::caption));
    return chip;
}

ReturnDetailPanel::ReturnDetailPanel(Input input, QWidget* parent)
    : QFrame(parent)
{
    using namespace return_detail_panel;
    // Has to come before boxSheet(), which gets objectName() for its selector.
    setObjectName(QStringLiteral("returnDetailPanel"));
    const ThemeColors colours = ThemeColors::of(this);
    setStyleSheet(boxSheet(objectName(), colours.surface, colours.border));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    // The body follows the panel's width and only scrolls when its content is taller than the
    // view.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // Lets the panel's surface show through the scroll area. The sheet cascades to the widgets
    // inside, so those that need a fill, like the summary box, set their own.
    scroll->setStyleSheet(QStringLiteral("background: transparent;"));
    auto* body = new QWidget(scroll);
    auto* v = new QVBoxLayout(body);
    // Kept close: a return with both lists, its summary and the cancel fits the height a
    // 768 px window leaves it, whatever the language's line height.
    v->setContentsMargins(16, 12, 16, 12);
    v->setSpacing(8);
    scroll->setWidget(body);
    outer->addWidget(scroll);
    // A reference into the by-value input, good only until the constructor returns; nothing that
    // runs later may capture it.
    const ReturnRow& row = input.row;
    const ReturnsKind kind = input.kind;

    auto* head = new QHBoxLayout;
    auto* titles = new QVBoxLayout;
    QLabel* number = label(row.returnNo, body, colours.text, fontPx::subtitle, true, true);
    number->setObjectName(QStringLiteral("panelReturnNo"));
    titles->addWidget(number);
    QLabel* subtitle = label(returnDetail::panelSubtitle(kind, row), body, colours.muted, fontPx::caption);
    subtitle->setObjectName(QStringLiteral("panelSubtitle"));
    subtitle->setWordWrap(true);
    titles->addWidget(subtitle);
    head->addLayout(titles, 1);
    head->addWidget(returnStatusBadge(row.status, body), 0, Qt::AlignTop);
    auto* close = new QToolButton(body);
    close->setObjectName(QStringLiteral("closePanel"));
    close->setText(QStringLiteral("✕"));
    close->setToolTip(kv::t(QStringLiteral("close")));
    close->setAutoRaise(true);
    // The callback is copied into the lambda because input is gone by the time of a click. With no
    // callback set, the click does nothing.
    connect(close, &QToolButton::clicked, this, [onClose = input.onClose] {
        if (onClose)
            onClose();
    });
    head->addWidget(close, 0, Qt::AlignTop);
    v->addLayout(head);

    auto* facts = new QHBoxLayout;
    // Adds a caption over its value as one column. Equal stretch gives the columns like shares of
    // the width, and long values wrap instead of widening the panel.
    const auto fact = [&](const QString& caption, const QString& value, const QString& name) {
        auto* box = new QVBoxLayout;
        box->addWidget(label(caption, body, colours.muted, fontPx::caption));
        QLabel* text = label(value, body, colours.text, fontPx::body, true);
        text->setObjectName(name);
        text->setWordWrap(true);
        box->addWidget(text);
        facts->addLayout(box, 1);
    };
    fact(returnDetail::partyLabel(kind), returnDetail::orDash(row.partyName), QStringLiteral("panelParty"));
    fact(kv::t(QStringLiteral("paymentMethod")), returnDetail::paymentText(row.paymentMethod, false),
         QStringLiteral("panelPayment"));
    v->addLayout(facts);

    // Returned items come first, exchanged ones second. A group without items leaves out its
    // heading along with its table, so a plain return shows one table and no empty exchange
    // section.
    for (const bool exchange : {false, true}) {
        const std::vector<ReturnItemRow> items = returnDetail::itemsOfType(input.items, exchange);
        if (items.empty())
            continue;
        QLabel* heading = label(exchange ? returnDetail::exchangeHeading(kind) : returnDetail::returnedHeading(kind), body,
                                colours.muted, fontPx::caption, true);
        heading->setObjectName(exchange ? QStringLiteral("exchangeHeading") : QStringLiteral("returnedHeading"));
        v->addWidget(heading);
        v->addWidget(itemsTable(kind, items, exchange, body));
    }

    auto* summary = new QFrame(body);
    summary->setObjectName(QStringLiteral("panelSummary"));
    summary->setStyleSheet(boxSheet(summary->objectName(), colours.surfaceAlt, colours.border));
    auto* s = new QVBoxLayout(summary);
    s->setContentsMargins(12, 8, 12, 8);
    int index = 0;
    // Lines are numbered in the order summaryLines() gives them, from summary0 up. The net is
    // added separately below the rule and is named panelNet, outside that count.
    for (const returnDetail::SummaryLine& lineOf : returnDetail::summaryLines(kind, row, input.symbol))
        s->addLayout(summaryRow(summary, lineOf.label, lineOf.value, returnRoleColour(lineOf.role, summary), fontPx::small, false,
                                QStringLiteral("summary%1").arg(index++)));
    s->addWidget(line(summary, colours.border));
    s->addLayout(summaryRow(summary, kv::t(QStringLiteral("net")),
                            returnDetail::netText(kind, input.symbol, row.netAmount, false),
                            returnRoleColour(returnDetail::netRole(row.netAmount), summary), fontPx::body, true,
                            QStringLiteral("panelNet")));
    v->addWidget(summary);

    // The rule itself lives in cancelOffered(); this passes it the delete right and whether a
    // callback was given. When it says no, m_cancel stays null, so users of cancelButton() must
    // check it.
    const bool offered = returnDetail::cancelOffered(kind, row.status, input.mayDelete, bool(input.onCancel));
    if (offered) {
        m_cancel = new QPushButton(input.cancelling ? kv::t(QStringLiteral("cancelling")) : kv::t(QStringLiteral("cancelReturn")),
                                   body);
        m_cancel->setObjectName(QStringLiteral("cancelReturn"));
        // While a cancel is running the button stays visible under its other wording but takes no
        // click, so the action can't be started twice from here.
        m_cancel->setEnabled(!input.cancelling);
        m_cancel->setMinimumHeight(36);
        const QColor rose = ReturnColors::of(isDark(this)).cancel;
        // The fill is 0x33, or 51 of 255, about 20 %, and drops to 0x1A, 26 of 255, about 10 %,
        // when disabled. The disabled rule changes only the background; text colour and border
        // carry over.
        m_cancel->setStyleSheet(QStringLiteral("QPushButton { color: %1; background: %2; border: 1px solid %2; border-radius: 8px; "
                                               "font-weight: 600; } QPushButton:disabled { background: %3; }")
                                    .arg(colours.danger.name(), rgba(rose, 0x33), rgba(rose, 0x1A)));
        // The click only calls onCancel. This class changes neither label nor state afterwards;
        // the running state appears when a panel is built with cancelling set.
        connect(m_cancel, &QPushButton::clicked, this, [onCancel = input.onCancel] {
            if (onCancel)
                onCancel();
        });
        v->addWidget(m_cancel);
    }
    // Takes up spare height at the end, so the sections stay together at the top of a tall panel.
    v->addStretch();
}

// Reads row and items only while it runs and keeps no reference to them. Unlike the panel it has
// no scroll area, so whoever shows it has to give it enough height.
ReturnInvoicePreview::ReturnInvoicePreview(ReturnsKind kind, const QString& symbol, const ReturnRow& row,
                                           const std::vector<ReturnItemRow>& items, QWidget* parent)
    : QFrame(parent)
{
    using namespace return_detail_panel;
    setObjectName(QStringLiteral("returnInvoicePreview"));
    const ThemeColors colours = ThemeColors::of(this);
    setStyleSheet(boxSheet(objectName(), colours.surface, colours.border));
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(24, 24, 24, 24);
    v->setSpacing(10);
    const QColor returned = returnRoleColour(ReturnRole::returned, this);
    const QColor exchange = returnRoleColour(ReturnRole::exchange, this);

    auto* head = new QHBoxLayout;
    auto* titles = new QVBoxLayout;
    QLabel* title = label(returnDetail::previewTitle(kind), this, returned, fontPx::caption, true);
    // Starts from the font label() has set, so size and weight survive, and adds 1.5 px between
    // letters.
    QFont spaced = title->font();
    spaced.setLetterSpacing(QFont::AbsoluteSpacing, 1.5);
    title->setFont(spaced);
    title->setObjectName(QStringLiteral("previewTitle"));
    titles->addWidget(title);
    titles->addWidget(label(row.returnNo, this, colours.text, fontPx::heading, true, true));
    head->addLayout(titles, 1);
    head->addWidget(returnStatusBadge(row.status, this), 0, Qt::AlignTop);
    v->addLayout(head);
    QLabel* invoice = label(returnDetail::previewInvoiceLine(kind, row), this, colours.muted, fontPx::small, false, true);
    invoice->setObjectName(QStringLiteral("previewInvoice"));
    v->addWidget(invoice);
    v->addWidget(line(this, colours.border));

    auto* fields = new QHBoxLayout;
    const auto field = [&](const QString& caption, const QString& value, const QString& name) {
        auto* box = new QVBoxLayout;
        box->addWidget(label(caption, this, colours.muted, fontPx::micro));
        QLabel* text = label(value, this, colours.text, fontPx::body, true);
        text->setObjectName(name);
        box->addWidget(text);
        fields->addLayout(box, 1);
    };
    field(kv::t(QStringLiteral("date")), returnDetail::dateText(row.returnDate), QStringLiteral("previewDate"));
    field(returnDetail::partyLabel(kind), returnDetail::orDash(row.partyName), QStringLiteral("previewParty"));
    field(kv::t(QStringLiteral("payment")), returnDetail::paymentText(row.paymentMethod, true), QStringLiteral("previewPayment"));
    v->addLayout(fields);

    // Counts across both groups: with two returned items the first exchanged one is previewQty2
    // and previewAmount2.
    int index = 0;
    for (const bool isExchange : {false, true}) {
        const std::vector<ReturnItemRow> kept = returnDetail::itemsOfType(items, isExchange);
        if (kept.empty())
            continue;
        v->addWidget(label(kv::t(isExchange ? QStringLiteral("exchangeItems") : QStringLiteral("returnedItems")), this,
                           colours.muted, fontPx::small, true));
        for (const ReturnItemRow& item : kept) {
            auto* h = new QHBoxLayout;
            auto* name = new ElidedLabel(item.productName, this);
            // The name takes the width that quantity and amount leave.
            h->addWidget(name, 1);
            QLabel* qty = label(returnDetail::previewQuantity(item), this, colours.muted, fontPx::small);
            qty->setObjectName(QStringLiteral("previewQty%1").arg(index));
            h->addWidget(qty);
            QLabel* amount = label(returnDetail::amountText(symbol, item.lineTotal), this, isExchange ? exchange : returned,
                                   fontPx::small, true);
            // The count moves on here, after the quantity has used it, so both labels of a row
            // share one number.
            amount->setObjectName(QStringLiteral("previewAmount%1").arg(index++));
            h->addWidget(amount);
            v->addLayout(h);
        }
    }
    v->addWidget(line(this, colours.border));
    v->addLayout(summaryRow(this, kv::t(QStringLiteral("returnedTotal")), returnDetail::amountText(symbol, row.returnedTotal),
                            returned, fontPx::small, false, QStringLiteral("previewReturnedTotal")));
    // The stored total decides, not the item list: at 0 the line is left out even if exchanged
    // items are listed above. The returned total and the net are always shown.
    if (row.exchangeTotal > 0.0)
        v->addLayout(summaryRow(this, kv::t(QStringLiteral("exchangeTotal")), returnDetail::amountText(symbol, row.exchangeTotal),
                                exchange, fontPx::small, false, QStringLiteral("previewExchangeTotal")));
    v->addLayout(summaryRow(this, kv::t(QStringLiteral("net")), returnDetail::netText(kind, symbol, row.netAmount, true),
                            returnRoleColour(returnDetail::netRole(row.netAmount), this), fontPx::bodyLarge, true,
                            QStringLiteral("previewNet")));
    v->addStretch();
}
