/*
 * Shows one sale in a side panel and starts its follow-up actions. The constructor opens the
 * database, registers live queries and draws at once; the query callbacks store fresh units,
 * products or items and draw again. render() rebuilds the whole content from the stored members
 * each time, so a change to the panel's state shows only after another render(). Buttons call the
 * callbacks in m_actions or m_env, which may be unset and are therefore tested before use.
 * Cancelling is the longest path: a question, the cancellation itself, a notice, then closing the
 * panel.
 */
#include "features/sales/sales_detail_panel.h"

#include "base/localization/translate.h"
#include "base/solar_hijri.h"
#include "database/app_database.h"
#include "domain/trade/invoice_numbers.h"
#include "features/sales/sales_rows.h"
#include "ui/theme/theme_colors.h"
#include "ui/widgets/app_notify.h"
#include "ui/widgets/elided_label.h"
#include "ui/widgets/permission_guard.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
namespace sales_detail_panel {

// alpha runs from 0 to 255. QColor::name() gives only #rrggbb, so a translucent colour has to be
// spelled out this way for a style sheet.
QString rgba(const QColor& colour, int alpha)
{
    return QStringLiteral("rgba(%1,%2,%3,%4)").arg(colour.red()).arg(colour.green()).arg(colour.blue()).arg(alpha);
}

QLabel* badge(const QString& text, const QColor& colour, const QString& tip, const QString& name, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setToolTip(tip);
    // The background is the text colour at alpha 26 of 255, about a tenth, so one colour argument
    // sets both.
    label->setStyleSheet(
        QStringLiteral("QLabel { color: %1; background: %2; font-weight: 600; border-radius: 4px; padding: 1px 6px; }")
            .arg(colour.name(), rgba(colour, 26)));
    return label;
}

QPushButton* outlined(const QString& glyph, const QString& text, const QColor& colour, const QString& name, QWidget* parent)
{
    auto* button = new QPushButton(glyph + QStringLiteral("  ") + text, parent);
    button->setObjectName(name);
    button->setMinimumHeight(34);
    // A single arg() fills every %1, so text and border share the colour. The disabled rule
    // repeats it to keep the widget style from greying the button; the caller picks the colour for
    // that state.
    button->setStyleSheet(
        QStringLiteral("QPushButton { color: %1; border: 1px solid %1; border-radius: 8px; background: transparent; "
                       "font-weight: 600; padding: 4px 8px; } QPushButton:disabled { color: %1; border-color: %1; }")
            .arg(colour.name()));
    return button;
}

QPushButton* filled(const QString& text, const QString& name, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setMinimumHeight(34);
    button->setStyleSheet(
        QStringLiteral("QPushButton { color: white; background: %1; border: none; border-radius: 8px; font-weight: 600; }")
            .arg(kSalesSuccess.name()));
    return button;
}

} // namespace sales_detail_panel
} // namespace

SalesDetailPanel::SalesDetailPanel(SalesEnvironment env, SalesInvoice invoice, QString baseSymbol, Actions actions,
                                   Lookups lookups, QWidget* parent)
    : QFrame(parent)
    , m_env(std::move(env))
    , m_invoice(std::move(invoice))
    , m_baseSymbol(std::move(baseSymbol))
    , m_actions(std::move(actions))
    , m_lookups(std::move(lookups))
{
    setObjectName(QStringLiteral("salesDetailPanel"));
    const ThemeColors colors = ThemeColors::of(parent ? parent : this);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, colors.surface);
    setPalette(pal);
    // The type selector keeps the border on the panel itself; a bare rule would be inherited by
    // the child widgets too. The layout margin of 1 below leaves room for this line.
    setStyleSheet(QStringLiteral("SalesDetailPanel { border: 1px solid %1; border-radius: 8px; }").arg(colors.border.name()));
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(1, 1, 1, 1);
    // A failure to open the database must not stop the panel from appearing: m_db stays null,
    // watch() then registers nothing, and the invoice's own fields are still drawn.
    try {
        m_db = m_env.database ? m_env.database() : nullptr;
    } catch (const std::exception&) {
        m_db.reset();
    }
    // Comes after m_layout is set, since the query callbacks call render(), which needs it. The
    // render() that follows draws the panel without waiting for any rows.
    watch();
    render();
}

SalesDetailPanel::~SalesDetailPanel()
{
    // Queries are null when no database was opened, hence the test for each.
    for (const auto& query : {m_itemsQuery, m_unitsQuery, m_productsQuery})
        if (query)
            query->cancel();
}

