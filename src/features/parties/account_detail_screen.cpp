/*
 * Builds the page of one account from its state and answers the page's buttons. rebuild() loads
 * the state again and replaces the whole body, so changes show up by drawing anew rather than by
 * updating single widgets; a deletion asks to close the page instead. Dialogs, pickers and links
 * run through hooks, most of which the constructor fills with defaults. Several actions run a
 * dialog's event loop, in which the screen may be destroyed, hence the guarded pointers taken
 * beforehand.
 */
#include "features/parties/account_detail_screen.h"

#include "base/localization/translate.h"
#include "domain/parties/account_attachment_service.h"
#include "features/parties/account_attachments_dialog.h"
#include "features/parties/account_edit_dialog.h"
#include "features/parties/account_message_dialog.h"
#include "features/parties/account_password_prompt.h"
#include "features/parties/balance_statement_dialog.h"
#include "features/parties/bank_transfer_dialog.h"
#include "features/parties/currency_amount_dialog.h"
#include "features/parties/party_form_parts.h"
#include "features/parties/party_money_links.h"
#include "platform/documents/open_copies.h"
#include "session/fiscal_year_view.h"
#include "session/permission_checks.h"
#include "ui/theme/theme_colors.h"
#include "ui/widgets/app_notify.h"
#include "ui/widgets/confirm_delete.h"
#include "ui/widgets/currency_ledger_card.h"
#include "ui/widgets/document_preview/document_file_actions.h"
#include "ui/widgets/shareholder_print_preview.h"
#include "ui/widgets/file_pickers.h"
#include "ui/widgets/fiscal_year_filter_bar.h"
#include "ui/widgets/permission_guard.h"

#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QUrl>
#include <QVBoxLayout>

namespace {
namespace account_detail_screen {

QString t(const QString& key)
{
    return kv::t(key);
}

// Alpha runs from 0 to 255, not in percent: 102 gives 102 / 255, or 40 percent, and 128 about
// half.
QString tint(const QColor& colour, int alpha)
{
    return QStringLiteral("rgba(%1,%2,%3,%4)").arg(colour.red()).arg(colour.green()).arg(colour.blue()).arg(alpha);
}

// The colours are worked out once from active and the sheet has no checked rule. A click flips the
// checked state, but the colours change with the next rebuild.
QPushButton* optionButton(const QString& objectName, const QString& label, const QColor& colour, bool active, QWidget* parent)
{
    auto* button = new QPushButton(label, parent);
    button->setObjectName(objectName);
    button->setCheckable(true);
    button->setChecked(active);
    button->setStyleSheet(
        QStringLiteral("QPushButton { background: %1; color: %2; border: 1px solid %3; border-radius: 8px; padding: 6px 12px; }")
            .arg(active ? tint(colour, 38) : QStringLiteral("palette(base)"), colour.name(),
                 active ? colour.name() : tint(colour, 128)));
    return button;
}

// A small outlined teal button with its icon and label.
QPushButton* pillButton(const QString& objectName, const QString& glyph, const QString& label, QWidget* parent)
{
    auto* button = new QPushButton(glyph + QStringLiteral("  ") + label, parent);
    button->setObjectName(objectName);
    button->setStyleSheet(themedSheet(
        QStringLiteral("QPushButton { background: transparent; color: @steel; border: 1px solid @steel; border-radius: 14px; "
                       "padding: 4px 12px; }")));
    return button;
}

QHBoxLayout* headingRow(const QString& text, QWidget* parent)
{
    auto* row = new QHBoxLayout;
    auto* heading = new QLabel(text, parent);
    heading->setStyleSheet(QStringLiteral("font-weight: bold;"));
    row->addWidget(heading);
    row->addStretch();
    return row;
}

} // namespace account_detail_screen
} // namespace

