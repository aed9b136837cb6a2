/*
 * Builds the form for one expense voucher once and afterwards only refreshes it. The constructor
 * creates the widgets and wires each user action to a handler; edits of text, drop-downs and
 * payment tiles go out through one change handler under a string key such as "amount" or "bankId".
 * sync() carries the values the other way, from the screen state into the same widgets. The two
 * directions are kept apart by listening to signals that only a user causes (activated,
 * textEdited, clicked), and for the currency picker by the m_syncing flag. Drop-down entries carry
 * an id beside their text, and that id is what travels.
 */
#include "features/expenses/expense_entry_form.h"

#include "base/localization/account_names.h"
#include "base/localization/translate.h"
#include "domain/reports/report_format.h"
#include "ui/theme/palette.h"
#include "ui/theme/theme_colors.h"
#include "ui/theme/typography.h"
#include "ui/widgets/currency_chip_picker.h"
#include "ui/widgets/currency_picker.h"
#include "ui/widgets/hijri_date_line.h"
#include "ui/widgets/progress_ring.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

QString tr2(const char* key, const char* english)
{
    return kv::t(QString::fromLatin1(key), QString::fromLatin1(english));
}

// A label above its control (_FormRow).
QWidget* formRow(const QString& label, QWidget* control, QWidget* parent, bool required = false, QWidget* under = nullptr)
{
    auto* row = new QWidget(parent);
    auto* layout = new QVBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 6);
    layout->setSpacing(3);
    // The star's markup turns the label into rich text, so the caption is escaped first; an
    // ampersand or an angle bracket in a translation is then shown as a character and cannot be
    // read as markup.
    auto* text = new QLabel(label.toHtmlEscaped() + (required ? themedSheet(QStringLiteral(" <span style=\"color:@danger\">*</span>")) : QString()), row);
    text->setStyleSheet(themedSheet(QStringLiteral("font-size: @fontSmall; font-weight: bold; color: palette(mid);")));
    layout->addWidget(text);
    // The helpers below create their controls without a parent. Moving the control under the row
    // makes the row its owner, and hiding the row later hides caption and control together.
    control->setParent(row);
    layout->addWidget(control);
    // The optional third widget, such as a hint or the converted amount, sits directly below the
    // control and belongs to the row in the same way.
    if (under) {
        under->setParent(row);
        layout->addWidget(under);
    }
    return row;
}

// A full-width drop-down 30 high (_DropSel).
QComboBox* dropSelect(const QString& name)
{
    // Created without a parent; formRow() supplies one, so a box that is not passed on to it has
    // no owner.
    auto* box = new QComboBox;
    box->setObjectName(name);
    box->setFixedHeight(30);
    // With this policy and the minimum of eight characters, the width hint does not grow with the
    // longest entry, so a long account name cannot force the form wider.
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    box->setMinimumContentsLength(8);
    return box;
}

// A one-line field (_InpField).
QLineEdit* inputField(const QString& name, const QString& hint)
{
    auto* field = new QLineEdit;
    field->setObjectName(name);
    field->setPlaceholderText(hint);
    field->setFixedHeight(30);
    return field;
}

// The form's buttons (_SheetBtn): the primary one in the accent.
QPushButton* sheetButton(const QString& name, const QString& label, bool secondary, QWidget* parent)
{
    auto* button = new QPushButton(label, parent);
    button->setObjectName(name);
    button->setFixedHeight(30);
    // The @ names are not Qt style sheet syntax and have to pass through themedSheet() before Qt
    // sees them, while palette(...) is resolved by Qt itself.
    button->setStyleSheet(themedSheet(secondary ? QStringLiteral("QPushButton { background: palette(base); color: palette(text); border: 1px solid palette(mid); "
                                                                 "border-radius: 4px; padding: 0 8px; }")
                                                : QStringLiteral("QPushButton { background: @accent; color: @onAccent; font-weight: 600; "
                                                                 "border: none; border-radius: 4px; padding: 0 8px; } QPushButton:disabled { "
                                                                 "background: @accentTint; }")));
    return button;
}

