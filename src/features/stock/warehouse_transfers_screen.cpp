/*
 * Draws a two-pane stock transfer screen: a filterable, paged list on one side and, on the other,
 * a transfer's detail, a form for a new transfer or a placeholder. What is shown comes from
 * m_state; handlers change that state first and then redraw the part it affects, so widgets can be
 * thrown away and rebuilt without losing input. Reads go through readers whose callbacks store the
 * answer in m_state and redraw, while adding a product, creating and cancelling use m_db directly.
 * rebuild() lays out the panes and then calls rebuildList() and rebuildRight(), which fill them
 * and do nothing when their pane is absent. Redraws that would remove the widget now handling a
 * click are mostly queued until its handler has returned.
 */
#include "features/stock/warehouse_transfers_screen.h"

#include "base/localization/translate.h"
#include "database/app_database.h"
#include "features/stock/stock_ui_parts.h"
#include "ui/state/list_frame_reader.h"
#include "ui/theme/breakpoints.h"
#include "ui/theme/theme_colors.h"
#include "ui/widgets/app_notify.h"
#include "ui/widgets/confirm_delete.h"
#include "ui/widgets/elided_label.h"
#include "ui/widgets/layout_clearing.h"
#include "ui/widgets/list_frame.h"
#include "ui/widgets/list_pager.h"
#include "ui/widgets/responsive_header_bar.h"
#include "ui/widgets/tap_frame.h"
#include "ui/widgets/transfer_filter_field.h"
#include "ui/widgets/transfer_table_header.h"

#include <QCalendarWidget>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDoubleValidator>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {
namespace warehouse_transfers_screen {

const QString kGreen = themedSheet(QStringLiteral("@accent"));

QLabel* label(const QString& text, QWidget* parent, qreal pointSize = 0, bool bold = false, const QString& colour = {})
{
    QLabel* l = plainLabel(text, parent, pointSize, bold, colour);
    l->setTextFormat(Qt::AutoText);
    return l;
}

// The text takes the full colour and the background a translucent tint of it, so one colour
// argument is enough for a readable pair.
QLabel* chip(const QString& text, const QColor& colour, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(QStringLiteral("statusChip"));
    QFont f = l->font();
    f.setPointSizeF(10);
    f.setWeight(QFont::DemiBold);
    l->setFont(f);
    l->setStyleSheet(QStringLiteral("QLabel { color: %1; background: %2; border-radius: 4px; padding: 1px 6px; }")
                         .arg(colour.name(), rgba(colour, 38)));
    // Keeps the chip at its size hint; without this a layout could stretch the tinted background
    // across the free space.
    l->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return l;
}

QToolButton* iconButton(const QString& glyph, const QString& name, bool filled, QWidget* parent)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(glyph);
    b->setFixedSize(28, 28);
    b->setStyleSheet(filled ? themedSheet(
                         QStringLiteral("QToolButton { background: @accent; color: white; border: none; border-radius: 6px; }"))
                            : QStringLiteral("QToolButton { background: transparent; border: 1px solid palette(midlight); "
                                             "border-radius: 6px; }"));
    return b;
}

// Only the primary style has a disabled look, a paler fill. The create button relies on it,
// because refillLines() and chooseDestination() switch it on and off.
QPushButton* smallButton(const QString& text, const QString& name, bool primary, QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setMinimumHeight(28);
    b->setStyleSheet(
        primary ? themedSheet(QStringLiteral("QPushButton { background: @accent; color: white; border: none; border-radius: 6px; "
                                             "padding: 0 10px; } QPushButton:disabled { background: rgba(16,185,129,102); }"))
                : QStringLiteral("QPushButton { background: palette(alternate-base); color: palette(text); "
                                 "border: 1px solid palette(midlight); border-radius: 6px; padding: 0 10px; }"));
    return b;
}

// The name serves both as object name and as the selector in the style sheet, so it has to be a
// valid style sheet identifier. Selecting by name keeps the border on this frame alone: QLabel
// derives from QFrame, so a plain QFrame rule would put a border around each label inside as well.
QFrame* borderedBox(const QString& name, const ThemeColors& colors, QWidget* parent)
{
    auto* box = new QFrame(parent);
    box->setObjectName(name);
    box->setStyleSheet(QStringLiteral("QFrame#%1 { background: %2; border: 1px solid %3; border-radius: 8px; }")
                           .arg(name, colors.surface.name(), colors.border.name()));
    return box;
}

// The toolkit's date picker over 2020 to 2030; none when closed without a choice.
std::optional<QDate> pickDay(QWidget* parent, const QDate& initial)
{
    return pickCalendarDay(parent, initial, QDate(2020, 1, 1), QDate(2030, 1, 1));
}

// Keeps the order of the input, so comparing two results with == also reports a difference when
// the same warehouses come back in another order. reload() uses this to decide how much to redraw.
QStringList warehouseIds(const QList<Warehouse>& warehouses)
{
    QStringList ids;
    for (const Warehouse& w : warehouses)
        ids.append(w.id);
    return ids;
}

// Gives day, month and year with leading zeros, so 5 March 2024 reads 05/03/2024, and a dash when
// no day is set.
QString dayText(const std::optional<QDate>& day)
{
    return day ? day->toString(QStringLiteral("dd/MM/yyyy")) : QStringLiteral("—");
}

} // namespace warehouse_transfers_screen
} // namespace

// The starting value is shown with two decimals, so 2.5 appears as 2.50. It is set by the base
// constructor, before the signal is connected, so the callback is not run for it. Later changes
// arrive as raw text, one call per change and possibly half typed or empty, which leaves the
// parsing to the receiver.
NumInput::NumInput(double initial, std::function<void(const QString& text)> onChanged, QWidget* parent)
    : QLineEdit(QString::number(initial, 'f', 2), parent)
{
    setObjectName(QStringLiteral("numInput"));
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setFixedHeight(32);
    setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    setStyleSheet(themedSheet(
        QStringLiteral("QLineEdit { border: none; border-bottom: 1px solid palette(midlight); background: transparent; } "
                       "QLineEdit:focus { border-bottom: 1px solid @accent; }")));
    connect(this, &QLineEdit::textChanged, this, [onChanged = std::move(onChanged)](const QString& text) {
        // An empty std::function throws when called, so a field created without a callback must be
        // caught here.
        if (onChanged)
            onChanged(text);
    });
}

