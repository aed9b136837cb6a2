/*
 * Draws the investment or withdrawal form from m_state and runs its reads and postings on
 * background readers. The widgets hold nothing that must last: what the user enters goes into
 * m_state, and renderForm replaces the whole form to show a new state. Calls that may redraw are
 * therefore mostly queued when they start from a widget inside the form. Results from the number,
 * balance and writer readers come back through callbacks that hold a QPointer to the tab, and they
 * change m_state before drawing again. Saving, loading an entry for editing and deleting share
 * m_writer.
 */
#include "features/shareholders/shareholder_entry_tab.h"

#include "base/depot_money.h"
#include "base/localization/translate.h"
#include "features/shareholders/sh_entries_list.h"
#include "features/shareholders/sh_page_loading.h"
#include "features/shareholders/shareholder_controls.h"
#include "session/background_reader.h"
#include "session/permission_checks.h"
#include "ui/state/list_frame_reader.h"
#include "ui/theme/theme_colors.h"
#include "ui/widgets/app_notify.h"
#include "ui/widgets/currency_chip_picker.h"
#include "ui/widgets/layout_clearing.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

ShareholderEntryTab::ShareholderEntryTab(ShareholdersEnvironment env, ShareholderEntryState::Kind kind, QWidget* parent)
    : QWidget(parent)
    , m_env(std::move(env))
    , m_state(kind, m_env.now())
{
    const bool investment = kind == ShareholderEntryState::Kind::investment;
    setObjectName(investment ? QStringLiteral("investmentTab") : QStringLiteral("withdrawalTab"));
    const std::shared_ptr<AppDatabase> db = m_env.openDatabase();
    // Has to come before the first load: loadNumber, loadBalance and the destructor use these
    // pointers without a null check.
    shOpenReaders(this, db, {&m_numberReader, &m_balanceReader, &m_writer});

    const auto [page, column] = shScrollPage(this);
    QWidget* formHolder = nullptr;
    // m_formLayout stays for the tab's life, and renderForm only swaps the widget standing in it,
    // so the card around it is not rebuilt.
    std::tie(formHolder, m_formLayout) = shHolder(page);
    column->addWidget(new ShCard(kv::t(investment ? QStringLiteral("investment") : QStringLiteral("shareholderWithdrawals")),
                                 investment ? QStringLiteral("🐷") : QStringLiteral("↗"), formHolder, page));
    const QString module = m_state.module();
    // Only the investment list gets edit and delete actions; startEdit and remove also turn back a
    // withdrawal themselves.
    m_entries = investment ? new ShEntriesList(
                                 m_env, m_state.referenceType(), module, [this](const CurrencyLedgerEntry& e) { startEdit(e); },
                                 [this](const CurrencyLedgerEntry& e) { remove(e); }, page)
                           : new ShEntriesList(m_env, m_state.referenceType(), module, {}, {}, page);
    column->addWidget(new ShCard(kv::t(QStringLiteral("recentTransactions")), QStringLiteral("🕘"), m_entries, page));
    column->addStretch();

    // The reader's callback only queues loadLists, so the lists are read again from the event loop
    // and not inside that callback. Without a database m_listsReader stays null, which is why the
    // destructor checks it.
    if (db)
        m_listsReader = std::make_unique<ListFrameReader>(
            this, db, QSet<QString>{QStringLiteral("accounts"), QStringLiteral("currencies")},
            [this] { QMetaObject::invokeMethod(this, &ShareholderEntryTab::loadLists, Qt::QueuedConnection); });
    // renderForm decides whether there is a save button, so a change of permissions needs a
    // redraw.
    if (m_env.permissions)
        connect(m_env.permissions, &PermissionState::changed, this, &ShareholderEntryTab::renderForm);
    // The form is drawn before the lists are asked for, and drawn again once they arrive.
    renderForm();
    loadLists();
    // After the first frame, as the number is a preview only.
    QTimer::singleShot(0, this, &ShareholderEntryTab::loadNumber);
}

