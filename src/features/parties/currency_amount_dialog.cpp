/*
 * Builds one form for two purposes, setting a credit limit or adding a currency balance, with the
 * state deciding the title, field label, hint and button text. Choices and typing go straight into
 * the CurrencyAmountDialogState, which the dialog holds by reference and which must outlive it.
 * The currencies are read from the state once, in the constructor, so the state has to be loaded
 * beforehand. Nothing is saved here: accepting only tells the caller to go on.
 */
#include "features/parties/currency_amount_dialog.h"

#include "base/localization/translate.h"
#include "features/parties/party_form_parts.h"
#include "ui/theme/theme_colors.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

CurrencyAmountDialog::CurrencyAmountDialog(CurrencyAmountDialogState& state, QWidget* parent)
    : QDialog(parent)
    , m_state(state)
{
    const bool limit = state.purpose() == CurrencyAmountDialogState::Purpose::creditLimit;
    // The two purposes get different object names, so that each dialog can be found or styled on
    // its own.
    setObjectName(limit ? QStringLiteral("creditLimitDialog") : QStringLiteral("addCurrencyDialog"));
    setWindowTitle(kv::t(state.titleKey()));
    setMinimumWidth(340);
    setMaximumWidth(380);
    auto* outer = new QVBoxLayout(this);
    outer->setSpacing(12);
    auto* title = new QLabel(kv::t(state.titleKey()), this);
    title->setObjectName(QStringLiteral("title"));
    title->setStyleSheet(themedSheet(QStringLiteral("font-size: @fontTitleLarge; font-weight: bold;")));
    outer->addWidget(title);

    auto* caption = new QLabel(kv::t(QStringLiteral("currency")), this);
    caption->setStyleSheet(QStringLiteral("color: %1;").arg(ThemeColors::of(this).muted.name()));
    outer->addWidget(caption);
    m_currency = new QComboBox(this);
    m_currency->setObjectName(QStringLiteral("currency"));
    // The items follow the order of the state's currencies, so the index the box reports can be
    // passed to select() unchanged.
    for (const Currency& currency : state.currencies())
        m_currency->addItem(CurrencyAmountDialogState::currencyLabel(currency), currency.id);
    // Without currencies this is -1, and the box shows no selection.
    m_currency->setCurrentIndex(state.selected());
    connect(m_currency, &QComboBox::activated, this, [this](int index) { m_state.select(index); });
    outer->addWidget(m_currency);

    m_amount = new QLineEdit(this);
    m_amount->setObjectName(QStringLiteral("amount"));
    // These hints only steer an on-screen keyboard, offering a plain digit pad where no sign is
    // allowed. They don't check the text, which reaches the state as typed.
    m_amount->setInputMethodHints(state.allowsSign() ? Qt::ImhFormattedNumbersOnly : Qt::ImhDigitsOnly | Qt::ImhPreferNumbers);
    m_amount->setLayoutDirection(Qt::LeftToRight);
    connect(m_amount, &QLineEdit::textChanged, this, [this](const QString& text) { m_state.setAmountText(text); });
    outer->addWidget(field(kv::t(state.fieldKey()), m_amount, this));

    auto* hint = new QLabel(kv::t(state.hintKey()), this);
    hint->setObjectName(QStringLiteral("hint"));
    hint->setWordWrap(true);
    // themedSheet works on the text before arg() fills in the colour, so %1 must pass through it
    // untouched.
    hint->setStyleSheet(
        themedSheet(QStringLiteral("font-size: @fontCaption; color: %1;")).arg(ThemeColors::of(this).muted.name()));
    outer->addWidget(hint);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* cancel = new QPushButton(kv::t(QStringLiteral("cancel")), this);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    cancel->setProperty("variant", QStringLiteral("text"));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(cancel);
    m_confirm = new QPushButton(kv::t(state.confirmKey()), this);
    m_confirm->setObjectName(QStringLiteral("confirmButton"));
    m_confirm->setDefault(true);
    // Accepts whatever the amount is; whether it can be used is decided when the state saves.
    connect(m_confirm, &QPushButton::clicked, this, &QDialog::accept);
    buttons->addWidget(m_confirm);
    outer->addLayout(buttons);
}