AccountDetailScreen::AccountDetailScreen(PartiesEnvironment env, QString entityType, QString accountId, QString module,
                                         Hooks hooks, QWidget* parent)
    : QWidget(parent)
    , m_state(std::make_unique<AccountDetailState>(env, std::move(entityType), std::move(accountId), std::move(module)))
    , m_hooks(std::move(hooks))
{
    using namespace account_detail_screen;
    setObjectName(QStringLiteral("accountDetailScreen"));
    // The defaults from here on let the handlers call these hooks untested. Two callable hooks are
    // left as given: close is tested at each use, and an empty previewFile is passed on to the
    // attachments dialog, which has its own default.
    if (!m_hooks.askUnblock)
        m_hooks.askUnblock = [](QWidget* parent, const QString& name, AccountPasswordCheck check) {
            return askAccountPassword(parent, AccountPasswordPromptState::Kind::unblock, name, std::move(check));
        };
    // The guard is made anew for each question, from the state's environment and module. The
    // lambda holds this, and attachmentsDialog passes a copy of it to its dialog, so such a copy
    // must not be called after the screen is gone.
    if (!m_hooks.confirmDelete)
        m_hooks.confirmDelete = [this](QWidget* parent, const QString& message, const QString& title) {
            return confirmDeleteAction(parent, message, title,
                                       PermissionGuard(m_state->env().permissions, m_state->module()).deleteGuard());
        };
    if (!m_hooks.edit)
        m_hooks.edit = [this](QWidget* parent) {
            return editAccount(parent, m_state->env(), m_state->module(), m_state->accountId(), m_state->typeLabel());
        };
    if (!m_hooks.runDialog)
        m_hooks.runDialog = [](QDialog& dialog) { return dialog.exec(); };
    // The link is taken as already percent-encoded, so callers must encode it: %26 stays part of a
    // value, while a bare & would end it.
    if (!m_hooks.openUrl)
        m_hooks.openUrl = [](const QString& link) { return QDesktopServices::openUrl(QUrl::fromEncoded(link.toUtf8())); };
    if (!m_hooks.pickAttachment)
        m_hooks.pickAttachment = [](QWidget* parent) {
            return pickFileToOpen(parent, t(QStringLiteral("addAttachment")), documentPickFilter(), PickedKind::document);
        };
    if (!m_hooks.saveAttachmentAs)
        m_hooks.saveAttachmentAs = [](QWidget* parent, const QString& name) {
            return pickFileToSave(parent, name, name, QString(), PickedKind::document);
        };
    // Having no system handler counts as a failed opening.
    if (!m_hooks.openFile)
        m_hooks.openFile = [](const QString& path) {
            SystemFileHandler* handler = systemFileHandler();
            return handler && handler->openWithSystemApp(path);
        };
    if (!m_hooks.printRef)
        m_hooks.printRef = [] { return InvoicePrintRef::fromApplication(); };
    // The layout must exist before rebuild(), which puts the first body into it.
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    rebuild();
}

AccountDetailScreen::~AccountDetailScreen() = default;

// Searches the current body, at any depth. The result is null when the button was not built, such
// as editButton without the edit right, and it must not be kept across a rebuild.
QPushButton* AccountDetailScreen::button(const QString& name) const
{
    return m_body ? m_body->findChild<QPushButton*>(name) : nullptr;
}

// Null here too means that the label was not built, as with typeChip when the type label is empty.
QLabel* AccountDetailScreen::label(const QString& name) const
{
    return m_body ? m_body->findChild<QLabel*>(name) : nullptr;
}

