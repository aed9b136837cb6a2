/*
 * Shows an entry form for other income above a filtered, paged list of what was recorded, and
 * posts, reloads and prints through background readers. The form's values live in m_form and the
 * list's filters and last page in m_list; renderForm() and renderList() throw their widgets away
 * and draw them again from there. Filters, paging and a finished save change m_list and call
 * loadPage(), which ends in renderList(). Calls that would replace the widget they come from are
 * mostly queued, so that the widget can finish its own event first.
 */
#include "features/shareholders/other_income_tab.h"

#include "base/localization/translate.h"
#include "base/solar_hijri.h"
#include "domain/reports/report_model.h"
#include "features/shareholders/sh_page_loading.h"
#include "features/shareholders/shareholder_controls.h"
#include "session/background_reader.h"
#include "session/permission_checks.h"
#include "ui/state/list_frame_reader.h"
#include "ui/theme/breakpoints.h"
#include "ui/theme/theme_colors.h"
#include "ui/widgets/app_notify.h"
#include "ui/widgets/layout_clearing.h"
#include "ui/widgets/list_frame.h"
#include "ui/widgets/list_pager.h"
#include "ui/widgets/report_buttons.h"
#include "ui/widgets/report_date_filter.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QResizeEvent>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The module whose "add" right decides whether the form is visible and whether a save may go on.
const QString incomeModule = QStringLiteral("sales.otherIncome");


} // namespace

// The form's first date comes from m_env, because env has already been moved from at that point.
OtherIncomeTab::OtherIncomeTab(ShareholdersEnvironment env, QWidget* parent)
    : QWidget(parent)
    , m_env(std::move(env))
    , m_form(m_env.now())
{
    setObjectName(QStringLiteral("otherIncomeTab"));
    const std::shared_ptr<AppDatabase> db = m_env.openDatabase();
    // The addresses are passed so that the three pointers are set here. Later methods and the
    // destructor use them without a null test, so this must stay ahead of anything that starts a
    // read.
    shOpenReaders(this, db, {&m_numberReader, &m_writer, &m_printReader});

    const auto [page, column] = shScrollPage(this);
    QWidget* formHolder = nullptr;
    std::tie(formHolder, m_formLayout) = shHolder(page);
    m_formCard = new ShCard(kv::t(QStringLiteral("otherIncome")), QStringLiteral("💵"), formHolder, page);
    column->addWidget(m_formCard);
    QWidget* listHolder = nullptr;
    std::tie(listHolder, m_listLayout) = shHolder(page);
    column->addWidget(new ShCard(kv::t(QStringLiteral("recentTransactions")), QStringLiteral("🕘"), listHolder, page));
    column->addStretch();

    // Without a database both list readers stay null. The loading helpers are then handed a null
    // pointer, and the destructor tests for it.
    if (db) {
        // The set names the tables the form's lists are drawn from. The reload is queued, so it
        // runs from this tab's event loop and not inside the reader's own call.
        m_listsReader = std::make_unique<ListFrameReader>(
            this, db, QSet<QString>{QStringLiteral("accounts"), QStringLiteral("currencies")},
            [this] { QMetaObject::invokeMethod(this, &OtherIncomeTab::loadLists, Qt::QueuedConnection); });
        // The ledger entries are named here in addition, because a new posting changes the page
        // but not the lists of the form.
        m_pageReader = std::make_unique<ListFrameReader>(
            this, db, QSet<QString>{QStringLiteral("currency_ledger_entries"), QStringLiteral("accounts"), QStringLiteral("currencies")},
            [this] { QMetaObject::invokeMethod(this, &OtherIncomeTab::loadPage, Qt::QueuedConnection); });
    }
    // A granted or withdrawn right takes effect at once: renderForm() shows or hides the card by
    // it.
    if (m_env.permissions)
        connect(m_env.permissions, &PermissionState::changed, this, [this] {
            renderForm();
            renderList();
        });
    // Both parts are drawn empty first, so the tab has its form and filter bar before any read
    // returns.
    renderForm();
    renderList();
    loadLists();
    loadPage();
    // The number waits for the next turn of the event loop, until the tab has been built; up to
    // then the form shows "…".
    QTimer::singleShot(0, this, &OtherIncomeTab::loadNumber);
}

