/*
 * Shows the stock adjustments as a filtered, paged list with a detail panel, and a form that makes
 * new ones. A filter, the search or a page turn changes m_state and calls reload(); the page read
 * comes back into m_state and rebuild() draws it. Choosing a row redraws only the body, at once
 * and again when its items arrive. The form keeps its own state and reports to closeCreate()
 * through callbacks. Redraws caused by a widget's own click are mostly posted with a zero timer,
 * so that the widget is not replaced inside its signal.
 */
#include "features/stock/stock_adjustments_screen.h"

#include "base/localization/translate.h"
#include "base/reference_labels.h"
#include "base/solar_hijri.h"
#include "database/app_database.h"
#include "features/stock/stock_ui_parts.h"
#include "ui/state/list_frame_reader.h"
#include "ui/state/stock_movement_meta.h"
#include "ui/theme/breakpoints.h"
#include "ui/theme/theme_colors.h"
#include "ui/widgets/app_notify.h"
#include "ui/widgets/confirm_delete.h"
#include "ui/widgets/date_range_dialog.h"
#include "ui/widgets/elided_label.h"
#include "ui/widgets/layout_clearing.h"
#include "ui/widgets/list_frame.h"
#include "ui/widgets/responsive_header_bar.h"
#include "ui/widgets/row_scroll.h"
#include "ui/widgets/owned_dialog.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
namespace stock_adjustments_screen {

const QColor kGreen(0x10, 0xB9, 0x81);
const QColor kRed(0xEF, 0x44, 0x44);

QLabel* label(const QString& text, QWidget* parent, qreal pointSize = 0, bool bold = false, const QColor& colour = {})
{
    return plainLabel(text, parent, pointSize, bold, colour.isValid() ? colour.name() : QString());
}

// The text has the full colour and the fill the same colour at the given alpha out of 255; the
// default of 26 is about 10 percent.
QLabel* badge(const QString& text, const QColor& colour, const QString& name, QWidget* parent, int alpha = 26)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    QFont f = l->font();
    f.setPointSizeF(9);
    f.setWeight(QFont::DemiBold);
    l->setFont(f);
    l->setStyleSheet(QStringLiteral("QLabel { color: %1; background: %2; border-radius: 4px; padding: 1px 6px; }")
                         .arg(colour.name(), rgba(colour, alpha)));
    // Keeps the badge at the size of its text when a layout has room to spare.
    l->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return l;
}

// Any type other than damage takes the adjustment colour, so an unknown type still gets a valid
// one.
QColor typeColour(const QString& type)
{
    return QColor::fromRgba(
        stockMovementTypeMeta(type == u"damage" ? QStringLiteral("damage") : QStringLiteral("adjustment")).color);
}

QLabel* typeBadge(const StockAdjustment& a, QWidget* parent)
{
    const bool damage = a.adjustmentType == u"damage";
    return badge(damage ? tr_("damage") : tr_("adjustment"), typeColour(a.adjustmentType), QStringLiteral("typeBadge"), parent);
}

// An impact of exactly zero is drawn green, like a gain; red is for negative values.
QLabel* impactLabel(double impact, QWidget* parent, qreal size = 11)
{
    // A left-to-right mark keeps the sign in front of the number in right-to-left text.
    auto* l = label(QChar(0x200E) + StockAdjustmentsState::signedMoney(impact), parent, size, true, impact >= 0 ? kGreen : kRed);
    l->setObjectName(QStringLiteral("impactLabel"));
    return l;
}

// The moment is turned into local time first, which can move the day: 22:30 UTC on the 5th reads
// as the 6th in a zone four hours ahead.
QString shortDay(const QDateTime& moment)
{
    return moment.toLocalTime().toString(QStringLiteral("dd/MM/yyyy"));
}

// Gives no day unless the dialog was accepted, so a caller can leave its own day as it was. exec()
// runs an event loop of its own, and the caller's widgets may be replaced or destroyed before it
// returns.
std::optional<QDate> pickDay(QWidget* parent, const QDate& initial)
{
    OwnedDialog<QDialog> dialog(parent);
    auto* column = new QVBoxLayout(dialog.get());
    auto* calendar = new QCalendarWidget(dialog.get());
    calendar->setMinimumDate(QDate(2020, 1, 1));
    calendar->setMaximumDate(QDate(2100, 1, 1));
    calendar->setSelectedDate(initial);
    column->addWidget(calendar);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog.get());
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog.get(), &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog.get(), &QDialog::reject);
    column->addWidget(buttons);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return calendar->selectedDate();
}

QPushButton* greenButton(const QString& text, const QString& name, QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setMinimumHeight(34);
    b->setStyleSheet(themedSheet(
        QStringLiteral("QPushButton { background: @accent; color: white; border: none; border-radius: 6px; padding: 0 12px; "
                       "font-weight: 600; } QPushButton:disabled { background: rgba(16,185,129,102); }")));
    return b;
}

} // namespace stock_adjustments_screen
} // namespace

// One line of the wide table. The stretch weights 3, 3, 3, 2, 2, 2 are those of the header in
// buildGrid(), and the two must be changed together or the columns no longer meet their captions.
AdjRow::AdjRow(const StockAdjustment& a, const QString& warehouseName, bool selected, const QColor& background,
               std::function<void()> onTap, QWidget* parent)
    : TapFrame(std::move(onTap), parent)
    , m_background(background)
    , m_selected(selected)
{
    using namespace stock_adjustments_screen;
    // The style sheet set in paintBackground() selects the frame by this name, so a change here
    // must be made there too.
    setObjectName(QStringLiteral("adjRow"));
    setProperty("adjustmentId", a.id);
    setFixedHeight(34);
    const ThemeColors colors = ThemeColors::of(parent);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(10, 0, 10, 0);
    row->addWidget(label(a.adjustmentNo, this, 11, selected), 3);
    row->addWidget(label(dualDateText(a.adjustmentDate), this, 9.5, false, colors.muted), 3);
    auto* warehouse = new ElidedLabel(warehouseName, this);
    row->addWidget(warehouse, 3);
    // The badge sits in a box with a spacer, so the column has its full width while the badge
    // stays small at its start.
    auto* type = new QWidget(this);
    auto* typeRow = new QHBoxLayout(type);
    typeRow->setContentsMargins(0, 0, 0, 0);
    typeRow->addWidget(typeBadge(a, type));
    typeRow->addStretch();
    row->addWidget(type, 2);
    QLabel* impact = impactLabel(a.totalValueImpact, this);
    impact->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    row->addWidget(impact, 2);
    const bool cancelled = a.status == u"cancelled";
    auto* status
        = label(cancelled ? tr_("cancelled") : tr_("completed"), this, 10, false, cancelled ? colors.muted : colors.text);
    // The impact before this cell is aligned to the right; the indent of 12 keeps the two texts
    // apart. The header's status caption has the same indent.
    status->setContentsMargins(12, 0, 0, 0);
    row->addWidget(status, 2);
    // Lets mouse events pass through the texts, so that a press anywhere on the row reaches the
    // frame, which runs the tap.
    for (QLabel* child : findChildren<QLabel*>())
        child->setAttribute(Qt::WA_TransparentForMouseEvents);
    paintBackground();
}

