/*
 * Builds the stock-out screen and turns its clicks into state changes, page loads and writes. User
 * actions go into m_state, then m_later asks for a render() that redraws header, form and list
 * from that state. reload() takes filter and page from the state and hands them with
 * loadDepotOutPage to the reader, whose result goes back into the state before a redraw. Saving
 * and deleting go through runWrite(), which reports back through a callback holding an exception
 * pointer, null on success. Those callbacks can outlast the tab, so they test a QPointer before
 * touching it.
 */
#include "features/depot/depot_out_tab.h"

#include "base/depot_money.h"
#include "base/exception_text.h"
#include "base/localization/translate.h"
#include "database/app_database.h"
#include "domain/reports/report_format.h"
#include "features/depot/depot_moves_widgets.h"
#include "features/depot/depot_voucher_print.h"
#include "ui/state/hidden_columns_prefs.h"
#include "ui/state/list_frame_reader.h"
#include "ui/theme/breakpoints.h"
#include "ui/theme/theme_colors.h"
#include "ui/widgets/app_notify.h"
#include "ui/widgets/column_filter_bar.h"
#include "ui/widgets/depot_form.h"
#include "ui/widgets/fiscal_year_filter_bar.h"
#include "ui/widgets/later_render.h"
#include "ui/widgets/list_frame.h"
#include "ui/widgets/list_pager.h"
#include "ui/widgets/responsive_header_bar.h"

#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMetaObject>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>

namespace {

// The keys are plain Latin-1 literals; everything shown to the user is looked up through kv::t.
QString depotOutText(const char* key)
{
    return kv::t(QString::fromLatin1(key));
}

QString depotOutHeading(const QString& column)
{
    // State and filter bar identify columns by these English names, so they serve as keys and are
    // translated only for display. A column without an entry here is shown under its own name.
    static const QHash<QString, QString> keys{{QStringLiteral("Date"), QStringLiteral("date")},
                                              {QStringLiteral("Item"), QStringLiteral("item")},
                                              {QStringLiteral("Out/Qty"), QStringLiteral("outQty")},
                                              {QStringLiteral("Expense Type"), QStringLiteral("expenseType")},
                                              {QStringLiteral("Details"), QStringLiteral("details")}};
    const auto found = keys.constFind(column);
    return found == keys.constEnd() ? column : kv::t(*found);
}

bool depotOutBold(const QString& column)
{
    // Only decides the weight of the cells in the wide table; the narrow lines set their own
    // fonts.
    return column == u"Date" || column == u"Item" || column == u"Out/Qty";
}

} // namespace

