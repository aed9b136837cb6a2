/*
 * Shows the formulas as a paged list or as a form to make or change one, and reads the database in
 * the background for both. Handlers change the list state or the editor and then ask for a render,
 * which is queued and draws whichever of the two the editor's state calls for. The form is built
 * anew each time, so typed text lives in the editor's rows and not in the widgets. Answers that
 * arrive late are matched by a ticket or a product id, and writes go to a worker before the list
 * is read again.
 */
#include "features/production/formula_screen.h"

#include "base/localization/translate.h"
#include "database/app_database.h"
#include "database/sync_push.h"
#include "domain/stock/unit_options.h"
#include "features/production/formula_product_typeahead.h"
#include "session/app_state.h"
#include "session/background_reader.h"
#include "session/business_worker_job.h"
#include "session/permission_state.h"
#include "session/signed_in_session.h"
#include "ui/shell/screen_registry.h"
#include "ui/shell/signed_in_screen.h"
#include "ui/state/list_frame_reader.h"
#include "ui/theme/theme_colors.h"
#include "ui/widgets/app_notify.h"
#include "ui/widgets/confirm_delete.h"
#include "ui/widgets/depot_form.h"
#include "ui/widgets/list_frame.h"
#include "ui/widgets/list_pager.h"
#include "ui/widgets/responsive_header_bar.h"
#include "ui/widgets/unsaved_input.h"

#include <QApplication>
#include <QBoxLayout>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>

namespace {

QString formulaText(const char* key)
{
    return kv::t(QString::fromLatin1(key));
}

// The label is rich text for the sake of the coloured star, so the text is escaped first: a "<" or
// "&" in a translation shows as itself. The star's markup is added after the escaping, or it would
// show as letters.
QLabel* formulaLabel(const QString& text, bool required, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::RichText);
    label->setText(text.toHtmlEscaped()
                   + (required ? QStringLiteral(" <span style=\"color: %1;\">*</span>").arg(ThemeColors::of(parent).danger.name())
                               : QString()));
    return label;
}

// A field with its label above it, for the entry rows.
QWidget* formulaLabeled(QWidget* label, QWidget* field, QWidget* parent)
{
    auto* box = new QWidget(parent);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    column->addWidget(label);
    column->addWidget(field);
    return box;
}

// One read on the worker with a reader of its own, so a newer read does not drop its answer; the
// reader goes once it has answered. A failed read changes nothing.
template <class Compute, class OnResult>
void formulaReadOnce(QObject* owner, const std::shared_ptr<AppDatabase>& db, Compute compute, OnResult onResult)
{
    // The owner is the parent, so a reader that has not answered goes with the screen.
    auto* reader = new BackgroundReader(owner);
    reader->readFrom(db);
    reader->start(
        std::move(compute),
        [reader, onResult = std::move(onResult)](auto value) {
            // Deleted later and not at once, because this runs inside a callback the reader itself
            // holds.
            reader->deleteLater();
            onResult(std::move(value));
        },
        [reader](const QString&) { reader->deleteLater(); });
}

} // namespace

