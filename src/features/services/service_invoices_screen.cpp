/*
 * Shows the tenant's service invoices as a searchable, filterable, paged list, and swaps in an
 * edit form for one of them. A change of status, a delete or a watched table's write leads to
 * readAgain, which loads one page through the reader, stores it in the screen's state and asks for
 * a render. The render rebuilds the list's content from that state, as a table or as cards
 * depending on the window's width. Row buttons lead to printing, editing or deleting, the last of
 * which reads the list again once it succeeds.
 */
#include "features/services/service_invoices_screen.h"

#include "base/depot_money.h"
#include "base/localization/translate.h"
#include "base/solar_hijri.h"
#include "database/app_database.h"
#include "features/services/service_invoice_create_view.h"
#include "features/services/services_grid_table.h"
#include "ui/state/list_frame_reader.h"
#include "ui/state/register_status.h"
#include "ui/theme/theme_colors.h"
#include "ui/widgets/app_notify.h"
#include "ui/widgets/depot_form.h"
#include "ui/widgets/later_render.h"
#include "ui/widgets/list_frame.h"
#include "ui/widgets/list_pager.h"
#include "ui/widgets/register_rows.h"
#include "ui/widgets/register_view.h"
#include "ui/widgets/responsive_header_bar.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QString invoicesText(const char* key)
{
    return kv::t(QString::fromLatin1(key));
}

// The table's fixed columns; the customer takes what is left.
constexpr int kSerialColumn = 56;
constexpr int kNumberColumn = 140;
constexpr int kDateColumn = 130;
constexpr int kMoneyColumn = 120;
constexpr int kStatusColumn = 110;
constexpr int kActionColumn = 220;

// The status drop-down's values in its order; the first is every status.
const QStringList kStatusValues{QString(), QStringLiteral("paid"), QStringLiteral("partial"), QStringLiteral("unpaid")};

} // namespace

// The base class is initialised first, so env.chooseDateRange is read before env is moved into
// m_env. The later initialisers must read m_env, because env has been emptied by then.
ServiceInvoicesScreen::ServiceInvoicesScreen(ServicesEnvironment env, QWidget* parent)
    : InvoiceRegisterScreen(env.chooseDateRange, false, parent)
    , m_env(std::move(env))
    , m_rights(m_env.permissions, kModule)
    , m_db(m_env.openDatabase())
    , m_state(std::make_unique<ServiceInvoicesScreenState>())
{
    setObjectName(QStringLiteral("serviceInvoicesScreen"));
    // A render replaces the controls whose handlers asked for it: it runs after they return.
    m_later = new LaterRender(this, [this] { render(); });
    m_frame = std::make_unique<ListFrame>(this, QStringLiteral("serviceInvoicesSearch"), invoicesText("search"));
    m_frame->search()->setMinimumWidth(240);
    connect(m_frame->search(), &QLineEdit::textChanged, this, &ServiceInvoicesScreen::setSearch);
    // Without a database no reader is made, and readAgain shows the noActiveDatabase text instead
    // of loading.
    if (m_db) {
        // A write to the invoices (this screen's delete, the editor, a pull) or to the customers reads again.
        m_reader = std::make_unique<ListFrameReader>(
            this, m_db, QSet<QString>{QStringLiteral("service_invoices"), QStringLiteral("accounts")}, [this] { readAgain(); });
    }
    readAgain();
}

// The reader's callbacks capture this and use m_state and m_later. It is stopped in the body,
// which runs before the members are destroyed.
ServiceInvoicesScreen::~ServiceInvoicesScreen()
{
    if (m_reader)
        m_reader->stop();
}

QLineEdit* ServiceInvoicesScreen::searchBox() const
{
    return m_frame->search();
}

void ServiceInvoicesScreen::readAgain()
{
    if (!m_reader) {
        m_loadError = invoicesText("noActiveDatabase");
        scheduleRender();
        return;
    }
    // The filter and the page number are taken from the state at the moment of the call, so a
    // setter must change the state before it calls readAgain. The loader clamps the page, so a
    // number past the end after a delete or a narrower filter still gives a page that exists.
    m_reader->load(
        m_state->filter(m_env.tenant()), m_state->pageToLoad(), loadServiceInvoicesPage,
        [this](ServiceInvoicesPage page) {
            // A successful read removes the text of an earlier failure, which render would
            // otherwise keep drawing above the new page.
            m_loadError.clear();
            m_state->setResult(std::move(page));
            scheduleRender();
        },
        [this](const QString& error) {
            // The page stays as it was, under the failure's text.
            m_loadError = AppNotify::withoutExceptionPrefix(error);
            scheduleRender();
        });
}

