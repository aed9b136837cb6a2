/*
 * Builds the widgets an invoice editor shares and keeps them in step with one DocumentEditorState.
 * Control runs in a loop: a user's edit is written into the state, then refresh() reads the state
 * back into the widgets, so the figures shown come from the state. The dates stand outside that
 * loop: their two fields update each other, and showDate() brings in a date set elsewhere. The
 * derived editor calls attach() first, then the build methods, and refresh() only once the widgets
 * it touches exist; detach() cuts the links before the state goes.
 */
#include "ui/widgets/document_editor_view.h"
#include "ui/theme/theme_colors.h"

#include "base/localization/translate.h"
#include "ui/widgets/currency_chip_picker.h"
#include "ui/widgets/hijri_date_line.h"
#include "ui/widgets/searchable_account_dropdown.h"
#include "ui/widgets/unsaved_input.h"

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

QString t(const char* key)
{
    return kv::t(QString::fromLatin1(key));
}

// An entry the state changed by itself takes its text; the one being typed in keeps its own.
void follow(QLineEdit* field, const QString& text)
{
    // Overwriting a focused field would replace half-typed text, so a change made by the state
    // reaches it on the first refresh() after the focus has left. The comparison leaves an equal
    // entry, and its cursor, alone.
    if (!field->hasFocus() && field->text() != text)
        field->setText(text);
}

} // namespace

DocumentEditorView::DocumentEditorView(DocumentEditorLook look, std::function<void()> onClose,
                                       std::function<void(const QString&)> onSaved, QWidget* parent)
    : QWidget(parent)
    , m_onClose(std::move(onClose))
    , m_look(std::move(look))
    , m_onSaved(std::move(onSaved))
{
}

DocumentEditorView::~DocumentEditorView() = default;

// editor() dereferences m_editor unchecked, so the build methods that read the state cannot run
// before this. The callbacks set here hold a bare `this`, which is why detach() has to clear them
// before the view is gone.
void DocumentEditorView::attach(DocumentEditorState& state)
{
    m_editor = &state;
    state.context = this;
    state.onSaved = [this](const QString& id) {
        if (m_onSaved)
            m_onSaved(id);
    };
    state.onChanged = [this] { refresh(); };
    // While a save runs the answer is false, so input that is just being saved does not count as
    // unsaved.
    registerUnsavedInput(this, [this] { return m_editor && !m_editor->saving && m_editor->holdsUnsavedInput(); });
}

// Needs an earlier attach() and a state that is still alive, since it writes into it. The grid is
// deleted here, so the caller must not use or delete it afterwards.
void DocumentEditorView::detach(QWidget* grid)
{
    delete grid;
    m_editor->onChanged = nullptr;
    m_editor->onSaved = nullptr;
    m_editor->context = nullptr;
}

// Makes an entry whose edits go first to onEdited, which stores the text, and then to refresh(),
// which reads it back; the other order would draw figures from the old text. textEdited fires for
// the user's edits but not for setText(), so refresh() can fill a field without starting itself
// again. The field has no parent until a layout takes it.
QLineEdit* DocumentEditorView::textField(const QString& text, const QString& hint, Entry kind,
                                         const std::function<void(const QString&)>& onEdited)
{
    auto* field = new QLineEdit(text);
    field->setPlaceholderText(hint);
    // A bottom of 0 makes the validator refuse a minus sign, and standard notation refuses an
    // exponent: 12.5 can be typed, -3 and 1e5 cannot. Clearing the field is still reported as an
    // edit, so onEdited must accept empty text.
    if (kind == Entry::boundedNumber) {
        auto* validator = new QDoubleValidator(field);
        validator->setBottom(0.0);
        validator->setNotation(QDoubleValidator::StandardNotation);
        field->setValidator(validator);
    }
    if (kind != Entry::text)
        field->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    connect(field, &QLineEdit::textEdited, this, [this, onEdited](const QString& value) {
        onEdited(value);
        refresh();
    });
    return field;
}

