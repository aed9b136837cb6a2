/*
 * Builds the voucher entry form as a framed card and keeps it in step with the form object held by
 * the screen state. Edits go into that form first, and the card then reads back what the form
 * changed, so the form holds the values and the widgets only show them. refreshDerived redraws
 * what depends on several fields: the credit text, the rate, its hint and the difference. Keyboard
 * focus is led from field to field by zero-delay timers and an event filter on the line edits.
 * Saving hands the form to the state, reports the outcome, optionally opens a print preview and
 * then tells the owner.
 */
#include "features/gl/journal_voucher_card.h"

#include "base/exception_text.h"
#include "base/localization/translate.h"
#include "base/solar_hijri.h"
#include "features/gl/account_picker_field.h"
#include "features/gl/gl_widgets.h"
#include "session/permission_checks.h"
#include "ui/theme/theme_colors.h"
#include "ui/widgets/account_form_opener.h"
#include "ui/widgets/app_notify.h"
#include "ui/widgets/currency_chip_picker.h"
#include "ui/widgets/jalali_date_picker_dialog.h"

#include <QCheckBox>
#include <QDoubleValidator>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>
#include <stdexcept>

namespace {

constexpr QRgb kDebitTint = hue::red400;
constexpr QRgb kCreditTint = hue::emerald400;
constexpr QRgb kLossTint = hue::rose400;
constexpr QRgb kCyan = hue::cyan500;

// The name carries no alpha, so a half-transparent red 0x80ff0000 comes out as "#ff0000". A tint
// that needs its transparency can't go through here.
QString css(QRgb color)
{
    return QColor::fromRgba(color).name();
}

// Takes both the main Return key and the keypad Enter. The type test has to come first, because
// the cast to QKeyEvent holds for key events only.
bool isEnter(QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<QKeyEvent*>(event)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

} // namespace

// The card keeps a reference to the state and not a copy, so the state must outlive it. Widgets
// are filled from the form as it stands, which lets a rebuilt card show a half-typed voucher
// again.
JournalVoucherCard::JournalVoucherCard(JournalScreenState& state, bool narrow, std::function<void()> onSaved, QWidget* parent)
    : QFrame(parent)
    , m_state(state)
    , m_onSaved(std::move(onSaved))
{
    setObjectName(QStringLiteral("journalVoucherCard"));
    const ThemeColors colors = ThemeColors::of(this);
    m_palette = journalPalette(colors == ThemeColors::dark());
    setStyleSheet(QStringLiteral("QFrame#journalVoucherCard { background: %1; border: 1px solid %2; border-radius: 4px; }")
                      .arg(css(m_palette.value(QStringLiteral("cardBg"))), css(m_palette.value(QStringLiteral("bdr")))));
    // Both pickers are replaceable members, and the click handlers accept an empty one as "nothing
    // picked". The default Gregorian picker is limited to 2000-01-01 through 2100-01-01.
    pickDate
        = [](QWidget* owner, const QDate& initial) { return pickGlDate(owner, initial, QDate(2000, 1, 1), QDate(2100, 1, 1)); };
    // The dialog works in Jalali dates while the form takes Gregorian ones, so the day is
    // converted on the way in and back again on the way out. A cancelled dialog stays empty and
    // changes nothing.
    pickHijriDate = [](QWidget* owner, const QDate& initial) -> std::optional<QDate> {
        const std::optional<JalaliDate> picked = JalaliDatePickerDialog::pick(owner, jalaliFromGregorian(initial));
        return picked ? std::optional<QDate>(gregorianFromJalali(*picked)) : std::nullopt;
    };
    JournalVoucherForm& form = m_state.form();
    const auto database = m_state.environment().database;
    const bool dark = colors == ThemeColors::dark();

    // The date in both calendars; the form's text is the one store of it.
    auto* dateBox = new QWidget(this);
    auto* dateColumn = new QVBoxLayout(dateBox);
    dateColumn->setContentsMargins(0, 0, 0, 0);
    dateColumn->setSpacing(2);
    m_date = new QPushButton(form.entryDate, dateBox);
    m_date->setObjectName(QStringLiteral("voucherDate"));
    m_date->setStyleSheet(
        QStringLiteral("QPushButton { background: transparent; color: %2; border: 1px solid %1; border-radius: 4px; "
                       "padding: 6px 10px; font-weight: 600; }")
            .arg(css(m_palette.value(QStringLiteral("bdr"))), css(m_palette.value(QStringLiteral("txt")))));
    m_hijri = new QPushButton(glHijriLine(form.currentDate(m_state.environment().now())), dateBox);
    m_hijri->setObjectName(QStringLiteral("voucherHijriDate"));
    m_hijri->setFlat(true);
    m_hijri->setStyleSheet(QStringLiteral("QPushButton { border: none; color: %1; text-align: left; }")
                               .arg(css(m_palette.value(QStringLiteral("accent")))));
    dateColumn->addWidget(m_date);
    dateColumn->addWidget(m_hijri);
    // The starting day is read from the form at the click and not when the card is built, so the
    // dialog opens on the date chosen last.
    connect(m_date, &QPushButton::clicked, this, [this] {
        if (const auto day = pickDate ? pickDate(this, m_state.form().currentDate(m_state.environment().now())) : std::nullopt)
            setDate(*day);
    });
    connect(m_hijri, &QPushButton::clicked, this, [this] {
        if (const auto day
            = pickHijriDate ? pickHijriDate(this, m_state.form().currentDate(m_state.environment().now())) : std::nullopt)
            setDate(*day);
    });

    // The form writes "no account" as an empty string, the picker as an empty optional.
    const auto selected = [](const QString& id) { return id.isEmpty() ? std::nullopt : std::optional<QString>(id); };
    m_debitAccount
        = new AccountPickerField(m_state.pickables(), selected(form.debitAccountId),
                                 {QColor::fromRgba(kDebitTint),
                                  [this](const QString& id) {
                                      // A debit account can move the currency of both sides, so
                                      // both chips are read back from the form, not only the debit
                                      // one.
                                      m_state.debitAccountChanged(id);
                                      // The account fields are built before the currency chips,
                                      // hence the test for a chip that isn't there yet.
                                      if (m_debitCurrency)
                                          m_debitCurrency->setCurrencyId(m_state.form().debitCurrencyId);
                                      if (m_creditCurrency)
                                          m_creditCurrency->setCurrencyId(m_state.form().creditCurrencyId);
                                      refreshDerived();
                                  },
                                  [this] { QTimer::singleShot(0, m_debitCurrency, [this] { m_debitCurrency->setFocus(); }); },
                                  [this] { createAccount(true); }, dark},
                                 this);
    m_creditAccount
        = new AccountPickerField(m_state.pickables(), selected(form.creditAccountId),
                                 {QColor::fromRgba(kCreditTint),
                                  [this](const QString& id) {
                                      // The credit account goes straight to the form and no chip
                                      // is set afterwards, unlike on the debit side.
                                      m_state.form().creditAccountChanged(id);
                                      refreshDerived();
                                  },
                                  [this] { QTimer::singleShot(0, m_creditCurrency, [this] { m_creditCurrency->setFocus(); }); },
                                  [this] { createAccount(false); }, dark},
                                 this);
    m_debitAccount->setObjectName(QStringLiteral("voucherDebitAccount"));
    m_creditAccount->setObjectName(QStringLiteral("voucherCreditAccount"));

    m_debitCurrency = new CurrencyChipPicker(
        database, form.debitCurrencyId, [this](std::optional<QString> id) { onDebitCurrency(id); }, this);
    m_creditCurrency = new CurrencyChipPicker(
        database, form.creditCurrencyId, [this](std::optional<QString> id) { onCreditCurrency(id); }, this);
    m_debitCurrency->setObjectName(QStringLiteral("voucherDebitCurrency"));
    for (CurrencyChipPicker* picker : {m_debitCurrency, m_creditCurrency})
        picker->setStyleSheet(
            QStringLiteral("QComboBox { border: none; background: transparent; padding: 2px 4px; min-width: 70px; }"));
    m_creditCurrency->setObjectName(QStringLiteral("voucherCreditCurrency"));
    m_debitAmount = glAmountField(QStringLiteral("0.00"), kDebitTint, this);
    m_creditAmount = glAmountField(QStringLiteral("0.00"), kCreditTint, this);
    m_debitAmount->setObjectName(QStringLiteral("voucherDebitAmount"));
    m_creditAmount->setObjectName(QStringLiteral("voucherCreditAmount"));
    // setText does not emit textEdited, so filling the fields from the form doesn't run the
    // handlers below and can't pass for typing by the user.
    m_debitAmount->setText(form.debitText);
    m_creditAmount->setText(form.creditText);
    // The debit amount is a driving input: the form is told so after its text is stored, and
    // refreshDerived then brings over whatever credit text the form now holds.
    connect(m_debitAmount, &QLineEdit::textEdited, this, [this](const QString& text) {
        m_state.form().debitText = text;
        m_state.form().onDrivingInputChanged();
        refreshDerived();
    });
    // A typed credit is stored without calling onDrivingInputChanged, so the user's own figure
    // stands and only the derived parts are redrawn.
    connect(m_creditAmount, &QLineEdit::textEdited, this, [this](const QString& text) {
        m_state.form().creditText = text;
        refreshDerived();
    });
    // The amount takes all the stretch, so it fills the row when the chip is hidden.
    const auto amountWithCurrency = [this](CurrencyChipPicker* currency, QLineEdit* amount) {
        auto* box = new QWidget(this);
        auto* row = new QHBoxLayout(box);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(4);
        // No currency rows, no drop-down.
        currency->setVisible(currency->count() > 0);
        row->addWidget(currency);
        row->addWidget(amount, 1);
        return box;
    };

    m_rateBox = new QWidget(this);
    m_rateBox->setObjectName(QStringLiteral("voucherRateBox"));
    auto* rateColumn = new QVBoxLayout(m_rateBox);
    rateColumn->setContentsMargins(0, 0, 0, 0);
    auto* rateRow = new QHBoxLayout;
    m_rate = glAmountField(QStringLiteral("1.00"), kCyan, m_rateBox);
    m_rate->setObjectName(QStringLiteral("voucherRate"));
    m_rate->setFixedWidth(150);
    m_rate->setText(form.rateText);
    connect(m_rate, &QLineEdit::textEdited, this, [this](const QString& text) {
        m_state.form().rateText = text;
        m_state.form().onDrivingInputChanged();
        refreshDerived();
    });
    rateRow->addWidget(m_rate);
    const auto opButton = [this](const QString& label, bool multiply) {
        auto* button = new QToolButton(m_rateBox);
        button->setObjectName(multiply ? QStringLiteral("voucherMultiply") : QStringLiteral("voucherDivide"));
        button->setText(label);
        button->setFixedSize(32, 32);
        // Pressing × or ÷ may rewrite the rate text in the form, so the field is read back before
        // the redraw. The highlight of the two buttons also comes from the form, through
        // refreshDerived.
        connect(button, &QToolButton::clicked, this, [this, multiply] {
            m_state.form().pressRateOp(multiply);
            m_rate->setText(m_state.form().rateText);
            refreshDerived();
        });
        return button;
    };
    m_multiply = opButton(QStringLiteral("×"), true);
    m_divide = opButton(QStringLiteral("÷"), false);
    rateRow->addWidget(m_multiply);
    rateRow->addWidget(m_divide);
    rateRow->addStretch(1);
    rateColumn->addLayout(rateRow);
    m_rateHint = new QLabel(m_rateBox);
    m_rateHint->setObjectName(QStringLiteral("voucherRateHint"));
    rateColumn->addWidget(m_rateHint);

    m_differenceBox = new QWidget(this);
    m_differenceBox->setObjectName(QStringLiteral("voucherDifferenceBox"));
    m_differenceBox->setFixedHeight(46);
    auto* differenceRow = new QHBoxLayout(m_differenceBox);
    differenceRow->setContentsMargins(0, 0, 0, 0);
    m_difference = new QLabel(m_differenceBox);
    m_difference->setObjectName(QStringLiteral("voucherDifference"));
    differenceRow->addWidget(m_difference, 1);
    // The difference is labelled with the code the form gives for no currency id. It is looked up
    // once, when the card is built.
    QLabel* baseChip = glChip(JournalVoucherForm::codeFor(currencies(), std::nullopt), kCyan, m_differenceBox);
    baseChip->setObjectName(QStringLiteral("voucherDifferenceCode"));
    differenceRow->addWidget(baseChip);

    m_narration = new QLineEdit(this);
    m_narration->setObjectName(QStringLiteral("voucherNarration"));
    m_narration->setPlaceholderText(kv::t(QStringLiteral("addNarration")));
    m_narration->setText(form.narration);
    connect(m_narration, &QLineEdit::textEdited, this, [this](const QString& text) { m_state.form().narration = text; });

    m_save = new QPushButton(kv::t(form.saving ? QStringLiteral("saving") : QStringLiteral("save")), this);
    m_save->setObjectName(QStringLiteral("voucherSave"));
    m_save->setMinimumHeight(38);
    m_save->setStyleSheet(
        themedSheet(
            QStringLiteral(
                "QPushButton { background: %1; color: @onAccent; border-radius: 4px; padding: 6px 18px; font-weight: 700; }"
                "QPushButton:disabled { background: palette(mid); }"))
            .arg(css(m_palette.value(QStringLiteral("saveBlue")))));
    // This is decided once, when the card is built. save() tests the saving flag again, and a
    // refused right still comes back from saveEntry as an outcome without a message.
    m_save->setEnabled(!form.saving && m_state.canAdd());
    connect(m_save, &QPushButton::clicked, this, &JournalVoucherCard::save);

    for (QLineEdit* edit : {m_debitAmount, m_rate, m_creditAmount, m_narration})
        edit->installEventFilter(this);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 14, 16, 14);
    column->setSpacing(12);
    const QRgb muted = m_palette.value(QStringLiteral("mut"));
    // The order matters: the widths below run parallel to this array, the wide layout cuts it into
    // rows of four, and entries 3 and 6 are picked out by index as the rate and the difference. A
    // field added or moved here needs all three adjusted.
    QWidget* fields[] = {
        labeled(dateBox, QStringLiteral("date"), muted, false),
        labeled(m_debitAccount, QStringLiteral("debitAccount"), kDebitTint, true),
        labeled(amountWithCurrency(m_debitCurrency, m_debitAmount), QStringLiteral("debit"), kDebitTint, true),
        labeled(m_rateBox, QStringLiteral("exchangeRate"), kCyan, false),
        labeled(m_creditAccount, QStringLiteral("creditAccount"), kCreditTint, true),
        labeled(amountWithCurrency(m_creditCurrency, m_creditAmount), QStringLiteral("accountingCredit"), kCreditTint, true),
        labeled(m_differenceBox, QStringLiteral("exchangeBenefit"), kCyan, false),
        labeled(m_narration, QStringLiteral("details"), kCyan, false),
    };
    // A width is both the minimum and the sign that the field may grow. Zero, for the date and the
    // rate, keeps the natural size and gives no stretch.
    const int widths[] = {0, 260, 150, 0, 260, 150, 150, 200};
    // The rate and the difference stand only while the currencies differ.
    m_rateBox = fields[3];
    // From here on these two members mean the labelled wrappers and no longer the bare boxes, so
    // hiding them takes the label away too. Children that need the inner box as parent must be
    // made before this point.
    m_differenceBox = fields[6];
    if (narrow) {
        for (QWidget* field : fields)
            column->addWidget(field);
    } else {
        // Row 0 takes fields 0 to 3 (date, debit account, debit, rate) and row 1 takes fields 4 to
        // 7 (credit account, credit, difference, narration), which puts each credit field one
        // place left of its debit partner.
        for (int row = 0; row < 2; ++row) {
            auto* line = new QHBoxLayout;
            line->setSpacing(14);
            for (int i = row * 4; i < row * 4 + 4; ++i) {
                if (widths[i])
                    fields[i]->setMinimumWidth(widths[i]);
                line->addWidget(fields[i], widths[i] ? 1 : 0);
            }
            line->addStretch(1);
            column->addLayout(line);
        }
    }
    auto* rule = new QFrame(this);
    rule->setFixedHeight(1);
    rule->setStyleSheet(QStringLiteral("background: %1;").arg(css(m_palette.value(QStringLiteral("bdr")))));
    column->addWidget(rule);
    m_print = glCheckBox(kv::t(QStringLiteral("print")), this);
    m_print->setObjectName(QStringLiteral("voucherPrint"));
    m_print->setChecked(form.printAfterSave);
    connect(m_print, &QCheckBox::toggled, this, [this](bool on) { m_state.form().printAfterSave = on; });
    auto* actions = new QHBoxLayout;
    actions->addStretch(1);
    actions->addWidget(m_print);
    actions->addWidget(m_save);
    column->addLayout(actions);
    // Must come last: it uses the rate hint, both operator buttons, the difference label and the
    // wrappers assigned above.
    refreshDerived();
}

