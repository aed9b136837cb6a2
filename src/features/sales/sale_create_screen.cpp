#include "features/sales/sale_create_screen.h"

#include "features/sales/sale_line_grid.h"

#include "base/localization/translate.h"
#include "base/state_node.h"
#include "ui/shell/form_shortcuts.h"
#include "ui/theme/theme_colors.h"
#include "ui/widgets/app_notify.h"
#include "ui/widgets/currency_chip_picker.h"
#include "ui/widgets/hijri_date_line.h"
#include "ui/widgets/searchable_account_dropdown.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDoubleValidator>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

#include <cmath>

namespace {

const QString accentCss = QStringLiteral("#10B981");
const QString redCss = QStringLiteral("#EF4444");

QString t(const char* key)
{
    return kv::t(QString::fromLatin1(key));
}

QLabel* fieldLabel(const QString& text)
{
    auto* label = new QLabel(text);
    label->setStyleSheet(QStringLiteral("font-weight: 600;"));
    return label;
}

// The label above its field, with an optional control at the far end of the label line.
QWidget* labeled(const QString& label, QWidget* field, QWidget* trailing = nullptr)
{
    auto* box = new QWidget;
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    auto* line = new QHBoxLayout;
    line->setContentsMargins(0, 0, 0, 0);
    line->addWidget(fieldLabel(label));
    line->addStretch();
    if (trailing)
        line->addWidget(trailing);
    layout->addLayout(line);
    layout->addWidget(field);
    layout->addStretch();
    return box;
}

void markChosen(QPushButton* button, bool chosen)
{
    button->setChecked(chosen);
    button->setStyleSheet(chosen ? QStringLiteral("background: #10B981; color: #0B1120; font-weight: bold; padding: 6px;")
                                 : QStringLiteral("padding: 6px;"));
}

QString quantityText(double value)
{
    const bool whole = std::abs(value - std::round(value)) < 1e-9;
    return QString::number(value, 'f', whole ? 0 : 2);
}

QWidget* sumStat(const QString& label, QLabel*& value)
{
    auto* box = new QWidget;
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(6, 0, 6, 0);
    layout->setSpacing(0);
    auto* caption = new QLabel(label.toUpper());
    caption->setAlignment(Qt::AlignRight);
    caption->setStyleSheet(QStringLiteral("font-size: 9px;"));
    value = new QLabel;
    value->setAlignment(Qt::AlignRight);
    value->setStyleSheet(QStringLiteral("font-weight: bold;"));
    layout->addWidget(caption);
    layout->addWidget(value);
    return box;
}

} // namespace

SaleCreateView::SaleCreateView(SalesEnvironment environment, std::optional<SalesInvoice> invoice, std::function<void()> onClose,
                               std::function<void(const QString&)> onSaved, QWidget* parent)
    : QWidget(parent)
    , m_state(std::make_unique<SaleCreateViewState>(std::move(environment), std::move(invoice)))
    , m_onClose(std::move(onClose))
    , m_onSaved(std::move(onSaved))
{
    setObjectName(QStringLiteral("saleCreateView"));
    m_state->context = this;
    m_state->onSaved = [this](const QString& id) {
        if (m_onSaved)
            m_onSaved(id);
    };
    m_state->onChanged = [this] { refresh(); };
    m_state->requestFocus = [this](SaleCreateViewState::FocusTarget target) { focusTarget(target); };

    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("salePage"));
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(16, 12, 16, 16);
    column->setSpacing(12);
    column->addWidget(buildHeader());
    column->addWidget(buildTopSection());

    auto* heading = new QHBoxLayout;
    heading->addWidget(fieldLabel(t("items")));
    auto* hint = new QLabel(t("saleItemsHint"));
    hint->setStyleSheet(QStringLiteral("color: gray; font-size: 11px;"));
    heading->addWidget(hint);
    heading->addStretch();
    column->addLayout(heading);

    m_lineGrid = new SaleLineGrid(*m_state);
    m_lineGrid->onLinesChanged = [this] { refresh(); };
    column->addWidget(m_lineGrid);

    auto* totalsLine = new QHBoxLayout;
    totalsLine->addStretch();
    totalsLine->addWidget(buildTotalsCard());
    column->addLayout(totalsLine);
    column->addWidget(buildPaymentSection());

    m_create = new QPushButton;
    m_create->setObjectName(QStringLiteral("createInvoiceButton"));
    m_create->setMinimumHeight(44);
    connect(m_create, &QPushButton::clicked, this, [this] { save(); });
    column->addWidget(m_create);
    column->addStretch();

    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(page);

    m_shortcuts = new FormShortcuts({{QStringLiteral("saveSale"), [this] { save(); }},
                                     {QStringLiteral("newCustomer"), [this] { m_state->openQuickAddCustomer(); }}},
                                    scroll, this);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_shortcuts);

    if (m_state->environment().showTaxChanged)
        connect(m_state->environment().showTaxChanged, &StateNode::changed, this, [this] { taxSwitchChanged(); });
    if (m_state->environment().useBatchChanged)
        connect(m_state->environment().useBatchChanged, &StateNode::changed, this, [this] { rebuildLines(); });
    m_lastTaxSwitch = m_state->environment().showTax && m_state->environment().showTax();

    try {
        m_state->load();
    } catch (const std::exception&) {
        // The lists stay empty; the editor still takes a sale once they can be read.
    }
    m_walkInName->setText(m_state->walkInName);
    {
        // An edit brings its own date; the entry was built before the invoice was read.
        const QSignalBlocker block(m_date);
        m_date->setDate(m_state->date.date());
    }
    rebuildLines();
    refresh();
    if (!m_state->isEdit())
        focusTarget(SaleCreateViewState::FocusTarget::customerPicker);
}