// Takes one of two shapes. With no option or a single one there is nothing to choose, so a muted
// label is shown, the constructor returns early and onChanged is never called. With two or more, a
// combo box is built.
UnitPicker::UnitPicker(const QList<UnitOption>& options, const std::optional<UnitOption>& chosen,
                       std::function<void(const UnitOption&)> onChanged, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("unitPicker"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    if (options.size() < 2) {
        m_label = new QLabel(options.isEmpty() ? QStringLiteral("—") : options.constFirst().name, this);
        m_label->setStyleSheet(QStringLiteral("color: %1;").arg(ThemeColors::of(parent).muted.name()));
        row->addWidget(m_label);
        return;
    }
    m_combo = new QComboBox(this);
    m_combo->setFixedHeight(32);
    // The first option stays current when nothing was chosen or the chosen unit is not among the
    // options. With options A, B, C and B chosen, the loop ends with 1; with an unknown unit it
    // ends with 0. The callback is not told about this preselection.
    int current = 0;
    for (int i = 0; i < options.size(); ++i) {
        m_combo->addItem(options[i].name);
        if (chosen && options[i] == *chosen)
            current = i;
    }
    m_combo->setCurrentIndex(current);
    // The activated signal comes from the user's choice and not from setCurrentIndex(), so
    // building the picker does not report a change. The options are captured by value because the
    // list passed to the constructor is a reference that may be gone by the time of a click.
    connect(m_combo, &QComboBox::activated, this, [options, onChanged = std::move(onChanged)](int index) {
        if (onChanged && index >= 0 && index < options.size())
            onChanged(options[index]);
    });
    row->addWidget(m_combo);
}

// The environment is moved into m_env first, so the members after it read from m_env and not from
// the parameter. They depend on m_env being declared ahead of them in the class, since C++
// initialises members in order of declaration. m_db may be null, and the methods that need it test
// for that.
WarehouseTransfersScreen::WarehouseTransfersScreen(StockEnvironment env, QWidget* parent)
    : QWidget(parent)
    , m_env(std::move(env))
    , m_rights(m_env.permissions, kModule)
    , m_db(m_env.openDatabase())
    , m_state(m_env.now())
{
    setObjectName(QStringLiteral("warehouseTransfersScreen"));
    // The register has no search of its own: its panel filters on apply.
    m_frame = std::make_unique<ListFrame>(this, QStringLiteral("transferSearchField"), QString());
    m_frame->listLayout()->setContentsMargins(12, 12, 12, 12);
    // Read on demand: apply, reset, a page, a create or a cancel asks again.
    m_reader = std::make_unique<ListFrameReader>(this, m_db, QSet<QString>{}, [] {});
    // The loop runs over the addresses of the two pointer members so that it can assign them,
    // giving both readers the same set-up. The screen is their parent and so destroys them. One
    // serves transfer details, the other the form's choices and the stock of the source warehouse.
    for (BackgroundReader** side : {&m_detailReader, &m_formReader}) {
        *side = new BackgroundReader(this);
        (*side)->readFrom(m_db, BackgroundReader::WithoutWorker::inPlace);
    }
    // Drawing comes first so that the list pane exists when the page read by reload() arrives.
    // Without a database reload() returns at once and the screen stays as drawn here.
    rebuild();
    reload();
}

// Defined here, where the included headers give the full types that the unique_ptr members need in
// order to delete what they hold.
WarehouseTransfersScreen::~WarehouseTransfersScreen() = default;

// Settles the layout for a screen that is shown before a resize has done so. m_layoutKnown is
// shared with resizeEvent(): whichever event comes first forces one redraw, even if the narrow
// flag already happens to match.
void WarehouseTransfersScreen::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    const bool narrow = width() < kNarrowBelow;
    if (!m_layoutKnown || narrow != m_state.narrow()) {
        m_layoutKnown = true;
        m_state.setNarrow(narrow);
        rebuild();
    }
}

// Redraws only when the width crosses kNarrowBelow, so dragging a window edge does not recreate
// the widgets at each step. A width equal to kNarrowBelow counts as wide. What the user has typed
// survives the redraw because the form is filled again from m_state.
void WarehouseTransfersScreen::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const bool narrow = event->size().width() < kNarrowBelow;
    if (!m_layoutKnown || narrow != m_state.narrow()) {
        m_layoutKnown = true;
        m_state.setNarrow(narrow);
        rebuild();
    }
}

// Replaces the whole content with one of three layouts: both panes side by side when wide, the
// list alone when narrow with showList(), or otherwise the right pane under a menu button. The
// panes are created empty and filled at the end. Call it when the layout or the filter panel has
// to change; for new data alone rebuildList() or rebuildRight() is enough.
void WarehouseTransfersScreen::rebuild()
{
    using namespace warehouse_transfers_screen;
    QVBoxLayout* content
        = m_frame->beginContent(m_state.narrow() ? QStringLiteral("transfersNarrow") : QStringLiteral("transfersWide"));
    m_body = content->parentWidget();

    // Creates the empty right pane and points m_rightHost and m_rightLayout at it, which is where
    // rebuildRight() draws. Both layouts that have a right pane go through here, so the two
    // members change together.
    auto makeRight = [this](QWidget* parent) {
        m_rightHost = new QWidget(parent);
        m_rightHost->setObjectName(QStringLiteral("transferRightPane"));
        m_rightLayout = new QVBoxLayout(m_rightHost);
        m_rightLayout->setContentsMargins(0, 0, 0, 0);
        return m_rightHost.data();
    };

    if (!m_state.narrow()) {
        // The list keeps its width and the right pane takes the rest.
        auto* row = new QHBoxLayout;
        row->setSpacing(12);
        row->addWidget(buildLeft(false));
        row->addWidget(makeRight(m_body), 1);
        content->addLayout(row, 1);
    } else if (m_state.showList()) {
        content->addWidget(buildLeft(true), 1);
        // This layout has no right pane. Clearing both pointers makes rebuildRight() return early
        // instead of drawing into a pane from the previous layout.
        m_rightHost = nullptr;
        m_rightLayout = nullptr;
    } else {
        auto* menu = iconButton(QStringLiteral("☰"), QStringLiteral("openListButton"), true, m_body);
        connect(menu, &QToolButton::clicked, this, [this] {
            m_state.setShowList(true);
            rebuild();
        });
        content->addWidget(menu, 0, Qt::AlignLeft);
        content->addWidget(makeRight(m_body), 1);
    }
    m_frame->endContent();
    // Both calls are made in each layout; the one whose pane is missing returns without drawing.
    rebuildList();
    rebuildRight();
}

// Builds the panel around the list: title, add button, filters and an empty host for the rows. The
// narrow form gets a back button that leads to the right pane and fills the width, while the wide
// form is fixed at kLeftWidth.
QWidget* WarehouseTransfersScreen::buildLeft(bool narrow)
{
    using namespace warehouse_transfers_screen;
    const ThemeColors colors = ThemeColors::of(this);
    QFrame* panel = borderedBox(QStringLiteral("transferListPanel"), colors, m_body);
    if (!narrow)
        panel->setFixedWidth(kLeftWidth);
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(10, 10, 10, 10);
    column->setSpacing(8);

    auto* header = new QHBoxLayout;
    header->setSpacing(6);
    if (narrow) {
        auto* back = iconButton(QStringLiteral("←"), QStringLiteral("closeListButton"), false, panel);
        connect(back, &QToolButton::clicked, this, [this] {
            m_state.setShowList(false);
            rebuild();
        });
        header->addWidget(back);
    }
    header->addWidget(label(QStringLiteral("⇄"), panel, 13, true, kGreen));
    ListFrameHeader parts;
    parts.name = QStringLiteral("transferListHeader");
    parts.title = tr_("stockTransfers");
    parts.titleName = QStringLiteral("transferListTitle");
    parts.search = false;
    // The button is left out altogether, not disabled, when the user lacks the right to add.
    if (m_rights.can(PermAction::add)) {
        auto* add = iconButton(QStringLiteral("+"), QStringLiteral("addTransferButton"), true, panel);
        connect(add, &QToolButton::clicked, this, &WarehouseTransfersScreen::openCreate);
        parts.actions.append(add);
    }
    header->addWidget(m_frame->header(parts, panel), 1);
    column->addLayout(header);
    column->addWidget(buildFilters(panel));

    // The rows live in a host of their own so that rebuildList() can clear and refill them while
    // the filter controls above keep their widgets.
    m_listHost = new QWidget(panel);
    m_listHost->setObjectName(QStringLiteral("transferList"));
    m_listLayout = new QVBoxLayout(m_listHost);
    m_listLayout->setContentsMargins(0, 0, 0, 0);
    m_listLayout->setSpacing(0);
    column->addWidget(m_listHost, 1);
    return panel;
}