// Rebuilds a drop-down from pairs of id and shown text. The id is stored as item data, which the
// activated handlers read back. A selected id that is not in the list falls back to the first
// entry: with the ids "", "a", "b", selecting "b" gives index 2 and selecting "x" gives index 0.
// Callers therefore put the entry meant for "nothing chosen" first.
void fill(QComboBox* box, const QList<std::pair<QString, QString>>& items, const QString& selected)
{
    // Clearing and refilling moves the current index several times; blocked signals keep those
    // steps from reaching a listener as choices.
    const QSignalBlocker blocker(box);
    box->clear();
    int shown = 0;
    for (qsizetype i = 0; i < items.size(); ++i) {
        box->addItem(items[i].second, items[i].first);
        if (items[i].first == selected)
            shown = int(i);
    }
    box->setCurrentIndex(shown);
}

} // namespace

// Builds all the widgets but fills in no voucher; title, lists and the save button's label stay
// empty until the first sync(). The handlers are called without a check, so each one must be set:
// calling an empty std::function throws. The database and tenant functions are only handed on to
// the two currency widgets.
ExpenseEntryForm::ExpenseEntryForm(Handlers handlers, std::function<std::shared_ptr<AppDatabase>()> database,
                                   std::function<QString()> tenantId, QWidget* parent)
    : QWidget(parent)
    , m_handlers(std::move(handlers))
{
    setObjectName(QStringLiteral("expenseForm"));
    // A plain QWidget subclass does not paint a style sheet background by itself; this attribute
    // makes the border and background below appear. The sheet's selector matches the object name,
    // so the two must change together, and the selector keeps the border off the child widgets.
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(QStringLiteral("#expenseForm { border: 1px solid palette(mid); background: palette(base); }"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    auto* header = new QWidget(this);
    header->setObjectName(QStringLiteral("formHeader"));
    header->setFixedHeight(32);
    header->setAutoFillBackground(true);
    header->setBackgroundRole(QPalette::AlternateBase);
    auto* headerLayout = new QHBoxLayout(header);
    headerLayout->setContentsMargins(10, 0, 4, 0);
    m_title = new QLabel(header);
    m_title->setObjectName(QStringLiteral("formTitle"));
    m_title->setStyleSheet(QStringLiteral("font-weight: bold;"));
    headerLayout->addWidget(m_title, 1);
    auto* close = new QPushButton(QStringLiteral("✕"), header);
    close->setObjectName(QStringLiteral("closeForm"));
    close->setFlat(true);
    close->setFixedSize(26, 26);
    close->setStyleSheet(QStringLiteral("QPushButton { background: transparent; color: palette(text); padding: 0; }"));
    close->setToolTip(tr2("cancel", "Cancel"));
    // The cross and the footer's Cancel button take the same path. The form neither hides nor
    // resets itself; that is left to the handler.
    connect(close, &QPushButton::clicked, this, [this] { m_handlers.cancel(); });
    headerLayout->addWidget(close);
    outer->addWidget(header);

    // Only the fields scroll. Header and footer are added to the outer layout instead, so the
    // title, Cancel and the save button stay in view when the window is low.
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* body = new QWidget(scroll);
    auto* fields = new QVBoxLayout(body);
    fields->setContentsMargins(10, 10, 10, 10);
    fields->setSpacing(2);

    m_type = dropSelect(QStringLiteral("formType"));
    m_noTypes = new QLabel(tr2("noExpenseTypesHint", "No expense types yet — create one in the Expense Types tab first."));
    m_noTypes->setObjectName(QStringLiteral("noTypesHint"));
    m_noTypes->setWordWrap(true);
    m_noTypes->setStyleSheet(themedSheet(QStringLiteral("color: @danger; font-size: @fontCaption;")));
    // activated is emitted for a user's choice and not for setCurrentIndex(), so refilling the box
    // in sync() reports nothing. Picking the placeholder entry sends an empty id.
    connect(m_type, &QComboBox::activated, this, [this](int index) {
        m_handlers.change(QStringLiteral("typeId"), m_type->itemData(index).toString());
    });
    fields->addWidget(formRow(tr2("expenseType", "Expense Type"), m_type, body, true, m_noTypes));

    m_amount = inputField(QStringLiteral("formAmount"), QStringLiteral("0.00"));
    m_conversion = new CurrencyConversionPreview(database, tenantId);
    m_conversion->setObjectName(QStringLiteral("conversion"));
    // textEdited, unlike textChanged, stays silent on setText(), which breaks the loop between
    // sync() and the handler. The raw text is sent, so a half-typed amount survives in the state.
    connect(m_amount, &QLineEdit::textEdited, this, [this](const QString& text) { m_handlers.change(QStringLiteral("amount"), text); });
    fields->addWidget(formRow(tr2("amount", "Amount"), m_amount, body, true, m_conversion));

    // sync() sets the picker's currency from code; the flag keeps a callback raised during that
    // from being passed on as the user's own choice.
    m_currency = new CurrencyPicker(database, std::nullopt, [this](std::optional<QString> id) {
        if (!m_syncing)
            m_handlers.currency(std::move(id));
    });
    m_currency->setObjectName(QStringLiteral("formCurrency"));
    m_currency->setFixedHeight(34);
    // A business with one currency has nothing to choose: no label over an empty place.
    QWidget* currencyRow = formRow(tr2("currency", "Currency"), m_currency, body);
    currencyRow->setVisible(m_currency->offersChoice());
    // The first visibility is taken from the picker directly, and this connection follows later
    // changes, so the row can appear or vanish while the form is open.
    connect(m_currency, &CurrencyPicker::choiceOffered, currencyRow, &QWidget::setVisible);
    fields->addWidget(currencyRow);

    auto* tiles = new QWidget;
    auto* tileLayout = new QHBoxLayout(tiles);
    tileLayout->setContentsMargins(0, 0, 0, 0);
    tileLayout->setSpacing(4);
    m_cash = new QPushButton(tr2("cash", "Cash"), tiles);
    m_cash->setObjectName(QStringLiteral("methodCash"));
    m_bankTile = new QPushButton(tr2("bank", "Bank"), tiles);
    m_bankTile->setObjectName(QStringLiteral("methodBank"));
    for (QPushButton* tile : {m_cash, m_bankTile}) {
        tile->setFixedHeight(30);
        tileLayout->addWidget(tile, 1);
    }
    // The tiles hold no checked state. A click only reports the method, and the highlight moves
    // when sync() runs with the changed state.
    connect(m_cash, &QPushButton::clicked, this, [this] { m_handlers.change(QStringLiteral("method"), QStringLiteral("cash")); });
    connect(m_bankTile, &QPushButton::clicked, this, [this] { m_handlers.change(QStringLiteral("method"), QStringLiteral("bank")); });
    fields->addWidget(formRow(tr2("paymentMethod", "Payment Method"), tiles, body));

    m_bank = dropSelect(QStringLiteral("formBank"));
    connect(m_bank, &QComboBox::activated, this, [this](int index) {
        m_handlers.change(QStringLiteral("bankId"), m_bank->itemData(index).toString());
    });
    // The bank and cash rows both exist from the start and are kept as members, so that sync() can
    // show the one that fits the payment method without rebuilding the form.
    m_bankRow = formRow(tr2("bankAccount", "Bank Account"), m_bank, body, true);
    fields->addWidget(m_bankRow);
    m_cashAccount = dropSelect(QStringLiteral("formCash"));
    connect(m_cashAccount, &QComboBox::activated, this, [this](int index) {
        m_handlers.change(QStringLiteral("cashId"), m_cashAccount->itemData(index).toString());
    });
    m_cashRow = formRow(tr2("cashAccount", "Cash Account"), m_cashAccount, body);
    fields->addWidget(m_cashRow);

    m_date = new QPushButton;
    m_date->setObjectName(QStringLiteral("formDate"));
    m_date->setFixedHeight(30);
    m_date->setStyleSheet(QStringLiteral("QPushButton { text-align: left; padding: 0 8px; border: 1px solid palette(mid); "
                                         "background: palette(alternate-base); color: palette(text); font-weight: normal; }"));
    connect(m_date, &QPushButton::clicked, this, [this] { m_handlers.pickDate(); });
    // The current time is only a starting value until sync() sets the voucher's date. A date
    // chosen on this line goes out through the date handler, while the button above merely asks
    // for a picker through pickDate.
    m_hijri = new HijriDateLine(QDateTime::currentDateTime(), [this](const QDateTime& date) { m_handlers.date(date); });
    m_hijri->setObjectName(QStringLiteral("formHijri"));
    fields->addWidget(formRow(tr2("date", "Date"), m_date, body, false, m_hijri));

    m_employee = inputField(QStringLiteral("formEmployee"), tr2("optional", "Optional"));
    connect(m_employee, &QLineEdit::textEdited, this, [this](const QString& text) { m_handlers.change(QStringLiteral("employee"), text); });
    fields->addWidget(formRow(tr2("employeeName", "Employee Name"), m_employee, body));
    m_notes = inputField(QStringLiteral("formNotes"), tr2("optionalNote", "Optional note"));
    connect(m_notes, &QLineEdit::textEdited, this, [this](const QString& text) { m_handlers.change(QStringLiteral("notes"), text); });
    fields->addWidget(formRow(tr2("notes", "Notes"), m_notes, body));
    m_refNo = inputField(QStringLiteral("formRefNo"), tr2("invoiceReceiptRef", "Invoice / receipt ref"));
    connect(m_refNo, &QLineEdit::textEdited, this, [this](const QString& text) { m_handlers.change(QStringLiteral("refNo"), text); });
    fields->addWidget(formRow(tr2("referenceNo", "Reference No"), m_refNo, body));

    m_preview = new QWidget(body);
    m_preview->setObjectName(QStringLiteral("coaPreview"));
    m_preview->setAttribute(Qt::WA_StyledBackground, true);
    m_preview->setStyleSheet(QStringLiteral("#coaPreview { border: 1px solid palette(mid); border-radius: 4px; }"));
    auto* previewLayout = new QVBoxLayout(m_preview);
    previewLayout->setContentsMargins(8, 6, 8, 6);
    auto* heading = new QLabel(tr2("coaPreview", "COA Preview"), m_preview);
    heading->setStyleSheet(themedSheet(QStringLiteral("font-size: @fontCaption; font-weight: bold; color: palette(mid);")));
    previewLayout->addWidget(heading);
    m_debit = new QLabel(m_preview);
    m_debit->setObjectName(QStringLiteral("previewDebit"));
    m_credit = new QLabel(m_preview);
    m_credit->setObjectName(QStringLiteral("previewCredit"));
    for (QLabel* line : {m_debit, m_credit}) {
        line->setStyleSheet(themedSheet(QStringLiteral("font-size: @fontSmall;")));
        previewLayout->addWidget(line);
    }
    fields->addWidget(m_preview);
    // The stretch takes up spare height, so the rows keep their natural size at the top of a tall
    // form.
    fields->addStretch();
    scroll->setWidget(body);
    outer->addWidget(scroll, 1);

    auto* footer = new QWidget(this);
    footer->setObjectName(QStringLiteral("formFooter"));
    auto* footerLayout = new QHBoxLayout(footer);
    footerLayout->setContentsMargins(10, 8, 10, 8);
    auto* cancel = sheetButton(QStringLiteral("formCancel"), tr2("cancel", "Cancel"), true, footer);
    connect(cancel, &QPushButton::clicked, this, [this] { m_handlers.cancel(); });
    // Made without a caption, because the wording depends on whether a voucher is new or edited;
    // sync() sets it.
    m_save = sheetButton(QStringLiteral("formSave"), QString(), false, footer);
    connect(m_save, &QPushButton::clicked, this, [this] { m_handlers.save(); });
    footerLayout->addWidget(cancel, 1);
    footerLayout->addWidget(m_save, 1);
    outer->addWidget(footer);
}

// Writes the whole state into the widgets, whatever changed, so it can be called after any change
// and repeated without harm. It reads from the state and reports nothing back.
void ExpenseEntryForm::sync(const ExpensesScreenState& state)
{
    // The flag covers the whole run and is cleared on the last line. An early return added in
    // between would leave it set, and the currency picker's choices would then be dropped.
    m_syncing = true;
    const ExpensesScreenState::Form& form = state.form();
    const bool editing = form.editingId.has_value();
    m_title->setText(editing ? tr2("editExpense", "Edit Expense") : tr2("newExpense", "New Expense"));

    // The entry with the empty id comes first, because fill() falls back to index 0. With two
    // active types A and B, a typeId of B selects index 2, and an empty one shows "Select type".
    QList<std::pair<QString, QString>> types{{QString(), tr2("selectType", "Select type")}};
    for (const ExpenseType& type : state.activeTypes())
        types.append({type.id, type.nameEn});
    fill(m_type, types, form.typeId);
    m_noTypes->setVisible(state.activeTypes().isEmpty());

    // Only a changed text is set again, so the caret stays where the user types.
    const auto show = [](QLineEdit* field, const QString& text) {
        if (field->text() != text)
            field->setText(text);
    };
    show(m_amount, form.amount);
    // Text that does not parse as an amount counts as 0 for the conversion only; the amount field
    // keeps what was typed.
    m_conversion->setValue(form.currencyId, ExpensesScreenState::parseAmount(form.amount).value_or(0.0));
    m_currency->setCurrencyId(form.currencyId);

    // The colours are read anew on each run, so the tiles follow a changed theme at the next sync.
    const ThemeColors colours = ThemeColors::of(this);
    // The chosen tile is drawn inverted, with the text colour as its background. Its border reuses
    // the first marker, since arg() replaces each occurrence of a marker.
    const auto tileSheet = [&](bool chosen) {
        return chosen ? QStringLiteral("QPushButton { background: %1; color: %2; border: 1px solid %1; border-radius: 4px; padding: 0 6px; }")
                            .arg(colours.text.name(), colours.background.name())
                      : QStringLiteral("QPushButton { background: %1; color: %2; border: 1px solid %3; border-radius: 4px; padding: 0 6px; }")
                            .arg(colours.surface.name(), colours.muted.name(), colours.border.name());
    };
    m_cash->setStyleSheet(tileSheet(form.method == u"cash"));
    m_bankTile->setStyleSheet(tileSheet(form.method == u"bank"));

    m_bankRow->setVisible(form.method == u"bank");
    QList<std::pair<QString, QString>> banks{{QString(), tr2("selectAccount", "Select account")}};
    for (const Account& bank : state.bankAccounts())
        banks.append({bank.id, bank.name + QStringLiteral(" (") + bank.accountNumber.value_or(QString()) + u')'});
    fill(m_bank, banks, form.bankId);
    // The cash row also needs at least one cash account; without one it stays hidden even when
    // cash is the method.
    m_cashRow->setVisible(form.method == u"cash" && !state.cashAccounts().isEmpty());
    // The box shows the account the save pays from; "Select cash account" only while none is known.
    const QString payingCash = state.shownCashId();
    // Once the paying account is known, the placeholder is left out and cannot be picked. With
    // accounts c1 and c2 and c2 paying, the list has two entries and index 1 is shown; with none
    // known it has three and shows the placeholder.
    QList<std::pair<QString, QString>> cashes;
    if (payingCash.isEmpty())
        cashes.append({QString(), tr2("selectCashAccount", "Select cash account")});
    for (const Account& cash : state.cashAccounts())
        cashes.append({cash.id, account_names::partyAccount(cash.name, cash.isSystem)});
    fill(m_cashAccount, cashes, payingCash);

    m_date->setText(QStringLiteral("📅  ") + fmtDate(form.date));
    m_hijri->setDate(form.date);
    show(m_employee, form.employee);
    show(m_notes, form.notes);
    show(m_refNo, form.refNo);

    const std::optional<ExpensesScreenState::Preview> preview = state.preview();
    // Without a preview the whole box is hidden, so the labels' earlier text, which is not
    // cleared, is not seen.
    m_preview->setVisible(preview.has_value());
    if (preview) {
        m_debit->setText(preview->debit);
        m_credit->setText(preview->credit);
    }

    setButtonBusy(m_save, form.saving, editing ? tr2("update", "Update") : tr2("record", "Record"), ThemeColors::of(this).onAccent);
    m_syncing = false;
}