// The editor gets a copy of the environment. Its guard is always replaced by one that asks this
// screen's rights, while the question, the notices and the write runner are filled in just where
// the caller gave none, so a caller can put its own in their place.
ProductionRawRelationScreen::ProductionRawRelationScreen(FormulaEnvironment env, QWidget* parent)
    : QWidget(parent)
    , m_env(std::move(env))
    , m_rights(m_env.permissions, kModule)
    , m_db(m_env.openDatabase())
    , m_editor([this] {
        FormulaEnvironment editorEnv = m_env;
        editorEnv.guard = [this](char action) { return m_rights.guard(permActionOfLetter(action)); };
        if (!editorEnv.confirm)
            editorEnv.confirm = [this](const QString& text) {
                return confirmDeleteAction(this, text, formulaText("confirm"), {},
                                           ConfirmDeleteLabels{formulaText("save"), formulaText("cancel")});
            };
        if (!editorEnv.warning)
            editorEnv.warning = [](const QString& title) { AppNotify::warning(title); };
        if (!editorEnv.error)
            editorEnv.error = [](const QString& title, const QString& message) { AppNotify::error(title, message); };
        if (!editorEnv.success)
            editorEnv.success = [](const QString& title) { AppNotify::success(title); };
        // Without a runner of its own the editor writes on the worker with the database this
        // screen opened, the same way a delete does.
        if (!editorEnv.runWrite)
            editorEnv.runWrite = [this](std::function<void(AppDatabase&)> work, std::function<void(std::exception_ptr)> done) {
                runOnWorkerOrLater(m_env.runOnWorker, this, m_db, std::move(work), std::move(done));
            };
        return editorEnv;
    }())
{
    setObjectName(QStringLiteral("productionRawRelationScreen"));
    m_frame = std::make_unique<ListFrame>(this, QStringLiteral("formulaSearch"), formulaText("search"));
    // Each change of the search text starts a read. The list state is set first, because reload
    // takes its filter from it.
    connect(m_frame->search(), &QLineEdit::textChanged, this, [this](const QString& text) {
        m_list.setSearch(text);
        reload();
    });
    // Without a database there is no reader, and reload then does nothing. The callback reads both
    // the formulas and the products again, since a row shows names from both tables and the form's
    // fields search the products.
    if (m_db)
        m_reader = std::make_unique<ListFrameReader>(
            this, m_db, QSet<QString>{QStringLiteral("production_raw_relations"), QStringLiteral("products")}, [this] {
                reload();
                loadProducts();
            });
    loadProducts();
    reload();
    // Drawn at once, without waiting for the two reads above; their answers queue a render of
    // their own.
    renderList();
    registerUnsavedInput(this, [this] { return m_editor.holdsInput(); });
}

ProductionRawRelationScreen::~ProductionRawRelationScreen()
{
    // Stopped before the members are destroyed, since its callbacks write to the list state and
    // the error text.
    if (m_reader)
        m_reader->stop();
}

void ProductionRawRelationScreen::loadProducts()
{
    if (!m_db)
        return;
    // Taken here, on the screen's thread, and copied into the read, so the work on the worker does
    // not touch the screen.
    const QString tenant = m_env.tenant();
    formulaReadOnce(
        this, m_db,
        [tenant](AppDatabase& db) {
            // The typeahead lists its matches in the order of this list, so sorting by English
            // name here sorts the panel too. The rowid gives products of the same name a fixed
            // order.
            const auto rows = db.products().select(Query{.where = QStringLiteral("tenant_id = ? AND is_deleted = 0"),
                                                         .args = {tenant},
                                                         .orderBy = QStringLiteral("name_en, rowid")});
            return QList<Product>(rows.begin(), rows.end());
        },
        [this](QList<Product> products) {
            // The editor has the new list before the render is queued, because each render hands
            // the editor's products to newly made fields. Text already typed survives this, as it
            // is kept in the entry rows.
            m_editor.setProducts(std::move(products));
            m_productsLoaded = true;
            scheduleRender();
        });
}

// Asks for the page the list state wants with the search it holds, so callers change that state
// first and then call this. A good answer clears an earlier error; a failed one sets the error and
// leaves the page shown before in place.
void ProductionRawRelationScreen::reload()
{
    if (!m_reader)
        return;
    m_reader->load(
        m_list.filter(m_env.tenant()), m_list.pageToLoad(), loadFormulaPage,
        [this](FormulaListPage page) {
            m_loadError.clear();
            m_list.showPage(std::move(page));
            scheduleRender();
        },
        [this](const QString& error) {
            m_loadError = error;
            scheduleRender();
        });
}

// Collects the changes of one turn of the event loop into one render: if a choice, a units answer
// and a cost answer come before the timer fires, the first queues it and the other two return
// here. Whether the form or the list is drawn is decided when the timer fires, from the editor's
// state at that moment.
void ProductionRawRelationScreen::scheduleRender()
{
    if (m_renderQueued)
        return;
    m_renderQueued = true;
    // After the handler that changed the state has returned: a render replaces its widgets.
    QTimer::singleShot(0, this, [this] {
        // Cleared before the drawing, so a change made during it can queue another render.
        m_renderQueued = false;
        if (m_editor.formShown())
            _buildForm();
        else
            renderList();
    });
}

