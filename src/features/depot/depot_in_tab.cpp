/*
 * Shows stock receipts as a paged list with a form above it for adding and editing. Data flows one
 * way: user actions change the state object, then ask for a deferred redraw, and render() copies
 * the state back into the widgets. Whatever alters the rows wanted, such as another page or fiscal
 * year, goes through reload(), whose callback stores the new page and asks for the redraw. Saves
 * and deletes run through runWrite(), with a begin call on the state before and a finish call
 * after. Dropdown indexes are positions in lists held by the state or the tab, so both must keep
 * the same order.
 */
#include "features/depot/depot_in_tab.h"

#include "base/depot_money.h"
#include "base/exception_text.h"
#include "base/localization/translate.h"
#include "base/state_node.h"
#include "database/app_database.h"
#include "domain/reports/report_format.h"
#include "features/depot/depot_moves_widgets.h"
#include "features/depot/depot_voucher_print.h"
#include "print/depot_voucher_pdf.h"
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
#include "ui/widgets/searchable_picker_field.h"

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

QString depotInText(const char* key)
{
    return kv::t(QString::fromLatin1(key));
}

// The heading key of each column.
QString depotInHeading(const QString& column)
{
    static const QHash<QString, QString> keys{
        {QStringLiteral("Date"), QStringLiteral("date")},       {QStringLiteral("Item"), QStringLiteral("item")},
        {QStringLiteral("Account"), QStringLiteral("account")}, {QStringLiteral("Currency"), QStringLiteral("currency")},
        {QStringLiteral("Bill #"), QStringLiteral("billNo")},   {QStringLiteral("Unit"), QStringLiteral("unit")},
        {QStringLiteral("In/Qty"), QStringLiteral("inQty")},    {QStringLiteral("Cost"), QStringLiteral("cost")},
        {QStringLiteral("Total"), QStringLiteral("total")},     {QStringLiteral("Details"), QStringLiteral("details")}};
    const auto found = keys.constFind(column);
    // A column without an entry shows its own key as heading, so a column added to the state but
    // not here still gets a readable title.
    return found == keys.constEnd() ? column : kv::t(*found);
}

bool depotInBold(const QString& column)
{
    return column == u"Date" || column == u"Item" || column == u"In/Qty" || column == u"Total";
}

} // namespace

