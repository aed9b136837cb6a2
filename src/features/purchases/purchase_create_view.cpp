/*
 * Lays out the purchase editor's page and ties its widgets to a PurchaseCreateViewState, which
 * holds the entries, lines and figures. The constructor makes the state, attaches it to the shared
 * editor base, builds the sections from top to bottom, loads the lists and then draws for the
 * first time. User actions go out as calls on the state, and drawOwn and createLabel turn the
 * state back into texts, colours and visibility. The line grid works on the same state by
 * reference, so the destructor has to part with the grid while the state is still alive.
 */
#include "features/purchases/purchase_create_view.h"
#include "ui/theme/theme_colors.h"

#include "base/localization/translate.h"
#include "base/state_node.h"
#include "features/purchases/purchase_line_grid.h"
#include "ui/widgets/currency_chip_picker.h"
#include "ui/widgets/hijri_date_line.h"
#include "ui/widgets/searchable_account_dropdown.h"

#include <QBoxLayout>
#include <QDateEdit>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

#include <utility>

namespace {
namespace purchase_create_view {

// Bare colour values, not whole rules: drawOwn and labeled put them in at the %1 of "color: %1;".
const QString successCss = themedSheet(QStringLiteral("@accent"));
const QString dangerCss = cssHex(tone::danger);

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
    caption->setStyleSheet(themedSheet(QStringLiteral("color: gray; font-size: @fontCaption; font-weight: 600;")));
    line->addWidget(caption);
    if (required) {
        auto* star = new QLabel(QStringLiteral(" *"));
        star->setStyleSheet(QStringLiteral("color: %1; font-weight: bold;").arg(dangerCss));
        line->addWidget(star);
    }
    line->addStretch();
    if (trailing)
        line->addWidget(trailing);
    // The caption, star and trailing control have no parent until this call hangs their row into
    // the layout of box, which then owns them. The field gets its parent the same way on the next
    // line.
    layout->addLayout(line);
    layout->addWidget(field);
    // Takes up spare height, so in a grid row with a taller neighbour the caption and field stay
    // together at the top instead of drifting apart.
    layout->addStretch();
    return box;
}

// Handed to the base class constructor, which runs before m_state exists, so it must not depend on
// any member of the view.
DocumentEditorLook purchaseLook()
{
    DocumentEditorLook look;
    look.chosenCss = themedSheet(QStringLiteral("background: @accent; color: @onAccent; font-weight: bold; padding: 6px 16px; "
                                                "border-radius: 14px;"));
    look.unchosenCss = QStringLiteral("background: transparent; color: palette(window-text); "
                                       "border: 1px solid palette(dark); padding: 6px 16px; border-radius: 14px;");
    look.savingCss = themedSheet(QStringLiteral("background: @accentTint; color: white; text-align: center;"));
    return look;
}

// Sets the caller's pointer to the new value label, so a member such as m_subtotal may be used
// only after this call. The returned row owns the label; the member merely points to it.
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

} // namespace purchase_create_view
} // namespace

