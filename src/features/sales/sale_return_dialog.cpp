/*
 * Shows the modal window in which quantities of a sale are returned, other products are taken in
 * exchange, and the difference is settled by cash, bank or credit note. SaleReturnState holds the
 * entries and does the sums; the widgets only mirror it, writing each edit straight into it.
 * Because of that the body can be thrown away and drawn again by rebuild() without losing what was
 * typed. Changes of structure (a line added or removed, another method) go through rebuild(),
 * while typing a quantity only calls refreshSummary(). The data is loaded after the first show, so
 * the window opens with a progress bar.
 */
#include "features/sales/sale_return_dialog.h"

#include "base/localization/translate.h"
#include "domain/trade/invoice_numbers.h"
#include "features/sales/sales_rows.h"
#include "ui/theme/theme_colors.h"
#include "ui/widgets/elided_label.h"

#include <QComboBox>
#include <QDoubleValidator>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace {
namespace sale_return_dialog {

// Two decimals at all times and the sign as given; refreshSummary passes the balance without its
// sign.
QString amount(const QString& symbol, double value)
{
    return symbol + u' ' + QString::number(value, 'f', 2);
}

// Builds the entry used for both returned and exchanged quantities. The C locale makes "." the
// decimal sign whatever the interface language, and standard notation refuses input such as "1e5".
// An empty field is still allowed while typing, so the edit handlers can receive an empty text.
QLineEdit* quantityField(const QString& text, const QString& hint, int width, QWidget* parent)
{
    auto* field = new QLineEdit(text, parent);
    field->setPlaceholderText(hint);
    field->setAlignment(Qt::AlignRight);
    field->setFixedWidth(width);
    auto* validator = new QDoubleValidator(0, 1e9, 4, field);
    validator->setNotation(QDoubleValidator::StandardNotation);
    validator->setLocale(QLocale::c());
    field->setValidator(validator);
    return field;
}

} // namespace sale_return_dialog
} // namespace

// The arguments are moved into the state, so the invoice must be read through m_state->invoice()
// from here on, as the title does.
SaleReturnDialog::SaleReturnDialog(SalesEnvironment env, SalesInvoice invoice, QWidget* parent)
    : QDialog(parent)
    , m_state(std::make_unique<SaleReturnState>(std::move(env), std::move(invoice)))
{
    setObjectName(QStringLiteral("saleReturnDialog"));
    setModal(true);
    setMaximumSize(460, 560);
    resize(460, 560);
    const ThemeColors colors = ThemeColors::of(parent ? parent : this);
    auto* root = new QVBoxLayout(this);
    auto* header = new QHBoxLayout;
    auto* icon = new QLabel(QStringLiteral("↩"), this);
    icon->setStyleSheet(
        themedSheet(QStringLiteral("color: %1; font-size: @fontHeading; font-weight: bold;")).arg(kSalesWarning.name()));
    header->addWidget(icon);
    auto* title = new ElidedLabel(
        kv::t(QStringLiteral("return")) + QStringLiteral(" · ") + printableInvoiceNumber(m_state->invoice().invoiceNumber), this);
    title->setObjectName(QStringLiteral("returnTitle"));
    title->setStyleSheet(themedSheet(QStringLiteral("font-weight: bold; font-size: @fontSubtitle;")));
    header->addWidget(title, 1);
    auto* close = new QToolButton(this);
    close->setObjectName(QStringLiteral("closeReturn"));
    close->setAutoRaise(true);
    close->setText(QStringLiteral("✕"));
    close->setStyleSheet(QStringLiteral("color: %1;").arg(colors.muted.name()));
    connect(close, &QToolButton::clicked, this, &QDialog::reject);
    header->addWidget(close);
    root->addLayout(header);
    // Holds one widget at a time, the current m_content. The header lies outside it, so the close
    // icon works in the loading and error views too.
    m_body = new QVBoxLayout;
    root->addLayout(m_body, 1);
    // Nothing has been loaded yet, so this first pass draws the progress bar.
    rebuild();
}

void SaleReturnDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A dialog can get more than one show event, for instance after being hidden. The flag is set
    // before the timer is queued, so the load is scheduled once.
    if (m_loadStarted)
        return;
    m_loadStarted = true;
    // The lines are read once the dialog is on screen.
    QTimer::singleShot(0, this, &SaleReturnDialog::load);
}

void SaleReturnDialog::load()
{
    // Also set here so that a direct call made before the dialog is shown keeps showEvent from
    // loading a second time.
    m_loadStarted = true;
    m_state->load();
    rebuild();
}