// A selected row keeps its own colour under the pointer. The fill's alpha is passed on because the
// selection is a green with alpha 38 of 255; written as a plain colour name it would turn solid.
void AdjRow::paintBackground()
{
    const ThemeColors colors = ThemeColors::of(this);
    const QColor fill = (isHovered() && !m_selected) ? colors.surfaceAlt : m_background;
    QColor line = colors.border;
    line.setAlpha(128);
    setStyleSheet(QStringLiteral("QFrame#adjRow { background: %1; border-bottom: 1px solid %2; }")
                      .arg(rgba(fill, fill.alpha()), rgba(line, 128)));
}

// The narrow layout's form of a row: number and impact above, date, warehouse and type below.
// Unlike AdjRow it fixes its colours here, once, so a change of selection shows when the cards are
// built again.
MobileAdjCard::MobileAdjCard(const StockAdjustment& a, const QString& warehouseName, bool selected, std::function<void()> onTap,
                             QWidget* parent)
    : TapFrame(std::move(onTap), parent)
{
    using namespace stock_adjustments_screen;
    setObjectName(QStringLiteral("adjCard"));
    setProperty("adjustmentId", a.id);
    const ThemeColors colors = ThemeColors::of(parent);
    setStyleSheet(QStringLiteral("QFrame#adjCard { background: %1; border-bottom: 1px solid %2; }")
                      .arg(selected ? rgba(kGreen, 38) : colors.surface.name(), colors.border.name()));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 8, 12, 8);
    auto* top = new QHBoxLayout;
    top->addWidget(label(a.adjustmentNo, this, 12, true), 1);
    top->addWidget(impactLabel(a.totalValueImpact, this));
    column->addLayout(top);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(label(QStringLiteral("📅 ") + dualDateText(a.adjustmentDate), this, 9.5, false, colors.muted));
    auto* warehouse = new ElidedLabel(QStringLiteral("🏬 ") + warehouseName, this);
    // Of the three texts in this line the warehouse alone has a stretch, so it takes the free
    // width and a long name is cut short before the date or the badge suffers.
    bottom->addWidget(warehouse, 1);
    bottom->addWidget(typeBadge(a, this));
    column->addLayout(bottom);
    for (QLabel* child : findChildren<QLabel*>())
        child->setAttribute(Qt::WA_TransparentForMouseEvents);
}

// The form state takes the lists handed in and the current time; the time is asked of m_env, as
// env has been moved from by then. The form does not read the lists again while it is open.
AdjustmentCreateForm::AdjustmentCreateForm(StockEnvironment env, const PermissionGuard& rights, QList<Warehouse> warehouses,
                                           QList<Product> products, std::function<void()> onCancel, std::function<void()> onSaved,
                                           QWidget* parent)
    : QFrame(parent)
    , m_env(std::move(env))
    , m_rights(rights)
    , m_state(std::move(warehouses), std::move(products), m_env.now())
    , m_onCancel(std::move(onCancel))
    , m_onSaved(std::move(onSaved))
{
    setObjectName(QStringLiteral("adjustmentCreateForm"));
    const ThemeColors colors = ThemeColors::of(parent);
    setStyleSheet(QStringLiteral("QFrame#adjustmentCreateForm { background: %1; border: 1px solid %2; border-radius: 8px; }")
                      .arg(colors.surface.name(), colors.border.name()));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // Keeps the layout from forcing the content's minimum size on the form, which could otherwise
    // not become narrow enough to change to the narrow arrangement.
    outer->setSizeConstraint(QLayout::SetNoConstraint);
    // The width here is still the one from before the form is laid out. If the real one falls on
    // the other side of the limit, resizeEvent() builds the content again.
    m_wide = width() >= breakpoint::cardGrid;
    rebuild();
}

// Rebuilds only when the width crosses the limit. The rebuild is posted because it replaces the
// child that this same resize is about to lay out, and the timer is bound to the form, so it does
// not fire once the form is gone.
void AdjustmentCreateForm::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    const bool wide = event->size().width() >= breakpoint::cardGrid;
    if (wide != m_wide) {
        m_wide = wide;
        QTimer::singleShot(0, this, [this] { rebuild(); });
    }
}