void ProductionRawRelationScreen::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Only crossing the limit matters: a resize that stays on one side of kOneRow keeps the
    // widgets, and with them the cursor and an open panel.
    const bool stacked = event->size().width() < kOneRow;
    if (stacked != m_stacked) {
        m_stacked = stacked;
        scheduleRender();
    }
}

// Fills the frame's content from the list state without reading anything itself. Both ways out,
// with rows and without, must end with endContent.
void ProductionRawRelationScreen::renderList()
{
    m_frame->showList();
    QVBoxLayout* content = m_frame->beginContent(QStringLiteral("formulaListContent"));
    QWidget* host = m_frame->listPage();
    QList<QWidget*> actions;
    // The button is left out without the right to add, and openCreate checks the same right again
    // for itself.
    if (m_rights.can(PermAction::add)) {
        auto* add = new QPushButton(formulaText("newProductionRawRelation"), host);
        add->setObjectName(QStringLiteral("newFormulaButton"));
        add->setStyleSheet(themedSheet(QStringLiteral("QPushButton { background: @accent; color: white; padding: 6px 14px; }")));
        connect(add, &QPushButton::clicked, this, &ProductionRawRelationScreen::openCreate);
        actions.append(add);
    }
    ListFrameHeader header;
    header.name = QStringLiteral("formulaHeader");
    header.title = formulaText("productionRawRelation");
    header.titleName = QStringLiteral("formulaTitle");
    // The count in the header is of all the tenant's live formulas; a search changes the rows and
    // the pager but not this number.
    header.count = m_list.shown().allCount;
    header.countName = QStringLiteral("formulaCount");
    header.actions = actions;
    content->addWidget(m_frame->header(header, host));
    auto* note = new QLabel(formulaText("formulaOnlyNoLedgerImpact"), host);
    note->setObjectName(QStringLiteral("formulaNote"));
    note->setWordWrap(true);
    note->setStyleSheet(QStringLiteral("color: %1; font-size: 12px;").arg(ThemeColors::of(this).muted.name()));
    content->addWidget(note);

    // Shown above the rows and not instead of them, since a failed read leaves the last page in
    // the list state.
    if (!m_loadError.isEmpty()) {
        auto* failed = new QLabel(m_loadError, host);
        failed->setObjectName(QStringLiteral("formulaLoadError"));
        failed->setWordWrap(true);
        content->addWidget(failed);
    }
    const FormulaListPage& page = m_list.shown();
    if (page.slice.rows.isEmpty()) {
        auto* empty = new QLabel(formulaText("noProductionRawRelations"), host);
        empty->setObjectName(QStringLiteral("formulaEmpty"));
        empty->setAlignment(Qt::AlignCenter);
        empty->setMinimumHeight(160);
        content->addWidget(empty, 1);
        m_frame->endContent();
        return;
    }
    auto* table = new QFrame(host);
    table->setObjectName(QStringLiteral("formulaTable"));
    table->setStyleSheet(
        QStringLiteral("#formulaTable { border: 1px solid %1; border-radius: 8px; }").arg(ThemeColors::of(this).border.name()));
    auto* rows = new QVBoxLayout(table);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    // Lays out the head and the body rows alike, with widths shared 1 : 3 : 3 : 2, so that their
    // cells keep the same proportions. The widgets come in without a parent and are given to the
    // row here.
    const auto line = [&](QWidget* a, QWidget* b, QWidget* c, QWidget* d, const QString& name) {
        auto* row = new QWidget(table);
        row->setObjectName(name);
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(12, 6, 12, 6);
        for (auto [widget, share] : {std::pair{a, 1}, {b, 3}, {c, 3}, {d, 2}}) {
            widget->setParent(row);
            layout->addWidget(widget, share);
        }
        rows->addWidget(row);
        return row;
    };
    line(new QLabel(QStringLiteral("#")), new QLabel(formulaText("name")), new QLabel(formulaText("producedItem")),
         new QLabel(formulaText("actions")), QStringLiteral("formulaHeadRow"));
    for (int i = 0; i < page.slice.rows.size(); ++i) {
        const FormulaListRow item = page.slice.rows[i];
        auto* number = new QLabel(QString::number(m_list.rowNumber(i)));
        number->setStyleSheet(QStringLiteral("color: %1;").arg(ThemeColors::of(this).muted.name()));
        auto* name = new QLabel(item.shownName);
        name->setObjectName(QStringLiteral("formulaRowName"));
        name->setStyleSheet(QStringLiteral("font-weight: 600;"));
        auto* product = new QLabel(item.productName);
        DepotEditDeleteButtons::Actions buttons;
        // The formula is copied into both handlers, because the page in the list state can be
        // replaced by a later answer while these buttons still stand.
        buttons.edit = [this, formula = item.formula] { openEdit(formula); };
        buttons.remove = [this, formula = item.formula] { deleteFormula(formula); };
        auto* actionsCell = new DepotEditDeleteButtons(buttons, [this](PermAction action) { return m_rights.can(action); });
        line(number, name, product, actionsCell, QStringLiteral("formulaRow"));
    }
    content->addWidget(table);
    // The pager can be null, and then no widget is added for it. A click sets the page before
    // reloading, as the read takes its page from the list state.
    if (ListPager* pager = ListFrame::pager(
            page.slice,
            [this](int to) {
                m_list.setPage(to);
                reload();
            },
            host))
        content->addWidget(pager);
    content->addStretch(1);
    m_frame->endContent();
}