// The initialisers read m_env and not env, which is empty after the move. m_env therefore has to
// be initialised before the rights, the database handle and the state that are made from it.
DepotInTab::DepotInTab(DepotEnvironment env, QWidget* parent)
    : QWidget(parent)
    , m_env(std::move(env))
    , m_rights(m_env.permissions, kModule)
    , m_db(m_env.openDatabase())
    , m_state(std::make_unique<DepotInTabState>(hiddenColumnsLoad(m_db), hiddenColumnsSave(m_db), m_env.now()))
{
    setObjectName(QStringLiteral("depotInTab"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("depotInScroll"));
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

    auto* title = depotMovesLabel(depotInText("itemStockIn"), QStringLiteral("font-size: @fontTitle; font-weight: 700;"), inner);
    title->setObjectName(QStringLiteral("depotInTitle"));
    QHash<QString, QString> labels;
    for (const QString& key : DepotInTabState::kColumns)
        labels.insert(key, depotInHeading(key));
    m_columns = new ColumnFilterBar(
        DepotInTabState::kColumns, m_state->hiddenColumns(), [this](const QString& key) { toggleColumn(key); }, labels, inner);
    m_columns->setObjectName(QStringLiteral("depotInColumns"));
    m_addButton = new QPushButton(inner);
    m_addButton->setObjectName(QStringLiteral("depotInAdd"));
    m_addButton->setStyleSheet(themedSheet(QStringLiteral("QPushButton { background: @success; color: white; border: none; "
                                                          "border-radius: 6px; padding: 6px 12px; font-weight: 600; }")));
    // One button both opens and closes the form. Closing goes through clearForm(), the same path
    // as the form's cancel button, so what was typed is dropped in either case.
    connect(m_addButton, &QPushButton::clicked, this, [this] {
        if (m_state->formOpen())
            clearForm();
        else
            openForm();
    });
    auto* header = new ResponsiveHeaderBar(title, {m_columns, m_addButton}, 8, inner);
    header->setObjectName(QStringLiteral("depotInHeader"));
    column->addWidget(header);

    buildForm(inner);
    column->addWidget(m_formSection);

    m_listHost = new QWidget(inner);
    m_listHost->setObjectName(QStringLiteral("depotInListHost"));
    m_frame = std::make_unique<ListFrame>(m_listHost, QStringLiteral("depotInSearch"), QString());
    column->addWidget(m_listHost);
    column->addStretch(1);

    // The callbacks wired above use m_later when they fire, not while they are being set up, so it
    // is enough that it exists before the constructor ends and before the connections below.
    m_later = new LaterRender(this, [this] { render(); });
    if (m_env.currenciesNode)
        connect(m_env.currenciesNode, &StateNode::changed, this, [this] {
            refreshCurrencies();
            m_later->request();
        });
    if (m_env.onFiscalYearsChanged)
        m_env.onFiscalYearsChanged(this, [this] { reload(); });
    refreshCurrencies();
    // Without a database there is no reader. The tab still builds and draws, but reload() then
    // stops after updating the fiscal year view and the list stays at the state's initial result.
    if (m_db)
        m_reader = std::make_unique<ListFrameReader>(
            this, m_db,
            QSet<QString>{QStringLiteral("depot_stock_ins"), QStringLiteral("depot_stock_outs"), QStringLiteral("depot_items"),
                          QStringLiteral("accounts")},
            [this] { reload(); });
    // The first draw uses the state's initial result, so the tab has its header and list frame
    // before a page has been read. The load that follows asks for its own redraw.
    render();
    reload();
}

DepotInTab::~DepotInTab()
{
    // The reader's callbacks capture this tab, so it is stopped before the members they use are
    // destroyed.
    if (m_reader)
        m_reader->stop();
}

void DepotInTab::refreshCurrencies()
{
    m_state->setCurrencies(m_env.currencies ? m_env.currencies() : std::vector<Currency>{});
}

// Creates the form's widgets once. Values, choices and the save buttons are filled in later by
// renderForm(), so the dropdowns start with empty lists here.
void DepotInTab::buildForm(QWidget* parent)
{
    m_formSection = new QWidget(parent);
    m_formSection->setObjectName(QStringLiteral("depotInForm"));
    auto* column = new QVBoxLayout(m_formSection);
    column->setContentsMargins(0, 0, 0, 0);
    m_card = new DepotFormCard(m_formSection);
    m_date = new DepotDateField(m_state->entryDate(), [this](const QDateTime& date) { m_state->setEntryDate(date); });
    m_date->setObjectName(QStringLiteral("depotInDate"));

    SearchablePickerOptions supplierOptions;
    // value(i) gives an empty supplier for an index past the end. The picker may thus ask for a
    // label after a reload has shortened the list without reading out of bounds.
    supplierOptions.labelOf = [this](int i) { return m_state->result().suppliers.value(i).name; };
    supplierOptions.titleOf = supplierOptions.labelOf;
    supplierOptions.matches = [this](int i, const QString& query) {
        // The name is lowered here but the query is taken as it comes, so a query has to arrive in
        // lower case to match.
        return m_state->result().suppliers.value(i).name.toLower().contains(query);
    };
    supplierOptions.hintText = depotInText("vendor");
    supplierOptions.emptyText = depotInText("noResults");
    m_supplier = new SearchablePickerField(supplierOptions);
    m_supplier->setObjectName(QStringLiteral("depotInSupplier"));
    m_supplier->setOnSelected([this](int index) { pickSupplier(index); });

    m_item = new DepotDropdown(std::nullopt, depotInText("item"), {}, [this](int index) { pickItem(index); });
    m_item->setObjectName(QStringLiteral("depotInItem"));
    m_currency = new DepotDropdown(std::nullopt, depotInText("selectCurrency"), {}, [this](int index) { pickCurrency(index); });
    m_currency->setObjectName(QStringLiteral("depotInCurrency"));
    // Binds a text field to one public string of the state through a member pointer. Typing goes
    // straight into that string with no redraw, which is why renderForm() can later compare the
    // field with the state and find them equal.
    const auto text = [this](const char* hint, bool numeric, QString DepotInTabState::* field) {
        return new DepotTextField(DepotTextField::Options{
            .hint = depotInText(hint), .numeric = numeric, .onChanged = [this, field](const QString& value) {
                (*m_state).*field = value;
            }});
    };
    m_billNo = text("billNo", false, &DepotInTabState::billNo);
    m_billNo->setObjectName(QStringLiteral("depotInBillNo"));
    m_unit = text("unit", false, &DepotInTabState::unit);
    m_unit->setObjectName(QStringLiteral("depotInUnit"));
    m_qty = text("quantity", true, &DepotInTabState::qty);
    m_qty->setObjectName(QStringLiteral("depotInQty"));
    m_cost = text("cost", true, &DepotInTabState::cost);
    m_cost->setObjectName(QStringLiteral("depotInCost"));
    m_details = new DepotTextArea(
        DepotTextField::Options{.hint = depotInText("details"), .onChanged = [this](const QString& value) { m_state->details = value; }},
        3);
    m_details->setObjectName(QStringLiteral("depotInDetails"));

    m_fieldsHost = new QWidget(m_card);
    m_fieldsHost->setObjectName(QStringLiteral("depotInFields"));
    m_fieldsGrid = new QGridLayout(m_fieldsHost);
    m_fieldsGrid->setContentsMargins(0, 0, 0, 0);
    m_fieldsGrid->setSpacing(12);
    m_fields = {new DepotLabeled(depotInText("date"), false, m_date),
                new DepotLabeled(depotInText("vendor"), true, m_supplier),
                new DepotLabeled(depotInText("item"), true, m_item),
                new DepotLabeled(depotInText("currency"), true, m_currency),
                new DepotLabeled(depotInText("billNo"), true, m_billNo),
                new DepotLabeled(depotInText("unit"), true, m_unit),
                new DepotLabeled(depotInText("quantity"), true, m_qty),
                new DepotLabeled(depotInText("cost"), true, m_cost)};
    // The grid depends on the width of this host, which is narrower than the tab by the margins
    // around it, so its own resize events are watched instead of the tab's.
    m_fieldsHost->installEventFilter(this);
    m_card->content()->addWidget(m_fieldsHost);
    m_card->content()->addWidget(new DepotLabeled(depotInText("details"), false, m_details));
    m_saveHost = new QWidget(m_card);
    new QVBoxLayout(m_saveHost);
    m_saveHost->layout()->setContentsMargins(0, 0, 0, 0);
    m_card->content()->addWidget(m_saveHost);
    column->addWidget(m_card);
    // Zero stands for "not arranged yet": it differs from a real column count, so the first
    // arrangeFields() gets past its early return and places the fields.
    m_perRow = 0;
    arrangeFields();
}

bool DepotInTab::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_fieldsHost && event->type() == QEvent::Resize)
        arrangeFields();
    // The event is passed on whether or not it was used, so the host still handles its own resize.
    return QWidget::eventFilter(watched, event);
}