// Throws the content away and builds it again from m_state. That loses no accepted input, because
// each field writes to the state as it is edited; a new field must do the same or its text is
// dropped at the next change of type, line or width.
void AdjustmentCreateForm::rebuild()
{
    using namespace stock_adjustments_screen;
    const ThemeColors colors = ThemeColors::of(this);
    // The old content is taken out and hidden at once so that it does not show beside the new one,
    // but it is deleted later, as events for it may still be pending.
    if (m_body) {
        layout()->removeWidget(m_body);
        m_body->hide();
        m_body->deleteLater();
    }
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_body = scroll;
    auto* body = new QWidget(scroll);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(10);

    // The two types.
    auto* types = new QHBoxLayout;
    types->setSpacing(10);
    // Each entry holds the type as stored, the key of its caption and the key of its description.
    // The type is also part of the chip's object name.
    for (const auto& [type, key, desc] :
         {std::tuple{"adjustment", "adjustment", "recountCorrectionDesc"}, {"damage", "damage", "lossWriteOffDesc"}}) {
        const QString value = QString::fromLatin1(type);
        const bool selected = m_state.type() == value;
        const QColor colour = typeColour(value);
        auto* chip = new QPushButton(body);
        chip->setObjectName(QStringLiteral("typeChip_") + value);
        chip->setCheckable(true);
        chip->setChecked(selected);
        chip->setMinimumHeight(52);
        chip->setText(tr_(key) + QStringLiteral("\n") + tr_(desc));
        chip->setStyleSheet(
            selected ? QStringLiteral("QPushButton { background: %1; border: 1.5px solid %2; color: %2; border-radius: 8px; "
                                      "text-align: left; padding: 6px 10px; font-weight: 600; }")
                           .arg(rgba(colour, 26), colour.name())
                     : QStringLiteral("QPushButton { background: %1; border: 1px solid %2; border-radius: 8px; "
                                      "text-align: left; padding: 6px 10px; }")
                           .arg(colors.surfaceAlt.name(), colors.border.name()));
        // The type decides the hints, the direction buttons and the cost field, so all of the
        // content is redrawn. This also sets the chips' checks from the state again: a click on
        // the chosen chip would otherwise leave it unchecked.
        connect(chip, &QPushButton::clicked, this, [this, value] {
            m_state.setType(value);
            QTimer::singleShot(0, this, [this] { rebuild(); });
        });
        types->addWidget(chip, 1);
    }
    column->addLayout(types);

    // Puts a caption above a control. The control moves from the body to the new box as its
    // parent, so the box can be placed as one unit.
    const auto field = [&](const char* key, QWidget* control) {
        auto* box = new QWidget(body);
        auto* v = new QVBoxLayout(box);
        v->setContentsMargins(0, 0, 0, 0);
        v->setSpacing(5);
        v->addWidget(label(tr_(key), box, 10, true, colors.muted));
        v->addWidget(control);
        return box;
    };
    auto* warehouse = new QComboBox(body);
    warehouse->setObjectName(QStringLiteral("adjWarehouseCombo"));
    warehouse->setMinimumHeight(34);
    warehouse->setPlaceholderText(tr_("selectWarehouse"));
    for (const Warehouse& w : m_state.warehouses())
        warehouse->addItem(w.nameEn, w.id);
    // An index of -1 shows the placeholder text. It is used when no warehouse has been chosen, and
    // findData() gives the same value for an id that is not in the list.
    warehouse->setCurrentIndex(m_state.warehouseId() ? warehouse->findData(*m_state.warehouseId()) : -1);
    // This signal comes from a choice by the user, not from the setCurrentIndex() call above, so a
    // rebuild does not write back to the state.
    connect(warehouse, &QComboBox::activated, this, [this, warehouse](int index) {
        m_state.setWarehouseId(index >= 0 ? std::optional<QString>(warehouse->itemData(index).toString()) : std::nullopt);
    });
    auto* date = new QPushButton(QStringLiteral("📅 ") + dualDateText(m_state.date()), body);
    date->setObjectName(QStringLiteral("adjDateButton"));
    date->setMinimumHeight(34);
    // The picker runs its own loop: the form may be drawn anew, and the button gone, when it returns.
    connect(date, &QPushButton::clicked, this, [this, date = QPointer<QPushButton>(date)] {
        QPointer<AdjustmentCreateForm> alive(this);
        const auto day = pickDay(this, m_state.date().date());
        if (!alive || !day)
            return;
        // The day goes into the state even if the button has been replaced meanwhile; the new
        // button then takes its caption from the state at the next rebuild.
        m_state.setDate(*day);
        if (date)
            date->setText(QStringLiteral("📅 ") + dualDateText(m_state.date()));
    });
    QBoxLayout* pair
        = width() >= breakpoint::stacked ? static_cast<QBoxLayout*>(new QHBoxLayout) : static_cast<QBoxLayout*>(new QVBoxLayout);
    pair->setSpacing(14);
    pair->addWidget(field("warehouse", warehouse), 1);
    pair->addWidget(field("date", date), 1);
    column->addLayout(pair);

    auto* reason = new QLineEdit(m_state.reason(), body);
    reason->setObjectName(QStringLiteral("adjReasonField"));
    reason->setPlaceholderText(m_state.isDamage() ? tr_("reasonHintDamage") : tr_("reasonHintAdjustment"));
    // Connected after the field got its text, so filling it in a rebuild does not count as an
    // edit. The hint above depends on the type and is renewed by the rebuild that follows a change
    // of type.
    connect(reason, &QLineEdit::textChanged, this, [this](const QString& text) { m_state.setReason(text); });
    column->addWidget(field("reason", reason));

    column->addWidget(label(tr_("items"), body, 12, true));
    for (int i = 0; i < m_state.lines().size(); ++i)
        column->addWidget(lineRow(i, m_wide, body));
    auto* add = new QPushButton(QStringLiteral("+ ") + tr_("addProduct"), body);
    add->setObjectName(QStringLiteral("adjAddLineButton"));
    add->setFlat(true);
    add->setStyleSheet(
        themedSheet(QStringLiteral("QPushButton { background: transparent; color: @accent; border: none; text-align: left; }")));
    // The new line exists first in the state; its widgets appear when the posted rebuild goes
    // through all lines again.
    connect(add, &QPushButton::clicked, this, [this] {
        m_state.addLine();
        QTimer::singleShot(0, this, [this] { rebuild(); });
    });
    column->addWidget(add, 0, Qt::AlignLeft);

    auto* notes = new QPlainTextEdit(m_state.notes(), body);
    notes->setObjectName(QStringLiteral("adjNotesField"));
    notes->setPlaceholderText(tr_("optionalInternalNote"));
    notes->setFixedHeight(56);
    connect(notes, &QPlainTextEdit::textChanged, this, [this, notes] { m_state.setNotes(notes->toPlainText()); });
    column->addWidget(field("notes", notes));

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    auto* cancel = new QPushButton(tr_("cancel"), body);
    cancel->setObjectName(QStringLiteral("adjCancelButton"));
    cancel->setMinimumHeight(34);
    cancel->setEnabled(!m_state.saving());
    connect(cancel, &QPushButton::clicked, this, [this] {
        if (m_onCancel)
            m_onCancel();
    });
    auto* save
        = greenButton(m_state.saving() ? QStringLiteral("…") : tr_("saveAdjustment"), QStringLiteral("adjSaveButton"), body);
    save->setEnabled(!m_state.saving());
    connect(save, &QPushButton::clicked, this, &AdjustmentCreateForm::submit);
    buttons->addWidget(cancel, 1);
    buttons->addWidget(save, 1);
    column->addLayout(buttons);
    column->addStretch();
    scroll->setWidget(body);
    layout()->addWidget(scroll);
    m_built = true;
}

