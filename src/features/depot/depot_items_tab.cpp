/*
 * Runs the items tab as a loop around m_state: user actions and loaded pages change the state,
 * then render() draws either the list or the form from it. Pages arrive through reload() and
 * m_reader; writes go through runWrite(), which reports back with an exception or with none.
 * Redraws are requested from m_later, except in the constructor and openNew(), which call render()
 * directly. The form's fields are built once and stay, while the list, the form's header and its
 * save row are built anew when drawn.
 */
#include "features/depot/depot_items_tab.h"

#include "base/exception_text.h"
#include "base/localization/translate.h"
#include "base/state_node.h"
#include "database/app_database.h"
#include "ui/state/list_frame_reader.h"
#include "ui/theme/breakpoints.h"
#include "ui/theme/theme_colors.h"
#include "ui/widgets/app_notify.h"
#include "ui/widgets/currency_chip_picker.h"
#include "ui/widgets/depot_form.h"
#include "ui/widgets/later_render.h"
#include "ui/widgets/layout_clearing.h"
#include "ui/widgets/list_frame.h"
#include "ui/widgets/list_pager.h"

#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMetaObject>
#include <QResizeEvent>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QString depotItemsText(const char* key)
{
    return kv::t(QString::fromLatin1(key));
}

// Item names and units are typed by users, so the label is fixed to plain text. Left to detect the
// format itself, a QLabel would show a name such as "<b>Rice</b>" as bold markup instead of the
// characters typed.
QLabel* depotItemsLabel(const QString& text, QWidget* parent, const QString& sheet)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setStyleSheet(themedSheet(sheet));
    return label;
}

constexpr int kDepotItemsMargin = 20;
constexpr int kDepotSerialColumnWidth = 50;
constexpr int kDepotActionColumnWidth = 160;

} // namespace