void SalesDetailPanel::watch()
{
    if (!m_db)
        return;
    // The callbacks hold a raw this, so each one checks this pointer before touching a member; it
    // turns null once the panel is destroyed.
    QPointer<SalesDetailPanel> alive(this);
    const QString id = m_invoice.id;
    m_unitsQuery = m_db->watch(
        {QStringLiteral("units")}, [](AppDatabase& db) { return db.units().select(); },
        [this, alive](std::vector<Unit> units) {
            if (!alive)
                return;
            // Stored even when nothing is drawn yet, so the next render() uses it. Until the items
            // query exists the redraw is skipped, because the constructor's render() or the items
            // callback will draw anyway.
            m_units = std::move(units);
            if (m_itemsQuery)
                render();
        });
    m_productsQuery = m_db->watch(
        {QStringLiteral("products")}, [](AppDatabase& db) { return db.products().select(); },
        [this, alive](std::vector<Product> products) {
            if (!alive)
                return;
            m_products = std::move(products);
            if (m_itemsQuery)
                render();
        });
    m_itemsQuery = m_db->watch(
        {QStringLiteral("sales_invoice_items")},
        [id](AppDatabase& db) {
            // The reader captures a copy of the id and not the panel, so it does not depend on the
            // panel's lifetime.
            return db.salesInvoiceItems().select(Query{.where = QStringLiteral("invoice_id = ?"), .args = {id}});
        },
        [this, alive](std::vector<SalesInvoiceItem> items) {
            if (!alive)
                return;
            m_items = std::move(items);
            render();
        });
}

SalesDetailActions SalesDetailPanel::shownActions() const
{
    // Whether an edit callback was supplied is passed on separately from the permission to edit,
    // so a panel opened without one can be told apart from a user who may not edit.
    return salesDetailActions(m_invoice, m_lookups.returnedIds.contains(m_invoice.id), bool(m_actions.edit), m_actions.mayEdit,
                              m_actions.mayDelete, m_actions.mayReturn);
}

