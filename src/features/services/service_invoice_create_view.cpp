/*
 * Builds the widgets of the service invoice editor around a ServiceInvoiceCreateViewState, which
 * holds the entered values and does the loading, the figures and the saving. The constructor lays
 * out header, lines and payment once, draws them, and leaves the reading of the lists to the next
 * turn of the event loop. Clicks and picks write into the state, mostly followed by refresh(), and
 * drawOwn() copies the state back into the widgets, so the state is what counts when the two
 * differ. The destructor cuts the state's callbacks before the widgets go.
 */
#include "features/services/service_invoice_create_view.h"

#include "base/localization/translate.h"
#include "features/services/service_line_grid.h"
#include "ui/theme/palette.h"
#include "ui/theme/theme_colors.h"
#include "ui/widgets/currency_chip_picker.h"
#include "ui/widgets/depot_form.h"
#include "ui/widgets/hr_date_field.h"
#include "ui/widgets/hr_field_grid.h"
#include "ui/widgets/searchable_account_dropdown.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QToolButton>

#include <utility>

namespace {

// The underscore keeps this apart from QObject::tr, which a plain tr() inside the view's methods
// would find first. Keys must be Latin-1 text.
QString tr_(const char* key)
{
    return kv::t(QString::fromLatin1(key));
}

DocumentEditorLook serviceInvoiceLook()
{
    // The mode buttons: 40 high, the chosen one filled green with white text.
    DocumentEditorLook look;
    look.chosenCss = themedSheet(QStringLiteral("background: @accent; color: white; font-weight: bold; min-height: 40px; "
                                                "padding: 0 16px; border-radius: 8px;"));
    // This sheet has no @ names to replace: its colours come from Qt's palette(), so it skips
    // themedSheet.
    look.unchosenCss = QStringLiteral("background: transparent; color: palette(window-text); border: 1px solid palette(mid); "
                                      "min-height: 40px; padding: 0 16px; border-radius: 8px;");
    look.savingCss = themedSheet(QStringLiteral("background: @accentTint; color: white;"));
    return look;
}

// Returns the row and hands the value label back through the pointer reference, overwriting what
// the caller's pointer held. The layout makes the row the label's owner; the row itself has no
// parent until the caller adds it to a layout.
QWidget* serviceTotalRow(const QString& label, QLabel*& value, bool bold)
{
    auto* row = new QWidget;
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    auto* caption = new QLabel(label);
    caption->setStyleSheet(bold ? QStringLiteral("font-weight: bold;") : QStringLiteral("color: gray;"));
    line->addWidget(caption);
    line->addStretch();
    value = new QLabel;
    if (bold)
        value->setStyleSheet(QStringLiteral("font-weight: bold;"));
    line->addWidget(value);
    return row;
}

// Keeps four fields of each account. drawOwn() compares these rows with the ones last shown, so a
// change to any other account field does not refill a picker.
QList<PickableAccount> pickable(const QList<Account>& accounts)
{
    QList<PickableAccount> rows;
    for (const Account& account : accounts)
        rows << PickableAccount{account.id, account.name, account.phone, account.type};
    return rows;
}

} // namespace