// A missing day is shown as a muted dash and a chosen one in the normal text colour. The caller
// connects the click and, after a choice, has to update text and colour itself, as the button
// holds no date.
QPushButton* WarehouseTransfersScreen::dateButton(const std::optional<QDate>& day, QWidget* parent)
{
    using namespace warehouse_transfers_screen;
    auto* button = new QPushButton(dayText(day), parent);
    button->setFlat(true);
    button->setStyleSheet(QStringLiteral("QPushButton { text-align: left; border: none; background: transparent; color: %1; }")
                              .arg(day ? ThemeColors::of(this).text.name() : ThemeColors::of(this).muted.name()));
    return button;
}

// The controls write each choice to m_state at once, but the list is read again only on apply or
// reset. As the initial values are taken from m_state too, choices not yet applied are still there
// after a redraw.
QWidget* WarehouseTransfersScreen::buildFilters(QWidget* parent)
{
    using namespace warehouse_transfers_screen;
    const ThemeColors colors = ThemeColors::of(this);
    auto* block = new QFrame(parent);
    block->setObjectName(QStringLiteral("transferFilters"));
    block->setStyleSheet(
        QStringLiteral("QFrame#transferFilters { background: %1; border-radius: 6px; }").arg(colors.surfaceAlt.name()));
    auto* column = new QVBoxLayout(block);
    column->setContentsMargins(8, 8, 8, 8);
    column->setSpacing(6);
    column->addWidget(label(QStringLiteral("⚲ ") + tr_("filters"), block, 11, true));

    auto* dates = new QHBoxLayout;
    // Builds the from and the to field with the same code; isFrom selects which date of the state
    // is read and written. The click handler captures by value what it needs, since this lambda
    // and its variables are gone when the button is pressed.
    const auto dateField = [this, block](const char* key, bool isFrom) {
        const std::optional<QDate> day = isFrom ? m_state.filterFrom() : m_state.filterTo();
        QPushButton* button = dateButton(day, block);
        button->setObjectName(isFrom ? QStringLiteral("filterFromButton") : QStringLiteral("filterToButton"));
        // The picker runs its own loop: the list may be drawn anew, and the button gone, when it returns.
        connect(button, &QPushButton::clicked, this, [this, button = QPointer<QPushButton>(button), isFrom] {
            // The screen itself can be destroyed while the picker's loop runs, so this guard is
            // tested before any member is touched again.
            QPointer<WarehouseTransfersScreen> alive(this);
            const std::optional<QDate> current = isFrom ? m_state.filterFrom() : m_state.filterTo();
            const auto picked = pickDay(this, current.value_or(m_env.now().date()));
            if (!alive || !picked)
                return;
            if (isFrom)
                m_state.setFilterFrom(*picked);
            else
                m_state.setFilterTo(*picked);
            // The state already holds the new date at this point, so the choice is kept even when
            // the button that opened the picker no longer exists.
            if (!button)
                return;
            button->setText(dayText(picked));
            button->setStyleSheet(QStringLiteral("QPushButton { text-align: left; border: none; background: transparent; color: %1; }")
                                      .arg(ThemeColors::of(this).text.name()));
        });
        return new TransferFilterField(tr_(key), button, block);
    };
    dates->addWidget(dateField("from", true));
    dates->addWidget(dateField("to", false));
    column->addLayout(dates);

    auto* warehouse = new QComboBox(block);
    warehouse->setObjectName(QStringLiteral("filterWarehouseCombo"));
    // This first entry carries no data. itemData() then returns an invalid QVariant, which the
    // handler below turns into an empty optional, meaning no restriction by warehouse.
    warehouse->addItem(tr_("allWarehouses"));
    for (const Warehouse& w : m_state.warehouses()) {
        warehouse->addItem(w.nameEn, w.id);
        // The entry just added is the last one, hence count() - 1. With two warehouses and the
        // second one filtered, count() is 3 after adding it and index 2 is selected. With no
        // filter nothing matches and the first entry stays current.
        if (m_state.filterWarehouseId() == w.id)
            warehouse->setCurrentIndex(warehouse->count() - 1);
    }
    connect(warehouse, &QComboBox::activated, this, [this, warehouse](int index) {
        const QVariant id = warehouse->itemData(index);
        m_state.setFilterWarehouseId(id.isValid() ? std::optional<QString>(id.toString()) : std::nullopt);
    });
    column->addWidget(new TransferFilterField(tr_("warehouse"), warehouse, block));

    auto* status = new QComboBox(block);
    status->setObjectName(QStringLiteral("filterStatusCombo"));
    status->addItem(tr_("allStatuses"));
    // Each key is used twice: translated for display, and stored untranslated as the entry's data.
    // The filter therefore holds the same value in every interface language.
    for (const char* key : {"completed", "cancelled", "pending"}) {
        status->addItem(tr_(key), QString::fromLatin1(key));
        if (m_state.filterStatus() == QString::fromLatin1(key))
            status->setCurrentIndex(status->count() - 1);
    }
    connect(status, &QComboBox::activated, this, [this, status](int index) {
        const QVariant value = status->itemData(index);
        m_state.setFilterStatus(value.isValid() ? std::optional<QString>(value.toString()) : std::nullopt);
    });
    column->addWidget(new TransferFilterField(tr_("status"), status, block));

    auto* buttons = new QHBoxLayout;
    auto* apply = smallButton(QStringLiteral("⚲ ") + tr_("apply"), QStringLiteral("applyFiltersButton"), true, block);
    auto* reset = smallButton(QStringLiteral("↻ ") + tr_("reset"), QStringLiteral("resetFiltersButton"), false, block);
    connect(apply, &QPushButton::clicked, this, &WarehouseTransfersScreen::applyFilters);
    connect(reset, &QPushButton::clicked, this, &WarehouseTransfersScreen::resetFilters);
    buttons->addWidget(apply);
    buttons->addWidget(reset);
    column->addLayout(buttons);
    return block;
}