void ProductionRawRelationScreen::openCreate()
{
    if (!m_rights.can(PermAction::add))
        return;
    // Makes an edit read still under way out of date, so its answer cannot overwrite the new,
    // empty form.
    ++m_editTicket;
    m_editor._openCreate();
    m_focusAfter = QStringLiteral("formulaName");
    scheduleRender();
}

// The form opens only when the read has answered; until then the list stays as it is. The ticket
// ties an answer to its click: if a first click takes ticket 4 and a second takes 5, the answer
// with 4 no longer equals m_editTicket and is dropped, whichever of the two comes first.
void ProductionRawRelationScreen::openEdit(const ProductionRawRelation& formula)
{
    if (!m_rights.guard(PermAction::edit) || !m_db)
        return;
    // The items and units are read on the worker; an answer overtaken by another open, a new
    // formula or a close is dropped.
    const int ticket = ++m_editTicket;
    const QString tenant = m_env.tenant();
    auto* reader = new BackgroundReader(this);
    reader->readFrom(m_db);
    reader->start([tenant, formula](AppDatabase& db) { return FormulaState::readForEdit(db, tenant, formula); },
                  [this, reader, ticket, formula](FormulaEditRead read) {
                      reader->deleteLater();
                      if (ticket != m_editTicket)
                          return;
                      m_editor._openEdit(formula, read);
                      scheduleRender();
                  },
                  [this, reader, ticket](const QString& message) {
                      reader->deleteLater();
                      // The failure of an overtaken read is not told, since the user has moved on
                      // to something else.
                      if (ticket == m_editTicket)
                          AppNotify::error(kv::t(QStringLiteral("productionLoadFailed")), AppNotify::withoutExceptionPrefix(message));
                  });
}

void ProductionRawRelationScreen::closeForm()
{
    // Also drops an edit read still on its way, which would otherwise open the form again after it
    // was closed.
    ++m_editTicket;
    m_editor.closeForm();
    scheduleRender();
}