// Asks the environment anew on each call, so a changed currency list is seen at the next redraw.
// Without a provider the list is empty.
std::vector<Currency> JournalVoucherCard::currencies() const
{
    const GlEnvironment& env = m_state.environment();
    return env.currencies ? env.currencies() : std::vector<Currency>{};
}

QWidget* JournalVoucherCard::labeled(QWidget* control, const QString& labelKey, QRgb iconColor, bool required)
{
    return glLabeledField(control, labelKey, iconColor, m_palette.value(QStringLiteral("mut")), required, this);
}

// Call this after every change to the form. It writes only the credit text and the derived
// displays. The debit text, the rate text and the chips are left alone, so whoever lets the form
// change those must set them as well.
void JournalVoucherCard::refreshDerived()
{
    const JournalVoucherForm& form = m_state.form();
    const std::vector<Currency> list = currencies();
    // Setting a line edit's text moves its cursor to the end. While the user types in the credit
    // field the texts already match, so the cursor stays where it is.
    if (m_creditAmount->text() != form.creditText)
        m_creditAmount->setText(form.creditText);
    m_rateBox->setVisible(form.showRate());
    m_differenceBox->setVisible(form.showRate());
    const auto fill = [](QToolButton* button, bool current) {
        button->setStyleSheet(
            current ? QStringLiteral("QToolButton { background: %1; color: white; border-radius: 4px; font-weight: 700; }")
                          .arg(css(kDebitTint))
                    : QStringLiteral("QToolButton { border: 1px solid palette(mid); border-radius: 4px; color: palette(mid); }"));
    };
    fill(m_multiply, form.rateMultiplies);
    fill(m_divide, !form.rateMultiplies);
    // With from "USD", rate "70.5" and to "AFN" the label reads "1 USD = 70.5 AFN", the first part
    // on a coloured ground. Without a hint the label is hidden and keeps its old text.
    const std::optional<JournalVoucherForm::RateHint> hint = form.rateHint(list);
    m_rateHint->setVisible(hint.has_value());
    if (hint)
        m_rateHint->setText(QStringLiteral("<span style=\"background:%1; color:white; padding:1px 4px\">1 %2</span> = %3 %4")
                                .arg(css(kCreditTint), hint->from, hint->rate, hint->to));
    const double difference = form.difference(list);
    // A difference of 12.5 shows as "12.50" in the credit tint, -12.5 as "-12.50" in the loss
    // tint, and exactly zero is muted.
    const QRgb tint = difference > 0.0 ? kCreditTint : difference < 0.0 ? kLossTint : m_palette.value(QStringLiteral("mut"));
    m_difference->setText((difference < 0.0 ? QStringLiteral("-") : QString()) + QString::number(std::abs(difference), 'f', 2));
    m_difference->setStyleSheet(
        themedSheet(QStringLiteral("color: %1; font-weight: 700; font-size: @fontSubtitle;")).arg(css(tint)));
}