SaleCreateView::~SaleCreateView()
{
    // The grid draws the state: it goes while the state is still there.
    delete m_lineGrid;
    m_lineGrid = nullptr;
    // The state answers no more callbacks into a half-destroyed widget.
    m_state->onChanged = nullptr;
    m_state->requestFocus = nullptr;
    m_state->onSaved = nullptr;
    m_state->context = nullptr;
}

QLineEdit* SaleCreateView::textField(const QString& text, const QString& hint, bool numeric,
                                     const std::function<void(const QString&)>& onEdited)
{
    auto* field = new QLineEdit(text);
    field->setPlaceholderText(hint);
    if (numeric) {
        auto* validator = new QDoubleValidator(field);
        validator->setBottom(0.0);
        validator->setNotation(QDoubleValidator::StandardNotation);
        field->setValidator(validator);
        field->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    }
    connect(field, &QLineEdit::textEdited, this, [this, onEdited](const QString& value) {
        onEdited(value);
        refresh();
    });
    return field;
}

QWidget* SaleCreateView::buildHeader()
{
    auto* header = new QWidget;
    auto* layout = new QHBoxLayout(header);
    layout->setContentsMargins(0, 0, 0, 0);
    m_title = new QLabel(m_state->isEdit() ? t("editSalesInvoice") : t("newSalesInvoice"));
    m_title->setObjectName(QStringLiteral("saleTitle"));
    m_title->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: bold;"));
    layout->addWidget(m_title, 1);

    const QIcon servicesIcon = style()->standardIcon(QStyle::SP_FileDialogListView);
    m_servicesButton = new QPushButton(servicesIcon, t("addServices"));
    m_servicesButton->setObjectName(QStringLiteral("addServicesButton"));
    m_servicesIcon = new QToolButton;
    m_servicesIcon->setObjectName(QStringLiteral("addServicesIcon"));
    m_servicesIcon->setIcon(servicesIcon);
    m_servicesIcon->setToolTip(t("addServices"));
    m_servicesIcon->hide();
    const auto openServices = [this] {
        m_state->addOrEditService();
        refresh();
    };
    connect(m_servicesButton, &QPushButton::clicked, this, openServices);
    connect(m_servicesIcon, &QToolButton::clicked, this, openServices);
    layout->addWidget(m_servicesButton);
    layout->addWidget(m_servicesIcon);

    m_print = new QToolButton;
    m_print->setObjectName(QStringLiteral("printPreviewButton"));
    m_print->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    m_print->setToolTip(t("printPreview"));
    connect(m_print, &QToolButton::clicked, this, [this] { m_state->openPrintPreview(); });
    layout->addWidget(m_print);

    m_close = new QToolButton;
    m_close->setObjectName(QStringLiteral("closeButton"));
    m_close->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton));
    connect(m_close, &QToolButton::clicked, this, [this] {
        if (m_onClose)
            m_onClose();
    });
    layout->addWidget(m_close);
    return header;
}