// Asks first, then writes on the worker and reads the list again when that is done. The right to
// delete is checked through the guard given to the question, whichever of the two questions is
// used.
void ProductionRawRelationScreen::deleteFormula(const ProductionRawRelation& formula)
{
    if (!m_db)
        return;
    const bool asked = m_env.confirmDelete ? m_env.confirmDelete(this, m_rights.deleteGuard())
                                           : confirmDeleteAction(this, formulaText("areYouSure"), formulaText("confirmDelete"),
                                                                 m_rights.deleteGuard());
    if (!asked)
        return;
    // Written on the worker; the list is read again once it has answered.
    auto outcome = std::make_shared<FormulaListState::DeleteOutcome>();
    // The write may outlast the screen, so the answer goes through a guarded pointer. The outcome
    // is shared because the worker fills it in and the callback reads it after this method has
    // returned.
    const QPointer<ProductionRawRelationScreen> self(this);
    runOnWorkerOrLater(
        m_env.runOnWorker, this, m_db,
        [outcome, tenant = m_env.tenant(), clock = m_env.clock, id = formula.id](AppDatabase& db) {
            *outcome = FormulaListState::removeAsked(db, tenant, id, clock);
        },
        [self, outcome](std::exception_ptr error) {
            if (!self)
                return;
            // An exception leaves no message in the outcome, so it gets the general text; a delete
            // that was refused brings its own. Either way the list is not read again and no push
            // is asked for.
            if (error || outcome->kind == FormulaListState::DeleteOutcome::Kind::failed) {
                AppNotify::error(error ? kv::t(QStringLiteral("couldNotSave")) : outcome->message);
                return;
            }
            self->m_env.push();
            self->reload();
        });
}

// A save already running makes a second press do nothing. The render queued after the call shows
// the buttons in their saving state; the callback queues another for the outcome, which draws the
// form or the list as the editor then says.
void ProductionRawRelationScreen::save()
{
    if (m_editor.saving())
        return;
    m_editor._save([this](FormulaState::SaveResult outcome) {
        if (outcome == FormulaState::SaveResult::saved) {
            // A save can change what both the list and the product fields show, so both are read
            // again, and only when it succeeded.
            reload();
            loadProducts();
        }
        scheduleRender();
    });
    scheduleRender();
}

// Puts the product into the row at once and moves the focus to that row's quantity, then fetches
// the units and the cost in the background. The form can be used meanwhile, and the answers bring
// a render of their own.
void ProductionRawRelationScreen::chooseProduct(FormulaRow row, const Product& product)
{
    const int ticket = m_editor.chooseProduct(row, product);
    m_focusAfter = row == FormulaRow::main ? QStringLiteral("formulaMainQty")
        : row == FormulaRow::raw           ? QStringLiteral("formulaRawQty")
                                           : QStringLiteral("formulaOutQty");
    scheduleRender();
    if (!m_db)
        return;
    // Each choice has its reader: a line added before its answer still gets it.
    const QString tenant = m_env.tenant();
    formulaReadOnce(
        this, m_db,
        [product, tenant](AppDatabase& db) {
            return std::pair{loadUnitOptions(db, product), ProductionFormulaService(db, tenant).fetchCost(product.id)};
        },
        [this, row, ticket, id = product.id](std::pair<QList<UnitOption>, double> answer) {
            // The units are matched by row and product id, the cost by row and the ticket this
            // choice was given, so the editor can tell which choice an answer belongs to.
            m_editor.unitsArrived(row, id, answer.first);
            m_editor.costArrived(row, ticket, answer.second);
            scheduleRender();
        });
}

FormulaProductTypeahead* ProductionRawRelationScreen::productField(FormulaRow row) const
{
    return row == FormulaRow::main ? m_mainField : row == FormulaRow::raw ? m_rawField : m_outField;
}

// Ties a field to a text kept by the editor: it starts with that text and writes each edit back.
// The pointer must outlive the field, so it has to point into the editor's rows and not at a local
// copy.
QLineEdit* ProductionRawRelationScreen::_qtyField(QString* text, std::function<void()> onEnter, QWidget* parent)
{
    auto* field = new QLineEdit(*text, parent);
    field->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    // The signal comes only from the user's edits, so text set by code is not written back.
    connect(field, &QLineEdit::textEdited, this, [text](const QString& typed) { *text = typed; });
    connect(field, &QLineEdit::returnPressed, this, std::move(onEnter));
    return field;
}

