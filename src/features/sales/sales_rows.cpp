/*
 * Builds the widgets of the sales list: the grid's header and rows, the cards of the narrow list,
 * and the chips, statistics cards and "new sale" button around them. Header and rows both walk
 * gridColumns() and skip the same hidden ids, which keeps their columns in step. A row or card
 * keeps its own copy of SalesRowData and reports clicks through the callbacks in it. The lookups
 * are read while the widget is being built, so a changed name, symbol or currency shows only when
 * the row is built anew.
 */
#include "features/sales/sales_rows.h"

#include "base/localization/translate.h"
#include "base/solar_hijri.h"
#include "domain/trade/invoice_numbers.h"
#include "features/sales/sales_screen_state.h"
#include "ui/theme/theme_colors.h"
#include "ui/widgets/elided_label.h"
#include "ui/widgets/register_chip.h"
#include "ui/widgets/register_rows.h"
#include "ui/widgets/sync_status_badge.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
namespace sales_rows {

// The id is what the hidden set is matched against, what SalesDataRow branches on and the tail of
// the cell's object name, so renaming one touches all three.
struct GridColumn {
    QString id; // empty for the fixed columns
    QString headerKey;
    int flex;
};

// The shown columns in their order, with their header keys and shares.
const QList<GridColumn>& gridColumns()
{
    // The shares add up to 22: with nothing hidden Date weighs 5 of 22 parts, and with Paid hidden
    // 5 of 19. A new entry here also needs a branch in SalesDataRow, or its cell stays empty.
    static const QList<GridColumn> columns{
        {QStringLiteral("Invoice#"), QStringLiteral("invoiceNo"), 4}, {QStringLiteral("Date"), QStringLiteral("date"), 5},
        {QStringLiteral("Customer"), QStringLiteral("customer"), 4},  {QStringLiteral("Amount"), QStringLiteral("amount"), 3},
        {QStringLiteral("Paid"), QStringLiteral("paid"), 3},          {QStringLiteral("Status"), QStringLiteral("status"), 3},
    };
    return columns;
}

// A mark that fixes the text's direction to the interface's: a leading Arabic currency sign
// would otherwise turn an amount round in an English row.
QString directed(const QString& text)
{
    // U+200F is the right-to-left mark and U+200E the left-to-right mark. Neither is visible, but
    // both are part of the label's text, so comparing it with the bare amount fails.
    return (QGuiApplication::layoutDirection() == Qt::RightToLeft ? QChar(0x200F) : QChar(0x200E)) + text;
}

// Cut with an ellipsis when the markers beside it leave a narrow column too little room.
QLabel* statusChip(const QString& status, const ThemeColors& colors, QWidget* parent)
{
    // The muted colour is handed over for statuses that have no colour of their own.
    const SalesStatusStyle style = salesStatusStyle(status, colors.muted);
    auto* chip = new ElidedLabel(style.label, parent);
    chip->setObjectName(QStringLiteral("statusChip"));
    chip->setProperty("statusColour", style.colour);
    // The room around the text as margins, not sheet padding: the cut measures the margins.
    chip->setContentsMargins(6, 1, 6, 1);
    chip->setStyleSheet(QStringLiteral("QLabel { color: %1; background: %2; font-weight: 600; border-radius: 4px; }")
                            .arg(style.colour.name(), registerRgba(style.colour, 26)));
    return chip;
}

// The pencil of an edited invoice (its last change as hover text) and the arrow of a returned one.
void addMarkers(QHBoxLayout* line, const SalesInvoice& invoice, const SalesRowLookups& lookups, QWidget* parent)
{
    // The two marks are independent: an invoice both edited and returned gets the pencil first and
    // the arrow after it.
    if (invoice.isEdited) {
        auto* edited = new QLabel(QStringLiteral("✎"), parent);
        edited->setObjectName(QStringLiteral("editedMarker"));
        edited->setToolTip(dualDateText(invoice.updatedAt));
        edited->setStyleSheet(QStringLiteral("color: %1;").arg(kSalesWarning.name()));
        line->addWidget(edited);
    }
    // Whether an invoice was returned comes from the lookups' id set, not from the invoice itself.
    if (lookups.returnedIds.contains(invoice.id)) {
        auto* returned = new QLabel(QStringLiteral("↩"), parent);
        returned->setObjectName(QStringLiteral("returnedMarker"));
        returned->setToolTip(kv::t(QStringLiteral("invoiceAlreadyReturned")));
        returned->setStyleSheet(QStringLiteral("color: %1; font-weight: bold;").arg(kSalesDanger.name()));
        line->addWidget(returned);
    }
}

QToolButton* tickBox(bool ticked, const ThemeColors& colors, QWidget* parent)
{
    auto* tick = new QToolButton(parent);
    tick->setObjectName(QStringLiteral("tickBox"));
    tick->setAutoRaise(true);
    // The button does not flip by itself. It shows the ticked value it was built with, a click
    // only calls back, and the next drawing brings the new sign.
    tick->setCheckable(false);
    tick->setProperty("ticked", ticked);
    tick->setText(ticked ? QStringLiteral("☑") : QStringLiteral("☐"));
    tick->setStyleSheet(themedSheet(QStringLiteral("QToolButton { color: %1; font-size: @fontTitle; }"))
                            .arg(ticked ? kSalesSuccess.name() : colors.muted.name()));
    return tick;
}

} // namespace sales_rows
} // namespace