void ServiceInvoicesScreen::setStatus(const std::optional<QString>& status)
{
    // Null and the empty string both mean no status filter. The drop-down's first entry sends an
    // empty string, which would otherwise reach the query as payment_status = '' rather than leave
    // the status open.
    m_state->chooseStatus(status && !status->isEmpty() ? status : std::nullopt);
    readAgain();
}

void ServiceInvoicesScreen::scheduleRender()
{
    m_later->request();
}

void ServiceInvoicesScreen::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The window's width decides, not this widget's own. A rebuild is asked for just when the
    // choice between table and cards flips, so dragging the window's edge does not recreate the
    // rows at each step.
    const bool table = ServiceInvoicesScreenState::showsTable(window()->width());
    if (table != m_table) {
        m_table = table;
        scheduleRender();
    }
}

QWidget* ServiceInvoicesScreen::buildFilters(QWidget* parent)
{
    QStringList labels;
    // The stored status values double as translation keys; the empty one has no key of its own and
    // is labelled with "all".
    for (const QString& value : kStatusValues)
        labels << kv::t(value.isEmpty() ? QStringLiteral("all") : value);
    const auto chosen = m_state->chosenStatus();
    // Labels and values share their positions: a chosen "partial" selects entry 2, and picking
    // entry 2 sends kStatusValues.value(2), "partial", back to setStatus. A new status must
    // therefore go into kStatusValues, which keeps both directions in step.
    const int at = chosen ? int(kStatusValues.indexOf(*chosen)) : 0;
    auto* status = new DepotDropdown(at, invoicesText("status"), labels,
                                     [this](int index) { setStatus(kStatusValues.value(index)); }, parent);
    status->setObjectName(QStringLiteral("serviceInvoicesStatus"));
    status->setFixedWidth(180);
    return status;
}

// Builds the content anew between beginContent and endContent: header, count, then the failure,
// loading text, empty text or rows. A failure does not exclude the rows: if a page was delivered
// earlier, it is drawn below the error.
void ServiceInvoicesScreen::render()
{
    // The layout choice is taken again here, so a render asked for by something else also matches
    // the present width, and resizeEvent compares against what is really drawn.
    m_table = ServiceInvoicesScreenState::showsTable(window()->width());
    QVBoxLayout* column = m_frame->beginContent(QStringLiteral("serviceInvoicesContent"));
    QWidget* page = column->parentWidget();
    page->setContentsMargins(20, 16, 20, 16);

    auto* range = new QPushButton(m_state->rangeLabel(), page);
    range->setObjectName(QStringLiteral("serviceInvoicesRange"));
    connect(range, &QPushButton::clicked, this, [this] { chooseDateRange(); });
    QList<QWidget*> filters{buildFilters(page), range};
    // The clear button exists just while a range is set; pressing it removes both ends together.
    if (m_state->hasRange())
        filters << registerClearRangeButton(QStringLiteral("×"), [this] { setRange(std::nullopt, std::nullopt); }, page);

    ListFrameHeader parts;
    parts.name = QStringLiteral("serviceInvoicesHeader");
    parts.title = invoicesText("allServicesInvoices");
    parts.titleName = QStringLiteral("serviceInvoicesTitle");
    parts.filters = filters;
    column->addWidget(m_frame->header(parts, page));

    // This is the total left by the filters over all pages, not the number of rows on this page
    // nor the tenant's whole count.
    auto* count = new QLabel(invoicesText("totalRecordsLabel") + QStringLiteral(": ")
                                 + QString::number(m_state->result().slice.total),
                             page);
    count->setObjectName(QStringLiteral("serviceInvoicesCount"));
    column->addWidget(count);

    const QString muted = QStringLiteral("color: palette(mid); padding: 24px;");
    if (!m_loadError.isEmpty()) {
        auto* failure = new QLabel(m_loadError, page);
        failure->setObjectName(QStringLiteral("serviceInvoicesLoadError"));
        failure->setStyleSheet(themedSheet(QStringLiteral("color: @danger; padding: 24px;")));
        failure->setWordWrap(true);
        failure->setAlignment(Qt::AlignCenter);
        column->addWidget(failure);
    }
    if (!m_state->delivered()) {
        // Before the first delivery the loading text gives way to a failure, so a read that has
        // ended in an error does not look as if it were still running.
        if (m_loadError.isEmpty()) {
            auto* loading = new QLabel(invoicesText("loading"), page);
            loading->setStyleSheet(muted);
            loading->setAlignment(Qt::AlignCenter);
            column->addWidget(loading);
        }
    } else if (const auto empty = m_state->emptyKey()) {
        auto* none = new QLabel(kv::t(*empty), page);
        none->setObjectName(QStringLiteral("serviceInvoicesEmpty"));
        none->setStyleSheet(muted);
        none->setAlignment(Qt::AlignCenter);
        column->addWidget(none);
    } else {
        const PageSlice<ServiceInvoice>& slice = m_state->result().slice;
        column->addWidget(m_table ? buildTable(slice, page) : buildCards(slice, page));
        // The pager can be null, in which case the rows stand without one.
        if (ListPager* pager = ListFrame::pager(slice, [this](int chosen) { goToPage(chosen); }, page)) {
            pager->setObjectName(QStringLiteral("serviceInvoicesPager"));
            column->addWidget(pager);
        }
    }
    // The stretch takes the spare height, keeping a short list at the top.
    column->addStretch(1);
    m_frame->endContent();
}