void AccountDetailScreen::rebuild()
{
    using namespace account_detail_screen;
    AccountDetailState& s = *m_state;
    // Loaded before anything is drawn, so rights, flags and limits are those of this moment. The
    // info reference below points into the state and is therefore taken after the load.
    s.load();
    m_body = replaceBody(m_layout, m_body);
    const ThemeColors colours = ThemeColors::of(this);
    // An account without a type colour takes the muted theme colour, for its avatar and its type
    // chip alike.
    const QColor typeColour = s.typeColour().isEmpty() ? colours.muted : QColor(s.typeColour());
    const AccountDetailState::Info& info = s.info();

    auto* outer = new QVBoxLayout(m_body);
    outer->setContentsMargins(16, 8, 16, 16);
    auto* top = new QHBoxLayout;
    auto* back = new QPushButton(style()->standardIcon(QStyle::SP_ArrowBack), QString(), m_body);
    back->setObjectName(QStringLiteral("backButton"));
    back->setProperty("variant", QStringLiteral("text"));
    back->setToolTip(t(QStringLiteral("back")));
    back->setAccessibleName(back->toolTip());
    connect(back, &QPushButton::clicked, this, [this] {
        if (m_hooks.close)
            m_hooks.close();
    });
    top->addWidget(back);
    top->addStretch();
    if (info.isSystem) {
        auto* badge = new QLabel(QStringLiteral("✔ ") + t(QStringLiteral("systemAccount")), m_body);
        badge->setObjectName(QStringLiteral("systemBadge"));
        badge->setStyleSheet(themedSheet(QStringLiteral("color: @yellow500; font-weight: bold;")));
        top->addWidget(badge);
    }
    if (s.canEdit()) {
        auto* edit = new QPushButton(QStringLiteral("✎"), m_body);
        edit->setObjectName(QStringLiteral("editButton"));
        edit->setProperty("variant", QStringLiteral("text"));
        edit->setToolTip(t(s.editTooltipKey()));
        // Dimming is for the eye alone. The button stays enabled, so a press still reaches
        // pressEdit, which shows the reason when the state refuses.
        const bool dimmed = info.isSystem || info.isLocked;
        edit->setStyleSheet(QStringLiteral("color: %1;").arg(dimmed ? tint(colours.muted, 102) : colours.muted.name()));
        connect(edit, &QPushButton::clicked, this, &AccountDetailScreen::pressEdit);
        top->addWidget(edit);
    }
    if (s.canDelete()) {
        auto* remove = new QPushButton(QStringLiteral("🗑"), m_body);
        remove->setObjectName(QStringLiteral("deleteButton"));
        remove->setProperty("variant", QStringLiteral("text"));
        remove->setToolTip(t(info.isSystem ? QStringLiteral("systemAccount") : QStringLiteral("delete")));
        // Dimmed for a system account but not for a locked one. It too stays enabled, and
        // pressDelete then shows the hint.
        remove->setStyleSheet(QStringLiteral("color: %1;").arg(info.isSystem ? tint(colours.muted, 102) : colours.danger.name()));
        connect(remove, &QPushButton::clicked, this, &AccountDetailScreen::pressDelete);
        top->addWidget(remove);
    }
    outer->addLayout(top);

    auto* scroll = new QScrollArea(m_body);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    layout->setSpacing(14);
    // The content's layout is installed before this call, as QScrollArea requires. Widgets added
    // to that layout afterwards are still laid out, because the area resizes its content.
    scroll->setWidget(content);
    outer->addWidget(scroll, 1);

    auto* identity = new QHBoxLayout;
    auto* avatar = new QLabel(s.avatarLetter(), content);
    avatar->setObjectName(QStringLiteral("avatar"));
    avatar->setAlignment(Qt::AlignCenter);
    // The radius of 28 in the sheet is half of this size and makes the square a circle; the two
    // must change together.
    avatar->setFixedSize(56, 56);
    avatar->setStyleSheet(themedSheet(QStringLiteral("background: %1; border: 1.5px solid %2; border-radius: 28px; color: %2; "
                                                     "font-size: @fontDisplay; font-weight: bold;"))
                              .arg(tint(typeColour, 46), typeColour.name()));
    identity->addWidget(avatar);
    auto* names = new QVBoxLayout;
    auto* nameRow = new QHBoxLayout;
    auto* name = new QLabel(info.name, content);
    name->setObjectName(QStringLiteral("accountName"));
    name->setStyleSheet(themedSheet(QStringLiteral("font-size: @fontHeading; font-weight: bold;")));
    nameRow->addWidget(name);
    if (!s.typeLabel().isEmpty()) {
        auto* chip = new QLabel(s.typeLabel(), content);
        chip->setObjectName(QStringLiteral("typeChip"));
        chip->setStyleSheet(QStringLiteral("background: %1; color: %2; border-radius: 8px; padding: 2px 8px;")
                                .arg(tint(typeColour, 38), typeColour.name()));
        nameRow->addWidget(chip);
    }
    nameRow->addStretch();
    names->addLayout(nameRow);
    auto* contacts = new QHBoxLayout;
    // Phone, email and address are optional. An absent one gets no widget, so no empty chip or
    // line is left behind.
    if (info.phone) {
        auto* phone = new QLabel(QStringLiteral("📞 ") + *info.phone, content);
        phone->setObjectName(QStringLiteral("phoneChip"));
        contacts->addWidget(phone);
    }
    if (info.email) {
        auto* email = new QLabel(QStringLiteral("✉ ") + *info.email, content);
        email->setObjectName(QStringLiteral("emailChip"));
        contacts->addWidget(email);
    }
    contacts->addStretch();
    names->addLayout(contacts);
    if (info.addressLine) {
        auto* address = new QLabel(*info.addressLine, content);
        address->setObjectName(QStringLiteral("addressLine"));
        address->setStyleSheet(QStringLiteral("color: %1;").arg(colours.muted.name()));
        names->addWidget(address);
    }
    identity->addLayout(names, 1);
    layout->addLayout(identity);
    // The pills may come back as null, in which case nothing is added to the page.
    if (QWidget* links = partyMoneyLinkPills(s.env(), s.entityType(), s.accountId(), {}, content))
        layout->addWidget(links);

    {
        auto* options = new QHBoxLayout;
        // Here name is the widget's object name, by which button() finds it, and key is the
        // translation key of its label.
        struct Option {
            const char* name;
            const char* key;
            QColor colour;
            bool active;
            std::function<void()> press;
        };
        const bool edit = s.canEdit();
        // The order of this list is the order on the page. Message, balance and attachments do not
        // depend on a right, so a user without the edit right sees three buttons, or four with the
        // shareholder statement. With the edit right pin, block and lock join them, which makes up
        // to seven.
        std::vector<Option> shown{{"messageButton", "message", QColor::fromRgba(hue::steel), false, [this] { messageDialog(); }},
                                  {"balanceButton", "balance", colours.muted, false, [this] { balanceDialog(); }}};
        if (edit) {
            // The flags from info decide which buttons are drawn active. The handlers pass the
            // column's name, and toggle() works out the new value itself.
            shown.push_back({"pinButton", "pin", QColor::fromRgba(hue::steel), info.isPinned,
                             [this] { toggle(QStringLiteral("is_pinned")); }});
            shown.push_back({"blockButton", "block", QColor::fromRgba(tone::danger), info.isBlocked,
                             [this] { toggle(QStringLiteral("is_blocked")); }});
        }
        if (s.canPrintShareholderStatement())
            shown.push_back({"printStatement", "printStatement", QColor::fromRgba(hue::steel), false,
                             [this] { printShareholderStatement(); }});
        shown.push_back(
            {"attachmentsButton", "attachments", QColor::fromRgba(tone::warning), false, [this] { attachmentsDialog(); }});
        if (edit)
            shown.push_back({"lockButton", "lock", QColor::fromRgba(hue::violet500), info.isLocked,
                             [this] { toggle(QStringLiteral("is_locked")); }});
        for (const Option& option : shown) {
            auto* b = optionButton(QString::fromLatin1(option.name), t(QString::fromLatin1(option.key)), option.colour,
                                   option.active, content);
            // The handler gets its own copy of press, because the list of options ends with this
            // block while the button lives on.
            connect(b, &QPushButton::clicked, this, [press = option.press] { press(); });
            options->addWidget(b);
        }
        options->addStretch();
        layout->addLayout(options);
    }
    if (s.showsTransfer()) {
        auto* row = new QHBoxLayout;
        auto* transfer
            = pillButton(QStringLiteral("transferButton"), QStringLiteral("⇄"), t(QStringLiteral("transfer")), content);
        // The press is checked again: transferDialog asks for the add right before it opens
        // anything.
        connect(transfer, &QPushButton::clicked, this, &AccountDetailScreen::transferDialog);
        row->addWidget(transfer);
        row->addStretch();
        layout->addLayout(row);
    }

    if (s.showsCreditLimits()) {
        QHBoxLayout* heading = headingRow(t(QStringLiteral("creditLimit")), content);
        // Without the edit right the limits can still be read, but there is no button to set them.
        if (s.canEdit()) {
            auto* setLimit
                = pillButton(QStringLiteral("setLimitButton"), QStringLiteral("⚙"), t(QStringLiteral("setLimit")), content);
            connect(setLimit, &QPushButton::clicked, this, &AccountDetailScreen::creditLimitDialog);
            heading->addWidget(setLimit);
        }
        layout->addLayout(heading);
        if (s.limits().isEmpty()) {
            auto* none = new QLabel(t(QStringLiteral("noCreditLimitSet")), content);
            none->setObjectName(QStringLiteral("noCreditLimit"));
            none->setStyleSheet(QStringLiteral("color: %1;").arg(colours.muted.name()));
            layout->addWidget(none);
        } else {
            auto* tiles = new QHBoxLayout;
            for (const AccountDetailState::LimitTile& tile : s.limits()) {
                // The label shows rich text, so code and amount are escaped; otherwise a < in
                // either could be read as the start of a tag.
                auto* box = new QLabel(
                    QStringLiteral("<b>%1</b><br>%2").arg(tile.code.toHtmlEscaped(), tile.amount.toHtmlEscaped()), content);
                box->setObjectName(QStringLiteral("limitTile"));
                box->setStyleSheet(
                    QStringLiteral("border: 1px solid %1; border-radius: 8px; padding: 8px;").arg(colours.border.name()));
                tiles->addWidget(box);
            }
            tiles->addStretch();
            layout->addLayout(tiles);
        }
    }
    QHBoxLayout* overall = headingRow(t(QStringLiteral("overallBalance")), content);
    if (s.canEdit()) {
        auto* addCurrency
            = pillButton(QStringLiteral("addCurrencyButton"), QStringLiteral("+"), t(QStringLiteral("addCurrency")), content);
        connect(addCurrency, &QPushButton::clicked, this, &AccountDetailScreen::addCurrencyDialog);
        overall->addWidget(addCurrency);
    }
    layout->addLayout(overall);
    auto* years = new FiscalYearFilterBar(
        [this](const std::optional<FiscalYear>& year) {
            // Stored before the rebuild is queued, since rebuild() reads m_year for the new filter
            // bar and the new ledger card.
            m_year = year;
            // Queued because the bar that is calling sits in the body that rebuild() replaces; a
            // direct call would take the bar away while its callback still runs. Qt drops the
            // queued call if the screen is destroyed first.
            QMetaObject::invokeMethod(this, &AccountDetailScreen::rebuild, Qt::QueuedConnection);
        },
        content);
    // Each rebuild makes a new bar, so the chosen year has to be put back into it.
    years->setSelected(m_year);
    layout->addWidget(years);
    // The statement in the chosen year, read from the screen's own file and tenant.
    CurrencyLedgerCardEnvironment ledgerEnv = CurrencyLedgerCardEnvironment::application();
    // This callback and the next hold copies of the environment and the user, so the card does not
    // reach back into the screen's state.
    ledgerEnv.database = [env = s.env()] { return env.openDatabase(); };
    ledgerEnv.signedIn = [who = s.env().signedIn] { return std::optional(who); };
    // The year is given at construction. Choosing another one leads through rebuild() to a new
    // card.
    auto* ledger = new CurrencyLedgerCard(std::move(ledgerEnv), s.entityType(), s.accountId(), CurrencyLedgerCardMode::fullPanel,
                                          true, true, true, true, watchFiscalYearView(m_year), content);
    ledger->setObjectName(QStringLiteral("accountLedgerCard"));
    layout->addWidget(ledger);
    layout->addStretch();
}

