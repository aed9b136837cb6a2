/*
 * Lets the user record a purchase return: choose an invoice, type quantities for its lines, choose
 * a settlement and save. The choices live in m_state, and render() rebuilds the body from it after
 * the first load, a new invoice, a new settlement and at the start of a save or its failure.
 * Typing a quantity only updates the state and the total. The reason text is the exception: it
 * lives in its field alone, so each method that rebuilds the body while it may hold text reads it
 * first and puts it back afterwards. save() passes the state's request to PurchaseReturnService
 * and closes the dialog on success.
 */
#include "features/purchases/new_purchase_return_dialog.h"

#include "base/localization/translate.h"
#include "database/app_database.h"
#include "domain/trade/purchase_return_service.h"
#include "session/background_reader.h"
#include "ui/theme/return_colors.h"
#include "ui/theme/theme_colors.h"
#include "ui/theme/typography.h"
#include "ui/widgets/app_notify.h"
#include "ui/widgets/dialog_barrier.h"
#include "ui/widgets/elided_label.h"
#include "ui/widgets/register_chip.h"
#include "ui/widgets/searchable_picker_field.h"

#include <QApplication>
#include <QDoubleValidator>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QString keyText(const char* key)
{
    return kv::t(QString::fromLatin1(key));
}

QLabel* caption(const QString& text, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->setStyleSheet(QStringLiteral("color: %1; font-size: %2px; font-weight: 600;")
                         .arg(ThemeColors::of(parent).muted.name())
                         .arg(fontPx::small));
    return l;
}

// The first text is a translation key, the second the value kept in the state and used in the
// object names. renderMiddle() compares with "credit" to decide whether an account is needed.
const std::pair<const char*, const char*> kSettlements[] = {
    {"reduceVendorBalance", "credit"}, {"cash", "cash"}, {"bank", "bank"}};

} // namespace

NewPurchaseReturnDialog::NewPurchaseReturnDialog(ReturnsListEnvironment env, QWidget* parent)
    : QDialog(parent)
    , m_env(std::move(env))
{
    setObjectName(QStringLiteral("newPurchaseReturnDialog"));
    setWindowTitle(keyText("newReturn"));
    // 94 % of the window's width within 320 .. 720; at most 90 % of its height.
    const QWidget* window = parent ? parent->window() : nullptr;
    // Without a parent the size comes from the primary screen, and without a screen from a fixed
    // size.
    const QSize room = window ? window->size() : (QApplication::primaryScreen() ? QApplication::primaryScreen()->availableSize()
                                                                               : QSize(1366, 768));
    setFixedWidth(std::clamp(int(room.width() * 0.94), 320, 720));
    setMaximumHeight(int(room.height() * 0.9));
    // The minimum is held to the same 90 % as the maximum, so it cannot exceed it. A room 500 high
    // gives 450 for both; one 700 high gives a minimum of 560 and a maximum of 630.
    setMinimumHeight(std::min(560, int(room.height() * 0.9)));

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(20, 16, 20, 16);
    outer->setSpacing(12);
    auto* titleRow = new QHBoxLayout;
    auto* title = new QLabel(keyText("newReturn"), this);
    title->setStyleSheet(themedSheet(QStringLiteral("font-size: @fontSubtitle; font-weight: bold;")));
    titleRow->addWidget(title, 1);
    auto* close = new QToolButton(this);
    close->setObjectName(QStringLiteral("closeDialog"));
    close->setText(QStringLiteral("✕"));
    close->setAutoRaise(true);
    close->setToolTip(keyText("close"));
    connect(close, &QToolButton::clicked, this, &QDialog::reject);
    titleRow->addWidget(close);
    outer->addLayout(titleRow);

    m_body = new QWidget(this);
    m_bodyLayout = new QVBoxLayout(m_body);
    m_bodyLayout->setContentsMargins(0, 0, 0, 0);
    m_bodyLayout->setSpacing(10);
    outer->addWidget(m_body, 1);

    const ReturnColors roles = ReturnColors::of(ThemeColors::of(this) == ThemeColors::dark());
    auto* footer = new QHBoxLayout;
    m_total = new QLabel(this);
    m_total->setObjectName(QStringLiteral("returnTotal"));
    m_total->setStyleSheet(themedSheet(QStringLiteral("font-size: @fontBodyLarge; font-weight: bold;")));
    footer->addWidget(m_total, 1);
    m_cancel = new QPushButton(keyText("cancel"), this);
    m_cancel->setObjectName(QStringLiteral("cancelDialog"));
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    footer->addWidget(m_cancel);
    m_record = new QPushButton(keyText("recordReturn"), this);
    m_record->setObjectName(QStringLiteral("recordReturn"));
    m_record->setMinimumHeight(34);
    m_record->setStyleSheet(QStringLiteral("QPushButton { color: %1; background: %2; border: none; border-radius: 8px; "
                                           "padding: 0 16px; font-weight: 600; } QPushButton:disabled { color: %1; }")
                                .arg(roles.onBrand.name(), roles.brand.name()));
    connect(m_record, &QPushButton::clicked, this, &NewPurchaseReturnDialog::save);
    footer->addWidget(m_record);
    outer->addLayout(footer);

    // The same database serves both readers and the save. It may be null, which save() reports to
    // the user.
    m_db = m_env.openDatabase();
    m_reader = new BackgroundReader(this);
    m_reader->readFrom(m_db, BackgroundReader::WithoutWorker::inPlace);
    // The invoice lines have a reader of their own, apart from the one that loads the dialog's
    // opening data.
    m_linesReader = new BackgroundReader(this);
    m_linesReader->readFrom(m_db, BackgroundReader::WithoutWorker::inPlace);
    // The body is drawn before the read starts, so the loading label is there until the data
    // replaces it.
    render();
    // The tenant is copied so that the read function needs nothing from the dialog; only the
    // function that receives the result touches the widgets.
    const QString tenant = m_env.tenant();
    // A failed first read leaves the spinner; the close icon still closes.
    m_reader->start([tenant](AppDatabase& read) { return loadNewPurchaseReturnData(read, tenant); },
                    [this](NewPurchaseReturnData data) {
                        m_state.setData(std::move(data));
                        render();
                    },
                    [](const QString&) {});
}

