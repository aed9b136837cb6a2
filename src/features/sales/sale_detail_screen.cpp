/*
 * Shows one stored sales invoice as a page that is thrown away and built anew whenever its data
 * changes. The constructor lays out a fixed bar and an empty slot, opens the database, starts four
 * live queries and draws once. Each query stores its rows in a member and asks for a redraw, and
 * the redraw fills the slot from those members alone, with a progress bar for as long as no
 * invoice row is held. Sharing takes another path: it loads the receipt from the database by id
 * and uses none of the rows held for the page.
 */
#include "features/sales/sale_detail_screen.h"

#include "base/exception_text.h"
#include "base/localization/account_names.h"
#include "base/localization/translate.h"
#include "database/app_database.h"
#include "domain/trade/invoice_numbers.h"
#include "features/sales/sale_receipt.h"
#include "features/sales/sales_rows.h"
#include "session/app_state.h"
#include "ui/theme/theme_colors.h"
#include "ui/widgets/app_notify.h"
#include "ui/widgets/elided_label.h"
#include "ui/widgets/register_rows.h"

#include <QDebug>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The border rule is bound to the object name, so it reaches this frame only. A rule on the type
// QFrame would also outline the labels inside, since QLabel derives from QFrame.
QFrame* section(QWidget* parent, const ThemeColors& colors)
{
    auto* frame = new QFrame(parent);
    frame->setObjectName(QStringLiteral("detailSection"));
    frame->setStyleSheet(
        QStringLiteral("#detailSection { border: 1px solid %1; border-radius: 10px; }").arg(colors.border.name()));
    return frame;
}

QWidget* progress(QWidget* parent)
{
    auto* bar = new QProgressBar(parent);
    bar->setObjectName(QStringLiteral("loading"));
    // Equal minimum and maximum of 0 make Qt show a busy indicator instead of a percentage.
    bar->setRange(0, 0);
    bar->setTextVisible(false);
    bar->setMaximumWidth(180);
    return bar;
}

} // namespace

// The order matters at the end: the slot for the content must exist before anything renders, and
// the database must be opened before the queries start. The environment's callbacks may be empty,
// so each is tested before it is called; without a navigate callback the back and print buttons do
// nothing.
SaleDetailScreen::SaleDetailScreen(SalesEnvironment env, QString id, QWidget* parent)
    : QWidget(parent)
    , m_env(std::move(env))
    , m_id(std::move(id))
{
    setObjectName(QStringLiteral("saleDetailScreen"));
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(8, 6, 8, 6);
    QToolButton* back = backArrowButton(this);
    connect(back, &QToolButton::clicked, this, [this] {
        if (m_env.navigate)
            m_env.navigate(QStringLiteral("/sales"));
    });
    bar->addWidget(back);
    auto* title = new QLabel(kv::t(QStringLiteral("invoiceDetail")), this);
    title->setStyleSheet(themedSheet(QStringLiteral("font-size: @fontTitle; font-weight: bold;")));
    bar->addWidget(title, 1);
    auto* share = new QToolButton(this);
    share->setObjectName(QStringLiteral("shareButton"));
    share->setAutoRaise(true);
    share->setText(QStringLiteral("⇪"));
    connect(share, &QToolButton::clicked, this, [this] { shareReceipt(); });
    bar->addWidget(share);
    auto* print = new QToolButton(this);
    print->setObjectName(QStringLiteral("printButton"));
    print->setAutoRaise(true);
    print->setText(QStringLiteral("⎙"));
    print->setToolTip(kv::t(QStringLiteral("print")));
    connect(print, &QToolButton::clicked, this, [this] {
        if (m_env.navigate)
            m_env.navigate(QStringLiteral("/sales/") + m_id + QStringLiteral("/print"));
    });
    bar->addWidget(print);
    root->addLayout(bar);
    // Holds the one widget that render() swaps; the bar above stays in place across redraws.
    m_layout = new QVBoxLayout;
    root->addLayout(m_layout, 1);
    try {
        // No callback, a null result or an exception all leave m_db empty. The page still opens
        // then, but no query starts, so it stays on the progress bar, and sharing reports an
        // error.
        m_db = m_env.database ? m_env.database() : nullptr;
    } catch (const std::exception&) {
        m_db.reset();
    }
    // A change in one of these nodes redraws from the rows already held and reads nothing again
    // from the database. Null entries are skipped.
    for (StateNode* node : m_env.registerNodes)
        if (node)
            connect(node, &StateNode::changed, this, &SaleDetailScreen::render);
    watch();
    render();
}