void AccountDetailScreen::printShareholderStatement()
{
    AccountDetailState& s = *m_state;
    // The same condition decides whether the button is built; it is asked again at the press.
    if (!s.canPrintShareholderStatement())
        return;
    openShareholderStatementPreview(this, s.env().openDatabase(), s.env().tenant(), s.accountId(), s.info().name);
}

// Flips one stored flag, is_pinned, is_blocked or is_locked. The steps are the right, the new
// value, the password if needed, the write and then a rebuild that redraws the button.
void AccountDetailScreen::toggle(const QString& column)
{
    using namespace account_detail_screen;
    AccountDetailState& s = *m_state;
    // Having no permissions object counts as having no right.
    if (!s.env().permissions || !guardPermission(*s.env().permissions, PermAction::edit, s.module()))
        return;
    const bool value = s.toggledValue(column);
    const bool blocking = column == QStringLiteral("is_blocked");
    const QPointer<AccountDetailScreen> alive(this);
    // The value is the one about to be written. For a blocked account it is false, so the password
    // is asked; blocking an account gives true and skips the question.
    if (blocking && !value && !m_hooks.askUnblock(this, s.info().name, currentUserPasswordCheck(s.env(), this)))
        return;
    // The password prompt may have outlived the screen, so this comes before the state is used
    // again.
    if (!alive)
        return;
    const QString error = s.writeFlag(column, value);
    if (!error.isEmpty()) {
        AppNotify::error(error);
        return;
    }
    rebuild();
    // Blocking and unblocking are reported in words. Pin and lock are shown by their redrawn
    // buttons alone.
    if (blocking)
        AppNotify::info(t(value ? QStringLiteral("accountBlockedMsg") : QStringLiteral("accountUnblockedMsg")));
}

