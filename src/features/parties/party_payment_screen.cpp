/*
 * Builds and repaints the form that posts a payment on account for a customer or a vendor. The
 * texts that differ between the two come from the PartyPaymentKind held by the state, so each
 * subclass only picks a kind and an object name. A click on a method tile writes to the shared
 * PartyPaymentState, and refresh then redraws the tiles from it. The state has to exist before the
 * base screen, and open runs once both are in place.
 */
#include "features/parties/party_payment_screen.h"

#include "base/localization/translate.h"
#include "ui/theme/theme_colors.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
namespace party_payment_screen {

QString t(const char* key)
{
    return kv::t(QString::fromLatin1(key));
}

} // namespace party_payment_screen
} // namespace

// Creates the state and delegates, because the base class and m_payment must receive the same
// object.
PartyPaymentScreen::PartyPaymentScreen(PartiesEnvironment env, const PartyPaymentKind& kind, QString accountId,
                                       PartyMoneyScreenHooks hooks, QWidget* parent)
    : PartyPaymentScreen(std::make_shared<PartyPaymentState>(std::move(env), kind, std::move(accountId)), std::move(hooks),
                         parent)
{
}

// Bases are initialised before members, so the base gets a copy of the pointer and m_payment takes
// the original. Moving it into the base would leave m_payment null.
PartyPaymentScreen::PartyPaymentScreen(std::shared_ptr<PartyPaymentState> state, PartyMoneyScreenHooks hooks, QWidget* parent)
    : PartyMoneyScreen(state, std::move(hooks), parent)
    , m_payment(std::move(state))
{
    setObjectName(QStringLiteral("partyPaymentScreen"));
    // Virtual calls made during open resolve to the overrides of PartyPaymentScreen, because its
    // constructor is still running; overrides added in the two subclasses would not be reached
    // from here.
    open(QString::fromLatin1(m_payment->kind().titleKey));
}

std::optional<QString> PartyPaymentScreen::missingText() const
{
    return kv::t(QString::fromLatin1(m_payment->kind().notFoundKey));
}

void PartyPaymentScreen::buildForm(QVBoxLayout* form)
{
    using namespace party_payment_screen;
    const PartyPaymentKind& kind = m_payment->kind();
    form->addWidget(partyCard(QString::fromLatin1(kind.balanceLabelKey), true, 16));

    auto* card = new QFrame(this);
    card->setObjectName(QStringLiteral("paymentCard"));
    // The id selector keeps the border on this frame alone; a plain QFrame rule would also draw it
    // around the labels inside, as QLabel derives from QFrame.
    card->setStyleSheet(
        QStringLiteral("#paymentCard { border: 1px solid %1; border-radius: 10px; }").arg(ThemeColors::of(this).border.name()));
    auto* layout = new QVBoxLayout(card);
    layout->setSpacing(10);
    auto* heading = new QLabel(t("paymentDetails"), card);
    heading->setStyleSheet(themedSheet(QStringLiteral("font-size: @fontSubtitle; font-weight: bold;")));
    layout->addWidget(heading);
    amountInput(QStringLiteral("amountRequired"), layout, std::nullopt);
    currencyRow(layout);

    layout->addWidget(moneyFieldLabel(QStringLiteral("paymentMethodRequired"), card));
    auto* tiles = new QHBoxLayout;
    const auto tile = [&](const QString& method, const QString& text) {
        auto* button = new QPushButton(text, card);
        // refresh finds the current tile by this name, so a suffix changed here alone would leave
        // no tile marked.
        button->setObjectName(method + QStringLiteral("Tile"));
        button->setCheckable(true);
        button->setMinimumHeight(48);
        connect(button, &QPushButton::clicked, this, [this, method] { chooseMethod(method); });
        tiles->addWidget(button, 1);
        return button;
    };
    m_cash = tile(QStringLiteral("cash"), QStringLiteral("💵  ") + t("cash"));
    m_bank = tile(QStringLiteral("bank"), QStringLiteral("🏦  ") + t("bank"));
    layout->addLayout(tiles);
    layout->addWidget(bankAccountRow(QStringLiteral("bankAccount"), std::nullopt, true));
    notesInput(QStringLiteral("notesOptional"), QString::fromLatin1(kind.notesHintKey), true, layout);

    auto* buttons = new QHBoxLayout;
    auto* cancel = new QPushButton(t("cancel"), card);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    cancel->setMinimumHeight(40);
    connect(cancel, &QPushButton::clicked, this, [this] { navigateTo(QStringLiteral("/accounts")); });
    buttons->addWidget(cancel, 1);
    buttons->addWidget(submitButton(card), 1);
    layout->addLayout(buttons);
    form->addWidget(card);
}

void PartyPaymentScreen::chooseMethod(const QString& method)
{
    // The bank pick is kept: switching back shows it again.
    m_payment->setMethod(method);
    // Also needed when the current tile is clicked again: the click unchecks the button, and
    // refresh checks it once more.
    refresh();
}

// After a posted payment submitting() stays true, so the hourglass is kept and the submit text
// does not come back.
QString PartyPaymentScreen::buttonText() const
{
    return m_payment->submitting() ? QStringLiteral("⏳") : kv::t(QString::fromLatin1(m_payment->kind().submitKey));
}

bool PartyPaymentScreen::showsBankRow() const
{
    return m_payment->method() == QLatin1String("bank");
}

// Runs the base refresh first, then marks the tiles from the state. setChecked does not emit
// clicked, so chooseMethod is not entered again.
void PartyPaymentScreen::refresh()
{
    PartyMoneyScreen::refresh();
    const ThemeColors colours = ThemeColors::of(this);
    for (QPushButton* tile : {m_cash, m_bank}) {
        // Null until buildForm has created the tiles.
        if (!tile)
            continue;
        // With method "bank" the compared name is "bankTile", so m_bank is checked and m_cash is
        // not.
        const bool current = tile->objectName() == m_payment->method() + QStringLiteral("Tile");
        tile->setChecked(current);
        // The current method is drawn inverted.
        tile->setStyleSheet(
            current ? QStringLiteral("QPushButton { background: %1; color: %2; border-radius: 8px; font-weight: bold; }")
                          .arg(colours.text.name(), colours.background.name())
                    : QStringLiteral("QPushButton { background: transparent; color: %1; border: 1px solid %2; "
                                     "border-radius: 8px; }")
                          .arg(colours.text.name(), colours.border.name()));
    }
}

CustomerPaymentScreen::CustomerPaymentScreen(PartiesEnvironment env, QString accountId, PartyMoneyScreenHooks hooks,
                                             QWidget* parent)
    : PartyPaymentScreen(std::move(env), PartyPaymentKind::customer(), std::move(accountId), std::move(hooks), parent)
{
    // Replaces the name set by the base constructor, which has already run open by now.
    setObjectName(QStringLiteral("customerPaymentScreen"));
}

VendorPaymentScreen::VendorPaymentScreen(PartiesEnvironment env, QString accountId, PartyMoneyScreenHooks hooks, QWidget* parent)
    : PartyPaymentScreen(std::move(env), PartyPaymentKind::vendor(), std::move(accountId), std::move(hooks), parent)
{
    setObjectName(QStringLiteral("vendorPaymentScreen"));
}