// Both calendar pickers end here, so the two date lines can't drift apart. The Gregorian text is
// read back from the form, which decides its format.
void JournalVoucherCard::setDate(const QDate& date)
{
    m_state.form().setDate(date);
    m_date->setText(m_state.form().entryDate);
    m_hijri->setText(glHijriLine(date));
    focusDebitAccount();
}

// Picking the debit currency can move the credit currency and the rate in the form, so both are
// read back before the redraw.
void JournalVoucherCard::onDebitCurrency(const std::optional<QString>& id)
{
    m_state.form().pickDebitCurrency(id, currencies());
    m_creditCurrency->setCurrencyId(m_state.form().creditCurrencyId);
    m_rate->setText(m_state.form().rateText);
    refreshDerived();
    // The zero-delay timer moves the focus only after the chip has finished handling the pick.
    // With the field as context, the call is dropped if the field is destroyed first.
    QTimer::singleShot(0, m_debitAmount, [this] { m_debitAmount->setFocus(); });
}

// Here the rate is read back but not the debit chip.
void JournalVoucherCard::onCreditCurrency(const std::optional<QString>& id)
{
    m_state.form().pickCreditCurrency(id, currencies());
    m_rate->setText(m_state.form().rateText);
    refreshDerived();
    // With differing currencies the rate is the next thing to enter. With equal ones its box is
    // hidden and can't take the focus, so the credit amount is next.
    QLineEdit* next = m_state.form().showRate() ? m_rate : m_creditAmount;
    QTimer::singleShot(0, next, [next] { next->setFocus(); });
}

