/*
 * Draws the side panel of one product with two exchangeable bodies: the unit levels, or a compact
 * stock ledger. The panel keeps its header and tabs for life and rebuilds the body at each render,
 * so a change of product or tab updates the members first and renders afterwards. Opening the
 * ledger creates a new pane, which reads the movements in its constructor and keeps them as an
 * optional list. The pane then redraws from that list when its width crosses the breakpoint,
 * without another read. Database reads run directly in these calls, and their exceptions are
 * caught here.
 */
#include "features/catalogue/product_detail_panel.h"
#include "ui/theme/breakpoints.h"
#include "ui/theme/theme_colors.h"

#include "base/localization/translate.h"
#include "base/reference_labels.h"
#include "database/app_database.h"
#include "domain/stock/inventory_rules.h"
#include "features/catalogue/catalogue_queries.h"
#include "ui/state/stock_movement_meta.h"
#include "ui/widgets/layout_clearing.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QResizeEvent>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

const QString kGreen = themedSheet(QStringLiteral("@accent"));
const QString kRed = cssHex(tone::danger);

// The type's colour is used twice: opaque for the text and with alpha 31 of 255, about 12 percent,
// for the background.
QLabel* typeBadge(const QString& movementType, QWidget* parent)
{
    const StockMovementTypeMeta meta = stockMovementTypeMeta(movementType);
    auto* badge = new QLabel(meta.label, parent);
    badge->setObjectName(QStringLiteral("typeBadge"));
    const QColor c = QColor::fromRgba(meta.color);
    badge->setStyleSheet(QStringLiteral("color: %1; background: rgba(%2,%3,%4,31); border-radius: 3px; padding: 1px 5px;")
                             .arg(c.name())
                             .arg(c.red())
                             .arg(c.green())
                             .arg(c.blue()));
    // Maximum keeps the badge from growing beyond its text when the layout has room to spare.
    badge->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
    return badge;
}

// The colour goes into the style sheet as it is, so both a hex value and an expression such as
// palette(text) work.
QLabel* boldNumber(const QString& text, const QString& colour, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setStyleSheet(QStringLiteral("font-weight: bold; color: %1;").arg(colour));
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

} // namespace

QString ledgerFmtQty(std::optional<double> value)
{
    if (!value)
        return QStringLiteral("—");
    // Just an exactly whole value loses its decimals: 12.0 gives "12", 2.5 gives "2.50", and
    // 11.999 gives "12.00" because it is rounded after the test.
    if (std::isfinite(*value) && *value == std::trunc(*value))
        return QString::number(*value, 'f', 0);
    return QString::number(*value, 'f', 2);
}

QString ledgerFmtDate(const QDateTime& date)
{
    // The conversion comes before the date is taken, because the day can differ: 22:30 UTC on 31
    // March is already 1 April at UTC+3.
    const QDate day = date.toLocalTime().date();
    // Day and month are padded to two digits and the year loses its first two, so 5 March 2024
    // becomes 05/03/24.
    return QStringLiteral("%1/%2/%3")
        .arg(day.day(), 2, 10, QLatin1Char('0'))
        .arg(day.month(), 2, 10, QLatin1Char('0'))
        .arg(QString::number(day.year()).mid(2));
}

QList<StockLedgerLine> loadProductLedgerPane(AppDatabase& db, const QString& productId)
{
    // The balance has to be summed before the reversal. Movements of +10 and then -4 get the
    // balances 10 and 6, and the pane shows 6 above 10; summing the reversed list would give -4
    // and 6.
    QList<StockLedgerLine> lines = runningStockBalance(loadStockMovementSteps(db, productId));
    std::reverse(lines.begin(), lines.end());
    return lines;
}

