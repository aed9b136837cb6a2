/*
 * Builds the form that edits one account and runs the flow around it, from the permission test to
 * the save. Each input writes straight into the AccountEditDialogState, which is what gets saved;
 * the widgets only mirror it. Adding or removing a currency row, or switching its side, changes
 * the state first and then rebuilds the whole body from it, so typed values survive. The dialog
 * works on the caller's state, which therefore has to outlive it.
 */
#include "features/parties/account_edit_dialog.h"

#include "base/localization/translate.h"
#include "features/parties/party_form_parts.h"
#include "session/permission_checks.h"
#include "ui/theme/theme_colors.h"
#include "ui/widgets/app_notify.h"

#include <QComboBox>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

namespace {
namespace account_edit_dialog {

QString t(const QString& key)
{
    return kv::t(key);
}

QFrame* divider(QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

// The colour is read from the parent's theme when the label is made and set through the palette,
// while the style sheet carries only the font size.
QLabel* muted(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, ThemeColors::of(parent).muted);
    label->setPalette(palette);
    label->setStyleSheet(themedSheet(QStringLiteral("font-size: @fontCaption;")));
    return label;
}

} // namespace account_edit_dialog
} // namespace

// Title, scrolling area and buttons are made once here; rebuild() replaces only the body inside
// the scrolling area.
AccountEditDialog::AccountEditDialog(AccountEditDialogState& state, const QString& typeLabel, QWidget* parent)
    : QDialog(parent)
    , m_state(state)
{
    using namespace account_edit_dialog;
    setObjectName(QStringLiteral("accountEditDialog"));
    setModal(true);
    setWindowTitle(state.title(typeLabel));
    auto* outer = new QVBoxLayout(this);
    auto* title = new QLabel(windowTitle(), this);
    title->setObjectName(QStringLiteral("editTitle"));
    title->setStyleSheet(themedSheet(QStringLiteral("font-size: @fontTitle; font-weight: bold;")));
    outer->addWidget(title);
    m_bodyLayout = addScrollingBody(this, outer);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* cancel = textButton(t(QStringLiteral("cancel")), QStringLiteral("cancelButton"), this);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(cancel);
    m_save = new QPushButton(t(QStringLiteral("save")), this);
    m_save->setObjectName(QStringLiteral("saveButton"));
    // Being the default does not let Enter in a field press it, because keyPressEvent() takes that
    // key before QDialog sees it.
    m_save->setDefault(true);
    // Only closes the dialog with an accepted result; editAccount() does the saving afterwards.
    connect(m_save, &QPushButton::clicked, this, &QDialog::accept);
    buttons->addWidget(m_save);
    outer->addLayout(buttons);
    setMaximumWidth(420);
    // Keeps the dialog within 85% of the usable height, and is set before resize() so that it
    // limits it: with 700 pixels available the cap is 595, and the 620 asked for below becomes
    // 595. Without a primary screen there is no cap.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        setMaximumHeight(static_cast<int>(screen->availableGeometry().height() * 0.85));
    resize(420, 620);
    rebuild();
}

// Makes every field anew from the state. Widget pointers kept from before the call belong to the
// replaced body and must not be used after it.
void AccountEditDialog::rebuild()
{
    using namespace account_edit_dialog;
    AccountEditDialogState& s = m_state;
    m_body = replaceBody(m_bodyLayout, m_body);
    auto* layout = new QVBoxLayout(m_body);
    layout->setSpacing(12);
    // These refer to widgets of the old body. m_group stays null when the account has no groups.
    m_openingRows.clear();
    m_limitRows.clear();
    m_group = nullptr;

    const auto text = [this, layout](const QString& key, QString& target, const QString& objectName) {
        auto* edit = new QLineEdit(target, m_body);
        edit->setObjectName(objectName);
        // The reference is to the string inside the state, not to a local of this function, so it
        // holds after rebuild() returns. textEdited reports only the user's typing, not text set
        // by code.
        connect(edit, &QLineEdit::textEdited, this, [&target](const QString& value) { target = value; });
        layout->addWidget(field(t(key), edit, m_body));
        return edit;
    };
    m_name = text(s.isBank() ? QStringLiteral("bankName") : QStringLiteral("name"), s.name, QStringLiteral("nameField"));
    m_phone = text(QStringLiteral("phone"), s.phone, QStringLiteral("phoneField"));
    m_phone->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    text(QStringLiteral("email"), s.email, QStringLiteral("emailField"))->setInputMethodHints(Qt::ImhEmailCharactersOnly);
    text(QStringLiteral("address"), s.address, QStringLiteral("addressField"));
    text(QStringLiteral("accountNumber"), s.accountNumber, QStringLiteral("accountNumberField"));

    if (s.hasGroups()) {
        layout->addWidget(new QLabel(t(QStringLiteral("group")), m_body));
        m_group = new QComboBox(m_body);
        m_group->setObjectName(QStringLiteral("groupChooser"));
        // The empty id marks "no group"; the handler below turns it back into an empty optional.
        m_group->addItem(t(QStringLiteral("noGroup")), QString());
        for (const AccountGroup& group : s.groups)
            m_group->addItem(s.groupName(group.id), group.id);
        // findData() gives -1 for a group that is not in the list, and qMax() turns that into 0,
        // the "no group" entry.
        m_group->setCurrentIndex(s.groupId ? qMax(0, m_group->findData(*s.groupId)) : 0);
        // activated fires only on the user's choice, so setting the index above writes nothing
        // into the state.
        connect(m_group, &QComboBox::activated, this, [this](int index) {
            const QString id = m_group->itemData(index).toString();
            m_state.groupId = id.isEmpty() ? std::nullopt : std::optional<QString>(id);
        });
        layout->addWidget(m_group);
    }
    layout->addWidget(divider(m_body));
    layout->addWidget(rowsSection(true));
    if (s.hasLimits()) {
        layout->addWidget(divider(m_body));
        layout->addWidget(rowsSection(false));
    }
    layout->addStretch();
}

