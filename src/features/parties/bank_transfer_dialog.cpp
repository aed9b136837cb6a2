/*
 * Shows the entries of a bank transfer and passes each change straight on to the
 * BankTransferState, which holds the values that are submitted. The widgets are filled from the
 * state once, in the constructor, so the state has to be loaded before the dialog is made, and it
 * must outlive the dialog, which keeps only a reference. Pressing the transfer button locks the
 * buttons, submits through the state, and then either closes the dialog or unlocks it for another
 * try.
 */
#include "features/parties/bank_transfer_dialog.h"

#include "base/localization/translate.h"
#include "features/parties/party_form_parts.h"
#include "ui/theme/theme_colors.h"
#include "ui/widgets/app_notify.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

BankTransferDialog::BankTransferDialog(BankTransferState& state, QWidget* parent)
    : QDialog(parent)
    , m_state(state)
{
    setObjectName(QStringLiteral("bankTransferDialog"));
    setWindowTitle(kv::t(QStringLiteral("transferBetweenBanks")));
    setMinimumWidth(340);
    setMaximumWidth(380);
    auto* outer = new QVBoxLayout(this);
    outer->setSpacing(12);
    auto* title = new QLabel(kv::t(QStringLiteral("transferBetweenBanks")), this);
    title->setObjectName(QStringLiteral("title"));
    title->setStyleSheet(themedSheet(QStringLiteral("font-size: @fontTitleLarge; font-weight: bold;")));
    outer->addWidget(title);

    auto* caption = new QLabel(kv::t(QStringLiteral("toAccount")), this);
    caption->setStyleSheet(QStringLiteral("color: %1;").arg(ThemeColors::of(this).muted.name()));
    outer->addWidget(caption);
    m_target = new QComboBox(this);
    m_target->setObjectName(QStringLiteral("toAccount"));
    // Items go in in the order of the candidates, so a combo box index is also the state's target
    // index.
    for (const Account& account : state.candidates())
        m_target->addItem(account.name, account.id);
    // With no other bank the target is -1, which leaves the box without a selection.
    m_target->setCurrentIndex(state.target());
    // activated comes only from the user's choice, so setting the index in code does not call back
    // into the state.
    connect(m_target, &QComboBox::activated, this, [this](int index) { m_state.setTarget(index); });
    outer->addWidget(m_target);

    m_amount = new QLineEdit(this);
    m_amount->setObjectName(QStringLiteral("amount"));
    m_amount->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    // Keeps the number reading left to right when the rest of the dialog is laid out right to
    // left.
    m_amount->setLayoutDirection(Qt::LeftToRight);
    connect(m_amount, &QLineEdit::textChanged, this, [this](const QString& text) { m_state.setAmountText(text); });
    outer->addWidget(field(kv::t(QStringLiteral("amount")), m_amount, this));
    m_description = new QLineEdit(this);
    m_description->setObjectName(QStringLiteral("description"));
    connect(m_description, &QLineEdit::textChanged, this, [this](const QString& text) { m_state.setDescription(text); });
    outer->addWidget(field(kv::t(QStringLiteral("description")), m_description, this));

    auto* buttons = new QHBoxLayout;
    m_cancel = new QPushButton(kv::t(QStringLiteral("cancel")), this);
    m_cancel->setObjectName(QStringLiteral("cancelButton"));
    m_cancel->setProperty("variant", QStringLiteral("outlined"));
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    m_confirm = new QPushButton(kv::t(QStringLiteral("transfer")), this);
    m_confirm->setObjectName(QStringLiteral("transferButton"));
    // Lets Enter in one of the fields press the transfer button.
    m_confirm->setDefault(true);
    connect(m_confirm, &QPushButton::clicked, this, &BankTransferDialog::pressTransfer);
    buttons->addWidget(m_cancel, 1);
    buttons->addWidget(m_confirm, 1);
    outer->addLayout(buttons);
}

void BankTransferDialog::showBusy(bool busy)
{
    m_confirm->setEnabled(!busy);
    m_cancel->setEnabled(!busy);
    m_confirm->setText(busy ? QStringLiteral("⏳") : kv::t(QStringLiteral("transfer")));
}

void BankTransferDialog::pressTransfer()
{
    // Returns without a message when the text is no amount above 0, such as an empty field or "0",
    // or while a transfer is running.
    if (!BankTransferState::readAmount(m_state.amountText()) || m_state.busy())
        return;
    showBusy(true);
    // submit() runs on this thread and holds up the event loop, so the busy look has to be painted
    // at once; a scheduled update would come only after the work is over.
    repaint();
    // Becomes null if the dialog is destroyed during submit(); the check after it keeps the code
    // below from touching a dead object.
    const QPointer<BankTransferDialog> alive(this);
    const BankTransferState::Result result = m_state.submit();
    if (!alive)
        return;
    if (result.outcome == BankTransferState::Outcome::done) {
        accept();
        return;
    }
    // Reached for a failure and for an ignored submit alike, for instance with no target bank;
    // only the failure has a text to show.
    showBusy(false);
    if (result.outcome == BankTransferState::Outcome::failed)
        AppNotify::error(kv::t(QStringLiteral("transferFailed"), {{QStringLiteral("error"), result.error}}));
}