OtherIncomeTab::~OtherIncomeTab()
{
    // The callbacks of these readers hold a bare pointer to the tab, so they have to be stopped
    // before its members go.
    for (ListFrameReader* reader : {m_listsReader.get(), m_pageReader.get()})
        if (reader)
            reader->stop();
    for (BackgroundReader* reader : {m_numberReader, m_writer, m_printReader})
        reader->cancel();
}

bool OtherIncomeTab::may(PermAction action) const
{
    // A missing permission state counts as no right.
    return m_env.permissions && can(*m_env.permissions, action, incomeModule);
}

void OtherIncomeTab::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // A redraw is needed only when the width crosses the line between table and cards; resizing on
    // one side of it leaves the widgets alone. It is queued so that the children are not replaced
    // in the middle of the resize event.
    if ((width() >= breakpoint::editorTop) != m_drawnWide)
        QMetaObject::invokeMethod(this, &OtherIncomeTab::renderList, Qt::QueuedConnection);
}

void OtherIncomeTab::loadLists()
{
    shLoadFormLists(m_listsReader.get(), m_env.tenant(), [this](ShFormLists lists) {
        // The dropdowns are built from these lists and have to be drawn again. What the user has
        // entered survives, since each field stores its value in m_form as it changes.
        m_lists = std::move(lists);
        renderForm();
    });
}

void OtherIncomeTab::loadNumber()
{
    const QPointer<OtherIncomeTab> alive(this);
    // The number is for display: request() does not carry it, and the notice after a save shows
    // the one the posting returned. A failed read is therefore passed over in silence, and the
    // form keeps the number it had.
    m_numberReader->start([tenant = m_env.tenant()](
                              AppDatabase& db) { return shNextNumber(db, tenant, ShareholderReference::otherIncome); },
                          [alive](QString next) {
                              if (!alive)
                                  return;
                              alive->m_form.number = next;
                              alive->renderForm();
                          },
                          [](const QString&) {});
}

void OtherIncomeTab::loadPage()
{
    // The helper gets m_failure to report into, and renderList() shows that text above the rows.
    shLoadListPage(m_pageReader.get(), m_env.tenant(), m_list, loadOtherIncomePage, m_failure, [this] { renderList(); });
}

void OtherIncomeTab::setCurrencyFilter(std::optional<QString> currencyId)
{
    m_list.chooseChip(std::move(currencyId));
    loadPage();
}

void OtherIncomeTab::setDateFilter(std::optional<QDateTime> from, std::optional<QDateTime> to)
{
    m_list.setRange(std::move(from), std::move(to));
    loadPage();
}

void OtherIncomeTab::showPage(int page)
{
    m_list.setPage(page);
    loadPage();
}

