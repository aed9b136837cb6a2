/*
 * Builds the whole panel in the constructor from the Data moved into it. The header strip comes
 * first, then either a busy bar while the items load or a scrolled column of figures, notes, print
 * button and items. Each figure goes through detRow, which makes the widget and also records the
 * key and value that lines() returns. The class has no way to refresh itself, so other data or
 * newly loaded items need a new panel. The buttons call back through the functions kept in m_data.
 */
#include "features/purchases/purchase_detail_panel.h"

#include "base/localization/account_names.h"
#include "base/localization/translate.h"
#include "base/solar_hijri.h"
#include "domain/trade/invoice_numbers.h"
#include "features/purchases/purchases_rows.h"
#include "features/purchases/purchases_screen_state.h"
#include "ui/theme/theme_colors.h"
#include "ui/widgets/elided_label.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Always a dot and no thousands separators, whatever the user's locale: 1234.5 gives 1234.50.
// Quantities pass through here too, so 3 pieces read 3.00.
QString twoDecimals(double amount)
{
    return QString::number(amount, 'f', 2);
}

// The name serves both as object name and as the # selector of the sheet, which keeps the
// background and border off the labels placed inside. It must therefore be usable as a style sheet
// identifier.
QWidget* strip(int height, const ThemeColors& colors, const QString& name, QWidget* parent)
{
    auto* box = new QWidget(parent);
    box->setObjectName(name);
    // Lets a plain QWidget paint the background and border its sheet asks for.
    box->setAttribute(Qt::WA_StyledBackground, true);
    box->setStyleSheet(QStringLiteral("#%1 { background: %2; border-bottom: 1px solid %3; }")
                           .arg(name, colors.surfaceAlt.name(), colors.border.name()));
    box->setFixedHeight(height);
    return box;
}

} // namespace