QWidget* SaleCreateView::buildTopSection()
{
    m_top = new QFrame;
    m_top->setObjectName(QStringLiteral("saleTopSection"));
    m_top->installEventFilter(this);
    m_topGrid = new QGridLayout(m_top);
    m_topGrid->setContentsMargins(0, 0, 0, 0);
    m_topGrid->setHorizontalSpacing(12);

    // Date: the Gregorian day with its picker, the Solar Hijri line beneath.
    auto* dateBox = new QWidget;
    auto* dateLayout = new QVBoxLayout(dateBox);
    dateLayout->setContentsMargins(0, 0, 0, 0);
    dateLayout->setSpacing(2);
    m_date = new QDateEdit(m_state->date.date());
    m_date->setObjectName(QStringLiteral("saleDate"));
    m_date->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    m_date->setCalendarPopup(true);
    m_date->setMinimumDate(QDate(2020, 1, 1));
    m_date->setMaximumDate(QDate(2100, 1, 1));
    connect(m_date, &QDateEdit::dateChanged, this, [this](const QDate& day) {
        if (day == m_state->date.date())
            return;
        m_state->date = QDateTime(day, QTime(0, 0));
        m_hijri->setDate(m_state->date);
    });
    m_hijri = new HijriDateLine(m_state->date, [this](const QDateTime& picked) {
        m_state->date = picked;
        const QSignalBlocker block(m_date);
        m_date->setDate(picked.date());
        m_hijri->setDate(picked);
    });
    dateLayout->addWidget(m_date);
    dateLayout->addWidget(m_hijri);

    const auto database = m_state->environment().database;
    m_currency = new CurrencyChipPicker(database, m_state->currencyId, [this](const std::optional<QString>& id) {
        m_state->applyCurrency(id, std::nullopt);
        refresh();
    });

    auto* modeBox = new QWidget;
    auto* modeLayout = new QHBoxLayout(modeBox);
    modeLayout->setContentsMargins(0, 0, 0, 0);
    m_walkInButton = new QPushButton(t("walkIn"));
    m_walkInButton->setObjectName(QStringLiteral("walkInButton"));
    m_customerButton = new QPushButton(t("customer"));
    m_customerButton->setObjectName(QStringLiteral("customerModeButton"));
    for (QPushButton* button : {m_walkInButton, m_customerButton}) {
        button->setCheckable(true);
        modeLayout->addWidget(button, 1);
    }
    connect(m_walkInButton, &QPushButton::clicked, this, [this] {
        m_state->chooseWalkIn();
        refresh();
    });
    connect(m_customerButton, &QPushButton::clicked, this, [this] {
        m_state->walkIn = false;
        refresh();
        focusTarget(SaleCreateViewState::FocusTarget::customerPicker);
    });

    m_customerStack = new QStackedWidget;
    m_walkInName
        = textField(QString(), t("walkInNameOptional"), false, [this](const QString& text) { m_state->walkInName = text; });
    m_walkInName->setObjectName(QStringLiteral("walkInName"));
    SearchableAccountDropdownOptions options;
    options.hintText = t("selectCustomerDash");
    m_customerPicker = new SearchableAccountDropdown(options);
    m_customerPicker->setObjectName(QStringLiteral("customerPicker"));
    m_customerPicker->setOnChanged([this](const std::optional<QString>& id) {
        m_state->chooseCustomer(id);
        m_customerPicker->setValue(m_state->customerId);
        refresh();
    });
    m_customerStack->addWidget(m_customerPicker);
    m_customerStack->addWidget(m_walkInName);
    // The picker has a fixed height that its size hint does not tell.
    m_customerStack->setMaximumHeight(std::max(m_customerPicker->sizeHint().height(), m_customerPicker->minimumHeight()) + 4);
    m_newCustomer = new QToolButton;
    m_newCustomer->setObjectName(QStringLiteral("newCustomerLink"));
    m_newCustomer->setText(QStringLiteral("+ ") + t("new"));
    m_newCustomer->setAutoRaise(true);
    m_newCustomer->setStyleSheet(QStringLiteral("color: #10B981;"));
    connect(m_newCustomer, &QToolButton::clicked, this, [this] { m_state->openQuickAddCustomer(); });

    m_notes = textField(QString(), t("anyRemarks"), false, [this](const QString& text) { m_state->notes = text; });
    m_notes->setObjectName(QStringLiteral("saleNotes"));

    m_topFields = {labeled(t("date"), dateBox), labeled(t("currency"), m_currency), labeled(t("saleMode"), modeBox),
                   labeled(t("customer"), m_customerStack, m_newCustomer), labeled(t("details"), m_notes)};
    arrangeTopSection();
    return m_top;
}