SalesStatusStyle salesStatusStyle(const QString& status, const QColor& muted)
{
    // The last argument is the translation key the sales list uses for a cancelled invoice.
    return paymentStatusStyle(status, muted, QStringLiteral("cancelledStatus"));
}

SalesHeaderRow::SalesHeaderRow(const QSet<QString>& hidden, bool selectMode, QWidget* parent)
    : QFrame(parent)
{
    using namespace sales_rows;
    // The header is built for one state of the hidden set and the select mode; when either
    // changes, a new header has to be made along with the rows.
    setObjectName(QStringLiteral("salesHeaderRow"));
    QList<RegisterHeaderColumn> shown;
    for (const GridColumn& column : gridColumns())
        if (!hidden.contains(column.id))
            shown.append({column.id, kv::t(column.headerKey), column.flex});
    // The header leaves room for the rows' tick boxes (the list never asks for it).
    fillRegisterHeader(this, shown, {32, ThemeColors::of(parent ? parent : this).border.name(), 110, selectMode});
}

// The base is initialised before m_data, so it can still read background, selected and onTap; only
// afterwards is data moved into the member.
SalesDataRow::SalesDataRow(SalesRowData data, const QSet<QString>& hidden, const SalesRowLookups& lookups, QWidget* parent)
    : RegisterGridRow(data.background, data.selected, data.onTap, parent)
    , m_data(std::move(data))
{
    using namespace sales_rows;
    // From here on the values are read from m_data, because the parameter has been moved from.
    const SalesInvoice& invoice = m_data.invoice;
    setObjectName(QStringLiteral("salesRow_") + invoice.id);
    const ThemeColors colors = ThemeColors::of(parent ? parent : this);
    setAutoFillBackground(true);
    setFixedHeight(36);
    setFrameShape(QFrame::NoFrame);
    // The class name as selector keeps the border on the row itself; a bare declaration would be
    // inherited by each cell inside it.
    setStyleSheet(QStringLiteral("SalesDataRow { border-bottom: 1px solid %1; }").arg(colors.border.name()));
    paintBackground();
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    const QString muted = QStringLiteral("color: %1;").arg(colors.muted.name());
    const QString text = QStringLiteral("color: %1;").arg(colors.text.name());

    // The tick cell exists only in select mode and comes before the number. SalesHeaderRow gets
    // the same flag, so both must be built with the same mode or the columns shift.
    if (m_data.selectMode) {
        QWidget* box = registerCell(QStringLiteral("cell_tick"), this, colors.border.name());
        auto* line = new QHBoxLayout(box);
        line->setContentsMargins(0, 0, 0, 0);
        QToolButton* tick = tickBox(m_data.ticked, colors, box);
        // The callbacks are optional, and calling an empty std::function throws, hence the test at
        // the moment of the click.
        connect(tick, &QToolButton::clicked, this, [this] {
            if (m_data.onTick)
                m_data.onTick();
        });
        line->addWidget(tick, 0, Qt::AlignCenter);
        placeRegisterCell(row, box, 0, 40);
    }
    QWidget* number = registerCell(QStringLiteral("cell_#"), this, colors.border.name());
    registerCellText(number, QString::number(m_data.rowNumber), muted + themedSheet(QStringLiteral(" font-size: @fontCaption;")),
                     true);
    // A share of 0 with a width of 40 marks a fixed column; the data columns below pass their
    // share and a width of 0 instead.
    placeRegisterCell(row, number, 0, 40);

    for (const GridColumn& column : gridColumns()) {
        // A hidden column gets no cell at all, so the remaining shares divide its room.
        if (hidden.contains(column.id))
            continue;
        QWidget* cell = registerCell(QStringLiteral("cell_") + column.id, this, colors.border.name());
        // These comparisons must match the ids in gridColumns() letter for letter; an id that
        // matches none still gets its cell, but without content.
        if (column.id == u"Invoice#") {
            registerNumberCell(cell, printableInvoiceNumber(invoice.invoiceNumber),
                               text + (m_data.selected ? QStringLiteral(" font-weight: 600;") : QString()), {}, lookups.db,
                               invoice.id);
        } else if (column.id == u"Date") {
            registerCellText(cell, dualDateText(invoice.invoiceDate),
                             muted + themedSheet(QStringLiteral(" font-size: @fontCaption;")));
        } else if (column.id == u"Customer") {
            registerCellText(cell, SalesScreenState::rowCustomerName(invoice, lookups.customerNames), text)
                ->setObjectName(QStringLiteral("customerName"));
        } else if (column.id == u"Amount" || column.id == u"Paid") {
            // Amount and Paid differ in the figure they take, the weight and the object name; the
            // currency handling is shared, so both figures of a row are shown the same way.
            const bool amount = column.id == u"Amount";
            const SalesMoney money
                = SalesScreenState::displayMoney(invoice, lookups.displayCurrencyId, lookups.currencies, lookups.baseSymbol,
                                                 amount ? invoice.total : invoice.amountPaid);
            registerCellText(cell, directed(money.formatted()),
                             text + (amount ? QStringLiteral(" font-weight: 600;") : QString()))
                ->setObjectName(amount ? QStringLiteral("amountText") : QStringLiteral("paidText"));
        } else if (column.id == u"Status") {
            auto* line = new QHBoxLayout(cell);
            line->setContentsMargins(6, 0, 6, 0);
            line->setSpacing(4);
            line->addWidget(statusChip(invoice.paymentStatus, colors, cell));
            addMarkers(line, invoice, lookups, cell);
            // The stretch keeps the chip and its marks together at the start of the cell instead
            // of spreading them over its width.
            line->addStretch();
        }
        placeRegisterCell(row, cell, column.flex, 0);
    }

    auto* actions = new QWidget(this);
    actions->setObjectName(QStringLiteral("actionsCell"));
    // A plain QWidget needs this attribute to draw a style sheet's background and border reliably.
    actions->setAttribute(Qt::WA_StyledBackground, true);
    actions->setStyleSheet(QStringLiteral("#actionsCell { border-left: 1px solid %1; }").arg(colors.border.name()));
    auto* buttons = new QHBoxLayout(actions);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->addStretch();
    QToolButton* open = registerIconButton(QStringLiteral("viewButton"), QStringLiteral("⧉"), kv::t(QStringLiteral("view")),
                                           colors.muted, actions);
    connect(open, &QToolButton::clicked, this, [this] {
        if (m_data.onOpen)
            m_data.onOpen();
    });
    buttons->addWidget(open);
    QToolButton* print = registerIconButton(QStringLiteral("printButton"), QStringLiteral("⎙"), kv::t(QStringLiteral("print")),
                                            colors.muted, actions);
    connect(print, &QToolButton::clicked, this, [this] {
        if (m_data.onPrint)
            m_data.onPrint();
    });
    buttons->addWidget(print);
    buttons->addStretch();
    // The same 110 is handed to fillRegisterHeader() in SalesHeaderRow. Change both together, or
    // the shared columns get different room in the header and in the rows.
    placeRegisterCell(row, actions, 0, 110);
}