// Replaces the whole body with the view that fits the state: error, progress bar or the form.
// Handlers of widgets inside the body call it through a zero timer, because it takes away the very
// widget whose signal would still be running.
void SaleReturnDialog::rebuild()
{
    const ThemeColors colors = ThemeColors::of(this);
    if (m_content) {
        m_body->removeWidget(m_content);
        // Hidden and detached at once, so the old widgets are no longer found under the dialog
        // beside new ones with the same object names; the deletion itself waits for the event
        // loop.
        m_content->hide();
        m_content->setParent(nullptr);
        m_content->deleteLater();
    }
    m_content = new QWidget(this);
    auto* layout = new QVBoxLayout(m_content);
    layout->setContentsMargins(0, 0, 0, 0);
    // A null caption stands for the whole settlement block being absent. refreshSummary tests this
    // pointer alone before touching the other labels, so it must be cleared before the branches
    // below and set only by buildSettlement.
    m_caption = nullptr;
    // The error is tested first, so a failed load shows its message and not an endless progress
    // bar.
    if (m_state->loadError()) {
        // A failed read says so; the close icon stays the way out.
        auto* error = new QLabel(*m_state->loadError(), m_content);
        error->setObjectName(QStringLiteral("loadError"));
        error->setWordWrap(true);
        error->setAlignment(Qt::AlignCenter);
        error->setStyleSheet(QStringLiteral("color: %1;").arg(kSalesDanger.name()));
        layout->addStretch();
        layout->addWidget(error);
        layout->addStretch();
    } else if (!m_state->loaded()) {
        auto* progress = new QProgressBar(m_content);
        progress->setObjectName(QStringLiteral("loading"));
        // An equal minimum and maximum of 0 makes Qt show a moving bar with no percentage.
        progress->setRange(0, 0);
        progress->setTextVisible(false);
        progress->setMaximumWidth(160);
        layout->addStretch();
        layout->addWidget(progress, 0, Qt::AlignCenter);
        layout->addStretch();
    } else {
        auto* caption = new QLabel(kv::t(QStringLiteral("returnQuantities")), m_content);
        caption->setStyleSheet(QStringLiteral("font-weight: 600;"));
        layout->addWidget(caption);
        layout->addWidget(buildLines(m_content), 1);
        layout->addWidget(buildSettlement(m_content));
    }
    m_body->addWidget(m_content);
    Q_UNUSED(colors);
    // buildSettlement leaves its labels and the button without text; this call fills them. In the
    // other two views it returns at once.
    refreshSummary();
}

