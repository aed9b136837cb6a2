/*
 * Draws the automatic production form from an AutomaticProductionState it does not own and writes
 * each edit back there. Choosing a formula starts a background read, whose result may start a cost
 * preview; both carry a ticket back to the state. Changes to the rows rebuild the whole column
 * through m_later and render(), while changes to amounts alone go through refreshFigures(), which
 * keeps the widgets and the focus. post() checks the permission and the state, runs the service
 * through the worker and ends in the posted or the refused signal.
 */
#include "features/production/auto_production_form.h"

#include "base/exception_text.h"
#include "base/localization/translate.h"
#include "database/app_database.h"
#include "domain/production/production_rules.h"
#include "features/production/production_labels.h"
#include "session/background_reader.h"
#include "session/business_worker_job.h"
#include "ui/theme/theme_colors.h"
#include "ui/widgets/app_notify.h"
#include "ui/widgets/currency_chip_picker.h"
#include "ui/widgets/later_render.h"
#include "ui/widgets/layout_clearing.h"
#include "ui/widgets/permission_guard.h"
#include "ui/widgets/unsaved_input.h"
#include "ui/widgets/wrap_layout.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Width of a labelled cell. The formula picker lifts this limit and the main currency cell is made
// 60 wider.
constexpr int kCellWidth = 128;

QString twoDecimals(double value)
{
    return AutomaticProductionState::amountText(value);
}

// A read-only box in a cell, as the editable fields are drawn.
QLabel* readOnlyBox(const QString& text, QWidget* parent, const QString& name = {})
{
    const ThemeColors colours = ThemeColors::of(parent);
    QLabel* box = productionLabel(text, parent,
                                  QStringLiteral("border: 1px solid %1; border-radius: 6px; padding: 6px 8px; "
                                                 "background: %2; font-size: @fontBody;")
                                      .arg(colours.border.name(), colours.surfaceAlt.name()),
                                  name);
    box->setMinimumHeight(32);
    return box;
}

// A small label above a control; a required one ends in " *" in the danger colour.
QWidget* labeled(const QString& label, QWidget* control, bool required, QWidget* parent)
{
    auto* box = new QWidget(parent);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    QLabel* caption = productionLabel(QString(), box, QStringLiteral("color: @muted; font-size: @fontCaption;"));
    caption->setTextFormat(Qt::RichText);
    caption->setWordWrap(true);
    // The caption is rich text because of the coloured star, so the label is escaped first; a "<"
    // or "&" in a translation would otherwise be read as markup.
    caption->setText(label.toHtmlEscaped()
                     + (required ? QStringLiteral(" <span style=\"color:%1\">*</span>").arg(ThemeColors::of(parent).danger.name())
                                 : QString()));
    column->addWidget(caption);
    // The control may have been made under another parent; from here on it belongs to this cell
    // and goes when the cell is deleted.
    control->setParent(box);
    column->addWidget(control);
    box->setFixedWidth(kCellWidth);
    return box;
}

} // namespace