ServiceInvoiceCreateView::ServiceInvoiceCreateView(ServicesEnvironment environment, std::optional<ServiceInvoice> existing,
                                                   std::function<void(bool)> onClosed, bool ownTitle, QWidget* parent)
    : DocumentEditorView(serviceInvoiceLook(), {}, {}, parent)
    , m_state(std::make_unique<ServiceInvoiceCreateViewState>(std::move(environment), std::move(existing)))
{
    setObjectName(QStringLiteral("serviceInvoiceCreateView"));
    // Closing the page takes the same path as the form's cancel button.
    m_onClose = [this] { m_state->cancelEdit(); };
    // The base constructor runs before m_state exists, so the state is handed to the base here and
    // not through its arguments.
    attach(*m_state);
    m_state->onClosed = std::move(onClosed);
    // m_paid is read when the callback runs, because buildPayment() creates it only later in this
    // constructor. The zero timer moves the focus after the current event handler has finished,
    // and the guarded pointer covers a field destroyed in between.
    m_state->focusReceived = [this] {
        QTimer::singleShot(0, m_paid, [field = QPointer<QLineEdit>(m_paid)] {
            if (field)
                field->setFocus(Qt::OtherFocusReason);
        });
    };

    QVBoxLayout* column = pageColumn(QStringLiteral("serviceInvoicePage"));
    // Must be settled before buildPayment(), which reads it to decide whether the print button
    // goes beside the save button.
    m_titled = m_state->isEdit() && ownTitle;
    if (m_titled)
        column->addWidget(buildTitleRow(tr_("edit") + QStringLiteral(" · ") + m_state->existing()->invoiceNumber,
                                        QStringLiteral("serviceInvoiceTitle")));
    auto* card = new DepotFormCard;
    card->setObjectName(QStringLiteral("serviceInvoiceCard"));
    card->content()->addWidget(buildHeader());
    card->content()->addWidget(buildLines());
    auto* rule = new QFrame;
    rule->setFrameShape(QFrame::HLine);
    card->content()->addWidget(rule);
    card->content()->addWidget(buildPayment());
    column->addWidget(card);
    column->addStretch();
    setPage(column->parentWidget(), {});

    // A first draw from the state's initial values, so the page is filled in before anything is
    // read.
    refresh();
    // The lists are read after the first frame, and again for each next invoice.
    QTimer::singleShot(0, this, [self = QPointer<ServiceInvoiceCreateView>(this)] {
        if (!self)
            return;
        try {
            self->m_state->_load();
        } catch (const std::exception&) {
            // The pickers stay empty; nothing was read to show.
        }
        // Reached after a failed load as well, so the page is redrawn either way. The pointer is
        // tested again because it turns null if the view was destroyed while loading.
        if (self) {
            self->m_dateField->setValue(self->m_state->date);
            self->refresh();
        }
    });
}

ServiceInvoiceCreateView::~ServiceInvoiceCreateView()
{
    // Both callbacks are dropped before dispose(), so nothing the state still does can call into a
    // view that is being destroyed.
    m_state->focusReceived = nullptr;
    m_state->onClosed = nullptr;
    m_state->dispose();
    // The grid works on *m_state, and that member is destroyed before QWidget deletes its
    // children. The grid is therefore given up while the state still exists, with m_lineGrid
    // already null when detach() runs.
    detach(std::exchange(m_lineGrid, nullptr));
}