// Refills the list host from m_state and reads nothing itself. It shows one of three things: a
// loading mark, a note that there are no transfers, or the current page of rows with a pager. It
// returns early when the list pane has not been built.
void WarehouseTransfersScreen::rebuildList()
{
    using namespace warehouse_transfers_screen;
    if (!m_listLayout)
        return;
    clearLayout(m_listLayout);
    const ThemeColors colors = ThemeColors::of(this);
    // Tested before the rows, so that a read still under way does not show the note for an empty
    // list.
    if (m_state.loading()) {
        m_listLayout->addWidget(centredNote(QStringLiteral("…"), QStringLiteral("transferListLoading"), m_listHost));
        return;
    }
    if (m_state.rows().isEmpty()) {
        m_listLayout->addWidget(centredNote(tr_("noTransfersYet"), QStringLiteral("noTransfersNote"), m_listHost));
        return;
    }
    const PageSlice<TransferListRow>& slice = m_state.paged();
    auto* scroll = new QScrollArea(m_listHost);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* list = new QWidget(scroll);
    auto* lines = new QVBoxLayout(list);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(0);
    for (const TransferListRow& row : slice.rows) {
        // Compared by id, so the mark still finds its row after a new read has replaced the row
        // objects.
        const bool selected = m_state.selected() && m_state.selected()->id == row.transfer.id;
        // The tap handler outlives this loop, and a later page can replace the rows in the state.
        // It therefore captures a copy of the transfer and no reference into the slice.
        const WarehouseTransfer transfer = row.transfer;
        auto* frame = new TapFrame([this, transfer] { openTransfer(transfer); }, list);
        frame->setObjectName(QStringLiteral("transferRow"));
        frame->setProperty("transferId", transfer.id);
        frame->setProperty("selected", selected);
        frame->setStyleSheet(
            selected ? themedSheet(QStringLiteral("QFrame#transferRow { background: %1; border-left: 2px solid @accent; "
                                                  "border-bottom: 1px solid %2; }"))
                           .arg(colors.surfaceAlt.name(), colors.border.name())
                     : QStringLiteral("QFrame#transferRow { border-bottom: 1px solid %1; }").arg(colors.border.name()));
        auto* column = new QVBoxLayout(frame);
        column->setContentsMargins(8, 6, 8, 6);
        column->setSpacing(2);
        auto* top = new QHBoxLayout;
        auto* number = new ElidedLabel(WarehouseTransfersState::transferNo(transfer), frame);
        QFont numberFont = number->font();
        numberFont.setPointSizeF(11);
        numberFont.setWeight(QFont::Medium);
        number->setFont(numberFont);
        top->addWidget(number, 1);
        // A status without a colour of its own comes back with an empty string and is drawn in the
        // muted colour; the detail header follows the same rule.
        const TransferStatusMeta meta = WarehouseTransfersState::statusMeta(transfer.status);
        top->addWidget(chip(meta.label, meta.colour.isEmpty() ? colors.muted : QColor(meta.colour), frame));
        column->addLayout(top);
        auto* route = new ElidedLabel(row.fromName + QStringLiteral("  →  ") + row.toName, frame);
        route->setStyleSheet(QStringLiteral("color: %1;").arg(colors.muted.name()));
        column->addWidget(route);
        column->addWidget(
            label(WarehouseTransfersState::shortDate(transfer.transferDate) + QStringLiteral(" · ")
                      + kv::t(QStringLiteral("itemsCount"), {{QStringLiteral("count"), QString::number(row.itemCount)}}),
                  frame, 9, false, colors.muted.name()));
        lines->addWidget(frame);
    }
    // Takes up the spare height so that a short page stays at the top with rows at their natural
    // height.
    lines->addStretch();
    scroll->setWidget(list);
    m_listLayout->addWidget(scroll, 1);
    // The pager can be null, in which case the list simply ends with the rows. Choosing a page
    // goes through setPage(), which reads that page.
    if (ListPager* pager = ListFrame::pager(
            slice, [this](int page) { setPage(page); }, m_listHost)) {
        pager->setObjectName(QStringLiteral("transferPager"));
        m_listLayout->addWidget(pager);
    }
}

// Shared by the empty and loading states of both panes and by the item table. The name is set as
// the object name, so each use can be told apart.
QWidget* WarehouseTransfersScreen::centredNote(const QString& text, const QString& name, QWidget* parent)
{
    using namespace warehouse_transfers_screen;
    auto* note = label(text, parent, 12, false, ThemeColors::of(this).muted.name());
    note->setObjectName(name);
    note->setAlignment(Qt::AlignCenter);
    note->setWordWrap(true);
    return note;
}

// Redraws the right pane by a fixed order of precedence: the create form, then the detail of a
// selected transfer whose lines have arrived, then the loading note or the placeholder. It returns
// early when the current layout has no right pane.
void WarehouseTransfersScreen::rebuildRight()
{
    using namespace warehouse_transfers_screen;
    if (!m_rightLayout)
        return;
    clearLayout(m_rightLayout);
    // These widgets belong to the form that has just been cleared. Resetting the pointers lets
    // refillResults(), refillLines() and chooseDestination() see that there is no form, for
    // example when stock arrives after the form was closed. buildCreateForm() sets them again.
    m_resultsBox = nullptr;
    m_linesBox = nullptr;
    m_searchField = nullptr;
    m_destinationCombo = nullptr;
    m_createButton = nullptr;
    const ThemeColors colors = ThemeColors::of(this);
    if (m_state.creating()) {
        m_rightLayout->addWidget(buildCreateForm(m_rightHost));
        return;
    }
    // A transfer can be selected while its lines are still being read. It then falls through to
    // the loading note, so its header is not shown above an item table that has not been filled
    // yet.
    if (m_state.selected() && !m_state.loadingDetail()) {
        m_rightLayout->addWidget(buildDetail(m_rightHost));
        return;
    }
    QFrame* box = borderedBox(QStringLiteral("transferPlaceholder"), colors, m_rightHost);
    auto* column = new QVBoxLayout(box);
    column->addStretch();
    if (m_state.loadingDetail()) {
        column->addWidget(centredNote(tr_("loadingTransferDetails"), QStringLiteral("loadingDetailNote"), box));
    } else {
        auto* icon = label(QStringLiteral("⇄"), box, 40, false, colors.border.name());
        icon->setAlignment(Qt::AlignCenter);
        column->addWidget(icon);
        column->addWidget(centredNote(tr_("selectTransferOrCreate"), QStringLiteral("selectTransferNote"), box));
    }
    column->addStretch();
    m_rightLayout->addWidget(box);
}

