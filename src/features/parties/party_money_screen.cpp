/*
 * Lays out the shared page of the payment and refund forms and keeps its controls in step with the
 * form state. open builds the frame and has the derived class fill it through buildForm, using the
 * part builders here. Input handlers write to the state, and those that other controls depend on
 * then call refresh, which copies the state back into the parts that exist. A submit runs through
 * the derived runSubmit, and its outcome decides on the notice and on leaving the page.
 */
#include "features/parties/party_money_screen.h"

#include "base/localization/translate.h"
#include "platform/router/router.h"
#include "session/router_provider.h"
#include "ui/theme/theme_colors.h"
#include "ui/widgets/app_notify.h"
#include "ui/widgets/currency_chip_picker.h"
#include "ui/widgets/currency_picker.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

namespace {
namespace party_money_screen {

QString t(const QString& key)
{
    return kv::t(key);
}

} // namespace party_money_screen
} // namespace

QLabel* moneyFieldLabel(const QString& key, QWidget* parent)
{
    using namespace party_money_screen;
    auto* label = new QLabel(t(key), parent);
    // The name comes from the key, so "currency" gives "currencyLabel".
    label->setObjectName(key + QStringLiteral("Label"));
    label->setStyleSheet(QStringLiteral("font-weight: 600;"));
    return label;
}

PartyMoneyScreen::PartyMoneyScreen(std::shared_ptr<PartyMoneyFormState> state, PartyMoneyScreenHooks hooks, QWidget* parent)
    : QWidget(parent)
    , m_state(std::move(state))
    , m_hooks(std::move(hooks))
{
    if (!m_hooks.navigate)
        m_hooks.navigate = [](const QString& location) { routerProvider().go(location); };
    // Filled here once, since the part builders dereference ledgerCard without a check.
    if (!m_hooks.ledgerCard)
        m_hooks.ledgerCard = CurrencyLedgerCardEnvironment::application();
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(16, 8, 16, 16);
}

PartyMoneyScreen::~PartyMoneyScreen() = default;

void PartyMoneyScreen::navigateTo(const QString& location)
{
    if (m_hooks.navigate)
        m_hooks.navigate(location);
}

// Calls the pure virtual missingText, buildForm, buttonText and showsBankRow. During construction
// a virtual call reaches only the class whose constructor is running, so this has to come from the
// derived constructor and not from the one above.
void PartyMoneyScreen::open(const QString& titleKey)
{
    using namespace party_money_screen;
    auto* top = new QHBoxLayout;
    auto* back = new QPushButton(
        style()->standardIcon(layoutDirection() == Qt::RightToLeft ? QStyle::SP_ArrowForward : QStyle::SP_ArrowBack), QString(),
        this);
    back->setObjectName(QStringLiteral("backButton"));
    back->setToolTip(t(QStringLiteral("back")));
    back->setProperty("variant", QStringLiteral("text"));
    connect(back, &QPushButton::clicked, this, [this] { navigateTo(QStringLiteral("/accounts")); });
    top->addWidget(back);
    auto* title = new QLabel(t(titleKey), this);
    title->setObjectName(QStringLiteral("screenTitle"));
    title->setStyleSheet(themedSheet(QStringLiteral("font-size: @fontHeading; font-weight: bold;")));
    top->addWidget(title);
    top->addStretch();
    m_layout->addLayout(top);

    // The read is synchronous and ends in either form or missing, so the phase can be tested right
    // after it.
    m_state->loadParty();
    if (m_state->phase() != PartyMoneyFormState::Phase::form) {
        const auto text = missingText();
        if (text) {
            auto* missing = new QLabel(*text, this);
            missing->setObjectName(QStringLiteral("notFoundText"));
            missing->setAlignment(Qt::AlignCenter);
            m_layout->addWidget(missing, 1);
        } else {
            auto* spinner = new QProgressBar(this);
            spinner->setObjectName(QStringLiteral("loadingIndicator"));
            // An empty range makes the bar run without showing a percentage.
            spinner->setRange(0, 0);
            spinner->setTextVisible(false);
            spinner->setFixedWidth(160);
            m_layout->addStretch();
            m_layout->addWidget(spinner, 0, Qt::AlignCenter);
            m_layout->addStretch();
        }
        // No form part exists on this path, which is why refresh tests each pointer before using
        // it.
        return;
    }

    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* holder = new QWidget;
    auto* centre = new QHBoxLayout(holder);
    auto* content = new QWidget(holder);
    content->setObjectName(QStringLiteral("moneyForm"));
    content->setMaximumWidth(720);
    auto* form = new QVBoxLayout(content);
    form->setSpacing(10);
    centre->addStretch();
    // The content takes the width up to its maximum of 720; what is left over goes to the
    // stretches on both sides and centres it.
    centre->addWidget(content, 1);
    centre->addStretch();
    scroll->setWidget(holder);
    m_layout->addWidget(scroll, 1);
    // Must come before refresh, which gives the submit button its text and the bank row its
    // visibility.
    buildForm(form);
    form->addStretch();
    refresh();

    // The suggestion comes after the first frame, and replaces what the user may have picked.
    QPointer<PartyMoneyScreen> alive(this);
    QTimer::singleShot(0, this, [alive] {
        if (alive)
            alive->applyCurrencySuggestion();
    });
}