void DepotInTab::arrangeFields()
{
    const int perRow = depotFieldsPerRow(m_fieldsHost->width(), 4);
    // A drag of the window edge sends many resize events, and the grid is rebuilt just when the
    // number of fields per row changes. The tab order is renewed with it, since fields move
    // between rows.
    if (perRow == m_perRow)
        return;
    m_perRow = perRow;
    depotArrangeFields(m_fieldsGrid, m_fields, perRow);
    m_card->orderFocus();
}

void DepotInTab::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const bool wide = event->size().width() >= breakpoint::wide;
    // Table and cards are two different builds of the list, so a redraw is needed when the width
    // crosses the breakpoint, not on every resize.
    if (wide != m_wide) {
        m_wide = wide;
        m_later->request();
    }
}

// Brings the fiscal year view up to date and then reads one page for the state's current filter
// and page number. The view is set first so that the filter is taken from a state that already
// knows it. It is set even when there is no reader.
void DepotInTab::reload()
{
    if (m_env.fiscalYearView)
        m_state->setFiscalYearView(m_env.fiscalYearView(m_state->selectedYear()));
    if (!m_reader)
        return;
    m_reader->load(
        m_state->filter(m_env.tenant()), m_state->pageToLoad(), loadDepotInPage,
        [this](DepotInPage page) {
            // Currencies are fetched again together with the page, so the new rows are drawn with
            // the codes known at that moment.
            refreshCurrencies();
            m_state->setResult(std::move(page));
            m_later->request();
        },
        [this](const QString& message) { AppNotify::error(message); });
}