void SalesDetailPanel::render()
{
    using namespace sales_detail_panel;
    const ThemeColors colors = ThemeColors::of(this);
    // The old content is detached at once, so lookups by object name find only the new widgets,
    // but freed later through the event loop. Deleting it here could destroy a widget whose signal
    // is still being handled. It is hidden before losing its parent, because a parentless widget
    // is a window of its own.
    if (m_content) {
        m_layout->removeWidget(m_content);
        m_content->hide();
        m_content->setParent(nullptr);
        m_content->deleteLater();
    }
    auto* content = new QWidget(this);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* header = new QWidget(content);
    header->setObjectName(QStringLiteral("panelHeader"));
    header->setFixedHeight(36);
    header->setAutoFillBackground(true);
    QPalette headerPalette = header->palette();
    headerPalette.setColor(QPalette::Window, colors.surfaceAlt);
    header->setPalette(headerPalette);
    auto* top = new QHBoxLayout(header);
    top->setContentsMargins(10, 0, 6, 0);
    top->setSpacing(4);
    auto* number = new ElidedLabel(printableInvoiceNumber(m_invoice.invoiceNumber), header);
    number->setObjectName(QStringLiteral("panelNumber"));
    number->setStyleSheet(QStringLiteral("font-weight: bold;"));
    // The stretch gives the number the spare width, so a long number is shortened before the
    // badges are squeezed.
    top->addWidget(number, 1);
    const SalesStatusStyle status = salesStatusStyle(m_invoice.paymentStatus, colors.muted);
    top->addWidget(badge(status.label, status.colour, {}, QStringLiteral("panelStatus"), header));
    if (m_invoice.isEdited)
        top->addWidget(badge(kv::t(QStringLiteral("edited")), kSalesWarning,
                             kv::t(QStringLiteral("editedBy"))
                                 .replace(QStringLiteral("{name}"), salesEditorName(m_invoice, m_lookups.userNames))
                                 .replace(QStringLiteral("{date}"), dualDateText(m_invoice.updatedAt)),
                             QStringLiteral("editedBadge"), header));
    const bool returned = m_lookups.returnedIds.contains(m_invoice.id);
    if (returned)
        top->addWidget(badge(kv::t(QStringLiteral("returned")), kSalesDanger, kv::t(QStringLiteral("invoiceAlreadyReturned")),
                             QStringLiteral("returnedBadge"), header));
    top->addSpacing(4);
    auto* close = new QToolButton(header);
    close->setObjectName(QStringLiteral("closePanel"));
    close->setAutoRaise(true);
    close->setText(QStringLiteral("✕"));
    close->setStyleSheet(QStringLiteral("color: %1;").arg(colors.muted.name()));
    // The callback is looked up at the click, not at connection time, and an unset one makes the
    // button do nothing.
    connect(close, &QToolButton::clicked, this, [this] {
        if (m_actions.close)
            m_actions.close();
    });
    top->addWidget(close);
    column->addWidget(header);

    // Only the part below the header scrolls, so the number, badges and close button stay in view.
    // The area is new on each render(), so the scroll position returns to the top.
    auto* scroll = new QScrollArea(content);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* body = new QWidget(scroll);
    auto* lines = new QVBoxLayout(body);
    lines->setContentsMargins(12, 12, 12, 12);
    lines->setSpacing(4);
    const SalesDetailFigures figures = salesDetailFigures(m_invoice, m_baseSymbol, m_lookups.currencySymbols);
    for (const SalesDetailLine& line : figures.lines) {
        auto* row = new QHBoxLayout;
        auto* label = new QLabel(kv::t(line.labelKey), body);
        label->setFixedWidth(60);
        label->setStyleSheet(
            themedSheet(QStringLiteral("color: %1; font-weight: 600; font-size: @fontCaption;")).arg(colors.muted.name()));
        row->addWidget(label);
        auto* value = new ElidedLabel(line.value, body);
        // The untranslated key goes into the object name, so the name stays the same in every
        // language.
        value->setObjectName(QStringLiteral("detail_") + line.labelKey);
        value->setStyleSheet(QStringLiteral("color: %1;").arg(line.danger ? kSalesDanger.name() : colors.text.name()));
        row->addWidget(value, 1);
        lines->addLayout(row);
    }
    lines->addSpacing(14);
    auto* itemsTitle = new QLabel(kv::t(QStringLiteral("items")), body);
    itemsTitle->setStyleSheet(QStringLiteral("font-weight: bold;"));
    lines->addWidget(itemsTitle);
    // Items not yet delivered and a sale without items look the same here; the items callback
    // replaces the text when rows arrive.
    if (!m_items || m_items->empty()) {
        auto* none = new QLabel(kv::t(QStringLiteral("noItems")), body);
        none->setObjectName(QStringLiteral("noItems"));
        none->setStyleSheet(QStringLiteral("color: %1;").arg(colors.muted.name()));
        lines->addWidget(none);
    } else {
        // Built once for the loop. Units and products may still be missing on an early draw, and
        // their callbacks draw the quantities again.
        const SalesItemUnits units = SalesItemUnits::of(m_units, m_products);
        for (const SalesInvoiceItem& item : *m_items) {
            auto* box = new QWidget(body);
            box->setObjectName(QStringLiteral("panelItem"));
            box->setAutoFillBackground(true);
            QPalette itemPalette = box->palette();
            itemPalette.setColor(QPalette::Window, colors.surfaceAlt);
            box->setPalette(itemPalette);
            auto* row = new QHBoxLayout(box);
            row->setContentsMargins(8, 6, 8, 6);
            row->addWidget(new ElidedLabel(item.nameEn, box), 1);
            auto* qty = new QLabel(salesItemQuantityText(item, units, figures.symbol), box);
            qty->setObjectName(QStringLiteral("itemQuantity"));
            qty->setStyleSheet(themedSheet(QStringLiteral("color: %1; font-size: @fontCaption;")).arg(colors.muted.name()));
            row->addWidget(qty);
            // Two decimals are forced, so 1234.5 reads 1234.50 after the symbol.
            auto* total = new QLabel(figures.symbol + u' ' + QString::number(item.total, 'f', 2), box);
            total->setStyleSheet(QStringLiteral("font-weight: 600;"));
            row->addWidget(total);
            lines->addWidget(box);
        }
    }
    lines->addSpacing(14);
    auto* pair = new QHBoxLayout;
    // Details and print are offered whatever the permissions; the buttons further down depend on
    // shownActions().
    QPushButton* details = filled(kv::t(QStringLiteral("details")), QStringLiteral("detailsButton"), body);
    connect(details, &QPushButton::clicked, this, [this] {
        if (m_actions.details)
            m_actions.details();
    });
    QPushButton* print = filled(kv::t(QStringLiteral("print")), QStringLiteral("printInvoiceButton"), body);
    connect(print, &QPushButton::clicked, this, [this] {
        if (m_actions.print)
            m_actions.print();
    });
    pair->addWidget(details, 1);
    pair->addWidget(print, 1);
    lines->addLayout(pair);

    // Worked out afresh on each draw from the invoice, the lookups and the permissions, so the
    // buttons follow the same returned state as the badge in the header.
    const SalesDetailActions shown = shownActions();
    if (shown.edit) {
        QPushButton* edit
            = outlined(QStringLiteral("✎"), kv::t(QStringLiteral("edit")), kSalesSuccess, QStringLiteral("editButton"), body);
        connect(edit, &QPushButton::clicked, this, [this] {
            if (m_actions.edit)
                m_actions.edit();
        });
        lines->addWidget(edit);
    }
    if (shown.returnButton || shown.cancel) {
        auto* row = new QHBoxLayout;
        row->setSpacing(8);
        if (shown.returnButton) {
            // An already returned sale keeps its button, but muted, disabled and labelled as
            // returned, with a tooltip giving the reason. The object name is the same in both
            // forms.
            QPushButton* back = shown.returnEnabled ? outlined(QStringLiteral("↩"), kv::t(QStringLiteral("return")),
                                                               kSalesWarning, QStringLiteral("returnButton"), body)
                                                    : outlined(QStringLiteral("↩"), kv::t(QStringLiteral("returned")),
                                                               colors.muted, QStringLiteral("returnButton"), body);
            back->setEnabled(shown.returnEnabled);
            if (!shown.returnEnabled)
                back->setToolTip(kv::t(QStringLiteral("invoiceAlreadyReturned")));
            connect(back, &QPushButton::clicked, this, &SalesDetailPanel::openReturn);
            row->addWidget(back, 1);
        }
        // Return and cancel share the row equally; when only one is shown its stretch lets it fill
        // the width.
        if (shown.cancel) {
            QPushButton* cancel = outlined(QStringLiteral("⊘"), kv::t(QStringLiteral("cancel")), kSalesDanger,
                                           QStringLiteral("cancelButton"), body);
            connect(cancel, &QPushButton::clicked, this, &SalesDetailPanel::confirmCancel);
            row->addWidget(cancel, 1);
        }
        lines->addLayout(row);
    }
    // Takes up the spare height, so a short sale stays packed at the top.
    lines->addStretch();
    scroll->setWidget(body);
    column->addWidget(scroll, 1);
    m_layout->addWidget(content);
    m_content = content;
}