// The database is opened from m_env because env has already been moved from. Members are
// initialised in the order of their declaration, so m_env has to stay declared before m_db.
AutoProductionForm::AutoProductionForm(ProductionEnvironment env, AutomaticProductionState& state, QWidget* parent)
    : QWidget(parent)
    , m_env(std::move(env))
    , m_state(state)
    , m_db(m_env.openDatabase())
{
    setObjectName(QStringLiteral("autoProductionForm"));
    m_formulaReader = new BackgroundReader(this);
    m_previewReader = new BackgroundReader(this);
    for (BackgroundReader* reader : {m_formulaReader, m_previewReader})
        reader->readFrom(m_db);
    m_later = new LaterRender(this, [this] { render(); });
    registerUnsavedInput(this, [this] { return m_state.holdsInput(); });

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("autoProductionFormScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    outer->addWidget(scroll);
    auto* inner = new QWidget(scroll);
    scroll->setWidget(inner);
    m_column = new QVBoxLayout(inner);
    m_column->setContentsMargins(0, 8, 0, 8);
    m_column->setSpacing(12);
    // The first drawing is made directly and comes last, as render() clears and fills m_column and
    // takes its parent widget as the parent of the rows.
    render();
}

AutoProductionForm::~AutoProductionForm() = default;

// Reads nothing itself: the redraw fills the pickers again from the lists the state holds when
// render() runs.
void AutoProductionForm::referenceChanged()
{
    m_later->request();
}

// Passes the choice to the state and, when the state asks for it, reads the formula in the
// background. The redraw is requested before that read ends, so the form shows the new choice
// meanwhile, and again once the answer has been applied.
void AutoProductionForm::chooseFormula(const std::optional<QString>& relationId)
{
    const std::optional<AutoFormulaJob> job = m_state._selectRelation(relationId);
    m_state.noteEdited();
    m_later->request();
    if (!job)
        return;
    const QPointer<AutoProductionForm> self(this);
    // The read works on copies of the tenant, the products and the warehouses and uses the
    // database handed to it. It must not reach into m_state, which the user can go on editing
    // while it runs.
    m_formulaReader->start(
        [tenant = m_env.tenant(), id = job->relationId, products = m_state._products,
         warehouses = m_state._warehouses](AppDatabase& db) { return readAutoFormula(db, tenant, id, products, warehouses); },
        [self, ticket = job->ticket](AutoFormulaRead read) {
            // The form can be closed before the answer arrives; the QPointer is null then and the
            // answer is dropped.
            if (!self)
                return;
            // The ticket tells the state which choice this answer belongs to. Only when the state
            // returns a job is there anything to preview; the redraw below is requested in both
            // cases.
            if (const std::optional<AutoPreviewJob> preview = self->m_state.applyFormulaRead(ticket, read))
                self->startPreview(*preview);
            self->m_later->request();
        },
        [](const QString& error) {
            AppNotify::error(kv::t(QStringLiteral("productionLoadFailed")), AppNotify::withoutExceptionPrefix(error));
        });
}

// Reads the costs for one preview job. The answer only refreshes figures instead of redrawing the
// form, because it may arrive while the user is typing and a redraw would replace the field and
// lose the focus.
void AutoProductionForm::startPreview(const AutoPreviewJob& job)
{
    const QPointer<AutoProductionForm> self(this);
    m_previewReader->start([job](AppDatabase& db) { return readAutoPreviewCosts(db, job); },
                           [self, ticket = job.ticket](std::vector<double> costs) {
                               // The state drops an answer older than the newest refresh.
                               if (self && self->m_state.applyPreviewCosts(ticket, costs))
                                   self->refreshFigures();
                           },
                           [](const QString& error) {
                               AppNotify::error(kv::t(QStringLiteral("productionLoadFailed")),
                                                AppNotify::withoutExceptionPrefix(error));
                           });
}

QString AutoProductionForm::unitNameOf(const std::optional<UnitOption>& unit) const
{
    return unit ? unit->name : QString();
}

QLineEdit* AutoProductionForm::numberField(const QString& name, const QString& text, QWidget* parent)
{
    auto* edit = new QLineEdit(text, parent);
    edit->setObjectName(name);
    edit->setPlaceholderText(QStringLiteral("0"));
    edit->setMinimumHeight(32);
    // This is only a hint for on-screen keyboards. No validator is set, so letters or an empty
    // text can reach the state, and whatever reads these texts has to cope with them.
    edit->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    return edit;
}

// Links neighbours in the given order and leaves the last field without a successor, so four
// fields get three links. The bound is written as i + 1 < size() because size() - 1 would wrap
// round to a huge number for an empty list. The next field is the context object, so a link ends
// when either field is deleted.
void AutoProductionForm::chain(const std::vector<QLineEdit*>& fields)
{
    // Enter moves on to the next field.
    for (std::size_t i = 0; i + 1 < fields.size(); ++i) {
        QLineEdit* next = fields[i + 1];
        connect(fields[i], &QLineEdit::returnPressed, next, [next] { next->setFocus(); });
    }
}

QWidget* AutoProductionForm::formulaPicker(QWidget* parent)
{
    auto* panel = new QFrame(parent);
    panel->setObjectName(QStringLiteral("autoFormulaSection"));
    panel->setStyleSheet(QStringLiteral("QFrame#autoFormulaSection { border: 1px solid %1; border-radius: 8px; }")
                             .arg(ThemeColors::of(this).border.name()));
    auto* column = new QVBoxLayout(panel);
    m_formula = new QComboBox(panel);
    m_formula->setObjectName(QStringLiteral("autoFormulaPicker"));
    m_formula->setPlaceholderText(productionText("selectFormulaHint"));
    m_formula->setMinimumHeight(32);
    for (const ProductionRawRelation& relation : m_state._relations)
        m_formula->addItem(m_state.formulaLabel(relation), relation.id);
    // An id that is no longer among the relations gives -1 from findData, which shows the
    // placeholder just as having no choice does.
    m_formula->setCurrentIndex(m_state._relationId ? m_formula->findData(*m_state._relationId) : -1);
    // activated fires only when the user picks an entry, so setting the index while drawing does
    // not start another read.
    connect(m_formula, &QComboBox::activated, this, [this](int index) {
        const QString id = m_formula->itemData(index).toString();
        // The choice leads to a redraw that replaces this combo box, so it is handled from the
        // event loop, after the signal has returned. The id is read beforehand because m_formula
        // may point to another box by then.
        QTimer::singleShot(0, this, [this, id] { chooseFormula(id); });
    });
    QWidget* cell = labeled(productionText("formula"), m_formula, true, panel);
    // labeled() fixed the width by setting minimum and maximum alike, so both have to be undone
    // for the picker to fill the row.
    cell->setMinimumWidth(0);
    cell->setMaximumWidth(QWIDGETSIZE_MAX);
    column->addWidget(cell);
    return panel;
}

// Builds the warehouse cell for the main, produced and raw rows; what a choice does is left to
// onChoice. When nothing is offered, a read-only box takes the place of the combo box and onChoice
// is never called.
QWidget* AutoProductionForm::warehouseDropdown(const std::vector<Warehouse>& offered, const std::optional<QString>& chosen,
                                               std::function<void(std::optional<QString>)> onChoice, QWidget* parent)
{
    if (offered.empty())
        return readOnlyBox(productionText("noWarehouseAvailable"), parent, QStringLiteral("autoNoWarehouse"));
    auto* box = new QComboBox(parent);
    box->setObjectName(QStringLiteral("autoWarehouse"));
    box->setMinimumHeight(32);
    box->setPlaceholderText(QStringLiteral("\u2014 ") + productionText("warehouse") + QStringLiteral(" \u2014"));
    for (const Warehouse& warehouse : offered)
        box->addItem(warehouse.nameEn, warehouse.id);
    // A chosen warehouse that is not among those offered shows the placeholder, not some other
    // entry.
    box->setCurrentIndex(chosen ? box->findData(*chosen) : -1);
    connect(box, &QComboBox::activated, this, [this, box, onChoice = std::move(onChoice)](int index) {
        const QString id = box->itemData(index).toString();
        // Runs after the combo box has finished its signal and uses copies of the callback and the
        // id, so it does not need the box any more. With the form as context, it is dropped if the
        // form goes first.
        QTimer::singleShot(0, this, [onChoice, id] { onChoice(id); });
    });
    return box;
}

QWidget* AutoProductionForm::currencyDisplay(QWidget* parent)
{
    // The lines below the main product only show the currency, which is picked once in the main
    // row. Without a code a dash is shown.
    const QString code = m_state._currencyCode(m_state._currencyId);
    return labeled(productionText("selectCurrency"),
                   readOnlyBox(code.isEmpty() ? QStringLiteral("\u2014") : code, parent, QStringLiteral("autoCurrencyCode")), false,
                   parent);
}

// Puts one product line together in a fixed order of cells that wrap when the form is narrow. The
// currency cell has to arrive already labelled, since the main row passes a wider one with a
// picker; the other controls get their labels here.
QWidget* AutoProductionForm::formulaRow(QWidget* currencyCell, const QString& itemLabel, const QString& productName,
                                        QWidget* warehouseCell, QWidget* qtyCell, const QString& unitName, QLineEdit* damage,
                                        QLabel* cost, QWidget* parent)
{
    auto* row = new QFrame(parent);
    row->setObjectName(QStringLiteral("autoLineRow"));
    row->setStyleSheet(QStringLiteral("QFrame#autoLineRow { border: 1px solid %1; border-radius: 8px; }")
                           .arg(ThemeColors::of(this).border.name()));
    auto* cells = new WrapLayout(row, 10);
    cells->setContentsMargins(10, 8, 10, 8);
    cells->addWidget(currencyCell);
    // The main row is recognised by its label text, so its caller has to pass exactly the
    // "producedItem" text. It decides whether item, quantity and cost carry the star for required
    // fields.
    const bool main = itemLabel == productionText("producedItem");
    cells->addWidget(labeled(itemLabel, readOnlyBox(productName, row, QStringLiteral("autoItemName")), main, row));
    cells->addWidget(labeled(productionText("warehouse"), warehouseCell, true, row));
    cells->addWidget(labeled(productionText("qty"), qtyCell, main, row));
    cells->addWidget(labeled(productionText("unit"), readOnlyBox(unitName, row, QStringLiteral("autoUnitName")), false, row));
    cells->addWidget(labeled(productionText("damage"), damage, false, row));
    cells->addWidget(labeled(productionText("cost"), cost, main, row));
    return row;
}

QWidget* AutoProductionForm::totalsSection(QWidget* parent)
{
    auto* box = new QFrame(parent);
    box->setObjectName(QStringLiteral("autoTotals"));
    box->setStyleSheet(QStringLiteral("QFrame#autoTotals { border: 1px solid %1; border-radius: 8px; }")
                           .arg(ThemeColors::of(this).border.name()));
    auto* cells = new WrapLayout(box, 10);
    cells->setContentsMargins(10, 8, 10, 8);
    // The read-only boxes here start empty; refreshFigures() fills them through these members at
    // the end of render().
    m_systemExpenses = readOnlyBox(QString(), box, QStringLiteral("autoSystemExpenses"));
    m_expensesUse = numberField(QStringLiteral("autoExpensesUse"), m_state._expensesUseCtrl, box);
    m_rawCost = numberField(QStringLiteral("autoRawCost"), m_state._rawCostCtrl, box);
    m_realCost = readOnlyBox(QString(), box, QStringLiteral("autoRealCost"));
    m_producedCost = readOnlyBox(QString(), box, QStringLiteral("autoProducedCost"));
    // textEdited reports typing only and not setText, so a text written by refreshFigures() does
    // not come back here as an edit by the user.
    connect(m_expensesUse, &QLineEdit::textEdited, this, [this](const QString& text) {
        m_state._expensesUseCtrl = text;
        m_state.noteEdited();
        refreshFigures();
    });
    connect(m_rawCost, &QLineEdit::textEdited, this, [this](const QString& text) {
        // The state has to take the text before refreshFigures(), which writes the state's raw
        // cost back into the field when the two differ. In the other order, typing "12" where the
        // state still held "1" would put the field back to "1".
        m_state.setRawCostText(text);
        m_state.noteEdited();
        refreshFigures();
    });
    cells->addWidget(labeled(productionText("systemExpenses"), m_systemExpenses, true, box));
    cells->addWidget(labeled(productionText("totalExpensesUse"), m_expensesUse, false, box));
    cells->addWidget(labeled(productionText("totalRawCost"), m_rawCost, true, box));
    cells->addWidget(labeled(productionText("totalRealCost"), m_realCost, true, box));
    cells->addWidget(labeled(productionText("producedItemCost"), m_producedCost, true, box));
    return box;
}

// Rebuilds the column from the state: the picker, the main product, the further produced items,
// the raw items, the totals and the button. Since every field is made anew, the state has to hold
// each typed text already; what is only in a widget is lost.
void AutoProductionForm::render()
{
    clearLayout(m_column);
    // The pointers to the removed widgets are cleared before anything else, so that an early
    // return below leaves null pointers for refreshFigures() to test and not stale ones. m_formula
    // is missing here because formulaPicker() sets it on each pass.
    m_primaryQty = m_primaryDamage = m_rawCost = m_expensesUse = nullptr;
    m_primaryCost = m_systemExpenses = m_realCost = m_producedCost = nullptr;
    m_currency = nullptr;
    m_post = nullptr;
    m_outCells.clear();
    m_rawCells.clear();
    QWidget* inner = m_column->parentWidget();

    m_column->addWidget(formulaPicker(inner));
    // With no formula, or one whose drafts are not there yet, only the picker is shown.
    // m_primaryCost stays null, which turns refreshFigures() into a no-op until a later redraw.
    if (!m_state._relation || !m_state._primaryDraft) {
        m_column->addStretch(1);
        return;
    }

    // Collects the fields in the order Enter walks through them: main quantity and damage, the
    // damage of each produced and raw line, then the two totals fields. One produced and two raw
    // lines make 2 + 1 + 2 + 2 = 7 fields.
    std::vector<QLineEdit*> order;
    // The main product.
    const AutomaticProductionState::RawDraft& main = *m_state._primaryDraft;
    m_currency = new CurrencyChipPicker([db = m_db] { return db; }, m_state._currencyId, [this](std::optional<QString> id) {
        // Deferred because the redraw replaces the picker that is reporting the choice. A full
        // redraw is needed here, as the other rows show the currency code in boxes that
        // refreshFigures() does not write.
        QTimer::singleShot(0, this, [this, id] {
            startPreview(m_state.setCurrency(id));
            m_state.noteEdited();
            m_later->request();
        });
    });
    m_currency->setObjectName(QStringLiteral("autoCurrencyPicker"));
    m_primaryQty = numberField(QStringLiteral("autoPrimaryQty"), m_state._primaryQtyCtrl, inner);
    connect(m_primaryQty, &QLineEdit::textEdited, this, [this](const QString& text) {
        // The state takes the new quantity first, so that refreshFigures() shows the line
        // quantities and costs it then holds. This field itself is not rewritten, which leaves the
        // cursor where it is.
        m_state._onPrimaryQtyChanged(text);
        m_state.noteEdited();
        refreshFigures();
    });
    m_primaryDamage = numberField(QStringLiteral("autoPrimaryDamage"), m_state._primaryDamageCtrl, inner);
    connect(m_primaryDamage, &QLineEdit::textEdited, this, [this](const QString& text) {
        m_state._primaryDamageCtrl = text;
        m_state.noteEdited();
    });
    order.push_back(m_primaryQty);
    order.push_back(m_primaryDamage);
    m_primaryCost = readOnlyBox(QString(), inner, QStringLiteral("autoPrimaryCost"));
    QWidget* mainCurrency = labeled(productionText("selectCurrency"), m_currency, true, inner);
    // Replaces the width set by labeled(), as the picker needs more room than a plain box.
    mainCurrency->setFixedWidth(kCellWidth + 60);
    m_column->addWidget(formulaRow(mainCurrency, productionText("producedItem"), main.product.nameEn,
                                   warehouseDropdown(m_state._warehouses, main.warehouseId,
                                                     [this](std::optional<QString> id) { m_state.setPrimaryWarehouse(id); }, inner),
                                   m_primaryQty, unitNameOf(main.unit), m_primaryDamage, m_primaryCost, inner));

    const auto heading = [&](const char* key, const QString& name) {
        m_column->addWidget(productionLabel(productionText(key), inner, QStringLiteral("font-weight: 700; font-size: @fontBody;"), name));
    };
    if (!m_state._outDrafts.empty()) {
        heading("relationalProducedItems", QStringLiteral("autoOutHeading"));
        for (std::size_t i = 0; i < m_state._outDrafts.size(); ++i) {
            AutomaticProductionState::OutDraft& draft = m_state._outDrafts[i];
            LineCells cells{readOnlyBox(QString(), inner, QStringLiteral("autoOutQty")),
                            readOnlyBox(QString(), inner, QStringLiteral("autoOutCost"))};
            QLineEdit* damage = numberField(QStringLiteral("autoOutDamage"), draft.damageCtrl, inner);
            // Captures the index and not the draft, because the state can replace its drafts while
            // these widgets are still shown and a reference would dangle. If two drafts have
            // become one, text typed into the second row fails the check and is not stored.
            connect(damage, &QLineEdit::textEdited, this, [this, i](const QString& text) {
                if (i < m_state._outDrafts.size())
                    m_state._outDrafts[i].damageCtrl = text;
                m_state.noteEdited();
            });
            order.push_back(damage);
            m_column->addWidget(formulaRow(
                currencyDisplay(inner), productionText("item"), draft.product.nameEn,
                warehouseDropdown(m_state._warehouses, draft.warehouseId,
                                  [this, i](std::optional<QString> id) { startPreview(m_state.setOutWarehouse(int(i), id)); }, inner),
                cells.qty, unitNameOf(draft.unit), damage, cells.cost, inner));
            // Cell pair i belongs to draft i, and refreshFigures() matches them by index alone, so
            // each pass has to add exactly one pair.
            m_outCells.push_back(cells);
        }
    }
    if (!m_state._rawDrafts.empty()) {
        heading("relationalRawItems", QStringLiteral("autoRawHeading"));
        for (std::size_t i = 0; i < m_state._rawDrafts.size(); ++i) {
            AutomaticProductionState::RawDraft& draft = m_state._rawDrafts[i];
            LineCells cells{readOnlyBox(QString(), inner, QStringLiteral("autoRawQty")),
                            readOnlyBox(QString(), inner, QStringLiteral("autoRawCostCell"))};
            QLineEdit* damage = numberField(QStringLiteral("autoRawDamage"), draft.damageCtrl, inner);
            connect(damage, &QLineEdit::textEdited, this, [this, i](const QString& text) {
                if (i < m_state._rawDrafts.size())
                    m_state._rawDrafts[i].damageCtrl = text;
                m_state.noteEdited();
            });
            order.push_back(damage);
            // A raw line offers the warehouses of its own draft, whereas the produced lines offer
            // the state's whole list. A draft with none gets the read-only box.
            m_column->addWidget(formulaRow(currencyDisplay(inner), productionText("item"), draft.product.nameEn,
                                           warehouseDropdown(draft.warehouses, draft.warehouseId,
                                                             [this, i](std::optional<QString> id) {
                                                                 // The new warehouse goes into a fresh preview, whose
                                                                 // answer updates the costs in place. No redraw is
                                                                 // requested, since the combo box already shows the
                                                                 // choice.
                                                                 startPreview(m_state.setRawWarehouse(int(i), id));
                                                                 m_state.noteEdited();
                                                             },
                                                             inner),
                                           cells.qty, unitNameOf(draft.unit), damage, cells.cost, inner));
            m_rawCells.push_back(cells);
        }
    }
    m_column->addWidget(totalsSection(inner));
    // Both fields are made by totalsSection(), so they can join the order only after that call.
    order.push_back(m_expensesUse);
    order.push_back(m_rawCost);
    chain(order);

    // Made without text or icon: refreshFigures() sets both, along with whether it can be pressed,
    // so a redraw during a posting shows the right state.
    m_post = new QPushButton(inner);
    m_post->setObjectName(QStringLiteral("autoPostButton"));
    m_post->setMinimumHeight(40);
    m_post->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(m_post, &QPushButton::clicked, this, [this] { QTimer::singleShot(0, this, [this] { post(); }); });
    m_column->addWidget(m_post);
    m_column->addStretch(1);
    // Comes last because it fills the boxes left empty above and writes to the totals without
    // testing their pointers.
    refreshFigures();
}

void AutoProductionForm::refreshFigures()
{
    // This one pointer stands for the whole set: render() clears it with the others and sets it
    // only when a formula is drawn. A preview answer arriving while only the picker is shown ends
    // here.
    if (!m_primaryCost)
        return;
    m_primaryCost->setText(twoDecimals(m_state._primaryCost()));
    // Bounded by both lists, as the drafts may have changed since the cells were drawn. Three
    // cells and two drafts update two rows; the redraw puts the rest right.
    for (std::size_t i = 0; i < m_outCells.size() && i < m_state._outDrafts.size(); ++i) {
        m_outCells[i].qty->setText(QString::number(m_state._outDrafts[i].qty, 'f', 2));
        m_outCells[i].cost->setText(twoDecimals(m_state._outLineCost(m_state._outDrafts[i])));
    }
    for (std::size_t i = 0; i < m_rawCells.size() && i < m_state._rawDrafts.size(); ++i) {
        m_rawCells[i].qty->setText(QString::number(m_state._rawDrafts[i].qty, 'f', 2));
        m_rawCells[i].cost->setText(twoDecimals(m_state.rawDraftPreviewCost(m_state._rawDrafts[i])));
    }
    // The field keeps what the user is typing; a refill from the preview or the scaling shows.
    if (m_rawCost && m_rawCost->text() != m_state._rawCostCtrl)
        m_rawCost->setText(m_state._rawCostCtrl);
    m_systemExpenses->setText(twoDecimals(m_state.freeExpensePool()));
    m_realCost->setText(twoDecimals(m_state._totalRealCost()));
    m_producedCost->setText(twoDecimals(m_state.producedItemCost()));
    if (m_post) {
        // Follows the state's flag, so post() has to set or clear _posting before it calls this
        // method.
        m_post->setEnabled(!m_state._posting);
        m_post->setText(m_state._posting ? productionText("posting") : productionText("postProduction"));
        m_post->setIcon(m_state._posting ? QIcon() : style()->standardIcon(QStyle::SP_DialogApplyButton));
    }
}

void AutoProductionForm::post()
{
    // Clicks are queued through the event loop, so a second one may already be waiting when the
    // first disables the button. The flag lives in the state and therefore also holds across
    // redraws.
    if (m_state._posting)
        return;
    if (!PermissionGuard(m_env.permissions, QStringLiteral("production.auto")).guard(PermAction::add))
        return;
    // beginPost() gives either a reason to refuse or a request. The request is dereferenced below
    // without a test, so it has to be set whenever refusalKey is not.
    const AutomaticProductionState::PostStart start = m_state.beginPost();
    if (start.refusalKey) {
        AppNotify::warning(kv::t(*start.refusalKey));
        return;
    }
    m_state._posting = true;
    refreshFigures();
    // Shared by the two callbacks: the work fills it, and the completion reads it only when there
    // was no error.
    auto result = std::make_shared<AutoRunPosted>();
    const QPointer<AutoProductionForm> self(this);
    // Takes copies of all it needs and neither the form nor its state, so the run does not depend
    // on the form staying open.
    auto work = [request = *start.request, result, tenant = m_env.tenant(), user = m_env.user(), clock = m_env.clock,
                 push = m_env.schedulePush](AppDatabase& db) {
        *result = AutoProductionService(db, tenant, user, clock ? AutoProductionService::Clock(clock) : AutoProductionService::Clock{},
                                        push)
                      .post(request);
    };
    auto done = [self, result](std::exception_ptr error) {
        if (!self)
            return;
        // Cleared ahead of both outcomes; after an error, refreshFigures() has to find it false to
        // enable the button for another try.
        self->m_state._posting = false;
        if (error) {
            AppNotify::error(exceptionText(error));
            self->refreshFigures();
            emit self->refused();
            return;
        }
        AppNotify::success(kv::t(QStringLiteral("autoProductionPosted")) + QStringLiteral(": ") + result->productionNumber);
        // The state is told before the signal goes out, so whoever handles posted directly finds
        // it up to date.
        self->m_state.notePosted();
        emit self->posted(result->productionNumber);
    };
    runOnWorkerOrLater(m_env.runOnWorker, this, m_db, std::move(work), std::move(done));
}
