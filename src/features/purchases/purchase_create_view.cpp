#include "features/purchases/purchase_create_view.h"

#include "base/localization/translate.h"
#include "base/state_node.h"
#include "features/purchases/purchase_line_grid.h"
#include "ui/shell/form_shortcuts.h"
#include "ui/widgets/currency_chip_picker.h"
#include "ui/widgets/hijri_date_line.h"
#include "ui/widgets/searchable_account_dropdown.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleValidator>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QTimer>
#include <QToolButton>

namespace {

const QString successCss = QStringLiteral("#10B981");
const QString dangerCss = QStringLiteral("#EF4444");

QString t(const char* key)
{
    return kv::t(QString::fromLatin1(key));
}

// A small muted label above its field; a required one carries a red " *"; an optional control
// stands at the far end of the label row.
QWidget* labeled(const QString& label, QWidget* field, bool required = false, QWidget* trailing = nullptr)
{
    auto* box = new QWidget;
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    auto* line = new QHBoxLayout;
    line->setContentsMargins(0, 0, 0, 0);
    auto* caption = new QLabel(label);
    caption->setStyleSheet(QStringLiteral("color: gray; font-size: 11px; font-weight: 600;"));
    line->addWidget(caption);
    if (required) {
        auto* star = new QLabel(QStringLiteral(" *"));
        star->setStyleSheet(QStringLiteral("color: %1; font-weight: bold;").arg(dangerCss));
        line->addWidget(star);
    }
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
    button->setStyleSheet(chosen ? QStringLiteral("background: #10B981; color: #0B1120; font-weight: bold; padding: 6px 16px; "
                                                  "border-radius: 14px;")
                                 : QStringLiteral("padding: 6px 16px; border-radius: 14px;"));
}

QWidget* totalRow(const QString& label, QLabel*& value)
{
    auto* row = new QWidget;
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    auto* caption = new QLabel(label);
    caption->setStyleSheet(QStringLiteral("color: gray;"));
    line->addWidget(caption);
    line->addStretch();
    value = new QLabel;
    line->addWidget(value);
    return row;
}

} // namespace

PurchaseCreateView::PurchaseCreateView(PurchasesEnvironment environment, std::optional<PurchaseInvoice> existing,
                                       std::function<void()> onClose, std::function<void(const QString&)> onSaved,
                                       QWidget* parent)
    : QWidget(parent)
    , m_state(std::make_unique<PurchaseCreateViewState>(std::move(environment), std::move(existing)))
    , m_onClose(std::move(onClose))
    , m_onSaved(std::move(onSaved))
{
    setObjectName(QStringLiteral("purchaseCreateView"));
    m_state->context = this;
    m_state->onSaved = [this](const QString& id) {
        if (m_onSaved)
            m_onSaved(id);
    };
    m_state->onChanged = [this] { refresh(); };
    m_state->focusVendor = [this] { focusVendorPicker(); };

    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("purchasePage"));
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(16, 12, 16, 16);
    column->setSpacing(12);
    column->addWidget(buildTitleRow());
    column->addWidget(buildHeader());

    auto* heading = new QHBoxLayout;
    auto* items = new QLabel(t("items"));
    items->setStyleSheet(QStringLiteral("font-weight: 600;"));
    heading->addWidget(items);
    auto* hint = new QLabel(t("purchaseGridHint"));
    hint->setStyleSheet(QStringLiteral("color: gray; font-size: 11px;"));
    heading->addWidget(hint);
    heading->addStretch();
    column->addLayout(heading);

    m_lineGrid = new PurchaseLineGrid(*m_state);
    m_lineGrid->onLinesChanged = [this] { refresh(); };
    column->addWidget(m_lineGrid);

    // The totals stand at the right-hand side in either direction of writing.
    auto* totalsLine = new QHBoxLayout;
    totalsLine->setDirection(QBoxLayout::LeftToRight);
    totalsLine->addStretch();
    totalsLine->addWidget(buildTotalsCard());
    auto* totalsBox = new QWidget;
    totalsBox->setLayoutDirection(Qt::LeftToRight);
    totalsBox->setLayout(totalsLine);
    column->addWidget(totalsBox);
    column->addWidget(buildPaymentSection());

    m_transitNotice = new QLabel(QString::fromUtf8("\U0001F69A ") + t("purchaseInTransitNotice"));
    m_transitNotice->setObjectName(QStringLiteral("transitNotice"));
    m_transitNotice->setStyleSheet(QStringLiteral("color: gray;"));
    m_transitNotice->setWordWrap(true);
    column->addWidget(m_transitNotice);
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

    m_shortcuts = new FormShortcuts({{QStringLiteral("savePurchase"), [this] { save(); }},
                                     {QStringLiteral("newVendor"), [this] { m_state->openQuickAddVendor(); }}},
                                    scroll, this);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_shortcuts);

    const PurchasesEnvironment& env = m_state->environment();
    if (env.showTaxChanged)
        connect(env.showTaxChanged, &StateNode::changed, this, [this] { m_state->taxSwitchChanged(); });
    for (StateNode* node : {env.useBatchChanged, env.useExpiryChanged}) {
        if (node)
            connect(node, &StateNode::changed, this, [this] { m_lineGrid->sync(); });
    }

    try {
        m_state->load();
    } catch (const std::exception&) {
        // The pickers stay empty; the editor takes a purchase once the lists can be read.
    }
    {
        // An edit brings its own date; the field was built before the purchase was read.
        const QSignalBlocker block(m_date);
        m_date->setDate(m_state->date.date());
        m_hijri->setDate(m_state->date);
    }
    m_lineGrid->sync();
    refresh();
}

