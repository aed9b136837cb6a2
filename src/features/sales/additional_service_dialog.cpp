/*
 * Builds and runs a modal form for one additional service on a sale. Edits in the widgets are
 * written into one state object, and refresh() redraws vendor field, currency chips, figures and
 * error from it. The constructor lays out the form, loads vendors and currency, and then calls
 * refresh(), which needs the widgets it touches to exist. Confirming goes through submit(), which
 * closes the dialog when the state returns a result and otherwise shows the error.
 * showAdditionalServiceDialog wraps this in one blocking call.
 */
#include "features/sales/additional_service_dialog.h"

#include "base/depot_money.h"
#include "base/localization/translate.h"
#include "ui/theme/breakpoints.h"
#include "ui/theme/theme_colors.h"
#include "ui/widgets/currency_chip_picker.h"
#include "ui/widgets/depot_form.h"
#include "ui/widgets/searchable_picker_field.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>

namespace {

QString t(const char* key)
{
    return kv::t(QString::fromLatin1(key));
}

const QString gainColour = themedSheet(QStringLiteral("@accent"));
const QString lossColour = cssHex(tone::danger);

// Appends the labels of three equal cells to figures as caption, amount, caption, amount and so
// on; showFigures finds them by that order. The returned widget has no parent until the caller
// adds it to a layout. It owns the labels, and the list merely points to them.
QWidget* figureRow(QList<QLabel*>& figures)
{
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    for (int i = 0; i < 3; ++i) {
        auto* cell = new QWidget;
        auto* cellLayout = new QVBoxLayout(cell);
        cellLayout->setContentsMargins(0, 0, 0, 0);
        auto* caption = new QLabel;
        caption->setStyleSheet(themedSheet(QStringLiteral("font-size: @fontCaption;")));
        auto* amount = new QLabel;
        amount->setStyleSheet(QStringLiteral("font-weight: bold;"));
        cellLayout->addWidget(caption);
        cellLayout->addWidget(amount);
        layout->addWidget(cell, 1);
        figures << caption << amount;
    }
    return row;
}

// Figure i goes into labels 2 * i and 2 * i + 1, so the third figure, i = 2, fills labels 4 and 5.
// An empty figures list changes nothing: the former texts stay, and the caller has to hide the
// row, as refresh() does for the invoice figures.
void showFigures(QList<QLabel*>& labels, const QList<AdditionalServiceDialogState::Figure>& figures)
{
    for (int i = 0; i < figures.size() && 2 * i + 1 < labels.size(); ++i) {
        labels[2 * i]->setText(kv::t(figures[i].labelKey));
        labels[2 * i + 1]->setText(figures[i].amount);
        const bool outcome = i == 2;
        // This sheet replaces the one set in figureRow, so the bold weight is repeated here;
        // without it an amount would lose its weight on the first redraw.
        labels[2 * i + 1]->setStyleSheet(
            QStringLiteral("font-weight: bold;")
            + (outcome ? QStringLiteral("color: ") + (figures[i].loss ? lossColour : gainColour) + QLatin1Char(';') : QString()));
    }
}

} // namespace