PurchaseDetailPanel::PurchaseDetailPanel(Data data, QWidget* parent)
    : QFrame(parent)
    , m_data(std::move(data))
{
    setObjectName(QStringLiteral("purchaseDetailPanel"));
    const ThemeColors colors = ThemeColors::of(parent ? parent : this);
    // Refers to the member, because the data parameter has already been moved from.
    const PurchaseInvoice& invoice = m_data.invoice;
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, colors.surface);
    setPalette(pal);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    QWidget* header = strip(36, colors, QStringLiteral("panelHeader"), this);
    auto* headerLine = new QHBoxLayout(header);
    headerLine->setContentsMargins(10, 0, 4, 0);
    headerLine->setSpacing(6);
    auto* number = new ElidedLabel(printableInvoiceNumber(invoice.invoiceNumber), header);
    number->setObjectName(QStringLiteral("panelNumber"));
    number->setStyleSheet(QStringLiteral("font-weight: bold;"));
    // The number alone has a stretch, so it takes the spare width and is the part that gets elided
    // when the panel is narrow.
    headerLine->addWidget(number, 1);
    headerLine->addWidget(purchaseStatusChip(invoice.paymentStatus, header));
    if (invoice.isEdited)
        headerLine->addWidget(purchaseEditedMarker(invoice, m_data.editedBy, 16, header));
    auto* close = new QToolButton(header);
    close->setObjectName(QStringLiteral("closePanel"));
    close->setAutoRaise(true);
    close->setText(QStringLiteral("✕"));
    close->setStyleSheet(QStringLiteral("QToolButton { color: %1; }").arg(colors.muted.name()));
    connect(close, &QToolButton::clicked, this, [this] {
        // An empty std::function throws when called, so a panel given no close action must ignore
        // the click. The print button below does the same.
        if (m_data.close)
            m_data.close();
    });
    headerLine->addWidget(close);
    layout->addWidget(header);

    // The early return leaves out the whole body: there is no print button, and lines() stays
    // empty until a panel is built with the items loaded.
    if (m_data.itemsLoading) {
        auto* ring = new QProgressBar(this);
        ring->setObjectName(QStringLiteral("panelLoading"));
        // Equal minimum and maximum put the bar in its busy mode, with no percentage to report.
        ring->setRange(0, 0);
        ring->setMaximumWidth(60);
        layout->addStretch();
        layout->addWidget(ring, 0, Qt::AlignCenter);
        layout->addStretch();
        return;
    }

    auto* scroll = new QScrollArea(this);
    // The body follows the width of the viewport, so the notes wrap and long values elide instead
    // of scrolling sideways.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* body = new QWidget(scroll);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(12, 10, 12, 10);
    column->setSpacing(6);
    // The key is used three times by detRow: as translation key, as part of the object name and as
    // the entry in m_lines. The order of these calls is the order lines() reports.
    const auto line = [&](const char* key, const QString& value, std::optional<QColor> colour = std::nullopt) {
        column->addWidget(detRow(QString::fromLatin1(key), value, colour, body));
    };
    line("date", dualDateText(invoice.invoiceDate));
    line("vendor", m_data.vendorName);
    line("method", account_names::paymentMethod(invoice.paymentMethod));
    line("subtotal", twoDecimals(invoice.subtotal));
    // Without a discount the row is absent from the panel and from lines(), so positions in
    // lines() are not fixed and entries are best found by key.
    if (invoice.discountAmount > 0.0)
        line("discount", twoDecimals(invoice.discountAmount));
    line("total", twoDecimals(invoice.total));
    line("paid", twoDecimals(invoice.amountPaid));
    // In whole cents, so that 100 less 99.99 is the cent it reads as, not a hair above it.
    const double due = std::round((invoice.total - invoice.amountPaid) * 100.0) / 100.0;
    // The comparison is strict, so a single cent is not shown as due: 100 less 99.99 rounds to
    // 0.01 and adds no row, while 100 less 99.98 gives 0.02 and does. An overpaid invoice has a
    // negative due and adds none either.
    if (due > 0.01)
        line("due", twoDecimals(due), kPurchaseDanger);

    if (invoice.notes && !invoice.notes->isEmpty()) {
        auto* notes = new QLabel(*invoice.notes, body);
        notes->setObjectName(QStringLiteral("panelNotes"));
        notes->setWordWrap(true);
        notes->setStyleSheet(QStringLiteral("QLabel { background: %1; border: 1px solid %2; border-radius: 6px; padding: 6px; }")
                                 .arg(colors.surfaceAlt.name(), colors.border.name()));
        column->addWidget(notes);
    }
    auto* print = new QPushButton(QStringLiteral("⎙  ") + kv::t(QStringLiteral("print")), body);
    print->setObjectName(QStringLiteral("panelPrint"));
    print->setMinimumHeight(34);
    print->setStyleSheet(
        QStringLiteral("QPushButton { color: white; background: %1; border: none; border-radius: 8px; font-weight: 600; }")
            .arg(kPurchaseSuccess.name()));
    connect(print, &QPushButton::clicked, this, [this] {
        if (m_data.print)
            m_data.print();
    });
    column->addWidget(print);

    auto* itemsTitle = new QLabel(kv::t(QStringLiteral("items")), body);
    itemsTitle->setStyleSheet(QStringLiteral("font-weight: bold;"));
    column->addWidget(itemsTitle);
    auto* table = new QWidget(body);
    auto* rows = new QVBoxLayout(table);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    // Fills one table line, header or item, with the same margins and stretches so that the
    // columns line up. The texts must be no more than the four flex entries and need a style each,
    // as both are read by the same index. The product column gets 4 parts of 10.
    const auto cells = [&](QWidget* box, const QStringList& texts, const QStringList& styles) {
        auto* cellsLine = new QHBoxLayout(box);
        cellsLine->setContentsMargins(6, 0, 6, 0);
        const int flex[] = {4, 2, 2, 2};
        for (int i = 0; i < texts.size(); ++i) {
            auto* label = new ElidedLabel(texts[i], box);
            label->setStyleSheet(styles[i]);
            cellsLine->addWidget(label, flex[i]);
        }
    };
    QWidget* itemsHeader = strip(26, colors, QStringLiteral("itemsHeader"), table);
    const QString bold = QStringLiteral("font-weight: 600;");
    cells(itemsHeader,
          {kv::t(QStringLiteral("product")), kv::t(QStringLiteral("qty")), kv::t(QStringLiteral("price")),
           kv::t(QStringLiteral("total"))},
          {bold, bold, bold, bold});
    rows->addWidget(itemsHeader);
    const QString text = QStringLiteral("color: %1;").arg(colors.text.name());
    const QString muted = QStringLiteral("color: %1;").arg(colors.muted.name());
    for (std::size_t i = 0; i < m_data.items.size(); ++i) {
        const PurchaseInvoiceItem& item = m_data.items[i];
        // The index makes the name unique, so each row's sheet matches that row alone. Row 0 takes
        // the surface colour, row 1 the alternate, and so on.
        const QString name = QStringLiteral("itemLine%1").arg(i);
        auto* itemLine = new QWidget(table);
        itemLine->setObjectName(name);
        itemLine->setAttribute(Qt::WA_StyledBackground, true);
        itemLine->setFixedHeight(30);
        itemLine->setStyleSheet(QStringLiteral("#%1 { background: %2; border-bottom: 1px solid %3; }")
                                    .arg(name, (i % 2 == 0 ? colors.surface : colors.surfaceAlt).name(), colors.border.name()));
        cells(itemLine, {item.nameEn, twoDecimals(item.quantity), twoDecimals(item.unitPrice), twoDecimals(item.total)},
              {text, muted, muted, bold});
        rows->addWidget(itemLine);
    }
    column->addWidget(table);
    column->addStretch();
    // Set once the body has its layout and contents, since the scroll area takes the size of its
    // widget from that layout.
    scroll->setWidget(body);
    layout->addWidget(scroll, 1);
}

// Makes one caption and value row and appends it to m_lines. It does not place the row: the caller
// must add the returned box to a layout. Without a colour the value takes the theme's text colour.
QWidget* PurchaseDetailPanel::detRow(const QString& labelKey, const QString& value, const std::optional<QColor>& colour,
                                     QWidget* parent)
{
    m_lines.append({labelKey, value});
    const ThemeColors colors = ThemeColors::of(parent);
    auto* box = new QWidget(parent);
    box->setObjectName(QStringLiteral("detRow_") + labelKey);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    auto* label = new QLabel(kv::t(labelKey), box);
    // One width for all captions makes the values start at the same x.
    label->setFixedWidth(64);
    label->setStyleSheet(
        themedSheet(QStringLiteral("color: %1; font-size: @fontCaption; font-weight: 600;")).arg(colors.muted.name()));
    row->addWidget(label);
    auto* shown = new ElidedLabel(value, box);
    shown->setObjectName(QStringLiteral("detValue"));
    shown->setStyleSheet(QStringLiteral("color: %1;").arg(colour.value_or(colors.text).name()));
    row->addWidget(shown, 1);
    return box;
}