// The initialisers depend on the member order in the class: m_rights, m_db and m_state read m_env,
// and m_state also needs m_db to load and store the hidden columns. Moving those declarations
// would hand them unset members.
DepotOutTab::DepotOutTab(DepotEnvironment env, QWidget* parent)
    : QWidget(parent)
    , m_env(std::move(env))
    , m_rights(m_env.permissions, kModule)
    , m_db(m_env.openDatabase())
    , m_state(std::make_unique<DepotOutTabState>(hiddenColumnsLoad(m_db), hiddenColumnsSave(m_db), m_env.now()))
{
    setObjectName(QStringLiteral("depotOutTab"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("depotOutScroll"));
    // The inner widget follows the width of the viewport, which together with the disabled
    // horizontal bar makes the content reflow instead of scrolling sideways.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    outer->addWidget(scroll);
    auto* inner = new QWidget(scroll);
    scroll->setWidget(inner);
    auto* column = new QVBoxLayout(inner);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(12);

    m_yearBar = new FiscalYearFilterBar([this](const std::optional<FiscalYear>& year) { chooseFiscalYear(year); }, inner);
    column->addWidget(m_yearBar);
    auto* title = depotMovesLabel(depotOutText("itemStockOut"), QStringLiteral("font-size: @fontTitle; font-weight: 700;"), inner);
    title->setObjectName(QStringLiteral("depotOutTitle"));
    QHash<QString, QString> labels;
    // The bar gets the translated captions beside the raw keys, so toggleColumn() still receives
    // the key the state knows.
    for (const QString& key : DepotOutTabState::kColumns)
        labels.insert(key, depotOutHeading(key));
    m_columns = new ColumnFilterBar(
        DepotOutTabState::kColumns, m_state->hiddenColumns(), [this](const QString& key) { toggleColumn(key); }, labels, inner);
    m_columns->setObjectName(QStringLiteral("depotOutColumns"));
    m_addButton = new QPushButton(inner);
    m_addButton->setObjectName(QStringLiteral("depotOutAdd"));
    m_addButton->setStyleSheet(themedSheet(QStringLiteral("QPushButton { background: @success; color: white; border: none; "
                                                          "border-radius: 6px; padding: 6px 12px; font-weight: 600; }")));
    // One button serves both ways: it opens the form, or clears it when already open.
    // renderHeader() picks text and icon from the same formOpen() flag, so label and effect agree.
    connect(m_addButton, &QPushButton::clicked, this, [this] {
        if (m_state->formOpen())
            clearForm();
        else
            openForm();
    });
    auto* header = new ResponsiveHeaderBar(title, {m_columns, m_addButton}, 8, inner);
    header->setObjectName(QStringLiteral("depotOutHeader"));
    column->addWidget(header);

    // Must come before the first render(), which uses m_formSection and the fields without testing
    // them.
    buildForm(inner);
    column->addWidget(m_formSection);

    m_listHost = new QWidget(inner);
    m_listHost->setObjectName(QStringLiteral("depotOutListHost"));
    m_frame = std::make_unique<ListFrame>(m_listHost, QStringLiteral("depotOutSearch"), QString());
    column->addWidget(m_listHost);
    column->addStretch(1);

    // Created before the first reload(), because the load's callback asks it for a redraw.
    m_later = new LaterRender(this, [this] { render(); });
    if (m_env.onFiscalYearsChanged)
        m_env.onFiscalYearsChanged(this, [this] { reload(); });
    // Without a database there is no reader, and reload() then stops after refreshing the year
    // view. Stock-ins belong to the table set although this tab lists only issues, since they
    // change the available quantities shown in the item choices.
    if (m_db)
        m_reader = std::make_unique<ListFrameReader>(
            this, m_db,
            QSet<QString>{QStringLiteral("depot_stock_ins"), QStringLiteral("depot_stock_outs"), QStringLiteral("depot_items"),
                          QStringLiteral("expense_types")},
            [this] { reload(); });
    // The first render() shows the empty starting state at once; the page requested by reload()
    // arrives through its callback and causes another redraw.
    render();
    reload();
}

DepotOutTab::~DepotOutTab()
{
    // The reader's callbacks capture this tab, so it is stopped before the members they use are
    // destroyed. It is null when no database was open.
    if (m_reader)
        m_reader->stop();
}

void DepotOutTab::buildForm(QWidget* parent)
{
    m_formSection = new QWidget(parent);
    m_formSection->setObjectName(QStringLiteral("depotOutForm"));
    auto* column = new QVBoxLayout(m_formSection);
    column->setContentsMargins(0, 0, 0, 0);
    m_card = new DepotFormCard(m_formSection);
    // The field callbacks write straight into the state and ask for no redraw, so typing does not
    // rebuild the form under the user.
    m_date = new DepotDateField(m_state->entryDate(), [this](const QDateTime& date) { m_state->setEntryDate(date); });
    m_date->setObjectName(QStringLiteral("depotOutDate"));
    m_item = new DepotDropdown(std::nullopt, depotOutText("item"), {}, [this](int index) { pickItem(index); });
    m_item->setObjectName(QStringLiteral("depotOutItem"));
    m_qty = new DepotTextField(DepotTextField::Options{
        .hint = depotOutText("outQuantity"), .numeric = true, .onChanged = [this](const QString& value) { m_state->qty = value; }});
    m_qty->setObjectName(QStringLiteral("depotOutQty"));
    m_type = new DepotDropdown(std::nullopt, depotOutText("expenseType"), {}, [this](int index) { pickExpenseType(index); });
    m_type->setObjectName(QStringLiteral("depotOutExpenseType"));
    m_details = new DepotTextArea(
        DepotTextField::Options{.hint = depotOutText("details"), .onChanged = [this](const QString& value) { m_state->details = value; }},
        3);
    m_details->setObjectName(QStringLiteral("depotOutDetails"));

    m_fieldsHost = new QWidget(m_card);
    m_fieldsHost->setObjectName(QStringLiteral("depotOutFields"));
    m_fieldsGrid = new QGridLayout(m_fieldsHost);
    m_fieldsGrid->setContentsMargins(0, 0, 0, 0);
    m_fieldsGrid->setSpacing(12);
    // The order of this list is the order in which arrangeFields() hands the fields to the grid.
    // The flag marks item, quantity and expense type as true, and the date as false.
    m_fields = {new DepotLabeled(depotOutText("date"), false, m_date), new DepotLabeled(depotOutText("item"), true, m_item),
                new DepotLabeled(depotOutText("outQuantity"), true, m_qty),
                new DepotLabeled(depotOutText("expenseType"), true, m_type)};
    // The number of fields in a row depends on the width of this inner widget, which resizeEvent()
    // of the tab does not see, so its resizes are watched separately.
    m_fieldsHost->installEventFilter(this);
    m_card->content()->addWidget(m_fieldsHost);
    m_card->content()->addWidget(new DepotLabeled(depotOutText("details"), false, m_details));
    // An empty holder for the save and cancel buttons, which renderForm() replaces on each pass.
    m_saveHost = new QWidget(m_card);
    new QVBoxLayout(m_saveHost);
    m_saveHost->layout()->setContentsMargins(0, 0, 0, 0);
    m_card->content()->addWidget(m_saveHost);
    column->addWidget(m_card);
    // The member starts at 3, so a first result of 3 would look unchanged and leave the grid
    // empty. Zero forces the first arrangement.
    m_perRow = 0;
    arrangeFields();
}

bool DepotOutTab::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_fieldsHost && event->type() == QEvent::Resize)
        arrangeFields();
    // The resize is only observed; the base class still decides whether the event goes on to the
    // widget.
    return QWidget::eventFilter(watched, event);
}

