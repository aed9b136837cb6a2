/*
 * Builds the manual production entry form and keeps its widgets in step with m_state, which holds
 * the choices, typed texts, lines and sums. User edits go into m_state through signal handlers,
 * and the render functions copy m_state back into the widgets, so a value that never reaches
 * m_state is lost at the next render. Database reads run through three background readers whose
 * answers come back as callbacks, guarded by a QPointer because the form may be gone by then.
 * Changes to the lists ask m_later for a full render, while typing in the grid refreshes the
 * computed figures alone. Posting hands a copied request to a worker and reports the production
 * number through the posted signal.
 */
#include "features/production/manual_production_form.h"

#include "base/exception_text.h"
#include "base/localization/translate.h"
#include "base/state_node.h"
#include "database/app_database.h"
#include "features/production/manual_production_state.h"
#include "features/production/production_labels.h"
#include "session/background_reader.h"
#include "session/business_worker_job.h"
#include "ui/theme/breakpoints.h"
#include "ui/theme/palette.h"
#include "ui/theme/theme_colors.h"
#include "ui/widgets/app_notify.h"
#include "ui/widgets/currency_chip_picker.h"
#include "ui/widgets/floating_panel.h"
#include "ui/widgets/later_render.h"
#include "ui/widgets/layout_clearing.h"
#include "ui/widgets/unsaved_input.h"

#include <QComboBox>
#include <QDoubleValidator>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// A control with its small muted label above it.
QWidget* formLabeled(const QString& label, QWidget* control, QWidget* parent, int width = 0)
{
    // The control is created before its box exists, so it is moved under the box here and from
    // then on lives and dies with it. A width of 0 leaves the box free to stretch, as the top
    // fields need; the entry rows pass fixed pixel widths so that their fields line up in the
    // grid.
    auto* box = new QWidget(parent);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    column->addWidget(productionLabel(label, box, QStringLiteral("color: @muted; font-size: @fontCaption;")));
    control->setParent(box);
    column->addWidget(control);
    if (width > 0)
        box->setFixedWidth(width);
    return box;
}

// The grey placeholder 0 is what an empty field shows and is not its text. The used quantity
// starts empty and shows the placeholder, while recycle and damage are given a real "0" as their
// starting text.
QLineEdit* formNumberField(const QString& name, const QString& text, QWidget* parent)
{
    auto* edit = new QLineEdit(text, parent);
    edit->setObjectName(name);
    edit->setPlaceholderText(QStringLiteral("0"));
    edit->setMinimumHeight(32);
    return edit;
}

// Formats every amount in this form the same way as the surrounding screen does, since both go
// through the same function.
QString formAmount(double value)
{
    return ManualProductionState::amount(value);
}

constexpr int kFormFieldWidth = 110;
constexpr int kFormProductWidth = 220;
// The output grid's columns: item, unit, quantity, damage, cost %, cost, produced cost,
// expenses, real cost and the remove button.
constexpr int kGridWidths[] = {200, 64, 64, 64, 74, 90, 90, 90, 90, 36};

} // namespace

// A line edit with a floating list of matches under it. The matches callback turns typed text into
// products and the chosen callback receives the one picked; both are held for the life of the
// field. The list hangs on textEdited, which Qt emits for user typing and not for setText(), so
// filling the field from code does not open the list.
ManualProductField::ManualProductField(Matches matches, std::function<void(const Product&)> chosen, QWidget* parent)
    : QWidget(parent)
    , m_matches(std::move(matches))
    , m_chosen(std::move(chosen))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    m_edit = new QLineEdit(this);
    m_edit->setPlaceholderText(productionText("selectItem"));
    m_edit->setMinimumHeight(32);
    m_edit->installEventFilter(this);
    column->addWidget(m_edit);
    m_panel = new FloatingPanel(m_edit, 2);
    m_panel->setObjectName(QStringLiteral("manualProductSuggestions"));
    m_panel->setPanelWidth(300);
    m_panel->setMaximumHeight(240);
    m_list = new QVBoxLayout(m_panel);
    m_list->setContentsMargins(4, 4, 4, 4);
    m_list->setSpacing(0);
    connect(m_panel, &FloatingPanel::pressedOutside, m_panel, &FloatingPanel::close);
    connect(m_edit, &QLineEdit::textEdited, this, [this](const QString& text) { refresh(text); });
}

// Called on each render of an entry row, so it writes only a text that differs:
// QLineEdit::setText() moves the cursor to the end, which would disturb someone typing in the
// middle of a word. An empty text also closes the list, because suggestions for a search that has
// been cleared no longer apply.
void ManualProductField::setText(const QString& text)
{
    if (m_edit->text() != text)
        m_edit->setText(text);
    if (text.isEmpty())
        m_panel->close();
}

// Rebuilds the list from scratch for the typed text. m_shown, m_rows and the layout are refilled
// together, so one index means the same product in all three; take() and paintMark() depend on
// that. The mark returns to the first row, so Enter right after typing picks the top match. No
// matches, or no matches callback, closes the list.
void ManualProductField::refresh(const QString& text)
{
    m_shown = m_matches ? m_matches(text) : QList<Product>{};
    clearLayout(m_list);
    m_rows.clear();
    m_mark = 0;
    if (m_shown.isEmpty()) {
        m_panel->close();
        return;
    }
    for (int i = 0; i < m_shown.size(); ++i) {
        const Product& product = m_shown[i];
        auto* row = new QPushButton(m_panel);
        row->setObjectName(QStringLiteral("manualProductSuggestion"));
        // The rows must not take the keyboard focus: the arrow, Enter and Escape keys are caught
        // on m_edit, and typing has to go on while the list is open.
        row->setFocusPolicy(Qt::NoFocus);
        row->setFlat(true);
        auto* inside = new QHBoxLayout(row);
        inside->setContentsMargins(8, 4, 8, 4);
        inside->addWidget(productionLabel(product.nameEn, row, QStringLiteral("border: none;")), 1);
        // The same shortage test picks the colour and sets the "short" property below, so the two
        // cannot disagree.
        auto* stock = productionLabel(ManualProductionFormState::availabilityText(product), row,
                                ManualProductionFormState::availabilityIsShort(product)
                                    ? QStringLiteral("color: @danger; border: none; font-size: @fontCaption;")
                                    : QStringLiteral("color: @muted; border: none; font-size: @fontCaption;"),
                                QStringLiteral("manualSuggestionStock"));
        stock->setProperty("short", ManualProductionFormState::availabilityIsShort(product));
        inside->addWidget(stock);
        row->setMinimumHeight(30);
        // The row remembers its index, not the product, and take() looks the product up in
        // m_shown. That holds because the rows are rebuilt whenever m_shown is refilled.
        connect(row, &QPushButton::clicked, this, [this, i] { take(i); });
        m_list->addWidget(row);
        m_rows.append(row);
    }
    paintMark();
    m_panel->open();
}

// Repaints all rows rather than the two that changed, so it needs no memory of the previous mark.
// It is called after the list is filled and after each arrow key.
void ManualProductField::paintMark()
{
    for (int i = 0; i < m_rows.size(); ++i)
        m_rows[i]->setStyleSheet(i == m_mark ? themedSheet(QStringLiteral("QPushButton { background: @accentTint; text-align: left; }"))
                                             : QStringLiteral("QPushButton { text-align: left; }"));
}

