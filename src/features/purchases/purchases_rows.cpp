/*
 * Builds the widgets that show purchases in the list: a header line and data rows for the wide
 * grid, cards for narrow widths, and the chips and marks they share. A row or card receives a
 * PurchaseRowData by value, moves it into m_data, and builds its children from that copy. Clicks
 * and menu choices go out through the callbacks in the same struct, and an absent edit or delete
 * callback removes its button or menu item. The header and the rows walk one column table, so both
 * have to be given the same hidden set for their columns to line up.
 */
#include "features/purchases/purchases_rows.h"

#include "base/localization/translate.h"
#include "base/solar_hijri.h"
#include "domain/trade/invoice_numbers.h"
#include "features/purchases/purchases_screen_state.h"
#include "session/app_state.h"
#include "ui/theme/theme_colors.h"
#include "ui/widgets/elided_label.h"
#include "ui/widgets/register_chip.h"
#include "ui/widgets/register_rows.h"
#include "ui/widgets/sync_status_badge.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
namespace purchases_rows {

// The key picks the cell's content in PurchaseDataRow, names the cell's object and leads to the
// shown text through columnText. The flex is a relative width, not pixels.
struct GridColumn {
    const char* key;
    int flex;
};

// The order here is the order on screen, for the header and the rows alike. The weights add up to
// 22, so the date takes 5 of 22 parts of the shared width; with "paid" hidden it takes 5 of 19. A
// new key also needs its own branch in PurchaseDataRow, where whatever matches no earlier branch
// is drawn as the status.
const GridColumn gridColumns[] = {{"invoiceNo", 4}, {"date", 5}, {"vendor", 4}, {"amount", 3}, {"paid", 3}, {"status", 3}};

// Used by the header and the rows; if the two differed, the flexible columns would share out
// different widths and drift apart.
constexpr int kActionsWidth = 140;

// Calling an empty std::function throws std::bad_function_call, so an action that was not supplied
// is skipped instead.
void run(const std::function<void()>& action)
{
    if (action)
        action();
}

// Two decimals with a point and no thousands grouping, whatever the system locale: 1234.5 becomes
// "1234.50".
QString amountText(double amount)
{
    return QString::number(amount, 'f', 2);
}

} // namespace purchases_rows
} // namespace

QLabel* purchaseStatusChip(const QString& paymentStatus, QWidget* parent)
{
    const PurchaseChipStyle style = purchaseStatusStyle(paymentStatus);
    // Cut with an ellipsis when the edited marker beside it leaves a narrow column too little room.
    auto* chip = new ElidedLabel(style.label, parent);
    chip->setObjectName(QStringLiteral("statusChip"));
    // The colour is also kept as a property, so it can be read from the widget without parsing the
    // style sheet.
    chip->setProperty("chipColour", style.colour);
    chip->setFixedHeight(20);
    // The room around the text as margins, not sheet padding: the cut measures the margins.
    chip->setContentsMargins(6, 0, 6, 0);
    // The alpha values run to 255: 26 is about 10 % for the fill and 77 about 30 % for the border.
    chip->setStyleSheet(QStringLiteral("QLabel { color: %1; background: %2; border: 1px solid %3; font-weight: 600; "
                                       "border-radius: 4px; }")
                            .arg(style.colour.name(), registerRgba(style.colour, 26), registerRgba(style.colour, 77)));
    return chip;
}

QLabel* appendTransitChip(QHBoxLayout* line, const QString& transitStatus, QWidget* parent)
{
    // Asked before the line is touched: without a style neither the chip nor the gap before it is
    // added, so callers may call this for any purchase.
    const std::optional<PurchaseChipStyle> style = purchaseTransitStyle(transitStatus);
    if (!style)
        return nullptr;
    auto* chip = new QLabel(QStringLiteral("🚚 ") + style->label, parent);
    chip->setObjectName(QStringLiteral("transitChip"));
    chip->setProperty("chipColour", style->colour);
    chip->setFixedHeight(20);
    // themedSheet works on the template first and the colours are filled in afterwards. This chip
    // is a plain label that is not cut, so its side room can be sheet padding, unlike the status
    // chip's.
    chip->setStyleSheet(themedSheet(QStringLiteral("QLabel { color: %1; background: %2; border: 1px solid %3; font-weight: bold; "
                                                   "border-radius: 4px; padding: 0px 5px; font-size: @fontCaption; }"))
                            .arg(style->colour.name(), registerRgba(style->colour, 31), registerRgba(style->colour, 89)));
    line->addSpacing(6);
    line->addWidget(chip);
    return chip;
}