QWidget* ProductionRawRelationScreen::_unitField(FormulaRow row, QWidget* parent)
{
    const FormulaEntryRow& entry = m_editor.row(row);
    // With no unit or just one there is nothing to choose, so the unit stands in a read-only box;
    // from two on it is a list.
    if (entry.units.size() < 2) {
        auto* box = new QLineEdit(FormulaState::unitBoxText(entry), parent);
        box->setObjectName(QStringLiteral("formulaUnitBox"));
        box->setReadOnly(true);
        return box;
    }
    auto* choice = new QComboBox(parent);
    choice->setObjectName(QStringLiteral("formulaUnitChoice"));
    // Stays 0 when the row has no unit yet or its unit is not among the options, so the first one
    // is shown.
    int chosen = 0;
    for (int i = 0; i < entry.units.size(); ++i) {
        choice->addItem(entry.units[i].name);
        if (entry.unit && *entry.unit == entry.units[i])
            chosen = i;
    }
    choice->setCurrentIndex(chosen);
    // This signal is sent for a user's choice and not for the setCurrentIndex above, so building
    // the form does not change the row's unit.
    connect(choice, &QComboBox::activated, this, [this, row](int index) { m_editor.chooseUnit(row, index); });
    return choice;
}

// Builds the input line for an output or a raw item; the two differ in the percent field and in
// what Enter does. For a raw item Enter in the quantity adds the line; for an output it goes on to
// the percent, and Enter there adds it.
QWidget* ProductionRawRelationScreen::_entryRow(FormulaRow row, QWidget* parent)
{
    auto* box = new QWidget(parent);
    auto* layout = new QBoxLayout(m_stacked ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight, box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    FormulaEntryRow& entry = m_editor.row(row);
    const bool output = row == FormulaRow::output;
    auto* field = new FormulaProductTypeahead(
        m_editor.products(), [this, row](const Product& product) { chooseProduct(row, product); },
        [this](const Product& product) { m_editor._onProductCreated(product); }, box);
    field->setObjectName(output ? QStringLiteral("formulaOutProduct") : QStringLiteral("formulaRawProduct"));
    {
        // Filling the field is not typing, so its signals are held back. The state behind the
        // field then hears nothing of the text and has to be given it by hand.
        const QSignalBlocker quiet(field);
        field->setText(entry.productText);
        field->state().setText(entry.productText);
    }
    // Keeps the typed text in the editor's row, from which the next build of the form fills the
    // field again.
    connect(field, &QLineEdit::textEdited, this, [&entry](const QString& text) { entry.productText = text; });
    (output ? m_outField : m_rawField) = field;
    // Shared by the button and the Enter key. When the editor does not take the line, nothing is
    // redrawn and the input stays; when it does, the focus returns to the product field for the
    // next line.
    const auto add = [this, output] {
        if (output ? m_editor._addOutItem() : m_editor._addRawItem()) {
            m_focusAfter = output ? QStringLiteral("formulaOutProduct") : QStringLiteral("formulaRawProduct");
            scheduleRender();
        }
    };
    layout->addWidget(
        formulaLabeled(formulaLabel(formulaText(output ? "producedItem" : "primaryRawItem"), false, box), field, box), 3);
    QLineEdit* percent = nullptr;
    if (output)
        percent = _qtyField(&entry.percentText, add, box);
    QLineEdit* qty
        = _qtyField(&entry.qtyText,
                    output ? std::function<void()>([this] {
                        // Looked up by name when Enter is pressed, in the form page that stands at
                        // that moment.
                        if (auto* next = m_frame->formPage()->findChild<QLineEdit*>(QStringLiteral("formulaOutPercent")))
                            next->setFocus();
                    })
                           : std::function<void()>(add),
                    box);
    qty->setObjectName(output ? QStringLiteral("formulaOutQty") : QStringLiteral("formulaRawQty"));
    layout->addWidget(formulaLabeled(formulaLabel(formulaText("qty"), false, box), qty, box), 1);
    layout->addWidget(formulaLabeled(formulaLabel(formulaText("unit"), false, box), _unitField(row, box), box), 1);
    if (percent) {
        percent->setObjectName(QStringLiteral("formulaOutPercent"));
        layout->addWidget(formulaLabeled(formulaLabel(formulaText("costPercent"), false, box), percent, box), 1);
    }
    auto* addButton = new QPushButton(formulaText("addToList"), box);
    addButton->setObjectName(output ? QStringLiteral("formulaAddOutput") : QStringLiteral("formulaAddRaw"));
    connect(addButton, &QPushButton::clicked, this, add);
    layout->addWidget(addButton, 0, Qt::AlignBottom);
    return box;
}

QWidget* ProductionRawRelationScreen::_draftRow(const QString& title, const QString& detail, std::function<void()> remove,
                                                QWidget* parent)
{
    auto* row = new QWidget(parent);
    row->setObjectName(QStringLiteral("formulaDraftRow"));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 2, 0, 2);
    auto* texts = new QVBoxLayout;
    auto* name = new QLabel(title, row);
    name->setStyleSheet(QStringLiteral("font-weight: 600;"));
    auto* info = new QLabel(detail, row);
    info->setObjectName(QStringLiteral("formulaDraftDetail"));
    texts->addWidget(name);
    texts->addWidget(info);
    layout->addLayout(texts, 1);
    auto* removeButton = new QPushButton(formulaText("remove"), row);
    removeButton->setObjectName(QStringLiteral("formulaRemoveLine"));
    removeButton->setStyleSheet(themedSheet(QStringLiteral("QPushButton { color: @danger; background: transparent; border: 1px "
                                                           "solid @danger; border-radius: 6px; padding: 4px 12px; }")));
    // The removal comes first and the render is only queued, because drawing at once would replace
    // this very button while its click is being handled.
    connect(removeButton, &QPushButton::clicked, this, [this, remove = std::move(remove)] {
        remove();
        scheduleRender();
    });
    layout->addWidget(removeButton);
    return row;
}