// Draws the whole form again from m_form and m_lists. Anything typed that is not stored in m_form
// by then is lost, so a new field needs a handler that stores its value.
void OtherIncomeTab::renderForm()
{
    m_formCard->setVisible(may(PermAction::add));
    // The old body is taken out before the new one goes in, so that the card never holds two
    // forms.
    if (m_formBody)
        detachWidget(m_formLayout, m_formBody);
    m_formBody = new QWidget(this);
    m_formLayout->addWidget(m_formBody);
    const ThemeColors colours = ThemeColors::of(this);
    auto* layout = new QVBoxLayout(m_formBody);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    auto* row = new ShFlowRow(m_formBody);
    // No handler stores what is in this field, because the number comes from the database.
    auto* number = new ShTextField(m_form.number, QString(), false, false, {}, m_formBody);
    number->setObjectName(QStringLiteral("shNumber"));
    row->add(new ShField(kv::t(QStringLiteral("incomeNo")), number, false, 140, m_formBody));
    // The picked date is stored at once, but the redraw is queued: it replaces the very field
    // whose callback is running.
    row->add(new ShField(kv::t(QStringLiteral("date")), new ShDateField(m_form.date, [this](const QDateTime& picked) {
                                                            m_form.date = picked;
                                                            QMetaObject::invokeMethod(this, &OtherIncomeTab::renderForm,
                                                                                      Qt::QueuedConnection);
                                                        }, m_formBody),
                         true, 230, m_formBody));
    auto* owner = new ShDropdown(m_form.ownerId, kv::t(QStringLiteral("selectAccount")), shAccountItems(m_lists.shareholders),
                                 [this](std::optional<QString> id) { m_form.ownerId = std::move(id); }, m_formBody);
    owner->setObjectName(QStringLiteral("shOwner"));
    row->add(new ShField(kv::t(QStringLiteral("incomeRelatedOwner")), owner, true, 220, m_formBody));
    // The environment is copied into the first callback, which opens a database when the field
    // asks for one. The others store the currency and the text, and the last moves the focus on to
    // the description.
    auto* amount = new ShAmountCurrencyField(
        [env = m_env] { return env.openDatabase(); }, m_form.amount, m_form.currencyId,
        [this](std::optional<QString> id) { m_form.currencyId = std::move(id); },
        [this](const QString& text) { m_form.amount = text; },
        [this] {
            // The description field is created further down. The member is read when the callback
            // runs, so the order of creation does not matter here.
            if (m_descriptionField)
                m_descriptionField->setFocus();
        },
        m_formBody);
    // Kept so that choosing an account, or a refusal for a missing amount, can put the cursor into
    // it.
    m_amountField = amount->amount();
    row->add(new ShField(kv::t(QStringLiteral("amount")), amount, true, 220, m_formBody));
    auto* account = new ShDropdown(m_form.accountId, kv::t(QStringLiteral("selectAccount")), shAccountItems(m_lists.moneyAccounts),
                                   [this](std::optional<QString> id) {
                                       // Read before id is moved away. Clearing the choice leaves
                                       // the focus where it is, while choosing an account leads on
                                       // to the amount.
                                       const bool chosen = id.has_value();
                                       m_form.accountId = std::move(id);
                                       if (chosen && m_amountField)
                                           m_amountField->setFocus();
                                   },
                                   m_formBody);
    account->setObjectName(QStringLiteral("shDebitAccount"));
    row->add(new ShField(kv::t(QStringLiteral("debitAccount")), account, true, 220, m_formBody));
    layout->addWidget(row);
    // The callback saves straight from this last field, without the button, so save() has to make
    // its own checks.
    auto* description = new ShTextField(m_form.description, kv::t(QStringLiteral("description")), false, true, [this] { save(); },
                                        m_formBody);
    description->setObjectName(QStringLiteral("shDescription"));
    // textEdited reports typing alone, so filling the field during a redraw does not write back
    // into m_form.
    connect(description, &QLineEdit::textEdited, this, [this](const QString& text) { m_form.description = text; });
    m_descriptionField = description;
    // Lifting the width limits lets the description take the full row instead of the narrow width
    // given to the field.
    auto* descriptionField = new ShField(kv::t(QStringLiteral("description")), description, false, 10, m_formBody);
    descriptionField->setMinimumWidth(0);
    descriptionField->setMaximumWidth(QWIDGETSIZE_MAX);
    layout->addWidget(descriptionField);
    auto* hint = new QLabel(kv::t(QStringLiteral("otherIncomeHint")), m_formBody);
    hint->setWordWrap(true);
    hint->setStyleSheet(QStringLiteral("color: %1; font-size: 11px;").arg(colours.muted.name()));
    layout->addWidget(hint);
    auto* line = new QHBoxLayout;
    line->addStretch();
    // The button takes the saving state as it is now, which is why save() draws the form again
    // when a save begins and when it ends.
    auto* button = new ShSaveButton(kv::t(QStringLiteral("save")), m_form.saving(), m_formBody);
    // Queued because save() redraws the form and with it this button, whose click is still being
    // delivered.
    connect(button, &QPushButton::clicked, this, [this] { QMetaObject::invokeMethod(this, &OtherIncomeTab::save, Qt::QueuedConnection); });
    line->addWidget(button);
    layout->addLayout(line);
}

QWidget* OtherIncomeTab::amountView(const OtherIncomeRow& row, QWidget* parent) const
{
    const ThemeColors colours = ThemeColors::of(this);
    // The label is rich text, so the currency code is escaped before it goes in. The four values
    // are filled in by one arg() call, so a percent sign followed by a digit in one value is not
    // replaced by the next. A row without a code shows "?".
    auto* amount = new QLabel(QStringLiteral("<b style=\"color:%1; font-family:monospace\">%2</b> "
                                             "<span style=\"background:%3\">&nbsp;%4&nbsp;</span>")
                                  .arg(colours.success.name(), shMoney(row.amount), colours.surfaceAlt.name(),
                                       (row.currencyCode.isEmpty() ? QStringLiteral("?") : row.currencyCode).toHtmlEscaped()),
                              parent);
    amount->setObjectName(QStringLiteral("shIncomeAmount"));
    return amount;
}