ProductLedgerPane::ProductLedgerPane(Product product, std::shared_ptr<AppDatabase> db,
                                     std::function<void(const QString&)> navigate, QWidget* parent)
    : QFrame(parent)
    , m_product(std::move(product))
    , m_db(std::move(db))
    , m_navigate(std::move(navigate))
{
    setObjectName(QStringLiteral("productLedgerPane"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 8, 10, 8);
    auto* top = new QHBoxLayout;
    auto* title = new QLabel(kv::t(QStringLiteral("ledgerSalesPurchases")), this);
    title->setStyleSheet(themedSheet(QStringLiteral("font-weight: bold; color: palette(mid); font-size: @fontCaption;")));
    top->addWidget(title, 1);
    auto* link = new QToolButton(this);
    link->setObjectName(QStringLiteral("fullLedger"));
    link->setAutoRaise(true);
    link->setText(kv::t(QStringLiteral("fullLedger")) + QStringLiteral(" ↗"));
    link->setStyleSheet(QStringLiteral("color: %1;").arg(kGreen));
    // The id is read from m_product at the click, so the link follows a later setProduct.
    connect(link, &QToolButton::clicked, this, [this] {
        if (m_navigate)
            m_navigate(QStringLiteral("/products/") + m_product.id + QStringLiteral("/ledger"));
    });
    top->addWidget(link);
    layout->addLayout(top);
    auto* scroll = new QScrollArea(this);
    // The content follows the width of the viewport, which lets the column stretches in the rows
    // take effect.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* content = new QWidget(scroll);
    m_body = new QVBoxLayout(content);
    m_body->setContentsMargins(0, 0, 0, 0);
    m_body->setSpacing(0);
    scroll->setWidget(content);
    layout->addWidget(scroll, 1);
    // Loading comes last because it ends in a render, which needs m_body.
    load();
}

void ProductLedgerPane::setProduct(const Product& product)
{
    // The ids are compared before the assignment, as afterwards they would be equal. The same id
    // with changed fields is stored but neither read nor drawn again.
    const bool other = product.id != m_product.id;
    m_product = product;
    if (other)
        load();
}

void ProductLedgerPane::load()
{
    // Old lines are dropped before the read, so a failure cannot leave the movements of the
    // previous product on screen.
    m_lines.reset();
    if (m_db) {
        try {
            m_lines = loadProductLedgerPane(*m_db, m_product.id);
        } catch (const std::exception&) {
            // A failed read is not reported: the pane keeps showing that it loads.
        }
    }
    render();
}

void ProductLedgerPane::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    // Just a crossing of the breakpoint rebuilds the rows: going from 340 to 350 wide draws
    // nothing, going from 350 to 370 switches from cards to the table.
    const bool narrow = event->size().width() < breakpoint::pane;
    if (narrow != m_narrow) {
        // This is set before the render, which reads it to choose the layout.
        m_narrow = narrow;
        render();
    }
}