ShareholderEntryTab::~ShareholderEntryTab()
{
    // The callback given by loadLists holds a bare this, unlike the others with their QPointer, so
    // this reader is stopped while the tab is still whole.
    if (m_listsReader)
        m_listsReader->stop();
    for (BackgroundReader* reader : {m_numberReader, m_balanceReader, m_writer})
        reader->cancel();
}

bool ShareholderEntryTab::may(PermAction action) const
{
    // Without a permission state the answer is no, so the save button is not drawn.
    return m_env.permissions && can(*m_env.permissions, action, m_state.module());
}

void ShareholderEntryTab::loadLists()
{
    shLoadFormLists(m_listsReader.get(), m_env.tenant(), [this](ShFormLists lists) {
        // Stored before the redraw because renderForm fills both dropdowns from m_lists. The
        // balance is then read again, which does nothing on the investment tab.
        m_lists = std::move(lists);
        renderForm();
        loadBalance();
    });
}

void ShareholderEntryTab::loadNumber()
{
    // The work lambda gets copies of the tenant and the type, so it does not reach into the tab;
    // only the callback does, after checking that the tab is still there.
    const QPointer<ShareholderEntryTab> alive(this);
    // A preview that fails keeps what it shows: the save takes its own number anyway.
    m_numberReader->start([tenant = m_env.tenant(), type = m_state.referenceType()](
                              AppDatabase& db) { return shNextNumber(db, tenant, type); },
                          [alive](QString next) {
                              if (!alive)
                                  return;
                              // Dropped by m_state when an edit began while the preview was on its
                              // way, so the edited number stays.
                              alive->m_state.offerNumber(next);
                              alive->renderForm();
                          },
                          [](const QString&) {});
}

void ShareholderEntryTab::loadBalance()
{
    if (m_state.kind() != ShareholderEntryState::Kind::withdrawal)
        return;
    // With the shareholder cleared there is nothing to read, and the previous one's balance must
    // not stay on screen.
    if (!m_state.shareholderId) {
        m_balance.reset();
        renderForm();
        return;
    }
    const QPointer<ShareholderEntryTab> alive(this);
    m_balanceReader->start(
        [tenant = m_env.tenant(), holder = *m_state.shareholderId, currency = m_state.currencyId](AppDatabase& db) {
            return shBalanceIn(db, tenant, QStringLiteral("shareholder"), holder, currency);
        },
        [alive](double balance) {
            if (!alive)
                return;
            alive->m_balance = balance;
            alive->renderForm();
        },
        [alive](const QString&) {
            if (alive)
                alive->m_balance.reset();
        });
}