// The order matters: widgets first, then vendors and currency, then the first refresh(). The
// callbacks given to the fields capture this and look members up when they run, so one may name a
// field that is created further down.
AdditionalServiceDialog::AdditionalServiceDialog(AdditionalServiceDialogState::Options options, QWidget* parent)
    : QDialog(parent)
    , m_state(std::make_unique<AdditionalServiceDialogState>(std::move(options)))
{
    setObjectName(QStringLiteral("additionalServiceDialog"));
    setModal(true);
    AdditionalServiceDialogState& s = *m_state;
    const bool editing = s.isEdit();
    setWindowTitle(editing ? t("editAdditionalService") : t("addAdditionalService"));

    auto* outer = new QVBoxLayout(this);
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* content = new QWidget;
    content->setMinimumWidth(300);
    content->setMaximumWidth(460);
    auto* layout = new QVBoxLayout(content);
    layout->setSpacing(12);
    scroll->setWidget(content);
    outer->addWidget(scroll, 1);

    auto* title = new QLabel(windowTitle());
    title->setObjectName(QStringLiteral("serviceDialogTitle"));
    title->setStyleSheet(themedSheet(QStringLiteral("font-size: @fontTitle; font-weight: bold;")));
    auto* titleRow = new QHBoxLayout;
    auto* icon = new QLabel;
    icon->setPixmap(style()->standardIcon(QStyle::SP_FileDialogListView).pixmap(20, 20));
    titleRow->addWidget(icon);
    titleRow->addWidget(title, 1);
    layout->addLayout(titleRow);
    auto* hint = new QLabel(t("additionalServiceHint"));
    hint->setWordWrap(true);
    hint->setStyleSheet(themedSheet(QStringLiteral("font-size: @fontSmall;")));
    layout->addWidget(hint);

    // The holder stays in place while rebuildVendorField swaps its content between a picker and a
    // label.
    auto* vendorHolder = new QWidget;
    m_vendorBox = new QVBoxLayout(vendorHolder);
    m_vendorBox->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new DepotLabeled(t("vendor"), true, vendorHolder));

    // When the picked currency cannot be read, pickCurrency leaves the old one in the state, and
    // refresh() sets the chip back to it.
    m_currency = new CurrencyChipPicker(s.options().database, s.currencyId, [this](const std::optional<QString>& id) {
        m_state->pickCurrency(id);
        refresh();
    });
    m_currency->setObjectName(QStringLiteral("serviceCurrency"));
    layout->addWidget(new DepotLabeled(t("currency"), false, m_currency));

    // Used by cost and price: their edits change the figures but leave an error message standing,
    // while description and quantity clear it first.
    const auto redrawOnly = [this](const QString&) { refresh(); };
    m_description = new DepotTextField({.hint = t("additionalServiceDescriptionHint"),
                                        .onChanged =
                                            [this](const QString& text) {
                                                m_state->description = text;
                                                m_state->clearError();
                                                refresh();
                                            },
                                        .onSubmitted = [this] { m_unit->setFocus(); }});
    m_description->setObjectName(QStringLiteral("serviceDescription"));
    m_description->setText(s.description);
    layout->addWidget(new DepotLabeled(t("additionalServiceDescription"), true, m_description));

    // The unit appears in no figure and no check, so an edit is stored without a redraw.
    m_unit = new DepotTextField({.hint = t("additionalServiceUnitHint"),
                                 .onChanged = [this](const QString& text) { m_state->unit = text; },
                                 .onSubmitted = [this] { m_qty->setFocus(); }});
    m_unit->setObjectName(QStringLiteral("serviceUnit"));
    m_unit->setText(s.unit);
    m_qty = new DepotTextField({.hint = QStringLiteral("1"),
                                .numeric = true,
                                .onChanged =
                                    [this](const QString& text) {
                                        m_state->qty = text;
                                        m_state->clearError();
                                        refresh();
                                    },
                                .onSubmitted = [this] { m_cost->setFocus(); }});
    m_qty->setObjectName(QStringLiteral("serviceQty"));
    m_qty->setText(s.qty);
    m_cost = new DepotTextField({.hint = QStringLiteral("0"),
                                 .numeric = true,
                                 .onChanged =
                                     [this, redrawOnly](const QString& text) {
                                         m_state->cost = text;
                                         redrawOnly(text);
                                     },
                                 .onSubmitted = [this] { m_price->setFocus(); }});
    m_cost->setObjectName(QStringLiteral("serviceCost"));
    m_cost->setText(s.cost);
    // Enter in this last field submits; the earlier fields pass the focus on, from description to
    // unit, quantity, cost and price.
    m_price = new DepotTextField({.hint = QStringLiteral("0"),
                                  .numeric = true,
                                  .onChanged =
                                      [this, redrawOnly](const QString& text) {
                                          m_state->price = text;
                                          redrawOnly(text);
                                      },
                                  .onSubmitted = [this] { submit(); }});
    m_price->setObjectName(QStringLiteral("servicePrice"));
    m_price->setText(s.price);

    // placePairs() fills the grid by index, so a change of order here moves the fields on screen.
    m_pairWidgets[0] = new DepotLabeled(t("unit"), false, m_unit);
    m_pairWidgets[1] = new DepotLabeled(t("qty"), true, m_qty);
    m_pairWidgets[2] = new DepotLabeled(t("additionalServiceCost"), false, m_cost);
    m_pairWidgets[3] = new DepotLabeled(t("salePrice"), false, m_price);
    auto* pairs = new QWidget;
    m_pairs = new QGridLayout(pairs);
    m_pairs->setContentsMargins(0, 0, 0, 0);
    m_pairs->setHorizontalSpacing(12);
    layout->addWidget(pairs);
    placePairs();

    m_summary = new QWidget;
    m_summary->setObjectName(QStringLiteral("serviceSummary"));
    m_summary->setAttribute(Qt::WA_StyledBackground, true);
    auto* summaryLayout = new QVBoxLayout(m_summary);
    summaryLayout->addWidget(figureRow(m_entryFigures));
    m_onInvoice = new QLabel(t("additionalServiceOnInvoice"));
    m_onInvoice->setStyleSheet(themedSheet(QStringLiteral("font-size: @fontCaption; font-weight: 600;")));
    summaryLayout->addWidget(m_onInvoice);
    // A member, like its heading, so that refresh() can hide both when entry and invoice share a
    // currency.
    m_invoiceRow = figureRow(m_invoiceFigures);
    summaryLayout->addWidget(m_invoiceRow);
    layout->addWidget(m_summary);

    m_error = new QLabel;
    m_error->setObjectName(QStringLiteral("serviceError"));
    m_error->setWordWrap(true);
    m_error->setStyleSheet(themedSheet(QStringLiteral("color: @danger;")));
    layout->addWidget(m_error);
    layout->addStretch();

    auto* buttons = new QDialogButtonBox;
    auto* cancel = buttons->addButton(t("cancel"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("serviceCancel"));
    auto* confirm = buttons->addButton(editing ? t("update") : t("add"), QDialogButtonBox::AcceptRole);
    confirm->setObjectName(QStringLiteral("serviceConfirm"));
    confirm->setIcon(style()->standardIcon(editing ? QStyle::SP_DialogApplyButton : QStyle::SP_FileDialogNewFolder));
    confirm->setDefault(false);
    confirm->setAutoDefault(false);
    cancel->setAutoDefault(false);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // The click goes to submit() and not straight to accept(), so the dialog stays open while a
    // check fails.
    connect(confirm, &QPushButton::clicked, this, &AdditionalServiceDialog::submit);
    outer->addWidget(buttons);

    try {
        s.loadVendors();
    } catch (const std::exception&) {
        // Without vendors the field says so and the checks refuse.
    }
    // The state's constructor set the currency id alone; this adds the matching symbol and rate,
    // and has to precede refresh(), whose amounts use them. When it fails, the symbol stays empty
    // and the rate 1.
    s.applyCurrency(s.currencyId);
    rebuildVendorField();
    refresh();
    resize(500, 640);
}