QWidget* OtherIncomeTab::printButton(const OtherIncomeRow& row, QWidget* parent)
{
    auto* print = new QToolButton(parent);
    print->setObjectName(QStringLiteral("shPrintIncome"));
    print->setText(QStringLiteral("🖨"));
    print->setToolTip(kv::t(QStringLiteral("print")));
    print->setAccessibleName(print->toolTip());
    print->setFixedWidth(40);
    // The voucher is the owner's entry: a posting without one has nothing to print.
    print->setEnabled(row.ownerEntryId.has_value());
    // The row is captured by value, as a reload may have replaced the page it came from by the
    // time of the click.
    connect(print, &QToolButton::clicked, this, [this, row] {
        if (row.ownerEntryId && m_env.printEntry)
            m_env.printEntry(this, *row.ownerEntryId, row.owner);
    });
    return print;
}

// Draws the filter bar, then the failure, then either the empty notice or the rows with their
// pager. It runs after each page load, on a change of rights and when the layout switches between
// table and cards.
void OtherIncomeTab::renderList()
{
    if (m_listBody)
        detachWidget(m_listLayout, m_listBody);
    m_listBody = new QWidget(this);
    m_listLayout->addWidget(m_listBody);
    const ThemeColors colours = ThemeColors::of(this);
    const bool wide = width() >= breakpoint::editorTop;
    // Remembered for resizeEvent(), which compares the new width with the form drawn last.
    m_drawnWide = wide;
    auto* layout = new QVBoxLayout(m_listBody);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    const std::optional<OtherIncomePage>& result = m_list.result();

    auto* bar = new QHBoxLayout;
    bar->setSpacing(8);
    // "All" carries an empty id, the same value the dropdown is given when no currency is chosen,
    // so it is then the selected item.
    QList<ShDropdown::Item> currencies{{kv::t(QStringLiteral("all")), QString()}};
    // The currencies arrive with the page, so before the first result the dropdown offers "All"
    // alone.
    if (result)
        for (const Currency& currency : result->currencies)
            currencies.append({currency.code, currency.id});
    auto* currency = new ShDropdown(m_list.chip().value_or(QString()), kv::t(QStringLiteral("currency")), currencies,
                                    [this](std::optional<QString> id) { setCurrencyFilter(std::move(id)); }, m_listBody);
    currency->setObjectName(QStringLiteral("shIncomeCurrency"));
    currency->setFixedWidth(200);
    bar->addWidget(currency);
    // The new range is applied a turn later, since it leads to a redraw that replaces this filter.
    auto* dates = new ReportDateFilter(m_list.rangeFrom(), m_list.rangeTo(), [this](std::optional<QDateTime> from, std::optional<QDateTime> to) {
        QMetaObject::invokeMethod(this, [this, from, to] { setDateFilter(from, to); }, Qt::QueuedConnection);
    }, m_listBody);
    bar->addWidget(dates);
    bar->addStretch();
    // With no row that passes the filters the button is given an empty function, so there is
    // nothing it could start.
    auto* print = new ReportPrintButton(m_list.mayPrint() ? std::function<void()>([this] {
        QMetaObject::invokeMethod(this, &OtherIncomeTab::printRange, Qt::QueuedConnection);
    })
                                                          : std::function<void()>(),
                                        m_listBody);
    print->setObjectName(QStringLiteral("shIncomePrintAll"));
    bar->addWidget(print);
    layout->addLayout(bar);
    layout->addSpacing(8);

    // A failure does not end the drawing: rows still held from an earlier read appear below it.
    if (!m_failure.isEmpty())
        layout->addWidget(shNote(m_failure, QStringLiteral("shIncomeFailure"), colours.danger, m_listBody));
    // The return comes after the filter bar, so that filters which hide all rows can still be
    // changed back.
    if (!result || result->slice.total == 0) {
        layout->addWidget(shNote(kv::t(m_list.emptyKey()), QStringLiteral("shIncomeEmpty"), colours.muted, m_listBody));
        return;
    }
    const PageSlice<OtherIncomeRow>& slice = result->slice;
    if (wide) {
        auto* head = new QFrame(m_listBody);
        head->setObjectName(QStringLiteral("shIncomeHeader"));
        head->setStyleSheet(QStringLiteral("#shIncomeHeader { background: %1; }").arg(colours.surfaceAlt.name()));
        auto* cells = new QHBoxLayout(head);
        cells->setContentsMargins(8, 6, 8, 6);
        // A fixed width above 0 goes with a stretch of 0. The stretches, widths and side margins
        // must match those of the rows below, or the captions would no longer stand over their
        // columns.
        const auto cap = [&](const QString& key, int stretch, int fixed) {
            auto* label = new QLabel(kv::t(key), head);
            label->setStyleSheet(QStringLiteral("font-size: 11px; font-weight: bold; color: %1;").arg(colours.muted.name()));
            if (fixed > 0)
                label->setFixedWidth(fixed);
            cells->addWidget(label, stretch);
        };
        cap(QStringLiteral("srNo"), 0, 44);
        cap(QStringLiteral("date"), 3, 0);
        cap(QStringLiteral("relatedOwner"), 3, 0);
        cap(QStringLiteral("amount"), 3, 0);
        cap(QStringLiteral("debitAccount"), 3, 0);
        cap(QStringLiteral("description"), 5, 0);
        cap(QStringLiteral("print"), 0, 40);
        layout->addWidget(head);
    }
    for (int i = 0; i < slice.rows.size(); ++i) {
        const OtherIncomeRow& income = slice.rows[i];
        auto* row = new QFrame(m_listBody);
        row->setObjectName(QStringLiteral("shIncomeRow"));
        // Counted over the whole list and not within the page, so the stripes run on across pages.
        // With a start of 15 the first row is odd and shaded, and its number is 16.
        const bool odd = (slice.start + i) % 2 == 1;
        QColor background = odd ? colours.surfaceAlt : colours.surface;
        if (odd)
            background.setAlphaF(0.5);
        // HexArgb keeps the half transparency of the shaded rows, which the plain colour name
        // would drop.
        row->setStyleSheet(QStringLiteral("#shIncomeRow { background: %1; border-bottom: 1px solid %2; }")
                               .arg(background.name(QColor::HexArgb), colours.border.name()));
        const QString index = QString::number(slice.start + i + 1);
        if (wide) {
            auto* cells = new QHBoxLayout(row);
            cells->setContentsMargins(8, 6, 8, 6);
            // Returns the label so that a caller can adjust it further, as the description does to
            // wrap its lines.
            const auto text = [&](const QString& shown, int stretch, int fixed, const QString& name, const QString& sheet = {}) {
                auto* label = new QLabel(shown, row);
                label->setObjectName(name);
                label->setStyleSheet(sheet);
                if (fixed > 0)
                    label->setFixedWidth(fixed);
                cells->addWidget(label, stretch);
                return label;
            };
            text(index, 0, 44, QStringLiteral("shIncomeIndex"));
            text(dualDateText(income.date), 3, 0, QStringLiteral("shIncomeDate"));
            text(income.owner, 3, 0, QStringLiteral("shIncomeOwner"), QStringLiteral("font-weight: bold;"));
            cells->addWidget(amountView(income, row), 3);
            text(income.debitAccount, 3, 0, QStringLiteral("shIncomeAccount"));
            text(income.description, 5, 0, QStringLiteral("shIncomeDescription"),
                 QStringLiteral("color: %1;").arg(colours.muted.name()))
                ->setWordWrap(true);
            // The button is 40 wide, the same as the last caption of the header.
            cells->addWidget(printButton(income, row));
        } else {
            // The narrow form of the same row: the number, owner, amount and print button on top,
            // the date and account beneath.
            auto* card = new QVBoxLayout(row);
            card->setContentsMargins(10, 8, 10, 8);
            auto* top = new QHBoxLayout;
            auto* owner = new QLabel(index + QStringLiteral(". ") + income.owner, row);
            owner->setObjectName(QStringLiteral("shIncomeOwner"));
            owner->setStyleSheet(QStringLiteral("font-weight: bold;"));
            top->addWidget(owner, 1);
            top->addWidget(amountView(income, row));
            top->addWidget(printButton(income, row));
            card->addLayout(top);
            auto* second = new QLabel(dualDateText(income.date) + QStringLiteral(" · ") + income.debitAccount, row);
            second->setObjectName(QStringLiteral("shIncomeDate"));
            second->setStyleSheet(QStringLiteral("color: %1; font-size: 12px;").arg(colours.muted.name()));
            card->addWidget(second);
            // A description that is a lone dash gets no line in the card, which saves height; in
            // the table it is shown to fill its column.
            if (income.description != QStringLiteral("—")) {
                auto* third = new QLabel(income.description, row);
                third->setObjectName(QStringLiteral("shIncomeDescription"));
                third->setWordWrap(true);
                card->addWidget(third);
            }
        }
        layout->addWidget(row);
    }
    // No pager is added when the frame gives none for this slice.
    if (ListPager* pager = ListFrame::pager(slice, [this](int page) { showPage(page); }, m_listBody))
        layout->addWidget(pager);
}