QWidget* AdjustmentCreateForm::lineRow(int index, bool wide, QWidget* parent)
{
    using namespace stock_adjustments_screen;
    const ThemeColors colors = ThemeColors::of(this);
    const AdjustmentFormLine& line = m_state.lines()[index];
    const bool decreasing = m_state.isDecreasing(line);
    auto* box = new QFrame(parent);
    box->setObjectName(QStringLiteral("adjLine"));
    box->setStyleSheet(QStringLiteral("QFrame#adjLine { background: %1; border: 1px solid %2; border-radius: 6px; }")
                           .arg(colors.surfaceAlt.name(), colors.border.name()));
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(8, 8, 8, 8);

    auto* search = new QLineEdit(line.product ? line.product->nameEn : QString(), box);
    search->setObjectName(QStringLiteral("adjProductSearch"));
    search->setPlaceholderText(QStringLiteral("🔍 ") + tr_("searchProduct"));
    auto* choices = new QWidget(box);
    choices->setObjectName(QStringLiteral("adjProductChoices"));
    auto* choiceList = new QVBoxLayout(choices);
    choiceList->setContentsMargins(0, 0, 0, 0);
    choiceList->setSpacing(0);
    choices->hide();
    // Edits by the user open the choices; filling in the chosen product's name does not. What is
    // typed here is not kept in the state, so without a choice a rebuild puts back the name of the
    // product chosen before.
    connect(search, &QLineEdit::textEdited, this, [this, index, choices, choiceList, colors](const QString& text) {
        clearLayout(choiceList);
        const QList<Product> found = m_state.productChoices(text);
        // At most six products are offered, however many match; further typing narrows them down.
        for (qsizetype i = 0; i < found.size() && i < 6; ++i) {
            // A copy of its own, because the handler below outlives the list of matches, which
            // ends with this call.
            const Product product = found[i];
            // The stock is shown without decimals, as a hint for choosing: 12.4 reads as 12. The
            // product passed on keeps its exact quantity.
            auto* option = new QPushButton(product.nameEn + QStringLiteral("   ") + tr_("stock") + QStringLiteral(": ")
                                               + QString::number(product.quantity, 'f', 0),
                                           choices);
            option->setObjectName(QStringLiteral("adjProductChoice"));
            option->setFlat(true);
            option->setStyleSheet(QStringLiteral("QPushButton { text-align: left; border: none; padding: 3px 6px; }"));
            connect(option, &QPushButton::clicked, this, [this, index, product] {
                m_state.setLineProduct(index, product);
                QTimer::singleShot(0, this, [this] { rebuild(); });
            });
            choiceList->addWidget(option);
        }
        // With no match the empty box is hidden, so that it takes no room in the line.
        choices->setVisible(!found.isEmpty());
    });

    // Direction, only for a recount correction.
    QWidget* direction = nullptr;
    if (!m_state.isDamage()) {
        direction = new QWidget(box);
        auto* row = new QHBoxLayout(direction);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(2);
        // Each entry holds the direction as stored, the sign on the button and its colour when
        // chosen; the button not chosen is drawn muted and without a fill.
        for (const auto& [value, glyph, colour] : {std::tuple{"increase", "+", kGreen}, {"decrease", "−", kRed}}) {
            const QString dir = QString::fromLatin1(value);
            const bool on = line.direction == dir;
            auto* b = new QToolButton(direction);
            b->setObjectName(QStringLiteral("dir_") + dir);
            // The minus is a typographic sign outside Latin-1, so the text has to be decoded as
            // UTF-8, unlike the plain value above it.
            b->setText(QString::fromUtf8(glyph));
            b->setFixedSize(30, 30);
            b->setStyleSheet(
                QStringLiteral("QToolButton { background: %1; color: %2; border: none; border-radius: 4px; font-weight: 700; }")
                    .arg(on ? rgba(colour, 38) : QStringLiteral("transparent"), on ? colour.name() : colors.muted.name()));
            connect(b, &QToolButton::clicked, this, [this, index, dir] {
                m_state.setLineDirection(index, dir);
                QTimer::singleShot(0, this, [this] { rebuild(); });
            });
            row->addWidget(b);
        }
    }
    auto* qty = new QLineEdit(line.qtyText, box);
    qty->setObjectName(QStringLiteral("adjQtyField"));
    qty->setPlaceholderText(m_state.isDamage() ? tr_("qtyDamaged") : tr_("qty"));
    // Kept as the text typed, so that half-finished input survives a rebuild. A number that cannot
    // be used shows up when the form is submitted, as the badNumber outcome.
    connect(qty, &QLineEdit::textChanged, this, [this, index](const QString& text) { m_state.setLineQty(index, text); });
    auto* cost = new QLineEdit(line.costText, box);
    cost->setObjectName(QStringLiteral("adjCostField"));
    cost->setPlaceholderText(decreasing ? tr_("fifoCost") : tr_("unitCost"));
    // A line that takes stock out has no cost to enter: the field is shut and its hint names the
    // FIFO cost instead.
    cost->setEnabled(!decreasing);
    connect(cost, &QLineEdit::textChanged, this, [this, index](const QString& text) { m_state.setLineCost(index, text); });
    auto* remove = new QToolButton(box);
    remove->setObjectName(QStringLiteral("adjRemoveLine"));
    remove->setText(QStringLiteral("🗑"));
    // Whether a line may go is the state's decision, and is asked again for each line at every
    // rebuild.
    remove->setEnabled(m_state.canRemoveLine());
    remove->setAutoRaise(true);
    connect(remove, &QToolButton::clicked, this, [this, index] {
        m_state.removeLine(index);
        QTimer::singleShot(0, this, [this] { rebuild(); });
    });

    auto* controls = new QHBoxLayout;
    controls->setSpacing(8);
    // In the wide arrangement the choices open below the search field inside its own column, so
    // the controls stay beside it. In the narrow one both go above the controls and use the line's
    // full width.
    if (wide) {
        auto* searchBox = new QVBoxLayout;
        searchBox->addWidget(search);
        searchBox->addWidget(choices);
        controls->addLayout(searchBox, 4);
    } else {
        column->addWidget(search);
        column->addWidget(choices);
    }
    if (direction)
        controls->addWidget(direction);
    if (wide) {
        // Fixed widths put quantity and cost under one another from line to line; in the narrow
        // arrangement they share the width left by the buttons equally.
        qty->setFixedWidth(100);
        cost->setFixedWidth(110);
        controls->addWidget(qty);
        controls->addWidget(cost);
    } else {
        controls->addWidget(qty, 1);
        controls->addWidget(cost, 1);
    }
    controls->addWidget(remove);
    column->addLayout(controls);
    return box;
}

// Saves the form on the interface thread and turns the outcome into a message. The checks are made
// by the state, not here. Every outcome but a save leaves the form open with its input, so the
// user can correct it and try again.
void AdjustmentCreateForm::submit()
{
    const auto db = m_env.openDatabase();
    if (!db)
        return;
    // The rights are passed as a function, so the state can ask for the one it needs at the point
    // where it needs it.
    const AdjustmentSubmitOutcome outcome = m_state.submit(
        *db, m_env.tenant(), m_env.user(), [this](PermAction a) { return m_rights.guard(a); }, m_env.clock);
    using Kind = AdjustmentSubmitOutcome::Kind;
    switch (outcome.kind) {
    case Kind::noWarehouse:
        AppNotify::warning(tr_("selectWarehouse"));
        return;
    case Kind::noLines:
        AppNotify::warning(tr_("addAtLeastOneProductQty"));
        return;
    case Kind::badNumber:
        AppNotify::warning(tr_("adjustmentNumberInvalid"));
        return;
    case Kind::failed:
        AppNotify::error(tr_("couldNotSaveAdjustment"), outcome.error);
        return;
    case Kind::saved: {
        // Reached after a save has succeeded, so a form that was turned back or failed pushes
        // nothing.
        m_env.push();
        AppNotifyOptions options;
        options.message
            = tr_("valueImpact") + QStringLiteral(": ") + StockAdjustmentsState::signedMoney(outcome.result.totalValueImpact);
        AppNotify::success(outcome.result.adjustmentNo + QLatin1Char(' ') + tr_("saved"), options);
        // Called last, because the screen answers by closing this form.
        if (m_onSaved)
            m_onSaved();
        return;
    }
    // Neither outcome gives a message from here: nothing was saved and the form stays as it is.
    case Kind::refused:
    case Kind::busy:
        return;
    }
}