void AccountDetailScreen::pressEdit()
{
    using namespace account_detail_screen;
    // An empty key means that editing is allowed; otherwise it names the text to show.
    const QString refusal = m_state->editRefusalKey();
    if (!refusal.isEmpty()) {
        AppNotify::info(t(refusal));
        return;
    }
    const QPointer<AccountDetailScreen> alive(this);
    // The hook runs first and the screen is checked after it, as the edit dialog may last longer
    // than the screen. A false result leaves the page as it is.
    if (m_hooks.edit(this) && alive)
        rebuild();
}

void AccountDetailScreen::pressDelete()
{
    using namespace account_detail_screen;
    AccountDetailState& s = *m_state;
    if (s.info().isSystem) {
        AppNotify::info(t(QStringLiteral("systemAccountEditHint")));
        return;
    }
    // Asked before the confirmation, so the user is not made to confirm a deletion that is then
    // refused.
    if (s.deleteCheck() == AccountDetailState::DeleteCheck::inUse) {
        AppNotify::error(t(QStringLiteral("accountInUseTitle")), t(QStringLiteral("accountInUseMsg")));
        return;
    }
    const QString message = kv::t(QStringLiteral("deleteAccountLedgerConfirm"), {{QStringLiteral("name"), s.info().name}});
    if (!m_hooks.confirmDelete(this, message, t(QStringLiteral("deleteAccount"))))
        return;
    // An error text means that the deletion did not go through; the page then stays open.
    const QString error = s.softDelete();
    if (!error.isEmpty()) {
        AppNotify::error(error);
        return;
    }
    // No rebuild follows a deletion. The close hook is expected to take the page away, and without
    // that hook it stays as last drawn.
    AppNotify::success(t(QStringLiteral("accountDeleted")));
    if (m_hooks.close)
        m_hooks.close();
}