// Needs a selected transfer, as the optional is dereferenced without a test; rebuildRight() calls
// it only after checking. The header comes from the transfer itself, the item table from the lines
// that openTransfer() had read.
QWidget* WarehouseTransfersScreen::buildDetail(QWidget* parent)
{
    using namespace warehouse_transfers_screen;
    const ThemeColors colors = ThemeColors::of(this);
    const WarehouseTransfer transfer = *m_state.selected();
    QFrame* box = borderedBox(QStringLiteral("transferDetail"), colors, parent);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* header = new QFrame(box);
    header->setObjectName(QStringLiteral("transferDetailHeader"));
    header->setStyleSheet(
        QStringLiteral("QFrame#transferDetailHeader { border-bottom: 1px solid %1; }").arg(colors.border.name()));
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(14, 10, 14, 10);
    auto* titles = new QVBoxLayout;
    auto* number = label(WarehouseTransfersState::transferNo(transfer), header, 15, true);
    number->setObjectName(QStringLiteral("detailTransferNo"));
    titles->addWidget(number);
    titles->addWidget(label(WarehouseTransfersState::shortDate(transfer.transferDate), header, 11, false, colors.muted.name()));
    headerRow->addLayout(titles, 1);
    const TransferStatusMeta meta = WarehouseTransfersState::statusMeta(transfer.status);
    QLabel* status = chip(meta.label, meta.colour.isEmpty() ? colors.muted : QColor(meta.colour), header);
    status->setObjectName(QStringLiteral("detailStatusChip"));
    headerRow->addWidget(status, 0, Qt::AlignVCenter);
    // Two conditions have to hold: the state says this transfer can be cancelled, and the user has
    // the delete right. Otherwise the button is not created.
    if (m_state.cancellable() && m_rights.can(PermAction::delete_)) {
        auto* cancel
            = new QPushButton(m_state.cancelling() ? QStringLiteral("⌛") : QStringLiteral("✕ ") + tr_("cancelTransfer"), header);
        cancel->setObjectName(QStringLiteral("cancelTransferButton"));
        cancel->setStyleSheet(
            QStringLiteral("QPushButton { color: %1; border: 1px solid %2; border-radius: 6px; padding: 4px 10px; "
                           "background: transparent; }")
                .arg(colors.danger.name(), rgba(colors.danger, 77)));
        connect(cancel, &QPushButton::clicked, this, &WarehouseTransfersScreen::requestCancel);
        headerRow->addWidget(cancel);
    }
    column->addWidget(header);

    auto* scroll = new QScrollArea(box);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* body = new QWidget(scroll);
    auto* content = new QVBoxLayout(body);
    content->setContentsMargins(14, 14, 14, 14);
    content->setSpacing(12);

    auto* route = new QFrame(body);
    route->setObjectName(QStringLiteral("transferRoute"));
    route->setStyleSheet(
        QStringLiteral("QFrame#transferRoute { background: %1; border-radius: 8px; }").arg(colors.surfaceAlt.name()));
    auto* routeRow = new QHBoxLayout(route);
    // Builds a centred caption with the warehouse name below it, for either end of the route.
    // Capturing by reference is fine because the lambda is used only while this method runs.
    const auto end = [&](const char* key, const QString& name, const QString& objectName) {
        auto* part = new QVBoxLayout;
        auto* caption = label(tr_(key), route, 10, false, colors.muted.name());
        caption->setAlignment(Qt::AlignCenter);
        auto* value = label(name, route, 13);
        value->setObjectName(objectName);
        value->setAlignment(Qt::AlignCenter);
        part->addWidget(caption);
        part->addWidget(value);
        return part;
    };
    routeRow->addLayout(end("from", m_state.whName(transfer.fromWarehouseId), QStringLiteral("routeFrom")), 1);
    // From the start edge to the end edge, in either direction of writing.
    routeRow->addWidget(label(isRightToLeft() ? QStringLiteral("←") : QStringLiteral("→"), route, 16, true, kGreen));
    routeRow->addLayout(end("to", m_state.whName(transfer.toWarehouseId), QStringLiteral("routeTo")), 1);
    content->addWidget(route);

    auto* table = new QFrame(body);
    table->setObjectName(QStringLiteral("transferItemsTable"));
    table->setStyleSheet(
        QStringLiteral("QFrame#transferItemsTable { border: 1px solid %1; border-radius: 6px; }").arg(colors.border.name()));
    auto* grid = new QGridLayout(table);
    grid->setContentsMargins(10, 6, 10, 6);
    grid->setHorizontalSpacing(10);
    grid->addWidget(new TransferTableHeader(tr_("product"), false, table), 0, 0);
    grid->addWidget(new TransferTableHeader(tr_("code"), false, table), 0, 1);
    grid->addWidget(new TransferTableHeader(tr_("unit"), false, table), 0, 2);
    grid->addWidget(new TransferTableHeader(tr_("qty"), true, table), 0, 3);
    grid->setColumnStretch(0, 3);
    grid->setColumnStretch(1, 2);
    grid->setColumnMinimumWidth(2, 70);
    grid->setColumnMinimumWidth(3, 80);
    const QList<TransferDetailItem>& items = m_state.detailItems();
    if (items.isEmpty()) {
        // Sits in the row below the headers and spans all four columns, so that it is centred
        // under the whole table and not under the product column.
        auto* none = centredNote(tr_("noItems"), QStringLiteral("noItemsNote"), table);
        grid->addWidget(none, 1, 0, 1, 4);
    }
    // Grid row 0 holds the headers, so item i goes to row i + 1. Missing codes and units are drawn
    // as a dash to keep the columns readable.
    for (int i = 0; i < items.size(); ++i) {
        const TransferDetailItem& item = items[i];
        auto* name = label(item.name, table, 12);
        name->setObjectName(QStringLiteral("detailItemName"));
        grid->addWidget(name, i + 1, 0);
        grid->addWidget(label(item.code.isEmpty() ? QStringLiteral("—") : item.code, table, 11, false, colors.muted.name()),
                        i + 1, 1);
        auto* unit = label(item.unit.isEmpty() ? QStringLiteral("—") : item.unit, table, 11, false, colors.muted.name());
        unit->setObjectName(QStringLiteral("detailItemUnit"));
        grid->addWidget(unit, i + 1, 2);
        auto* qty = label(QString::number(item.qty, 'f', 2), table, 12, true, kGreen);
        qty->setObjectName(QStringLiteral("detailItemQty"));
        qty->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grid->addWidget(qty, i + 1, 3);
    }
    content->addWidget(table);

    // Notes may be absent or present but empty; both cases leave the box out instead of drawing an
    // empty tinted strip.
    if (transfer.notes && !transfer.notes->isEmpty()) {
        auto* notes = label(*transfer.notes, body, 12, false, colors.muted.name());
        notes->setObjectName(QStringLiteral("transferNotes"));
        notes->setWordWrap(true);
        notes->setStyleSheet(QStringLiteral("QLabel { color: %1; background: %2; border-radius: 6px; padding: 8px; }")
                                 .arg(colors.muted.name(), colors.surfaceAlt.name()));
        content->addWidget(notes);
    }
    content->addStretch();
    scroll->setWidget(body);
    column->addWidget(scroll, 1);
    return box;
}