// The database is opened once and kept for the screen's life. It may be null: the list then stays
// without data, and the methods that read or write test it first.
StockAdjustmentsScreen::StockAdjustmentsScreen(StockEnvironment env, QWidget* parent)
    : QWidget(parent)
    , m_env(std::move(env))
    , m_rights(m_env.permissions, kModule)
    , m_db(m_env.openDatabase())
{
    setObjectName(QStringLiteral("stockAdjustmentsScreen"));
    m_frame = std::make_unique<ListFrame>(this, QStringLiteral("adjSearchField"), QStringLiteral("🔍 ") + tr_("search"));
    m_frame->listLayout()->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    QLineEdit* search = m_frame->search();
    search->setFixedHeight(34);
    search->setStyleSheet(themedSheet(
        QStringLiteral("QLineEdit { border: none; border-bottom: 1px solid palette(midlight); background: transparent; } "
                       "QLineEdit:focus { border-bottom: 1.5px solid @accent; }")));
    // The signal also comes when setSearch() itself fills the field; that method is written to
    // allow for the nested call.
    connect(search, &QLineEdit::textChanged, this, &StockAdjustmentsScreen::setSearch);
    // Read on demand: a filter, the page, a save or a cancel asks again.
    m_reader = std::make_unique<ListFrameReader>(this, m_db, QSet<QString>{}, [] {});
    // The detail and the form's lists have a reader each, apart from the one for the list's pages,
    // so opening a row and opening the form do not share one.
    for (BackgroundReader** side : {&m_detailReader, &m_formReader}) {
        *side = new BackgroundReader(this);
        (*side)->readFrom(m_db, BackgroundReader::WithoutWorker::inPlace);
    }
    // The page is built first, with its note for an empty list, so there is something to see while
    // the read runs.
    rebuild();
    reload();
}

StockAdjustmentsScreen::~StockAdjustmentsScreen() = default;

// Both flags are worked out from the width inside the margins, and the page is rebuilt only when
// one of them changes. m_laidOut makes the first resize count even if the flags happen to match
// their starting values. The flags are updated while the form is open too, so the list is right
// when it returns.
void StockAdjustmentsScreen::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const int inner = event->size().width() - 2 * kMargin;
    const bool compact = inner < kCompactToolbarBelow;
    const bool wide = inner >= kWideListFrom;
    if (m_laidOut && compact == m_compactToolbar && wide == m_wideList)
        return;
    m_laidOut = true;
    m_compactToolbar = compact;
    m_wideList = wide;
    // The create form follows its own width: rebuilding it would drop what was typed.
    if (!m_state.showCreate())
        rebuild();
}

// Switches between the two pages: the form while showCreate() is set, else the list. In form mode
// each call makes a new, empty form, so callers that may run while the user is typing have to test
// showCreate() first.
void StockAdjustmentsScreen::rebuild()
{
    if (m_state.showCreate()) {
        QVBoxLayout* column = m_frame->newFormPage(QStringLiteral("adjustmentCreatePage"), tr_("newStockAdjustment"),
                                                   [this] { closeCreate(false); });
        column->setContentsMargins(kMargin, 0, kMargin, kMargin);
        // These lists were read by openCreate() before it set the flag, so they are ready here.
        // Leaving by the page's own way back and by the form's cancel button come to the same
        // call.
        const AdjustmentFormChoices& choices = m_state.formChoices();
        m_form = new AdjustmentCreateForm(
            m_env, m_rights, choices.warehouses, choices.products, [this] { closeCreate(false); },
            [this] { closeCreate(true); }, m_frame->formPage());
        column->addWidget(m_form, 1);
        m_frame->showFormPage();
        return;
    }
    // The pointer is cleared because the form belongs to the frame's form page, which is being
    // left.
    m_form = nullptr;
    m_frame->showList();
    QVBoxLayout* column = m_frame->beginContent(QStringLiteral("adjustmentListPage"));
    column->setSpacing(12);
    m_page = column->parentWidget();
    column->addWidget(buildToolbar(m_page));
    // This box and m_bodyHost are empty hosts that renderBody() fills. Opening or closing a detail
    // can then redraw their content while the toolbar stays as it is.
    m_statsHost = new QWidget(m_page);
    new QVBoxLayout(m_statsHost);
    m_statsHost->layout()->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_statsHost);
    m_bodyHost = new QFrame(m_page);
    m_bodyHost->setObjectName(QStringLiteral("adjustmentListArea"));
    const ThemeColors colors = ThemeColors::of(this);
    m_bodyHost->setStyleSheet(
        QStringLiteral("QFrame#adjustmentListArea { background: %1; border: 1px solid %2; border-radius: 8px; }")
            .arg(colors.surface.name(), colors.border.name()));
    new QVBoxLayout(m_bodyHost);
    m_bodyHost->layout()->setContentsMargins(1, 1, 1, 1);
    m_bodyHost->layout()->setSpacing(1);
    column->addWidget(m_bodyHost, 1);
    m_frame->endContent();
    renderBody();
}

// Builds the title, chips and add button from the state as it is now. The handlers do not touch
// the chips' looks: those change when the toolbar is next built, after the read the new filter has
// asked for.
QWidget* StockAdjustmentsScreen::buildToolbar(QWidget* parent)
{
    using namespace stock_adjustments_screen;
    const ThemeColors colors = ThemeColors::of(this);
    ListFrameHeader parts;
    parts.name = m_compactToolbar ? QStringLiteral("adjToolbarCompact") : QStringLiteral("adjToolbarWide");
    parts.title = tr_("stockAdjustments");
    parts.titleName = QStringLiteral("adjTitle");
    parts.count = m_state.titleCount();
    parts.countName = QStringLiteral("adjCount");
    parts.countMuted = true;
    // The caption below reads both ends without a test of its own, so hasRange() has to mean that
    // both are set.
    const bool ranged = m_state.hasRange();
    auto* range = new QPushButton(
        QStringLiteral("📅 ")
            + (ranged ? shortDay(*m_state.from()) + QStringLiteral(" – ") + shortDay(*m_state.to()) : tr_("dateRange")),
        parent);
    range->setObjectName(QStringLiteral("adjRangeChip"));
    range->setFixedHeight(34);
    range->setStyleSheet(
        QStringLiteral("QPushButton { background: %1; border: 1px solid %2; border-radius: 17px; padding: 0 12px; }")
            .arg(ranged ? colors.surfaceAlt.name() : colors.surface.name(), colors.border.name()));
    // The dialog may outlive the screen, so the pointer is tested before the range is set. Closing
    // it without a choice keeps the present range.
    connect(range, &QPushButton::clicked, this, [this] {
        QPointer<StockAdjustmentsScreen> alive(this);
        const auto picked = showAppDateRangeDialog(this, m_state.from(), m_state.to());
        if (alive && picked)
            setRange(picked->from, picked->to);
    });
    parts.chips.append(range);
    for (const auto& [key, value] : {std::pair{"all", ""}, {"adjustment", "adjustment"}, {"damage", "damage"}}) {
        const std::optional<QString> type = *value ? std::optional<QString>(QString::fromLatin1(value)) : std::nullopt;
        // Two optionals without a value compare equal, so a chip that carries no type is lit while
        // no type filter is set.
        const bool on = m_state.typeFilter() == type;
        auto* chip = new QPushButton(tr_(key), parent);
        chip->setObjectName(QStringLiteral("typeFilter_") + QString::fromLatin1(key));
        chip->setFixedHeight(30);
        chip->setStyleSheet(
            on ? themedSheet(
                QStringLiteral("QPushButton { background: rgba(16,185,129,38); color: @accent; border: 1px solid @accent; "
                               "border-radius: 15px; padding: 0 12px; font-weight: 600; }"))
               : QStringLiteral("QPushButton { background: transparent; color: palette(window-text); border: 1px solid %1; "
                                "border-radius: 15px; padding: 0 12px; }")
                     .arg(colors.border.name()));
        connect(chip, &QPushButton::clicked, this, [this, type] { setTypeFilter(type); });
        parts.chips.append(chip);
    }
    // Without the right to add, the button is not made at all; the right is looked up each time
    // the toolbar is built.
    if (m_rights.can(PermAction::add)) {
        QPushButton* add = greenButton(QStringLiteral("+ ") + tr_("newAdjustment"), QStringLiteral("newAdjustmentButton"), parent);
        connect(add, &QPushButton::clicked, this, &StockAdjustmentsScreen::openCreate);
        parts.actions.append(add);
    }
    return m_frame->header(parts, parent);
}