// The range is set before dateChanged is connected, because setting it can move the field's date
// and the handler uses m_hijri, which is created only further down.
QWidget* DocumentEditorView::buildDateField(const QString& objectName, bool keepsTime)
{
    auto* dateBox = new QWidget;
    auto* dateLayout = new QVBoxLayout(dateBox);
    dateLayout->setContentsMargins(0, 0, 0, 0);
    dateLayout->setSpacing(2);
    m_date = new QDateEdit(editor().date.date());
    m_date->setObjectName(objectName);
    m_date->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    m_date->setCalendarPopup(true);
    m_date->setMinimumDate(QDate(2020, 1, 1));
    m_date->setMaximumDate(QDate(2100, 1, 1));
    connect(m_date, &QDateEdit::dateChanged, this, [this, keepsTime](const QDate& day) {
        DocumentEditorState& s = editor();
        // A day the state already has is no edit and must not touch its time. Otherwise, moving 5
        // March 14:30 to 6 March stores 6 March 14:30 with keepsTime, and 6 March 00:00 without
        // it.
        if (day == s.date.date())
            return;
        s.date = QDateTime(day, keepsTime ? s.date.time() : QTime(0, 0));
        m_hijri->setDate(s.date);
    });
    m_hijri = new HijriDateLine(editor().date, [this](const QDateTime& picked) {
        // The picked moment is stored whole, time included, before the Gregorian field follows.
        // The blocker keeps that update from running the dateChanged handler above.
        editor().date = picked;
        const QSignalBlocker block(m_date);
        m_date->setDate(picked.date());
        m_hijri->setDate(picked);
    });
    dateLayout->addWidget(m_date);
    dateLayout->addWidget(m_hijri);
    return dateBox;
}

// Needed after the state's date changes by other means than these two fields, since refresh() does
// not touch them. Signals are blocked so that showing a date is not taken for an edit.
void DocumentEditorView::showDate()
{
    const QDateTime& date = editor().date;
    if (m_date->date() != date.date()) {
        const QSignalBlocker block(m_date);
        m_date->setDate(date.date());
    }
    m_hijri->setDate(date);
}

CurrencyChipPicker* DocumentEditorView::buildCurrencyPicker()
{
    // The choice goes through applyCurrency(), and refresh() then sets the picker to the currency
    // the state holds afterwards.
    m_currency = new CurrencyChipPicker(editor().databaseSource(), editor().currencyId, [this](const std::optional<QString>& id) {
        editor().applyCurrency(id, std::nullopt);
        refresh();
    });
    return m_currency;
}

SearchableAccountDropdown* DocumentEditorView::buildPartyPicker(const SearchableAccountDropdownOptions& options,
                                                                const QString& objectName,
                                                                std::function<void(const std::optional<QString>&)> choose)
{
    m_partyPicker = new SearchableAccountDropdown(options);
    m_partyPicker->setObjectName(objectName);
    // The state has the last word: after `choose` has run, the picker is set to the state's
    // partyId, which need not be the id just picked.
    m_partyPicker->setOnChanged([this, choose = std::move(choose)](const std::optional<QString>& id) {
        choose(id);
        m_partyPicker->setValue(editor().partyId);
        refresh();
    });
    return m_partyPicker;
}

QToolButton* DocumentEditorView::buildNewPartyLink(const QString& objectName, std::function<void()> open)
{
    auto* link = new QToolButton;
    link->setObjectName(objectName);
    link->setText(QStringLiteral("+ ") + t("new"));
    link->setAutoRaise(true);
    link->setStyleSheet(themedSheet(QStringLiteral("color: @accent;")));
    link->setVisible(editor().canQuickAddParty());
    connect(link, &QToolButton::clicked, this, std::move(open));
    return link;
}

QLineEdit* DocumentEditorView::buildNotes(const QString& hint, const QString& objectName)
{
    // Starts empty; the first refresh() brings in the state's notes through follow(). The paid
    // field works the same way.
    m_notes = textField(QString(), hint, Entry::text, [this](const QString& text) { editor().notes = text; });
    m_notes->setObjectName(objectName);
    return m_notes;
}