void DepotOutTab::arrangeFields()
{
    const int perRow = depotFieldsPerRow(m_fieldsHost->width(), 3);
    // Resizes that keep the same count end here, so the grid is rebuilt only when fields have to
    // move to another row.
    if (perRow == m_perRow)
        return;
    m_perRow = perRow;
    depotArrangeFields(m_fieldsGrid, m_fields, perRow);
    // Focus order is set again after the fields have changed places.
    m_card->orderFocus();
}

void DepotOutTab::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // A width exactly at the breakpoint counts as wide. The list is redrawn only when the limit is
    // crossed, not on each resize step, because table and lines are different widget trees.
    const bool wide = event->size().width() >= breakpoint::medium;
    if (wide != m_wide) {
        m_wide = wide;
        m_later->request();
    }
}

void DepotOutTab::reload()
{
    // The year view is renewed before filter() is read below, so the load works with the current
    // state of the chosen year.
    if (m_env.fiscalYearView)
        m_state->setFiscalYearView(m_env.fiscalYearView(m_state->selectedYear()));
    if (!m_reader)
        return;
    // Filter and page are read when the load is requested. On failure setResult() is not called,
    // so the previous page stays on screen beside the error message.
    m_reader->load(
        m_state->filter(m_env.tenant()), m_state->pageToLoad(), loadDepotOutPage,
        [this](DepotOutPage page) {
            m_state->setResult(std::move(page));
            m_later->request();
        },
        [this](const QString& message) { AppNotify::error(message); });
}

void DepotOutTab::render()
{
    renderHeader();
    // A read-only state hides the form even if it was open. The form is refilled only while
    // visible.
    const bool form = m_state->formOpen() && !m_state->readOnly();
    m_formSection->setVisible(form);
    if (form)
        renderForm();
    renderList();
}