// env is moved into m_env first, so the other initialisers and the body read m_env and not the
// parameter. This relies on m_env being declared before m_rights and m_db in the class.
DepotItemsTab::DepotItemsTab(DepotEnvironment env, QWidget* parent)
    : QWidget(parent)
    , m_env(std::move(env))
    , m_rights(m_env.permissions, kModule)
    , m_db(m_env.openDatabase())
    , m_state(std::make_unique<DepotItemsState>())
{
    setObjectName(QStringLiteral("depotItemsTab"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("depotItemsScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    outer->addWidget(scroll);
    auto* inner = new QWidget(scroll);
    scroll->setWidget(inner);
    auto* column = new QVBoxLayout(inner);
    column->setContentsMargins(kDepotItemsMargin, kDepotItemsMargin, kDepotItemsMargin, kDepotItemsMargin);
    column->setSpacing(12);

    m_listHost = new QWidget(inner);
    m_listHost->setObjectName(QStringLiteral("depotItemsListHost"));
    m_frame = std::make_unique<ListFrame>(m_listHost, QStringLiteral("depotItemsSearch"), QString());
    column->addWidget(m_listHost);
    buildForm(inner);
    column->addWidget(m_formSection);
    column->addStretch(1);

    // Created before the currency signal is connected and before the first load, because both of
    // their callbacks call m_later->request().
    m_later = new LaterRender(this, [this] { render(); });
    if (m_env.currenciesNode)
        connect(m_env.currenciesNode, &StateNode::changed, this, [this] {
            refreshCurrencies();
            m_later->request();
        });
    refreshCurrencies();
    // Without a database m_reader stays null and reload() does nothing. Neither save() nor
    // deleteItem() calls reload(); the reader holds it as its callback for "depot_items".
    if (m_db)
        m_reader
            = std::make_unique<ListFrameReader>(this, m_db, QSet<QString>{QStringLiteral("depot_items")}, [this] { reload(); });
    // The first draw does not wait for the load. Until a page is delivered the card's title
    // carries no count.
    render();
    reload();
}

DepotItemsTab::~DepotItemsTab()
{
    // The callback given to load() uses m_state and m_later, so the reader is stopped while both
    // still exist.
    if (m_reader)
        m_reader->stop();
}

// Called once, from the constructor. The header and the save row get empty hosts here, which
// renderForm() fills again on each draw; the input fields are made for good, so a redraw does not
// take them away from under the user.
void DepotItemsTab::buildForm(QWidget* parent)
{
    m_formSection = new QWidget(parent);
    m_formSection->setObjectName(QStringLiteral("depotItemsForm"));
    auto* column = new QVBoxLayout(m_formSection);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    m_headerHost = new QWidget(m_formSection);
    new QVBoxLayout(m_headerHost);
    m_headerHost->layout()->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_headerHost);

    m_card = new DepotFormCard(m_formSection);
    // Enter in the name moves on to the currency by the card's reading order.
    m_nameField = new DepotTextField(DepotTextField::Options{
        .hint = depotItemsText("name"), .onChanged = [this](const QString& text) { m_state->setNameText(text); }});
    m_nameField->setObjectName(QStringLiteral("depotItemNameField"));
    // A choice goes straight into the state, as typing does in the two text fields, so save()
    // reads the state and not the widgets. The first function keeps its own copy of the shared
    // database handle.
    m_currencyPicker = new CurrencyChipPicker([db = m_db] { return db; }, std::nullopt,
                                              [this](std::optional<QString> id) { m_state->setCurrencyId(std::move(id)); });
    m_currencyPicker->setObjectName(QStringLiteral("depotItemCurrencyPicker"));
    m_unitField
        = new DepotTextField(DepotTextField::Options{.hint = depotItemsText("unit"),
                                                     .onChanged = [this](const QString& text) { m_state->setUnitText(text); },
                                                     .onSubmitted = [this] { save(); }});
    m_unitField->setObjectName(QStringLiteral("depotItemUnitField"));

    m_fieldsHost = new QWidget(m_card);
    m_fieldsHost->setObjectName(QStringLiteral("depotItemFields"));
    m_fieldsGrid = new QGridLayout(m_fieldsHost);
    m_fieldsGrid->setContentsMargins(0, 0, 0, 0);
    m_fieldsGrid->setSpacing(12);
    m_fields = {new DepotLabeled(depotItemsText("name"), true, m_nameField),
                new DepotLabeled(depotItemsText("currency"), true, m_currencyPicker),
                new DepotLabeled(depotItemsText("unit"), true, m_unitField)};
    // The fields are arranged by the width of their own host, which is narrower than the tab by
    // the margins and the card around it, so the tab's resizeEvent() would be the wrong place to
    // measure.
    m_fieldsHost->installEventFilter(this);
    arrangeFields();
    m_card->content()->addWidget(m_fieldsHost);
    m_saveHost = new QWidget(m_card);
    new QVBoxLayout(m_saveHost);
    m_saveHost->layout()->setContentsMargins(0, 0, 0, 0);
    m_card->content()->addWidget(m_saveHost);
    column->addWidget(m_card);
}

// The resize is only observed: the event still goes on to the host, whose grid needs it to lay out
// the fields.
bool DepotItemsTab::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_fieldsHost && event->type() == QEvent::Resize)
        arrangeFields();
    return QWidget::eventFilter(watched, event);
}

// Puts the three fields side by side when depotFormFieldWidth() gives a field less than the full
// width, and below each other otherwise. If it returns 290 for 900 available, they share a row; if
// it returns 300 for 300, they stack.
void DepotItemsTab::arrangeFields()
{
    if (!m_fieldsHost)
        return;
    const int available = m_fieldsHost->width();
    const bool inRow = depotFormFieldWidth(available) < available;
    // Resizes come often, so nothing moves while the arrangement stays the same. The count check
    // lets the first call through: the grid is still empty then, whatever m_fieldsInRow starts as.
    if (inRow == m_fieldsInRow && m_fieldsGrid->count() == m_fields.size())
        return;
    m_fieldsInRow = inRow;
    // removeWidget() only takes a field out of the grid; it stays a living child of the host and
    // can be added again at its new place.
    for (QWidget* field : m_fields)
        m_fieldsGrid->removeWidget(field);
    for (int i = 0; i < m_fields.size(); ++i) {
        m_fieldsGrid->addWidget(m_fields[i], inRow ? 0 : i, inRow ? i : 0);
        // Stretch belongs to the column and outlasts the fields in it. In a row, columns 0, 1 and
        // 2 each get 1; stacked, column 0 keeps 1 and the other two go back to 0, so the fields
        // get the whole width.
        m_fieldsGrid->setColumnStretch(i, inRow || i == 0 ? 1 : 0);
    }
    // The fields have changed places, so the order in which the keyboard moves through them is set
    // again.
    if (m_card)
        m_card->orderFocus();
}

