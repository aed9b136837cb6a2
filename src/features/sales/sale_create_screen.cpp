/*
 * Builds the sale editor's page on top of DocumentEditorView and ties its widgets to a
 * SaleCreateViewState. The constructor creates the sections, loads the data and only then draws;
 * later, handlers write into the state and ask for a refresh(). drawOwn() goes the other way and
 * copies the state into the widgets made here. The line cells belong to a SaleLineGrid, which is
 * given the same state and reports edits through onLinesChanged. Width changes end in
 * applyLayouts(), which switches sections between one row and several.
 */
#include "features/sales/sale_create_screen.h"
#include "ui/theme/theme_colors.h"

#include "features/sales/sale_line_grid.h"

#include "base/localization/translate.h"
#include "base/state_node.h"
#include "ui/widgets/currency_chip_picker.h"
#include "ui/widgets/searchable_account_dropdown.h"

#include <QDateEdit>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {
namespace sale_create_screen {

const QString accentCss = themedSheet(QStringLiteral("@accent"));
const QString redCss = cssHex(tone::danger);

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
    // The widgets start without a parent; adding them to the layouts hands them to box, which in
    // turn gets its parent from the layout it is put in.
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
    // Takes up spare height, so a field in a taller row stays right under its label.
    layout->addStretch();
    return box;
}

// A free function, because the result goes to the base class constructor, before any member of the
// view exists.
DocumentEditorLook saleLook()
{
    DocumentEditorLook look;
    look.chosenCss = themedSheet(QStringLiteral("background: @accent; color: @onAccent; font-weight: bold; padding: 6px;"));
    // The choice not taken is outlined, so the chosen one reads as chosen in either theme.
    look.unchosenCss = QStringLiteral(
        "background: transparent; color: palette(window-text); border: 1px solid palette(dark); padding: 6px;");
    look.savingCss = themedSheet(QStringLiteral("background: @accentTint; color: @onAccent; text-align: center;"));
    return look;
}

// Whole numbers show no decimals, others two: 3.0 gives "3" and 2.5 gives "2.50". The tolerance
// absorbs the rounding that sums of doubles leave behind, so 2.9999999999 also reads "3".
QString quantityText(double value)
{
    const bool whole = std::abs(value - std::round(value)) < 1e-9;
    return QString::number(value, 'f', whole ? 0 : 2);
}

// Gives back two widgets: the box as the result, to be placed or hidden with its caption, and the
// value label through the reference, for drawOwn() to fill.
QWidget* sumStat(const QString& label, QLabel*& value)
{
    auto* box = new QWidget;
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(6, 0, 6, 0);
    layout->setSpacing(0);
    auto* caption = new QLabel(label.toUpper());
    caption->setAlignment(Qt::AlignRight);
    caption->setStyleSheet(themedSheet(QStringLiteral("font-size: @fontBadge;")));
    value = new QLabel;
    value->setAlignment(Qt::AlignRight);
    value->setStyleSheet(QStringLiteral("font-weight: bold;"));
    layout->addWidget(caption);
    layout->addWidget(value);
    return box;
}

} // namespace sale_create_screen
} // namespace