void SaleCreateView::arrangeTopSection()
{
    for (QWidget* field : m_topFields)
        m_topGrid->removeWidget(field);
    for (int c = 0; c < 6; ++c)
        m_topGrid->setColumnStretch(c, 0);
    if (m_topOneRow) {
        const int stretch[] = {3, 3, 5, 5, 4};
        for (int i = 0; i < 5; ++i) {
            m_topGrid->addWidget(m_topFields[i], 0, i, Qt::AlignTop);
            m_topGrid->setColumnStretch(i, stretch[i]);
        }
        return;
    }
    // Date and currency side by side; mode (two thirds) and customer; details alone.
    m_topGrid->addWidget(m_topFields[0], 0, 0, 1, 3, Qt::AlignTop);
    m_topGrid->addWidget(m_topFields[1], 0, 3, 1, 3, Qt::AlignTop);
    m_topGrid->addWidget(m_topFields[2], 1, 0, 1, 4, Qt::AlignTop);
    m_topGrid->addWidget(m_topFields[3], 1, 4, 1, 2, Qt::AlignTop);
    m_topGrid->addWidget(m_topFields[4], 2, 0, 1, 6, Qt::AlignTop);
    for (int c = 0; c < 6; ++c)
        m_topGrid->setColumnStretch(c, 1);
}

QWidget* SaleCreateView::buildTotalsCard()
{
    auto* card = new QFrame;
    card->setObjectName(QStringLiteral("totalsCard"));
    card->setFrameShape(QFrame::StyledPanel);
    card->setMaximumWidth(380);
    card->setMinimumWidth(300);
    auto* layout = new QGridLayout(card);

    layout->addWidget(new QLabel(t("subtotal")), 0, 0);
    m_subtotal = new QLabel;
    m_subtotal->setObjectName(QStringLiteral("subtotalValue"));
    layout->addWidget(m_subtotal, 0, 2, Qt::AlignRight | Qt::AlignAbsolute);

    auto* discountLine = new QHBoxLayout;
    discountLine->addWidget(new QLabel(t("invoiceDiscount")));
    m_discountMode = new QToolButton;
    m_discountMode->setObjectName(QStringLiteral("discountModeToggle"));
    connect(m_discountMode, &QToolButton::clicked, this, [this] {
        m_state->discountIsPercent = !m_state->discountIsPercent;
        refresh();
    });
    discountLine->addWidget(m_discountMode);
    discountLine->addStretch();
    layout->addLayout(discountLine, 1, 0);
    m_discountAmount = new QLabel;
    m_discountAmount->setObjectName(QStringLiteral("discountValue"));
    layout->addWidget(m_discountAmount, 1, 1);
    m_discount = textField(m_state->discountText, QStringLiteral("0"), true,
                           [this](const QString& text) { m_state->discountText = text; });
    m_discount->setObjectName(QStringLiteral("invoiceDiscountField"));
    m_discount->setMaximumWidth(80);
    layout->addWidget(m_discount, 1, 2);

    m_vatRow = new QWidget;
    auto* vatLine = new QHBoxLayout(m_vatRow);
    vatLine->setContentsMargins(0, 0, 0, 0);
    vatLine->addWidget(new QLabel(t("vat")));
    vatLine->addStretch();
    m_vat = new QLabel;
    m_vat->setObjectName(QStringLiteral("vatValue"));
    vatLine->addWidget(m_vat);
    layout->addWidget(m_vatRow, 2, 0, 1, 3);

    auto* rule = new QFrame;
    rule->setFrameShape(QFrame::HLine);
    layout->addWidget(rule, 3, 0, 1, 3);
    auto* totalLabel = new QLabel(t("total"));
    totalLabel->setStyleSheet(QStringLiteral("font-weight: bold;"));
    layout->addWidget(totalLabel, 4, 0);
    m_total = new QLabel;
    m_total->setObjectName(QStringLiteral("totalValue"));
    m_total->setStyleSheet(QStringLiteral("font-size: 20px; font-weight: bold; color: #10B981;"));
    layout->addWidget(m_total, 4, 1, 1, 2, Qt::AlignRight | Qt::AlignAbsolute);
    m_conversion
        = new CurrencyConversionPreview(m_state->environment().database, [this] { return m_state->environment().tenant(); });
    layout->addWidget(m_conversion, 5, 0, 1, 3, Qt::AlignRight | Qt::AlignAbsolute);
    return card;
}