// An environment without a currency source gives an empty list. Only the state changes here; the
// caller sees to the redraw.
void DepotItemsTab::refreshCurrencies()
{
    m_state->setCurrencies(m_env.currencies ? m_env.currencies() : std::vector<Currency>{});
}

void DepotItemsTab::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const bool wide = event->size().width() >= breakpoint::oneRow;
    // Only crossing the breakpoint asks for a redraw. Dragging the window's edge on one side of it
    // leaves the table or the lines as they are, and the layouts stretch them.
    if (wide != m_wide) {
        m_wide = wide;
        m_later->request();
    }
}

// Both sections exist all the time and one is shown. Only the shown one is refreshed, so a page
// that arrives while the form is open waits in the state and is drawn when the form closes.
void DepotItemsTab::render()
{
    const bool form = m_state->formShown();
    m_listHost->setVisible(!form);
    m_formSection->setVisible(form);
    if (form)
        renderForm();
    else
        renderList();
}

void DepotItemsTab::renderForm()
{
    const bool editing = m_state->editingId().has_value();
    const bool saving = m_state->saving();
    clearLayout(m_headerHost->layout());
    // While a save runs the header gets an empty function, so its back action cannot close the
    // form before finishSave() has its answer.
    std::function<void()> back;
    if (!saving)
        back = [this] { closeForm(); };
    auto* header = new DepotFormHeader(depotItemsText(editing ? "edit" : "add"), std::move(back), m_headerHost);
    header->setObjectName(QStringLiteral("depotItemsFormHeader"));
    m_headerHost->layout()->addWidget(header);

    clearLayout(m_saveHost->layout());
    auto* buttons = new DepotSaveCancel(
        saving, [this] { save(); }, [this] { closeForm(); }, depotItemsText(editing ? "update" : "save"), m_saveHost);
    buttons->setObjectName(QStringLiteral("depotItemsSaveCancel"));
    m_saveHost->layout()->addWidget(buttons);

    // A redraw can come from elsewhere while the user types, for instance from a currency change.
    // Writing only a text that differs leaves the field being typed in alone.
    if (m_nameField->text() != m_state->nameText())
        m_nameField->setText(m_state->nameText());
    if (m_unitField->text() != m_state->unitText())
        m_unitField->setText(m_state->unitText());
    m_currencyPicker->setCurrencyId(m_state->currencyId());
    m_card->orderFocus();
}

void DepotItemsTab::renderList()
{
    // The list is built between beginContent() and endContent(), and its widgets hang under the
    // page that the returned layout belongs to.
    QVBoxLayout* column = m_frame->beginContent(QStringLiteral("depotItemsListContent"));
    QWidget* page = column->parentWidget();
    auto* add = new DepotAddButton([this] { openNew(); }, [this](PermAction action) { return m_rights.can(action); });
    QString title = depotItemsText("depotItems");
    // The total covers the whole list and not just this page: with 37 items the title ends in "
    // (37)". It waits for the first delivery, because a count before that would claim an empty
    // list.
    if (m_state->delivered())
        title += QStringLiteral(" (") + QString::number(m_state->result().slice.total) + u')';
    auto* card = new DepotListCard(title, add, page);
    const PageSlice<DepotItem>& slice = m_state->result().slice;
    if (slice.rows.isEmpty()) {
        auto* none
            = depotItemsLabel(depotItemsText("noItemsYet"), card,
                              QStringLiteral("color: palette(mid); font-size: @fontSmall; padding: 24px 0; border: none;"));
        none->setObjectName(QStringLiteral("depotItemsEmpty"));
        none->setAlignment(Qt::AlignCenter);
        card->body()->addWidget(none);
    } else {
        card->body()->addWidget(m_wide ? buildTable(slice, card) : buildLines(slice, card));
        // pager() may return null, in which case neither the gap nor the pager is added.
        if (ListPager* pager = ListFrame::pager(
                slice, [this](int chosen) { setPage(chosen); }, card)) {
            pager->setObjectName(QStringLiteral("depotItemsPager"));
            card->body()->addSpacing(8);
            card->body()->addWidget(pager);
        }
    }
    column->addWidget(card);
    m_frame->endContent();
}