void PartyMoneyScreen::applyCurrencySuggestion()
{
    // This method is public and may be called on a page whose party is missing, where there is
    // nothing to suggest for.
    if (m_state->phase() != PartyMoneyFormState::Phase::form)
        return;
    m_state->loadDefaultCurrency();
    refresh();
}

QWidget* PartyMoneyScreen::partyCard(const QString& balanceLabelKey, bool withContacts, int nameSize)
{
    using namespace party_money_screen;
    // Dereferenced without a check: the card may only be built in the form phase, as it is when
    // called from buildForm.
    const Account& party = *m_state->party();
    auto* card = new QFrame(this);
    card->setObjectName(QStringLiteral("partyCard"));
    // The selector limits the border to the card itself. QLabel is a QFrame too, so a rule without
    // it would also frame the labels inside.
    card->setStyleSheet(
        QStringLiteral("#partyCard { border: 1px solid %1; border-radius: 10px; }").arg(ThemeColors::of(this).border.name()));
    auto* layout = new QVBoxLayout(card);
    auto* name = new QLabel(party.name, card);
    name->setObjectName(QStringLiteral("partyName"));
    name->setStyleSheet(QStringLiteral("font-size: %1px; font-weight: bold;").arg(nameSize));
    // In a row of its own so that a Latin name sits at the start of a right-to-left screen too.
    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(name);
    nameRow->addStretch();
    layout->addLayout(nameRow);
    if (withContacts) {
        // A contact that is absent or empty gets no line, so no caption stands without a value.
        const auto contact = [&](const std::optional<QString>& value, const QString& key) {
            if (!value || value->isEmpty())
                return;
            auto* line = new QLabel(t(key) + QStringLiteral(": ") + *value, card);
            line->setObjectName(key + QStringLiteral("Line"));
            layout->addWidget(line);
        };
        contact(party.phone, QStringLiteral("phone"));
        contact(party.email, QStringLiteral("email"));
    }
    auto* label = new QLabel(t(balanceLabelKey), card);
    label->setObjectName(QStringLiteral("balanceLabel"));
    label->setStyleSheet(QStringLiteral("color: %1;").arg(ThemeColors::of(this).muted.name()));
    layout->addWidget(label);
    layout->addWidget(new CurrencyLedgerCard(*m_hooks.ledgerCard, m_state->accountType(), m_state->accountId(),
                                             CurrencyLedgerCardMode::compactChips, false, false, false, false, std::nullopt,
                                             card));
    return card;
}

