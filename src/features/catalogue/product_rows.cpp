/*
 * Draws products as widgets: a header and fixed-height rows for the wide table, and a card for the
 * narrow list. columnsOf turns the column settings into one ordered list that header and rows both
 * walk, so their cells line up as long as both get the same ProductColumns. Price, unit and stock
 * texts arrive ready in ProductRowData, which a row or card moves into itself and reads while
 * building its child widgets. Afterwards only the hover shading changes and clicks go out through
 * the stored callbacks, so a changed product needs a new widget.
 */
#include "features/catalogue/product_rows.h"
#include "ui/theme/theme_colors.h"

#include "base/localization/translate.h"
#include "ui/widgets/sync_status_badge.h"
#include "ui/widgets/tap_frame.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
namespace product_rows {

const QString kGreen = themedSheet(QStringLiteral("@accent"));
const QString kRed = cssHex(tone::danger);
const QString kMuted = QStringLiteral("palette(mid)");
const QString kText = QStringLiteral("palette(text)");

// Adds one bordered text cell to the layout and returns it so the caller can restyle it. A
// fixedWidth above zero wins over flex; otherwise the cell takes a share of the free width. With
// the default columns the flex values add up to 24, so a 1110 pixel row without a check cell, less
// 40 for the number and 110 for the actions, leaves 960, or 40 per unit: 160 for Name, 80 for
// Stock and 120 for the others.
QLabel* makeCell(const QString& text, QWidget* parent, int flex, QHBoxLayout* layout, const QString& colour,
                 const QString& name = {}, int fixedWidth = 0, bool centred = false)
{
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setStyleSheet(
        QStringLiteral("QLabel { border-right: 1px solid palette(midlight); padding: 0 6px; color: %1; }").arg(colour));
    label->setAlignment((centred ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter);
    // The zero minimum and the Ignored policy keep the text's own width out of the sum, so a long
    // text can't widen its column in one row and break the alignment with the header.
    label->setMinimumWidth(0);
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // Overflowing text ends in an ellipsis.
    label->setText(text);
    label->setToolTip(text);
    if (fixedWidth > 0) {
        label->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
        label->setFixedWidth(fixedWidth);
        layout->addWidget(label);
    } else {
        layout->addWidget(label, flex);
    }
    return label;
}

// A dash stands for three cases alike: no name map given, no id on the product, or an id the map
// doesn't hold.
QString nameIn(const QHash<QString, QString>* names, const std::optional<QString>& id)
{
    if (!names || !id)
        return QStringLiteral("—");
    const auto it = names->constFind(*id);
    return it == names->cend() ? QStringLiteral("—") : *it;
}

// The key is the untranslated name that the hidden set, the object names and the row's choice of
// cell go by, while the header is the translated text on screen. For a custom field both are its
// label.
struct Column {
    QString key;
    QString header;
    int flex;
    bool present;
};

// The order of this list is the order on screen. A column is kept when it is present and its key
// isn't in the hidden set. A column added here also needs a branch in ProductDataRow, or it falls
// through to the custom fields there.
QList<Column> columnsOf(const ProductColumns& c)
{
    QList<Column> list{
        {QStringLiteral("Name (PS)"), kv::t(QStringLiteral("genericName")), 4, c.showGenericName},
        {QStringLiteral("Name"), kv::t(QStringLiteral("name")), 4, true},
        {QStringLiteral("Barcode"), kv::t(QStringLiteral("barcode")), 3, true},
        {QStringLiteral("SKU"), kv::t(QStringLiteral("sku")), 3, true},
        {QStringLiteral("Category"), kv::t(QStringLiteral("category")), 3, c.showCategory},
        {QStringLiteral("Brand"), kv::t(QStringLiteral("brand")), 3, c.showBrand},
        {QStringLiteral("Manufacturer"), kv::t(QStringLiteral("manufacturer")), 3, c.showManufacturer},
        {QStringLiteral("Unit"), kv::t(QStringLiteral("unit")), 3, true},
        {QStringLiteral("Buy Price"), kv::t(QStringLiteral("buyPrice")), 3, c.showCost},
        {QStringLiteral("Sell Price"), kv::t(QStringLiteral("sellPrice")), 3, true},
        {QStringLiteral("Stock"), kv::t(QStringLiteral("stock")), 2, true},
    };
    // The rows read three custom fields at most, so a count of 5 still gives three columns, and
    // zero or less gives none.
    for (int i = 0; i < std::min(c.customFieldCount, 3); ++i) {
        const QString label = c.customFieldLabels.value(i);
        list.append({label, label, 3, true});
    }
    QList<Column> shown;
    for (const Column& column : list)
        if (column.present && !c.hidden.contains(column.key))
            shown.append(column);
    return shown;
}

} // namespace product_rows
} // namespace