// Three cards of equal width with the figures the state works out: the number of adjustments, the
// damages among them and the net value. A net of zero is drawn green, as in the rows.
QWidget* StockAdjustmentsScreen::buildStats(QWidget* parent)
{
    using namespace stock_adjustments_screen;
    const ThemeColors colors = ThemeColors::of(this);
    const AdjustmentStats stats = m_state.stats();
    auto* row = new QWidget(parent);
    row->setObjectName(QStringLiteral("adjStats"));
    auto* cards = new QHBoxLayout(row);
    cards->setContentsMargins(0, 0, 0, 0);
    cards->setSpacing(width() < breakpoint::tablet ? 8 : 12);
    const auto card = [&](const char* key, const QString& value, const QString& icon, const QColor& colour, const QString& name) {
        auto* box = new QFrame(row);
        box->setObjectName(QStringLiteral("statCard"));
        box->setStyleSheet(QStringLiteral("QFrame#statCard { background: %1; border: 1px solid %2; border-radius: 8px; }")
                               .arg(colors.surface.name(), colors.border.name()));
        auto* line = new QHBoxLayout(box);
        line->setContentsMargins(12, 8, 12, 8);
        line->addWidget(label(icon, box, 16, false, colour));
        auto* text = new QVBoxLayout;
        // The left-to-right mark keeps a sign in front of its number in right-to-left text.
        auto* figure = label(QChar(0x200E) + value, box, 15, true, colour);
        figure->setObjectName(name);
        text->addWidget(figure);
        text->addWidget(label(tr_(key), box, 10, false, colors.muted));
        line->addLayout(text, 1);
        cards->addWidget(box, 1);
    };
    card("adjustments", QString::number(stats.count), QStringLiteral("☑"), colors.text, QStringLiteral("statCount"));
    card("damageWriteOffs", QString::number(stats.damageCount), QStringLiteral("⚠"), kRed, QStringLiteral("statDamage"));
    card("netValueImpact", StockAdjustmentsState::signedMoney(stats.netImpact), QStringLiteral("↗"),
         stats.netImpact >= 0 ? kGreen : kRed, QStringLiteral("statNet"));
    return row;
}

// One label serves both cases: three dots while a read is under way, the note once it has ended
// with nothing to show.
QWidget* StockAdjustmentsScreen::emptyOrLoading(QWidget* parent)
{
    using namespace stock_adjustments_screen;
    const ThemeColors colors = ThemeColors::of(this);
    auto* note = label(m_state.loading() ? QStringLiteral("…") : QStringLiteral("☑\n") + tr_("noStockAdjustmentsFound"), parent,
                       12, false, colors.muted);
    note->setObjectName(QStringLiteral("noAdjustmentsNote"));
    note->setAlignment(Qt::AlignCenter);
    return note;
}

QWidget* StockAdjustmentsScreen::buildGrid(const PageSlice<StockAdjustment>& slice, QWidget* parent)
{
    using namespace stock_adjustments_screen;
    const ThemeColors colors = ThemeColors::of(this);
    auto* box = new QWidget(parent);
    box->setObjectName(QStringLiteral("adjGrid"));
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    const auto [header, headerRow] = headerStrip(QStringLiteral("adjHeader"), 30, 10, 10, box);
    // The weights repeat those in AdjRow, as do the right alignment of the impact and the indent
    // of the status below; header and rows are separate layouts that line up only because these
    // agree.
    for (const auto& [key, weight] :
         {std::pair{"adjustmentNumber", 3}, {"date", 3}, {"warehouse", 3}, {"type", 2}, {"valueImpact", 2}, {"status", 2}}) {
        auto* cell = label(tr_(key), header, 10, true);
        if (QLatin1String(key) == QLatin1String("valueImpact"))
            cell->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        if (QLatin1String(key) == QLatin1String("status"))
            cell->setContentsMargins(12, 0, 0, 0);
        headerRow->addWidget(cell, weight);
    }
    column->addWidget(header);
    // The rows, the note for an empty page and the page turning are supplied as functions; this
    // method decides just how one row looks.
    addPagedRows(
        column, box, slice, [this](QWidget* note) { return emptyOrLoading(note); },
        [this, &colors](const StockAdjustment& a, int place, QWidget* rows) {
            // Compared by id, because each read brings new objects, and the selected one may come
            // from an earlier read.
            const bool selected = m_state.selected() && m_state.selected()->id == a.id;
            // Rows alternate by their place on the page: 0, 2 and 4 get the surface colour, 1 and
            // 3 the other one. The selection's green, alpha 38 of 255, goes before both.
            const QColor background = selected ? QColor(16, 185, 129, 38) : (place % 2 == 0 ? colors.surface : colors.surfaceAlt);
            // The tap handler holds a copy of the adjustment, so it does not depend on the page's
            // list, which the next read replaces.
            return new AdjRow(
                a, m_state.warehouseName(a.warehouseId), selected, background, [this, a] { openAdjustment(a); }, rows);
        },
        [this](int page) { turnPage(page); });
    return box;
}

// The narrow counterpart of buildGrid(), with the same note, tap and page turning. The place on
// the page is not used, as cards do not alternate in colour.
QWidget* StockAdjustmentsScreen::buildMobileList(const PageSlice<StockAdjustment>& slice, QWidget* parent)
{
    return pagedRowBox(
        QStringLiteral("adjCards"), parent, slice, [this](QWidget* box) { return emptyOrLoading(box); },
        [this](const StockAdjustment& a, int, QWidget* rows) {
            const bool selected = m_state.selected() && m_state.selected()->id == a.id;
            return new MobileAdjCard(
                a, m_state.warehouseName(a.warehouseId), selected, [this, a] { openAdjustment(a); }, rows);
        },
        [this](int page) { turnPage(page); });
}

// The page is stored before the read, which asks the state which page to load. What is on screen
// changes when the answer arrives.
void StockAdjustmentsScreen::turnPage(int page)
{
    m_state.setPage(page);
    reload();
}