QLineEdit* PartyMoneyScreen::amountInput(const QString& labelKey, QVBoxLayout* form, const std::optional<QString>& fixedPrefix)
{
    form->addWidget(moneyFieldLabel(labelKey, this));
    auto* row = new QHBoxLayout;
    m_amountPrefix = new QLabel(fixedPrefix.value_or(QString()), this);
    m_amountPrefix->setObjectName(QStringLiteral("amountPrefix"));
    // What counts is whether a prefix was given, not its text: an empty string still fixes the
    // mark, and the currency's symbol will not replace it.
    m_prefixFollowsCurrency = !fixedPrefix;
    row->addWidget(m_amountPrefix);
    auto* amount = new QLineEdit(m_state->amountText(), this);
    amount->setObjectName(QStringLiteral("amountInput"));
    amount->setPlaceholderText(QStringLiteral("0.00"));
    amount->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    // Connected after the field got its first text, so building the form does not trigger a
    // refresh from here.
    connect(amount, &QLineEdit::textChanged, this, [this](const QString& text) {
        m_state->setAmountText(text);
        refresh();
    });
    row->addWidget(amount, 1);
    form->addLayout(row);
    // The preview gets its own copy of the environment and asks for the tenant when it needs it,
    // so it depends neither on the state's lifetime nor on the tenant of this moment.
    m_preview = new CurrencyConversionPreview(
        m_hooks.ledgerCard->database, [env = m_state->env()] { return env.tenant(); }, this);
    form->addWidget(m_preview);
    return amount;
}

void PartyMoneyScreen::currencyRow(QVBoxLayout* form)
{
    auto* label = moneyFieldLabel(QStringLiteral("currency"), this);
    form->addWidget(label);
    // A pick goes into the state first and then through refresh, so the preview and the amount's
    // symbol see the same currency as the picker.
    m_picker = new CurrencyPicker(
        m_hooks.ledgerCard->database, m_state->currencyId(),
        [this](std::optional<QString> id) {
            m_state->setCurrencyId(std::move(id));
            refresh();
        },
        this);
    form->addWidget(m_picker);
    // The currencies are read live: the amount's symbol follows them.
    connect(m_picker, &CurrencyPicker::currenciesChanged, this, &PartyMoneyScreen::refresh);
    // The label goes with the picker: nothing to choose with one currency.
    label->setVisible(m_picker->offersChoice());
    connect(m_picker, &CurrencyPicker::choiceOffered, label, &QWidget::setVisible);
}

QWidget* PartyMoneyScreen::bankAccountRow(const QString& labelKey, const std::optional<QString>& hintKey, bool live)
{
    using namespace party_money_screen;
    m_bankRow = new QWidget(this);
    m_bankRow->setObjectName(QStringLiteral("bankAccountRow"));
    auto* layout = new QVBoxLayout(m_bankRow);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(moneyFieldLabel(labelKey, m_bankRow));
    m_banks = new QComboBox(m_bankRow);
    m_banks->setObjectName(QStringLiteral("bankAccountPicker"));
    if (hintKey)
        m_banks->setPlaceholderText(t(*hintKey));
    // activated reports only a choice made by the user, so filling the list or setting its index
    // in code does not overwrite the stored account.
    connect(m_banks, &QComboBox::activated, this, [this](int index) {
        if (index >= 0)
            m_state->setBankAccountId(m_banks->itemData(index).toString());
    });
    layout->addWidget(m_banks);
    m_liveBanks = live;
    // The combo box already exists here, so a result has somewhere to go. The handle is kept in a
    // member because the callback uses this screen.
    if (live)
        m_bankWatch = m_state->watchBankAccounts([this](QList<Account> banks) { fillBankAccounts(banks); });
    return m_bankRow;
}

void PartyMoneyScreen::fillBankAccounts(const QList<Account>& banks)
{
    if (!m_banks)
        return;
    // Clearing and refilling changes the current index several times; the blocker keeps those
    // passing states from being signalled.
    const QSignalBlocker quiet(m_banks);
    m_banks->clear();
    int chosen = -1;
    for (const Account& bank : banks) {
        m_banks->addItem(bank.name, bank.id);
        if (m_state->bankAccountId() && bank.id == *m_state->bankAccountId())
            chosen = m_banks->count() - 1;
    }
    // Set even when it is -1, because a combo box may select the first item added to it, and the
    // screen would then show a bank the state does not hold. With banks a, b and c and b stored,
    // the index is 1.
    m_banks->setCurrentIndex(chosen);
}