QWidget* DocumentEditorView::buildTitleRow(const QString& title, const QString& objectName, const QList<QWidget*>& actions)
{
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    m_title = new QLabel(title);
    m_title->setObjectName(objectName);
    m_title->setStyleSheet(themedSheet(QStringLiteral("font-size: @fontHeading; font-weight: bold;")));
    layout->addWidget(m_title, 1);
    for (QWidget* action : actions)
        layout->addWidget(action);

    auto* print = new QToolButton;
    print->setObjectName(QStringLiteral("printPreviewButton"));
    print->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    print->setToolTip(t("printPreview"));
    connect(print, &QToolButton::clicked, this, [this] { editor().openPrintPreview(); });
    layout->addWidget(print);

    auto* close = new QToolButton;
    close->setObjectName(QStringLiteral("closeButton"));
    close->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton));
    close->setToolTip(t("close"));
    connect(close, &QToolButton::clicked, this, [this] {
        if (m_onClose)
            m_onClose();
    });
    layout->addWidget(close);
    return row;
}

QHBoxLayout* DocumentEditorView::buildItemsHeading(const QString& hint)
{
    auto* heading = new QHBoxLayout;
    auto* items = new QLabel(t("items"));
    items->setStyleSheet(QStringLiteral("font-weight: 600;"));
    heading->addWidget(items);
    auto* hintLabel = new QLabel(hint);
    hintLabel->setStyleSheet(themedSheet(QStringLiteral("color: gray; font-size: @fontCaption;")));
    heading->addWidget(hintLabel);
    heading->addStretch();
    return heading;
}

QFrame* DocumentEditorView::buildTotalsFrame()
{
    auto* card = new QFrame;
    card->setObjectName(QStringLiteral("totalsCard"));
    card->setFrameShape(QFrame::StyledPanel);
    card->setMaximumWidth(380);
    card->setMinimumWidth(300);
    return card;
}

void DocumentEditorView::buildDiscountParts(Entry kind)
{
    m_discountMode = new QToolButton;
    m_discountMode->setObjectName(QStringLiteral("discountModeToggle"));
    // Only the flag flips and the typed text stays, so an entry of 10 turns from a flat 10 into 10
    // percent. refresh() then redraws the discount and the total.
    connect(m_discountMode, &QToolButton::clicked, this, [this] {
        editor().discountIsPercent = !editor().discountIsPercent;
        refresh();
    });
    m_discountAmount = new QLabel;
    m_discountAmount->setObjectName(QStringLiteral("discountValue"));
    m_discount = textField(editor().discountText, QStringLiteral("0"), kind,
                           [this](const QString& text) { editor().discountText = text; });
    m_discount->setObjectName(QStringLiteral("invoiceDiscountField"));
    m_discount->setMaximumWidth(80);
}

void DocumentEditorView::buildTotalParts()
{
    m_total = new QLabel;
    m_total->setObjectName(QStringLiteral("totalValue"));
    m_total->setStyleSheet(themedSheet(QStringLiteral("font-size: @fontHeadingLarge; font-weight: bold; color: @accent;")));
    // The tenant is passed as a function, so it is read from the state when asked for and not
    // fixed at build time. The value to convert arrives with each refresh().
    m_conversion = new CurrencyConversionPreview(editor().databaseSource(), [this] { return editor().tenant(); });
}

void DocumentEditorView::buildMethodButtons(QBoxLayout* into)
{
    m_cash = new QPushButton(t("cash"));
    m_cash->setObjectName(QStringLiteral("cashButton"));
    m_bank = new QPushButton(t("bank"));
    m_bank->setObjectName(QStringLiteral("bankButton"));
    for (QPushButton* button : {m_cash, m_bank}) {
        // A checkable button flips its own check on a click, and the two are in no exclusive
        // group. The refresh() after each click restores both from paymentMethod, so clicking the
        // chosen button again leaves it checked.
        button->setCheckable(true);
        into->addWidget(button);
    }
    connect(m_cash, &QPushButton::clicked, this, [this] {
        editor().paymentMethod = QStringLiteral("cash");
        refresh();
    });
    connect(m_bank, &QPushButton::clicked, this, [this] {
        editor().paymentMethod = QStringLiteral("bank");
        refresh();
    });
}