void DepotInTab::render()
{
    renderHeader();
    // In a read-only state the form is hidden, not cleared, so this function loses none of its
    // input.
    const bool form = m_state->formOpen() && !m_state->readOnly();
    m_formSection->setVisible(form);
    if (form)
        renderForm();
    renderList();
}

void DepotInTab::renderHeader()
{
    m_yearBar->setSelected(m_state->selectedYear());
    m_columns->setHidden(m_state->hiddenColumns());
    const bool open = m_state->formOpen();
    // An open form keeps the button visible without the add right, because someone who may edit
    // but not add still needs it to close the form.
    m_addButton->setVisible(!m_state->readOnly() && (open || m_rights.can(PermAction::add)));
    m_addButton->setText(open ? depotInText("close") : depotInText("addNewItemStockIn"));
    m_addButton->setIcon(style()->standardIcon(open ? QStyle::SP_DialogCloseButton : QStyle::SP_FileDialogNewFolder));
}

// Fills two lists in step, so that a dropdown index finds its id. The base currency gets no id:
// with USD as base and EUR under id "c2" the codes are {USD, EUR} and the ids {none, "c2"}.
QStringList DepotInTab::currencyCodes(QList<std::optional<QString>>& ids) const
{
    QStringList codes;
    ids.clear();
    for (const Currency& currency : m_state->currencies()) {
        codes.append(currency.code);
        ids.append(currency.isBase ? std::nullopt : std::optional<QString>(currency.id));
    }
    return codes;
}