// Must be called with an adjustment selected, as it is read without a test. The header comes from
// the list's row and shows at once; the rest waits for the detail.
QWidget* StockAdjustmentsScreen::buildDetailPanel(QWidget* parent)
{
    using namespace stock_adjustments_screen;
    const ThemeColors colors = ThemeColors::of(this);
    const StockAdjustment a = *m_state.selected();
    auto* panel = new QFrame(parent);
    panel->setObjectName(QStringLiteral("adjDetailPanel"));
    panel->setStyleSheet(QStringLiteral("QFrame#adjDetailPanel { background: %1; border-left: 1px solid %2; }")
                             .arg(colors.surface.name(), colors.border.name()));
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    const auto [header, headerRow] = headerStrip(QStringLiteral("adjDetailHeader"), 36, 10, 4, panel);
    headerRow->addWidget(label(a.adjustmentNo, header, 11, true), 1);
    const bool damage = a.adjustmentType == u"damage";
    headerRow->addWidget(badge(damage ? tr_("damage") : tr_("adjustment"), damage ? kRed : QColor::fromRgba(tone::warning),
                               QStringLiteral("detailTypeBadge"), header));
    const bool cancelled = a.status == u"cancelled";
    if (cancelled)
        headerRow->addWidget(badge(tr_("cancelled"), colors.muted, QStringLiteral("cancelledBadge"), header, 38));
    auto* close = new QToolButton(header);
    close->setObjectName(QStringLiteral("adjDetailClose"));
    close->setText(QStringLiteral("✕"));
    close->setAutoRaise(true);
    // Closing removes the panel and this button with it, so it is put off until the click has been
    // dealt with.
    connect(close, &QToolButton::clicked, this, [this] { QTimer::singleShot(0, this, [this] { closeDetail(); }); });
    headerRow->addWidget(close);
    column->addWidget(header);

    auto* scroll = new QScrollArea(panel);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* body = new QWidget(scroll);
    auto* lines = new QVBoxLayout(body);
    lines->setContentsMargins(12, 10, 12, 10);
    lines->setSpacing(6);
    if (m_state.loadingDetail()) {
        lines->addWidget(label(QStringLiteral("…"), body));
    } else {
        // Adds one caption and value. The captions have a fixed width of 84, so the values start
        // in one column, and a long value is cut short instead of widening the panel.
        const auto detRow = [&](const char* key, const QString& value, const QColor& colour = {}) {
            auto* row = new QHBoxLayout;
            auto* caption = label(tr_(key), body, 9.5, true, colors.muted);
            caption->setFixedWidth(84);
            row->addWidget(caption);
            auto* text = new ElidedLabel(value, body);
            if (colour.isValid())
                text->setStyleSheet(QStringLiteral("color: %1; font-weight: 600;").arg(colour.name()));
            row->addWidget(text, 1);
            lines->addLayout(row);
        };
        detRow("date", dualDateText(a.adjustmentDate));
        detRow("warehouse", m_state.warehouseName(a.warehouseId));
        // Reason, creator and notes may be absent; their rows are then left out, not shown empty.
        if (a.reason && !a.reason->isEmpty())
            detRow("reason", *a.reason);
        if (const auto by = m_state.creatorName(a))
            detRow("by", *by);
        detRow("valueImpact", StockAdjustmentsState::signedMoney(a.totalValueImpact), a.totalValueImpact >= 0 ? kGreen : kRed);
        if (a.notes && !a.notes->isEmpty()) {
            auto* notes = label(*a.notes, body, 10, false, colors.muted);
            notes->setWordWrap(true);
            notes->setStyleSheet(
                QStringLiteral("QLabel { color: %1; background: %2; border: 1px solid %3; border-radius: 6px; padding: 6px; }")
                    .arg(colors.muted.name(), colors.surfaceAlt.name(), colors.border.name()));
            lines->addWidget(notes);
        }
        lines->addWidget(label(tr_("items"), body, 10.5, true));
        auto* head = new QFrame(body);
        head->setObjectName(QStringLiteral("adjItemsHead"));
        head->setFixedHeight(26);
        head->setStyleSheet(QStringLiteral("QFrame#adjItemsHead { background: %1; }").arg(colors.surfaceAlt.name()));
        auto* headRow = new QHBoxLayout(head);
        headRow->setContentsMargins(6, 0, 6, 0);
        // The weights 4, 2, 2, 2 are repeated in the item rows below. A weight of 2 marks a column
        // of figures, which is aligned to the right like its values.
        for (const auto& [key, weight] : {std::pair{"product", 4}, {"qtyDelta", 2}, {"cost", 2}, {"impact", 2}}) {
            auto* cell = label(tr_(key), head, 9.5, true);
            if (weight == 2)
                cell->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            headRow->addWidget(cell, weight);
        }
        lines->addWidget(head);
        for (const StockAdjustmentItem& item : m_state.items()) {
            auto* row = new QHBoxLayout;
            row->setContentsMargins(6, 0, 6, 0);
            row->addWidget(new ElidedLabel(item.productName, body), 4);
            // A change of zero is green, like an increase. The left-to-right mark in front holds
            // the sign in its place in right-to-left text.
            auto* qty = label(QChar(0x200E) + StockAdjustmentsState::signedQty(item.qtyChange), body, 10, true,
                              item.qtyChange >= 0 ? kGreen : kRed);
            qty->setObjectName(QStringLiteral("itemQtyChange"));
            qty->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            row->addWidget(qty, 2);
            auto* cost = label(QString::number(item.unitCost, 'f', 2), body, 10, false, colors.muted);
            cost->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            row->addWidget(cost, 2);
            QLabel* impact = impactLabel(item.valueImpact, body, 10);
            impact->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            row->addWidget(impact, 2);
            lines->addLayout(row);
        }
        // Asked before the cancel button is considered, so a locked adjustment shows the note in
        // its place, whatever rights the user has.
        if (StockAdjustmentsState::productionLocked(a)) {
            auto* locked = label(tr_("productionDamageLocked"), body, 10.5, false, kRed);
            locked->setObjectName(QStringLiteral("productionLockedNote"));
            locked->setWordWrap(true);
            lines->addWidget(locked);
        } else if (StockAdjustmentsState::cancellable(a) && m_rights.can(PermAction::delete_)) {
            // Cancelling comes under the right to delete; without it, or when the adjustment
            // cannot be cancelled, neither button nor note appears. While a cancel runs the button
            // is shut and its caption says so.
            auto* cancel = new QPushButton(
                m_state.cancelling() ? tr_("cancelling") : QStringLiteral("↶ ") + tr_("cancelAdjustment"), body);
            cancel->setObjectName(QStringLiteral("cancelAdjustmentButton"));
            cancel->setEnabled(!m_state.cancelling());
            cancel->setMinimumHeight(32);
            cancel->setStyleSheet(
                QStringLiteral("QPushButton { color: %1; border: 1px solid %2; border-radius: 6px; background: transparent; }")
                    .arg(kRed.name(), rgba(kRed, 128)));
            connect(cancel, &QPushButton::clicked, this, &StockAdjustmentsScreen::requestCancel);
            lines->addWidget(cancel);
        }
    }
    lines->addStretch();
    scroll->setWidget(body);
    column->addWidget(scroll, 1);
    return panel;
}