// The item is captured by value, since the page it came from can be replaced in the state while
// these buttons are still on screen. The empty print function goes with a row that has nothing to
// print.
QWidget* DepotItemsTab::rowActions(const DepotItem& item, QWidget* parent)
{
    auto* buttons = new DepotEditDeleteButtons(
        {.print = {}, .edit = [this, item] { startEdit(item); }, .remove = [this, item] { deleteItem(item); }},
        [this](PermAction action) { return m_rights.can(action); }, parent);
    buttons->setObjectName(QStringLiteral("depotItemRowActions"));
    return buttons;
}

// The frame draws only its top and left edges and each cell only its right and bottom ones. With
// no spacing between cells, neighbours then share a single 1px line instead of showing two.
QWidget* DepotItemsTab::buildTable(const PageSlice<DepotItem>& slice, QWidget* parent)
{
    const ThemeColors colours = ThemeColors::of(this);
    auto* table = new QFrame(parent);
    table->setObjectName(QStringLiteral("depotItemsTable"));
    table->setStyleSheet(QStringLiteral("QFrame#depotItemsTable { border-top: 1px solid %1; border-left: 1px solid %1; }")
                             .arg(colours.border.name()));
    auto* grid = new QGridLayout(table);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    const QString lines = QStringLiteral("border-right: 1px solid %1; border-bottom: 1px solid %1;").arg(colours.border.name());
    // Wraps the content in a bordered box, which becomes its parent through the layout. A width
    // above 0 fixes the column; 0 leaves it to the column's stretch. The object name in the
    // selector keeps the border off the widgets inside.
    const auto cell = [&](QWidget* content, int row, int col, int width, Qt::Alignment align, const QString& background) {
        auto* box = new QFrame(table);
        box->setObjectName(QStringLiteral("depotItemsCell"));
        box->setStyleSheet(QStringLiteral("QFrame#depotItemsCell { ") + lines + background + QStringLiteral(" }"));
        auto* inside = new QHBoxLayout(box);
        inside->setContentsMargins(6, 4, 6, 4);
        inside->addWidget(content, 1, align | Qt::AlignVCenter);
        if (width > 0)
            box->setFixedWidth(width);
        grid->addWidget(box, row, col);
    };
    const QString headerBackground = QStringLiteral(" background: ") + colours.surfaceAlt.name() + u';';
    // Two columns are fixed and the other three share the rest 4:2:2. In a table 1010 wide, 50 and
    // 160 are taken, and the 800 left divide into about 400, 200 and 200 if the contents allow it.
    const struct {
        const char* key;
        int width;
        int share;
        Qt::Alignment align;
    } columns[] = {{"srNo", kDepotSerialColumnWidth, 0, Qt::AlignHCenter},
                   {"name", 0, 4, Qt::AlignLeading},
                   {"currency", 0, 2, Qt::AlignHCenter},
                   {"unit", 0, 2, Qt::AlignHCenter},
                   {"action", kDepotActionColumnWidth, 0, Qt::AlignHCenter}};
    int c = 0;
    for (const auto& col : columns) {
        auto* label = depotItemsLabel(depotItemsText(col.key), table,
                                      QStringLiteral("font-size: @fontSmall; font-weight: 700; border: none;"));
        label->setAlignment(Qt::AlignCenter);
        cell(label, 0, c, col.width, Qt::AlignHCenter, headerBackground);
        grid->setColumnStretch(c, col.share);
        ++c;
    }
    const QString text = QStringLiteral("font-size: @fontSmall; border: none;");
    int row = 1;
    for (const DepotItem& item : slice.rows) {
        // row starts at 1 below the header and start is the number of items before this page, so a
        // page with start 30 begins at serial 31 and the numbering runs on across pages.
        auto* serial = depotItemsLabel(QString::number(slice.start + row), table, text);
        serial->setObjectName(QStringLiteral("depotItemSerialCell"));
        auto* name = depotItemsLabel(item.name, table, QStringLiteral("font-size: @fontSmall; font-weight: 700; border: none;"));
        name->setObjectName(QStringLiteral("depotItemNameCell"));
        auto* code = depotItemsLabel(m_state->currencyCode(item.currencyId), table, text);
        code->setObjectName(QStringLiteral("depotItemCurrencyCell"));
        auto* unit = depotItemsLabel(item.unit, table, text);
        unit->setObjectName(QStringLiteral("depotItemUnitCell"));
        const QString none;
        cell(serial, row, 0, kDepotSerialColumnWidth, Qt::AlignHCenter, none);
        cell(name, row, 1, 0, Qt::AlignLeading, none);
        cell(code, row, 2, 0, Qt::AlignHCenter, none);
        cell(unit, row, 3, 0, Qt::AlignHCenter, none);
        cell(rowActions(item, table), row, 4, kDepotActionColumnWidth, Qt::AlignHCenter, none);
        ++row;
    }
    return table;
}