QWidget* SaleCreateView::buildPaymentSection()
{
    m_payment = new QFrame;
    m_payment->setObjectName(QStringLiteral("paymentSection"));
    m_payment->installEventFilter(this);
    auto* layout = new QVBoxLayout(m_payment);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(fieldLabel(t("paymentMethod")));

    auto* methodRow = new QWidget;
    m_paymentGrid = new QGridLayout(methodRow);
    m_paymentGrid->setContentsMargins(0, 0, 0, 0);
    m_methodButtons = new QWidget;
    auto* buttons = new QHBoxLayout(m_methodButtons);
    buttons->setContentsMargins(0, 0, 0, 0);
    m_cash = new QPushButton(t("cash"));
    m_cash->setObjectName(QStringLiteral("cashButton"));
    m_bank = new QPushButton(t("bank"));
    m_bank->setObjectName(QStringLiteral("bankButton"));
    for (QPushButton* button : {m_cash, m_bank}) {
        button->setCheckable(true);
        buttons->addWidget(button);
    }
    connect(m_cash, &QPushButton::clicked, this, [this] {
        m_state->paymentMethod = QStringLiteral("cash");
        refresh();
    });
    connect(m_bank, &QPushButton::clicked, this, [this] {
        m_state->paymentMethod = QStringLiteral("bank");
        refresh();
    });
    m_received = textField(QString(), t("amountReceived"), true, [this](const QString& text) { m_state->receivedText = text; });
    m_received->setObjectName(QStringLiteral("amountReceived"));

    m_strip = new QWidget;
    m_strip->setObjectName(QStringLiteral("saleSummaryStrip"));
    auto* strip = new QHBoxLayout(m_strip);
    strip->setContentsMargins(0, 0, 0, 0);
    strip->addWidget(sumStat(t("totalQty"), m_statQty));
    strip->addWidget(sumStat(t("totalDiscount"), m_statDiscount));
    m_statTaxBox = sumStat(t("totalTax"), m_statTax);
    strip->addWidget(m_statTaxBox);
    m_statProfitBox = sumStat(t("totalProfit"), m_statProfit);
    strip->addWidget(m_statProfitBox);
    arrangePayment();
    layout->addWidget(methodRow);

    m_bankPicker = new QComboBox;
    m_bankPicker->setObjectName(QStringLiteral("bankPicker"));
    m_bankPicker->setPlaceholderText(t("selectBankAccount") + QStringLiteral("…"));
    connect(m_bankPicker, &QComboBox::activated, this, [this](int index) {
        const QString id = m_bankPicker->itemData(index).toString();
        m_state->bankAccountId = id.isEmpty() ? std::nullopt : std::optional<QString>(id);
        refresh();
    });
    layout->addWidget(m_bankPicker);

    m_changeRow = new QWidget;
    auto* changeLine = new QHBoxLayout(m_changeRow);
    changeLine->setContentsMargins(0, 0, 0, 0);
    changeLine->addWidget(new QLabel(t("change")));
    changeLine->addStretch();
    m_change = new QLabel;
    m_change->setObjectName(QStringLiteral("changeValue"));
    m_change->setStyleSheet(QStringLiteral("font-weight: bold;"));
    changeLine->addWidget(m_change);
    layout->addWidget(m_changeRow);

    m_creditRow = new QWidget;
    auto* creditLine = new QHBoxLayout(m_creditRow);
    creditLine->setContentsMargins(0, 0, 0, 0);
    m_creditMessage = new QLabel;
    m_creditMessage->setObjectName(QStringLiteral("creditMessage"));
    creditLine->addWidget(m_creditMessage);
    creditLine->addStretch();
    m_credit = new QLabel;
    m_credit->setObjectName(QStringLiteral("creditValue"));
    creditLine->addWidget(m_credit);
    layout->addWidget(m_creditRow);
    return m_payment;
}