QWidget* ServiceInvoicesScreen::statusChip(const QString& status, QWidget* parent) const
{
    const RegisterChipStyle style = ServiceInvoicesScreenState::statusStyle(status);
    auto* chip = new QLabel(style.label, parent);
    chip->setObjectName(QStringLiteral("serviceInvoiceStatus"));
    chip->setAlignment(Qt::AlignCenter);
    // Text and background come from the one status colour. Both values go into a single arg call,
    // which fills %1 and %2 in one pass.
    chip->setStyleSheet(QStringLiteral("border: none; font-weight: bold; color: %1; background: %2; border-radius: 10px; "
                                       "padding: 2px 10px;")
                            .arg(style.colour.name(), registerRgba(style.colour, 36)));
    return chip;
}

// Each handler holds its own copy of the invoice. The buttons may outlive the slice they were
// built from, since a new read replaces the state's result before the later render replaces the
// buttons.
QWidget* ServiceInvoicesScreen::rowActions(const ServiceInvoice& invoice, QWidget* parent)
{
    auto* buttons = new DepotEditDeleteButtons({.print = [this, invoice] { printInvoice(invoice); },
                                                .edit = [this, invoice] { editInvoice(invoice); },
                                                .remove = [this, invoice] { deleteInvoice(invoice); }},
                                               [this](PermAction action) { return m_rights.can(action); }, parent);
    buttons->setObjectName(QStringLiteral("serviceInvoiceActions"));
    return buttons;
}

// Lays the page out in eight columns. The cells given to addRow must follow the order of the
// column list, since they are matched by position.
QWidget* ServiceInvoicesScreen::buildTable(const PageSlice<ServiceInvoice>& slice, QWidget* parent)
{
    ServicesGridTable table(parent, QStringLiteral("serviceInvoicesTable"),
                            {{"srNo", kSerialColumn, Qt::AlignHCenter},
                             {"invoiceNumber", kNumberColumn, Qt::AlignLeading},
                             {"date", kDateColumn, Qt::AlignHCenter},
                             {"customer", 0, Qt::AlignLeading},
                             {"total", kMoneyColumn, Qt::AlignTrailing},
                             {"paid", kMoneyColumn, Qt::AlignTrailing},
                             {"status", kStatusColumn, Qt::AlignHCenter},
                             {"action", kActionColumn, Qt::AlignHCenter}});
    int position = 0;
    for (const ServiceInvoice& invoice : slice.rows) {
        QLabel* number = table.text(invoice.invoiceNumber, QStringLiteral("font-weight: 700;"));
        number->setObjectName(QStringLiteral("serviceInvoiceNumberCell"));
        QLabel* customer = table.text(m_state->customerText(invoice));
        customer->setObjectName(QStringLiteral("serviceInvoiceCustomerCell"));
        // The customer column has no fixed width and gets what the others leave, so a minimum
        // keeps the name from being squeezed away in a narrow window.
        customer->setMinimumWidth(60);
        QLabel* total = table.text(depotMoney(invoice.total));
        total->setObjectName(QStringLiteral("serviceInvoiceTotalCell"));
        // slice.start is the zero-based offset of the page, so numbering runs on across pages:
        // with a start of 50 the first row shows 51 and the second 52.
        table.addRow({table.text(QString::number(slice.start + ++position), QStringLiteral("color: palette(mid);")), number,
                      table.text(dualDateText(invoice.invoiceDate)), customer, total, table.text(depotMoney(invoice.amountPaid)),
                      statusChip(invoice.paymentStatus, table.frame()), rowActions(invoice, table.frame())});
    }
    return table.frame();
}