PurchaseCreateView::~PurchaseCreateView()
{
    // The grid draws the state: it goes while the state is still there.
    delete m_lineGrid;
    m_lineGrid = nullptr;
    m_state->onChanged = nullptr;
    m_state->focusVendor = nullptr;
    m_state->onSaved = nullptr;
    m_state->context = nullptr;
}

QLineEdit* PurchaseCreateView::textField(const QString& hint, bool numeric, const std::function<void(const QString&)>& onEdited)
{
    auto* field = new QLineEdit;
    field->setPlaceholderText(hint);
    if (numeric)
        field->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    connect(field, &QLineEdit::textEdited, this, [this, onEdited](const QString& value) {
        onEdited(value);
        refresh();
    });
    return field;
}

QWidget* PurchaseCreateView::buildTitleRow()
{
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    m_title = new QLabel(m_state->isEdit() ? t("editPurchaseInvoice") : t("newPurchaseInvoice"));
    m_title->setObjectName(QStringLiteral("purchaseTitle"));
    m_title->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: bold;"));
    m_title->setWordWrap(true);
    m_title->setMaximumHeight(m_title->fontMetrics().lineSpacing() * 2 + 8);
    layout->addWidget(m_title, 1);
    auto* print = new QToolButton;
    print->setObjectName(QStringLiteral("printPreviewButton"));
    print->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    print->setToolTip(t("printPreview"));
    connect(print, &QToolButton::clicked, this, [this] { m_state->openPrintPreview(); });
    layout->addWidget(print);
    auto* close = new QToolButton;
    close->setObjectName(QStringLiteral("closeButton"));
    close->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton));
    connect(close, &QToolButton::clicked, this, [this] {
        if (m_onClose)
            m_onClose();
    });
    layout->addWidget(close);
    return row;
}

