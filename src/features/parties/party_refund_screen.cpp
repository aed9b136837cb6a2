/*
 * Builds the refund form for a customer or a vendor and keeps it in step with PartyRefundState.
 * Clicks write the mode or method into the state and then call refresh, which sets visibility,
 * selection and colours from it. The field labels are read once in buildForm, because their keys
 * depend on the party alone; the button text also depends on the vendor's mode, so buttonText
 * looks it up afresh. Only the vendor form has the two mode buttons.
 */
#include "features/parties/party_refund_screen.h"

#include "base/localization/translate.h"
#include "ui/theme/theme_colors.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
namespace party_refund_screen {

QString t(const QString& key)
{
    return kv::t(key);
}

} // namespace party_refund_screen
} // namespace

PartyRefundScreen::PartyRefundScreen(PartiesEnvironment env, PartyRefundState::Party party, QString accountId,
                                     PartyMoneyScreenHooks hooks, QWidget* parent)
    : PartyRefundScreen(std::make_shared<PartyRefundState>(std::move(env), party, std::move(accountId)), std::move(hooks), parent)
{
}

// The base takes a copy of the pointer before m_refund takes the original, so both refer to one
// state.
PartyRefundScreen::PartyRefundScreen(std::shared_ptr<PartyRefundState> state, PartyMoneyScreenHooks hooks, QWidget* parent)
    : PartyMoneyScreen(state, std::move(hooks), parent)
    , m_refund(std::move(state))
{
    setObjectName(QStringLiteral("partyRefundScreen"));
    open(m_refund->titleKey());
}

void PartyRefundScreen::buildForm(QVBoxLayout* form)
{
    using namespace party_refund_screen;
    PartyRefundState& s = *m_refund;
    const bool vendor = s.partyKind() == PartyRefundState::Party::vendor;
    form->addWidget(partyCard(s.balanceLabelKey(), false, 22));

    // For a customer this is skipped and both mode pointers stay null, which refresh allows for.
    if (vendor) {
        auto* modes = new QHBoxLayout;
        modes->setSpacing(0);
        const auto segment = [&](const QString& mode, const QString& key) {
            auto* button = new QPushButton(t(key), this);
            // The name carries the mode: refresh compares it with mode() plus "ModeButton", so
            // "payment" must yield "paymentModeButton".
            button->setObjectName(mode + QStringLiteral("ModeButton"));
            button->setCheckable(true);
            button->setMinimumHeight(38);
            connect(button, &QPushButton::clicked, this, [this, mode] {
                m_refund->setMode(mode);
                refresh();
            });
            modes->addWidget(button, 1);
            return button;
        };
        // Mode "refund" is the goods return and "payment" the money refund; the state compares
        // against the exact string "payment".
        m_refundMode = segment(QStringLiteral("refund"), QStringLiteral("goodsReturn"));
        m_paymentMode = segment(QStringLiteral("payment"), QStringLiteral("payRefund"));
        form->addLayout(modes);
    }

    amountInput(s.amountLabelKey(), form, QStringLiteral("💵 "));
    currencyRow(form);

    // One container holds the label and the picker, so a single setVisible hides both when goods
    // are returned.
    m_methodRow = new QWidget(this);
    auto* methodLayout = new QVBoxLayout(m_methodRow);
    methodLayout->setContentsMargins(0, 0, 0, 0);
    methodLayout->addWidget(moneyFieldLabel(s.methodLabelKey(), m_methodRow));
    m_method = new QComboBox(m_methodRow);
    m_method->setObjectName(QStringLiteral("methodPicker"));
    // refresh relies on this order: index 0 is cash and index 1 is bank. The state receives the
    // item data, not the translated text.
    m_method->addItem(t(QStringLiteral("cash")), QStringLiteral("cash"));
    m_method->addItem(t(QStringLiteral("bankTransfer")), QStringLiteral("bank"));
    // activated fires on a user's choice only, so setCurrentIndex in refresh does not lead back
    // here.
    connect(m_method, &QComboBox::activated, this, [this](int index) {
        // The bank pick is kept for a switch back.
        m_refund->setMethod(m_method->itemData(index).toString());
        refresh();
    });
    methodLayout->addWidget(m_method);
    form->addWidget(m_methodRow);
    form->addWidget(bankAccountRow(QStringLiteral("bankAccountRequired"), QStringLiteral("selectBankAccount"), false));
    notesInput(s.notesLabelKey(), std::nullopt, false, form);
    form->addWidget(submitButton(this));
}

QString PartyRefundScreen::buttonText() const
{
    using namespace party_refund_screen;
    return m_refund->submitting() ? QStringLiteral("⏳ ") + t(QStringLiteral("processing"))
                                  : QStringLiteral("✔ ") + t(m_refund->buttonKey());
}

void PartyRefundScreen::refresh()
{
    PartyMoneyScreen::refresh();
    if (m_methodRow) {
        m_methodRow->setVisible(m_refund->showsMethod());
        // setCurrentIndex emits currentIndexChanged when the index changes; the blocker keeps this
        // sync silent until the end of the block.
        const QSignalBlocker quiet(m_method);
        m_method->setCurrentIndex(m_refund->method() == QLatin1String("bank") ? 1 : 0);
    }
    const QColor accent = QColor::fromRgba(accentColor);
    const QString border = ThemeColors::of(this).border.name();
    for (QPushButton* segment : {m_refundMode, m_paymentMode}) {
        if (!segment)
            continue;
        // Clicking the active segment unchecks it, so setChecked below also restores it.
        const bool current = segment->objectName() == m_refund->mode() + QStringLiteral("ModeButton");
        segment->setChecked(current);
        segment->setStyleSheet(
            current ? QStringLiteral("QPushButton { background: %1; color: %2; font-weight: bold; border: 1px solid %1; }")
                          .arg(accent.name(), QColor::fromRgba(onAccentColor).name())
                    : QStringLiteral("QPushButton { background: transparent; color: palette(window-text); border: 1px solid %1; }")
                          .arg(border));
    }
}

CustomerRefundScreen::CustomerRefundScreen(PartiesEnvironment env, QString accountId, PartyMoneyScreenHooks hooks,
                                           QWidget* parent)
    : PartyRefundScreen(std::move(env), PartyRefundState::Party::customer, std::move(accountId), std::move(hooks), parent)
{
    setObjectName(QStringLiteral("customerRefundScreen"));
}

VendorRefundScreen::VendorRefundScreen(PartiesEnvironment env, QString accountId, PartyMoneyScreenHooks hooks, QWidget* parent)
    : PartyRefundScreen(std::move(env), PartyRefundState::Party::vendor, std::move(accountId), std::move(hooks), parent)
{
    setObjectName(QStringLiteral("vendorRefundScreen"));
}