void PartyMoneyScreen::notesInput(const QString& labelKey, const std::optional<QString>& hintKey, bool multiLine,
                                  QVBoxLayout* form)
{
    using namespace party_money_screen;
    form->addWidget(moneyFieldLabel(labelKey, this));
    if (multiLine) {
        auto* notes = new QPlainTextEdit(m_state->notesText(), this);
        notes->setObjectName(QStringLiteral("notesInput"));
        if (hintKey)
            notes->setPlaceholderText(t(*hintKey));
        // Room for three lines and 16 pixels for the frame and margins: a line spacing of 17 gives
        // 67.
        notes->setFixedHeight(notes->fontMetrics().lineSpacing() * 3 + 16);
        // The signal of QPlainTextEdit carries no text, so the handler captures the control and
        // reads it. Nothing else depends on the notes, hence no refresh.
        connect(notes, &QPlainTextEdit::textChanged, this, [this, notes] { m_state->setNotesText(notes->toPlainText()); });
        form->addWidget(notes);
        return;
    }
    auto* notes = new QLineEdit(m_state->notesText(), this);
    notes->setObjectName(QStringLiteral("notesInput"));
    if (hintKey)
        notes->setPlaceholderText(t(*hintKey));
    connect(notes, &QLineEdit::textChanged, this, [this](const QString& text) { m_state->setNotesText(text); });
    form->addWidget(notes);
}

QPushButton* PartyMoneyScreen::submitButton(QWidget* parent)
{
    // Created without a text; refresh sets it, along with whether the button is enabled.
    m_submit = new QPushButton(parent);
    m_submit->setObjectName(QStringLiteral("submitButton"));
    m_submit->setProperty("variant", QStringLiteral("primary"));
    m_submit->setMinimumHeight(40);
    connect(m_submit, &QPushButton::clicked, this, &PartyMoneyScreen::submit);
    return m_submit;
}

void PartyMoneyScreen::refresh()
{
    if (m_preview)
        m_preview->setValue(m_state->currencyId(), m_state->previewAmount());
    // The picker has to take the currency before shownCurrency is asked below, or the symbol would
    // lag one choice behind.
    if (m_picker)
        m_picker->setCurrencyId(m_state->currencyId());
    if (m_amountPrefix && m_prefixFollowsCurrency && m_picker) {
        const std::optional<Currency> shown = m_picker->shownCurrency();
        // A blank symbol falls back to the code: " $ " gives "$ " in front of the amount, a blank
        // one with the code USD gives "USD ", and no currency gives nothing.
        const QString symbol = !shown ? QString() : shown->symbol.trimmed().isEmpty() ? shown->code : shown->symbol.trimmed();
        m_amountPrefix->setText(symbol.isEmpty() ? QString() : symbol + u' ');
    }
    if (m_bankRow) {
        const bool shown = showsBankRow();
        // Without a watch the accounts are read again at each refresh while the row shows, which
        // includes every change of the amount text.
        if (shown && !m_liveBanks)
            fillBankAccounts(m_state->bankAccounts());
        m_bankRow->setVisible(shown);
    }
    if (m_submit) {
        m_submit->setText(buttonText());
        m_submit->setEnabled(m_state->buttonEnabled());
    }
}

void PartyMoneyScreen::submit()
{
    // The state outlives this screen when the screen is closed while the service runs.
    const std::shared_ptr<PartyMoneyFormState> keep = m_state;
    const QPointer<PartyMoneyScreen> alive(this);
    // The screen may be gone when this returns, so no member is touched before the check that
    // follows.
    const PartyMoneyOutcome outcome = runSubmit();
    if (!alive)
        return;
    switch (outcome.kind) {
    case PartyMoneyOutcome::Kind::invalid:
    case PartyMoneyOutcome::Kind::failed:
        AppNotify::error(outcome.notice);
        break;
    case PartyMoneyOutcome::Kind::posted:
        AppNotify::success(outcome.notice);
        // Leaving the page may delete this screen, which is why alive is tested a second time
        // after the switch.
        navigateTo(QStringLiteral("/accounts"));
        break;
    // These kinds carry no notice to show; the page stays as it is apart from the refresh.
    case PartyMoneyOutcome::Kind::ignored:
    case PartyMoneyOutcome::Kind::refused:
    case PartyMoneyOutcome::Kind::silent:
        break;
    }
    if (alive)
        refresh();
}