void SaleCreateView::arrangePayment()
{
    for (QWidget* part : {m_methodButtons, static_cast<QWidget*>(m_received), m_strip})
        m_paymentGrid->removeWidget(part);
    if (m_paymentOneRow) {
        m_paymentGrid->addWidget(m_methodButtons, 0, 0);
        m_paymentGrid->addWidget(m_received, 0, 1);
        m_paymentGrid->addWidget(m_strip, 0, 2);
        m_paymentGrid->setColumnStretch(1, 1);
    } else {
        m_paymentGrid->addWidget(m_methodButtons, 0, 0);
        m_paymentGrid->addWidget(m_received, 1, 0);
        m_paymentGrid->addWidget(m_strip, 2, 0);
        m_paymentGrid->setColumnStretch(1, 0);
    }
}

void SaleCreateView::applyLayouts()
{
    const bool labelled = SaleCreateViewState::servicesAsLabelledButton(window()->width());
    if (labelled != m_servicesLabelled) {
        m_servicesLabelled = labelled;
        m_servicesButton->setVisible(labelled);
        m_servicesIcon->setVisible(!labelled);
    }
    const bool oneRow = SaleCreateViewState::topSectionInOneRow(m_top->width());
    if (oneRow != m_topOneRow) {
        m_topOneRow = oneRow;
        arrangeTopSection();
    }
    const bool paymentRow = SaleCreateViewState::paymentInOneRow(m_payment->width());
    if (paymentRow != m_paymentOneRow) {
        m_paymentOneRow = paymentRow;
        arrangePayment();
    }
}

void SaleCreateView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    applyLayouts();
}

bool SaleCreateView::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize && (watched == m_top || watched == m_payment))
        QTimer::singleShot(0, this, [this] { applyLayouts(); });
    return QWidget::eventFilter(watched, event);
}

QLineEdit* SaleCreateView::productCell(size_t line) const
{
    return m_lineGrid->productCell(line);
}

QLineEdit* SaleCreateView::qtyCell(size_t line) const
{
    return m_lineGrid->qtyCell(line);
}

QLineEdit* SaleCreateView::priceCell(size_t line) const
{
    return m_lineGrid->priceCell(line);
}

QLineEdit* SaleCreateView::taxCell(size_t line) const
{
    return m_lineGrid->taxCell(line);
}

QLineEdit* SaleCreateView::discCell(size_t line) const
{
    return m_lineGrid->discCell(line);
}

void SaleCreateView::rebuildLines()
{
    m_lineGrid->sync();
}