// Copies the state into the form's widgets. A stored id is turned into a position in the present
// list, and one that is no longer listed leaves its field without a selection, while the state
// keeps the id.
void DepotInTab::renderForm()
{
    const DepotInTabState& s = *m_state;
    m_date->setDate(s.entryDate());
    const auto& suppliers = s.result().suppliers;
    std::optional<int> supplier;
    for (int i = 0; i < suppliers.size(); ++i)
        if (s.supplierId() == suppliers[i].id)
            supplier = i;
    m_supplier->setItems(int(suppliers.size()), supplier);
    QStringList itemNames;
    std::optional<int> item;
    for (int i = 0; i < s.result().items.size(); ++i) {
        itemNames.append(s.result().items[i].item.name);
        if (s.itemId() == s.result().items[i].item.id)
            item = i;
    }
    depotRefill(m_item, itemNames, item);
    const QStringList codes = currencyCodes(m_currencyIds);
    std::optional<int> currency;
    for (int i = 0; i < m_currencyIds.size(); ++i)
        if (m_currencyIds[i] == s.currencyId())
            currency = i;
    depotRefill(m_currency, codes, currency);
    // Writing a text back sends the cursor to the end and may fire the change signal. Equal text
    // is therefore left alone, and a redraw while someone types in the middle of a field doesn't
    // disturb them.
    const auto sync = [](QLineEdit* field, const QString& value) {
        if (field->text() != value)
            field->setText(value);
    };
    sync(m_billNo, s.billNo);
    sync(m_unit, s.unit);
    sync(m_qty, s.qty);
    sync(m_cost, s.cost);
    if (m_details->toPlainText() != s.details)
        m_details->setPlainText(s.details);

    // The save and cancel buttons take the saving flag and their caption when constructed, so they
    // are replaced at each redraw. takeAt() hands over the layout item, which has to be deleted
    // here; the widget goes by deleteLater() so that a pending event of its own can still finish.
    while (QLayoutItem* old = m_saveHost->layout()->takeAt(0)) {
        if (QWidget* widget = old->widget())
            widget->deleteLater();
        delete old;
    }
    auto* buttons = new DepotSaveCancel(
        s.saving(), [this] { save(); }, [this] { clearForm(); }, depotInText(s.editingId() ? "update" : "save"), m_saveHost);
    buttons->setObjectName(QStringLiteral("depotInSaveCancel"));
    m_saveHost->layout()->addWidget(buttons);
    m_card->orderFocus();
}

// Builds the buttons of one row for both the table and the cards. The callbacks hold copies of the
// line, because the page it came from may be replaced before a button is pressed. In a read-only
// state edit and remove stay unset and just printing is left.
QWidget* DepotInTab::rowActions(const DepotInLine& line, QWidget* parent)
{
    DepotEditDeleteButtons::Actions actions;
    actions.print = [this, line] { printEntry(line); };
    if (!m_state->readOnly()) {
        actions.edit = [this, row = line.row] { startEdit(row); };
        actions.remove = [this, row = line.row] { deleteEntry(row); };
    }
    auto* buttons = new DepotEditDeleteButtons(actions, [this](PermAction action) { return m_rights.can(action); }, parent);
    buttons->setObjectName(QStringLiteral("depotInRowActions"));
    if (buttons->deleteButton())
        buttons->deleteButton()->setEnabled(!m_state->isDeleting(line.row.id));
    return buttons;
}

void DepotInTab::renderList()
{
    // The list is built anew between beginContent() and endContent(), from the stored result and
    // the present width; nothing is read from the database here.
    QVBoxLayout* column = m_frame->beginContent(QStringLiteral("depotInListContent"));
    QWidget* page = column->parentWidget();
    auto* card = new DepotListCard(depotInText("itemStockInListing"), nullptr, page);
    const DepotInPage& result = m_state->result();
    const PageSlice<DepotInLine>& slice = result.slice;
    if (slice.rows.isEmpty()) {
        card->body()->addWidget(depotMovesEmpty(depotInText("noStockInEntries"), QStringLiteral("depotIn"), card));
    } else if (m_wide) {
        const QStringList visible = m_state->visibleColumns();
        QStringList headings{depotInText("srNo")};
        for (const QString& key : visible)
            headings.append(depotInHeading(key));
        headings.append(depotInText("action"));
        QList<DepotGridRow> rows;
        // start counts the rows before this page and is raised before it is printed, so a page
        // starting at 20 numbers its first row 21.
        int serial = slice.start;
        for (const DepotInLine& line : slice.rows) {
            DepotGridRow row;
            row.cells.append({QString::number(++serial)});
            for (const QString& key : visible)
                row.cells.append({m_state->cellFor(key, line), depotInBold(key)});
            row.actions = rowActions(line, card);
            rows.append(row);
        }
        DepotGridRow totals;
        // The totals row takes the number after the last entry of the whole list, not of the page:
        // with 45 entries it reads 46 on each page.
        totals.cells.append({QString::number(slice.total + 1)});
        for (const QString& key : visible) {
            // The sums come with the page result and are not added up from the rows shown. Columns
            // without a sum still get an empty cell to keep the row aligned with the headings.
            // Hiding the date column also hides the word "total".
            QString text;
            if (key == u"Date")
                text = depotInText("total");
            else if (key == u"In/Qty")
                text = depotQty(result.qtyTotal);
            else if (key == u"Total")
                text = depotMoney(result.moneyTotal);
            totals.cells.append({text, !text.isEmpty()});
        }
        card->body()->addWidget(depotMovesTable(headings, rows, totals, QStringLiteral("depotIn"), card));
    } else {
        card->body()->addWidget(buildCards(result, card));
    }
    // The pager can be null, in which case the card ends with the rows.
    if (ListPager* pager = ListFrame::pager(
            slice, [this](int chosen) { setPage(chosen); }, card)) {
        pager->setObjectName(QStringLiteral("depotInPager"));
        card->body()->addSpacing(8);
        card->body()->addWidget(pager);
    }
    column->addWidget(card);
    m_frame->endContent();
}