void DepotOutTab::renderHeader()
{
    m_yearBar->setSelected(m_state->selectedYear());
    m_columns->setHidden(m_state->hiddenColumns());
    const bool open = m_state->formOpen();
    // An open form keeps the button visible without the add right, because it then serves to close
    // the form. In a read-only state it is hidden either way.
    m_addButton->setVisible(!m_state->readOnly() && (open || m_rights.can(PermAction::add)));
    m_addButton->setText(open ? depotOutText("close") : depotOutText("addNewItemStockOut"));
    m_addButton->setIcon(style()->standardIcon(open ? QStyle::SP_DialogCloseButton : QStyle::SP_FileDialogNewFolder));
}

void DepotOutTab::renderForm()
{
    const DepotOutTabState& s = *m_state;
    m_date->setDate(s.entryDate());
    QStringList itemNames;
    std::optional<int> item;
    // The selection is found again by id, since a reload can shift positions. If the chosen item
    // is no longer in the list, item stays empty and the box is refilled with no choice.
    for (int i = 0; i < s.result().items.size(); ++i) {
        const DepotItemChoice& choice = s.result().items[i];
        itemNames.append(choice.item.name + QStringLiteral(" (") + depotOutText("availableShort") + QStringLiteral(" \u2013 ")
                         + depotQty(choice.available) + u')');
        if (s.itemId() == choice.item.id)
            item = i;
    }
    // Names are appended in the order of result().items, so the index the box later passes to
    // pickItem() points at the same entry.
    depotRefill(m_item, itemNames, item);
    QStringList typeNames;
    std::optional<int> type;
    for (int i = 0; i < s.result().expenseTypes.size(); ++i) {
        typeNames.append(s.result().expenseTypes[i].name);
        if (s.expenseTypeId() == s.result().expenseTypes[i].id)
            type = i;
    }
    depotRefill(m_type, typeNames, type);
    // Text is written only when it differs, since setting it again would move the cursor while the
    // user is typing.
    if (m_qty->text() != s.qty)
        m_qty->setText(s.qty);
    if (m_details->toPlainText() != s.details)
        m_details->setPlainText(s.details);
    // takeAt() hands over the layout item, which is deleted here, but not its widget. The widget
    // goes through deleteLater(), so a button whose click is still being handled is not destroyed
    // under its own handler.
    while (QLayoutItem* old = m_saveHost->layout()->takeAt(0)) {
        if (QWidget* widget = old->widget())
            widget->deleteLater();
        delete old;
    }
    // The buttons are built anew because the saving flag is passed at construction.
    auto* buttons = new DepotSaveCancel(
        s.saving(), [this] { save(); }, [this] { clearForm(); }, depotOutText("save"), m_saveHost);
    buttons->setObjectName(QStringLiteral("depotOutSaveCancel"));
    m_saveHost->layout()->addWidget(buttons);
    m_card->orderFocus();
}

QWidget* DepotOutTab::rowActions(const DepotOutLine& line, QWidget* parent)
{
    DepotEditDeleteButtons::Actions actions;
    // The line is captured by value, as the page it came from can be replaced by a reload while
    // the button still exists.
    actions.print = [this, line] { printEntry(line); };
    // In a read-only state the remove action stays unset, while printing remains available.
    if (!m_state->readOnly())
        actions.remove = [this, row = line.row] { deleteEntry(row); };
    auto* buttons = new DepotEditDeleteButtons(actions, [this](PermAction action) { return m_rights.can(action); }, parent);
    buttons->setObjectName(QStringLiteral("depotOutRowActions"));
    // The row being deleted keeps its button disabled until finishDelete() and the redraw that
    // follows. The button can be null, hence the test.
    if (buttons->deleteButton())
        buttons->deleteButton()->setEnabled(!m_state->isDeleting(line.row.id));
    return buttons;
}