// Makes a missing text and an empty one look the same, as a dash.
QString productCellText(const std::optional<QString>& text)
{
    return text && !text->isEmpty() ? *text : QStringLiteral("—");
}

// Lays out the same widths as ProductDataRow: an optional 40 for the check, 40 for the number, the
// shared columns, then 110 for the actions. A width changed here has to change there too.
ProductHeaderRow::ProductHeaderRow(const ProductColumns& columns, QWidget* parent)
    : QFrame(parent)
{
    using namespace product_rows;
    setObjectName(QStringLiteral("productHeaderRow"));
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::AlternateBase);
    setFixedHeight(36);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    const QString bold = QStringLiteral("font-weight: bold; color: palette(text)");
    // In select mode the rows start with a check cell: an empty cell keeps the columns aligned.
    if (columns.selectMode)
        makeCell(QString(), this, 0, layout, kMuted, {}, 40);
    makeCell(QStringLiteral("#"), this, 0, layout, kMuted, QStringLiteral("header_#"), 40, true)
        ->setStyleSheet(QStringLiteral("QLabel { border-right: 1px solid palette(midlight); font-weight: bold; }"));
    for (const Column& column : columnsOf(columns)) {
        QLabel* cell = makeCell(column.header, this, column.flex, layout, kText, QStringLiteral("header_") + column.key);
        // Appending keeps the border, padding and colour that makeCell set; replacing the sheet
        // would lose them.
        cell->setStyleSheet(cell->styleSheet() + QStringLiteral("QLabel { font-weight: bold; }"));
    }
    makeCell(QString(), this, 0, layout, kMuted, QStringLiteral("header_actions"), 110);
    Q_UNUSED(bold);
}