// As in SalesDataRow, the base takes a copy of onTap before data is moved into m_data.
SalesMobileCard::SalesMobileCard(SalesRowData data, const SalesRowLookups& lookups, QWidget* parent)
    : RegisterTapFrame(data.onTap, parent)
    , m_data(std::move(data))
{
    using namespace sales_rows;
    const SalesInvoice& invoice = m_data.invoice;
    setObjectName(QStringLiteral("salesCard_") + invoice.id);
    const ThemeColors colors = ThemeColors::of(parent ? parent : this);
    tintRegisterCard(this, m_data.selected, colors);
    setStyleSheet(QStringLiteral("SalesMobileCard { border: 1px solid %1; border-radius: 8px; }").arg(colors.border.name()));

    RegisterCardContent content;
    if (m_data.selectMode) {
        QToolButton* tick = tickBox(m_data.ticked, colors, this);
        // The box calls onTap, not onTick: in select mode a tap on the invoice already ticks it,
        // so box and card do the same thing.
        connect(tick, &QToolButton::clicked, this, [this] {
            if (m_data.onTap)
                m_data.onTap();
        });
        content.leading = tick;
    }
    content.number = printableInvoiceNumber(invoice.invoiceNumber);
    content.db = lookups.db;
    content.recordId = invoice.id;
    content.amount = directed(
        SalesScreenState::displayMoney(invoice, lookups.displayCurrencyId, lookups.currencies, lookups.baseSymbol, invoice.total)
            .formatted());
    content.date = dualDateText(invoice.invoiceDate);
    // The party is empty both for a sale without a customer and for a customer id that has no name
    // in the lookups, since value() then returns an empty string.
    content.party = invoice.customerId ? lookups.customerNames.value(*invoice.customerId) : QString();
    content.partyName = QStringLiteral("customerName");
    content.statusChip = statusChip(invoice.paymentStatus, colors, this);
    // The callback holds the lookups by reference, so it may only run while the caller's object
    // exists. The invoice it refers to is the card's own copy in m_data.
    content.statusMarks = [&invoice, &lookups, this](QHBoxLayout* line) { addMarkers(line, invoice, lookups, this); };
    content.menu = {{0, kv::t(QStringLiteral("view"))}, {1, kv::t(QStringLiteral("print"))}};
    content.choose = [this](int value) {
        // The values are those of the menu entries above: 0 opens, and whatever else is chosen
        // prints. A third entry needs its own case here.
        const std::function<void()>& action = value == 0 ? m_data.onOpen : m_data.onPrint;
        if (action)
            action();
    };
    fillRegisterCard(this, content, colors);
}