void JournalVoucherCard::createAccount(bool debitSide)
{
    // Without a permission state no right is checked. Otherwise a refusal ends here, before the
    // account form opens.
    PermissionState* rights = m_state.environment().permissions;
    if (rights && !guardPermission(*rights, PermAction::add, QStringLiteral("accounts.ledger")))
        return;
    // The card may be destroyed while the account form is open. The guarded pointer then turns
    // null, and it must be tested before any member is used.
    QPointer<JournalVoucherCard> alive(this);
    const std::optional<OpenedAccountIds> created = openAccountForm(window(), std::nullopt);
    if (!created || !alive)
        return;
    // The state reads the accounts again and picks the new one on its side, so the pickers can
    // only be refilled after this call.
    m_state.accountCreated(created->coaAccountId, debitSide);
    const JournalVoucherForm& form = m_state.form();
    const auto selected = [](const QString& id) { return id.isEmpty() ? std::nullopt : std::optional<QString>(id); };
    // Both pickers get the new list, since the account can be chosen on either side. The chips
    // follow because picking an account may have changed the currencies.
    m_debitAccount->setAccounts(m_state.pickables(), selected(form.debitAccountId));
    m_creditAccount->setAccounts(m_state.pickables(), selected(form.creditAccountId));
    m_debitCurrency->setCurrencyId(form.debitCurrencyId);
    m_creditCurrency->setCurrencyId(form.creditCurrencyId);
    refreshDerived();
    glToast(kv::t(QStringLiteral("accountCreatedSuccessfully")), true);
    CurrencyChipPicker* next = debitSide ? m_debitCurrency : m_creditCurrency;
    QTimer::singleShot(0, next, [next] { next->setFocus(); });
}