// Shared by the mouse click and the Enter key. Clearing m_shown makes a second call for the same
// list harmless: after row 1 is taken the size is 0, so another take(1) fails the range check and
// the choice is reported once.
void ManualProductField::take(int index)
{
    if (index < 0 || index >= m_shown.size())
        return;
    // Copied, not referenced, because m_shown is cleared two lines further down and the product is
    // still needed when the timer fires.
    const Product product = m_shown[index];
    m_panel->close();
    m_shown.clear();
    // The choice may rebuild what holds this field: it runs once the click has returned.
    QTimer::singleShot(0, this, [this, product] {
        m_edit->setText(product.nameEn);
        if (m_chosen)
            m_chosen(product);
    });
}

// Handles the list keys before the line edit sees them, and only while the list is open with
// matches. Otherwise the event goes on as usual, so the arrow keys, Enter and Escape keep their
// normal meaning in a field without suggestions.
bool ManualProductField::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_edit && event->type() == QEvent::KeyPress && m_panel->isOpen() && !m_shown.isEmpty()) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Down || key == Qt::Key_Up) {
            // Moves the mark in a ring. Up adds size - 1 instead of subtracting 1, which keeps the
            // left side of the remainder from going negative. With 3 rows, Up from row 0 gives (0
            // + 2) % 3 = 2, and Down from row 2 gives (2 + 1) % 3 = 0. The size cannot be 0 here
            // because the condition above requires matches.
            m_mark = (m_mark + (key == Qt::Key_Down ? 1 : int(m_shown.size()) - 1)) % int(m_shown.size());
            paintMark();
            return true;
        }
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Returning true keeps the key from the line edit, so picking a suggestion does not
            // also count as Enter in the field.
            take(m_mark);
            return true;
        }
        if (key == Qt::Key_Escape) {
            m_panel->close();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// The order matters. m_db is opened from the member m_env, since the parameter has been moved
// from, so m_env has to be declared before m_db. The reference, warehouses, currency and batch
// switch are set before build(), which already reads the currency for the picker and the switch
// for the fields it hides. render() comes last because it writes into widgets that build()
// creates.
ManualProductionForm::ManualProductionForm(ProductionEnvironment env, ManualProductionState& screen, QWidget* parent)
    : QWidget(parent)
    , m_env(std::move(env))
    , m_screen(screen)
    , m_db(m_env.openDatabase())
{
    setObjectName(QStringLiteral("manualProductionForm"));
    // The state is given the address of the screen's reference data, not a copy, so that data has
    // to outlive the form's use of it. referenceChanged() sets the pointer again when the data
    // changes.
    m_state.setReference(&m_screen.reference());
    m_state.setRawWarehouseId(m_screen.rawWarehouseId());
    m_state.setOutWarehouseId(m_screen.outWarehouseId());
    m_state.currencyId = m_screen.keptCurrencyId();
    // One reader for each kind of read, so loading the stock of a raw material, the units of a
    // product and an entry to edit are started independently of one another.
    m_rawReader = new BackgroundReader(this);
    m_outReader = new BackgroundReader(this);
    m_editReader = new BackgroundReader(this);
    for (BackgroundReader* reader : {m_rawReader, m_outReader, m_editReader})
        reader->readFrom(m_db);
    m_later = new LaterRender(this, [this] { render(); });
    m_blink = new QTimer(this);
    m_blink->setInterval(kBlinkMs);
    // Each tick flips the colour phase and redraws the figures. The timer is not started here:
    // renderFigures() starts and stops it according to the difference, and so also decides on each
    // tick whether blinking goes on.
    connect(m_blink, &QTimer::timeout, this, [this] {
        m_blinkOn = !m_blinkOn;
        renderFigures();
    });
    // A missing useBatch callback counts as switched off. The value is kept in a member because
    // applyBatchSwitch() and the focus step after choosing a produced item both read it.
    m_useBatch = m_env.useBatch && m_env.useBatch();
    if (m_env.useBatchNode)
        connect(m_env.useBatchNode, &StateNode::changed, this, [this] {
            m_useBatch = m_env.useBatch && m_env.useBatch();
            applyBatchSwitch();
        });
    // The question is answered from m_state each time it is asked, so the form has no separate
    // flag for unsaved input to keep up to date.
    registerUnsavedInput(this, [this] { return m_state.holdsInput(); });
    build();
    render();
}

ManualProductionForm::~ManualProductionForm() = default;

// Creates the widgets once and leaves their contents to render(). arrange() and applyBatchSwitch()
// stand at the end because they move widgets that must already exist: the two cards, the batch and
// lot fields, and both entry rows.
void ManualProductionForm::build()
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("manualProductionFormScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // The form never scrolls sideways as a whole. What is too wide has to bend instead: the cards
    // stack in arrange(), and the output grid has a sideways bar of its own.
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    outer->addWidget(scroll);
    auto* inner = new QWidget(scroll);
    scroll->setWidget(inner);
    m_column = new QVBoxLayout(inner);
    m_column->setContentsMargins(0, 8, 0, 8);
    m_column->setSpacing(12);
    m_top = buildTopFields(inner);
    m_column->addWidget(m_top);
    auto* sections = new QWidget(inner);
    m_sections = new QGridLayout(sections);
    m_sections->setContentsMargins(0, 0, 0, 0);
    m_sections->setSpacing(12);
    m_rawCard = buildRawSection(sections);
    m_outCard = buildOutSection(sections);
    m_column->addWidget(sections);

    auto* totals = new QFrame(inner);
    totals->setObjectName(QStringLiteral("manualTotals"));
    totals->setStyleSheet(QStringLiteral("QFrame#manualTotals { border: 1px solid %1; border-radius: 8px; }")
                              .arg(ThemeColors::of(this).border.name()));
    auto* grid = new QGridLayout(totals);
    // The label pointer is passed by reference, so each call both adds a row and sets the member
    // that renderFigures() later writes to.
    const auto addTotal = [&](int row, const QString& label, QLabel*& value, const QString& name) {
        grid->addWidget(productionLabel(label, totals, QStringLiteral("border: none;")), row, 0);
        value = productionLabel(QString(), totals, QStringLiteral("border: none; font-weight: 700;"), name);
        value->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
        grid->addWidget(value, row, 1);
    };
    addTotal(0, productionText("totalRawMaterialsCost"), m_totalRaw, QStringLiteral("manualTotalRaw"));
    addTotal(1, productionText("totalProducedItemCost"), m_totalProduced, QStringLiteral("manualTotalProduced"));
    addTotal(2, productionText("costPercent"), m_percentSum, QStringLiteral("manualPercentSum"));
    addTotal(3, productionText("difference"), m_difference, QStringLiteral("manualDifference"));
    m_column->addWidget(totals);

    m_post = new QPushButton(productionText("postProduction"), inner);
    m_post->setObjectName(QStringLiteral("manualPostButton"));
    m_post->setMinimumHeight(40);
    m_post->setStyleSheet(themedSheet(QStringLiteral("QPushButton { background: @accent; color: @onAccent; border: none; "
                                                     "border-radius: 6px; font-weight: 700; } QPushButton:disabled { opacity: 0.6; }")));
    // The post runs from the event loop after the click has been handled, not inside the button's
    // own signal. With the form as the timer's context, a pending call is dropped if the form is
    // destroyed first.
    connect(m_post, &QPushButton::clicked, this, [this] { QTimer::singleShot(0, this, [this] { post(); }); });
    m_column->addWidget(m_post);
    m_column->addStretch(1);
    arrange();
    applyBatchSwitch();
}

// Builds the currency, number and comment fields. The number is stored in m_screen, while the
// currency and comment are stored in m_state; render() reads each back from the same place. Enter
// leads from the number to the comment and on to the raw material field, which exists by the time
// a key can be pressed, although it is built later.
QWidget* ManualProductionForm::buildTopFields(QWidget* parent)
{
    auto* box = new QFrame(parent);
    box->setObjectName(QStringLiteral("manualTopFields"));
    box->setStyleSheet(
        QStringLiteral("QFrame#manualTopFields { border: 1px solid %1; border-radius: 8px; }").arg(ThemeColors::of(this).border.name()));
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(12, 10, 12, 10);
    row->setSpacing(12);
    m_currency = new CurrencyChipPicker([db = m_db] { return db; }, m_state.currencyId,
                                        [this](std::optional<QString> id) { m_state.currencyId = std::move(id); });
    m_currency->setObjectName(QStringLiteral("manualCurrencyPicker"));
    m_number = new QLineEdit;
    m_number->setObjectName(QStringLiteral("manualNumberField"));
    m_number->setPlaceholderText(productionText("productionNumber"));
    m_number->setMinimumHeight(32);
    connect(m_number, &QLineEdit::textEdited, this, [this](const QString& text) { m_screen.setNumberText(text); });
    connect(m_number, &QLineEdit::returnPressed, this, [this] { m_comment->setFocus(); });
    m_comment = new QLineEdit;
    m_comment->setObjectName(QStringLiteral("manualCommentField"));
    m_comment->setPlaceholderText(productionText("comment"));
    m_comment->setMinimumHeight(32);
    connect(m_comment, &QLineEdit::textEdited, this, [this](const QString& text) { m_state.commentText = text; });
    connect(m_comment, &QLineEdit::returnPressed, this, [this] { m_rawProduct->edit()->setFocus(); });
    row->addWidget(formLabeled(productionText("selectCurrency"), m_currency, box), 2);
    row->addWidget(formLabeled(productionText("productionNumber"), m_number, box), 2);
    row->addWidget(formLabeled(productionText("comment"), m_comment, box), 3);
    return box;
}

// The frame shared by the raw material and produced item sections: title, hint, entry row, notes,
// a rule and the lines. The entry row and the lines widget arrive without a parent and are owned
// by the card from here on.
QWidget* ManualProductionForm::sectionCard(const QString& title, const QString& hint, QWidget* entryRow, const QStringList& notes,
                                           QWidget* lines, QWidget* parent)
{
    const ThemeColors colours = ThemeColors::of(this);
    auto* card = new QFrame(parent);
    card->setObjectName(QStringLiteral("manualSectionCard"));
    card->setStyleSheet(
        QStringLiteral("QFrame#manualSectionCard { border: 1px solid %1; border-radius: 8px; }").arg(colours.border.name()));
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(6);
    column->addWidget(productionLabel(title, card, QStringLiteral("color: @accent; font-size: @fontSubtitle; font-weight: 700; border: none;")));
    column->addWidget(productionLabel(hint, card, QStringLiteral("color: @muted; font-size: @fontCaption; border: none;")));
    entryRow->setParent(card);
    column->addWidget(entryRow);
    for (const QString& note : notes) {
        auto* label = productionLabel(note, card, QStringLiteral("color: @muted; font-size: @fontCaption; border: none;"));
        label->setWordWrap(true);
        column->addWidget(label);
    }
    auto* rule = new QFrame(card);
    rule->setFrameShape(QFrame::HLine);
    column->addWidget(rule);
    lines->setParent(card);
    column->addWidget(lines);
    return card;
}

// Refills a warehouse box and selects the chosen id. Each item carries the id as its data, which
// the activated handlers read back, so the order of the warehouses does not matter. Nothing
// chosen, or an id that is not in the list, gives index -1 and leaves the box blank instead of
// showing the first warehouse as if it had been picked.
void ManualProductionForm::fillWarehouses(QComboBox* box, const std::optional<QString>& chosen)
{
    const QSignalBlocker block(box);
    box->clear();
    if (const ProductionReference* reference = m_state.reference())
        for (const Warehouse& warehouse : reference->warehouses)
            box->addItem(warehouse.nameEn, warehouse.id);
    box->setCurrentIndex(chosen ? box->findData(*chosen) : -1);
}

// Builds the entry row for one raw material and the box for the lines added so far. Choosing a
// product, unit or warehouse changes what stock applies, so each of these takes a ticket from
// m_state, starts readRaw() with it and redraws the row at once to show the waiting state. Enter
// runs from used to recycle to damage and then adds the line, so a series of materials can be
// entered without the mouse.
QWidget* ManualProductionForm::buildRawSection(QWidget* parent)
{
    auto* row = new QWidget;
    auto* flow = new QGridLayout(row);
    flow->setContentsMargins(0, 0, 0, 0);
    flow->setHorizontalSpacing(8);
    flow->setVerticalSpacing(6);
    m_rawProduct = new ManualProductField([this](const QString& text) { return m_state.rawMatches(text); },
                                          [this](const Product& product) {
                                              const int ticket = m_state.chooseRawProduct(product);
                                              // A new product needs its units read and asks the
                                              // read to follow the stock. The unit and warehouse
                                              // handlers below pass false for both, since the
                                              // product and its units stay as they are.
                                              readRaw(ticket, true, true);
                                              renderRawRow();
                                              m_used->setFocus();
                                          });
    m_rawProduct->setObjectName(QStringLiteral("manualRawProduct"));
    // Every keystroke must reach m_state because renderRawRow() writes rawSearchText back into the
    // field. Without this, a read that finishes while someone types would replace the typed text
    // with an old one.
    connect(m_rawProduct->edit(), &QLineEdit::textEdited, this, [this](const QString& text) { m_state.rawSearchText = text; });
    m_rawUnit = new QComboBox;
    m_rawUnit->setObjectName(QStringLiteral("manualRawUnit"));
    // activated is emitted when the user picks an item, not when renderRawRow() refills the box,
    // so a redraw cannot start another read. The index can be used on rawUnits() directly because
    // the box is filled from that list in the same order.
    connect(m_rawUnit, &QComboBox::activated, this, [this](int index) {
        if (index < 0 || index >= m_state.rawUnits().size())
            return;
        readRaw(m_state.chooseRawUnit(m_state.rawUnits()[index]), false, false);
        renderRawRow();
    });
    m_rawWarehouse = new QComboBox;
    m_rawWarehouse->setObjectName(QStringLiteral("manualRawWarehouse"));
    connect(m_rawWarehouse, &QComboBox::activated, this, [this](int index) {
        readRaw(m_state.chooseRawWarehouse(m_rawWarehouse->itemData(index).toString()), false, false);
        renderRawRow();
    });
    m_rawLot = new QComboBox;
    m_rawLot->setObjectName(QStringLiteral("manualRawLot"));
    m_rawLot->setPlaceholderText(productionText("selectBatchHint"));
    connect(m_rawLot, &QComboBox::activated, this, [this](int index) {
        m_state.chooseRawLot(m_rawLot->itemData(index).toString());
        renderRawRow();
    });
    m_used = formNumberField(QStringLiteral("manualUsed"), QString(), nullptr);
    m_recycle = formNumberField(QStringLiteral("manualRecycle"), QStringLiteral("0"), nullptr);
    m_damage = formNumberField(QStringLiteral("manualRawDamage"), QStringLiteral("0"), nullptr);
    // The used and recycle handlers redraw the row so that the cost preview follows the typing.
    // renderRawRow() leaves a field alone when its text already matches, so the cursor stays where
    // it is.
    connect(m_used, &QLineEdit::textEdited, this, [this](const QString& text) {
        m_state.usedText = text;
        renderRawRow();
    });
    connect(m_recycle, &QLineEdit::textEdited, this, [this](const QString& text) {
        m_state.recycleText = text;
        renderRawRow();
    });
    connect(m_damage, &QLineEdit::textEdited, this, [this](const QString& text) { m_state.damageText = text; });
    connect(m_used, &QLineEdit::returnPressed, this, [this] { m_recycle->setFocus(); });
    connect(m_recycle, &QLineEdit::returnPressed, this, [this] { m_damage->setFocus(); });
    connect(m_damage, &QLineEdit::returnPressed, this, [this] { QTimer::singleShot(0, this, [this] { addRawLine(); }); });
    m_costPreview = productionLabel(QStringLiteral("0.00"), nullptr, QStringLiteral("padding: 6px; border-radius: 4px; background: @surfaceAlt;"),
                              QStringLiteral("manualCostPreview"));
    m_costPreview->setMinimumHeight(32);
    m_rawAdd = new QPushButton(productionText("add"));
    m_rawAdd->setObjectName(QStringLiteral("manualRawAdd"));
    m_rawAdd->setMinimumHeight(32);
    m_rawAdd->setStyleSheet(themedSheet(QStringLiteral("QPushButton { background: @accent; color: @onAccent; border: none; "
                                                       "border-radius: 6px; padding: 0 14px; }")));
    connect(m_rawAdd, &QPushButton::clicked, this, [this] { QTimer::singleShot(0, this, [this] { addRawLine(); }); });
    // Kept in a member, unlike the other labelled boxes, so that applyBatchSwitch() can hide the
    // lot box together with its label.
    m_lotField = formLabeled(productionText("batch"), m_rawLot, row, 180);
    const QList<QWidget*> fields{formLabeled(productionText("selectItem"), m_rawProduct, row, kFormProductWidth),
                                 formLabeled(productionText("unit"), m_rawUnit, row, kFormFieldWidth),
                                 formLabeled(productionText("warehouse"), m_rawWarehouse, row, 150),
                                 m_lotField,
                                 formLabeled(productionText("qtyUsed"), m_used, row, kFormFieldWidth),
                                 formLabeled(productionText("recycle"), m_recycle, row, kFormFieldWidth),
                                 formLabeled(productionText("damage"), m_damage, row, kFormFieldWidth),
                                 formLabeled(productionText("cost"), m_costPreview, row, kFormFieldWidth)};
    // The order of the list is the order on screen, and layEntryRow() places the fields from it.
    m_rawRow = {flow, fields, m_rawAdd};
    auto* lines = new QWidget;
    m_rawLinesBox = new QVBoxLayout(lines);
    m_rawLinesBox->setContentsMargins(0, 0, 0, 0);
    m_rawLinesBox->setSpacing(4);
    return sectionCard(productionText("rawMaterialsUsed"), productionText("selectRawMaterialHint"), row,
                       {productionText("decreasesStockNote"), productionText("recycleHint"), productionText("damageHint")}, lines, parent);
}

// The counterpart of buildRawSection() for produced items, with a grid in place of the simple list
// of lines. Choosing a product starts a read of its units; changing the unit or warehouse just
// updates m_state, with no new read. Enter runs from batch to quantity to damage and then adds the
// line.
QWidget* ManualProductionForm::buildOutSection(QWidget* parent)
{
    auto* row = new QWidget;
    auto* flow = new QGridLayout(row);
    flow->setContentsMargins(0, 0, 0, 0);
    flow->setHorizontalSpacing(8);
    flow->setVerticalSpacing(6);
    m_outProduct = new ManualProductField([this](const QString& text) { return m_state.outputMatches(text); },
                                          [this](const Product& product) {
                                              const int ticket = m_state.chooseOutProduct(product);
                                              const QPointer<ManualProductionForm> self(this);
                                              // The job captures a copy of the product and works
                                              // on the database it is given, without touching the
                                              // form. The answer goes back with its ticket, which
                                              // ties the units to the choice they were read for,
                                              // in case another product has been chosen meanwhile.
                                              m_outReader->start([product](AppDatabase& db) { return loadUnitOptions(db, product); },
                                                                 [self, ticket](QList<UnitOption> units) {
                                                                     if (!self)
                                                                         return;
                                                                     self->m_state.applyOutUnits(ticket, std::move(units));
                                                                     self->renderOutRow();
                                                                 },
                                                                 [](const QString& error) { AppNotify::error(error); });
                                              renderOutRow();
                                              // The batch field is hidden while the batch switch
                                              // is off, so the focus goes straight to the quantity
                                              // instead of to a field that cannot be seen.
                                              if (m_useBatch)
                                                  m_batch->setFocus();
                                              else
                                                  m_outQty->setFocus();
                                          });
    m_outProduct->setObjectName(QStringLiteral("manualOutProduct"));
    connect(m_outProduct->edit(), &QLineEdit::textEdited, this, [this](const QString& text) { m_state.outSearchText = text; });
    m_outUnit = new QComboBox;
    m_outUnit->setObjectName(QStringLiteral("manualOutUnit"));
    connect(m_outUnit, &QComboBox::activated, this, [this](int index) {
        if (index >= 0 && index < m_state.outUnits().size())
            m_state.chooseOutUnit(m_state.outUnits()[index]);
    });
    m_outWarehouse = new QComboBox;
    m_outWarehouse->setObjectName(QStringLiteral("manualOutWarehouse"));
    connect(m_outWarehouse, &QComboBox::activated, this,
            [this](int index) { m_state.setOutWarehouseId(m_outWarehouse->itemData(index).toString()); });
    m_batch = new QLineEdit;
    m_batch->setObjectName(QStringLiteral("manualBatchField"));
    m_batch->setPlaceholderText(productionText("batchNumber"));
    m_batch->setMinimumHeight(32);
    connect(m_batch, &QLineEdit::textEdited, this, [this](const QString& text) { m_state.batchText = text; });
    connect(m_batch, &QLineEdit::returnPressed, this, [this] { m_outQty->setFocus(); });
    m_outQty = formNumberField(QStringLiteral("manualOutQty"), QString(), nullptr);
    m_outDamage = formNumberField(QStringLiteral("manualOutDamage"), QStringLiteral("0"), nullptr);
    connect(m_outQty, &QLineEdit::textEdited, this, [this](const QString& text) { m_state.outQtyText = text; });
    connect(m_outDamage, &QLineEdit::textEdited, this, [this](const QString& text) { m_state.outDamageText = text; });
    connect(m_outQty, &QLineEdit::returnPressed, this, [this] { m_outDamage->setFocus(); });
    connect(m_outDamage, &QLineEdit::returnPressed, this, [this] { QTimer::singleShot(0, this, [this] { addOutLine(); }); });
    m_outAdd = new QPushButton(productionText("add"));
    m_outAdd->setObjectName(QStringLiteral("manualOutAdd"));
    m_outAdd->setMinimumHeight(32);
    m_outAdd->setStyleSheet(themedSheet(QStringLiteral("QPushButton { background: @accent; color: @onAccent; border: none; "
                                                       "border-radius: 6px; padding: 0 14px; }")));
    connect(m_outAdd, &QPushButton::clicked, this, [this] { QTimer::singleShot(0, this, [this] { addOutLine(); }); });
    m_batchField = formLabeled(productionText("batchNumber"), m_batch, row, 150);
    const QList<QWidget*> fields{formLabeled(productionText("selectItem"), m_outProduct, row, kFormProductWidth),
                                 formLabeled(productionText("unit"), m_outUnit, row, kFormFieldWidth),
                                 formLabeled(productionText("warehouse"), m_outWarehouse, row, 150),
                                 m_batchField,
                                 formLabeled(productionText("quantity"), m_outQty, row, kFormFieldWidth),
                                 formLabeled(productionText("damage"), m_outDamage, row, kFormFieldWidth)};
    m_outRow = {flow, fields, m_outAdd};
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("manualOutputGridScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // With no vertical bar, rows beyond the area's height could not be reached, so the height has
    // to be set to fit all of them. fitGridHeight() does this after each change of width or rows.
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    auto* grid = new QWidget(scroll);
    grid->setObjectName(QStringLiteral("manualOutputGrid"));
    // Below this width the grid stops shrinking and the scroll area shows its sideways bar, so the
    // fixed columns stay readable on a narrow screen.
    grid->setMinimumWidth(kGridLeastWidth);
    m_gridBox = new QVBoxLayout(grid);
    m_gridBox->setContentsMargins(0, 0, 0, 0);
    m_gridBox->setSpacing(0);
    scroll->setWidget(grid);
    m_gridScroll = scroll;
    return sectionCard(productionText("producedItems"), productionText("selectProducedItemHint"), row, {productionText("increasesStockNote")}, scroll,
                       parent);
}

// arrange() may move the cards between one and two columns, which changes the grid's width again
// after this event. That is why the height is measured in a queued call and not here.
void ManualProductionForm::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    arrange();
    // Measured once the new width has reached the grid's scroll area.
    QMetaObject::invokeMethod(this, [this] { fitGridHeight(); }, Qt::QueuedConnection);
}

void ManualProductionForm::fitGridHeight()
{
    QWidget* grid = m_gridScroll ? m_gridScroll->widget() : nullptr;
    if (!grid)
        return;
    // The scroll area sizes itself by the grid's unwrapped hint: a header that wraps (Dari, Pashto)
    // or the sideways bar would cut the rows.
    grid->ensurePolished();
    // Makes the layout take in rows that were just added or removed, so the hints read below
    // describe the present contents.
    grid->layout()->activate();
    // The rows are as wide as the viewport or as the grid's minimum, whichever is larger, and
    // wrapped text has to be measured at that real width. A viewport of 600 under a minimum of
    // 800, for example, is measured at 800.
    const int width = std::max(grid->minimumWidth(), m_gridScroll->viewport()->width());
    int content = grid->sizeHint().height();
    if (QLayout* layout = grid->layout(); layout && layout->hasHeightForWidth())
        content = std::max(content, layout->totalHeightForWidth(width));
    // The sideways bar takes its height from inside the scroll area, so that height is added when
    // the bar will show. Otherwise it would cover the bottom of the last row.
    const bool sideways = grid->minimumWidth() > m_gridScroll->width();
    m_gridScroll->setFixedHeight(content + (sideways ? m_gridScroll->horizontalScrollBar()->sizeHint().height() : 0));
}

// Places the cards next to each other from kSideBySideWidth upwards and one above the other below
// it. It runs on every resize, so it leaves early when the arrangement is already right. The count
// is checked as well because on the first call the grid is still empty, and the cards must then be
// placed whatever m_sideBySide says.
void ManualProductionForm::arrange()
{
    const bool side = width() >= kSideBySideWidth;
    if (side == m_sideBySide && m_sections->count() == 2)
        return;
    m_sideBySide = side;
    m_sections->removeWidget(m_rawCard);
    m_sections->removeWidget(m_outCard);
    m_sections->addWidget(m_rawCard, 0, 0);
    m_sections->addWidget(m_outCard, side ? 0 : 1, side ? 1 : 0);
    m_sections->setColumnStretch(0, 1);
    // The second column's stretch has to go back to 0 when the cards are stacked, or the empty
    // column would keep half of the width.
    m_sections->setColumnStretch(1, side ? 1 : 0);
}

// Hides or shows the two batch-related boxes and then lays both rows again, since the fields after
// a hidden one have to move up to close the gap.
void ManualProductionForm::applyBatchSwitch()
{
    m_batchField->setVisible(m_useBatch);
    m_lotField->setVisible(m_useBatch);
    layEntryRow(m_rawRow);
    layEntryRow(m_outRow);
}

void ManualProductionForm::layEntryRow(const EntryRow& row)
{
    // The shown fields in their order from the start, four to a line, the Add button last.
    for (QWidget* field : row.fields)
        row.grid->removeWidget(field);
    row.grid->removeWidget(row.add);
    int index = 0;
    for (QWidget* field : row.fields) {
        // isHidden() reports a field that was hidden on purpose. isVisible() would not do, because
        // it is false for every field until the form itself is on screen, and this first runs
        // while the form is being built.
        if (field->isHidden())
            continue;
        row.grid->addWidget(field, index / kEntryFieldsPerLine, index % kEntryFieldsPerLine, Qt::AlignLeading | Qt::AlignTop);
        ++index;
    }
    row.grid->addWidget(row.add, index / kEntryFieldsPerLine, index % kEntryFieldsPerLine, Qt::AlignLeading | Qt::AlignBottom);
    // An empty column after the last field takes up the spare width, which keeps the fields
    // together at the leading edge.
    row.grid->setColumnStretch(kEntryFieldsPerLine, 1);
}

// The flag matters in referenceChanged(), where it decides whether the screen's warehouses may
// replace those in the form.
void ManualProductionForm::setEditing(bool editing)
{
    m_editing = editing;
    m_post->setText(productionText("postProduction"));
}

// Takes over new reference data. During an edit the warehouses belong to the entry being edited,
// so the screen's defaults must not overwrite them. The render goes through m_later, so the
// widgets follow afterwards and not within this call.
void ManualProductionForm::referenceChanged()
{
    m_state.setReference(&m_screen.reference());
    if (!m_editing) {
        m_state.setRawWarehouseId(m_screen.rawWarehouseId());
        m_state.setOutWarehouseId(m_screen.outWarehouseId());
    }
    m_later->request();
}

// Reads stock data for the raw material now chosen. A ticket of 0 means there is nothing to read.
// The job gets copies of the tenant, product and warehouse, so later changes in the form cannot
// alter a read under way, and applyRawRead() receives the ticket to match the answer with its
// choice.
void ManualProductionForm::readRaw(int ticket, bool withUnits, bool followStock)
{
    if (ticket == 0 || !m_state.rawProduct())
        return;
    const Product product = *m_state.rawProduct();
    const std::optional<QString> warehouse = m_state.rawWarehouseId();
    const QPointer<ManualProductionForm> self(this);
    m_rawReader->start(
        [tenant = m_env.tenant(), product, warehouse, withUnits, followStock](AppDatabase& db) {
            return readManualRawChoice(db, tenant, product, warehouse, withUnits, followStock);
        },
        [self, ticket](ManualRawChoiceRead read) {
            if (!self)
                return;
            self->m_state.applyRawRead(ticket, std::move(read));
            self->renderRawRow();
        },
        [](const QString& error) { AppNotify::error(error); });
}

// Brings every widget in line with the state. renderFigures() has to follow renderGrid(), because
// it writes into the labels that renderGrid() has just created. The texts are compared before they
// are set so that a render during typing does not move the cursor. Since the grid's inputs are
// rebuilt here, typing in them must not lead to this function.
void ManualProductionForm::render()
{
    if (m_number->text() != m_screen.numberText())
        m_number->setText(m_screen.numberText());
    if (m_comment->text() != m_state.commentText)
        m_comment->setText(m_state.commentText);
    m_currency->setCurrencyId(m_state.currencyId);
    renderRawRow();
    renderOutRow();
    renderRawLines();
    renderGrid();
    renderFigures();
}

// Redraws the raw material entry row from m_state; called after a choice, after a finished read
// and while quantities are typed. The boxes are emptied and refilled each time with their signals
// blocked, so the steps in between are not announced as changes.
void ManualProductionForm::renderRawRow()
{
    m_rawProduct->setText(m_state.rawSearchText);
    {
        const QSignalBlocker block(m_rawUnit);
        m_rawUnit->clear();
        for (const UnitOption& unit : m_state.rawUnits())
            m_rawUnit->addItem(unit.name);
        // The selection is found again by comparing units, as the box was just emptied. With no
        // unit chosen, or one missing from the new list, -1 leaves the box blank.
        int chosen = -1;
        for (int i = 0; i < m_state.rawUnits().size(); ++i)
            if (m_state.rawUnit() && m_state.rawUnits()[i] == *m_state.rawUnit())
                chosen = i;
        m_rawUnit->setCurrentIndex(chosen);
        // A product with a single unit shows it but leaves nothing to choose, so the box is
        // enabled from two units upwards.
        m_rawUnit->setEnabled(m_state.rawProduct().has_value() && m_state.rawUnits().size() > 1);
    }
    fillWarehouses(m_rawWarehouse, m_state.rawWarehouseId());
    {
        const QSignalBlocker block(m_rawLot);
        m_rawLot->clear();
        for (const InventoryLot& lot : m_state.rawLots())
            m_rawLot->addItem(m_state.lotLabel(lot), lot.id);
        m_rawLot->setCurrentIndex(m_state.rawLotId() ? m_rawLot->findData(*m_state.rawLotId()) : -1);
    }
    if (m_used->text() != m_state.usedText)
        m_used->setText(m_state.usedText);
    if (m_recycle->text() != m_state.recycleText)
        m_recycle->setText(m_state.recycleText);
    if (m_damage->text() != m_state.damageText)
        m_damage->setText(m_state.damageText);
    m_costPreview->setText(formAmount(m_state.rawCostPreview()));
    // Add waits for the units and lots of the choice that stands.
    m_rawAdd->setEnabled(!m_state.rawReadPending());
}

// Does for the produced item row what renderRawRow() does for the raw one: refill the boxes,
// restore the selection and write only the texts that differ. Add stays disabled while the units
// of the chosen product are still being read.
void ManualProductionForm::renderOutRow()
{
    m_outProduct->setText(m_state.outSearchText);
    {
        const QSignalBlocker block(m_outUnit);
        m_outUnit->clear();
        for (const UnitOption& unit : m_state.outUnits())
            m_outUnit->addItem(unit.name);
        int chosen = -1;
        for (int i = 0; i < m_state.outUnits().size(); ++i)
            if (m_state.outUnit() && m_state.outUnits()[i] == *m_state.outUnit())
                chosen = i;
        m_outUnit->setCurrentIndex(chosen);
        m_outUnit->setEnabled(m_state.outProduct().has_value() && m_state.outUnits().size() > 1);
    }
    fillWarehouses(m_outWarehouse, m_state.outWarehouseId());
    if (m_batch->text() != m_state.batchText)
        m_batch->setText(m_state.batchText);
    if (m_outQty->text() != m_state.outQtyText)
        m_outQty->setText(m_state.outQtyText);
    if (m_outDamage->text() != m_state.outDamageText)
        m_outDamage->setText(m_state.outDamageText);
    m_outAdd->setEnabled(!m_state.outReadPending());
}

// Rebuilds the list of added raw materials, one tile to a line, or shows a note when there are
// none. Each remove button holds its line's index, which is right only until the list changes;
// that is why a removal is followed by a request to rebuild all tiles.
void ManualProductionForm::renderRawLines()
{
    clearLayout(m_rawLinesBox);
    QWidget* host = m_rawLinesBox->parentWidget();
    if (m_state.rawLines().empty()) {
        m_rawLinesBox->addWidget(productionLabel(productionText("noRawMaterialLines"), host, QStringLiteral("color: @muted; border: none;"),
                                           QStringLiteral("manualNoRawLines")));
        return;
    }
    const QString dot = QStringLiteral("  \u00B7  ");
    for (int i = 0; i < int(m_state.rawLines().size()); ++i) {
        const ManualFormRawLine& line = m_state.rawLines()[size_t(i)];
        auto* tile = new QWidget(host);
        tile->setObjectName(QStringLiteral("manualRawLine"));
        auto* row = new QHBoxLayout(tile);
        row->setContentsMargins(0, 2, 0, 2);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(1);
        texts->addWidget(productionLabel(line.product.nameEn + QStringLiteral(" \u00B7 ") + line.warehouse.nameEn + QStringLiteral(" \u00B7 ")
                                       + ManualProductionFormState::lotLabel(line.lot, line.product, line.unit),
                                   tile, QStringLiteral("font-weight: 600; border: none;"), QStringLiteral("manualRawLineTitle")));
        texts->addWidget(productionLabel(productionText("qtyUsed") + u' ' + formAmount(line.used) + dot + productionText("recycle") + u' '
                                       + formAmount(line.recycle) + dot + productionText("damage") + u' ' + formAmount(line.damage) + dot
                                       + productionText("cost") + u' ' + formAmount(ManualProductionFormState::rawLineCost(line)),
                                   tile, QStringLiteral("color: @muted; font-size: @fontCaption; border: none;"),
                                   QStringLiteral("manualRawLineDetail")));
        row->addLayout(texts, 1);
        auto* remove = new QToolButton(tile);
        remove->setObjectName(QStringLiteral("manualRawLineRemove"));
        remove->setText(QStringLiteral("\u00D7"));
        remove->setAccessibleName(productionText("delete"));
        remove->setStyleSheet(themedSheet(QStringLiteral("QToolButton { color: @danger; border: none; font-weight: 700; }")));
        connect(remove, &QToolButton::clicked, this, [this, i] {
            // Deferred because the render that follows takes down this very button, which must not
            // happen while its clicked signal is still being delivered.
            QTimer::singleShot(0, this, [this, i] {
                m_state.removeRawLine(i);
                m_later->request();
            });
        });
        row->addWidget(remove);
        m_rawLinesBox->addWidget(tile);
    }
}

// Rebuilds the output grid: a header, then one frame for each output line. The pointers to a row's
// inputs and figure labels go into m_gridRows in line order, so row i there is line i in m_state.
// The cost labels are created empty and filled by renderFigures(), which render() calls next.
void ManualProductionForm::renderGrid()
{
    clearLayout(m_gridBox);
    // Dropped together with the widgets they point to, so that neither renderFigures() nor
    // percentEdit() can reach a label or input of the old grid.
    m_gridRows.clear();
    QWidget* host = m_gridBox->parentWidget();
    const ThemeColors colours = ThemeColors::of(this);
    if (m_state.outLines().empty()) {
        m_gridBox->addWidget(productionLabel(productionText("noProducedLines"), host, QStringLiteral("color: @muted; border: none;"),
                                       QStringLiteral("manualNoOutputLines")));
        QMetaObject::invokeMethod(this, [this] { fitGridHeight(); }, Qt::QueuedConnection);
        return;
    }
    // Wraps a widget in a bordered box of its column's fixed width and moves it under that box.
    // The content must already have a parent, because the box is created under the same one.
    const auto cell = [&](QWidget* content, int column, QHBoxLayout* row, bool figure) {
        auto* box = new QFrame(content->parentWidget());
        box->setObjectName(QStringLiteral("manualGridCell"));
        box->setStyleSheet(QStringLiteral("QFrame#manualGridCell { border-right: 1px solid %1; }").arg(colours.border.name()));
        // Header and rows take their widths from the same table, which is what keeps the columns
        // aligned, as every row has its own layout. The ten widths add up to 862 pixels.
        box->setFixedWidth(kGridWidths[column]);
        auto* inside = new QHBoxLayout(box);
        inside->setContentsMargins(4, 4, 4, 4);
        content->setParent(box);
        inside->addWidget(content, 1, (figure ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
        row->addWidget(box);
    };
    {
        auto* header = new QFrame(host);
        header->setObjectName(QStringLiteral("manualGridHeader"));
        header->setStyleSheet(QStringLiteral("QFrame#manualGridHeader { background: %1; }").arg(colours.surfaceAlt.name()));
        auto* row = new QHBoxLayout(header);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(0);
        // Ten entries in the order of kGridWidths. The column numbers passed to cell() for the
        // rows below have to follow the same order.
        const char* keys[] = {"selectItem", "unit", "quantity", "damage", "costPercent", "cost", "producedCost", "expenses", "realCost", ""};
        for (int c = 0; c < 10; ++c) {
            auto* label = productionLabel(*keys[c] ? productionText(keys[c]) : QString(), header,
                                    QStringLiteral("font-size: @fontCaption; font-weight: 700; border: none;"));
            label->setWordWrap(true);
            // Columns 2 to 8, from quantity to real cost, hold numbers and are aligned right like
            // the figures under them.
            cell(label, c, row, c >= 2 && c <= 8);
        }
        row->addStretch(1);
        m_gridBox->addWidget(header);
    }
    for (int i = 0; i < int(m_state.outLines().size()); ++i) {
        const ManualFormOutputLine& line = m_state.outLines()[size_t(i)];
        auto* frame = new QFrame(host);
        frame->setObjectName(QStringLiteral("manualGridRow"));
        QColor alt = colours.surfaceAlt;
        // Odd rows get a half-transparent tint. The colour is written with HexArgb further down
        // because the plain name() leaves out the alpha value and would give the full tint.
        alt.setAlphaF(0.5);
        frame->setStyleSheet(QStringLiteral("QFrame#manualGridRow { background: %1; }")
                                 .arg(i % 2 == 0 ? colours.surface.name() : alt.name(QColor::HexArgb)));
        auto* row = new QHBoxLayout(frame);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(0);
        const QString text = QStringLiteral("border: none; font-size: @fontSmall;");
        QString name = line.product.nameEn;
        if (line.batchNumber)
            name += QStringLiteral(" \u00B7 ") + *line.batchNumber;
        auto* item = productionLabel(name, frame, text, QStringLiteral("manualGridItem"));
        item->setWordWrap(true);
        cell(item, 0, row, false);
        cell(productionLabel(m_state.outUnitName(line), frame, text, QStringLiteral("manualGridUnit")), 1, row, false);
        cell(productionLabel(formAmount(line.qty), frame, text), 2, row, true);
        cell(productionLabel(formAmount(line.damage), frame, text), 3, row, true);
        GridRow refs;
        const auto input = [&](const QString& value, const QString& objectName) {
            auto* edit = new QLineEdit(value, frame);
            edit->setObjectName(objectName);
            edit->setPlaceholderText(QStringLiteral("0"));
            edit->setAlignment(Qt::AlignRight);
            edit->setFrame(false);
            return edit;
        };
        refs.percent = input(line.costPercentText, QStringLiteral("manualGridPercent"));
        refs.cost = productionLabel(QString(), frame, text, QStringLiteral("manualGridCost"));
        refs.produced = productionLabel(QString(), frame, text, QStringLiteral("manualGridProduced"));
        refs.expenses = input(line.expensesText, QStringLiteral("manualGridExpenses"));
        refs.real = productionLabel(QString(), frame, text, QStringLiteral("manualGridReal"));
        // Stores the text and refreshes the figures without rebuilding the grid. A full render
        // would replace the input being typed in and take the focus and cursor with it.
        connect(refs.percent, &QLineEdit::textEdited, this, [this, i](const QString& value) {
            m_state.setCostPercentText(i, value);
            renderFigures();
        });
        connect(refs.expenses, &QLineEdit::textEdited, this, [this, i](const QString& value) {
            m_state.setExpensesText(i, value);
            renderFigures();
        });
        // The handler keeps the plain pointer, because refs is a local that ends with this pass of
        // the loop.
        QLineEdit* expenses = refs.expenses;
        connect(refs.percent, &QLineEdit::returnPressed, this, [expenses] { expenses->setFocus(); });
        // The next row is looked up when Enter is pressed, since it does not exist yet when this
        // is connected. With two rows, Enter in row 0 goes to percentEdit(1); in row 1,
        // percentEdit(2) is null and the focus moves on to the post button.
        connect(refs.expenses, &QLineEdit::returnPressed, this, [this, i] {
            if (QLineEdit* next = percentEdit(i + 1))
                next->setFocus();
            else
                m_post->setFocus();
        });
        cell(refs.percent, 4, row, true);
        cell(refs.cost, 5, row, true);
        cell(refs.produced, 6, row, true);
        cell(refs.expenses, 7, row, true);
        cell(refs.real, 8, row, true);
        auto* remove = new QToolButton(frame);
        remove->setObjectName(QStringLiteral("manualGridRemove"));
        remove->setText(QStringLiteral("\u00D7"));
        remove->setAccessibleName(productionText("delete"));
        remove->setStyleSheet(themedSheet(QStringLiteral("QToolButton { color: @danger; border: none; font-weight: 700; }")));
        connect(remove, &QToolButton::clicked, this, [this, i] {
            // Deferred for the same reason as the remove button of a raw line: the rebuild
            // replaces the button that sent the click.
            QTimer::singleShot(0, this, [this, i] {
                m_state.removeOutLine(i);
                m_later->request();
            });
        });
        cell(remove, 9, row, false);
        row->addStretch(1);
        m_gridRows.append(refs);
        m_gridBox->addWidget(frame);
    }
    // The new rows count in the layout once shown, after this turn.
    QMetaObject::invokeMethod(this, [this] { fitGridHeight(); }, Qt::QueuedConnection);
}

// Writes all computed values: the cost labels of each row, the totals, the percent sum, the
// difference and the post button. It creates no widgets, so it can run on every keystroke and
// every blink tick.
void ManualProductionForm::renderFigures()
{
    // Both sizes limit the loop because they can differ for a moment. After a line is removed,
    // m_state is already one shorter while the old rows stay until the later render, and a blink
    // tick may come in between.
    for (int i = 0; i < m_gridRows.size() && i < int(m_state.outLines().size()); ++i) {
        const ManualFormOutputLine& line = m_state.outLines()[size_t(i)];
        m_gridRows[i].cost->setText(formAmount(m_state.outLinePerItemCost(line)));
        m_gridRows[i].produced->setText(formAmount(m_state.outLineCost(line)));
        m_gridRows[i].real->setText(formAmount(m_state.outLineRealCost(line)));
    }
    m_totalRaw->setText(formAmount(m_state.totalRawCost()));
    m_totalProduced->setText(formAmount(m_state.totalProducedCost()));
    // An empty grid has no percentages to correct, so its sum is never shown in red.
    const bool percentRed = !m_state.outLines().empty() && m_state.percentStandsOut();
    m_percentSum->setText(QString::number(m_state.percentSum(), 'f', 2) + u'%');
    m_percentSum->setProperty("standsOut", percentRed);
    m_percentSum->setStyleSheet(themedSheet(percentRed ? QStringLiteral("border: none; font-weight: 700; color: @danger;")
                                                       : QStringLiteral("border: none; font-weight: 700;")));
    const bool blinks = m_state.differenceBlinks();
    // Starting a running timer begins its interval again. As this function runs on each keystroke,
    // starting it without the check would put off the next colour change for as long as someone
    // types.
    if (blinks && !m_blink->isActive())
        m_blink->start();
    if (!blinks) {
        m_blink->stop();
        // Resets the phase, so the next blinking starts with the tint and turns to the full colour
        // at the first tick.
        m_blinkOn = false;
    }
    m_difference->setText(formAmount(m_state.difference()));
    m_difference->setProperty("standsOut", blinks);
    m_difference->setStyleSheet(themedSheet(!blinks ? QStringLiteral("border: none; font-weight: 700;")
                                            : m_blinkOn ? QStringLiteral("border: none; font-weight: 700; color: @danger;")
                                                        : QStringLiteral("border: none; font-weight: 700; color: @dangerTint;")));
    // The button follows the posting flag alone. Incomplete or unbalanced input does not disable
    // it, and is answered with a warning from post() instead.
    m_post->setEnabled(!m_state.posting);
    m_post->setText(productionText(m_state.posting ? "posting" : "postProduction"));
}

// Gives null for a row outside the grid, negative ones included. The Enter handler of the expenses
// field uses that null to recognise the last row.
QLineEdit* ManualProductionForm::percentEdit(int row) const
{
    return row >= 0 && row < m_gridRows.size() ? m_gridRows[row].percent : nullptr;
}

QLineEdit* ManualProductionForm::expensesEdit(int row) const
{
    return row >= 0 && row < m_gridRows.size() ? m_gridRows[row].expenses : nullptr;
}

void ManualProductionForm::warn(const QString& key)
{
    AppNotify::warning(kv::t(key));
}

// On refusal the state returns the key of a message, and the form warns and stops without a
// redraw, so the typed values stay in their fields to be corrected. After success the focus
// returns to the product field for the next material.
void ManualProductionForm::addRawLine()
{
    if (const std::optional<QString> refusal = m_state.addRawLine()) {
        warn(*refusal);
        return;
    }
    m_later->request();
    m_rawProduct->edit()->setFocus();
}

// Works like addRawLine() for produced items. The new line appears in the grid with the later
// render, while the focus moves to the product field at once.
void ManualProductionForm::addOutLine()
{
    if (const std::optional<QString> refusal = m_state.addOutLine()) {
        warn(*refusal);
        return;
    }
    m_later->request();
    m_outProduct->edit()->setFocus();
}

// Checks the input, then posts it on a worker. beginPost() gives either a refusal key or a
// request, so the request is read only after the refusal has been ruled out. The work function
// gets copies of all it needs and never touches the form; the done function checks that the form
// still exists before using it.
void ManualProductionForm::post()
{
    if (m_state.posting)
        return;
    const ManualProductionFormState::PostStart start = m_state.beginPost(m_screen.editingId(), m_screen.numberText());
    if (start.refusalKey) {
        AppNotify::warning(kv::t(*start.refusalKey, {{QStringLiteral("percent"), start.percentText}}));
        return;
    }
    // Set before the work is handed over, so a second click already waiting in the event loop
    // returns at the top instead of posting the same run again. renderFigures() then disables the
    // button and changes its text.
    m_state.posting = true;
    renderFigures();
    const ManualRunRequest request = *start.request;
    // Shared by both functions: the work function fills it in and the done function reads it
    // afterwards. The shared pointer keeps it alive even if the form is closed meanwhile.
    auto result = std::make_shared<ManualRunPosted>();
    const QString tenant = m_env.tenant();
    const QString user = m_env.user();
    const auto clock = m_env.clock;
    const QPointer<ManualProductionForm> self(this);
    auto work = [request, result, tenant, user, clock](AppDatabase& db) {
        *result = ManualProductionService(db, tenant, user, clock ? ManualProductionService::Clock(clock) : ManualProductionService::Clock{})
                      .post(request);
    };
    auto done = [self, result](std::exception_ptr error) {
        if (!self)
            return;
        // Reset on both outcomes. After an error the input is left untouched and the figures are
        // redrawn, which enables the button again for another try.
        self->m_state.posting = false;
        if (error) {
            AppNotify::error(exceptionText(error));
            self->renderFigures();
            return;
        }
        AppNotify::success(kv::t(QStringLiteral("productionPosted")) + QStringLiteral(": ") + result->productionNumber);
        // The currency is handed to the screen before the state is cleared. A form created later
        // starts with it, as the constructor reads keptCurrencyId().
        self->m_screen.keepCurrencyId(self->m_state.currencyId);
        self->m_state.clear();
        emit self->posted(result->productionNumber);
    };
    runOnWorkerOrLater(m_env.runOnWorker, this, m_db, std::move(work), std::move(done));
}

// Loads an existing entry for editing in two steps. The number is set and shown at once by the
// render requested at the end; the lines arrive when the read is done and cause a second render.
// If the read fails, the error is shown and the rest of the form stays as it was.
void ManualProductionForm::fillFrom(const ProductionEntry& entry, const ManualRunLines& lines)
{
    m_screen.setNumberText(entry.productionNumber);
    const QPointer<ManualProductionForm> self(this);
    // A copy, from which the job takes its own products and warehouses, so the read does not
    // depend on the screen's data staying unchanged while it runs.
    const ProductionReference reference = m_screen.reference();
    m_editReader->start(
        [lines, products = reference.products, warehouses = reference.warehouses](AppDatabase& db) {
            return readManualEdit(db, lines, products, warehouses);
        },
        [self, entry](ManualEditRead read) {
            if (!self)
                return;
            self->m_state.fillFrom(entry, std::move(read));
            self->m_later->request();
        },
        [](const QString& error) { AppNotify::error(error); });
    m_later->request();
}

// Empties the state and also drops the currency, which post() hands on to the screen instead. This
// changes the state alone: the widgets show it after the next render, and the production number,
// which m_screen holds, is not touched.
void ManualProductionForm::clearAll()
{
    m_state.clear();
    m_state.currencyId.reset();
}