ProductDataRow::ProductDataRow(ProductRowData data, const ProductColumns& columns, const std::shared_ptr<AppDatabase>& db,
                               QWidget* parent)
    : QFrame(parent)
    , m_data(std::move(data))
{
    using namespace product_rows;
    // The parameter was moved from in the initialiser list, so the product is read from the
    // member.
    const Product& p = m_data.product;
    setObjectName(QStringLiteral("productRow_") + p.id);
    setFixedHeight(36);
    setAutoFillBackground(true);
    paintBackground();
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    if (columns.selectMode) {
        auto* check = new QToolButton(this);
        check->setObjectName(QStringLiteral("rowCheck"));
        check->setAutoRaise(true);
        check->setFixedWidth(40);
        check->setText(m_data.ticked ? QStringLiteral("☑") : QStringLiteral("☐"));
        check->setStyleSheet(
            themedSheet(QStringLiteral("color: %1; font-size: @fontTitle;")).arg(m_data.ticked ? kGreen : kMuted));
        // The click only reports to the owner. The glyph was chosen from ticked at construction,
        // so it changes when the row is built again with the new value.
        connect(check, &QToolButton::clicked, this, [this] {
            if (m_data.onToggleCheck)
                m_data.onToggleCheck();
        });
        layout->addWidget(check);
    }
    makeCell(QString::number(m_data.rowNumber), this, 0, layout, kMuted, QStringLiteral("cell_#"), 40, true);

    for (const Column& column : columnsOf(columns)) {
        const QString& key = column.key;
        const QString name = QStringLiteral("cell_") + key;
        // Name is the one cell made of several widgets, so it is built here and skips makeCell at
        // the end of the loop. Its width still comes from column.flex, to match the header.
        if (key == u"Name") {
            auto* box = new QWidget(this);
            box->setObjectName(name);
            box->setStyleSheet(QStringLiteral("#%1 { border-right: 1px solid palette(midlight); }").arg(name));
            box->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
            auto* line = new QHBoxLayout(box);
            line->setContentsMargins(6, 0, 6, 0);
            line->setSpacing(4);
            auto* label = new QLabel(p.nameEn, box);
            label->setObjectName(QStringLiteral("nameText"));
            label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
            label->setStyleSheet(
                QStringLiteral("color: %1; %2")
                    .arg(p.isActive ? kText : kMuted, m_data.selected ? QStringLiteral("font-weight: 600;") : QString()));
            line->addWidget(label, 1);
            if (!p.isActive) {
                auto* badge = new QLabel(kv::t(QStringLiteral("inactive")), box);
                badge->setObjectName(QStringLiteral("inactiveBadge"));
                badge->setStyleSheet(
                    themedSheet(QStringLiteral("background: rgba(100,116,139,38); color: palette(mid); border-radius: 3px; "
                                               "padding: 1px 4px; font-size: @fontMicro;")));
                line->addWidget(badge);
            }
            line->addWidget(new SyncStatusBadge(db, p.id, box));
            layout->addWidget(box, column.flex);
            continue;
        }
        QString text;
        QString colour = kMuted;
        if (key == u"Name (PS)") {
            text = productCellText(p.nameAr);
            colour = kText;
        } else if (key == u"Barcode") {
            text = productCellText(p.barcode);
        } else if (key == u"SKU") {
            text = productCellText(p.sku);
        } else if (key == u"Category") {
            text = nameIn(m_data.categoryNames, p.categoryId);
        } else if (key == u"Brand") {
            text = nameIn(m_data.brandNames, p.brandId);
        } else if (key == u"Manufacturer") {
            text = nameIn(m_data.manufacturerNames, p.manufacturerId);
        } else if (key == u"Unit") {
            text = m_data.unitText;
        } else if (key == u"Buy Price") {
            text = m_data.buyText;
            colour = kText;
        } else if (key == u"Sell Price") {
            text = m_data.sellText;
            colour = kText;
        } else if (key == u"Stock") {
            text = m_data.stockText;
            colour = m_data.lowStock ? kRed : kText;
        } else {
            // A key not matched above is a custom field label, and its place among the labels
            // picks the product field. With the labels Colour, Size and Grade, the key Size has
            // index 1 and reads customField2.
            const int index = int(columns.customFieldLabels.indexOf(key));
            text = productCellText(index == 0 ? p.customField1 : index == 1 ? p.customField2 : p.customField3);
        }
        QLabel* cell = makeCell(text, this, column.flex, layout, colour, name);
        if (key == u"Stock" && m_data.lowStock)
            cell->setStyleSheet(cell->styleSheet() + QStringLiteral("QLabel { font-weight: 600; }"));
    }

    // The cell is added even when no button goes into it; without it the flexible columns would
    // spread over its 110 pixels and drift from the header.
    auto* actions = new QWidget(this);
    actions->setObjectName(QStringLiteral("actionsCell"));
    actions->setFixedWidth(110);
    actions->setStyleSheet(QStringLiteral("#actionsCell { border-left: 1px solid palette(midlight); }"));
    auto* buttons = new QHBoxLayout(actions);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->addStretch();
    // A missing callback means no button, and since m_data isn't changed after construction, the
    // click handlers can call it without testing again.
    if (m_data.onSetActive) {
        auto* toggle = new QToolButton(actions);
        toggle->setObjectName(p.isActive ? QStringLiteral("deactivateButton") : QStringLiteral("activateButton"));
        toggle->setAutoRaise(true);
        toggle->setText(p.isActive ? QStringLiteral("⊘") : QStringLiteral("✓"));
        toggle->setToolTip(kv::t(p.isActive ? QStringLiteral("deactivate") : QStringLiteral("activate")));
        toggle->setStyleSheet(QStringLiteral("color: %1;").arg(p.isActive ? kMuted : kGreen));
        const bool next = !p.isActive;
        connect(toggle, &QToolButton::clicked, this, [this, next] { m_data.onSetActive(next); });
        buttons->addWidget(toggle);
    }
    if (m_data.onEdit) {
        auto* edit = new QToolButton(actions);
        edit->setObjectName(QStringLiteral("editButton"));
        edit->setAutoRaise(true);
        edit->setText(QStringLiteral("✎"));
        edit->setToolTip(kv::t(QStringLiteral("edit")));
        connect(edit, &QToolButton::clicked, this, [this] { m_data.onEdit(); });
        buttons->addWidget(edit);
    }
    buttons->addStretch();
    layout->addWidget(actions);
}

// Chooses the fill from the hover flag and the selection, so the flag has to be set before the
// call. A selected row keeps its own background under the pointer. Only the Window role is
// replaced, which is the one auto fill draws with, so AlternateBase stays readable for the next
// call.
void ProductDataRow::paintBackground()
{
    QPalette pal = palette();
    const QColor colour = m_hovered && !m_data.selected ? pal.color(QPalette::AlternateBase) : m_data.background;
    pal.setColor(QPalette::Window, colour);
    setPalette(pal);
    setProperty("shownBackground", colour);
}

void ProductDataRow::enterEvent(QEnterEvent* event)
{
    QFrame::enterEvent(event);
    m_hovered = true;
    paintBackground();
}

void ProductDataRow::leaveEvent(QEvent* event)
{
    QFrame::leaveEvent(event);
    m_hovered = false;
    paintBackground();
}