QWidget* PurchaseCreateView::buildHeader()
{
    m_header = new QFrame;
    m_header->setObjectName(QStringLiteral("purchaseHeader"));
    m_headerGrid = new QGridLayout(m_header);
    m_headerGrid->setContentsMargins(0, 0, 0, 0);
    m_headerGrid->setHorizontalSpacing(12);

    auto* dateBox = new QWidget;
    auto* dateLayout = new QVBoxLayout(dateBox);
    dateLayout->setContentsMargins(0, 0, 0, 0);
    dateLayout->setSpacing(2);
    m_date = new QDateEdit(m_state->date.date());
    m_date->setObjectName(QStringLiteral("purchaseDate"));
    m_date->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    m_date->setCalendarPopup(true);
    m_date->setMinimumDate(QDate(2020, 1, 1));
    m_date->setMaximumDate(QDate(2100, 1, 1));
    connect(m_date, &QDateEdit::dateChanged, this, [this](const QDate& day) {
        if (day == m_state->date.date())
            return;
        m_state->date = QDateTime(day, m_state->date.time());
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

    m_currency
        = new CurrencyChipPicker(m_state->environment().database, m_state->currencyId, [this](const std::optional<QString>& id) {
              m_state->applyCurrency(id, std::nullopt);
              refresh();
          });

    SearchableAccountDropdownOptions options;
    options.hintText = QStringLiteral("— ") + t("selectVendor") + QStringLiteral(" —");
    options.allowClear = false;
    m_vendorPicker = new SearchableAccountDropdown(options);
    m_vendorPicker->setObjectName(QStringLiteral("vendorPicker"));
    m_vendorPicker->setOnChanged([this](const std::optional<QString>& id) {
        m_state->chooseVendor(id);
        m_vendorPicker->setValue(m_state->vendorId);
        refresh();
    });
    auto* newVendor = new QToolButton;
    newVendor->setObjectName(QStringLiteral("newVendorLink"));
    newVendor->setText(QStringLiteral("+ ") + t("new"));
    newVendor->setAutoRaise(true);
    newVendor->setStyleSheet(QStringLiteral("color: %1;").arg(successCss));
    connect(newVendor, &QToolButton::clicked, this, [this] { m_state->openQuickAddVendor(); });

    m_notes = textField(t("anyRemarksHint"), false, [this](const QString& text) { m_state->notes = text; });
    m_notes->setObjectName(QStringLiteral("purchaseNotes"));

    m_headerBlocks = {labeled(t("date"), dateBox), labeled(t("currency"), m_currency),
                      labeled(t("vendor"), m_vendorPicker, true, newVendor), labeled(t("details"), m_notes)};
    arrangeHeader();
    return m_header;
}

void PurchaseCreateView::arrangeHeader()
{
    for (QWidget* block : std::as_const(m_headerBlocks))
        m_headerGrid->removeWidget(block);
    for (int c = 0; c < 6; ++c)
        m_headerGrid->setColumnStretch(c, 0);
    if (m_headerOneRow) {
        const int shares[] = {3, 3, 5, 4};
        for (int i = 0; i < 4; ++i) {
            m_headerGrid->addWidget(m_headerBlocks[i], 0, i, Qt::AlignTop);
            m_headerGrid->setColumnStretch(i, shares[i]);
        }
        return;
    }
    // Date and currency side by side; vendor and details below, two shares to one.
    m_headerGrid->addWidget(m_headerBlocks[0], 0, 0, 1, 3, Qt::AlignTop);
    m_headerGrid->addWidget(m_headerBlocks[1], 0, 3, 1, 3, Qt::AlignTop);
    m_headerGrid->addWidget(m_headerBlocks[2], 1, 0, 1, 4, Qt::AlignTop);
    m_headerGrid->addWidget(m_headerBlocks[3], 1, 4, 1, 2, Qt::AlignTop);
    for (int c = 0; c < 6; ++c)
        m_headerGrid->setColumnStretch(c, 1);
}

QWidget* PurchaseCreateView::buildTotalsCard()
{
    auto* card = new QFrame;
    card->setObjectName(QStringLiteral("totalsCard"));
    card->setFrameShape(QFrame::StyledPanel);
    card->setMaximumWidth(380);
    card->setMinimumWidth(300);
    card->setLayoutDirection(layoutDirection());
    auto* layout = new QVBoxLayout(card);

    auto* subtotalRow = totalRow(t("subtotal"), m_subtotal);
    m_subtotal->setObjectName(QStringLiteral("subtotalValue"));
    layout->addWidget(subtotalRow);

    auto* discountLine = new QHBoxLayout;
    auto* discountLabel = new QLabel(t("invoiceDiscount"));
    discountLabel->setStyleSheet(QStringLiteral("color: gray;"));
    discountLine->addWidget(discountLabel);
    m_discountMode = new QToolButton;
    m_discountMode->setObjectName(QStringLiteral("discountModeToggle"));
    connect(m_discountMode, &QToolButton::clicked, this, [this] {
        m_state->discountIsPercent = !m_state->discountIsPercent;
        refresh();
    });
    discountLine->addWidget(m_discountMode);
    discountLine->addStretch();
    m_discountAmount = new QLabel;
    m_discountAmount->setObjectName(QStringLiteral("discountValue"));
    discountLine->addWidget(m_discountAmount);
    m_discount = textField(QStringLiteral("0"), true, [this](const QString& text) { m_state->discountText = text; });
    m_discount->setObjectName(QStringLiteral("invoiceDiscountField"));
    m_discount->setMaximumWidth(80);
    discountLine->addWidget(m_discount);
    layout->addLayout(discountLine);

    m_vatRow = totalRow(t("vat"), m_vat);
    m_vatRow->setObjectName(QStringLiteral("vatRow"));
    layout->addWidget(m_vatRow);

    auto* rule = new QFrame;
    rule->setFrameShape(QFrame::HLine);
    layout->addWidget(rule);
    auto* totalLine = new QHBoxLayout;
    auto* totalLabel = new QLabel(t("total"));
    totalLabel->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: bold;"));
    totalLine->addWidget(totalLabel);
    totalLine->addStretch();
    m_total = new QLabel;
    m_total->setObjectName(QStringLiteral("totalValue"));
    m_total->setStyleSheet(QStringLiteral("font-size: 20px; font-weight: bold; color: %1;").arg(successCss));
    totalLine->addWidget(m_total);
    layout->addLayout(totalLine);
    m_conversion
        = new CurrencyConversionPreview(m_state->environment().database, [this] { return m_state->environment().tenant(); });
    layout->addWidget(m_conversion, 0, Qt::AlignTrailing);
    return card;
}

QWidget* PurchaseCreateView::buildPaymentSection()
{
    auto* section = new QFrame;
    section->setObjectName(QStringLiteral("paymentSection"));
    auto* layout = new QVBoxLayout(section);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* caption = new QLabel(t("paymentMethod"));
    caption->setStyleSheet(QStringLiteral("font-weight: 600;"));
    layout->addWidget(caption);

    auto* methodRow = new QHBoxLayout;
    m_cash = new QPushButton(t("cash"));
    m_cash->setObjectName(QStringLiteral("cashButton"));
    m_bank = new QPushButton(t("bank"));
    m_bank->setObjectName(QStringLiteral("bankButton"));
    for (QPushButton* button : {m_cash, m_bank}) {
        button->setCheckable(true);
        methodRow->addWidget(button);
    }
    connect(m_cash, &QPushButton::clicked, this, [this] {
        m_state->payMethod = QStringLiteral("cash");
        refresh();
    });
    connect(m_bank, &QPushButton::clicked, this, [this] {
        m_state->payMethod = QStringLiteral("bank");
        refresh();
    });
    m_paid = textField(t("amountPaid"), true, [this](const QString& text) { m_state->paidText = text; });
    m_paid->setObjectName(QStringLiteral("amountPaid"));
    methodRow->addWidget(m_paid, 1);
    layout->addLayout(methodRow);

    m_bankPicker = new QComboBox;
    m_bankPicker->setObjectName(QStringLiteral("bankPicker"));
    m_bankPicker->setPlaceholderText(t("selectBankAccount") + QStringLiteral("…"));
    connect(m_bankPicker, &QComboBox::activated, this, [this](int index) {
        const QString id = m_bankPicker->itemData(index).toString();
        m_state->bankAccountId = id.isEmpty() ? std::nullopt : std::optional<QString>(id);
        refresh();
    });
    layout->addWidget(m_bankPicker);

    m_changeRow = totalRow(t("change"), m_change);
    m_changeRow->setObjectName(QStringLiteral("changeRow"));
    m_change->setObjectName(QStringLiteral("changeValue"));
    layout->addWidget(m_changeRow);

    m_creditRow = new QWidget;
    m_creditRow->setObjectName(QStringLiteral("creditRow"));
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
    return section;
}

void PurchaseCreateView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const bool oneRow = PurchaseCreateViewState::topSectionInOneRow(width() - 32);
    if (oneRow != m_headerOneRow) {
        m_headerOneRow = oneRow;
        arrangeHeader();
    }
}

void PurchaseCreateView::refresh()
{
    PurchaseCreateViewState& s = *m_state;
    // Entries the state changed by itself take its text; the one being typed in keeps its own.
    const auto follow = [](QLineEdit* field, const QString& text) {
        if (!field->hasFocus() && field->text() != text)
            field->setText(text);
    };
    follow(m_notes, s.notes);
    follow(m_paid, s.paidText);
    follow(m_discount, s.discountText);
    QList<PickableAccount> pickable;
    for (const Account& account : std::as_const(s.vendors))
        pickable << PickableAccount{account.id, account.name, account.phone, account.type};
    if (pickable != m_shownVendors) {
        m_shownVendors = pickable;
        m_vendorPicker->setAccounts(pickable, s.vendorId);
    } else if (m_vendorPicker->value() != s.vendorId) {
        m_vendorPicker->setValue(s.vendorId);
    }
    m_currency->setCurrencyId(s.currencyId);
    if (m_date->date() != s.date.date()) {
        const QSignalBlocker block(m_date);
        m_date->setDate(s.date.date());
        m_hijri->setDate(s.date);
    }

    m_subtotal->setText(s.money(s.subtotal()));
    m_discountMode->setText(s.discountIsPercent ? QStringLiteral("%") : QString::fromUtf8("\U0001F3F7"));
    m_discountAmount->setText(QStringLiteral("-") + s.money(s.discountAmount()));
    m_vatRow->setVisible(s.taxTotal() > 0.0);
    m_vat->setText(s.money(s.taxTotal()));
    m_total->setText(s.money(s.total()));
    m_conversion->setValue(s.currencyId, s.total());

    markChosen(m_cash, s.payMethod == u"cash");
    markChosen(m_bank, s.payMethod == u"bank");
    m_bankPicker->setVisible(s.payMethod == u"bank");
    if (m_bankPicker->count() != s.bankAccounts.size()) {
        m_bankPicker->clear();
        for (const Account& account : std::as_const(s.bankAccounts))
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
    m_creditRow->setVisible(credit > 0.0);
    m_credit->setText(s.money(credit));
    const bool noVendor = !s.vendorId;
    m_creditMessage->setText(noVendor ? t("onCreditPickVendor") : t("onCredit"));
    m_creditMessage->setStyleSheet(noVendor ? QStringLiteral("color: %1;").arg(dangerCss) : QStringLiteral("color: gray;"));
    m_credit->setStyleSheet(QStringLiteral("font-weight: bold; color: %1;").arg(noVendor ? dangerCss : successCss));

    m_transitNotice->setVisible(!s.isEdit() && !s.receiveNow);
    // A blocked action lets its key pass: no second save while one runs.
    m_shortcuts->setHandler(
        QStringLiteral("savePurchase"), s.saving ? std::function<void()>() : [this] { save(); });
    m_create->setEnabled(!s.saving);
    const QString label = s.isEdit() ? t("updateInvoice") : (s.receiveNow ? t("createInvoice") : t("saveAsInTransit"));
    m_create->setText(s.saving ? QStringLiteral("…") : label);
    m_create->setIcon(s.saving ? QIcon() : style()->standardIcon(QStyle::SP_DialogSaveButton));
    m_create->setStyleSheet(s.saving
                                ? QStringLiteral("background: #6EE7B7; color: white; text-align: center;")
                                : QStringLiteral("background: #10B981; color: #0B1120; font-weight: bold; text-align: center;"));
}

void PurchaseCreateView::save()
{
    if (m_state->saving)
        return;
    const QPointer<PurchaseCreateView> self(this);
    m_state->checkout();
    if (self)
        refresh();
}

void PurchaseCreateView::focusVendorPicker()
{
    // After the frame, and only while the editor is shown.
    QTimer::singleShot(0, this, [this] {
        if (isVisible())
            m_vendorPicker->setFocus(Qt::OtherFocusReason);
    });
}