void DepotOutTab::renderList()
{
    // beginContent() and endContent() bracket the rebuild of the list, so each path through this
    // method must reach the end.
    QVBoxLayout* column = m_frame->beginContent(QStringLiteral("depotOutListContent"));
    QWidget* page = column->parentWidget();
    auto* card = new DepotListCard(depotOutText("itemStockOutListing"), nullptr, page);
    const DepotOutPage& result = m_state->result();
    const PageSlice<DepotOutLine>& slice = result.slice;
    if (slice.rows.isEmpty()) {
        card->body()->addWidget(depotMovesEmpty(depotOutText("noStockOutEntries"), QStringLiteral("depotOut"), card));
    } else if (m_wide) {
        const QStringList visible = m_state->visibleColumns();
        QStringList headings{depotOutText("srNo")};
        for (const QString& key : visible)
            headings.append(depotOutHeading(key));
        headings.append(depotOutText("action"));
        QList<DepotGridRow> rows;
        // Serial numbers run on across pages: with start 15 the first row becomes 16, as the
        // increment comes before the text is made.
        int serial = slice.start;
        for (const DepotOutLine& line : slice.rows) {
            DepotGridRow row;
            row.cells.append({QString::number(++serial)});
            // Cells follow the same visible list as the headings; a different order or count would
            // put values under the wrong heading.
            for (const QString& key : visible)
                row.cells.append({m_state->cellFor(key, line), depotOutBold(key)});
            row.actions = rowActions(line, card);
            rows.append(row);
        }
        DepotGridRow totals;
        // The totals row takes the number after the last entry of the whole year, not of this
        // page: with 32 entries it reads 33 on each page.
        totals.cells.append({QString::number(slice.total + 1)});
        // Each visible column gets a cell, blank where there is nothing to sum, to keep the row
        // aligned. Hiding Date or Out/Qty removes the word or the figure with it.
        for (const QString& key : visible) {
            QString text;
            if (key == u"Date")
                text = depotOutText("total");
            else if (key == u"Out/Qty")
                text = depotQty(result.qtyTotal);
            totals.cells.append({text, !text.isEmpty()});
        }
        card->body()->addWidget(depotMovesTable(headings, rows, totals, QStringLiteral("depotOut"), card));
    } else {
        card->body()->addWidget(buildLines(result, card));
    }
    // The pager can be null, in which case no space is added for it either.
    if (ListPager* pager = ListFrame::pager(
            slice, [this](int chosen) { setPage(chosen); }, card)) {
        pager->setObjectName(QStringLiteral("depotOutPager"));
        card->body()->addSpacing(8);
        card->body()->addWidget(pager);
    }
    column->addWidget(card);
    m_frame->endContent();
}

