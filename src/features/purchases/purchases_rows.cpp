#include "features/purchases/purchases_rows.h"

#include "base/localization/translate.h"
#include "base/solar_hijri.h"
#include "domain/trade/invoice_numbers.h"
#include "features/purchases/purchases_screen_state.h"
#include "session/app_state.h"
#include "ui/theme/theme_colors.h"
#include "ui/widgets/elided_label.h"
#include "ui/widgets/sync_status_badge.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QString rgba(const QColor& colour, int alpha)
{
    return QStringLiteral("rgba(%1,%2,%3,%4)").arg(colour.red()).arg(colour.green()).arg(colour.blue()).arg(alpha);
}

struct GridColumn {
    const char* key;
    int flex;
};

const GridColumn gridColumns[] = {{"invoiceNo", 4}, {"date", 5}, {"vendor", 4}, {"amount", 3}, {"paid", 3}, {"status", 3}};

constexpr int kActionsWidth = 140;

// A cell ends in a right border line at half strength and fills the row's height.
QWidget* cellBox(const QString& name, QWidget* parent, const ThemeColors& colors)
{
    auto* box = new QWidget(parent);
    box->setObjectName(name);
    box->setAttribute(Qt::WA_StyledBackground, true);
    box->setStyleSheet(QStringLiteral("#%1 { border-right: 1px solid %2; }").arg(name, rgba(colors.border, 128)));
    box->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    return box;
}

void place(QHBoxLayout* row, QWidget* cell, int flex, int fixedWidth)
{
    if (fixedWidth > 0) {
        cell->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
        cell->setFixedWidth(fixedWidth);
        row->addWidget(cell);
    } else {
        row->addWidget(cell, flex);
    }
}

QHBoxLayout* cellLine(QWidget* box)
{
    auto* line = new QHBoxLayout(box);
    line->setContentsMargins(6, 0, 6, 0);
    line->setSpacing(4);
    return line;
}

ElidedLabel* textIn(QWidget* box, const QString& text, const QString& style, bool centred = false)
{
    QHBoxLayout* line = cellLine(box);
    auto* label = new ElidedLabel(text, box);
    label->setStyleSheet(style);
    label->setAlignment((centred ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter);
    line->addWidget(label, 1);
    return label;
}

QToolButton* iconButton(const QString& name, const QString& glyph, const QString& tip, const QColor& colour, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setAutoRaise(true);
    button->setText(glyph);
    button->setToolTip(tip);
    button->setStyleSheet(QStringLiteral("QToolButton { color: %1; font-size: 14px; }").arg(colour.name()));
    return button;
}

void run(const std::function<void()>& action)
{
    if (action)
        action();
}

QString amountText(double amount)
{
    return QString::number(amount, 'f', 2);
}

} // namespace

QLabel* purchaseStatusChip(const QString& paymentStatus, QWidget* parent)
{
    const PurchaseChipStyle style = purchaseStatusStyle(paymentStatus);
    auto* chip = new QLabel(style.label, parent);
    chip->setObjectName(QStringLiteral("statusChip"));
    chip->setProperty("chipColour", style.colour);
    chip->setFixedHeight(20);
    chip->setStyleSheet(QStringLiteral("QLabel { color: %1; background: %2; border: 1px solid %3; font-weight: 600; "
                                       "border-radius: 4px; padding: 0px 6px; }")
                            .arg(style.colour.name(), rgba(style.colour, 26), rgba(style.colour, 77)));
    return chip;
}

QLabel* appendTransitChip(QHBoxLayout* line, const QString& transitStatus, QWidget* parent)
{
    const std::optional<PurchaseChipStyle> style = purchaseTransitStyle(transitStatus);
    if (!style)
        return nullptr;
    auto* chip = new QLabel(QStringLiteral("🚚 ") + style->label, parent);
    chip->setObjectName(QStringLiteral("transitChip"));
    chip->setProperty("chipColour", style->colour);
    chip->setFixedHeight(20);
    chip->setStyleSheet(QStringLiteral("QLabel { color: %1; background: %2; border: 1px solid %3; font-weight: bold; "
                                       "border-radius: 4px; padding: 0px 5px; font-size: 11px; }")
                            .arg(style->colour.name(), rgba(style->colour, 31), rgba(style->colour, 89)));
    line->addSpacing(6);
    line->addWidget(chip);
    return chip;
}