void ProductLedgerPane::render()
{
    // The rows are built from nothing each time, so whatever the last drawing put in the layout
    // has to go first.
    clearLayout(m_body);
    QWidget* host = m_body->parentWidget();
    const auto centred = [&](const QString& text, const QString& name) {
        auto* label = new QLabel(text, host);
        label->setObjectName(name);
        label->setAlignment(Qt::AlignCenter);
        label->setStyleSheet(QStringLiteral("color: palette(mid); padding: 20px;"));
        m_body->addWidget(label);
        m_body->addStretch();
    };
    // No list and an empty list are different states: the first shows the loading text, the second
    // says that there are no entries. This test must come first, since the code below dereferences
    // the optional.
    if (!m_lines) {
        centred(kv::t(QStringLiteral("loading")), QStringLiteral("ledgerLoading"));
        return;
    }
    if (m_lines->isEmpty()) {
        centred(kv::t(QStringLiteral("noLedgerEntries")), QStringLiteral("ledgerEmpty"));
        return;
    }
    if (!m_narrow) {
        auto* head = new QWidget(host);
        head->setObjectName(QStringLiteral("ledgerHead"));
        head->setAutoFillBackground(true);
        head->setBackgroundRole(QPalette::AlternateBase);
        auto* line = new QHBoxLayout(head);
        line->setContentsMargins(6, 4, 6, 4);
        // The numbers are the stretch factors of the columns. The rows below repeat 9, 10, 7, 7
        // and 8 with the same margins, so a change here must be made there as well or the headings
        // no longer line up.
        const std::tuple<const char*, int, bool> heads[]
            = {{"date", 9, false}, {"type", 10, false}, {"in", 7, true}, {"out", 7, true}, {"balance", 8, true}};
        for (const auto& [key, flex, right] : heads) {
            auto* label = new QLabel(kv::t(QString::fromLatin1(key)), head);
            label->setStyleSheet(themedSheet(QStringLiteral("font-weight: bold; color: palette(mid); font-size: @fontCaption;")));
            label->setAlignment((right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
            line->addWidget(label, flex);
        }
        m_body->addWidget(head);
    }
    int index = 0;
    for (const StockLedgerLine& entry : *m_lines) {
        auto* row = new QFrame(host);
        // The numbering starts at 0 with the newest movement and gives each row a distinct name
        // for the style selector below.
        row->setObjectName(QStringLiteral("ledgerLine_%1").arg(index++));
        // The id selector limits the border to the row itself; a bare rule would also reach the
        // labels inside it. The sheet is built from the object name, so the name has to be set
        // first.
        row->setStyleSheet(QStringLiteral("#%1 { border-bottom: 1px solid palette(midlight); }").arg(row->objectName()));
        // The date label is made before the branch because both layouts place it, the table first
        // in the line and the card at the right.
        auto* date = new QLabel(ledgerFmtDate(entry.date), row);
        date->setObjectName(QStringLiteral("date"));
        date->setStyleSheet(QStringLiteral("color: palette(mid);"));
        if (!m_narrow) {
            auto* line = new QHBoxLayout(row);
            line->setContentsMargins(6, 4, 6, 4);
            line->addWidget(date, 9);
            // The stretch after the badge fills the column, so the badge stays at the left in its
            // own width.
            auto* typeBox = new QHBoxLayout;
            typeBox->addWidget(typeBadge(entry.movementType, row));
            typeBox->addStretch();
            line->addLayout(typeBox, 10);
            QLabel* in = boldNumber(ledgerFmtQty(entry.qtyIn), kGreen, row);
            in->setObjectName(QStringLiteral("in"));
            line->addWidget(in, 7);
            QLabel* out = boldNumber(ledgerFmtQty(entry.qtyOut), kRed, row);
            out->setObjectName(QStringLiteral("out"));
            line->addWidget(out, 7);
            QLabel* balance = boldNumber(ledgerFmtQty(entry.balance), QStringLiteral("palette(text)"), row);
            balance->setObjectName(QStringLiteral("balance"));
            line->addWidget(balance, 8);
        } else {
            auto* card = new QVBoxLayout(row);
            card->setContentsMargins(6, 6, 6, 6);
            auto* first = new QHBoxLayout;
            first->addWidget(typeBadge(entry.movementType, row));
            first->addStretch();
            first->addWidget(date);
            card->addLayout(first);
            auto* second = new QHBoxLayout;
            // A card shows a single quantity, the incoming one if the entry has it and otherwise
            // the outgoing one, while the table fills a column for each.
            if (entry.qtyIn) {
                QLabel* in = boldNumber(kv::t(QStringLiteral("inPrefix"), {{QStringLiteral("qty"), ledgerFmtQty(entry.qtyIn)}}),
                                        kGreen, row);
                in->setObjectName(QStringLiteral("in"));
                second->addWidget(in);
            } else {
                QLabel* out = boldNumber(
                    kv::t(QStringLiteral("outPrefix"), {{QStringLiteral("qty"), ledgerFmtQty(entry.qtyOut)}}), kRed, row);
                out->setObjectName(QStringLiteral("out"));
                second->addWidget(out);
            }
            second->addStretch();
            QLabel* balance
                = boldNumber(kv::t(QStringLiteral("balPrefix"), {{QStringLiteral("qty"), ledgerFmtQty(entry.balance)}}),
                             QStringLiteral("palette(text)"), row);
            balance->setObjectName(QStringLiteral("balance"));
            second->addWidget(balance);
            card->addLayout(second);
        }
        m_body->addWidget(row);
    }
    // The stretch takes the spare height, so a few rows stay at the top instead of spreading out.
    m_body->addStretch();
}

// Builds the parts that stay, namely header, tabs and an empty body holder, and leaves the name,
// the tab styles and the body to render.
ProductDetailPanel::ProductDetailPanel(Product product, std::shared_ptr<AppDatabase> db, std::function<void()> onClose,
                                       std::function<void(const QString&)> navigate, QWidget* parent)
    : QFrame(parent)
    , m_product(std::move(product))
    , m_db(std::move(db))
    , m_onClose(std::move(onClose))
    , m_navigate(std::move(navigate))
{
    setObjectName(QStringLiteral("productDetailPanel"));
    setAutoFillBackground(true);
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);

    m_header = new QWidget(this);
    m_header->setAutoFillBackground(true);
    m_header->setBackgroundRole(QPalette::AlternateBase);
    auto* head = new QHBoxLayout(m_header);
    head->setContentsMargins(12, 8, 6, 8);
    auto* name = new QLabel(m_header);
    name->setObjectName(QStringLiteral("panelName"));
    name->setStyleSheet(QStringLiteral("font-weight: bold;"));
    // With Ignored the length of the name does not count for the width, so a long product name
    // cannot widen the panel.
    name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    head->addWidget(name, 1);
    auto* close = new QToolButton(m_header);
    close->setObjectName(QStringLiteral("closePanel"));
    close->setAutoRaise(true);
    close->setText(QStringLiteral("✕"));
    connect(close, &QToolButton::clicked, this, [this] {
        if (m_onClose)
            m_onClose();
    });
    head->addWidget(close);
    m_layout->addWidget(m_header);

    auto* tabs = new QHBoxLayout;
    tabs->setContentsMargins(10, 8, 10, 8);
    tabs->setSpacing(8);
    m_unitsTab = new QToolButton(this);
    m_unitsTab->setObjectName(QStringLiteral("unitsTab"));
    m_unitsTab->setText(kv::t(QStringLiteral("units")));
    m_ledgerTab = new QToolButton(this);
    m_ledgerTab->setObjectName(QStringLiteral("ledgerTab"));
    m_ledgerTab->setText(kv::t(QStringLiteral("ledger")));
    // Equal stretch and an expanding policy give the two tabs the same share of the width.
    for (QToolButton* tab : {m_unitsTab, m_ledgerTab}) {
        tab->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        tab->setMinimumHeight(30);
        tabs->addWidget(tab, 1);
    }
    connect(m_unitsTab, &QToolButton::clicked, this, [this] { setShowLedger(false); });
    connect(m_ledgerTab, &QToolButton::clicked, this, [this] { setShowLedger(true); });
    m_layout->addLayout(tabs);
    m_bodyHolder = new QWidget(this);
    // Constructing the layout with the holder as parent installs it there, which is how the next
    // line and render reach it through layout().
    new QVBoxLayout(m_bodyHolder);
    m_bodyHolder->layout()->setContentsMargins(0, 0, 0, 0);
    m_layout->addWidget(m_bodyHolder, 1);
    // This must follow the creation of the holder and both tabs, as render uses them all.
    render();
}

void ProductDetailPanel::setProduct(const Product& product)
{
    // The tab is reset just for a different id. An update of the same product keeps the open tab,
    // but the render below still rebuilds its body, so an open ledger is read again.
    if (product.id != m_product.id) {
        m_showLedger = false;
        m_ledger = nullptr;
    }
    m_product = product;
    render();
}

void ProductDetailPanel::setShowLedger(bool show)
{
    // A click on the active tab ends here and causes no new read.
    if (show == m_showLedger)
        return;
    m_showLedger = show;
    // Leaving the ledger drops it: opening it again reads the movements afresh.
    m_ledger = nullptr;
    render();
}

void ProductDetailPanel::render()
{
    // The label is found by the object name given in the constructor, so the two strings must stay
    // equal.
    m_header->findChild<QLabel*>(QStringLiteral("panelName"))->setText(m_product.nameEn);
    const auto tabStyle = [](bool active) {
        return active
            ? themedSheet(QStringLiteral("QToolButton { color: @accent; background: rgba(16,185,129,36); border: 1px solid "
                                         "rgba(16,185,129,128); border-radius: 4px; font-weight: bold; }"))
            : QStringLiteral("QToolButton { color: palette(mid); background: palette(alternate-base); border: 1px "
                             "solid palette(midlight); border-radius: 4px; font-weight: bold; }");
    };
    m_unitsTab->setStyleSheet(tabStyle(!m_showLedger));
    m_ledgerTab->setStyleSheet(tabStyle(m_showLedger));
    QLayout* body = m_bodyHolder->layout();
    clearLayout(body);
    if (m_showLedger) {
        // The pane reads and draws itself while it is constructed, so no load call follows.
        m_ledger = new ProductLedgerPane(m_product, m_db, m_navigate, m_bodyHolder);
        body->addWidget(m_ledger);
    } else {
        auto* scroll = new QScrollArea(m_bodyHolder);
        scroll->setObjectName(QStringLiteral("unitsBody"));
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        // The scroll area takes ownership of the content, which is created without a parent.
        scroll->setWidget(unitLevelSections());
        body->addWidget(scroll);
    }
}

QWidget* ProductDetailPanel::unitLevelSections()
{
    const ProductUnits units{m_product.unitId, m_product.unit2Id, m_product.unit2Factor, m_product.unit3Id,
                             m_product.unit3Factor};
    const QList<UnitLevel> levels = unitHierarchy(units);
    // Levels without a unit add no id, so a product without units skips the read below.
    QStringList ids;
    for (const UnitLevel& level : levels)
        if (level.unitId)
            ids << *level.unitId;
    // One small read keyed by at most three ids; none at all without a unit.
    if (!ids.isEmpty() && m_db) {
        try {
            // The map is replaced after the read has succeeded; an exception leaves it as it was.
            m_unitNames = loadUnitNames(*m_db, ids);
        } catch (const std::exception&) {
            // The names of the last read stay on screen.
        }
    }
    // A level without a unit gives a dash, and an id that is not in the map gives the loading
    // text.
    const auto nameOf = [this](const UnitLevel& level) {
        if (!level.unitId)
            return QStringLiteral("—");
        const auto it = m_unitNames.constFind(*level.unitId);
        return it == m_unitNames.cend() ? kv::t(QStringLiteral("loading")) : *it;
    };
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(12, 4, 12, 12);
    column->setSpacing(14);
    for (qsizetype i = 0; i < levels.size(); ++i) {
        const UnitLevel& level = levels[i];
        auto* section = new QWidget(content);
        // Names and titles count from 1, while the index i counts from 0.
        section->setObjectName(QStringLiteral("unitLevel_%1").arg(i + 1));
        auto* lines = new QVBoxLayout(section);
        lines->setContentsMargins(0, 0, 0, 0);
        lines->setSpacing(3);
        auto* title = new QLabel(kv::t(QStringLiteral("unitLevelN"), {{QStringLiteral("n"), QString::number(i + 1)}}), section);
        title->setStyleSheet(themedSheet(QStringLiteral("font-size: @fontCaption; font-weight: bold; color: palette(mid);")));
        lines->addWidget(title);
        auto* name = new QLabel(nameOf(level), section);
        name->setObjectName(QStringLiteral("unitName"));
        lines->addWidget(name);
        const QString muted = themedSheet(QStringLiteral("font-size: @fontCaption; color: palette(mid);"));
        // The first level has nothing to be compared with. The others are measured against level
        // one, not against the level just above: with factors 120, 12 and 1 the second level shows
        // 120 / 12 = 10 and the third 120 / 1 = 120.
        if (i > 0 && level.unitId) {
            auto* per = new QLabel(kv::t(QStringLiteral("unitPerPrevious"),
                                         {{QStringLiteral("unit"), nameOf(levels[0])},
                                          {QStringLiteral("n"), formatUnitQty(levels[0].factor / level.factor)},
                                          {QStringLiteral("next"), nameOf(level)}}),
                                   section);
            per->setObjectName(QStringLiteral("unitPer"));
            per->setStyleSheet(muted);
            lines->addWidget(per);
        }
        // The last level is named as the base unit. With a single level that is also the first
        // one, which then has the base line but no ratio line.
        if (i == levels.size() - 1 && level.unitId) {
            auto* base
                = new QLabel(kv::t(QStringLiteral("unitHierarchyBase"), {{QStringLiteral("unit"), nameOf(level)}}), section);
            base->setObjectName(QStringLiteral("unitBase"));
            base->setStyleSheet(muted);
            lines->addWidget(base);
        }
        column->addWidget(section);
    }
    column->addStretch();
    return content;
}