void AccountDetailScreen::creditLimitDialog()
{
    currencyAmountDialog(CurrencyAmountDialogState::Purpose::creditLimit);
}

void AccountDetailScreen::addCurrencyDialog()
{
    currencyAmountDialog(CurrencyAmountDialogState::Purpose::balanceAdjustment);
}

// Credit limits and balance adjustments share this path. The purpose passed to the dialog's state
// is the one thing that differs here.
void AccountDetailScreen::currencyAmountDialog(CurrencyAmountDialogState::Purpose purpose)
{
    using namespace account_detail_screen;
    AccountDetailState& s = *m_state;
    if (!s.env().permissions || !guardPermission(*s.env().permissions, PermAction::edit, s.module()))
        return;
    // Declared before the dialog that works on it, so it is destroyed after the dialog.
    CurrencyAmountDialogState dialogState(s.env(), purpose, s.entityType(), s.accountId());
    // A false result is taken as having no currency to choose from, and the dialog is not opened.
    if (!dialogState.load()) {
        AppNotify::info(t(QStringLiteral("noCurrenciesConfigured")));
        return;
    }
    const QPointer<AccountDetailScreen> alive(this);
    CurrencyAmountDialog dialog(dialogState, this);
    if (m_hooks.runDialog(dialog) != QDialog::Accepted)
        return;
    // The amount is stored after the dialog was accepted, not inside it. The screen is then looked
    // for again before its page is redrawn or an error shown.
    const CurrencyAmountDialogState::Result result = dialogState.save();
    if (!alive)
        return;
    // The limits card and the ledger show the stored rows; a rebuild reads them again.
    if (result.outcome == CurrencyAmountDialogState::Outcome::failed)
        AppNotify::error(result.error);
    else if (result.outcome == CurrencyAmountDialogState::Outcome::saved)
        rebuild();
}