// The narrow form of the same slice: the name in bold, the currency code and the unit joined below
// it, and the same row buttons as in the table. No serial number is shown here.
QWidget* DepotItemsTab::buildLines(const PageSlice<DepotItem>& slice, QWidget* parent)
{
    const ThemeColors colours = ThemeColors::of(this);
    auto* box = new QWidget(parent);
    box->setObjectName(QStringLiteral("depotItemsLines"));
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    for (const DepotItem& item : slice.rows) {
        auto* line = new QFrame(box);
        line->setObjectName(QStringLiteral("depotItemLine"));
        line->setStyleSheet(QStringLiteral("QFrame#depotItemLine { border-bottom: 1px solid %1; }").arg(colours.border.name()));
        auto* row = new QHBoxLayout(line);
        row->setContentsMargins(4, 8, 4, 8);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        auto* name = depotItemsLabel(item.name, line, QStringLiteral("font-size: @fontBody; font-weight: 700; border: none;"));
        name->setObjectName(QStringLiteral("depotItemLineName"));
        // A line that starts with a Latin code still reads from the right in Dari and Pashto.
        const QString direction = isRightToLeft() ? QStringLiteral("\u200F") : QString();
        auto* second
            = depotItemsLabel(direction + m_state->currencyCode(item.currencyId) + QStringLiteral(" \u00B7 ") + item.unit, line,
                              QStringLiteral("color: palette(mid); font-size: @fontCaption; border: none;"));
        // Leading follows the layout direction, so both texts sit at the left in a left-to-right
        // language and at the right otherwise.
        name->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
        second->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
        second->setObjectName(QStringLiteral("depotItemLineDetail"));
        texts->addWidget(name);
        texts->addWidget(second);
        row->addLayout(texts, 1);
        row->addWidget(rowActions(item, line));
        column->addWidget(line);
    }
    return box;
}

void DepotItemsTab::reload()
{
    if (!m_reader)
        return;
    m_reader->load(m_state->filter(m_env.tenant()), m_state->page(), loadDepotItemsPage, [this](DepotItemsPage page) {
        // The currencies are read again with each page, so that the codes drawn beside the items
        // come from the current list. Both updates come before the redraw is requested.
        refreshCurrencies();
        m_state->setResult(std::move(page));
        m_later->request();
    });
}

void DepotItemsTab::setPage(int page)
{
    // The page is set first because reload() asks for whatever page the state holds. The answer
    // may move it again, since setResult() takes over the page that was really read.
    m_state->setPage(page);
    reload();
}