// Cancels the queries while the members their callbacks write to still exist.
SaleDetailScreen::~SaleDetailScreen()
{
    for (const auto& query : m_queries)
        query->cancel();
}

void SaleDetailScreen::watch()
{
    if (!m_db)
        return;
    // The callbacks capture this raw pointer next to a guarded one and test the guard first, so a
    // delivery after the page is gone touches no member.
    QPointer<SaleDetailScreen> alive(this);
    // The read functions get their own copy of the id, so they use nothing of the screen.
    const QString id = m_id;
    // A result delivered while the queries are still being registered is stored but not drawn,
    // because fewer than four are in the list; the constructor's own render() shows it. From then
    // on each delivery redraws, so the page can appear before its units or products have arrived
    // and is corrected when they do.
    const auto redraw = [this, alive] {
        if (alive && m_queries.size() == 4)
            render();
    };
    m_queries.push_back(m_db->watch(
        {QStringLiteral("units")}, [](AppDatabase& db) { return db.units().select(); },
        [this, alive, redraw](std::vector<Unit> rows) {
            if (!alive)
                return;
            m_units = std::move(rows);
            redraw();
        }));
    m_queries.push_back(m_db->watch(
        {QStringLiteral("products")}, [](AppDatabase& db) { return db.products().select(); },
        [this, alive, redraw](std::vector<Product> rows) {
            if (!alive)
                return;
            m_products = std::move(rows);
            redraw();
        }));
    m_queries.push_back(m_db->watch(
        {QStringLiteral("sales_invoice_items")},
        [id](AppDatabase& db) {
            return db.salesInvoiceItems().select(Query{.where = QStringLiteral("invoice_id = ?"), .args = {id}});
        },
        [this, alive, redraw](std::vector<SalesInvoiceItem> rows) {
            if (!alive)
                return;
            m_items = std::move(rows);
            redraw();
        }));
    // A result without a row empties m_invoice, so a page already shown goes back to the progress
    // bar if its invoice disappears.
    m_queries.push_back(m_db->watch(
        {QStringLiteral("sales_invoices")}, [id](AppDatabase& db) { return db.salesInvoices().findByKey(id); },
        [this, alive, redraw](std::optional<SalesInvoice> row) {
            if (!alive)
                return;
            m_invoice = std::move(row);
            m_invoiceRead = true;
            redraw();
        }));
}

// The old content leaves the layout, is hidden and loses its parent at once, so it is never seen
// beside the new one. Its deletion waits for the event loop, so handlers still running in one of
// its widgets can finish first. Everything inside is rebuilt, so the scroll position and any other
// widget state are lost on a redraw.
void SaleDetailScreen::render()
{
    if (m_content) {
        m_layout->removeWidget(m_content);
        m_content->hide();
        m_content->setParent(nullptr);
        m_content->deleteLater();
    }
    QWidget* content = nullptr;
    if (!m_invoice) {
        // Until the row arrives, and when no invoice has the id.
        content = new QWidget(this);
        auto* column = new QVBoxLayout(content);
        column->addStretch();
        column->addWidget(progress(content), 0, Qt::AlignCenter);
        column->addStretch();
    } else {
        auto* scroll = new QScrollArea(this);
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        auto* page = new QWidget(scroll);
        auto* centre = new QHBoxLayout(page);
        QWidget* body = buildContent(page);
        // On a wider window the body stops growing at 820 pixels and the layout centres it in the
        // space left over.
        body->setMaximumWidth(820);
        centre->addWidget(body);
        scroll->setWidget(page);
        content = scroll;
    }
    m_layout->addWidget(content);
    m_content = content;
}