QLineEdit* DocumentEditorView::buildPaidField(const QString& hint, const QString& objectName, Entry kind)
{
    m_paid = textField(QString(), hint, kind, [this](const QString& text) { editor().paidText = text; });
    m_paid->setObjectName(objectName);
    return m_paid;
}

QComboBox* DocumentEditorView::buildBankPicker()
{
    m_bankPicker = new QComboBox;
    m_bankPicker->setObjectName(QStringLiteral("bankPicker"));
    m_bankPicker->setPlaceholderText(t("selectBankAccount") + QStringLiteral("…"));
    // activated fires only when the user picks an entry, not for setCurrentIndex(), so refresh()
    // can select the account without coming back here. Each item carries its account's id as data;
    // an empty id clears the choice.
    connect(m_bankPicker, &QComboBox::activated, this, [this](int index) {
        const QString id = m_bankPicker->itemData(index).toString();
        editor().bankAccountId = id.isEmpty() ? std::nullopt : std::optional<QString>(id);
        refresh();
    });
    return m_bankPicker;
}

QWidget* DocumentEditorView::buildCreditRow()
{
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
    return m_creditRow;
}

QPushButton* DocumentEditorView::buildCreateButton()
{
    m_create = new QPushButton;
    m_create->setObjectName(QStringLiteral("createInvoiceButton"));
    m_create->setMinimumHeight(44);
    connect(m_create, &QPushButton::clicked, this, [this] { save(); });
    return m_create;
}

// Returns the layout and not the page; the page is reached through the column's parentWidget(). It
// has no parent until setPage() puts it into the scroll area.
QVBoxLayout* DocumentEditorView::pageColumn(const QString& objectName)
{
    auto* page = new QWidget;
    page->setObjectName(objectName);
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(16, 12, 16, 16);
    column->setSpacing(12);
    return column;
}

// Call it once per view: it installs the view's own layout, and a widget accepts only one.
// shortcuts() returns null until then.
void DocumentEditorView::setPage(QWidget* page, FormShortcuts::Actions actions)
{
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(page);
    m_shortcuts = new FormShortcuts(std::move(actions), scroll, this);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_shortcuts);
}

// Can be called again on a grid that is already filled, as when the width changes: the blocks are
// taken out and placed anew. The two-row form reads blocks[0] to blocks[3] unchecked, so it needs
// at least four.
void DocumentEditorView::arrangeHeader(QGridLayout* grid, const QList<QWidget*>& blocks, bool oneRow, const QList<int>& shares)
{
    for (QWidget* block : blocks)
        grid->removeWidget(block);
    // A stretch outlives the widgets in its column. Without this reset, columns used by the
    // six-column form would go on claiming width in the single row.
    for (int c = 0; c < 6; ++c)
        grid->setColumnStretch(c, 0);
    if (oneRow) {
        for (int i = 0; i < blocks.size(); ++i) {
            grid->addWidget(blocks[i], 0, i, Qt::AlignTop);
            // A block with no share in the list gets 0. With shares 1, 1, 2, 1 the third column
            // grows twice as fast as the others.
            grid->setColumnStretch(i, shares.value(i));
        }
        return;
    }
    // Six equal columns let both rows share one grid: at 600 pixels, spacing aside, the first row
    // splits 300 and 300 (3 + 3 columns) and the second 400 and 200 (4 + 2).
    grid->addWidget(blocks[0], 0, 0, 1, 3, Qt::AlignTop);
    grid->addWidget(blocks[1], 0, 3, 1, 3, Qt::AlignTop);
    grid->addWidget(blocks[2], 1, 0, 1, 4, Qt::AlignTop);
    grid->addWidget(blocks[3], 1, 4, 1, 2, Qt::AlignTop);
    if (blocks.size() > 4)
        grid->addWidget(blocks[4], 2, 0, 1, 6, Qt::AlignTop);
    for (int c = 0; c < 6; ++c)
        grid->setColumnStretch(c, 1);
}