void DepotItemsTab::openNew()
{
    m_state->openNew();
    // Drawn at once and not through m_later, so that the name field is already shown when it is
    // given the focus.
    render();
    m_nameField->setFocus();
}

void DepotItemsTab::startEdit(const DepotItem& item)
{
    m_state->startEdit(item);
    m_later->request();
}

void DepotItemsTab::closeForm()
{
    m_state->closeForm();
    m_later->request();
}

// Runs work and then hands done the exception it threw, or a null pointer when it succeeded. On
// both paths callers must treat the write as still pending when this returns, and so pass
// functions that own what they need.
void DepotItemsTab::runWrite(std::function<void(AppDatabase&)> work, std::function<void(std::exception_ptr)> done)
{
    if (m_env.runOnWorker) {
        m_env.runOnWorker(this, std::move(work), std::move(done));
        return;
    }
    // Without a worker: a later turn of the loop, on the database the tab opened.
    QMetaObject::invokeMethod(
        this,
        [db = m_db, work = std::move(work), done = std::move(done)] {
            std::exception_ptr error;
            try {
                if (!db)
                    throw std::runtime_error("No active database. Please select an account.");
                // done is called outside the try block, so the catch turns only a missing database
                // or a failing write into an error to report.
                work(*db);
            } catch (...) {
                error = std::current_exception();
            }
            done(error);
        },
        Qt::QueuedConnection);
}

// Three outcomes leave beginSave(): a key to show, nothing at all (a save is already running or
// the rights guard refused), or an entry to write. Enter in the unit field and the save button
// both come here, and the saving flag makes the second of two quick calls harmless.
void DepotItemsTab::save()
{
    const DepotItemsState::SaveStart start = m_state->beginSave([this](PermAction action) { return m_rights.guard(action); });
    if (start.refusalKey) {
        AppNotify::error(kv::t(*start.refusalKey));
        return;
    }
    if (!start.entry)
        return;
    // Shows the form in its saving state. The redraw replaces the save row, which can hold the
    // very button whose click is being handled, so it is requested and not run here.
    m_later->request();
    // The work may run on another thread after this method has returned, so it gets copies of the
    // entry and the tenant and does not touch the tab.
    const DepotItemEntry entry = *start.entry;
    const QString tenant = m_env.tenant();
    const QPointer<DepotItemsTab> self(this);
    // Saving an item asks for no push: its record leaves with the next one.
    runWrite([entry, tenant](AppDatabase& db) { DepotService(db, tenant).saveItem(entry); },
             [self](std::exception_ptr error) {
                 if (!self)
                     return;
                 // A null error means success. finishSave() then closes the form, and the redraw
                 // brings back the list; after a failure the same redraw shows the form as typed
                 // with its buttons usable again.
                 self->m_state->finishSave(!error);
                 if (error)
                     AppNotify::error(exceptionText(error));
                 self->m_later->request();
             });
}

void DepotItemsTab::deleteItem(const DepotItem& item)
{
    // The chip shows only with the right; the action asks again.
    if (!m_rights.guard(PermAction::delete_))
        return;
    const PermissionTest guard = m_rights.deleteGuard();
    // The question can keep an event loop running, and the tab may be destroyed before the answer
    // comes. self is therefore tested before any member is used again.
    const QPointer<DepotItemsTab> self(this);
    const bool confirmed = m_env.confirmDelete ? m_env.confirmDelete(this, guard) : depotConfirmDelete(this, guard);
    if (!self || !confirmed)
        return;
    const QString tenant = m_env.tenant();
    const QString id = item.id;
    // The environment is copied so that the push still goes out after a successful delete when the
    // tab has been closed meanwhile; only the redraw depends on self. A failed delete returns
    // before the push.
    const DepotEnvironment env = m_env;
    runWrite([tenant, id](AppDatabase& db) { DepotService(db, tenant).softDeleteItem(id); },
             [self, env](std::exception_ptr error) {
                 if (error) {
                     AppNotify::error(exceptionText(error));
                     return;
                 }
                 // A delete leaves at once: the other devices drop the item from their lists.
                 env.push();
                 if (self)
                     self->m_later->request();
             });
}