// Needs m_invoice to be set; render() tests it before calling. The local functions below capture
// by reference and are used only during this call, so none of them may be handed to a signal.
QWidget* SaleDetailScreen::buildContent(QWidget* parent)
{
    const ThemeColors colors = ThemeColors::of(this);
    const SalesInvoice& invoice = *m_invoice;
    const QString base = m_env.baseSymbol ? m_env.baseSymbol() : QString();
    const QString baseSymbol = base.isEmpty() ? QStringLiteral("₨") : base;
    const QHash<QString, QString> symbols = m_env.currencySymbols ? m_env.currencySymbols() : QHash<QString, QString>{};
    // The invoice's own currency symbol comes first. Without a currency id, or with an id missing
    // from the table, the base symbol is used, and "₨" when that is empty too.
    const auto own = invoice.currencyId ? symbols.constFind(*invoice.currencyId) : symbols.constEnd();
    const QString symbol = own != symbols.constEnd() ? *own : baseSymbol;
    // The symbol directly precedes the number, with two decimals and no digit grouping: 1234.5
    // with "₨" reads "₨1234.50".
    const auto money = [&symbol](double amount) { return symbol + QString::number(amount, 'f', 2); };
    const QString muted = QStringLiteral("color: %1;").arg(colors.muted.name());

    auto* body = new QWidget(parent);
    auto* column = new QVBoxLayout(body);
    column->setSpacing(12);

    QFrame* header = section(body, colors);
    auto* headerLayout = new QVBoxLayout(header);
    auto* top = new QHBoxLayout;
    auto* number = new ElidedLabel(printableInvoiceNumber(invoice.invoiceNumber), header);
    number->setObjectName(QStringLiteral("invoiceNumber"));
    number->setStyleSheet(themedSheet(QStringLiteral("font-size: @fontHeadingLarge; font-weight: bold;")));
    top->addWidget(number, 1);
    const SalesStatusStyle status = salesStatusStyle(invoice.paymentStatus, colors.muted);
    auto* badge = new QLabel(status.label, header);
    badge->setObjectName(QStringLiteral("statusBadge"));
    // Keeps the colour readable as a value, without parsing the style sheet. The badge's
    // background is the same colour at alpha 26 of 255, about a tenth.
    badge->setProperty("statusColour", status.colour);
    badge->setStyleSheet(
        QStringLiteral(
            "QLabel { color: %1; background: rgba(%2,%3,%4,26); font-weight: 600; border-radius: 4px; padding: 2px 8px; }")
            .arg(status.colour.name())
            .arg(status.colour.red())
            .arg(status.colour.green())
            .arg(status.colour.blue()));
    top->addWidget(badge);
    headerLayout->addLayout(top);
    const auto info = [&](const QString& key, const QString& value, const QString& name) {
        auto* row = new QHBoxLayout;
        auto* label = new QLabel(kv::t(key), header);
        label->setFixedWidth(80);
        label->setStyleSheet(muted);
        row->addWidget(label);
        auto* text = new QLabel(value, header);
        text->setObjectName(name);
        text->setWordWrap(true);
        row->addWidget(text, 1);
        headerLayout->addLayout(row);
    };
    // Converted to local time before the date is cut out, so the day can differ from the stored
    // one: 20:00 UTC on the 3rd shows as the 4th at UTC+5.
    info(QStringLiteral("date"), invoice.invoiceDate.toLocalTime().date().toString(QStringLiteral("yyyy-MM-dd")),
         QStringLiteral("infoDate"));
    info(QStringLiteral("payment"), account_names::paymentMethod(invoice.paymentMethod), QStringLiteral("infoPayment"));
    if (invoice.notes)
        info(QStringLiteral("notes"), *invoice.notes, QStringLiteral("infoNotes"));
    column->addWidget(header);

    QFrame* items = section(body, colors);
    auto* grid = new QGridLayout(items);
    auto* itemsTitle = new QLabel(kv::t(QStringLiteral("items")), items);
    itemsTitle->setStyleSheet(QStringLiteral("font-weight: bold;"));
    grid->addWidget(itemsTitle, 0, 0, 1, 4);
    const QStringList heads{QStringLiteral("product"), QStringLiteral("qty"), QStringLiteral("price"), QStringLiteral("total")};
    for (int c = 0; c < heads.size(); ++c) {
        auto* head = new QLabel(kv::t(heads[c]), items);
        head->setStyleSheet(muted + QStringLiteral(" font-weight: 600;"));
        head->setAlignment(c == 0 ? Qt::AlignLeading : (c == 1 ? Qt::AlignHCenter : Qt::AlignTrailing));
        grid->addWidget(head, 1, c);
    }
    // The name column takes three of six shares of the stretch, half of it, and the three number
    // columns one share each.
    grid->setColumnStretch(0, 3);
    for (int c = 1; c < 4; ++c)
        grid->setColumnStretch(c, 1);
    const SalesItemUnits units = SalesItemUnits::of(m_units, m_products);
    // Row 0 holds the title across all four columns and row 1 the heads, so the items start at row
    // 2.
    int r = 2;
    for (const SalesInvoiceItem& item : m_items) {
        grid->addWidget(new ElidedLabel(item.nameEn, items), r, 0);
        auto* qty = new QLabel(qtyWithUnit(units.unitFor(item), item.quantity), items);
        qty->setObjectName(QStringLiteral("itemQty"));
        qty->setAlignment(Qt::AlignHCenter);
        grid->addWidget(qty, r, 1);
        auto* price = new QLabel(QString::number(item.unitPrice, 'f', 2), items);
        price->setAlignment(Qt::AlignTrailing);
        grid->addWidget(price, r, 2);
        auto* total = new QLabel(money(item.total), items);
        total->setAlignment(Qt::AlignTrailing);
        total->setStyleSheet(QStringLiteral("font-weight: 600;"));
        grid->addWidget(total, r, 3);
        ++r;
    }
    column->addWidget(items);

    QFrame* payment = section(body, colors);
    auto* summary = new QVBoxLayout(payment);
    auto* paymentTitle = new QLabel(kv::t(QStringLiteral("paymentSummary")), payment);
    paymentTitle->setStyleSheet(QStringLiteral("font-weight: bold;"));
    summary->addWidget(paymentTitle);
    // The key serves twice, as the translation key of the label and as the end of the value's
    // object name: "total" gives "summary_total".
    const auto summaryRow = [&](const QString& key, double value, bool highlighted) {
        auto* row = new QHBoxLayout;
        auto* label = new QLabel(kv::t(key), payment);
        label->setStyleSheet(highlighted ? QStringLiteral("color: %1; font-weight: 600;").arg(colors.text.name()) : muted);
        row->addWidget(label, 1);
        auto* text = new QLabel(money(value), payment);
        text->setObjectName(QStringLiteral("summary_") + key);
        if (highlighted)
            text->setStyleSheet(QStringLiteral("font-weight: bold;"));
        row->addWidget(text);
        summary->addLayout(row);
    };
    // These amounts are the ones stored on the invoice; they are not added up from the item rows
    // above.
    summaryRow(QStringLiteral("subtotal"), invoice.subtotal, false);
    summaryRow(QStringLiteral("discount"), invoice.discountAmount, false);
    auto* divider = new QFrame(payment);
    divider->setFrameShape(QFrame::HLine);
    summary->addWidget(divider);
    summaryRow(QStringLiteral("total"), invoice.total, true);
    summaryRow(QStringLiteral("amountPaid"), invoice.amountPaid, false);
    column->addWidget(payment);
    column->addStretch();
    return body;
}