// Members are destroyed after this body but before the QWidget base, which would otherwise delete
// the children at a time when m_state no longer exists.
NewPurchaseReturnDialog::~NewPurchaseReturnDialog()
{
    // A picker that loses the focus as it goes asks the state for its label: the widgets go
    // while the state is still there.
    // One may take another with it (a picker its list): each is looked at again first.
    QList<QPointer<QWidget>> children;
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        children.append(child);
    // A QPointer turns null when its widget has already gone, and deleting null does nothing.
    for (const QPointer<QWidget>& child : std::as_const(children))
        delete child.data();
}

// Quantities come back after a rebuild because each field starts from the text kept in its line.
// The reason field always starts empty, so callers have to restore it.
void NewPurchaseReturnDialog::render()
{
    // Taking an item out of the layout does not remove its widget. The widget is hidden at once
    // but deleted later, because a rebuild can start inside the callback of a widget in this body,
    // such as a settlement chip, which must survive until that callback returns. A stretch has no
    // widget, so only its item is deleted.
    while (QLayoutItem* item = m_bodyLayout->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    // These pointed at widgets that are now due for deletion. Other methods test them for null to
    // learn whether the field exists, so they must be cleared before the early return below.
    m_invoicePicker = nullptr;
    m_middle = nullptr;
    m_accountPicker = nullptr;
    m_reason = nullptr;
    const bool saving = m_state.saving();
    // The button is not tied to a complete form: save() asks the state's check and shows its
    // refusal.
    m_record->setEnabled(!saving && !m_state.loading());
    m_cancel->setEnabled(!saving);
    m_record->setText(saving ? QStringLiteral("…") : keyText("recordReturn"));
    if (m_state.loading()) {
        auto* spinner = new QLabel(keyText("loading"), m_body);
        spinner->setObjectName(QStringLiteral("loadingInvoices"));
        spinner->setAlignment(Qt::AlignCenter);
        m_bodyLayout->addWidget(spinner);
        updateTotal();
        return;
    }
    const ReturnColors roles = ReturnColors::of(ThemeColors::of(this) == ThemeColors::dark());
    m_bodyLayout->addWidget(caption(keyText("originalInvoice"), m_body));
    const NewPurchaseReturnData& data = m_state.data();
    SearchablePickerOptions options;
    // The picker's functions look up the invoice by index each time they are called, so an index
    // has to mean the same position as in m_state's invoice list. They also need the dialog's
    // state for as long as the picker lives.
    options.labelOf = [this](int i) {
        const PurchaseInvoice& invoice = m_state.data().invoices[size_t(i)];
        return NewPurchaseReturnState::numberOf(invoice) + QStringLiteral("  ·  ") + m_state.vendorOf(invoice);
    };
    options.titleOf = [this](int i) { return NewPurchaseReturnState::numberOf(m_state.data().invoices[size_t(i)]); };
    options.subtitleOf = [this](int i) {
        const PurchaseInvoice& invoice = m_state.data().invoices[size_t(i)];
        return m_state.vendorOf(invoice) + QStringLiteral("  ·  ") + purchaseInvoiceDateText(invoice.invoiceDate);
    };
    options.trailingOf = [this](int i) { return m_state.amountOf(m_state.data().invoices[size_t(i)]); };
    options.matches = [this](int i, const QString& query) {
        const PurchaseInvoice& invoice = m_state.data().invoices[size_t(i)];
        return purchaseInvoiceMatchesQuery(invoice, query, m_state.vendorOf(invoice));
    };
    options.hintText = keyText("searchPurchaseInvoiceHint");
    options.emptyText = keyText("noPurchaseInvoicesFound");
    options.accentColor = roles.brand;
    // The keyboard starts in the picker when the dialog opens, not again after each choice.
    options.autofocus = !saving && !m_state.invoice();
    m_invoicePicker = new SearchablePickerField(options, m_body);
    m_invoicePicker->setObjectName(QStringLiteral("invoicePicker"));
    // The state remembers the chosen invoice itself while the picker wants a position, so it is
    // found again by id. Without a match the picker shows no choice.
    std::optional<int> chosen;
    if (m_state.invoice())
        for (size_t i = 0; i < data.invoices.size(); ++i)
            if (data.invoices[i].id == m_state.invoice()->id)
                chosen = int(i);
    m_invoicePicker->setItems(int(data.invoices.size()), chosen);
    // The choice is handled in a later turn of the event loop, since it can rebuild the body and
    // discard this picker, whose own handler should finish first. As the dialog is the receiver, a
    // call still waiting is dropped if the dialog is destroyed.
    m_invoicePicker->setOnSelected([this](int i) { QMetaObject::invokeMethod(this, [this, i] { pickInvoice(i); }, Qt::QueuedConnection); });
    m_invoicePicker->setEnabled(!saving);
    m_bodyLayout->addWidget(m_invoicePicker);
    renderMiddle();
    // Before an invoice is chosen the picker stays under its caption at the top, with room
    // below it for its list; spread over the dialog's height it sat at the bottom, its list cut.
    if (!m_middle)
        m_bodyLayout->addStretch(1);
    updateTotal();
}

// Without an invoice this leaves m_middle null, which render() and setQuantity() read as a form
// that has no lines yet.
void NewPurchaseReturnDialog::renderMiddle()
{
    if (!m_state.invoice())
        return;
    const bool saving = m_state.saving();
    const ThemeColors colours = ThemeColors::of(this);
    const ReturnColors roles = ReturnColors::of(colours == ThemeColors::dark());
    auto* scroll = new QScrollArea(m_body);
    scroll->setObjectName(QStringLiteral("returnMiddle"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    m_middle = new QWidget(scroll);
    auto* v = new QVBoxLayout(m_middle);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(10);
    const auto& lines = m_state.lines();
    // The index ties a row to its line in the state: it is part of the row's object name and is
    // captured by the text handler, so rows must be made in the order of the lines.
    for (size_t i = 0; i < lines.size(); ++i) {
        const NewPurchaseReturnState::Line& line = lines[i];
        auto* row = new QWidget(m_middle);
        row->setObjectName(QStringLiteral("returnLine%1").arg(i));
        auto* h = new QHBoxLayout(row);
        h->setContentsMargins(0, 0, 0, 0);
        auto* texts = new QVBoxLayout;
        texts->addWidget(new ElidedLabel(line.item.nameEn, row));
        auto* hint = new QLabel(line.hint(), row);
        // A line that is not editable still gets its row: the hint turns to the danger colour and
        // the quantity field is disabled.
        hint->setObjectName(QStringLiteral("returnableHint"));
        hint->setProperty("danger", !line.editable());
        hint->setStyleSheet(QStringLiteral("color: %1; font-size: %2px;")
                                .arg((line.editable() ? colours.muted : QColor::fromRgba(tone::danger)).name())
                                .arg(fontPx::caption));
        texts->addWidget(hint);
        h->addLayout(texts, 1);
        // The kept text is set before the signal is connected, so a rebuild does not report it as
        // new typing.
        auto* qty = new QLineEdit(line.typed, row);
        qty->setObjectName(QStringLiteral("returnQty"));
        qty->setPlaceholderText(keyText("qty"));
        qty->setFixedWidth(90);
        qty->setAlignment(Qt::AlignTrailing);
        qty->setEnabled(line.editable() && !saving);
        // Nothing is rebuilt here, as that would replace the field under the cursor and lose the
        // focus at each keystroke.
        connect(qty, &QLineEdit::textChanged, this, [this, i](const QString& text) {
            m_state.setTyped(i, text);
            updateTotal();
        });
        h->addWidget(qty);
        v->addWidget(row);
    }

    v->addWidget(caption(keyText("settlement"), m_middle));
    auto* chips = new QHBoxLayout;
    // The chosen settlement is marked as a register's chip is: filled and bold, the others plain.
    RegisterChipLook chipLook;
    chipLook.height = 30;
    chipLook.radius = 14;
    chipLook.chosenPen = 1.5;
    for (const auto& [key, value] : kSettlements) {
        const QString settlement = QString::fromLatin1(value);
        const bool chosen = m_state.settlement() == settlement;
        auto* chip = new RegisterChip(
            keyText(key), chosen, chipLook, [this, settlement] { pickSettlement(settlement); }, m_middle);
        chip->setObjectName(QStringLiteral("settlement_") + settlement);
        chip->setCheckable(true);
        chip->setChecked(chosen);
        chip->setEnabled(!saving);
        chips->addWidget(chip);
    }
    chips->addStretch();
    v->addLayout(chips);

    // A return set against the vendor's balance moves no money and needs no account; cash and bank
    // ask for the account that receives it.
    if (m_state.settlement() != u"credit") {
        v->addWidget(caption(keyText("returnReceiveInto"), m_middle));
        // The picker's functions below each hold a copy of this list, so their indexes stay right
        // for as long as the picker exists.
        const std::vector<Account> accounts = m_state.accountsFor(m_state.settlement());
        if (accounts.empty()) {
            auto* none = new QLabel(keyText("returnNoAccounts"), m_middle);
            none->setObjectName(QStringLiteral("returnNoAccounts"));
            none->setWordWrap(true);
            none->setStyleSheet(QStringLiteral("color: %1;").arg(cssHex(tone::danger)));
            v->addWidget(none);
        } else {
            SearchablePickerOptions options;
            options.labelOf = [accounts](int i) { return NewPurchaseReturnState::accountName(accounts[size_t(i)]); };
            options.titleOf = options.labelOf;
            options.subtitleOf = [accounts](int i) {
                const Account& a = accounts[size_t(i)];
                return (a.type == u"bank" ? keyText("bank") : keyText("cash")) + (a.isSystem ? QStringLiteral(" · ") + keyText("systemBadge") : QString());
            };
            // The balance is shown with two decimals: 1250.5 becomes 1250.50.
            options.trailingOf = [accounts](int i) { return QString::number(accounts[size_t(i)].balance, 'f', 2); };
            // Both sides are lower-cased, so case does not matter, and an empty query matches
            // every account.
            options.matches = [accounts](int i, const QString& query) {
                return NewPurchaseReturnState::accountName(accounts[size_t(i)]).toLower().contains(query.toLower());
            };
            options.hintText = keyText("returnSelectAccount");
            options.emptyText = keyText("noResults");
            options.accentColor = roles.brand;
            m_accountPicker = new SearchablePickerField(options, m_middle);
            m_accountPicker->setObjectName(QStringLiteral("accountPicker"));
            // This stays empty when the chosen account is not in the list for this settlement, and
            // the picker then shows its hint.
            std::optional<int> chosen;
            for (size_t i = 0; i < accounts.size(); ++i)
                if (m_state.selectedAccountId() == accounts[i].id)
                    chosen = int(i);
            m_accountPicker->setItems(int(accounts.size()), chosen);
            // This only changes the state and rebuilds nothing, so unlike the invoice choice it
            // can run directly in the picker's callback.
            m_accountPicker->setOnSelected([this, accounts](int i) { m_state.selectAccount(accounts[size_t(i)].id); });
            m_accountPicker->setEnabled(!saving);
            v->addWidget(m_accountPicker);
        }
    }
    m_reason = new QLineEdit(m_middle);
    m_reason->setObjectName(QStringLiteral("reasonNotes"));
    m_reason->setPlaceholderText(keyText("reasonNotes"));
    m_reason->setEnabled(!saving);
    v->addWidget(m_reason);
    v->addStretch();
    // The scroll area takes ownership of the content here, so discarding the area in the next
    // rebuild takes all these fields with it.
    scroll->setWidget(m_middle);
    m_bodyLayout->addWidget(scroll, 1);
}

void NewPurchaseReturnDialog::updateTotal()
{
    m_total->setText(keyText("total") + QStringLiteral(": ") + m_state.totalText());
}

// No index, or one outside the list, clears the invoice. The negative test comes first because -1
// converted to size_t would be a huge number.
void NewPurchaseReturnDialog::pickInvoice(std::optional<int> index)
{
    if (!index || *index < 0 || size_t(*index) >= m_state.data().invoices.size()) {
        m_state.clearInvoice();
        render();
        return;
    }
    // The invoice is copied because the lines may arrive after this method has returned.
    const PurchaseInvoice invoice = m_state.data().invoices[size_t(*index)];
    const QString tenant = m_env.tenant();
    const QString reason = m_reason ? m_reason->text() : QString();
    // The state changes only once the lines have been read. If the read fails, the error is shown
    // and the invoice and quantities held before stay in the state.
    m_linesReader->start([tenant, id = invoice.id](AppDatabase& db) { return loadPurchaseInvoiceLines(db, tenant, id); },
                         [this, invoice, reason](PurchaseInvoiceLines lines) {
                             m_state.pickInvoice(invoice, lines);
                             render();
                             if (m_reason)
                                 m_reason->setText(reason);
                         },
                         [](const QString& error) { AppNotify::error(error); });
}

void NewPurchaseReturnDialog::pickSettlement(const QString& value)
{
    // This has to be read before render(), which clears m_reason and makes an empty field.
    const QString reason = m_reason ? m_reason->text() : QString();
    m_state.pickSettlement(value);
    render();
    if (m_reason)
        m_reason->setText(reason);
}

// Setting the field's text sends the same signal as typing, so the state and the total follow. The
// fields are found in the order they were created, which is the order of the lines; a number
// outside that range is ignored.
void NewPurchaseReturnDialog::setQuantity(int line, const QString& text)
{
    if (!m_middle)
        return;
    const QList<QLineEdit*> fields = m_middle->findChildren<QLineEdit*>(QStringLiteral("returnQty"));
    if (line >= 0 && line < fields.size())
        fields[line]->setText(text);
}

// Checks that need no database come first and return before the saving mark is set, so a refusal
// leaves the form exactly as it was.
void NewPurchaseReturnDialog::save()
{
    if (m_state.saving())
        return;
    if (const std::optional<QString> refusal = m_state.check()) {
        AppNotify::error(kv::t(*refusal));
        return;
    }
    // This copy of the shared pointer keeps the database alive until the service has finished.
    const std::shared_ptr<AppDatabase> db = m_db;
    if (!db) {
        AppNotify::error(keyText("noActiveDatabase"));
        return;
    }
    const QString reason = m_reason ? m_reason->text() : QString();
    // The mark is set before the rebuild, which reads it to disable the buttons and fields. The
    // failure path has to clear it and rebuild again, or the form would stay locked.
    m_state.setSaving(true);
    render();
    if (m_reason)
        m_reason->setText(reason);
    try {
        PurchaseReturnService(*db, m_env.tenant(), m_env.clock).createPurchaseReturn(m_state.request(reason));
    } catch (const std::exception& error) {
        // The service's own checks (the returnable quantities read in its transaction among them)
        // are the last word; the dialog stays open with everything typed.
        m_state.setSaving(false);
        render();
        if (m_reason)
            m_reason->setText(reason);
        AppNotify::error(purchaseReturnFailureText(error));
        return;
    }
    // This is reached only when the service did not throw, so a push is asked for only after a
    // recorded return.
    m_env.push();
    accept();
}

bool showNewPurchaseReturnDialog(QWidget* context, const ReturnsListEnvironment& env)
{
    // The dialog is a child of the context and may be deleted with it while it is open. The
    // QPointer is then null, and the deletion below is skipped instead of touching a widget that
    // is gone.
    QPointer<NewPurchaseReturnDialog> dialog = new NewPurchaseReturnDialog(env, context);
    const int result = execOverBarrier(dialog, context);
    if (dialog)
        dialog->deleteLater();
    return result == QDialog::Accepted;
}