void SalesDetailPanel::confirmCancel()
{
    const QString id = m_invoice.id;
    // A cancellation of this invoice already under way (its question open, or its service running).
    if (saleCancellationRunning(id))
        return;
    // Taken only after the check above, which would otherwise find this very ticket. As a local it
    // lives until the method returns, covering both the question and the cancellation.
    SaleCancelTicket ticket(id);
    const QString number = printableInvoiceNumber(m_invoice.invoiceNumber);
    // Without a confirmCancel callback the answer counts as no, so nothing is cancelled unasked.
    const bool confirmed = m_env.confirmCancel
        && m_env.confirmCancel(this, kv::t(QStringLiteral("cancelInvoiceTitle")),
                               kv::t(QStringLiteral("cancelInvoiceBody")).replace(QStringLiteral("{invoice}"), number),
                               kv::t(QStringLiteral("cancelInvoice")), kv::t(QStringLiteral("keep")));
    if (!confirmed)
        return;
    // The panel may be gone by the time the cancellation returns, so the pointer is tested before
    // any member is used again.
    QPointer<SalesDetailPanel> alive(this);
    std::shared_ptr<AppDatabase> db;
    try {
        db = m_env.database ? m_env.database() : nullptr;
    } catch (const std::exception&) {
        db.reset();
    }
    // A missing database is expressed as a refusal, so it takes the same error path as one from
    // the service.
    const SaleCancelOutcome outcome = db
        ? runSaleCancellation(*db, m_env.tenant(), std::optional<QString>(m_env.user()), id, [this] { m_env.push(); })
        : SaleCancelOutcome{SaleCancelOutcome::Kind::refused, QStringLiteral("No active database. Please select an account.")};
    if (!alive)
        return;
    if (outcome.kind == SaleCancelOutcome::Kind::refused) {
        AppNotify::error(kv::t(QStringLiteral("cancelFailed")), AppNotify::withoutExceptionPrefix(outcome.message));
        return;
    }
    AppNotify::success(kv::t(QStringLiteral("invoiceCancelled")).replace(QStringLiteral("{invoice}"), number));
    // Kept as the last step, because closing may remove the panel and nothing of it is used
    // afterwards.
    if (m_actions.close)
        m_actions.close();
}

void SalesDetailPanel::openReturn()
{
    // Checked again at the click, on top of the permission that decided whether the button was
    // shown; without the right to add returns nothing opens.
    if (!PermissionGuard(m_env.permissions, QStringLiteral("sales.returns")).guard(PermAction::add))
        return;
    // The panel does not redraw itself after the return: the returned mark comes from m_lookups,
    // which this method leaves unchanged.
    if (m_env.openReturn)
        m_env.openReturn(this, m_invoice);
}