void JournalVoucherCard::focusDebitAccount()
{
    QTimer::singleShot(0, m_debitAccount, [this] { m_debitAccount->setFocus(); });
}

// Enter leads from the debit amount to the credit account, from the rate to the credit amount,
// then to the narration, and there it saves. The rate is not on the way from the debit amount; it
// gets the focus when a differing credit currency is picked.
bool JournalVoucherCard::eventFilter(QObject* watched, QEvent* event)
{
    if (isEnter(event)) {
        if (watched == m_debitAmount)
            m_creditAccount->setFocus();
        else if (watched == m_rate)
            m_creditAmount->setFocus();
        else if (watched == m_creditAmount)
            m_narration->setFocus();
        else if (watched == m_narration && !m_state.form().saving)
            save();
        else
            return QFrame::eventFilter(watched, event);
        // The key is consumed, so neither the line edit nor a parent reacts to the same Enter.
        // Enter in the narration during a running save is not consumed and goes the normal way.
        return true;
    }
    return QFrame::eventFilter(watched, event);
}

// Reached from the button and from Enter in the narration, so the saving flag is tested here as
// well. There are three ways out: refused without a message, failed with an error, or posted.
void JournalVoucherCard::save()
{
    if (m_state.form().saving)
        return;
    const JournalScreenState::SaveOutcome outcome = m_state.saveEntry(currencies());
    if (!outcome.messageKey)
        return; // the right was refused; its check has told the user
    if (!outcome.posted) {
        const QString text = kv::t(*outcome.messageKey);
        // The error's own text follows the translated message after a colon, and is left out
        // together with the colon when it is empty.
        AppNotify::error(outcome.error.isEmpty() ? text : text + QStringLiteral(": ") + outcome.error);
        return;
    }
    glToast(kv::t(*outcome.messageKey), true);
    if (m_state.form().printAfterSave) {
        // The voucher stays posted whatever the print does.
        try {
            // Posted, but without values to print: the outcome's error text is thrown so that it
            // takes the same path to the user as a failing preview.
            if (!outcome.print)
                throw std::runtime_error(outcome.error.toStdString());
            if (preview)
                preview(this, *outcome.print);
        } catch (const std::exception& error) {
            AppNotify::error(kv::t(QStringLiteral("printFailed")) + QStringLiteral(": ") + exceptionText(error));
        }
    }
    // Runs for every posted voucher, also when the print failed. It stands last, so no member is
    // used after the owner has reacted.
    if (m_onSaved)
        m_onSaved();
}