QWidget* ServiceInvoiceCreateView::buildHeader()
{
    m_number = new QLineEdit;
    m_number->setObjectName(QStringLiteral("serviceInvoiceNumber"));
    // Display only: drawOwn() fills it from the state's numberShown.
    m_number->setEnabled(false);
    // A pick that returns nothing (the field cannot be cleared) keeps the date; a picked day keeps
    // the time of day the invoice had.
    HrDateField::Options dateOptions;
    dateOptions.picker = m_state->environment().pickDay;
    dateOptions.hijriPicker = m_state->environment().pickHijriDay;
    m_dateField = new HrDateField(
        m_state->date,
        [this](const std::optional<QDateTime>& picked) {
            if (!picked)
                return;
            // State and field are set together, so the next drawOwn() finds them equal and leaves
            // the field alone.
            m_state->date = *picked;
            m_dateField->setValue(m_state->date);
        },
        dateOptions);
    m_dateField->setObjectName(QStringLiteral("serviceInvoiceDate"));
    QWidget* dateBox = m_dateField;
    // Has to come before the field grid at the end, which places m_currency. The same holds for
    // buildPartyPicker() with m_partyPicker and buildNotes() with m_notes.
    buildCurrencyPicker();

    auto* modes = new QWidget;
    auto* modeLine = new QHBoxLayout(modes);
    modeLine->setContentsMargins(0, 0, 0, 0);
    m_walkIn = new QPushButton(tr_("walkIn"));
    m_walkIn->setObjectName(QStringLiteral("walkInModeButton"));
    m_customerMode = new QPushButton(tr_("customer"));
    m_customerMode->setObjectName(QStringLiteral("customerModeButton"));
    // Equal stretch gives both modes the same share of the width. The buttons are not checkable;
    // which one looks chosen is set by markChosen() in drawOwn().
    for (QPushButton* button : {m_walkIn, m_customerMode})
        modeLine->addWidget(button, 1);
    connect(m_walkIn, &QPushButton::clicked, this, [this] {
        m_state->setWalkIn(true);
        refresh();
    });
    connect(m_customerMode, &QPushButton::clicked, this, [this] {
        m_state->setWalkIn(false);
        refresh();
    });

    SearchableAccountDropdownOptions options;
    options.hintText = QStringLiteral("— ") + tr_("selectCustomerDash") + QStringLiteral(" —");
    options.allowClear = true;
    options.clearLabel = QStringLiteral("— ") + tr_("none") + QStringLiteral(" —");
    buildPartyPicker(options, QStringLiteral("serviceCustomerPicker"),
                     [this](const std::optional<QString>& id) { m_state->chooseCustomer(id); });
    m_walkInField = new QLineEdit(tr_("walkIn"));
    m_walkInField->setObjectName(QStringLiteral("walkInField"));
    m_walkInField->setEnabled(false);
    // Picker and walk-in field share one box, and drawOwn() shows exactly one of them: the
    // disabled field while walkIn is true, the picker otherwise.
    auto* customerBox = new QWidget;
    auto* customerLine = new QVBoxLayout(customerBox);
    customerLine->setContentsMargins(0, 0, 0, 0);
    customerLine->addWidget(m_partyPicker);
    customerLine->addWidget(m_walkInField);
    buildNotes(tr_("anyRemarks"), QStringLiteral("serviceInvoiceNotes"));

    // The numbers beside the fields add up to the 4 passed at the end, twice: 1+1+1+1 for number,
    // date, currency and mode, then 2+2 for customer and details.
    return new HrFieldGrid({{new DepotLabeled(tr_("invoiceNumber"), false, m_number), 1},
                            {new DepotLabeled(tr_("date"), true, dateBox), 1},
                            {new DepotLabeled(tr_("currency"), false, m_currency), 1},
                            {new DepotLabeled(tr_("saleMode"), false, modes), 1},
                            {new DepotLabeled(tr_("customer"), true, customerBox), 2},
                            {new DepotLabeled(tr_("details"), false, m_notes), 2}},
                           4, 260);
}

QWidget* ServiceInvoiceCreateView::buildLines()
{
    auto* block = new QWidget;
    auto* layout = new QVBoxLayout(block);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* heading = new QHBoxLayout;
    auto* caption = new QLabel(tr_("services"));
    caption->setStyleSheet(QStringLiteral("font-weight: 600;"));
    heading->addWidget(caption);
    auto* hint = new QLabel(tr_("serviceInvoiceLinesHint"));
    hint->setStyleSheet(themedSheet(QStringLiteral("color: gray; font-size: @fontCaption;")));
    hint->setWordWrap(true);
    heading->addWidget(hint, 1);
    layout->addLayout(heading);

    // The grid edits the lines of the same state object directly, without a copy. onLinesChanged
    // is how the view learns of an edit and redraws the totals.
    m_lineGrid = new ServiceLineGrid(*m_state);
    m_lineGrid->onLinesChanged = [this] { refresh(); };
    layout->addWidget(m_lineGrid);

    m_addLine = new QPushButton(QStringLiteral("+ ") + tr_("addLine"));
    m_addLine->setObjectName(QStringLiteral("addLineButton"));
    connect(m_addLine, &QPushButton::clicked, this, [this] {
        m_state->_addLine();
        refresh();
    });
    layout->addWidget(m_addLine, 0, Qt::AlignLeading);
    return block;
}