// Builds the form from m_state and sends each edit back there, so it can be dropped and rebuilt at
// any time, as happens on a change of source. The search results and the lines get empty boxes
// that are filled at the end and can later be refilled on their own without disturbing the other
// fields.
QWidget* WarehouseTransfersScreen::buildCreateForm(QWidget* parent)
{
    using namespace warehouse_transfers_screen;
    const ThemeColors colors = ThemeColors::of(this);
    QFrame* box = borderedBox(QStringLiteral("transferCreateForm"), colors, parent);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* header = new QHBoxLayout;
    header->setContentsMargins(14, 10, 14, 10);
    header->addWidget(label(tr_("newStockTransfer"), box, 15, true), 1);
    auto* close = iconButton(QStringLiteral("✕"), QStringLiteral("closeCreateButton"), false, box);
    connect(close, &QToolButton::clicked, this, &WarehouseTransfersScreen::closeCreate);
    header->addWidget(close);
    column->addLayout(header);

    auto* scroll = new QScrollArea(box);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* body = new QWidget(scroll);
    auto* content = new QVBoxLayout(body);
    content->setContentsMargins(14, 4, 14, 14);
    content->setSpacing(10);

    // The form's own width decides: side by side from 600.
    const int formWidth = m_state.narrow() ? width() : width() - kLeftWidth - 36;
    // Places two fields beside each other or one above the other. At a form width of 600 they
    // share a row, at 599 they are stacked. The direction is fixed when the form is built, because
    // the width is measured only then.
    const auto pairRow = [&](QWidget* a, QWidget* b) {
        QBoxLayout* row = formWidth >= breakpoint::tablet ? static_cast<QBoxLayout*>(new QHBoxLayout)
                                                          : static_cast<QBoxLayout*>(new QVBoxLayout);
        row->setSpacing(10);
        row->addWidget(a, 1);
        row->addWidget(b, 1);
        content->addLayout(row);
    };

    auto* source = new QComboBox(body);
    source->setObjectName(QStringLiteral("sourceCombo"));
    source->addItem(tr_("selectSource"));
    for (const Warehouse& w : m_state.warehouses()) {
        source->addItem(w.nameEn, w.id);
        if (m_state.sourceWarehouseId() == w.id)
            source->setCurrentIndex(source->count() - 1);
    }
    // The choice goes through chooseSource() and not straight to the state, since the destination
    // list and the available quantities depend on it. The placeholder entry has no data and
    // arrives as an empty optional.
    connect(source, &QComboBox::activated, this, [this, source](int index) {
        const QVariant id = source->itemData(index);
        chooseSource(id.isValid() ? std::optional<QString>(id.toString()) : std::nullopt);
    });
    auto* destination = new QComboBox(body);
    // Kept in a member so that chooseDestination() can bring the combo box back in line with the
    // state.
    m_destinationCombo = destination;
    destination->setObjectName(QStringLiteral("destinationCombo"));
    destination->addItem(tr_("selectDestination"));
    for (const Warehouse& w : m_state.destinationChoices()) {
        destination->addItem(w.nameEn, w.id);
        if (m_state.destinationWarehouseId() == w.id)
            destination->setCurrentIndex(destination->count() - 1);
    }
    connect(destination, &QComboBox::activated, this, [this, destination](int index) {
        const QVariant id = destination->itemData(index);
        chooseDestination(id.isValid() ? std::optional<QString>(id.toString()) : std::nullopt);
    });
    pairRow(new TransferFilterField(tr_("fromWarehouse") + QStringLiteral(" *"), source, body),
            new TransferFilterField(tr_("toWarehouse") + QStringLiteral(" *"), destination, body));

    QPushButton* date = dateButton(m_state.transferDate().date(), body);
    date->setObjectName(QStringLiteral("transferDateButton"));
    // Replaces the plain date that dateButton() wrote with the same date behind a calendar sign;
    // the click handler repeats this form after a choice.
    date->setText(QStringLiteral("📅 ") + dayText(m_state.transferDate().date()));
    connect(date, &QPushButton::clicked, this, [this, date = QPointer<QPushButton>(date)] {
        // The picker runs its own event loop here as well, so both the screen and the button are
        // checked again before use.
        QPointer<WarehouseTransfersScreen> alive(this);
        const auto picked = pickDay(this, m_state.transferDate().date());
        if (!alive || !picked)
            return;
        m_state.setTransferDate(*picked);
        if (date)
            date->setText(QStringLiteral("📅 ") + dayText(picked));
    });
    auto* notes = new QLineEdit(m_state.notes(), body);
    notes->setObjectName(QStringLiteral("notesField"));
    notes->setPlaceholderText(tr_("optionalNotes"));
    notes->setFrame(false);
    // Saved on each change and not on leaving the field, because choosing another source rebuilds
    // the form and would otherwise lose what was typed.
    connect(notes, &QLineEdit::textChanged, this, [this](const QString& text) { m_state.setNotes(text); });
    pairRow(new TransferFilterField(tr_("transferDate"), date, body), new TransferFilterField(tr_("notes"), notes, body));

    content->addWidget(label(tr_("addProductsSection"), body, 11, true));
    m_searchField = new QLineEdit(m_state.searchText(), body);
    m_searchField->setObjectName(QStringLiteral("productSearchField"));
    m_searchField->setPlaceholderText(QStringLiteral("🔍 ") + tr_("searchProductNameOrCode"));
    // Connected after the field got its initial text, so filling it does not start a search. Only
    // the results box is refilled on a keystroke; the field itself stays in place and keeps focus
    // and cursor.
    connect(m_searchField, &QLineEdit::textChanged, this, [this](const QString& text) {
        m_state.setSearchText(text);
        refillResults();
    });
    content->addWidget(m_searchField);
    m_resultsBox = new QFrame(body);
    m_resultsBox->setObjectName(QStringLiteral("searchResultsBox"));
    // A layout constructed with a widget installs itself on that widget, which is why the result
    // is not stored and is later reached through layout().
    new QVBoxLayout(m_resultsBox);
    m_resultsBox->layout()->setContentsMargins(0, 0, 0, 0);
    m_resultsBox->layout()->setSpacing(0);
    content->addWidget(m_resultsBox);
    m_linesBox = new QWidget(body);
    m_linesBox->setObjectName(QStringLiteral("transferLinesBox"));
    new QVBoxLayout(m_linesBox);
    m_linesBox->layout()->setContentsMargins(0, 0, 0, 0);
    content->addWidget(m_linesBox);

    auto* actions = new QHBoxLayout;
    auto* create = smallButton(m_state.saving() ? tr_("creating") : QStringLiteral("⇄ ") + tr_("createTransfer"),
                               QStringLiteral("createTransferButton"), true, body);
    m_createButton = create;
    connect(create, &QPushButton::clicked, this, &WarehouseTransfersScreen::createTransfer);
    auto* cancel = new QPushButton(tr_("cancel"), body);
    cancel->setObjectName(QStringLiteral("cancelCreateButton"));
    cancel->setFlat(true);
    connect(cancel, &QPushButton::clicked, this, &WarehouseTransfersScreen::closeCreate);
    actions->addWidget(create);
    actions->addWidget(cancel);
    actions->addStretch();
    content->addLayout(actions);
    content->addStretch();
    scroll->setWidget(body);
    column->addWidget(scroll, 1);

    // These calls come last because they need the boxes above, and because refillLines() also sets
    // the enabled state of m_createButton.
    refillResults();
    refillLines();
    return box;
}