// Builds the scrolling part: a row for each sold line, the product picker, then a row for each
// exchange line. The fields start from the texts kept in the state, which is how entries survive a
// rebuild.
QWidget* SaleReturnDialog::buildLines(QWidget* parent)
{
    using namespace sale_return_dialog;
    const ThemeColors colors = ThemeColors::of(this);
    auto* scroll = new QScrollArea(parent);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* box = new QWidget(scroll);
    auto* lines = new QVBoxLayout(box);
    lines->setContentsMargins(0, 0, 0, 0);
    for (int i = 0; i < m_state->returns.size(); ++i) {
        const SaleReturnState::ReturnLine& line = m_state->returns[i];
        auto* row = new QHBoxLayout;
        row->addWidget(new ElidedLabel(line.item.nameEn, box), 1);
        auto* sold = new QLabel(SaleReturnState::soldLabel(line.item), box);
        sold->setStyleSheet(QStringLiteral("color: %1;").arg(colors.muted.name()));
        row->addWidget(sold);
        QLineEdit* field = quantityField(line.qtyText, QStringLiteral("0"), 70, box);
        field->setObjectName(QStringLiteral("returnQty_%1").arg(i));
        // The row is tied to its position, so m_state->returns must keep its order and length
        // while this view is shown. textEdited fires for the user's typing only, and refreshing
        // just the summary leaves focus and cursor in the field.
        connect(field, &QLineEdit::textEdited, this, [this, i](const QString& text) {
            m_state->returns[i].qtyText = text;
            refreshSummary();
        });
        row->addWidget(field);
        lines->addLayout(row);
    }
    auto* exchangeRow = new QHBoxLayout;
    auto* exchangeCaption = new QLabel(kv::t(QStringLiteral("exchangeFor")), box);
    exchangeCaption->setStyleSheet(QStringLiteral("font-weight: 600;"));
    exchangeRow->addWidget(exchangeCaption, 1);
    auto* picker = new QComboBox(box);
    picker->setObjectName(QStringLiteral("exchangePicker"));
    // Entry 0 is a prompt without a product id, which is why the handler ignores index 0. The
    // products follow with their id as item data.
    picker->addItem(QStringLiteral("+ ") + kv::t(QStringLiteral("addProduct")));
    for (const Product& product : m_state->products())
        picker->addItem(product.nameEn, product.id);
    // activated reports a choice by the user, so filling the list above adds no exchange line.
    connect(picker, &QComboBox::activated, this, [this, picker](int index) {
        if (index <= 0)
            return;
        const QString id = picker->itemData(index).toString();
        for (const Product& product : m_state->products())
            if (product.id == id)
                m_state->addExchange(product);
        // The picker always reads "+ add product"; the line list is drawn again.
        QTimer::singleShot(0, this, &SaleReturnDialog::rebuild);
    });
    exchangeRow->addWidget(picker);
    lines->addLayout(exchangeRow);
    for (const SaleReturnState::ExchangeLine& line : m_state->exchanges) {
        // Exchange lines can be removed, which shifts positions, so the handlers keep the id and
        // look the line up again. If no line has the id any more, an edit changes nothing. The id
        // is copied because the loop's reference does not outlive this function.
        const int id = line.id;
        auto* row = new QHBoxLayout;
        auto* name = new ElidedLabel(line.product.nameEn, box);
        name->setStyleSheet(QStringLiteral("color: %1;").arg(kSalesSuccess.name()));
        row->addWidget(name, 1);
        auto* price = new QLabel(QStringLiteral("@ ") + QString::number(line.price, 'f', 2), box);
        price->setStyleSheet(QStringLiteral("color: %1;").arg(colors.muted.name()));
        row->addWidget(price);
        QLineEdit* field = quantityField(line.qtyText, QString(), 56, box);
        field->setObjectName(QStringLiteral("exchangeQty_%1").arg(id));
        connect(field, &QLineEdit::textEdited, this, [this, id](const QString& text) {
            for (SaleReturnState::ExchangeLine& candidate : m_state->exchanges)
                if (candidate.id == id)
                    candidate.qtyText = text;
            refreshSummary();
        });
        row->addWidget(field);
        auto* remove = new QToolButton(box);
        remove->setObjectName(QStringLiteral("removeExchange_%1").arg(id));
        remove->setAutoRaise(true);
        remove->setText(QStringLiteral("✕"));
        remove->setStyleSheet(QStringLiteral("color: %1;").arg(kSalesDanger.name()));
        // The line leaves the state at once, but the redraw waits until the click on this button
        // has been handled.
        connect(remove, &QToolButton::clicked, this, [this, id] {
            m_state->removeExchange(id);
            QTimer::singleShot(0, this, &SaleReturnDialog::rebuild);
        });
        row->addWidget(remove);
        lines->addLayout(row);
    }
    lines->addStretch();
    scroll->setWidget(box);
    return scroll;
}