// The order matters: the state is attached before the sections are built, since their builders
// read it, and the data is loaded only when the widgets that show it exist.
SaleCreateView::SaleCreateView(SalesEnvironment environment, std::optional<SalesInvoice> invoice, std::function<void()> onClose,
                               std::function<void(const QString&)> onSaved, QWidget* parent)
    : DocumentEditorView(sale_create_screen::saleLook(), std::move(onClose), std::move(onSaved), parent)
    , m_state(std::make_unique<SaleCreateViewState>(std::move(environment), std::move(invoice)))
{
    using namespace sale_create_screen;
    setObjectName(QStringLiteral("saleCreateView"));
    attach(*m_state);
    // The state asks for focus through this callback. It captures the view, which is why the
    // destructor clears it.
    m_state->requestFocus = [this](SaleCreateViewState::FocusTarget target) { focusTarget(target); };

    QVBoxLayout* column = pageColumn(QStringLiteral("salePage"));
    column->addWidget(buildHeader());
    column->addWidget(buildTopSection());
    column->addLayout(buildItemsHeading(t("saleItemsHint")));

    m_lineGrid = new SaleLineGrid(*m_state);
    // Subtotal, total and notices depend on the lines, so an edit in the grid redraws the rest of
    // the page.
    m_lineGrid->onLinesChanged = [this] { refresh(); };
    column->addWidget(m_lineGrid);
    m_belowCost = new QLabel;
    m_belowCost->setObjectName(QStringLiteral("belowCostNotice"));
    m_belowCost->setWordWrap(true);
    m_belowCost->setStyleSheet(themedSheet(QStringLiteral("color: @danger; font-size: @fontCaption;")));
    // Takes no room until drawOwn() has a notice to show.
    m_belowCost->hide();
    column->addWidget(m_belowCost);

    auto* totalsLine = new QHBoxLayout;
    totalsLine->addStretch();
    totalsLine->addWidget(buildTotalsCard());
    column->addLayout(totalsLine);
    column->addWidget(buildPaymentSection());
    column->addWidget(buildCreateButton());
    column->addStretch();

    // Both keys start out with a handler; drawOwn() withdraws and restores them as the state
    // changes.
    FormShortcuts::Actions actions;
    actions.append({QStringLiteral("saveSale"), [this] { save(); }});
    actions.append({QStringLiteral("newCustomer"), [this] { m_state->openQuickAddCustomer(); }});
    setPage(column->parentWidget(), actions);

    // Either notifier may be absent; the editor then does not follow that switch while it is open.
    if (m_state->environment().showTaxChanged)
        connect(m_state->environment().showTaxChanged, &StateNode::changed, this, [this] { taxSwitchChanged(); });
    if (m_state->environment().useBatchChanged)
        connect(m_state->environment().useBatchChanged, &StateNode::changed, this, [this] { rebuildLines(); });
    // The first value for taxSwitchChanged() to compare with. A missing callback counts as off.
    m_lastTaxSwitch = m_state->environment().showTax && m_state->environment().showTax();

    try {
        m_state->load();
    } catch (const std::exception&) {
        // The lists stay empty; the editor still takes a sale once they can be read.
    }
    m_walkInName->setText(m_state->walkInName);
    // An edit brings its own date; the entry was built before the invoice was read.
    showDate();
    rebuildLines();
    refresh();
    // A new sale begins with the choice of customer; an edit leaves the focus where it is.
    if (!m_state->isEdit())
        focusTarget(SaleCreateViewState::FocusTarget::customerPicker);
}

// m_state is still whole here, as members go only after this body. std::exchange empties
// m_lineGrid while handing the grid to detach(), so the member no longer leads to it afterwards.
SaleCreateView::~SaleCreateView()
{
    m_state->requestFocus = nullptr;
    detach(std::exchange(m_lineGrid, nullptr));
}

// Makes the services action twice, as a button with text and as a bare icon with the text in its
// tooltip. applyLayouts() shows one or the other by the window's width; the icon starts hidden so
// that both are not seen before that.
QWidget* SaleCreateView::buildHeader()
{
    using namespace sale_create_screen;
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
    return buildTitleRow(m_state->isEdit() ? t("editSalesInvoice") : t("newSalesInvoice"), QStringLiteral("saleTitle"),
                         {m_servicesButton, m_servicesIcon});
}

QWidget* SaleCreateView::buildTopSection()
{
    using namespace sale_create_screen;
    m_top = new QFrame;
    m_top->setObjectName(QStringLiteral("saleTopSection"));
    // The section can get a new width without a resize of the whole view, so eventFilter() watches
    // it directly.
    m_top->installEventFilter(this);
    m_topGrid = new QGridLayout(m_top);
    m_topGrid->setContentsMargins(0, 0, 0, 0);
    m_topGrid->setHorizontalSpacing(12);

    QWidget* dateBox = buildDateField(QStringLiteral("saleDate"), false);
    buildCurrencyPicker();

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
        // Only the flag changes, so a customer picked earlier is not cleared here. The refresh
        // comes before the focus request because the picker may still be hidden behind the walk-in
        // name.
        m_state->walkIn = false;
        refresh();
        focusTarget(SaleCreateViewState::FocusTarget::customerPicker);
    });

    // Picker and walk-in name share one place; drawOwn() brings the one that fits the mode to the
    // front.
    m_customerStack = new QStackedWidget;
    m_walkInName
        = textField(QString(), t("walkInNameOptional"), Entry::text, [this](const QString& text) { m_state->walkInName = text; });
    m_walkInName->setObjectName(QStringLiteral("walkInName"));
    SearchableAccountDropdownOptions options;
    options.hintText = t("selectCustomerDash");
    buildPartyPicker(options, QStringLiteral("customerPicker"),
                     [this](const std::optional<QString>& id) { m_state->chooseCustomer(id); });
    m_customerStack->addWidget(m_partyPicker);
    m_customerStack->addWidget(m_walkInName);
    // The picker has a fixed height that its size hint does not tell.
    m_customerStack->setMaximumHeight(std::max(m_partyPicker->sizeHint().height(), m_partyPicker->minimumHeight()) + 4);
    m_newCustomer = buildNewPartyLink(QStringLiteral("newCustomerLink"), [this] { m_state->openQuickAddCustomer(); });
    buildNotes(t("anyRemarks"), QStringLiteral("saleNotes"));

    // The fields can be wrapped only now, after the builders above have made them. The list is
    // kept so that arrangeTopSection() can place the same widgets again in another form.
    m_topFields = {labeled(t("date"), dateBox), labeled(t("currency"), m_currency), labeled(t("saleMode"), modeBox),
                   labeled(t("customer"), m_customerStack, m_newCustomer), labeled(t("details"), m_notes)};
    arrangeTopSection();
    return m_top;
}