QWidget* ServiceInvoiceCreateView::buildPayment()
{
    auto* block = new QWidget;
    block->setObjectName(QStringLiteral("paymentSection"));
    auto* layout = new QVBoxLayout(block);
    layout->setContentsMargins(0, 0, 0, 0);

    auto* methods = new QWidget;
    auto* methodLine = new QHBoxLayout(methods);
    methodLine->setContentsMargins(0, 0, 0, 0);
    buildMethodButtons(methodLine);

    SearchableAccountDropdownOptions bankOptions;
    bankOptions.hintText = tr_("selectBankAccount");
    bankOptions.allowClear = true;
    bankOptions.clearLabel = QStringLiteral("— ") + tr_("none") + QStringLiteral(" —");
    m_bankAccounts = new SearchableAccountDropdown(bankOptions);
    m_bankAccounts->setObjectName(QStringLiteral("serviceBankPicker"));
    // Picking the clear entry is meant to leave the state without a bank account, which is why the
    // id is optional.
    m_bankAccounts->setOnChanged([this](std::optional<QString> id) {
        m_state->bankAccountId = std::move(id);
        refresh();
    });
    // Copied after the clear settings were filled in, so both pickers offer the same empty choice
    // and differ only in their hint.
    SearchableAccountDropdownOptions cashOptions = bankOptions;
    cashOptions.hintText = tr_("cash");
    m_cashPicker = new SearchableAccountDropdown(cashOptions);
    m_cashPicker->setObjectName(QStringLiteral("serviceCashPicker"));
    m_cashPicker->setOnChanged([this](std::optional<QString> id) {
        m_state->cashAccountId = std::move(id);
        refresh();
    });
    m_bankBlock = new DepotLabeled(tr_("selectBankAccount"), false, m_bankAccounts);
    m_cashBlock = new DepotLabeled(tr_("cash"), false, m_cashPicker);
    // Both account blocks sit in one cell of the field grid; drawOwn() shows the one that fits the
    // payment method.
    auto* accountBox = new QWidget;
    auto* accountLine = new QVBoxLayout(accountBox);
    accountLine->setContentsMargins(0, 0, 0, 0);
    accountLine->addWidget(m_bankBlock);
    accountLine->addWidget(m_cashBlock);

    buildPaidField(QStringLiteral("0.00"), QStringLiteral("amountReceived"), Entry::number);
    layout->addWidget(new HrFieldGrid({{new DepotLabeled(tr_("paymentMethod"), false, methods), 1},
                                       {accountBox, 1},
                                       {new DepotLabeled(tr_("amountReceived"), false, m_paid), 1}},
                                      3, 260));

    // The invoice discount of the base is no part of a service invoice: built for the shared
    // redraw, never shown.
    buildDiscountParts(Entry::number);
    for (QWidget* part : QList<QWidget*>{m_discountMode, m_discountAmount, m_discount})
        part->hide();

    auto* totals = new QWidget;
    auto* totalsLayout = new QVBoxLayout(totals);
    totalsLayout->setContentsMargins(0, 0, 0, 0);
    // The call assigns m_subtotal, so the object name can be set only after it. The tax row works
    // the same way with m_vat.
    totalsLayout->addWidget(serviceTotalRow(tr_("subtotal"), m_subtotal, false));
    m_subtotal->setObjectName(QStringLiteral("subtotalValue"));
    m_vatRow = serviceTotalRow(tr_("tax"), m_vat, false);
    m_vatRow->setObjectName(QStringLiteral("taxRow"));
    totalsLayout->addWidget(m_vatRow);
    buildTotalParts();
    auto* totalLine = new QHBoxLayout;
    auto* totalLabel = new QLabel(tr_("total"));
    totalLabel->setStyleSheet(QStringLiteral("font-weight: bold;"));
    totalLine->addWidget(totalLabel);
    totalLine->addStretch();
    totalLine->addWidget(m_total);
    totalsLayout->addLayout(totalLine);
    totalsLayout->addWidget(m_conversion, 0, Qt::AlignTrailing);
    QLabel* change = nullptr;
    m_changeRow = serviceTotalRow(tr_("change"), change, false);
    m_change = change;
    m_changeRow->setObjectName(QStringLiteral("changeRow"));
    totalsLayout->addWidget(m_changeRow);
    totalsLayout->addWidget(buildCreditRow());
    // The hidden discount parts still go into the layout, which gives them a parent that deletes
    // them. Having been hidden explicitly, they are not shown by being added.
    for (QWidget* part : QList<QWidget*>{m_discountMode, m_discountAmount, m_discount})
        totalsLayout->addWidget(part);
    layout->addWidget(totals);
    // The base's own bank picker is built but kept out of sight; m_bankAccounts takes its place
    // here.
    buildBankPicker()->hide();
    layout->addWidget(m_bankPicker);

    // The form's save and, while editing, its cancel.
    std::function<void()> cancel;
    // For a new invoice the function stays empty, and only an edit passes a cancel action to the
    // form.
    if (m_state->isEdit())
        cancel = [this] { m_state->cancelEdit(); };
    auto* saveCancel = new DepotSaveCancel(
        false, [this] { save(); }, std::move(cancel), createLabel());
    m_create = saveCancel->saveButton();
    m_create->setObjectName(QStringLiteral("saveServiceInvoiceButton"));
    // The invoice as it stands, saved or not, in the print preview; an edit with its own title
    // bar has the button there.
    if (!m_titled) {
        auto* line = new QHBoxLayout;
        line->setContentsMargins(0, 0, 0, 0);
        m_draftPrint = new QToolButton;
        m_draftPrint->setObjectName(QStringLiteral("printPreviewButton"));
        m_draftPrint->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        m_draftPrint->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
        m_draftPrint->setText(tr_("printPreview"));
        connect(m_draftPrint, &QToolButton::clicked, this, [this] { m_state->openPrintPreview(); });
        line->addWidget(m_draftPrint, 0, Qt::AlignBottom);
        line->addWidget(saveCancel, 1);
        layout->addLayout(line);
    } else {
        layout->addWidget(saveCancel);
    }
    return block;
}