// The callback comes last, after the base class is done with the event, so this method touches no
// member once the owner's code has run.
void ProductDataRow::mouseReleaseEvent(QMouseEvent* event)
{
    const bool tapped = releasedInside(this, event);
    QFrame::mouseReleaseEvent(event);
    if (tapped)
        runTapCopy(m_data.onTap);
}

// Shows a product in two lines without column settings. Hover isn't tracked and the background in
// the data isn't read; the fill depends on the selection alone.
ProductMobileCard::ProductMobileCard(ProductRowData data, bool selectMode, const std::shared_ptr<AppDatabase>& db,
                                     QWidget* parent)
    : QFrame(parent)
    , m_data(std::move(data))
{
    using namespace product_rows;
    const Product& p = m_data.product;
    setObjectName(QStringLiteral("productCard_") + p.id);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, m_data.selected ? QColor(16, 185, 129, 38) : pal.color(QPalette::Base));
    setPalette(pal);
    setFrameShape(QFrame::NoFrame);
    setStyleSheet(QStringLiteral("ProductMobileCard { border-bottom: 1px solid palette(midlight); }"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(10, 8, 6, 8);
    if (selectMode) {
        // The tick is a plain label, unlike the button in the table row: the card doesn't call
        // onToggleCheck, and a tap on the tick reaches the card itself.
        auto* check = new QLabel(m_data.ticked ? QStringLiteral("☑") : QStringLiteral("☐"), this);
        check->setObjectName(QStringLiteral("cardCheck"));
        check->setStyleSheet(
            themedSheet(QStringLiteral("color: %1; font-size: @fontTitle;")).arg(m_data.ticked ? kGreen : kMuted));
        layout->addWidget(check);
    }
    auto* text = new QVBoxLayout;
    text->setSpacing(2);
    auto* first = new QHBoxLayout;
    auto* name = new QLabel(p.nameEn, this);
    name->setObjectName(QStringLiteral("cardName"));
    name->setStyleSheet(QStringLiteral("font-weight: 600;"));
    name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    first->addWidget(name, 1);
    first->addWidget(new SyncStatusBadge(db, p.id, this));
    auto* price = new QLabel(m_data.sellText, this);
    price->setObjectName(QStringLiteral("cardPrice"));
    price->setStyleSheet(QStringLiteral("font-weight: 600;"));
    first->addWidget(price);
    text->addLayout(first);
    auto* second = new QHBoxLayout;
    // Without a SKU the label is left out and the stock moves to the start of the line, where the
    // table would show a dash.
    if (p.sku && !p.sku->isEmpty()) {
        auto* sku = new QLabel(QStringLiteral("▦ ") + *p.sku, this);
        sku->setStyleSheet(QStringLiteral("color: palette(mid);"));
        second->addWidget(sku);
    }
    auto* stock = new QLabel(
        QStringLiteral("▣ ") + kv::t(QStringLiteral("stockWithCount"), {{QStringLiteral("count"), m_data.stockText}}), this);
    stock->setObjectName(QStringLiteral("cardStock"));
    stock->setStyleSheet(QStringLiteral("color: %1;").arg(m_data.lowStock ? kRed : kMuted));
    second->addWidget(stock);
    second->addStretch();
    text->addLayout(second);
    layout->addLayout(text, 1);
    if (m_data.onEdit || m_data.onSetActive) {
        auto* more = new QToolButton(this);
        more->setObjectName(QStringLiteral("cardMenu"));
        more->setText(QStringLiteral("⋮"));
        more->setAutoRaise(true);
        more->setPopupMode(QToolButton::InstantPopup);
        // setMenu doesn't take ownership, so the menu is made a child of its button and is deleted
        // with it.
        auto* menu = new QMenu(more);
        if (m_data.onEdit)
            menu->addAction(kv::t(QStringLiteral("edit")), this, [this] { m_data.onEdit(); });
        if (m_data.onSetActive) {
            const bool next = !p.isActive;
            menu->addAction(kv::t(next ? QStringLiteral("activate") : QStringLiteral("deactivate")), this,
                            [this, next] { m_data.onSetActive(next); });
        }
        more->setMenu(menu);
        layout->addWidget(more);
    }
}

// A click on the menu button is handled by that button and doesn't count as a tap on the card.
void ProductMobileCard::mouseReleaseEvent(QMouseEvent* event)
{
    const bool tapped = releasedInside(this, event);
    QFrame::mouseReleaseEvent(event);
    if (tapped)
        runTapCopy(m_data.onTap);
}