AdditionalServiceDialog::~AdditionalServiceDialog() = default;

// Builds the vendor field anew when the chosen vendor or the number of vendors has changed.
// refresh() calls this on edits in other fields too, and the key comparison keeps those from
// replacing the picker. With vendor v1 out of 3 the key is asvc-vendor|v1|3. The stored key starts
// empty, so the first call always builds.
void AdditionalServiceDialog::rebuildVendorField()
{
    AdditionalServiceDialogState& s = *m_state;
    const QString key = QStringLiteral("asvc-vendor|") + (s.vendor ? s.vendor->id : QString()) + QLatin1Char('|')
        + QString::number(s.vendors.size());
    if (key == m_vendorKey)
        return;
    m_vendorKey = key;
    // The former field leaves the layout at once; it is deleted once its own events are done.
    for (QWidget* former : {static_cast<QWidget*>(m_vendorPicker), static_cast<QWidget*>(m_noVendors)}) {
        if (!former)
            continue;
        m_vendorBox->removeWidget(former);
        former->hide();
        former->deleteLater();
    }
    // Cleared before the early return below, so that vendorField() gives null and not a widget
    // awaiting deletion when there are no vendors.
    m_vendorPicker = nullptr;
    m_noVendors = nullptr;
    if (s.vendors.isEmpty()) {
        m_noVendors = new QLabel(t("additionalServiceNoVendors"));
        m_noVendors->setObjectName(QStringLiteral("serviceNoVendors"));
        m_noVendors->setStyleSheet(themedSheet(QStringLiteral("color: @danger;")));
        m_vendorBox->addWidget(m_noVendors);
        return;
    }
    SearchablePickerOptions options;
    // The callbacks look the vendor up by index when they run; value(i) yields a default Account
    // for an index out of range, where vendors[i] would be undefined.
    options.labelOf = [this](int i) { return m_state->vendors.value(i).name; };
    options.titleOf = options.labelOf;
    options.subtitleOf = [this](int i) { return m_state->vendors.value(i).phone.value_or(QString()); };
    options.trailingOf = [this](int i) { return depotMoney(m_state->vendors.value(i).balance); };
    options.matches = [this](int i, const QString& query) {
        return AdditionalServiceDialogState::vendorMatches(m_state->vendors.value(i), query);
    };
    options.hintText = t("vendor");
    options.emptyText = t("noResults");
    options.autofocus = !s.isEdit();
    m_vendorPicker = new SearchablePickerField(std::move(options));
    m_vendorPicker->setObjectName(QStringLiteral("serviceVendor"));
    // Stays empty when no vendor is chosen yet.
    std::optional<int> chosen;
    for (int i = 0; i < s.vendors.size(); ++i) {
        if (s.vendor && s.vendors[i].id == s.vendor->id)
            chosen = i;
    }
    m_vendorPicker->setItems(static_cast<int>(s.vendors.size()), chosen);
    m_vendorPicker->setOnSelected([this](int i) {
        if (i < 0 || i >= m_state->vendors.size())
            return;
        // A pick can also switch the currency, through followVendorCurrency, so the whole dialog
        // is refreshed and not just this field.
        m_state->pickVendor(m_state->vendors[i]);
        // The field is built anew for the new choice once this pick has finished.
        QMetaObject::invokeMethod(
            this, [this] { refresh(); }, Qt::QueuedConnection);
    });
    m_vendorBox->addWidget(m_vendorPicker);
}