void SaleCreateView::refresh()
{
    SaleCreateViewState& s = *m_state;
    // Entries the state changed by itself take its text; the one being typed in keeps its own.
    const auto follow = [](QLineEdit* field, const QString& text) {
        if (!field->hasFocus() && field->text() != text)
            field->setText(text);
    };
    follow(m_walkInName, s.walkInName);
    follow(m_notes, s.notes);
    follow(m_received, s.receivedText);
    follow(m_discount, s.discountText);
    markChosen(m_walkInButton, s.walkIn);
    markChosen(m_customerButton, !s.walkIn);
    m_customerStack->setCurrentWidget(s.walkIn ? static_cast<QWidget*>(m_walkInName) : m_customerPicker);
    m_newCustomer->setVisible(!s.walkIn);
    QList<PickableAccount> pickable;
    for (const Account& account : s.customers)
        pickable << PickableAccount{account.id, account.name, account.phone, account.type};
    if (pickable != m_shownCustomers) {
        m_shownCustomers = pickable;
        m_customerPicker->setAccounts(pickable, s.customerId);
    } else if (m_customerPicker->value() != s.customerId) {
        m_customerPicker->setValue(s.customerId);
    }
    if (m_currency)
        m_currency->setCurrencyId(s.currencyId);

    const bool taxShown = s.showTaxUi();

    m_subtotal->setText(s.money(s.subtotal()));
    m_discountMode->setText(s.discountIsPercent ? QStringLiteral("%") : QStringLiteral("🏷"));
    m_discountAmount->setText(QStringLiteral("-") + s.money(s.discountAmount()));
    m_vatRow->setVisible(s.taxTotal() > 0.0);
    m_vat->setText(s.money(s.taxTotal()));
    m_total->setText(s.money(s.total()));
    m_conversion->setValue(s.currencyId, s.total());

    markChosen(m_cash, s.paymentMethod == u"cash");
    markChosen(m_bank, s.paymentMethod == u"bank");
    m_bankPicker->setVisible(s.paymentMethod == u"bank");
    if (m_bankPicker->count() != s.bankAccounts.size()) {
        m_bankPicker->clear();
        for (const Account& account : s.bankAccounts)
            m_bankPicker->addItem(account.name, account.id);
    }
    int bankIndex = -1;
    for (int i = 0; i < s.bankAccounts.size(); ++i) {
        if (s.bankAccountId && s.bankAccounts[i].id == *s.bankAccountId)
            bankIndex = i;
    }
    m_bankPicker->setCurrentIndex(bankIndex);

    const double change = s.change();
    const double credit = s.creditDue();
    m_changeRow->setVisible(change > 0.0);
    m_change->setText(s.money(change));
    m_creditRow->setVisible(credit > 0.0 && !(change > 0.0));
    m_credit->setText(s.money(credit));
    if (s.walkIn || !s.customerId) {
        m_creditMessage->setText(s.walkIn ? t("walkInNeedsAmountReceived") : t("onCreditPickCustomer"));
        m_creditMessage->setStyleSheet(QStringLiteral("color: %1;").arg(redCss));
        m_credit->setStyleSheet(QStringLiteral("font-weight: bold; color: %1;").arg(redCss));
    } else {
        m_creditMessage->setText(t("onCredit"));
        m_creditMessage->setStyleSheet(QStringLiteral("color: gray;"));
        m_credit->setStyleSheet(QStringLiteral("font-weight: bold; color: %1;").arg(accentCss));
    }

    m_statQty->setText(quantityText(s.totalQty()));
    m_statDiscount->setText(s.money(s.totalDiscount()));
    m_statTaxBox->setVisible(taxShown);
    m_statTax->setText(s.money(s.taxTotal()));
    const bool profitShown = s.canSeeProfit();
    m_statProfitBox->setVisible(profitShown);
    const double profit = s.totalProfit();
    m_statProfit->setText((profit < 0.0 ? QStringLiteral("-") : QString()) + s.money(std::abs(profit)));
    m_statProfit->setStyleSheet(QStringLiteral("font-weight: bold; color: %1;").arg(profit < 0.0 ? redCss : accentCss));

    // A disabled action lets its key pass: no save while saving, no new customer for a walk-in.
    if (m_shortcuts) {
        m_shortcuts->setHandler(
            QStringLiteral("saveSale"), s.saving ? std::function<void()>() : [this] { save(); });
        m_shortcuts->setHandler(
            QStringLiteral("newCustomer"), s.walkIn ? std::function<void()>() : [this] { m_state->openQuickAddCustomer(); });
    }
    m_create->setEnabled(!s.saving);
    m_create->setText(s.saving ? QStringLiteral("…") : t("createInvoice"));
    m_create->setIcon(s.saving ? QIcon() : style()->standardIcon(QStyle::SP_DialogSaveButton));
    // Centred as one: without it a right-to-left label is set apart from its icon.
    m_create->setStyleSheet(s.saving
                                ? QStringLiteral("background: #6EE7B7; color: #0B1120; text-align: center;")
                                : QStringLiteral("background: #10B981; color: #0B1120; font-weight: bold; text-align: center;"));
}

void SaleCreateView::save()
{
    if (m_state->saving)
        return;
    const QPointer<SaleCreateView> self(this);
    m_state->checkout();
    if (self)
        refresh();
}

void SaleCreateView::focusTarget(SaleCreateViewState::FocusTarget target)
{
    if (target == SaleCreateViewState::FocusTarget::amountReceived) {
        m_received->setFocus(Qt::OtherFocusReason);
        return;
    }
    // After the frame, and only while the editor is shown and still in customer mode.
    QTimer::singleShot(0, this, [this] {
        if (isVisible() && !m_state->walkIn)
            m_customerPicker->setFocus(Qt::OtherFocusReason);
    });
}

void SaleCreateView::taxSwitchChanged()
{
    const bool on = m_state->environment().showTax && m_state->environment().showTax();
    const bool turnedOff = m_lastTaxSwitch && !on;
    m_lastTaxSwitch = on;
    if (turnedOff && !m_state->editHadTax && isVisible()) {
        m_state->clearTaxEntries();
    }
    m_lineGrid->sync();
    refresh();
}