// Builds the whole form from the editor's state, so it can run after any change. The focus is
// noted by object name before the new page is made and given to the field of that name afterwards,
// which is why the fields need stable names.
void ProductionRawRelationScreen::_buildForm()
{
    // A field that had the focus has it again in the new form, unless the change moves it on.
    if (m_focusAfter.isEmpty()) {
        QWidget* focused = QApplication::focusWidget();
        // Only a focus inside this screen is kept; one elsewhere in the program must not be pulled
        // into the form.
        if (focused && isAncestorOf(focused))
            m_focusAfter = focused->objectName();
    }
    QVBoxLayout* page = m_frame->newFormPage(QStringLiteral("formulaFormPage"),
                                             formulaText(m_editor.titleKey().toLatin1().constData()), [this] { closeForm(); });
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("formulaFormScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    page->addWidget(scroll, 1);
    // Made without a parent, since the scroll area takes ownership of it in setWidget.
    auto* card = new DepotFormCard;
    card->setObjectName(QStringLiteral("formulaFormCard"));
    scroll->setWidget(card);
    QVBoxLayout* column = card->content();

    auto* mains = new QWidget(card);
    auto* mainLine = new QBoxLayout(m_stacked ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight, mains);
    mainLine->setContentsMargins(0, 0, 0, 0);
    mainLine->setSpacing(10);
    auto* name = new QLineEdit(m_editor.name, mains);
    name->setObjectName(QStringLiteral("formulaName"));
    name->setPlaceholderText(formulaText("name"));
    connect(name, &QLineEdit::textEdited, this, [this](const QString& text) { m_editor.name = text; });
    // Enter leads through the fields: from the name to the main product, and from the main
    // quantity to the output's product.
    connect(name, &QLineEdit::returnPressed, this, [this] {
        if (m_mainField)
            m_mainField->setFocus();
    });
    FormulaEntryRow& main = m_editor.row(FormulaRow::main);
    m_mainField = new FormulaProductTypeahead(
        m_editor.products(), [this](const Product& product) { chooseProduct(FormulaRow::main, product); },
        [this](const Product& product) { m_editor._onProductCreated(product); }, mains);
    m_mainField->setObjectName(QStringLiteral("formulaMainProduct"));
    {
        // Filled quietly, as in the entry rows, with the state behind the field set by hand.
        const QSignalBlocker quiet(m_mainField);
        m_mainField->setText(main.productText);
        m_mainField->state().setText(main.productText);
    }
    connect(m_mainField, &QLineEdit::textEdited, this,
            [this](const QString& text) { m_editor.row(FormulaRow::main).productText = text; });
    QLineEdit* qty = _qtyField(
        &main.qtyText,
        [this] {
            if (m_outField)
                m_outField->setFocus();
        },
        mains);
    qty->setObjectName(QStringLiteral("formulaMainQty"));
    mainLine->addWidget(formulaLabeled(formulaLabel(formulaText("name"), true, mains), name, mains), 3);
    mainLine->addWidget(formulaLabeled(formulaLabel(formulaText("producedItem"), true, mains), m_mainField, mains), 3);
    mainLine->addWidget(formulaLabeled(formulaLabel(formulaText("qty"), true, mains), qty, mains), 1);
    mainLine->addWidget(
        formulaLabeled(formulaLabel(formulaText("unit"), false, mains), _unitField(FormulaRow::main, mains), mains), 1);
    column->addWidget(mains);

    const auto heading = [&](const char* key) {
        auto* rule = new QFrame(card);
        rule->setFrameShape(QFrame::HLine);
        column->addWidget(rule);
        auto* label = new QLabel(formulaText(key), card);
        label->setStyleSheet(QStringLiteral("font-weight: 600;"));
        label->setWordWrap(true);
        column->addWidget(label);
    };
    heading("pleaseSelectRelationalProducedItems");
    column->addWidget(_entryRow(FormulaRow::output, card));
    for (int i = 0; i < m_editor.outputLines().size(); ++i) {
        const _RelOutLine& line = m_editor.outputLines()[i];
        column->addWidget(_draftRow(
            m_editor.lineTitle(line), m_editor.outputDetail(line), [this, i] { m_editor._removeOutItem(i); }, card));
    }
    heading("pleaseSelectRelationalRawItems");
    column->addWidget(_entryRow(FormulaRow::raw, card));
    for (int i = 0; i < m_editor.rawLines().size(); ++i) {
        const _RelRawLine& line = m_editor.rawLines()[i];
        column->addWidget(_draftRow(
            m_editor.lineTitle(line), m_editor.rawDetail(line), [this, i] { m_editor._removeRawItem(i); }, card));
    }
    auto* saveCancel = new DepotSaveCancel(
        m_editor.saving(), [this] { save(); }, [this] { closeForm(); }, formulaText("save"), card);
    m_save = saveCancel->saveButton();
    m_save->setObjectName(QStringLiteral("formulaSave"));
    column->addWidget(saveCancel, 0, Qt::AlignRight);
    column->addStretch(1);
    m_frame->showFormPage();
    if (!m_focusAfter.isEmpty()) {
        // The page just built: the one it replaced may still stand among the children.
        if (auto* target = m_frame->formPage()->findChild<QLineEdit*>(m_focusAfter))
            target->setFocus(Qt::OtherFocusReason);
        // Used up, so the next render again keeps the focus where the user has it, unless a
        // handler names another field first.
        m_focusAfter.clear();
    }
}

// Connects the screen to the running program. The database and the clock are functions, asked when
// they are needed, so a delete is given the means to read the time and not the time the screen was
// opened.
FormulaEnvironment applicationFormulaEnvironment(const SignedIn& who)
{
    FormulaEnvironment env(who);
    env.database = [] { return dbProvider().get(); };
    env.permissions = &currentPermissions();
    env.schedulePush = [] { requestSyncPush(); };
    env.clock = [] { return QDateTime::currentDateTime(); };
    env.runOnWorker = runOnBusinessWorker;
    return env;
}

void registerFormulaScreens()
{
    registerScreen(QStringLiteral("ProductionRawRelationScreen"),
                   signedInScreen([](const RouteMatch&, const SignedIn& who) -> QWidget* {
                       // Made without a parent; whoever asks for the screen places it and takes
                       // ownership.
                       return new ProductionRawRelationScreen(applicationFormulaEnvironment(who));
                   }));
}