// The five numbers belong to the five entries of m_topFields in order; adding or moving a field
// there means changing them here.
void SaleCreateView::arrangeTopSection()
{
    // Date and currency side by side; mode (two thirds) and customer; details alone.
    arrangeHeader(m_topGrid, m_topFields, m_topOneRow, {3, 3, 5, 5, 4});
}

// Fills a grid of three columns and six rows: subtotal, discount, VAT, a rule, the total and its
// conversion. The rows are numbered by hand, so a new one in the middle shifts those below it.
QWidget* SaleCreateView::buildTotalsCard()
{
    using namespace sale_create_screen;
    QFrame* card = buildTotalsFrame();
    auto* layout = new QGridLayout(card);

    layout->addWidget(new QLabel(t("subtotal")), 0, 0);
    m_subtotal = new QLabel;
    m_subtotal->setObjectName(QStringLiteral("subtotalValue"));
    // AlignAbsolute keeps the figure on the right even in a right-to-left layout, where AlignRight
    // alone would be mirrored.
    layout->addWidget(m_subtotal, 0, 2, Qt::AlignRight | Qt::AlignAbsolute);

    // Has to come before the line below, which places the mode, amount and discount widgets in the
    // grid.
    buildDiscountParts(Entry::boundedNumber);
    auto* discountLine = new QHBoxLayout;
    discountLine->addWidget(new QLabel(t("invoiceDiscount")));
    discountLine->addWidget(m_discountMode);
    discountLine->addStretch();
    layout->addLayout(discountLine, 1, 0);
    layout->addWidget(m_discountAmount, 1, 1);
    layout->addWidget(m_discount, 1, 2);

    // A widget of its own and not a bare layout, so label and figure can be shown or hidden
    // together.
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
    buildTotalParts();
    layout->addWidget(m_total, 4, 1, 1, 2, Qt::AlignRight | Qt::AlignAbsolute);
    layout->addWidget(m_conversion, 5, 0, 1, 3, Qt::AlignRight | Qt::AlignAbsolute);
    return card;
}

// Stacks the payment parts from top to bottom: method, amount and summary figures in a grid that
// changes form, then the bank picker, the change and the credit row.
QWidget* SaleCreateView::buildPaymentSection()
{
    using namespace sale_create_screen;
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
    buildMethodButtons(buttons);
    buildPaidField(t("amountReceived"), QStringLiteral("amountReceived"), Entry::boundedNumber);

    m_strip = new QWidget;
    m_strip->setObjectName(QStringLiteral("saleSummaryStrip"));
    auto* strip = new QHBoxLayout(m_strip);
    strip->setContentsMargins(0, 0, 0, 0);
    strip->addWidget(sumStat(t("totalQty"), m_statQty));
    strip->addWidget(sumStat(t("totalDiscount"), m_statDiscount));
    // Tax and profit also keep their box, because drawOwn() hides these two as a whole; quantity
    // and discount are always shown.
    m_statTaxBox = sumStat(t("totalTax"), m_statTax);
    strip->addWidget(m_statTaxBox);
    m_statProfitBox = sumStat(t("totalProfit"), m_statProfit);
    strip->addWidget(m_statProfitBox);
    // Possible only now that the method buttons, the paid field and the strip all exist.
    arrangePayment();
    layout->addWidget(methodRow);

    layout->addWidget(buildBankPicker());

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

    layout->addWidget(buildCreditRow());
    return m_payment;
}

// Takes the three parts out of the grid and puts them back side by side or stacked. removeWidget()
// neither deletes nor hides them, and on the first call, when they are not in the grid yet, it has
// no effect.
void SaleCreateView::arrangePayment()
{
    for (QWidget* part : {m_methodButtons, static_cast<QWidget*>(m_paid), m_strip})
        m_paymentGrid->removeWidget(part);
    if (m_paymentOneRow) {
        m_paymentGrid->addWidget(m_methodButtons, 0, 0);
        m_paymentGrid->addWidget(m_paid, 0, 1);
        m_paymentGrid->addWidget(m_strip, 0, 2);
        m_paymentGrid->setColumnStretch(1, 1);
    } else {
        m_paymentGrid->addWidget(m_methodButtons, 0, 0);
        m_paymentGrid->addWidget(m_paid, 1, 0);
        m_paymentGrid->addWidget(m_strip, 2, 0);
        // Stacked, the second column is empty; a stretch left over from the one-row form would let
        // it claim width beside the parts.
        m_paymentGrid->setColumnStretch(1, 0);
    }
}