void DocumentEditorView::markChosen(QPushButton* button, bool chosen) const
{
    button->setChecked(chosen);
    button->setStyleSheet(chosen ? m_look.chosenCss : m_look.unchosenCss);
}

void DocumentEditorView::focusPartyLater(std::function<bool()> still)
{
    // A zero timer runs once control is back in the event loop. With `this` as its context it is
    // dropped if the view is destroyed first, and the conditions are tested when it fires, not
    // when it is set. An empty `still` counts as holding.
    QTimer::singleShot(0, this, [this, still = std::move(still)] {
        if (isVisible() && (!still || still()))
            m_partyPicker->setFocus(Qt::OtherFocusReason);
    });
}

// The create button is disabled during a save, but a derived editor can also call this directly,
// so a second save is turned away here too.
void DocumentEditorView::save()
{
    if (editor().saving)
        return;
    // checkout() can lead to the view being closed and destroyed, for instance through onSaved.
    // The guarded pointer then reads null and the dead widgets are not redrawn.
    const QPointer<DocumentEditorView> self(this);
    editor().checkout();
    if (self)
        refresh();
}

// Runs after every keystroke in a shared field, so it must not start an edit itself. The widgets
// are used without null checks; m_subtotal, m_vatRow, m_vat, m_changeRow and m_change are not made
// by the build methods here, so the derived editor has to set them before the first call.
void DocumentEditorView::refresh()
{
    const DocumentEditorState& s = editor();
    follow(m_notes, s.notes);
    follow(m_paid, s.paidText);
    follow(m_discount, s.discountText);
    QList<PickableAccount> pickable;
    for (const Account& account : s.parties)
        pickable << PickableAccount{account.id, account.name, account.phone, account.type};
    // The list is rebuilt on each pass but handed to the picker only when it differs from the one
    // last shown; otherwise at most the selected party is updated.
    if (pickable != m_shownParties) {
        m_shownParties = pickable;
        m_partyPicker->setAccounts(pickable, s.partyId);
    } else if (m_partyPicker->value() != s.partyId) {
        m_partyPicker->setValue(s.partyId);
    }
    m_currency->setCurrencyId(s.currencyId);

    m_subtotal->setText(s.money(s.subtotal()));
    m_discountMode->setText(s.discountIsPercent ? QStringLiteral("%") : QString::fromUtf8("\U0001F3F7"));
    // The amount is negated for display, so a discount of 5 appears as minus 5 among the totals.
    m_discountAmount->setText(s.money(-s.discountAmount()));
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
    // Stays -1 when no account is chosen or the chosen id is not in the list; the picker then
    // selects nothing and shows its placeholder.
    int bankIndex = -1;
    for (int i = 0; i < s.bankAccounts.size(); ++i) {
        if (s.bankAccountId && s.bankAccounts[i].id == *s.bankAccountId)
            bankIndex = i;
    }
    m_bankPicker->setCurrentIndex(bankIndex);

    // Money beyond the total is change; a total not met is credit, never both.
    const double change = s.change();
    const double credit = s.creditDue();
    m_changeRow->setVisible(change > 0.0);
    m_change->setText(s.money(change));
    m_creditRow->setVisible(credit > 0.0);
    m_credit->setText(s.money(credit));

    drawOwn();
    m_create->setEnabled(!s.saving);
    m_create->setText(s.saving ? QStringLiteral("…") : createLabel());
    m_create->setIcon(s.saving ? QIcon() : style()->standardIcon(QStyle::SP_DialogSaveButton));
    m_create->setStyleSheet(s.saving ? m_look.savingCss
                                     : themedSheet(QStringLiteral("background: @accent; color: @onAccent; font-weight: bold;")));
}