QLabel* purchaseEditedMarker(const PurchaseInvoice& invoice, const std::optional<QString>& editorName, int size, QWidget* parent)
{
    auto* marker = new QLabel(QStringLiteral("✎"), parent);
    marker->setObjectName(QStringLiteral("editedMarker"));
    // Without an editor's name the tooltip falls back to the translated word for "someone"; the
    // date is that of the last update, not the invoice date.
    marker->setToolTip(kv::t(QStringLiteral("editedBy"),
                             {{QStringLiteral("name"), editorName.value_or(kv::t(QStringLiteral("someone")))},
                              {QStringLiteral("date"), dualDateText(invoice.updatedAt)}}));
    marker->setStyleSheet(QStringLiteral("color: %1; font-size: %2px;").arg(kPurchaseWarning.name()).arg(size));
    return marker;
}

PurchaseHeaderRow::PurchaseHeaderRow(const QSet<QString>& hidden, QWidget* parent)
    : QFrame(parent)
{
    using namespace purchases_rows;
    setObjectName(QStringLiteral("purchaseHeaderRow"));
    QList<RegisterHeaderColumn> shown;
    for (const GridColumn& column : gridColumns) {
        const QString key = QString::fromLatin1(column.key);
        const QString text = PurchasesScreenState::columnText(key);
        // The hidden set holds translated column texts, not keys, so the text is what has to be
        // looked up. The rows make the same test.
        if (!hidden.contains(text))
            shown.append({key, text, column.flex});
    }
    const ThemeColors colors = ThemeColors::of(parent ? parent : this);
    fillRegisterHeader(this, shown, {30, registerRgba(colors.border, 128), kActionsWidth, false});
}