void OtherIncomeTab::printRange()
{
    // Tested again because the call was queued, and the list may have changed since the button was
    // drawn.
    if (!m_list.mayPrint())
        return;
    // One copy of the filter serves both the query and the report's heading lines, so they agree
    // even if the user changes the filters while the rows are being read.
    const OtherIncomeFilter filter = m_list.filter(m_env.tenant());
    // The filter knows just the id. The code is looked up among the currencies that came with the
    // page and stays empty if it is not there.
    QString code;
    if (filter.currencyId && m_list.result())
        for (const Currency& currency : m_list.result()->currencies)
            if (currency.id == *filter.currencyId)
                code = currency.code;
    const QPointer<OtherIncomeTab> alive(this);
    // Every filtered row, read whole off the interface thread before the preview opens.
    m_printReader->start([filter](AppDatabase& db) { return loadOtherIncomeRows(db, filter); },
                         [alive, filter, code](std::vector<OtherIncomeRow> rows) {
                             // The tab may have been closed during the read, and the environment
                             // may offer no report printing; in both cases the rows are dropped.
                             if (!alive || !alive->m_env.printReport)
                                 return;
                             const ReportModel model
                                 = otherIncomeReport(rows, filter, code, [](const QString& key) { return kv::t(key); });
                             alive->m_env.printReport(alive, model, model.pdfFileName, model.title);
                         },
                         [alive](const QString& error) {
                             if (alive)
                                 AppNotify::error(kv::t(QStringLiteral("error")), error);
                         });
}