// Replaces the whole form with one built from m_state, m_lists and m_balance. Anything kept only
// in a widget is lost, focus and cursor included, so the typing handlers below just store the text
// and do not redraw.
void ShareholderEntryTab::renderForm()
{
    if (m_form)
        detachWidget(m_formLayout, m_form);
    m_form = new QWidget(this);
    m_formLayout->addWidget(m_form);
    const ThemeColors colours = ThemeColors::of(this);
    const bool investment = m_state.kind() == ShareholderEntryState::Kind::investment;
    auto* layout = new QVBoxLayout(m_form);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    auto* row = new ShFlowRow(m_form);

    // Disabled, so the number is shown but cannot be typed over.
    auto* number = new ShTextField(m_state.number, QString(), false, false, {}, m_form);
    number->setObjectName(QStringLiteral("shNumber"));
    auto* numberField = new ShField(kv::t(investment ? QStringLiteral("reference") : QStringLiteral("receiptNumber"))
                                        + (investment ? QStringLiteral(" #") : QString()),
                                    number, false, 140, m_form);
    auto* date = new ShDateField(m_state.date, [this](const QDateTime& picked) {
        m_state.date = picked;
        // The date field is still inside its own handler when it calls back, so the redraw that
        // replaces it waits for the event loop.
        QMetaObject::invokeMethod(this, &ShareholderEntryTab::renderForm, Qt::QueuedConnection);
    }, m_form);
    auto* dateField = new ShField(kv::t(QStringLiteral("date")), date, true, 230, m_form);
    // An investment starts with the date, a withdrawal with the receipt number; the fields after
    // them come in the same order for both.
    if (investment) {
        row->add(dateField);
        row->add(numberField);
    } else {
        row->add(numberField);
        row->add(dateField);
    }
    const int pickerWidth = investment ? 220 : 210;
    auto* holder = new ShDropdown(m_state.shareholderId, kv::t(QStringLiteral("selectAccount")), shAccountItems(m_lists.shareholders),
                                  [this](std::optional<QString> id) {
                                      m_state.shareholderId = std::move(id);
                                      loadBalance();
                                  },
                                  m_form);
    holder->setObjectName(QStringLiteral("shShareholder"));
    row->add(new ShField(kv::t(QStringLiteral("shareholders")), holder, true, pickerWidth, m_form));
    // The amount comes after the account in the form; the account's choice moves the focus to it.
    auto amountFocus = std::make_shared<QPointer<QLineEdit>>();
    // This callback is made before the amount field exists, so it shares a holder that is filled
    // further down. The holder contains a QPointer, which turns null when a redraw deletes the
    // field.
    auto* money = new ShDropdown(m_state.moneyAccountId, kv::t(QStringLiteral("selectAccount")), shAccountItems(m_lists.moneyAccounts),
                                 [this, amountFocus](std::optional<QString> id) {
                                     const bool chosen = id.has_value();
                                     m_state.moneyAccountId = std::move(id);
                                     // Clearing the account leaves the focus where it is.
                                     if (chosen && *amountFocus)
                                         (*amountFocus)->setFocus();
                                 },
                                 m_form);
    money->setObjectName(QStringLiteral("shMoneyAccount"));
    row->add(new ShField(kv::t(investment ? QStringLiteral("depositAccount") : QStringLiteral("withdrawalAccount")), money, true,
                         pickerWidth, m_form));
    // Captures a copy of the environment instead of this, and opens the database when the currency
    // picker calls it.
    const auto db = [env = m_env] { return env.openDatabase(); };
    const auto onCurrency = [this](std::optional<QString> id) {
        m_state.currencyId = std::move(id);
        // Queued because loadBalance can end in renderForm, which replaces the picker that is
        // calling. On the investment tab it returns at once, so a new currency is only stored.
        QMetaObject::invokeMethod(this, &ShareholderEntryTab::loadBalance, Qt::QueuedConnection);
    };
    auto detailsFocus = std::make_shared<QPointer<QLineEdit>>();
    // Enter walks through the form: from the amount to the details, and from the details to save.
    const auto toDetails = [detailsFocus] {
        if (*detailsFocus)
            (*detailsFocus)->setFocus();
    };
    QLineEdit* amount = nullptr;
    // An investment has the currency picker inside its amount field, a withdrawal has it as a
    // field of its own. Both use the same object names and store into the same two values of
    // m_state.
    if (investment) {
        auto* combined = new ShAmountCurrencyField(db, m_state.amount, m_state.currencyId, onCurrency,
                                                   [this](const QString& text) { m_state.amount = text; }, toDetails, m_form);
        amount = combined->amount();
        row->add(new ShField(kv::t(QStringLiteral("amount")), combined, true, 220, m_form));
    } else {
        amount = new ShTextField(m_state.amount, QStringLiteral("0.00"), true, true, toDetails, m_form);
        amount->setObjectName(QStringLiteral("shAmount"));
        connect(amount, &QLineEdit::textEdited, this, [this](const QString& text) { m_state.amount = text; });
        row->add(new ShField(kv::t(QStringLiteral("amount")), amount, true, 160, m_form));
        auto* currency = new CurrencyChipPicker(db, m_state.currencyId, onCurrency, m_form);
        currency->setObjectName(QStringLiteral("shCurrency"));
        row->add(new ShField(kv::t(QStringLiteral("selectCurrency")), currency, false, 230, m_form));
    }
    *amountFocus = amount;
    layout->addWidget(row);
    // Shown only once a balance has been read; a missing one is not the same as zero. A balance of
    // -50 takes the danger colour, 0 and above the muted one.
    if (!investment && m_balance) {
        auto* balance = new QLabel(kv::t(QStringLiteral("shShareholderBalance"), {{QStringLiteral("amount"), depotMoney(*m_balance)}}),
                                   m_form);
        balance->setObjectName(QStringLiteral("shShareholderBalance"));
        balance->setStyleSheet(QStringLiteral("color: %1;").arg((*m_balance < 0 ? colours.danger : colours.muted).name()));
        layout->addWidget(balance);
    }

    auto* details = new ShTextField(m_state.details, kv::t(QStringLiteral("details")), false, true, [this] { save(); }, m_form);
    details->setObjectName(QStringLiteral("shDetails"));
    connect(details, &QLineEdit::textEdited, this, [this](const QString& text) { m_state.details = text; });
    *detailsFocus = details;
    // ShField fixes its width, here at 10, and the next two calls lift both limits so that the
    // details take the full width of the form. Without them the field would stay 10 pixels wide.
    auto* detailsField = new ShField(kv::t(QStringLiteral("details")), details, false, 10, m_form);
    detailsField->setMinimumWidth(0);
    detailsField->setMaximumWidth(QWIDGETSIZE_MAX);
    layout->addWidget(detailsField);
    auto* hint = new QLabel(kv::t(investment ? QStringLiteral("willDebitLedger") : QStringLiteral("willCreditLedger")), m_form);
    hint->setObjectName(QStringLiteral("shHint"));
    hint->setWordWrap(true);
    hint->setStyleSheet(QStringLiteral("color: %1; font-size: 11px;").arg(colours.muted.name()));
    layout->addWidget(hint);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    buttons->addStretch();
    if (m_state.editing()) {
        auto* cancel = new QPushButton(kv::t(QStringLiteral("cancel")), m_form);
        cancel->setObjectName(QStringLiteral("shCancelEdit"));
        cancel->setProperty("variant", QStringLiteral("text"));
        // Cancelling during a save would reset the form under the posting that is still running.
        cancel->setEnabled(!m_state.saving());
        connect(cancel, &QPushButton::clicked, this,
                [this] { QMetaObject::invokeMethod(this, &ShareholderEntryTab::cancelEdit, Qt::QueuedConnection); });
        buttons->addWidget(cancel);
    }
    // The action follows the mode: someone who may add but not edit loses this button while an
    // entry is loaded for editing.
    if (may(m_state.saveAction())) {
        auto* saveButton
            = new ShSaveButton(kv::t(m_state.editing() ? QStringLiteral("update") : QStringLiteral("save")), m_state.saving(), m_form);
        // Queued because save redraws the form, which would replace the button while its click is
        // still being handled.
        connect(saveButton, &QPushButton::clicked, this,
                [this] { QMetaObject::invokeMethod(this, &ShareholderEntryTab::save, Qt::QueuedConnection); });
        buttons->addWidget(saveButton);
    }
    layout->addLayout(buttons);
}