// Compares the wanted forms with those in use and changes only what differs. The services action
// goes by the width of the window, the two sections by their own. Each flag is stored before the
// rearranging, which may resize a section and lead back here: the second pass then finds nothing
// to change and the cycle ends.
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

// The work is put off until the event loop turns again, so a grid is not rearranged in the middle
// of its own resize. The timer is bound to the view and lapses with it, and the event itself goes
// on to the base class.
bool SaleCreateView::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize && (watched == m_top || watched == m_payment))
        QTimer::singleShot(0, this, [this] { applyLayouts(); });
    return QWidget::eventFilter(watched, event);
}

// Like the four getters after it, passes the line number on to the grid as it is. They need a
// living view, since m_lineGrid is null once the destructor has run.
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

// Sets every widget from the state without asking what has changed. The state is read through a
// const reference, so this method does not alter it directly.
void SaleCreateView::drawOwn()
{
    using namespace sale_create_screen;
    const SaleCreateViewState& s = *m_state;
    // The sale still goes through: the notice warns, it does not refuse.
    const QString belowCost = s.belowCostNotice();
    m_belowCost->setText(belowCost);
    m_belowCost->setVisible(!belowCost.isEmpty());
    // An entry being typed in is left alone, because setText() would throw the cursor to the end
    // in the middle of a word.
    if (!m_walkInName->hasFocus() && m_walkInName->text() != s.walkInName)
        m_walkInName->setText(s.walkInName);
    markChosen(m_walkInButton, s.walkIn);
    markChosen(m_customerButton, !s.walkIn);
    m_customerStack->setCurrentWidget(s.walkIn ? static_cast<QWidget*>(m_walkInName) : m_partyPicker);
    m_newCustomer->setVisible(!s.walkIn && s.canQuickAddParty());

    // Credit needs a customer on record. A walk-in sale and customer mode without a pick both turn
    // red, each with its own hint; only a picked customer gives the grey text and the accent
    // colour.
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
    m_statTaxBox->setVisible(s.showTaxUi());
    m_statTax->setText(s.money(s.taxTotal()));
    const bool profitShown = s.canSeeProfit();
    m_statProfitBox->setVisible(profitShown);
    const double profit = s.totalProfit();
    // The sign is put in front by hand and money() gets the absolute value: a loss of 12.5 becomes
    // "-" followed by money(12.5), in red. Zero counts as no loss.
    m_statProfit->setText((profit < 0.0 ? QStringLiteral("-") : QString()) + s.money(std::abs(profit)));
    m_statProfit->setStyleSheet(QStringLiteral("font-weight: bold; color: %1;").arg(profit < 0.0 ? redCss : accentCss));

    // A disabled action lets its key pass: no save while saving, no new customer for a walk-in.
    if (m_shortcuts) {
        // An empty function stands for a disabled action. Handlers are set again at each draw,
        // since saving, mode and permission may all have changed since the last one.
        m_shortcuts->setHandler(
            QStringLiteral("saveSale"), s.saving ? std::function<void()>() : [this] { save(); });
        m_shortcuts->setHandler(
            QStringLiteral("newCustomer"),
            s.walkIn || !s.canQuickAddParty() ? std::function<void()>() : [this] { m_state->openQuickAddCustomer(); });
    }
}

// A new sale and an edit get the same text; only the title tells them apart.
QString SaleCreateView::createLabel() const
{
    using namespace sale_create_screen;
    return t("createInvoice");
}

// The amount field takes the focus at once, every other target means the customer picker. Its
// condition is passed as a function and not as a value, so that it reads the mode at the time it
// is called.
void SaleCreateView::focusTarget(SaleCreateViewState::FocusTarget target)
{
    if (target == SaleCreateViewState::FocusTarget::amountReceived) {
        m_paid->setFocus(Qt::OtherFocusReason);
        return;
    }
    // Only while the editor is still in customer mode.
    focusPartyLater([this] { return !m_state->walkIn; });
}

// Clears the tax entries only when the switch goes from on to off while the editor is visible, and
// not if editHadTax is set. Off to on, or a signal without a change, leaves them alone.
void SaleCreateView::taxSwitchChanged()
{
    const bool on = m_state->environment().showTax && m_state->environment().showTax();
    const bool turnedOff = m_lastTaxSwitch && !on;
    // Stored whether or not anything is cleared, so the next signal is compared with the latest
    // value.
    m_lastTaxSwitch = on;
    if (turnedOff && !m_state->editHadTax && isVisible()) {
        m_state->clearTaxEntries();
    }
    // Runs in either direction of the switch. The grid comes first, so that the redraw after it
    // finds the lines up to date.
    m_lineGrid->sync();
    refresh();
}