// Errors derived from std::exception end here: they are logged, shown if the page still exists,
// and turned into an empty result. The path is returned even when no shareFile callback is set, so
// the file is written either way.
std::optional<QString> SaleDetailScreen::shareReceipt()
{
    QPointer<SaleDetailScreen> alive(this);
    try {
        if (!m_db)
            throw std::runtime_error("No active database. Please select an account.");
        const QString base = m_env.baseSymbol ? m_env.baseSymbol() : QString();
        // An empty base symbol is passed on as no symbol at all, so the loader can tell that none
        // is known.
        const std::optional<SaleReceiptData> data
            = loadSaleReceipt(*m_db, m_id, base.isEmpty() ? std::nullopt : std::optional<QString>(base));
        if (!data)
            return std::nullopt;
        const QString language = m_env.languageCode ? m_env.languageCode() : QStringLiteral("en");
        const QString path = writeTemporaryInvoiceFile(data->invoice.invoiceNumber, buildSaleReceiptPdf(*data, language));
        if (m_env.shareFile)
            m_env.shareFile(kv::t(QStringLiteral("receipt")) + u' ' + printableInvoiceNumber(data->invoice.invoiceNumber), path);
        return path;
    } catch (const std::exception& error) {
        qDebug().noquote() << "Share error:" << error.what();
        if (alive)
            AppNotify::error(kv::t(QStringLiteral("shareFailed")) + QStringLiteral(": ") + exceptionText(error));
        return std::nullopt;
    }
}