// removeWidget takes a widget out of the grid without deleting it. Side by side, indexes 0 to 3
// land in (0,0), (0,1), (1,0) and (1,1), which puts unit beside quantity and cost beside price;
// stacked, they take rows 0 to 3 of the first column.
void AdditionalServiceDialog::placePairs()
{
    for (QWidget* widget : m_pairWidgets)
        m_pairs->removeWidget(widget);
    for (int i = 0; i < 4; ++i) {
        if (m_pairsSideBySide)
            m_pairs->addWidget(m_pairWidgets[i], i / 2, i % 2);
        else
            m_pairs->addWidget(m_pairWidgets[i], i, 0);
    }
}

// Moves the fields just when the width crosses the breakpoint, so an ordinary resize leaves the
// grid alone. m_pairs is used unchecked and has to be set before a resize event arrives.
void AdditionalServiceDialog::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    const bool sideBySide = m_pairs->parentWidget()->width() >= breakpoint::pane;
    if (sideBySide != m_pairsSideBySide) {
        m_pairsSideBySide = sideBySide;
        placePairs();
    }
}

// Takes the display from the state, so a callback has just to change the state and call this. The
// currency chip is set too, because a vendor pick may have changed the currency without a click on
// the chips.
void AdditionalServiceDialog::refresh()
{
    AdditionalServiceDialogState& s = *m_state;
    rebuildVendorField();
    m_currency->setCurrencyId(s.currencyId);
    const AdditionalServiceDialogState::Summary summary = s.summary();
    showFigures(m_entryFigures, summary.entryRow);
    m_onInvoice->setVisible(!summary.invoiceRow.isEmpty());
    m_invoiceRow->setVisible(!summary.invoiceRow.isEmpty());
    showFigures(m_invoiceFigures, summary.invoiceRow);
    // The id selector keeps the tint on the summary itself; a bare background rule would reach the
    // labels inside as well. Red marks a loss and green anything else, break-even included.
    m_summary->setStyleSheet(
        QStringLiteral("#serviceSummary { border-radius: 8px; background: ")
        + (summary.loss ? QStringLiteral("rgba(239, 68, 68, 0.10)") : QStringLiteral("rgba(16, 185, 129, 0.10)"))
        + QStringLiteral("; }"));
    m_error->setVisible(s.error.has_value());
    m_error->setText(s.error.value_or(QString()));
}

// Reached from the confirm button and from Enter in the price field. accept() follows a filled
// m_result, which is what lets showAdditionalServiceDialog hand back result() after an accepted
// run.
void AdditionalServiceDialog::submit()
{
    m_result = m_state->submit();
    if (m_result) {
        accept();
        return;
    }
    refresh();
}

std::optional<AdditionalServiceDialogState::Result>
showAdditionalServiceDialog(QWidget* context, const std::optional<AdditionalServiceEntry>& existing,
                            const std::optional<QString>& invoiceCurrencyId, const QString& invoiceSymbol, double invoiceRate,
                            std::function<std::shared_ptr<AppDatabase>()> database, const QString& tenantId)
{
    AdditionalServiceDialogState::Options options;
    options.database = std::move(database);
    options.tenantId = tenantId;
    options.existing = existing;
    options.invoiceCurrencyId = invoiceCurrencyId;
    options.invoiceSymbol = invoiceSymbol;
    options.invoiceRate = invoiceRate;
    // exec() blocks until the dialog closes, and the result is copied out before the dialog on the
    // stack is destroyed.
    AdditionalServiceDialog dialog(std::move(options), context);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.result();
}