// One builder for both lists: the flag selects the rows, the texts, the object names and the
// state's add and remove calls. Only opening rows are given a debit or credit side.
QWidget* AccountEditDialog::rowsSection(bool opening)
{
    using namespace account_edit_dialog;
    AccountEditDialogState& s = m_state;
    auto* section = new QWidget(m_body);
    auto* layout = new QVBoxLayout(section);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* heading = new QLabel((opening ? QStringLiteral("👛 ") : QStringLiteral("⚙ "))
                                   + t(opening ? QStringLiteral("openingBalance") : QStringLiteral("creditLimit")),
                               section);
    heading->setStyleSheet(QStringLiteral("font-weight: bold;"));
    layout->addWidget(heading);
    QLabel* hint
        = muted(opening ? openingBalanceHint(s.account().type) : t(QStringLiteral("creditLimitPerCurrencyHint")), section);
    hint->setObjectName(opening ? QStringLiteral("openingHint") : QStringLiteral("limitHint"));
    layout->addWidget(hint);
    // With no currency to choose, the section ends at this notice, without rows or an add button.
    if (!s.hasCurrencies()) {
        auto* none = muted(t(QStringLiteral("noCurrenciesConfigured")), section);
        none->setObjectName(QStringLiteral("noCurrencies"));
        layout->addWidget(none);
        return section;
    }
    // Refers to the state's own list, so the handlers below can keep it after this function
    // returns. Their index fits only until a row is removed.
    QList<PartyCurrencyRow>& rows = opening ? s.openingRows : s.limitRows;
    for (int i = 0; i < rows.size(); ++i) {
        ObRow::Options options;
        options.currencies = s.currencies;
        options.currencyWithSymbol = false;
        options.shownCurrency = s.shownCurrencyIndex(rows[i]);
        options.amount = rows[i].amountText;
        if (opening)
            options.isDebit = rows[i].isDebit;
        // The last row stays: with two rows both can be removed, with one row none.
        options.removable = rows.size() >= 2;
        // Currency and amount are only stored. A rebuild here would replace the field while the
        // user is still typing in it.
        options.onCurrency = [&rows, i](const QString& id) { rows[i].currencyId = id; };
        options.onAmount = [&rows, i](const QString& value) { rows[i].amountText = value; };
        options.onSide = [this, &rows, i](bool isDebit) {
            rows[i].isDebit = isDebit;
            // The zero timer waits until control is back in the event loop, since rebuild()
            // replaces the very row whose handler is running now.
            QTimer::singleShot(0, this, &AccountEditDialog::rebuild);
        };
        options.onRemove = [this, opening, i] {
            if (opening)
                m_state.removeOpeningRow(i);
            else
                m_state.removeLimitRow(i);
            // Needed for the indexes too: after row 0 of three is removed, the former row 1 is row
            // 0, but its old handlers still write to 1.
            QTimer::singleShot(0, this, &AccountEditDialog::rebuild);
        };
        auto* row = new ObRow(std::move(options), section);
        layout->addWidget(row);
        (opening ? m_openingRows : m_limitRows).append(row);
    }
    auto* add = textButton(QStringLiteral("+ ") + t(QStringLiteral("addCurrency")),
                           opening ? QStringLiteral("addOpeningButton") : QStringLiteral("addLimitButton"), section);
    connect(add, &QPushButton::clicked, this, [this, opening] {
        if (opening)
            m_state.addOpeningRow();
        else
            m_state.addLimitRow();
        QTimer::singleShot(0, this, &AccountEditDialog::rebuild);
    });
    layout->addWidget(add, 0, Qt::AlignLeft);
    return section;
}

// True only when the account was saved; a refused right, an account that does not open, a
// cancelled dialog and a failed save all give false.
bool editAccount(QWidget* context, const PartiesEnvironment& env, const QString& module, const QString& accountId,
                 const QString& typeLabel, const std::function<bool(AccountEditDialog&)>& runDialog)
{
    if (!env.permissions || !guardPermission(*env.permissions, PermAction::edit, module))
        return false;
    AccountEditDialogState state(env, accountId);
    // Has to come before the dialog, whose constructor already fills the fields from the state.
    if (!state.open())
        return false;
    const QPointer<QWidget> alive(context);
    bool accepted = false;
    {
        // The inner scope ends the dialog before the save, while the state declared outside it
        // lives on.
        AccountEditDialog dialog(state, typeLabel, context);
        accepted = runDialog ? runDialog(dialog) : dialog.exec() == QDialog::Accepted;
    }
    if (!accepted)
        return false;
    const AccountEditDialogState::SaveOutcome outcome = state.save();
    // The error is dropped when the context widget was destroyed in the meantime. A caller that
    // passed no context still gets it.
    if (!outcome.saved && (!context || alive))
        AppNotify::error(outcome.error);
    return outcome.saved;
}

void AccountEditDialog::keyPressEvent(QKeyEvent* event)
{
    // Enter moves between the fields; only the buttons save.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Returning here without the base class keeps QDialog from pressing the default button.
        event->accept();
        return;
    }
    // Other keys keep their usual meaning, such as Escape, which rejects the dialog.
    QDialog::keyPressEvent(event);
}