// The narrow form of the list: one card per entry, holding the same fields as the table whatever
// columns are hidden, then a line with the totals of the result.
QWidget* DepotInTab::buildCards(const DepotInPage& result, QWidget* parent)
{
    const ThemeColors colours = ThemeColors::of(this);
    auto* box = new QWidget(parent);
    box->setObjectName(QStringLiteral("depotInCards"));
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    const QString dot = QStringLiteral(" \u00B7 ");
    // A label takes its direction from the first strong character. The line starts with a date and
    // may continue with a Latin name, so a right-to-left mark is put in front to keep the parts in
    // reading order.
    const QString direction = isRightToLeft() ? QStringLiteral("\u200F") : QString();
    for (const DepotInLine& line : result.slice.rows) {
        const DepotStockIn& row = line.row;
        auto* card = new QFrame(box);
        card->setObjectName(QStringLiteral("depotInCard"));
        card->setStyleSheet(QStringLiteral("QFrame#depotInCard { border-bottom: 1px solid %1; }").arg(colours.border.name()));
        auto* layout = new QVBoxLayout(card);
        layout->setContentsMargins(4, 8, 4, 8);
        auto* top = new QHBoxLayout;
        auto* name = depotMovesLabel(line.itemName, QStringLiteral("font-weight: 700; border: none;"), card);
        name->setObjectName(QStringLiteral("depotInCardItem"));
        auto* total = depotMovesLabel(depotMoney(depotStockInTotal(row.qty, row.cost)),
                                      QStringLiteral("font-weight: 700; border: none;"), card);
        total->setObjectName(QStringLiteral("depotInCardTotal"));
        top->addWidget(name, 1);
        top->addWidget(total);
        layout->addLayout(top);
        const QString second = direction + fmtDate(row.entryDate) + dot + line.accountName + dot + m_state->currencyCode(row.currencyId)
                               + dot + depotInText("bill") + u' ' + row.billNo + dot + depotQty(row.qty) + u' ' + row.unit
                               + QStringLiteral(" \u00D7 ") + depotMoney(row.cost);
        auto* detail = depotMovesLabel(second, QStringLiteral("color: palette(mid); font-size: @fontCaption; border: none;"), card);
        detail->setObjectName(QStringLiteral("depotInCardLine"));
        detail->setWordWrap(true);
        layout->addWidget(detail);
        if (row.details && !row.details->isEmpty()) {
            auto* details = depotMovesLabel(*row.details, QStringLiteral("font-size: @fontCaption; border: none;"), card);
            details->setWordWrap(true);
            // Long details are cut off after two lines; the two extra pixels leave room for the
            // letters' lower edge.
            details->setMaximumHeight(details->fontMetrics().lineSpacing() * 2 + 2);
            layout->addWidget(details);
        }
        layout->addWidget(rowActions(line, card), 0, Qt::AlignTrailing);
        column->addWidget(card);
    }
    auto* totals = new QHBoxLayout;
    auto* word = depotMovesLabel(depotInText("total"), QStringLiteral("font-weight: 700;"), box);
    auto* figures = depotMovesLabel(depotQty(result.qtyTotal) + QStringLiteral("  \u00B7  ") + depotMoney(result.moneyTotal),
                                    QStringLiteral("font-weight: 700;"), box);
    figures->setObjectName(QStringLiteral("depotInCardsTotal"));
    totals->addWidget(word, 1);
    totals->addWidget(figures);
    column->addLayout(totals);
    return box;
}