// Shows what the state currently finds for the search text. It may be called at any time and
// returns when no form is open.
void WarehouseTransfersScreen::refillResults()
{
    using namespace warehouse_transfers_screen;
    if (!m_resultsBox)
        return;
    QLayout* layout = m_resultsBox->layout();
    clearLayout(layout);
    const ThemeColors colors = ThemeColors::of(this);
    // Without results the box is hidden, so its border does not remain as an empty line under the
    // search field.
    m_resultsBox->setVisible(!m_state.searchResults().isEmpty());
    m_resultsBox->setStyleSheet(
        QStringLiteral("QFrame#searchResultsBox { border: 1px solid %1; border-radius: 6px; }").arg(colors.border.name()));
    for (const Product& product : m_state.searchResults()) {
        // The product is captured by value, because the result list in the state can change before
        // or during the tap.
        auto* row = new TapFrame([this, product] { addProduct(product); }, m_resultsBox);
        row->setObjectName(QStringLiteral("searchResult"));
        row->setProperty("productId", product.id);
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(8, 4, 8, 4);
        line->addWidget(label(product.nameEn, row, 12), 1);
        line->addWidget(label(product.sku.value_or(QString()), row, 10, false, colors.muted.name()));
        layout->addWidget(row);
    }
}

// Rebuilds the table of lines from m_state and brings the create button up to date. It runs after
// a line is added or removed, after a change of unit and when the stock of the source arrives, and
// returns when no form is open.
void WarehouseTransfersScreen::refillLines()
{
    using namespace warehouse_transfers_screen;
    if (!m_linesBox)
        return;
    QLayout* layout = m_linesBox->layout();
    clearLayout(layout);
    const ThemeColors colors = ThemeColors::of(this);
    // Done before the early return for an empty form, so that removing the last line still updates
    // the button.
    if (m_createButton)
        m_createButton->setEnabled(m_state.canCreate());
    const QList<TransferFormLine>& lines = m_state.lines();
    if (lines.isEmpty())
        return;
    auto* table = new QWidget(m_linesBox);
    table->setObjectName(QStringLiteral("transferLinesTable"));
    auto* grid = new QGridLayout(table);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(8);
    grid->addWidget(new TransferTableHeader(tr_("product"), false, table), 0, 0);
    grid->addWidget(new TransferTableHeader(tr_("unit"), false, table), 0, 1);
    grid->addWidget(new TransferTableHeader(tr_("available"), true, table), 0, 2);
    grid->addWidget(new TransferTableHeader(tr_("transferQty"), true, table), 0, 3);
    grid->setColumnStretch(0, 3);
    grid->setColumnMinimumWidth(1, 92);
    grid->setColumnMinimumWidth(2, 70);
    grid->setColumnMinimumWidth(3, 90);
    grid->setColumnMinimumWidth(4, 36);
    for (int i = 0; i < lines.size(); ++i) {
        const TransferFormLine& line = lines[i];
        auto* name = new QWidget(table);
        auto* nameColumn = new QVBoxLayout(name);
        nameColumn->setContentsMargins(0, 0, 0, 0);
        nameColumn->setSpacing(0);
        nameColumn->addWidget(label(line.name, name, 12));
        if (!line.sku.isEmpty())
            nameColumn->addWidget(label(line.sku, name, 9, false, colors.muted.name()));
        grid->addWidget(name, i + 1, 0);
        grid->addWidget(new UnitPicker(
                            line.options, line.unit,
                            [this, i](const UnitOption& option) {
                                // The state changes at once, but the refill is queued: it removes
                                // the very picker whose signal is still being handled. The refill
                                // is needed because the available quantity is shown for the chosen
                                // unit.
                                m_state.setLineUnit(i, option);
                                QMetaObject::invokeMethod(
                                    this, [this] { refillLines(); }, Qt::QueuedConnection);
                            },
                            table),
                        i + 1, 1);
        // There is no value when the available quantity is not known, which gives a muted dash. A
        // known quantity is green above zero and in the danger colour otherwise, so 3 reads 3.00
        // in green and 0 reads 0.00 as a warning.
        const std::optional<double> available = m_state.availableIn(line);
        auto* availableLabel = label(available ? QString::number(*available, 'f', 2) : QStringLiteral("—"), table, 12, false,
                                     !available ? colors.muted.name() : (*available > 0 ? kGreen : colors.danger.name()));
        availableLabel->setObjectName(QStringLiteral("availableLabel"));
        availableLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grid->addWidget(availableLabel, i + 1, 2);
        // Typing only updates the state. Refilling the table here would replace the field under
        // the cursor after the first digit.
        grid->addWidget(new NumInput(
                            line.qty, [this, i](const QString& text) { m_state.setLineQtyText(i, text); }, table),
                        i + 1, 3);
        auto* remove = new QToolButton(table);
        remove->setObjectName(QStringLiteral("removeLineButton"));
        remove->setText(QStringLiteral("🗑"));
        remove->setStyleSheet(QStringLiteral("QToolButton { color: %1; border: none; }").arg(colors.danger.name()));
        connect(remove, &QToolButton::clicked, this, [this, i] {
            // Removing the line at once and queueing the refill lets the click finish before its
            // button is cleared away.
            m_state.removeLine(i);
            QMetaObject::invokeMethod(
                this, [this] { refillLines(); }, Qt::QueuedConnection);
        });
        grid->addWidget(remove, i + 1, 4);
    }
    layout->addWidget(table);
}

// Reads one page for the filter and page number now held in m_state, so callers change the state
// first. The result is stored and drawn in the callback, which may run after this method has
// returned.
void WarehouseTransfersScreen::reload()
{
    using namespace warehouse_transfers_screen;
    if (!m_db)
        return;
    m_reader->load(m_state.filter(), m_state.pageToLoad(), loadTransfersPage, [this](TransfersPage page) {
        // The panel's warehouse choices come with the page: a new set draws the panel again.
        const bool sameWarehouses = warehouseIds(page.warehouses) == warehouseIds(m_state.warehouses());
        // The page is moved into the state here and replaces the previous warehouses, so the
        // comparison above has to come first. On the first load the old list is empty, and any
        // warehouse at all makes the sets differ, which redraws the panel with its choices filled
        // in.
        m_state.setResult(std::move(page));
        if (sameWarehouses)
            rebuildList();
        else
            rebuild();
    });
}

// Turns the choices made in the panel into the filter that is read. The order matters, because
// reload() takes the filter and page from the state when it is called.
void WarehouseTransfersScreen::applyFilters()
{
    m_state.applyFilters();
    reload();
}

void WarehouseTransfersScreen::resetFilters()
{
    m_state.clearFilters();
    // The panel must be drawn again to show the cleared dates and choices, since reload() redraws
    // only the rows when the warehouses are unchanged.
    rebuild();
    reload();
}

void WarehouseTransfersScreen::setPage(int page)
{
    m_state.setPage(page);
    reload();
}

// Selects a transfer, draws the screen once with the loading state, then reads the lines and draws
// the right pane again. Without a database nothing is selected.
void WarehouseTransfersScreen::openTransfer(const WarehouseTransfer& transfer)
{
    if (!m_db)
        return;
    // Remembered before chooseDetail(), which may turn the list off. On a narrow screen such a
    // change swaps the list for the detail and needs a full rebuild; otherwise refreshing both
    // panes is enough.
    const bool hadList = m_state.showList();
    m_state.chooseDetail(transfer);
    if (m_state.narrow() && hadList != m_state.showList())
        rebuild();
    else {
        rebuildList();
        rebuildRight();
    }
    m_detailReader->start([id = transfer.id](AppDatabase& db) { return loadTransferDetail(db, id); },
                          [this, id = transfer.id](QList<TransferDetailItem> items) {
                              // The id goes back along with the lines, so the state can tell which
                              // transfer they belong to if another one has been opened in the
                              // meantime.
                              m_state.setDetail(id, std::move(items));
                              rebuildRight();
                          },
                          [](const QString& error) { AppNotify::error(tr_("error"), error); });
}