// The narrow layout carries the same figures as the table in three lines per invoice: number and
// status, date and customer, amounts and buttons. Its numbering also continues from slice.start.
QWidget* ServiceInvoicesScreen::buildCards(const PageSlice<ServiceInvoice>& slice, QWidget* parent)
{
    ServicesCardList cards(parent, QStringLiteral("serviceInvoicesCards"), QStringLiteral("serviceInvoiceCard"));
    int position = 0;
    for (const ServiceInvoice& invoice : slice.rows) {
        QFrame* card = cards.addCard();
        auto* lines = new QVBoxLayout(card);
        lines->setContentsMargins(4, 8, 4, 8);
        auto* first = new QHBoxLayout;
        auto* title = new QLabel(QString::number(slice.start + ++position) + QStringLiteral(". ") + invoice.invoiceNumber, card);
        title->setObjectName(QStringLiteral("serviceInvoiceCardTitle"));
        title->setStyleSheet(QStringLiteral("font-weight: 700;"));
        first->addWidget(title, 1);
        first->addWidget(statusChip(invoice.paymentStatus, card));
        lines->addLayout(first);
        auto* second = new QLabel(dualDateText(invoice.invoiceDate) + QStringLiteral(" · ") + m_state->customerText(invoice), card);
        second->setObjectName(QStringLiteral("serviceInvoiceCardLine"));
        second->setStyleSheet(QStringLiteral("color: palette(mid);"));
        lines->addWidget(second);
        auto* third = new QHBoxLayout;
        auto* figures = new QLabel(invoicesText("total") + u' ' + depotMoney(invoice.total) + QStringLiteral(" · ")
                                       + invoicesText("paid") + u' ' + depotMoney(invoice.amountPaid),
                                   card);
        figures->setStyleSheet(QStringLiteral("font-family: monospace;"));
        third->addWidget(figures, 1);
        third->addWidget(rowActions(invoice, card));
        lines->addLayout(third);
    }
    return cards.box();
}

// Printing is a hook of the environment and does nothing when unset. The customer goes along as
// the text the list shows, because the invoice itself holds just the customer's id.
void ServiceInvoicesScreen::printInvoice(const ServiceInvoice& invoice)
{
    if (m_env.printInvoice)
        m_env.printInvoice(this, invoice, m_state->customerText(invoice));
}

void ServiceInvoicesScreen::editInvoice(const ServiceInvoice& invoice)
{
    // The right to edit is handed over as a callable for the state to ask; when openEdit returns
    // false the list stays as it is.
    if (!m_state->openEdit(invoice, [this] { return m_rights.guard(PermAction::edit); }))
        return;
    showForm();
}

// Serves both directions: with a form and an invoice under edit in the state it builds the editor
// page, otherwise it returns to the list. The state must therefore be changed before this is
// called.
void ServiceInvoicesScreen::showForm()
{
    if (!m_state->form() || !m_state->editing()) {
        m_frame->showList();
        m_editor = nullptr;
        scheduleRender();
        return;
    }
    // A copy, so the title and the editor do not depend on the state's own invoice staying in
    // place.
    const ServiceInvoice invoice = *m_state->editing();
    QVBoxLayout* layout = m_frame->newFormPage(QStringLiteral("serviceInvoiceEditPage"),
                                               invoicesText("edit") + QStringLiteral(" · ") + invoice.invoiceNumber,
                                               editorClosed());
    const QPointer<ServiceInvoicesScreen> alive(this);
    // The page goes after the handler that closed it returns: its save is still on the stack.
    m_editor = new ServiceInvoiceCreateView(m_env, invoice, [this, alive](bool) {
        // A zero timer fires from the event loop, after the current handler has returned. With
        // this as its context, Qt drops the call if the screen is destroyed first.
        QTimer::singleShot(0, this, [this, alive] {
            if (alive)
                closeForm();
        });
    }, false);
    layout->addWidget(m_editor, 1);
    m_frame->showFormPage();
}

// The state carries out the delete and reports declined, failed or done; this method supplies the
// confirmation and turns the outcome into messages.
void ServiceInvoicesScreen::deleteInvoice(const ServiceInvoice& invoice)
{
    using Kind = ServiceInvoiceDeleteOutcome::Kind;
    if (!m_db)
        return;
    const QString userId = m_env.user();
    // An empty user id is passed as no user at all, so it is not taken for a real id.
    const ServiceInvoiceDeleteOutcome outcome = m_state->remove(
        *m_db, m_env.tenant(), userId.isEmpty() ? std::nullopt : std::optional<QString>(userId), invoice, [this] {
            // The delete guard goes into whichever dialog is used: the environment's confirmDelete
            // when set, the standard one otherwise.
            const PermissionTest guard = m_rights.deleteGuard();
            return m_env.confirmDelete ? m_env.confirmDelete(this, guard) : depotConfirmDelete(this, guard);
        });
    // A declined delete ends silently, without a message, a push or another read.
    if (outcome.kind == Kind::declined)
        return;
    if (outcome.kind == Kind::failed) {
        AppNotify::error(outcome.message);
        return;
    }
    // Reached after a successful delete; a failed one has already returned with its message, so it
    // neither pushes nor reloads.
    m_env.push();
    AppNotify::success(invoicesText("serviceInvoiceDeleted"), AppNotifyOptions{.message = invoice.invoiceNumber});
    readAgain();
}