// Checks first, then marks the form as saving, redraws it and posts. Each check that fails returns
// before beginSave, so the form stays as it was and the user can go on typing.
void ShareholderEntryTab::save()
{
    if (m_state.saving())
        return;
    // Asked again here, since Enter in the details calls save even when no save button was drawn.
    if (!m_env.permissions || !guardPermission(*m_env.permissions, m_state.saveAction(), m_state.module()))
        return;
    const QString refusal = m_state.inputRefusal();
    // The refusal is a translation key, not a text to show as it is.
    if (!refusal.isEmpty()) {
        AppNotify::warning(kv::t(refusal));
        return;
    }
    // A refusal has already covered a missing account, so the dereference below has a value. The
    // dropdown can show its hint while m_state still holds an id that has left the list; such an
    // id stops here.
    const auto& accounts = m_lists.moneyAccounts;
    if (std::none_of(accounts.begin(), accounts.end(), [&](const Account& a) { return a.id == *m_state.moneyAccountId; }))
        return; // the list has not arrived, or the account went meanwhile
    if (!m_state.beginSave())
        return;
    // Comes after beginSave, because the new form reads the saving flag to draw the busy button
    // and to disable cancel.
    renderForm();
    const QPointer<ShareholderEntryTab> alive(this);
    m_writer->start(
        [tenant = m_env.tenant(), request = m_state.request()](AppDatabase& db) {
            return saveShareholderEntry(db, tenant, request);
        },
        [alive](ShSaveResult result) {
            if (!alive)
                return;
            AppNotify::success(kv::t(QStringLiteral("savedSuccessfully")), AppNotifyOptions{.message = result.number});
            // The entry has been posted by now, so a short paying account is a warning beside the
            // success message, not a failure.
            if (result.shortAccountName)
                AppNotify::warning(kv::t(QStringLiteral("shPayingAccountShort"),
                                         {{QStringLiteral("account"), *result.shortAccountName},
                                          {QStringLiteral("balance"), depotMoney(result.shortAccountBalance)}}));
            // The flag is cleared before the redraw, or the new form would come up busy again.
            // reset leaves the old number standing, so loadNumber asks for the next one last.
            alive->m_state.endSave();
            alive->m_state.reset(alive->m_env.now());
            alive->m_balance.reset();
            alive->renderForm();
            alive->loadNumber();
        },
        [alive](const QString& error) {
            if (!alive)
                return;
            // No reset here: the values and any edit mode are kept, so the user can save again
            // without typing them anew.
            alive->m_state.endSave();
            AppNotify::error(kv::t(QStringLiteral("error")), error);
            alive->renderForm();
        });
}