void DepotInTab::openForm()
{
    // The button is hidden by a deferred redraw, so a click can still arrive after the state
    // became read-only. startEdit() and deleteEntry() check again for the same reason.
    if (m_state->readOnly())
        return;
    m_state->openForm();
    m_later->request();
}

void DepotInTab::clearForm()
{
    // The current time is passed in from the environment, so the state needs no clock of its own
    // and tests can fix the moment.
    m_state->clearForm(m_env.now());
    m_later->request();
}

void DepotInTab::startEdit(const DepotStockIn& row)
{
    if (m_state->readOnly())
        return;
    m_state->startEdit(row);
    m_later->request();
}

// Items have the order in which renderForm() listed them, so the index leads straight to the id.
// When the state reports that the pick took effect, the unit and currency it now holds are put
// into their fields directly, without waiting for a redraw, and the focus moves on to the bill
// number.
void DepotInTab::pickItem(int index)
{
    const auto& items = m_state->result().items;
    if (index < 0 || index >= items.size())
        return;
    if (m_state->pickItem(items[index].item.id)) {
        m_unit->setText(m_state->unit);
        std::optional<int> currency;
        for (int i = 0; i < m_currencyIds.size(); ++i)
            if (m_currencyIds[i] == m_state->currencyId())
                currency = i;
        // -1 clears the dropdown when the state's currency is not among the listed ones.
        m_currency->setCurrentIndex(currency.value_or(-1));
        m_billNo->setFocus();
    }
}

void DepotInTab::pickSupplier(int index)
{
    const auto& suppliers = m_state->result().suppliers;
    if (index < 0 || index >= suppliers.size())
        return;
    m_state->setSupplierId(suppliers[index].id);
    m_supplier->setValue(index);
}

void DepotInTab::pickCurrency(int index)
{
    // m_currencyIds dates from the last time the form was drawn, so the index means the entry the
    // user saw, even if the state's currency list has changed since. The stored id is empty for
    // the base currency.
    if (index >= 0 && index < m_currencyIds.size())
        m_state->setCurrencyId(m_currencyIds[index]);
}

void DepotInTab::chooseFiscalYear(const std::optional<FiscalYear>& year)
{
    m_state->chooseFiscalYear(year);
    // reload() works with the year chosen just before, so the order matters. The extra redraw
    // shows the new selection at once, without waiting for the page, and also when there is no
    // reader.
    reload();
    m_later->request();
}

void DepotInTab::toggleColumn(const QString& key)
{
    // Columns affect just the drawing, so the rows already held are enough and no read is needed.
    m_state->toggleColumn(key);
    m_later->request();
}

void DepotInTab::setPage(int page)
{
    m_state->setPage(page);
    reload();
}

// Runs work against the database and then calls done with the error, or null on success. Without a
// worker it runs queued on this object's thread: the caller returns first, just as with the
// worker, and Qt drops the call if the tab is destroyed before its turn.
void DepotInTab::runWrite(std::function<void(AppDatabase&)> work, std::function<void(std::exception_ptr)> done)
{
    if (m_env.runOnWorker) {
        m_env.runOnWorker(this, std::move(work), std::move(done));
        return;
    }
    QMetaObject::invokeMethod(
        this,
        [db = m_db, work = std::move(work), done = std::move(done)] {
            std::exception_ptr error;
            try {
                if (!db)
                    throw std::runtime_error("No active database. Please select an account.");
                work(*db);
            } catch (...) {
                // Whatever work throws is kept and handed to done, since an exception must not
                // escape into Qt's event loop. The missing database is reported the same way.
                error = std::current_exception();
            }
            done(error);
        },
        Qt::QueuedConnection);
}