QLabel* purchaseEditedMarker(const PurchaseInvoice& invoice, const std::optional<QString>& editorName, int size, QWidget* parent)
{
    auto* marker = new QLabel(QStringLiteral("✎"), parent);
    marker->setObjectName(QStringLiteral("editedMarker"));
    marker->setToolTip(kv::t(QStringLiteral("editedBy"),
                             {{QStringLiteral("name"), editorName.value_or(kv::t(QStringLiteral("someone")))},
                              {QStringLiteral("date"), dualDateText(invoice.updatedAt)}}));
    marker->setStyleSheet(QStringLiteral("color: %1; font-size: %2px;").arg(kPurchaseWarning.name()).arg(size));
    return marker;
}

PurchaseHeaderRow::PurchaseHeaderRow(const QSet<QString>& hidden, QWidget* parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("purchaseHeaderRow"));
    const ThemeColors colors = ThemeColors::of(parent ? parent : this);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, colors.surfaceAlt);
    setPalette(pal);
    setFixedHeight(30);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    const QString bold = QStringLiteral("font-weight: bold; color: %1;").arg(colors.text.name());
    QWidget* number = cellBox(QStringLiteral("header_No"), this, colors);
    textIn(number, QStringLiteral("#"), bold, true);
    place(row, number, 0, 40);
    for (const GridColumn& column : gridColumns) {
        const QString key = QString::fromLatin1(column.key);
        const QString text = PurchasesScreenState::columnText(key);
        if (hidden.contains(text))
            continue;
        QWidget* cell = cellBox(QStringLiteral("header_") + key, this, colors);
        textIn(cell, text, bold);
        place(row, cell, column.flex, 0);
    }
    place(row, cellBox(QStringLiteral("header_actions"), this, colors), 0, kActionsWidth);
}

PurchaseDataRow::PurchaseDataRow(PurchaseRowData data, const QSet<QString>& hidden, const std::shared_ptr<AppDatabase>& db,
                                 QWidget* parent)
    : QFrame(parent)
    , m_data(std::move(data))
{
    const PurchaseInvoice& invoice = m_data.invoice;
    setObjectName(QStringLiteral("purchaseRow_") + invoice.id);
    const ThemeColors colors = ThemeColors::of(parent ? parent : this);
    setAutoFillBackground(true);
    setFixedHeight(34);
    setStyleSheet(QStringLiteral("PurchaseDataRow { border-bottom: 1px solid %1; }").arg(rgba(colors.border, 128)));
    paintBackground();
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    const QString muted = QStringLiteral("color: %1;").arg(colors.muted.name());
    const QString text = QStringLiteral("color: %1;").arg(colors.text.name());

    QWidget* number = cellBox(QStringLiteral("cell_No"), this, colors);
    textIn(number, QString::number(m_data.rowNumber), muted + QStringLiteral(" font-size: 11px;"), true)
        ->setObjectName(QStringLiteral("rowNumber"));
    place(row, number, 0, 40);

    for (const GridColumn& column : gridColumns) {
        const QString key = QString::fromLatin1(column.key);
        if (hidden.contains(PurchasesScreenState::columnText(key)))
            continue;
        QWidget* cell = cellBox(QStringLiteral("cell_") + key, this, colors);
        if (key == u"invoiceNo") {
            ElidedLabel* label = textIn(cell, printableInvoiceNumber(invoice.invoiceNumber),
                                        text + (m_data.selected ? QStringLiteral(" font-weight: 600;") : QString()));
            label->setObjectName(QStringLiteral("invoiceNumber"));
            auto* line = static_cast<QHBoxLayout*>(cell->layout());
            // The marks sit right after the number; the free width goes after them.
            line->setStretchFactor(label, 0);
            appendTransitChip(line, invoice.transitStatus, cell);
            line->addSpacing(4);
            line->addWidget(new SyncStatusBadge(db, invoice.id, cell));
            line->addStretch(1);
        } else if (key == u"date") {
            textIn(cell, dualDateText(invoice.invoiceDate), muted + QStringLiteral(" font-size: 11px;"));
        } else if (key == u"vendor") {
            textIn(cell, m_data.vendorName, text)->setObjectName(QStringLiteral("vendorName"));
        } else if (key == u"amount") {
            textIn(cell, amountText(invoice.total), text + QStringLiteral(" font-weight: 600;"))
                ->setObjectName(QStringLiteral("amountText"));
        } else if (key == u"paid") {
            textIn(cell, amountText(invoice.amountPaid), text)->setObjectName(QStringLiteral("paidText"));
        } else {
            QHBoxLayout* line = cellLine(cell);
            line->addWidget(purchaseStatusChip(invoice.paymentStatus, cell));
            if (invoice.isEdited)
                line->addWidget(purchaseEditedMarker(invoice, m_data.editedBy, 12, cell));
            line->addStretch();
        }
        place(row, cell, column.flex, 0);
    }

    auto* actions = new QWidget(this);
    actions->setObjectName(QStringLiteral("actionsCell"));
    actions->setAttribute(Qt::WA_StyledBackground, true);
    actions->setStyleSheet(QStringLiteral("#actionsCell { border-left: 1px solid %1; }").arg(rgba(colors.border, 128)));
    auto* buttons = new QHBoxLayout(actions);
    buttons->setContentsMargins(4, 0, 4, 0);
    buttons->setSpacing(0);
    const auto add
        = [&](const char* name, const char* glyph, const char* tip, const QColor& colour, const std::function<void()>& action) {
              QToolButton* button = iconButton(QString::fromLatin1(name), QString::fromUtf8(glyph),
                                               kv::t(QString::fromLatin1(tip)), colour, actions);
              connect(button, &QToolButton::clicked, this, [action] { run(action); });
              buttons->addWidget(button);
          };
    add("viewButton", "👁", "view", colors.muted, m_data.onView);
    add("printButton", "⎙", "print", colors.muted, m_data.onPrint);
    if (m_data.onEdit)
        add("editButton", "✎", "edit", kPurchaseSuccess, m_data.onEdit);
    if (m_data.onDelete)
        add("deleteButton", "🗑", "delete", kPurchaseDanger, m_data.onDelete);
    buttons->addStretch();
    place(row, actions, 0, kActionsWidth);
}