void ServiceInvoiceCreateView::drawOwn()
{
    const ServiceInvoiceCreateViewState& s = *m_state;
    // Written only on a difference, so a redraw does not reset a field that already shows the
    // right date.
    if (m_dateField->value() != std::optional<QDateTime>(s.date))
        m_dateField->setValue(s.date);
    m_number->setText(s.numberShown);
    markChosen(m_walkIn, s.walkIn);
    markChosen(m_customerMode, !s.walkIn);
    m_partyPicker->setVisible(!s.walkIn);
    m_walkInField->setVisible(s.walkIn);
    m_total->setText(s.money(s.total()));
    m_subtotal->setText(s.money(s.subtotal()));

    // Any method other than "bank" counts as cash: "bank" shows the bank block, while "cash" or an
    // unknown text shows the cash block.
    const bool bank = s.paymentMethod == u"bank";
    m_bankPicker->hide();
    m_bankBlock->setVisible(bank);
    m_cashBlock->setVisible(!bank);
    const QList<PickableAccount> banks = pickable(s.bankAccounts);
    // The list is handed over only when its rows changed, together with the selection. With the
    // same rows and a selection going from account A to B, only setValue() runs; with both
    // unchanged, the picker is not touched.
    if (banks != m_shownBanks) {
        m_shownBanks = banks;
        m_bankAccounts->setAccounts(banks, s.bankAccountId);
    } else if (m_bankAccounts->value() != s.bankAccountId) {
        m_bankAccounts->setValue(s.bankAccountId);
    }
    // Compared against its own remembered list, so a change to the bank accounts does not refill
    // the cash picker.
    const QList<PickableAccount> cash = pickable(s.cashAccounts);
    if (cash != m_shownCash) {
        m_shownCash = cash;
        m_cashPicker->setAccounts(cash, s.cashAccountId);
    } else if (m_cashPicker->value() != s.cashAccountId) {
        m_cashPicker->setValue(s.cashAccountId);
    }

    const QString danger = cssHex(tone::danger);
    // One flag colours both parts: with a warning the message and the credit amount are in the
    // danger colour, without one the message is gray and the amount in the success colour.
    const bool warning = s.creditIsWarning();
    m_creditMessage->setText(s.creditText());
    m_creditMessage->setStyleSheet(warning ? QStringLiteral("color: %1;").arg(danger) : QStringLiteral("color: gray;"));
    m_credit->setStyleSheet(QStringLiteral("font-weight: bold; color: %1;").arg(warning ? danger : cssHex(tone::success)));
    // No line can be added with this button while a save is running.
    m_addLine->setEnabled(!s.saving);
}

// Uses the same isEdit() test that decides on the cancel button, so "update" appears together with
// a cancel action and "save" without one.
QString ServiceInvoiceCreateView::createLabel() const
{
    return m_state->isEdit() ? tr_("update") : tr_("save");
}