PurchaseCreateView::PurchaseCreateView(PurchasesEnvironment environment, std::optional<PurchaseInvoice> existing,
                                       std::function<void()> onClose, std::function<void(const QString&)> onSaved,
                                       QWidget* parent)
    : DocumentEditorView(purchase_create_view::purchaseLook(), std::move(onClose), std::move(onSaved), parent)
    , m_state(std::make_unique<PurchaseCreateViewState>(std::move(environment), std::move(existing)))
{
    using namespace purchase_create_view;
    setObjectName(QStringLiteral("purchaseCreateView"));
    attach(*m_state);
    m_state->focusVendor = [this] { focusPartyLater(); };

    QVBoxLayout* column = pageColumn(QStringLiteral("purchasePage"));
    QWidget* titleRow
        = buildTitleRow(m_state->isEdit() ? t("editPurchaseInvoice") : t("newPurchaseInvoice"), QStringLiteral("purchaseTitle"));
    m_title->setWordWrap(true);
    // Wrapping stops at two lines: with a line spacing of 20 the limit is 20 * 2 + 8 = 48 pixels,
    // whatever the length of the translated title.
    m_title->setMaximumHeight(m_title->fontMetrics().lineSpacing() * 2 + 8);
    column->addWidget(titleRow);
    column->addWidget(buildHeader());
    column->addLayout(buildItemsHeading(t("purchaseGridHint")));

    m_lineGrid = new PurchaseLineGrid(*m_state);
    // Totals are derived from the lines on each read and stored nowhere, so a change in the grid
    // shows in them only once the view is drawn again.
    m_lineGrid->onLinesChanged = [this] { refresh(); };
    column->addWidget(m_lineGrid);

    // The totals stand at the right-hand side in either direction of writing.
    auto* totalsLine = new QHBoxLayout;
    totalsLine->setDirection(QBoxLayout::LeftToRight);
    totalsLine->addStretch();
    totalsLine->addWidget(buildTotalsCard());
    auto* totalsBox = new QWidget;
    // Qt mirrors a left-to-right box layout inside a right-to-left widget, so the direction of the
    // box is fixed as well as that of the layout. Children inherit it, which is why
    // buildTotalsCard gives the card a direction of its own.
    totalsBox->setLayoutDirection(Qt::LeftToRight);
    totalsBox->setLayout(totalsLine);
    column->addWidget(totalsBox);
    column->addWidget(buildPaymentSection());

    m_transitNotice = new QLabel(QString::fromUtf8("\U0001F69A ") + t("purchaseInTransitNotice"));
    m_transitNotice->setObjectName(QStringLiteral("transitNotice"));
    m_transitNotice->setStyleSheet(QStringLiteral("color: gray;"));
    m_transitNotice->setWordWrap(true);
    column->addWidget(m_transitNotice);
    column->addWidget(buildCreateButton());
    column->addStretch();

    FormShortcuts::Actions actions;
    actions.append({QStringLiteral("savePurchase"), [this] { save(); }});
    actions.append({QStringLiteral("newVendor"), [this] { m_state->openQuickAddVendor(); }});
    // The parentWidget of a layout is the widget it arranges, here the page that holds all the
    // sections added above.
    setPage(column->parentWidget(), actions);

    // The environment parameter was moved into the state, so its nodes must be read from there and
    // not from the parameter.
    const PurchasesEnvironment& env = m_state->environment();
    if (env.showTaxChanged)
        connect(env.showTaxChanged, &StateNode::changed, this, [this] { m_state->taxSwitchChanged(); });
    // Either node may be null, and then no connection is made. The batch and expiry settings
    // decide which columns the grid has, so a change calls for a sync of the grid.
    for (StateNode* node : {env.useBatchChanged, env.useExpiryChanged}) {
        if (node)
            connect(node, &StateNode::changed, this, [this] { m_lineGrid->sync(); });
    }

    try {
        m_state->load();
    } catch (const std::exception&) {
        // The pickers stay empty; the editor takes a purchase once the lists can be read.
    }
    // An edit brings its own date; the field was built before the purchase was read.
    showDate();
    // The grid was built before load ran, so lines of an edited purchase reach it here.
    m_lineGrid->sync();
    refresh();
}

// Members are destroyed before QWidget deletes its children, so a grid left in place would outlive
// the state it refers to. It is therefore detached here, with m_lineGrid already null while detach
// runs. The focus callback captures this view and is cleared first, so the state can't call into a
// view being torn down.
PurchaseCreateView::~PurchaseCreateView()
{
    m_state->focusVendor = nullptr;
    detach(std::exchange(m_lineGrid, nullptr));
}

QWidget* PurchaseCreateView::buildHeader()
{
    using namespace purchase_create_view;
    m_header = new QFrame;
    m_header->setObjectName(QStringLiteral("purchaseHeader"));
    m_headerGrid = new QGridLayout(m_header);
    m_headerGrid->setContentsMargins(0, 0, 0, 0);
    m_headerGrid->setHorizontalSpacing(12);

    QWidget* dateBox = buildDateField(QStringLiteral("purchaseDate"), true);
    buildCurrencyPicker();

    SearchableAccountDropdownOptions options;
    options.hintText = QStringLiteral("— ") + t("selectVendor") + QStringLiteral(" —");
    options.allowClear = false;
    buildPartyPicker(options, QStringLiteral("vendorPicker"),
                     [this](const std::optional<QString>& id) { m_state->chooseVendor(id); });
    auto* newVendor = buildNewPartyLink(QStringLiteral("newVendorLink"), [this] { m_state->openQuickAddVendor(); });
    buildNotes(t("anyRemarksHint"), QStringLiteral("purchaseNotes"));

    // Reads m_currency, m_partyPicker and m_notes, so the build calls above must come first. The
    // vendor is the one block marked as required.
    m_headerBlocks = {labeled(t("date"), dateBox), labeled(t("currency"), m_currency),
                      labeled(t("vendor"), m_partyPicker, true, newVendor), labeled(t("details"), m_notes)};
    // The same four numbers stand in resizeEvent, so a change here, or another block, has to be
    // carried over there.
    arrangeHeader(m_headerGrid, m_headerBlocks, m_headerOneRow, {3, 3, 5, 4});
    return m_header;
}