// Opens the form at once when its choices are already loaded. Otherwise the form appears only
// after the read succeeds, and a failed read shows an error and leaves the screen as it was.
// Without a database there is nothing to wait for and the form opens directly.
void WarehouseTransfersScreen::openCreate()
{
    if (!m_state.formChoicesLoaded() && m_db) {
        // The form's products are read when it first opens, not with the list.
        m_formReader->start([](AppDatabase& db) { return loadTransferFormChoices(db); },
                            [this](TransferFormChoices choices) {
                                m_state.setFormChoices(std::move(choices));
                                showCreate();
                            },
                            [](const QString& error) { AppNotify::error(tr_("error"), error); });
        return;
    }
    showCreate();
}

// Like openTransfer(), compares showList() before and after the state change, because on a narrow
// screen the form takes the place of the list.
void WarehouseTransfersScreen::showCreate()
{
    const bool hadList = m_state.showList();
    m_state.openCreate();
    if (m_state.narrow() && hadList != m_state.showList())
        rebuild();
    else {
        rebuildList();
        rebuildRight();
    }
}

// Both the close and the cancel button of the form lead here. The state changes at once, but the
// redraw that clears those buttons waits until the click has been handled.
void WarehouseTransfersScreen::closeCreate()
{
    m_state.closeCreate();
    QMetaObject::invokeMethod(
        this, [this] { rebuildRight(); }, Qt::QueuedConnection);
}

// Stores the source, redraws the form because its destination choices depend on it, and then reads
// that warehouse's stock. Until the stock arrives the lines show what the state knows;
// refillLines() then updates them without rebuilding the form.
void WarehouseTransfersScreen::chooseSource(const std::optional<QString>& warehouseId)
{
    if (!m_db)
        return;
    m_state.chooseSource(warehouseId);
    // The destination list leaves the new source out.
    QMetaObject::invokeMethod(
        this, [this] { rebuildRight(); }, Qt::QueuedConnection);
    // Going back to the placeholder clears the source, and there is no stock to read for it.
    if (!warehouseId)
        return;
    // The source's stock is read off the interface thread; the lines show it when it comes.
    m_formReader->start([id = *warehouseId](AppDatabase& db) { return warehouseStockMap(db, id); },
                        [this, id = *warehouseId](QHash<QString, double> stock) {
                            // The stock is handed over with the id it was read for, so that the
                            // state can match it with the source chosen by then.
                            m_state.setSourceStock(id, std::move(stock));
                            refillLines();
                        },
                        [](const QString& error) { AppNotify::error(tr_("error"), error); });
}

void WarehouseTransfersScreen::chooseDestination(const std::optional<QString>& warehouseId)
{
    m_state.setDestination(warehouseId);
    if (m_destinationCombo) {
        // findData() returns -1 for an id that is not in the list, and std::max turns that into 0,
        // the placeholder. An empty choice goes to the placeholder directly.
        const int at = warehouseId ? m_destinationCombo->findData(*warehouseId) : 0;
        const QSignalBlocker quiet(m_destinationCombo);
        m_destinationCombo->setCurrentIndex(std::max(at, 0));
    }
    // The destination is part of what decides whether a transfer can be created, and no refill of
    // the lines follows here, so the button is updated directly.
    if (m_createButton)
        m_createButton->setEnabled(m_state.canCreate());
}

void WarehouseTransfersScreen::addProduct(const Product& product)
{
    if (!m_db)
        return;
    // The line count shows whether the state took the product. If it is unchanged after addItem(),
    // nothing is redrawn and the search text stays for another try.
    const qsizetype before = m_state.lines().size();
    m_state.addItem(*m_db, product);
    if (m_state.lines().size() == before)
        return;
    if (m_searchField) {
        // Without the blocker, clear() would emit textChanged and refill the results immediately,
        // while the tapped result row is still handling its tap. The refill is queued below
        // instead.
        const QSignalBlocker quiet(m_searchField);
        m_searchField->clear();
    }
    QMetaObject::invokeMethod(
        this,
        [this] {
            refillResults();
            refillLines();
        },
        Qt::QueuedConnection);
}

// Lets the state create the transfer and acts on the outcome. The rights check is passed in as a
// callback, so it is made as part of the operation and does not depend on which buttons were
// visible.
void WarehouseTransfersScreen::createTransfer()
{
    if (!m_db)
        return;
    const auto outcome = m_state.createTransfer(
        *m_db, m_env.tenant(), [this](PermAction a) { return m_rights.guard(a); }, m_env.clock);
    using Kind = TransferActionOutcome::Kind;
    if (outcome.kind == Kind::failed) {
        // The form stays open with its content after a failure, so the user can correct it and try
        // again.
        AppNotify::error(kv::t(QStringLiteral("transferFailedError"), {{QStringLiteral("error"), outcome.error}}));
        return;
    }
    // An outcome that is neither failed nor done ends quietly: no message, no push and no redraw.
    if (outcome.kind != Kind::done)
        return;
    m_env.push();
    // A full rebuild, since creating can change which pane a narrow screen shows. It is queued
    // because it removes the create button whose click is being handled.
    QMetaObject::invokeMethod(
        this, [this] { rebuild(); }, Qt::QueuedConnection);
}

// Asks for confirmation and then lets the state cancel the selected transfer. The error message,
// the silent return for other outcomes and the push on success follow the same pattern as
// createTransfer().
void WarehouseTransfersScreen::requestCancel()
{
    // Turns away a second click while a cancellation is running, and a transfer that can no longer
    // be cancelled, before any question is put to the user.
    if (!m_db || m_state.cancelling() || !m_state.cancellable())
        return;
    ConfirmDeleteLabels labels;
    labels.confirmLabel = tr_("yesCancel");
    labels.cancelLabel = tr_("no");
    // Only a confirmed answer goes further. The delete guard is handed to the dialog helper, so
    // the right is considered here again and not just when the button was drawn.
    if (!confirmDeleteAction(this, tr_("stockMovementsReversed"), tr_("cancelTransferConfirm"), m_rights.deleteGuard(), labels))
        return;
    const auto outcome = m_state.cancelTransfer(*m_db, m_env.tenant(), m_env.clock);
    using Kind = TransferActionOutcome::Kind;
    if (outcome.kind == Kind::failed) {
        AppNotify::error(kv::t(QStringLiteral("cancelFailedError"), {{QStringLiteral("error"), outcome.error}}));
        return;
    }
    if (outcome.kind != Kind::done)
        return;
    m_env.push();
    // Both panes show the status of the transfer as a chip, so both are redrawn. Queued, because
    // the cancel button that was clicked sits in the right pane being cleared.
    QMetaObject::invokeMethod(
        this,
        [this] {
            rebuildList();
            rebuildRight();
        },
        Qt::QueuedConnection);
}