namespace {
namespace sales_rows {

// The tinted look keeps the defaults of RegisterChipLook; only the filled one overrides them, with
// a radius of half its height of 28 for round ends.
RegisterChipLook salesChipLook(SalesChip::Look look)
{
    RegisterChipLook chip;
    if (look == SalesChip::Look::filled) {
        chip.height = 28;
        chip.fixedHeight = false;
        chip.radius = 14;
        chip.chosenFill = RegisterChipLook::Fill::accent;
        chip.clearWhenNotChosen = true;
        chip.alwaysDemiBold = true;
    }
    return chip;
}

} // namespace sales_rows
} // namespace

SalesChip::SalesChip(const QString& label, bool selected, Look look, std::function<void()> onTap, QWidget* parent)
    : RegisterChip(label, selected, sales_rows::salesChipLook(look), std::move(onTap), parent)
{
}

// The icon label is made once and placed in one of two ways: in a square of 34 pixels before the
// texts, or, when compact, in the caption's line without a background.
SalesStatCard::SalesStatCard(const QString& label, const QString& value, const QString& icon, const QColor& accent, bool compact,
                             QWidget* parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("statCard"));
    const ThemeColors colors = ThemeColors::of(parent ? parent : this);
    setAutoFillBackground(true);
    QPalette pal = palette();
    // The fill comes from the palette together with autoFillBackground, while the style sheet
    // below adds only the border and its radius.
    pal.setColor(QPalette::Window, colors.surface);
    setPalette(pal);
    setStyleSheet(QStringLiteral("SalesStatCard { border: 1px solid %1; border-radius: 10px; }").arg(colors.border.name()));
    auto* layout = new QHBoxLayout(this);
    const int margin = compact ? 8 : 12;
    layout->setContentsMargins(margin, margin, margin, margin);
    layout->setSpacing(compact ? 6 : 10);
    auto* iconLabel = new QLabel(icon, this);
    iconLabel->setObjectName(QStringLiteral("statIcon"));
    iconLabel->setAlignment(Qt::AlignCenter);
    if (compact) {
        iconLabel->setStyleSheet(themedSheet(QStringLiteral("color: %1; font-size: @fontSmall;")).arg(accent.name()));
    } else {
        iconLabel->setFixedSize(34, 34);
        iconLabel->setStyleSheet(
            themedSheet(QStringLiteral("color: %1; font-size: @fontHeading; background: %2; border-radius: 8px;"))
                .arg(accent.name(), registerRgba(accent, 31)));
        layout->addWidget(iconLabel);
    }
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* top = new QHBoxLayout;
    top->setSpacing(4);
    if (compact)
        top->addWidget(iconLabel);
    // Caption and figure are cut when the card is too narrow, so a long amount cannot force the
    // three cards apart.
    auto* caption = new ElidedLabel(label, this);
    caption->setObjectName(QStringLiteral("statLabel"));
    caption->setStyleSheet(QStringLiteral("color: %1; font-weight: 600;").arg(colors.muted.name()));
    top->addWidget(caption, 1);
    texts->addLayout(top);
    auto* figure = new ElidedLabel(value, this);
    figure->setObjectName(QStringLiteral("statValue"));
    figure->setStyleSheet(
        QStringLiteral("color: %1; font-weight: bold; font-size: %2px;").arg(colors.text.name()).arg(compact ? 14 : 17));
    texts->addWidget(figure);
    layout->addLayout(texts, 1);
}