// The base class is initialised before m_data, so it reads the background, the selection and
// onView while data is still whole. After the move the body has to use m_data, never data.
PurchaseDataRow::PurchaseDataRow(PurchaseRowData data, const QSet<QString>& hidden, const std::shared_ptr<AppDatabase>& db,
                                 QWidget* parent)
    : RegisterGridRow(data.background, data.selected, data.onView, parent)
    , m_data(std::move(data))
{
    using namespace purchases_rows;
    // Refers into m_data, not into the moved-from parameter, so it stays valid as long as the row
    // does.
    const PurchaseInvoice& invoice = m_data.invoice;
    setObjectName(QStringLiteral("purchaseRow_") + invoice.id);
    const ThemeColors colors = ThemeColors::of(parent ? parent : this);
    setAutoFillBackground(true);
    setFixedHeight(34);
    // The class name as selector keeps the line off the child widgets. It matches the
    // meta-object's class name, so renaming the class means changing this text too.
    setStyleSheet(QStringLiteral("PurchaseDataRow { border-bottom: 1px solid %1; }").arg(registerRgba(colors.border, 128)));
    paintBackground();
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    const QString muted = QStringLiteral("color: %1;").arg(colors.muted.name());
    const QString text = QStringLiteral("color: %1;").arg(colors.text.name());

    QWidget* number = registerCell(QStringLiteral("cell_No"), this, registerRgba(colors.border, 128));
    registerCellText(number, QString::number(m_data.rowNumber), muted + themedSheet(QStringLiteral(" font-size: @fontCaption;")),
                     true)
        ->setObjectName(QStringLiteral("rowNumber"));
    // The running number has a fixed width of 40 and takes no part in the flexible shares.
    placeRegisterCell(row, number, 0, 40);

    for (const GridColumn& column : gridColumns) {
        const QString key = QString::fromLatin1(column.key);
        if (hidden.contains(PurchasesScreenState::columnText(key)))
            continue;
        QWidget* cell = registerCell(QStringLiteral("cell_") + key, this, registerRgba(colors.border, 128));
        if (key == u"invoiceNo") {
            // The marks sit right after the number; the free width goes after them.
            const auto marks = [&invoice, cell](QHBoxLayout* line) {
                appendTransitChip(line, invoice.transitStatus, cell);
                line->addSpacing(4);
            };
            registerNumberCell(cell, printableInvoiceNumber(invoice.invoiceNumber),
                               text + (m_data.selected ? QStringLiteral(" font-weight: 600;") : QString()), marks, db,
                               invoice.id);
        } else if (key == u"date") {
            registerCellText(cell, dualDateText(invoice.invoiceDate),
                             muted + themedSheet(QStringLiteral(" font-size: @fontCaption;")));
        } else if (key == u"vendor") {
            registerCellText(cell, m_data.vendorName, text)->setObjectName(QStringLiteral("vendorName"));
        } else if (key == u"amount") {
            registerCellText(cell, amountText(invoice.total), text + QStringLiteral(" font-weight: 600;"))
                ->setObjectName(QStringLiteral("amountText"));
        } else if (key == u"paid") {
            registerCellText(cell, amountText(invoice.amountPaid), text)->setObjectName(QStringLiteral("paidText"));
        } else {
            // The last branch has no test of its own and serves "status". The edited marker
            // follows the chip, and the stretch keeps both at the leading edge.
            QHBoxLayout* line = registerCellLine(cell);
            line->addWidget(purchaseStatusChip(invoice.paymentStatus, cell));
            if (invoice.isEdited)
                line->addWidget(purchaseEditedMarker(invoice, m_data.editedBy, 12, cell));
            line->addStretch();
        }
        placeRegisterCell(row, cell, column.flex, 0);
    }

    auto* actions = new QWidget(this);
    actions->setObjectName(QStringLiteral("actionsCell"));
    actions->setAttribute(Qt::WA_StyledBackground, true);
    actions->setStyleSheet(QStringLiteral("#actionsCell { border-left: 1px solid %1; }").arg(registerRgba(colors.border, 128)));
    auto* buttons = new QHBoxLayout(actions);
    buttons->setContentsMargins(4, 0, 4, 0);
    buttons->setSpacing(0);
    // The outer lambda captures by reference because it runs only inside this constructor. The
    // click handler lives on with the button, so it holds its own copy of the action.
    const auto add
        = [&](const char* name, const char* glyph, const char* tip, const QColor& colour, const std::function<void()>& action) {
              QToolButton* button = registerIconButton(QString::fromLatin1(name), QString::fromUtf8(glyph),
                                                       kv::t(QString::fromLatin1(tip)), colour, actions);
              connect(button, &QToolButton::clicked, this, [action] { run(action); });
              buttons->addWidget(button);
          };
    // View and print are shown even when their callback is empty, in which case run() makes the
    // click do nothing. Edit and delete appear only with a callback.
    add("viewButton", "👁", "view", colors.muted, m_data.onView);
    add("printButton", "⎙", "print", colors.muted, m_data.onPrint);
    if (m_data.onEdit)
        add("editButton", "✎", "edit", kPurchaseSuccess, m_data.onEdit);
    if (m_data.onDelete)
        add("deleteButton", "🗑", "delete", kPurchaseDanger, m_data.onDelete);
    buttons->addStretch();
    placeRegisterCell(row, actions, 0, kActionsWidth);
}