// Builds the lower part and stores its labels in members for refreshSummary. Rebuilding it on a
// change of method is what moves the highlight between the chips and makes the bank picker appear
// or go.
QWidget* SaleReturnDialog::buildSettlement(QWidget* parent)
{
    auto* box = new QWidget(parent);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 6, 0, 0);
    m_caption = new QLabel(box);
    m_caption->setObjectName(QStringLiteral("settlementCaption"));
    m_caption->setStyleSheet(QStringLiteral("font-weight: 600;"));
    layout->addWidget(m_caption);
    m_chips = new QWidget(box);
    auto* chips = new QHBoxLayout(m_chips);
    chips->setContentsMargins(0, 0, 0, 0);
    // Each pair is the value stored in m_state->method and the translation key of its chip. They
    // differ for the credit note: "credit_note" is stored, "creditNote" is translated.
    const std::pair<const char*, const char*> methods[] = {{"cash", "cash"}, {"bank", "bank"}, {"credit_note", "creditNote"}};
    for (const auto& [value, key] : methods) {
        const QString method = QString::fromLatin1(value);
        auto* chip = new SalesChip(
            kv::t(QString::fromLatin1(key)), m_state->method == method, SalesChip::Look::tinted,
            [this, method] {
                m_state->method = method;
                QTimer::singleShot(0, this, &SaleReturnDialog::rebuild);
            },
            m_chips);
        chip->setObjectName(QStringLiteral("method_") + method);
        chips->addWidget(chip, 1);
    }
    layout->addWidget(m_chips);
    if (m_state->method == u"bank") {
        m_bank = new QComboBox(box);
        m_bank->setObjectName(QStringLiteral("bankPicker"));
        m_bank->setPlaceholderText(kv::t(QStringLiteral("selectBank")));
        for (const Account& bank : m_state->banks())
            m_bank->addItem(bank.name, bank.id);
        // With no bank chosen, or one that is not in the list, the index is -1 and the placeholder
        // shows. Switching the method does not clear bankId here, so coming back to bank selects
        // the earlier choice again.
        m_bank->setCurrentIndex(m_state->bankId ? m_bank->findData(*m_state->bankId) : -1);
        connect(m_bank, &QComboBox::activated, this, [this](int index) {
            m_state->bankId = index >= 0 ? std::optional<QString>(m_bank->itemData(index).toString()) : std::nullopt;
        });
        layout->addWidget(m_bank);
    } else {
        m_bank = nullptr;
    }
    m_values = new QWidget(box);
    auto* values = new QVBoxLayout(m_values);
    values->setContentsMargins(0, 0, 0, 0);
    // The label is passed as a reference to a pointer, so the call sets the member itself. The key
    // serves both as the translation key and as the object name of the value label.
    const auto valueRow = [&](const QString& key, QLabel*& value) {
        auto* row = new QHBoxLayout;
        row->addWidget(new QLabel(kv::t(key), m_values), 1);
        value = new QLabel(m_values);
        value->setObjectName(key);
        row->addWidget(value);
        values->addLayout(row);
    };
    valueRow(QStringLiteral("returnValue"), m_returnValue);
    valueRow(QStringLiteral("exchangeValue"), m_exchangeValue);
    layout->addWidget(m_values);
    auto* balance = new QHBoxLayout;
    m_balanceLabel = new QLabel(box);
    m_balanceLabel->setObjectName(QStringLiteral("balanceLabel"));
    balance->addWidget(m_balanceLabel, 1);
    m_balanceValue = new QLabel(box);
    m_balanceValue->setObjectName(QStringLiteral("balanceValue"));
    balance->addWidget(m_balanceValue);
    layout->addLayout(balance);
    m_submit = new QPushButton(box);
    m_submit->setObjectName(QStringLiteral("submitReturn"));
    m_submit->setMinimumHeight(36);
    m_submit->setStyleSheet(
        QStringLiteral("QPushButton { color: white; background: %1; border: none; border-radius: 8px; font-weight: 600; }")
            .arg(kSalesSuccess.name()));
    connect(m_submit, &QPushButton::clicked, this, &SaleReturnDialog::submit);
    layout->addWidget(m_submit);
    return box;
}

// Writes the current sums into the existing widgets and creates none, so it is cheap enough to run
// on each keystroke.
void SaleReturnDialog::refreshSummary()
{
    using namespace sale_return_dialog;
    if (!m_caption)
        return;
    const ThemeColors colors = ThemeColors::of(this);
    const double net = m_state->net();
    m_caption->setText(kv::t(m_state->settlementCaptionKey()));
    // Without an exchange the two part sums are hidden and the balance alone is shown; their texts
    // are still kept current.
    m_values->setVisible(!m_state->exchanges.isEmpty());
    m_returnValue->setText(amount(m_state->symbol(), m_state->returnTotal()));
    m_exchangeValue->setText(amount(m_state->symbol(), m_state->exchangeTotal()));
    m_balanceLabel->setText(kv::t(m_state->balanceKey()));
    // The direction is told by the label from balanceKey(), so the amount is printed without a
    // sign. A net of -150 reads 150.00 in the normal text colour, while 150 reads the same in
    // green; zero counts as green.
    m_balanceValue->setText(amount(m_state->symbol(), std::abs(net)));
    m_balanceValue->setStyleSheet(
        QStringLiteral("font-weight: bold; color: %1;").arg(net >= 0 ? kSalesSuccess.name() : colors.text.name()));
    // While the state is busy the button shows "…" and cannot be pressed, which keeps a second
    // click from submitting again.
    m_submit->setText(m_state->busy() ? QStringLiteral("…") : kv::t(m_state->submitKey()));
    m_submit->setEnabled(!m_state->busy());
}

void SaleReturnDialog::submit()
{
    // Only a recorded return closes the dialog. After any other outcome it stays open with the
    // entries untouched, and the button is set again from busy().
    const SaleReturnState::Submit outcome = m_state->submit(this);
    if (outcome == SaleReturnState::Submit::recorded) {
        accept();
        return;
    }
    refreshSummary();
}

bool showSaleReturnDialog(QWidget* context, const SalesEnvironment& env, const SalesInvoice& invoice)
{
    SaleReturnDialog dialog(env, invoice, context);
    // exec() blocks until the dialog closes. accept() is called only after a recorded return and
    // the close icon rejects, so true tells the caller that a return was recorded.
    return dialog.exec() == QDialog::Accepted;
}