void AccountDetailScreen::attachmentsDialog()
{
    AccountDetailState& s = *m_state;
    AccountAttachmentsState dialogState(s.env(), s.accountId(), s.module());
    // Must come before the dialog is made, as the dialog draws the rows in its constructor and
    // keeps a reference to this state.
    dialogState.load();
    AccountAttachmentsDialog::Hooks hooks;
    // The hooks are copied, so the screen's own set is still there for the next opening.
    hooks.pickFile = m_hooks.pickAttachment;
    hooks.confirmDelete = m_hooks.confirmDelete;
    hooks.openFile = m_hooks.openFile;
    hooks.saveAs = m_hooks.saveAttachmentAs;
    // A folder given through the screen's hooks wins over the shared root for opened copies.
    hooks.tempRoot = m_hooks.tempRoot.isEmpty() ? openCopiesRoot() : m_hooks.tempRoot;
    hooks.preview = m_hooks.previewFile;
    const QPointer<AccountDetailScreen> alive(this);
    AccountAttachmentsDialog dialog(dialogState, std::move(hooks), this);
    // The result is not looked at: adds and deletes take effect inside the dialog as they are
    // made, so the page is rebuilt however it was closed.
    m_hooks.runDialog(dialog);
    if (alive)
        rebuild();
}

void AccountDetailScreen::transferDialog()
{
    using namespace account_detail_screen;
    AccountDetailState& s = *m_state;
    // A transfer needs the add right, whereas limits and balance adjustments need the edit right.
    if (!s.env().permissions || !guardPermission(*s.env().permissions, PermAction::add, s.module()))
        return;
    BankTransferState dialogState(s.env(), s.accountId());
    dialogState.load();
    // Without another account to transfer to, the dialog could offer no choice, so a message takes
    // its place.
    if (dialogState.candidates().isEmpty()) {
        AppNotify::info(t(QStringLiteral("noOtherBanksToTransfer")));
        return;
    }
    const QPointer<AccountDetailScreen> alive(this);
    BankTransferDialog dialog(dialogState, this);
    // Nothing is stored here, unlike in currencyAmountDialog; an accepted result just leads to a
    // rebuild.
    if (m_hooks.runDialog(dialog) == QDialog::Accepted && alive)
        rebuild();
}

void AccountDetailScreen::balanceDialog()
{
    using namespace account_detail_screen;
    AccountDetailState& s = *m_state;
    const AccountDetailState::Info& info = s.info();
    BalanceStatementParty party{s.entityType(), s.accountId(), info.name,       s.typeLabel(),
                                info.phone,     info.email,    info.addressLine};
    // The pointer destroys the dialog when this method returns, so closed previews do not pile up
    // under the screen.
    std::unique_ptr<PrintPreviewDialog> dialog;
    // Building the statement can throw, and that is reported as a preview that could not be
    // opened. Running the dialog lies outside this try.
    try {
        dialog = makeBalanceStatementDialog(this, s.env(), party, m_hooks.printRef);
    } catch (const std::exception& error) {
        AppNotify::error(t(QStringLiteral("couldNotOpenPrintPreview")), partiesErrorText(error));
        return;
    }
    m_hooks.runDialog(*dialog);
}

void AccountDetailScreen::messageDialog()
{
    AccountDetailState& s = *m_state;
    AccountMessageState dialogState(s.env(), {s.entityType(), s.accountId(), s.info().name, s.info().phone, s.typeLabel()});
    dialogState.load();
    AccountMessageDialog dialog(dialogState, this);
    m_hooks.runDialog(dialog);
    // What happens next depends on the choice, not on the dialog's result code. With any choice
    // other than these two no link is opened. The text is read from the state, which is still
    // alive here.
    if (dialog.choice() == AccountMessageDialog::Choice::withoutNumber)
        openWhatsApp(std::nullopt, dialogState.text());
    else if (dialog.choice() == AccountMessageDialog::Choice::toPhone)
        openWhatsApp(dialogState.party().phone, dialogState.text());
}

// An absent phone is passed on as such, and the link is then built without a number.
void AccountDetailScreen::openWhatsApp(const std::optional<QString>& phone, const QString& text)
{
    using namespace account_detail_screen;
    const QString link = AccountMessageState::whatsAppLink(AccountMessageState::clickToChatAddress(), phone, text);
    const QPointer<AccountDetailScreen> alive(this);
    // The link is tried first. A failure is reported only if the screen still exists.
    if (!m_hooks.openUrl(link) && alive)
        AppNotify::error(t(QStringLiteral("couldNotOpenWhatsApp")));
}