// Reads the investment behind a list entry on the worker and puts it into the form. The form keeps
// its present content until the record arrives, and an entry without a reference id has nothing to
// load.
void ShareholderEntryTab::startEdit(const CurrencyLedgerEntry& entry)
{
    if (!entry.referenceId || m_state.kind() != ShareholderEntryState::Kind::investment)
        return;
    const QPointer<ShareholderEntryTab> alive(this);
    const QString reference = *entry.referenceId;
    m_writer->start(
        [tenant = m_env.tenant(), reference](AppDatabase& db) { return ShareholderService(db, tenant).investmentOf(reference); },
        [alive, reference](std::optional<InvestmentRecord> record) {
            // When no record is found the form is left as it is, without a message.
            if (!alive || !record)
                return;
            // The reference captured for the read becomes the editing id, so the next save updates
            // that entry instead of adding one.
            alive->m_state.startEdit(reference, *record);
            alive->renderForm();
        },
        [alive](const QString& error) {
            if (alive)
                AppNotify::error(kv::t(QStringLiteral("error")), error);
        });
}

void ShareholderEntryTab::cancelEdit()
{
    // Edit mode ends before the number is asked for; otherwise offerNumber would refuse the
    // preview and the edited entry's number would stay.
    m_state.cancelEdit(m_env.now());
    renderForm();
    loadNumber();
}

// Asks for confirmation, deletes on the worker and reports the outcome. The list is not touched
// from here.
void ShareholderEntryTab::remove(const CurrencyLedgerEntry& entry)
{
    if (!entry.referenceId || m_state.kind() != ShareholderEntryState::Kind::investment)
        return;
    const QPointer<ShareholderEntryTab> alive(this);
    // The order matters: without a confirmation function nothing is deleted, and the tab is
    // checked after the question because it may be gone by the time the user answers.
    if (!m_env.confirmDelete
        || !m_env.confirmDelete(this, kv::t(QStringLiteral("cannotBeUndone")), kv::t(QStringLiteral("deleteThisEntry")),
                                m_state.module())
        || !alive)
        return;
    const QString reference = *entry.referenceId;
    m_writer->start(
        [tenant = m_env.tenant(), reference](AppDatabase& db) {
            ShareholderService(db, tenant).removeInvestment(reference);
            // Only a token for the success callback, which ignores its value.
            return true;
        },
        [alive, reference](bool) {
            if (!alive)
                return;
            AppNotify::success(kv::t(QStringLiteral("deletedSuccessfully")));
            // If the deleted entry is the one loaded in the form, edit mode is left, since a later
            // save would refer to an entry that no longer exists. When another entry is being
            // edited, its form is kept.
            if (alive->m_state.editingRefId() == reference)
                alive->cancelEdit();
        },
        [alive](const QString& error) {
            if (alive)
                AppNotify::error(kv::t(QStringLiteral("error")), error);
        });
}