QColor PurchaseDataRow::shownBackground() const
{
    return palette().color(QPalette::Window);
}

void PurchaseDataRow::paintBackground()
{
    QPalette pal = palette();
    const ThemeColors colors = ThemeColors::of(parentWidget() ? parentWidget() : this);
    pal.setColor(QPalette::Window, m_hovered && !m_data.selected ? colors.surfaceAlt : m_data.background);
    setPalette(pal);
}

void PurchaseDataRow::enterEvent(QEnterEvent* event)
{
    QFrame::enterEvent(event);
    m_hovered = true;
    paintBackground();
}

void PurchaseDataRow::leaveEvent(QEvent* event)
{
    QFrame::leaveEvent(event);
    m_hovered = false;
    paintBackground();
}

void PurchaseDataRow::mouseReleaseEvent(QMouseEvent* event)
{
    QFrame::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        run(m_data.onView);
}

PurchaseMobileCard::PurchaseMobileCard(PurchaseRowData data, QWidget* parent)
    : QFrame(parent)
    , m_data(std::move(data))
{
    const PurchaseInvoice& invoice = m_data.invoice;
    setObjectName(QStringLiteral("purchaseCard_") + invoice.id);
    const ThemeColors colors = ThemeColors::of(parent ? parent : this);
    setAutoFillBackground(true);
    QPalette pal = palette();
    QColor tint = kPurchaseSuccess;
    tint.setAlpha(0x26);
    pal.setColor(QPalette::Window, m_data.selected ? tint : colors.surface);
    setPalette(pal);
    setStyleSheet(QStringLiteral("PurchaseMobileCard { border-bottom: 1px solid %1; }").arg(colors.border.name()));
    const QString muted = QStringLiteral("color: %1;").arg(colors.muted.name());

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(10, 8, 4, 8);
    auto* lines = new QVBoxLayout;
    lines->setSpacing(4);
    auto* first = new QHBoxLayout;
    first->setSpacing(0);
    auto* number = new ElidedLabel(printableInvoiceNumber(invoice.invoiceNumber), this);
    number->setObjectName(QStringLiteral("invoiceNumber"));
    number->setStyleSheet(QStringLiteral("font-weight: 600;"));
    first->addWidget(number);
    appendTransitChip(first, invoice.transitStatus, this);
    first->addSpacing(4);
    first->addWidget(new SyncStatusBadge(openBusinessDatabase(), invoice.id, this));
    first->addStretch(1);
    auto* amount = new QLabel(amountText(invoice.total), this);
    amount->setObjectName(QStringLiteral("amountText"));
    amount->setStyleSheet(QStringLiteral("font-weight: 600;"));
    first->addWidget(amount);
    lines->addLayout(first);

    auto* second = new QHBoxLayout;
    second->setSpacing(4);
    second->addWidget(new QLabel(QStringLiteral("📅"), this));
    auto* date = new ElidedLabel(dualDateText(invoice.invoiceDate), this);
    date->setStyleSheet(muted);
    second->addWidget(date, 1);
    if (!m_data.vendorName.isEmpty()) {
        auto* person = new QLabel(QStringLiteral("👤"), this);
        person->setObjectName(QStringLiteral("personIcon"));
        second->addWidget(person);
        auto* vendor = new ElidedLabel(m_data.vendorName, this);
        vendor->setObjectName(QStringLiteral("vendorName"));
        vendor->setStyleSheet(muted);
        second->addWidget(vendor, 1);
    }
    second->addWidget(purchaseStatusChip(invoice.paymentStatus, this));
    if (invoice.isEdited)
        second->addWidget(purchaseEditedMarker(invoice, m_data.editedBy, 12, this));
    lines->addLayout(second);
    layout->addLayout(lines, 1);

    auto* more = iconButton(QStringLiteral("moreButton"), QStringLiteral("⋮"), QString(), colors.muted, this);
    more->setPopupMode(QToolButton::InstantPopup);
    auto* menu = new QMenu(more);
    for (const auto& [value, label] : menuItems()) {
        QAction* action = menu->addAction(label);
        action->setData(value);
        connect(action, &QAction::triggered, this, [this, value] { choose(value); });
    }
    more->setMenu(menu);
    layout->addWidget(more);
}