SalesToolButton::SalesToolButton(const QString& label, std::function<void()> onTap, QWidget* parent)
    : QAbstractButton(parent)
{
    setText(label);
    setCursor(Qt::PointingHandCursor);
    // The callback is moved into the connection, which becomes its only holder; an empty one makes
    // the click do nothing.
    connect(this, &QAbstractButton::clicked, this, [onTap = std::move(onTap)] {
        if (onTap)
            onTap();
    });
}

QSize SalesToolButton::sizeHint() const
{
    // Measured in bold because paintEvent() draws in bold. The extra 44 pixels hold the plus sign,
    // which is not part of text(), and the side room: a label 60 pixels wide asks for 104.
    QFont bold = font();
    bold.setBold(true);
    return QSize(QFontMetrics(bold).horizontalAdvance(text()) + 44, 34);
}

// QAbstractButton draws nothing itself, so background, pressed state and text all come from here.
// No focus, hover or disabled look is drawn.
void SalesToolButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // darker(115) lowers the brightness by a factor of 1.15 while the button is held down.
    painter.setBrush(isDown() ? kSalesSuccess.darker(115) : kSalesSuccess);
    painter.drawRoundedRect(QRectF(rect()), 8, 8);
    QFont bold = font();
    bold.setBold(true);
    painter.setFont(bold);
    painter.setPen(Qt::white);
    // The plus sign is added only while drawing; text() stays the bare label, and sizeHint()
    // accounts for the difference.
    const QString content = QStringLiteral("+  ") + text();
    painter.drawText(rect(), Qt::AlignCenter, content);
}