QWidget* DepotOutTab::buildLines(const DepotOutPage& result, QWidget* parent)
{
    const ThemeColors colours = ThemeColors::of(this);
    auto* box = new QWidget(parent);
    box->setObjectName(QStringLiteral("depotOutLines"));
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    const QString dot = QStringLiteral(" \u00B7 ");
    // The line starts with a date, whose digits carry no strong direction. The right-to-left mark
    // in front fixes the direction, which a Latin name later in the text could otherwise decide.
    const QString direction = isRightToLeft() ? QStringLiteral("\u200F") : QString();
    for (const DepotOutLine& line : result.slice.rows) {
        const DepotStockOut& row = line.row;
        auto* frame = new QFrame(box);
        frame->setObjectName(QStringLiteral("depotOutLine"));
        // The selector names the frame's object name, so the border is not inherited by the labels
        // inside it.
        frame->setStyleSheet(QStringLiteral("QFrame#depotOutLine { border-bottom: 1px solid %1; }").arg(colours.border.name()));
        auto* layout = new QHBoxLayout(frame);
        layout->setContentsMargins(4, 8, 4, 8);
        auto* texts = new QVBoxLayout;
        auto* name = depotMovesLabel(line.itemName, QStringLiteral("font-weight: 700; border: none;"), frame);
        name->setObjectName(QStringLiteral("depotOutLineItem"));
        QString second = direction + fmtDate(row.entryDate) + dot + line.expenseTypeName;
        // Details are optional, and text made only of blanks is skipped so that no separator
        // dangles at the end.
        if (row.details && !row.details->trimmed().isEmpty())
            second += dot + *row.details;
        auto* detail = depotMovesLabel(second, QStringLiteral("color: palette(mid); font-size: @fontCaption; border: none;"), frame);
        detail->setObjectName(QStringLiteral("depotOutLineDetail"));
        detail->setWordWrap(true);
        // Caps the wrapped text at two lines plus 2 pixels: with a line spacing of 16 the limit is
        // 34.
        detail->setMaximumHeight(detail->fontMetrics().lineSpacing() * 2 + 2);
        texts->addWidget(name);
        texts->addWidget(detail);
        layout->addLayout(texts, 1);
        auto* qty = depotMovesLabel(depotQty(row.qty), QStringLiteral("font-family: monospace; border: none;"), frame);
        qty->setObjectName(QStringLiteral("depotOutLineQty"));
        layout->addWidget(qty);
        layout->addWidget(rowActions(line, frame));
        column->addWidget(frame);
    }
    // Shows the quantity of the whole filtered year, the same figure as the table's totals row,
    // not the sum of the lines above.
    auto* totals = new QHBoxLayout;
    totals->addWidget(depotMovesLabel(depotOutText("total"), QStringLiteral("font-weight: 700;"), box), 1);
    auto* figure = depotMovesLabel(depotQty(result.qtyTotal), QStringLiteral("font-weight: 700; font-family: monospace;"), box);
    figure->setObjectName(QStringLiteral("depotOutLinesTotal"));
    totals->addWidget(figure);
    column->addLayout(totals);
    return box;
}

void DepotOutTab::openForm()
{
    if (m_state->readOnly())
        return;
    m_state->openForm();
    m_later->request();
}

void DepotOutTab::clearForm()
{
    // Close, Cancel and the add button's second click share this path. The current time is passed
    // in so the state can start over from it.
    m_state->clearForm(m_env.now());
    m_later->request();
}

void DepotOutTab::pickItem(int index)
{
    const auto& items = m_state->result().items;
    // The index refers to the list last used to fill the box; values outside it, such as -1 for no
    // selection, change nothing.
    if (index < 0 || index >= items.size())
        return;
    m_state->setItemId(items[index].item.id);
    m_qty->setFocus();
}

void DepotOutTab::pickExpenseType(int index)
{
    const auto& types = m_state->result().expenseTypes;
    if (index >= 0 && index < types.size())
        m_state->setExpenseTypeId(types[index].id);
}

void DepotOutTab::chooseFiscalYear(const std::optional<FiscalYear>& year)
{
    m_state->chooseFiscalYear(year);
    reload();
    // Redraws the year bar without waiting for the load, and also when there is no reader to
    // finish one.
    m_later->request();
}

void DepotOutTab::toggleColumn(const QString& key)
{
    // Hiding a column changes only the display, so the loaded page is redrawn without a new query.
    m_state->toggleColumn(key);
    m_later->request();
}

void DepotOutTab::setPage(int page)
{
    m_state->setPage(page);
    // No redraw is requested here; it follows when the page arrives.
    reload();
}
void DepotOutTab::runWrite(std::function<void(AppDatabase&)> work, std::function<void(std::exception_ptr)> done)
{
    // With a worker hook, both callbacks are handed over and nothing more happens here. Otherwise
    // the work runs on this tab's own thread.
    if (m_env.runOnWorker) {
        m_env.runOnWorker(this, std::move(work), std::move(done));
        return;
    }
    // Queued, so done runs after the caller has returned, never inside save() or deleteEntry(). Qt
    // drops the call if the tab is destroyed first. The captured shared pointer keeps the database
    // alive until then.
    QMetaObject::invokeMethod(
        this,
        [db = m_db, work = std::move(work), done = std::move(done)] {
            // Anything thrown by the work, including the missing database, reaches done as a
            // pointer. done itself is called outside the try block, so its own exceptions are not
            // mistaken for a failed write.
            std::exception_ptr error;
            try {
                if (!db)
                    throw std::runtime_error("No active database. Please select an account.");
                work(*db);
            } catch (...) {
                error = std::current_exception();
            }
            done(error);
        },
        Qt::QueuedConnection);
}