// As in the grid row, the base takes onView before the data is moved into m_data.
PurchaseMobileCard::PurchaseMobileCard(PurchaseRowData data, QWidget* parent)
    : RegisterTapFrame(data.onView, parent)
    , m_data(std::move(data))
{
    using namespace purchases_rows;
    const PurchaseInvoice& invoice = m_data.invoice;
    setObjectName(QStringLiteral("purchaseCard_") + invoice.id);
    const ThemeColors colors = ThemeColors::of(parent ? parent : this);
    tintRegisterCard(this, m_data.selected, colors);
    setStyleSheet(QStringLiteral("PurchaseMobileCard { border-bottom: 1px solid %1; }").arg(colors.border.name()));

    RegisterCardContent content;
    content.number = printableInvoiceNumber(invoice.invoiceNumber);
    content.numberMarks = [&invoice, this](QHBoxLayout* line) {
        appendTransitChip(line, invoice.transitStatus, this);
        line->addSpacing(4);
    };
    // No spacing from the line itself: appendTransitChip brings its own gap of 6, and the marks
    // add 4 after it, which matches the grid row.
    content.numberLineSpacing = 0;
    // The card is not handed a database as the grid row is, so it asks for the open one here.
    content.db = openBusinessDatabase();
    content.recordId = invoice.id;
    content.amount = amountText(invoice.total);
    content.date = dualDateText(invoice.invoiceDate);
    content.party = m_data.vendorName;
    content.partyName = QStringLiteral("vendorName");
    content.statusChip = purchaseStatusChip(invoice.paymentStatus, this);
    // Stays empty for an unedited purchase, so no marker is added. The captured invoice lies in
    // m_data and lives as long as the card.
    if (invoice.isEdited)
        content.statusMarks
            = [&invoice, this](QHBoxLayout* line) { line->addWidget(purchaseEditedMarker(invoice, m_data.editedBy, 12, this)); };
    content.menu = menuItems();
    content.choose = [this](int value) { choose(value); };
    fillRegisterCard(this, content, colors);
}

// The numbers are fixed identifiers, not positions. With delete allowed but edit not, the values
// are 0, 1 and 3, and choose(3) still means delete; renumbering one side without the other would
// run the wrong action.
QList<std::pair<int, QString>> PurchaseMobileCard::menuItems() const
{
    QList<std::pair<int, QString>> items{{0, kv::t(QStringLiteral("view"))}, {1, kv::t(QStringLiteral("print"))}};
    if (m_data.onEdit)
        items.append({2, kv::t(QStringLiteral("edit"))});
    if (m_data.onDelete)
        items.append({3, kv::t(QStringLiteral("delete"))});
    return items;
}

// Does nothing for a value outside 0 to 3, nor for a known value whose callback is empty.
void PurchaseMobileCard::choose(int value)
{
    using namespace purchases_rows;
    switch (value) {
    case 0:
        run(m_data.onView);
        break;
    case 1:
        run(m_data.onPrint);
        break;
    case 2:
        run(m_data.onEdit);
        break;
    case 3:
        run(m_data.onDelete);
        break;
    default:
        break;
    }
}

namespace {
namespace purchases_rows {

// The common base of both toolbar looks: the caller sets the height, and the outline of a chosen
// chip is 1.5 wide.
RegisterChipLook purchaseChipLook(int height)
{
    RegisterChipLook chip;
    chip.height = height;
    chip.chosenPen = 1.5;
    return chip;
}

RegisterChipLook dateButtonLook()
{
    // 34 is also the height of the search field, the refresh button and the new-purchase button
    // beside it.
    RegisterChipLook chip = purchaseChipLook(34);
    chip.prefix = QStringLiteral("📅  ");
    chip.chosenFill = RegisterChipLook::Fill::surfaceAlt;
    return chip;
}

RegisterChipLook filterChipLook()
{
    RegisterChipLook chip = purchaseChipLook(30);
    // The same alpha as the status chip's fill in the rows, about 10 %.
    chip.tintAlpha = 26;
    return chip;
}

} // namespace purchases_rows
} // namespace

PurchaseDateButton::PurchaseDateButton(const QString& label, bool active, std::function<void()> onTap, QWidget* parent)
    : RegisterChip(label, active, purchases_rows::dateButtonLook(), std::move(onTap), parent)
{
}

PurchaseFilterChip::PurchaseFilterChip(const QString& label, bool selected, std::function<void()> onTap, QWidget* parent)
    : RegisterChip(label, selected, purchases_rows::filterChipLook(), std::move(onTap), parent)
{
}