// The state checks the input and rights in beginSave(), and has three answers: a refusal to show,
// nothing to do, or an entry to write. After an entry, finishSave() has to follow on success and
// failure alike to end the saving state.
void DepotInTab::save()
{
    const DepotInTabState::SaveStart start = m_state->beginSave([this](PermAction action) { return m_rights.guard(action); });
    if (start.refusalKey) {
        AppNotify::error(kv::t(*start.refusalKey));
        return;
    }
    if (!start.entry)
        return;
    m_later->request();
    // The write may run on another thread, so it gets copies of the entry and tenant and doesn't
    // touch the tab or its state.
    const DepotStockInEntry entry = *start.entry;
    const QString tenant = m_env.tenant();
    const QPointer<DepotInTab> self(this);
    const DepotEnvironment env = m_env;
    runWrite([entry, tenant](AppDatabase& db) { DepotService(db, tenant).saveStockIn(entry); },
             [self, env](std::exception_ptr error) {
                 // The push comes before the check of self and uses the copied environment, so a
                 // stored entry is pushed even if the tab has gone by then.
                 if (!error)
                     env.push();
                 if (!self)
                     return;
                 self->m_state->finishSave(!error, self->m_env.now());
                 if (error)
                     AppNotify::error(exceptionText(error));
                 self->m_later->request();
             });
}

void DepotInTab::deleteEntry(const DepotStockIn& row)
{
    if (m_state->readOnly() || m_state->isDeleting(row.id))
        return;
    const QString tenant = m_env.tenant();
    // Taken before the question is asked: the row belongs to a button's callback, which a redraw
    // can destroy while the dialog is open. After the dialog just this copy is used.
    const QString id = row.id;
    const QPointer<DepotInTab> self(this);
    // A row of a closed year is refused by the service with the closed period's own message.
    if (!m_state->fiscalYearView().isDateLocked(row.entryDate)) {
        if (!m_rights.guard(PermAction::delete_))
            return;
        const PermissionTest guard = m_rights.deleteGuard();
        const bool confirmed = m_env.confirmDelete ? m_env.confirmDelete(this, guard) : depotConfirmDelete(this, guard);
        // The dialog runs its own event loop, in which the tab itself may be closed, so self is
        // tested before a member is touched again.
        if (!self || !confirmed)
            return;
    }
    // Asked again after the dialog, since a delete of the same entry may have begun in the
    // meantime; the second one stops here.
    if (!m_state->beginDelete(id))
        return;
    m_later->request();
    const DepotEnvironment env = m_env;
    runWrite([tenant, id](AppDatabase& db) { DepotService(db, tenant).deleteStockIn(id); },
             [self, env, id](std::exception_ptr error) {
                 if (!error)
                     env.push();
                 else
                     AppNotify::error(exceptionText(error));
                 if (!self)
                     return;
                 // Called after a failure too, so that the next redraw enables the row's delete
                 // button again.
                 self->m_state->finishDelete(id);
                 self->m_later->request();
             });
}

void DepotInTab::printEntry(const DepotInLine& line)
{
    const QString currency = m_state->currencyCode(line.row.currencyId);
    // Printing problems are shown as a message, so that an exception from the voucher code doesn't
    // pass through the button's click handler.
    try {
        if (m_env.printStockIn)
            m_env.printStockIn(this, line.row, line.accountName, line.itemName, currency);
        else
            printDepotInEntry(this, m_env, line.row, line.accountName, line.itemName, currency);
    } catch (const std::exception& error) {
        AppNotify::error(exceptionText(error));
    }
}