void DepotOutTab::save()
{
    // The result has three outcomes: a refusal with a message key, an entry to write, or neither,
    // which ends the save without a message here.
    const DepotOutTabState::SaveStart start = m_state->beginSave([this](PermAction action) { return m_rights.guard(action); });
    if (start.refusalKey) {
        QString message = kv::t(*start.refusalKey);
        // Messages without the {qty} mark pass through unchanged, so the same line serves each
        // refusal.
        message.replace(QStringLiteral("{qty}"), depotQty(start.available));
        AppNotify::error(message);
        return;
    }
    if (!start.entry)
        return;
    m_later->request();
    // Entry, tenant and environment are copied, because the work may run on another thread and
    // finish after the tab is gone.
    const DepotStockOutEntry entry = *start.entry;
    const QString tenant = m_env.tenant();
    const QPointer<DepotOutTab> self(this);
    const DepotEnvironment env = m_env;
    // The service checks what the depot holds again inside its transaction.
    runWrite([entry, tenant](AppDatabase& db) { DepotService(db, tenant).saveStockOut(entry); },
             [self, env](std::exception_ptr error) {
                 // The push comes before the test of self, so a successful write is pushed even
                 // when the tab has been closed meanwhile.
                 if (!error)
                     env.push();
                 if (!self)
                     return;
                 // Called on success and failure alike to end the saving state; the flag tells the
                 // state which of the two happened.
                 self->m_state->finishSave(!error, self->m_env.now());
                 if (error)
                     AppNotify::error(exceptionText(error));
                 self->m_later->request();
             });
}

void DepotOutTab::deleteEntry(const DepotStockOut& row)
{
    if (m_state->readOnly() || m_state->isDeleting(row.id))
        return;
    // The id is copied before the dialog opens. A redraw during the dialog can remove the button
    // that owns the row, so only copies are used afterwards.
    const QString tenant = m_env.tenant();
    const QString id = row.id;
    const QPointer<DepotOutTab> self(this);
    // A row of a closed year is refused by the service with the closed period's own message.
    if (!m_state->fiscalYearView().isDateLocked(row.entryDate)) {
        // Right and confirmation are asked only for an open date; a locked one goes straight on to
        // the service.
        if (!m_rights.guard(PermAction::delete_))
            return;
        const PermissionTest guard = m_rights.deleteGuard();
        const bool confirmed = m_env.confirmDelete ? m_env.confirmDelete(this, guard) : depotConfirmDelete(this, guard);
        // The dialog may run its own event loop, in which the tab can be destroyed, so self is
        // tested before any member is used again.
        if (!self || !confirmed)
            return;
    }
    // Marks the row as being deleted and gives false if that cannot begin, which keeps a second
    // request for it from being sent.
    if (!m_state->beginDelete(id))
        return;
    m_later->request();
    const DepotEnvironment env = m_env;
    runWrite([tenant, id](AppDatabase& db) { DepotService(db, tenant).deleteStockOut(id); },
             [self, env, id](std::exception_ptr error) {
                 if (!error)
                     env.push();
                 else
                     AppNotify::error(exceptionText(error));
                 if (!self)
                     return;
                 // Runs after a failure too, otherwise the row's delete button would stay
                 // disabled.
                 self->m_state->finishDelete(id);
                 self->m_later->request();
             });
}

void DepotOutTab::printEntry(const DepotOutLine& line)
{
    try {
        // Both ways take the expense type name before the item name, the reverse of how the query
        // fills DepotOutLine. Both are strings, so a swap would compile unnoticed.
        if (m_env.printStockOut)
            m_env.printStockOut(this, line.row, line.expenseTypeName, line.itemName);
        else
            printDepotOutEntry(this, m_env, line.row, line.expenseTypeName, line.itemName);
    } catch (const std::exception& error) {
        AppNotify::error(exceptionText(error));
    }
}