QList<std::pair<int, QString>> PurchaseMobileCard::menuItems() const
{
    QList<std::pair<int, QString>> items{{0, kv::t(QStringLiteral("view"))}, {1, kv::t(QStringLiteral("print"))}};
    if (m_data.onEdit)
        items.append({2, kv::t(QStringLiteral("edit"))});
    if (m_data.onDelete)
        items.append({3, kv::t(QStringLiteral("delete"))});
    return items;
}

void PurchaseMobileCard::choose(int value)
{
    switch (value) {
    case 0:
        run(m_data.onView);
        break;
    case 1:
        run(m_data.onPrint);
        break;
    case 2:
        run(m_data.onEdit);
        break;
    case 3:
        run(m_data.onDelete);
        break;
    default:
        break;
    }
}

void PurchaseMobileCard::mouseReleaseEvent(QMouseEvent* event)
{
    QFrame::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        run(m_data.onView);
}

PurchaseDateButton::PurchaseDateButton(const QString& label, bool active, std::function<void()> onTap, QWidget* parent)
    : QAbstractButton(parent)
    , m_active(active)
{
    setText(label);
    setCursor(Qt::PointingHandCursor);
    setFixedHeight(34);
    connect(this, &QAbstractButton::clicked, this, [onTap = std::move(onTap)] { run(onTap); });
}

QSize PurchaseDateButton::sizeHint() const
{
    QFont bold = font();
    bold.setWeight(QFont::DemiBold);
    return QSize(QFontMetrics(bold).horizontalAdvance(QStringLiteral("📅  ") + text()) + 24, 34);
}

void PurchaseDateButton::paintEvent(QPaintEvent*)
{
    const ThemeColors colors = ThemeColors::of(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal pen = m_active ? 1.5 : 1.0;
    const QRectF box = QRectF(rect()).adjusted(pen / 2, pen / 2, -pen / 2, -pen / 2);
    painter.setPen(QPen(m_active ? kPurchaseSuccess : colors.border, pen));
    painter.setBrush(m_active ? colors.surfaceAlt : colors.surface);
    painter.drawRoundedRect(box, 8, 8);
    QFont label = font();
    label.setWeight(m_active ? QFont::DemiBold : QFont::Normal);
    painter.setFont(label);
    painter.setPen(m_active ? kPurchaseSuccess : colors.muted);
    painter.drawText(rect(), Qt::AlignCenter, QStringLiteral("📅  ") + text());
}

PurchaseFilterChip::PurchaseFilterChip(const QString& label, bool selected, std::function<void()> onTap, QWidget* parent)
    : QAbstractButton(parent)
    , m_selected(selected)
{
    setText(label);
    setCursor(Qt::PointingHandCursor);
    setFixedHeight(30);
    connect(this, &QAbstractButton::clicked, this, [onTap = std::move(onTap)] { run(onTap); });
}

QSize PurchaseFilterChip::sizeHint() const
{
    QFont bold = font();
    bold.setWeight(QFont::DemiBold);
    return QSize(QFontMetrics(bold).horizontalAdvance(text()) + 24, 30);
}

void PurchaseFilterChip::paintEvent(QPaintEvent*)
{
    const ThemeColors colors = ThemeColors::of(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal pen = m_selected ? 1.5 : 1.0;
    const QRectF box = QRectF(rect()).adjusted(pen / 2, pen / 2, -pen / 2, -pen / 2);
    QColor tint = kPurchaseSuccess;
    tint.setAlpha(26);
    painter.setPen(QPen(m_selected ? kPurchaseSuccess : colors.border, pen));
    painter.setBrush(m_selected ? tint : colors.surface);
    painter.drawRoundedRect(box, 8, 8);
    QFont label = font();
    label.setWeight(m_selected ? QFont::DemiBold : QFont::Normal);
    painter.setFont(label);
    painter.setPen(m_selected ? kPurchaseSuccess : colors.muted);
    painter.drawText(rect(), Qt::AlignCenter, text());
}