// Redraws the figures, the rows and the detail panel from the state without reading anything. It
// is used where the toolbar need not change, such as opening or closing a detail.
void StockAdjustmentsScreen::renderBody()
{
    if (!m_bodyHost || !m_statsHost)
        return;
    clearLayout(m_statsHost->layout());
    m_statsHost->layout()->addWidget(buildStats(m_statsHost));
    // The cast holds because rebuild() gives this host a QVBoxLayout.
    auto* layout = static_cast<QVBoxLayout*>(m_bodyHost->layout());
    clearLayout(layout);
    const PageSlice<StockAdjustment>& slice = m_state.paged();
    // The selected adjustment's panel: beside the table, or over the cards below 900.
    QWidget* panel = m_state.selected() ? buildDetailPanel(m_bodyHost) : nullptr;
    // In the narrow layout an open panel takes the whole body, so no cards are built and rows is
    // null; closing the panel brings them back.
    QWidget* rows = m_wideList ? buildGrid(slice, m_bodyHost) : panel ? nullptr : buildMobileList(slice, m_bodyHost);
    ListFrame::placeBody(layout, rows, panel, m_wideList, kPanelWidth, 1);
}

// Asks for the state's current page under its current filter. The answer goes into the state first
// and is then drawn, so what rebuild() shows is the page just stored.
void StockAdjustmentsScreen::reload()
{
    if (!m_db)
        return;
    m_reader->load(m_state.filter(m_env.tenant()), m_state.pageToLoad(), loadStockAdjustmentsPage,
                   [this](StockAdjustmentsPage page) {
                       m_state.setResult(std::move(page));
                       // Rebuilding with the form open would replace it by an empty one. The page
                       // is kept in the state all the same, and is drawn when the form closes.
                       if (!m_state.showCreate())
                           rebuild();
                   });
}

void StockAdjustmentsScreen::setTypeFilter(const std::optional<QString>& type)
{
    m_state.setTypeFilter(type);
    reload();
}

void StockAdjustmentsScreen::setRange(const std::optional<QDateTime>& from, const std::optional<QDateTime>& to)
{
    m_state.setRange(from, to);
    reload();
}

// Can be called from code or by the field's own signal, and leaves field and state in step.
void StockAdjustmentsScreen::setSearch(const QString& text)
{
    // Setting the text sends the field's signal, which calls this method again. That inner call
    // stores the text and starts the read; back in the outer one the comparison below finds them
    // equal, so there is one read, not two.
    if (m_frame->search()->text() != text)
        m_frame->search()->setText(text);
    // Compared in lower case, so going from "ab" to "AB" does not read the same page again.
    if (text.toLower() == m_state.search())
        return;
    m_state.setSearch(text);
    reload();
}

// Selects the adjustment and draws its panel at once with a waiting mark, then reads the items and
// draws again. The id travels with the detail, so that an answer can be matched to the adjustment
// it was read for.
void StockAdjustmentsScreen::openAdjustment(const StockAdjustment& adjustment)
{
    if (!m_db)
        return;
    m_state.chooseDetail(adjustment);
    renderBody();
    // The reading function holds a copy of the adjustment and uses the database it is given; it
    // does not capture the screen, so the read depends on nothing the interface may change
    // meanwhile.
    m_detailReader->start([adjustment](AppDatabase& db) { return loadAdjustmentDetail(db, adjustment); },
                          [this, id = adjustment.id](AdjustmentDetail detail) {
                              m_state.setDetail(id, std::move(detail));
                              renderBody();
                          },
                          [](const QString&) {});
}

void StockAdjustmentsScreen::closeDetail()
{
    m_state.closeDetail();
    renderBody();
}

// The list stays on screen until the form's lists have arrived, and only then is the form's flag
// set. If the read fails the error is shown and the list remains.
void StockAdjustmentsScreen::openCreate()
{
    if (!m_db)
        return;
    // The form's warehouses and products are read when it opens, not with every page.
    m_formReader->start([tenant = m_env.tenant()](AppDatabase& db) { return loadAdjustmentFormChoices(db, tenant); },
                        [this](AdjustmentFormChoices choices) {
                            m_state.setFormChoices(std::move(choices));
                            m_state.setShowCreate(true);
                            QTimer::singleShot(0, this, [this] { rebuild(); });
                        },
                        [](const QString& error) { AppNotify::error(tr_("error"), error); });
}

// The flag is cleared before reload(), whose answer is drawn only while the form is closed. After
// a save the list first appears as it was and is drawn again when the new page comes; leaving
// without a save reads nothing.
void StockAdjustmentsScreen::closeCreate(bool saved)
{
    m_state.setShowCreate(false);
    if (saved)
        reload();
    // Posted because the call usually comes from a button on the form that is about to be
    // replaced.
    QTimer::singleShot(0, this, [this] { rebuild(); });
}

// Asks the user, then cancels the selected adjustment on the interface thread. Nothing happens
// without a selection or while another cancel is under way.
void StockAdjustmentsScreen::requestCancel()
{
    if (!m_db || !m_state.selected() || m_state.cancelling())
        return;
    // A copy from before the question: its number is used in the text, and its id shows afterwards
    // whether the same adjustment is still selected.
    const StockAdjustment a = *m_state.selected();
    const QString title = tr_("cancelThis") + QLatin1Char(' ')
        + (a.adjustmentType == u"damage" ? tr_("writeOff") : tr_("adjustment")) + QLatin1Char('?');
    const QString message = tr_("cancelAdjustmentMessage") + QLatin1Char(' ') + a.adjustmentNo + QLatin1Char('.');
    ConfirmDeleteLabels labels;
    labels.confirmLabel = tr_("cancelIt");
    labels.cancelLabel = tr_("keep");
    QPointer<StockAdjustmentsScreen> alive(this);
    const bool yes = confirmDeleteAction(this, message, title, m_rights.deleteGuard(), labels);
    // The page may have gone while the question was open: then nothing more happens.
    if (!alive || !yes || !m_state.selected() || m_state.selected()->id != a.id)
        return;
    const AdjustmentCancelOutcome outcome = m_state.cancelSelected(*m_db, m_env.tenant(), m_env.user(), m_env.clock);
    // The panel is drawn again after a failure, so that its button shows the state after the
    // attempt. The adjustment stays selected, and the user can try again.
    if (outcome.kind == AdjustmentCancelOutcome::Kind::failed) {
        AppNotify::error(tr_("cancelFailed"), outcome.error);
        renderBody();
        return;
    }
    // Any other outcome than done changed nothing to report, so there is no push and no message.
    if (outcome.kind != AdjustmentCancelOutcome::Kind::done)
        return;
    m_env.push();
    AppNotify::success(outcome.adjustmentNo + QLatin1Char(' ') + tr_("cancelled"));
    QTimer::singleShot(0, this, [this] { rebuild(); });
}