// Checks first, locks the form, then posts on the writer. The order matters: each check returns
// before beginSave(), so a refusal never leaves the form locked.
void OtherIncomeTab::save()
{
    if (m_form.saving())
        return;
    // The right is tested here as well as in renderForm(), since it decides about the posting and
    // not merely about what is visible.
    if (!m_env.permissions || !guardPermission(*m_env.permissions, PermAction::add, incomeModule))
        return;
    // Judged against the lists loaded last, the same ones the dropdowns were filled from.
    const QString refusal = m_form.inputRefusal(m_lists.shareholders, m_lists.moneyAccounts);
    if (!refusal.isEmpty()) {
        AppNotify::warning(kv::t(refusal));
        if (refusal == QStringLiteral("enterAmount") && m_amountField)
            m_amountField->setFocus();
        return;
    }
    if (!m_form.beginSave())
        return;
    // Drawn again at once, so that the button shows the running save.
    renderForm();
    const QPointer<OtherIncomeTab> alive(this);
    // The request and its two translated labels are built here, before the work is handed over, so
    // the worker reads neither the form nor the widgets.
    m_writer->start(
        [tenant = m_env.tenant(),
         request = m_form.request(kv::t(QStringLiteral("otherIncomeDebitedTo")), kv::t(QStringLiteral("otherIncomeCreditedTo")))](
            AppDatabase& db) { return postShOtherIncome(db, tenant, request); },
        [alive](QString number) {
            // A closed tab does not undo the posting; just the notice and the redraw are left out.
            if (!alive)
                return;
            AppNotify::success(kv::t(QStringLiteral("savedSuccessfully")), AppNotifyOptions{.message = number});
            // The lock is released before renderForm(), or the new button would still be drawn as
            // saving. The reset keeps the currency, which helps when several incomes are entered
            // in a row.
            alive->m_form.endSave();
            alive->m_form.reset(alive->m_env.now());
            alive->m_list.setPage(0);
            alive->renderForm();
            // The number shown has been used up by this posting, so the next one is read along
            // with the first page of the list.
            alive->loadNumber();
            alive->loadPage();
        },
        [alive](const QString& error) {
            if (!alive)
                return;
            // After a failure the entries stay as they were, so the user can correct them or try
            // again without typing them anew.
            alive->m_form.endSave();
            AppNotify::error(kv::t(QStringLiteral("error")), error);
            alive->renderForm();
        });
}