QWidget* PurchaseCreateView::buildTotalsCard()
{
    using namespace purchase_create_view;
    QFrame* card = buildTotalsFrame();
    // Goes back to the view's own direction, so captions and values inside the card follow the
    // language although the box around it is fixed.
    card->setLayoutDirection(layoutDirection());
    auto* layout = new QVBoxLayout(card);

    auto* subtotalRow = totalRow(t("subtotal"), m_subtotal);
    m_subtotal->setObjectName(QStringLiteral("subtotalValue"));
    layout->addWidget(subtotalRow);

    auto* discountLine = new QHBoxLayout;
    auto* discountLabel = new QLabel(t("invoiceDiscount"));
    discountLabel->setStyleSheet(QStringLiteral("color: gray;"));
    discountLine->addWidget(discountLabel);
    // Creates the mode, amount and entry widgets that the next lines place, so it can't move below
    // them. buildTotalParts stands in the same relation to m_total and m_conversion.
    buildDiscountParts(Entry::number);
    discountLine->addWidget(m_discountMode);
    discountLine->addStretch();
    discountLine->addWidget(m_discountAmount);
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
    totalLabel->setStyleSheet(themedSheet(QStringLiteral("font-size: @fontHeading; font-weight: bold;")));
    totalLine->addWidget(totalLabel);
    totalLine->addStretch();
    buildTotalParts();
    totalLine->addWidget(m_total);
    layout->addLayout(totalLine);
    layout->addWidget(m_conversion, 0, Qt::AlignTrailing);
    return card;
}

QWidget* PurchaseCreateView::buildPaymentSection()
{
    using namespace purchase_create_view;
    auto* section = new QFrame;
    section->setObjectName(QStringLiteral("paymentSection"));
    auto* layout = new QVBoxLayout(section);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* caption = new QLabel(t("paymentMethod"));
    caption->setStyleSheet(QStringLiteral("font-weight: 600;"));
    layout->addWidget(caption);

    auto* methodRow = new QHBoxLayout;
    buildMethodButtons(methodRow);
    // The stretch of 1 lets the paid amount take the width the method buttons leave.
    methodRow->addWidget(buildPaidField(t("amountPaid"), QStringLiteral("amountPaid"), Entry::number), 1);
    layout->addLayout(methodRow);

    layout->addWidget(buildBankPicker());

    m_changeRow = totalRow(t("change"), m_change);
    m_changeRow->setObjectName(QStringLiteral("changeRow"));
    m_change->setObjectName(QStringLiteral("changeValue"));
    layout->addWidget(m_changeRow);

    layout->addWidget(buildCreditRow());
    return section;
}

void PurchaseCreateView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The header is arranged again only when the answer flips. At a width of 1000 the question is
    // asked for 968, and further resizing with the same answer leaves the grid untouched.
    const bool oneRow = PurchaseCreateViewState::topSectionInOneRow(width() - 32);
    if (oneRow != m_headerOneRow) {
        m_headerOneRow = oneRow;
        arrangeHeader(m_headerGrid, m_headerBlocks, m_headerOneRow, {3, 3, 5, 4});
    }
}

void PurchaseCreateView::drawOwn()
{
    using namespace purchase_create_view;
    const PurchaseCreateViewState& s = *m_state;
    // Compares the day alone: a new time on the same day does not reset the field, so a redraw
    // leaves it undisturbed.
    if (m_date->date() != s.date.date())
        showDate();
    // vendorId is a reference to the shared editor's partyId, so this sees the vendor whichever
    // name it was set under. Without one, the credit message turns into a prompt to pick a vendor
    // and both labels go red.
    const bool noVendor = !s.vendorId;
    m_creditMessage->setText(noVendor ? t("onCreditPickVendor") : t("onCredit"));
    m_creditMessage->setStyleSheet(noVendor ? QStringLiteral("color: %1;").arg(dangerCss) : QStringLiteral("color: gray;"));
    m_credit->setStyleSheet(QStringLiteral("font-weight: bold; color: %1;").arg(noVendor ? dangerCss : successCss));

    // Shown for a new purchase that is not received now. An edit hides it even with receiveNow
    // off, in step with createLabel.
    m_transitNotice->setVisible(!s.isEdit() && !s.receiveNow);
    // A blocked action lets its key pass: no second save while one runs.
    m_shortcuts->setHandler(
        QStringLiteral("savePurchase"), s.saving ? std::function<void()>() : [this] { save(); });
}

QString PurchaseCreateView::createLabel() const
{
    using namespace purchase_create_view;
    // An edit takes precedence over receiveNow: with isEdit true the label is "updateInvoice"
    // either way, and only a new purchase chooses between "createInvoice" and "saveAsInTransit".
    return m_state->isEdit() ? t("updateInvoice") : (m_state->receiveNow ? t("createInvoice") : t("saveAsInTransit"));
}
