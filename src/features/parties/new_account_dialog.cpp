/*
 * Draws the party account form from a NewAccountDialogState and feeds user input back into it. The
 * title and the buttons are built once; everything between them belongs to a body that rebuild()
 * replaces from the state whenever the type, the group list or the rows change. Input must
 * therefore be in the state before a rebuild, or it is lost with the old widgets. Handlers inside
 * the body put the rebuild off to the next turn of the event loop, because the widget that sent
 * the signal belongs to the body being replaced. submit() saves the state, reports the new ids and
 * then closes.
 */
#include "features/parties/new_account_dialog.h"

#include "base/localization/translate.h"
#include "features/parties/group_form_dialog.h"
#include "features/parties/party_form_parts.h"
#include "ui/theme/theme_colors.h"
#include "ui/widgets/app_notify.h"
#include "ui/widgets/dialog_parts.h"

#include <QComboBox>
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
namespace new_account_dialog {

QString t(const QString& key)
{
    return kv::t(key);
}

QLabel* heading(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setStyleSheet(themedSheet(QStringLiteral("font-weight: bold; font-size: @fontBodyLarge;")));
    return label;
}

// The text is shown as given, while the hint is a translation key. Callers connect their own
// handler to store the edits.
QLineEdit* lineEdit(const QString& objectName, const QString& text, const QString& hintKey, QWidget* parent)
{
    auto* edit = new QLineEdit(text, parent);
    edit->setObjectName(objectName);
    edit->setPlaceholderText(t(hintKey));
    return edit;
}

} // namespace new_account_dialog
} // namespace

NewAccountDialog::NewAccountDialog(NewAccountDialogState::Options options, OnSaved onSaved, AddGroup addGroup, QWidget* parent)
    : QDialog(parent)
    , m_state(std::make_unique<NewAccountDialogState>(std::move(options)))
    , m_onSaved(std::move(onSaved))
    , m_addGroup(std::move(addGroup))
{
    using namespace new_account_dialog;
    setObjectName(QStringLiteral("newAccountDialog"));
    setModal(true);
    // Must run before rebuild() below, which takes the field texts, currencies and groups from the
    // state.
    m_state->load();

    auto* outer = new QVBoxLayout(this);
    auto* header = new QHBoxLayout;
    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("newAccountTitle"));
    m_title->setStyleSheet(themedSheet(QStringLiteral("font-size: @fontTitle; font-weight: bold;")));
    header->addWidget(m_title, 1);
    header->addWidget(dialogCloseButton(this));
    outer->addLayout(header);
    outer->addWidget(thinLine(this));

    m_bodyLayout = addScrollingBody(this, outer);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* cancel = textButton(t(QStringLiteral("cancel")), QStringLiteral("cancelButton"), this);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(cancel);
    m_primary = new QPushButton(this);
    m_primary->setObjectName(QStringLiteral("primaryButton"));
    // Default gives the button its look as the main action; Enter does not click it from a field,
    // since keyPressEvent() takes that key first.
    m_primary->setDefault(true);
    connect(m_primary, &QPushButton::clicked, this, &NewAccountDialog::submit);
    buttons->addWidget(m_primary);
    outer->addLayout(buttons);

    setMaximumWidth(550);
    // Limits the dialog to 85 % of the usable screen height, rounded down: 1050 gives 892. With
    // 700 the limit is 595, so the 640 asked for below is cut to 595 and the body scrolls.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        setMaximumHeight(static_cast<int>(screen->availableGeometry().height() * 0.85));
    resize(520, 640);
    rebuild();
    // Runs once the event loop turns, normally after the dialog is shown. The member is read at
    // that moment, so the focus goes to the current name field even if a rebuild came in between.
    QTimer::singleShot(0, this, [this] {
        if (m_name)
            m_name->setFocus();
    });
}

NewAccountDialog::~NewAccountDialog() = default;

// Takes the button's text and enabled state from the form state. Nothing calls it automatically
// when the state changes: rebuild() ends with it and submit() uses it after a failed save.
void NewAccountDialog::refreshPrimary()
{
    using namespace new_account_dialog;
    m_primary->setEnabled(m_state->primaryEnabled());
    m_primary->setText(m_state->saving ? QStringLiteral("…") : t(m_state->primaryLabelKey()));
}

// Safe order matters here: the old body is replaced, the pointers into it are cleared, and then
// the sections the current type needs are built. Must not be called directly from a handler of a
// body widget; use a zero timer as the handlers below do.
void NewAccountDialog::rebuild()
{
    using namespace new_account_dialog;
    NewAccountDialogState& s = *m_state;
    setWindowTitle(s.title());
    m_title->setText(s.title());
    m_body = replaceBody(m_bodyLayout, m_body);
    auto* layout = new QVBoxLayout(m_body);
    layout->setContentsMargins(4, 8, 4, 8);
    layout->setSpacing(12);
    // Sections left out for the current type would otherwise leave these pointers on widgets of
    // the old body. The accessors return null for them instead, and the Enter handling of the name
    // field tests for that. The name field and its caption are built for every type, so they need
    // no reset.
    m_typeChooser = nullptr;
    m_phone = m_email = m_address = m_accountNumber = nullptr;
    m_group = nullptr;
    m_addCredit = m_addOpening = nullptr;
    m_openingHint = nullptr;
    m_creditRows.clear();
    m_openingRows.clear();

    if (s.showsTypeChooser()) {
        auto* label = new QLabel(t(QStringLiteral("accountType")), m_body);
        layout->addWidget(label);
        m_typeChooser = new QComboBox(m_body);
        m_typeChooser->setObjectName(QStringLiteral("typeChooser"));
        for (const QString& type : NewAccountDialogState::typeChoices())
            m_typeChooser->addItem(NewAccountDialogState::typeLabel(type), type);
        m_typeChooser->setCurrentIndex(NewAccountDialogState::typeChoices().indexOf(s.type));
        // activated is sent only for a user's choice. A signal that also fires on
        // setCurrentIndex() would start a new rebuild from within each rebuild. The new type is
        // stored first, because the delayed rebuild decides by it which sections appear.
        connect(m_typeChooser, &QComboBox::activated, this, [this](int index) {
            m_state->chooseType(m_typeChooser->itemData(index).toString());
            QTimer::singleShot(0, this, &NewAccountDialog::rebuild);
        });
        layout->addWidget(m_typeChooser);
    }

    auto* nameBox = new QWidget(m_body);
    auto* nameLayout = new QVBoxLayout(nameBox);
    nameLayout->setContentsMargins(0, 0, 0, 0);
    m_nameCaption = new QLabel(nameBox);
    m_nameCaption->setObjectName(QStringLiteral("nameCaption"));
    m_nameCaption->setTextFormat(Qt::RichText);
    // The caption is rich text for the sake of the coloured star, so the translation is escaped;
    // otherwise an & or < in it would be read as markup.
    m_nameCaption->setText(t(s.nameLabelKey()).toHtmlEscaped()
                           + QStringLiteral("<span style=\"color:%1\"> *</span>").arg(ThemeColors::of(this).danger.name()));
    nameLayout->addWidget(m_nameCaption);
    m_name = lineEdit(QStringLiteral("nameField"), s.name, s.nameHintKey(), nameBox);
    underlineField(m_name);
    // textEdited reports typing but not text set by the program, so filling a field from the state
    // does not write back. The other fields of the body do the same.
    connect(m_name, &QLineEdit::textEdited, this, [this](const QString& text) { m_state->name = text; });
    // The state names the next field, since it depends on the account type which one exists.
    // Phone, email and address are chained further below in the same way.
    connect(m_name, &QLineEdit::returnPressed, this, [this] {
        switch (m_state->nextAfterName()) {
        case NewAccountDialogState::NextField::accountNumber:
            if (m_accountNumber)
                m_accountNumber->setFocus();
            break;
        case NewAccountDialogState::NextField::phone:
            if (m_phone)
                m_phone->setFocus();
            break;
        case NewAccountDialogState::NextField::none:
            break;
        }
    });
    nameLayout->addWidget(m_name);
    layout->addWidget(nameBox);

    if (s.showsAccountNumber()) {
        m_accountNumber
            = lineEdit(QStringLiteral("accountNumberField"), s.accountNumber, QStringLiteral("egAccountNumber"), m_body);
        connect(m_accountNumber, &QLineEdit::textEdited, this, [this](const QString& text) { m_state->accountNumber = text; });
        layout->addWidget(field(t(QStringLiteral("accountNumber")), m_accountNumber, m_body));
    }
    if (s.showsContacts()) {
        m_phone = lineEdit(QStringLiteral("phoneField"), s.phone, QStringLiteral("egPhoneNumber"), m_body);
        m_phone->setInputMethodHints(Qt::ImhDialableCharactersOnly);
        connect(m_phone, &QLineEdit::textEdited, this, [this](const QString& text) { m_state->phone = text; });
        layout->addWidget(field(t(QStringLiteral("phone")), m_phone, m_body));
        m_email = lineEdit(QStringLiteral("emailField"), s.email, QStringLiteral("egEmailAddress"), m_body);
        m_email->setInputMethodHints(Qt::ImhEmailCharactersOnly);
        connect(m_email, &QLineEdit::textEdited, this, [this](const QString& text) { m_state->email = text; });
        layout->addWidget(field(t(QStringLiteral("email")), m_email, m_body));
        m_address = lineEdit(QStringLiteral("addressField"), s.address, QStringLiteral("businessAddressHint"), m_body);
        connect(m_address, &QLineEdit::textEdited, this, [this](const QString& text) { m_state->address = text; });
        layout->addWidget(field(t(QStringLiteral("address")), m_address, m_body));
        // setFocus() has a second form that takes a focus reason; qOverload picks the one without
        // arguments, which fits a signal that carries none.
        connect(m_phone, &QLineEdit::returnPressed, m_email, qOverload<>(&QWidget::setFocus));
        connect(m_email, &QLineEdit::returnPressed, m_address, qOverload<>(&QWidget::setFocus));
    }
    if (s.showsGroup()) {
        auto* groupHead = new QHBoxLayout;
        groupHead->addWidget(new QLabel(t(QStringLiteral("group")), m_body), 1);
        auto* addGroup = textButton(t(QStringLiteral("add")), QStringLiteral("addGroupButton"), m_body);
        // The group form is opened for the type chosen at this moment. Cancelling it gives no id
        // and leaves the account form as it is; a new group is first passed to the state, and the
        // rebuild then fills the chooser with it.
        connect(addGroup, &QPushButton::clicked, this, [this] {
            if (!m_addGroup)
                return;
            const auto id = m_addGroup(this, m_state->type);
            if (!id)
                return;
            m_state->groupAdded(*id);
            QTimer::singleShot(0, this, &NewAccountDialog::rebuild);
        });
        groupHead->addWidget(addGroup);
        layout->addLayout(groupHead);
        m_group = new QComboBox(m_body);
        m_group->setObjectName(QStringLiteral("groupChooser"));
        // The first entry carries an empty id, which the handler below turns into no group at all,
        // so an empty string never reaches chooseGroup() as an id.
        m_group->addItem(t(QStringLiteral("noGroup")), QString());
        for (const AccountGroup& group : s.groups)
            m_group->addItem(s.groupName(group.id), group.id);
        const auto shown = s.shownGroup();
        m_group->setCurrentIndex(shown ? m_group->findData(*shown) : 0);
        connect(m_group, &QComboBox::activated, this, [this](int index) {
            const QString id = m_group->itemData(index).toString();
            m_state->chooseGroup(id.isEmpty() ? std::nullopt : std::optional<QString>(id));
        });
        layout->addWidget(m_group);
    }
    if (s.showsCreditLimits())
        layout->addWidget(rowsSection(NewAccountDialogState::RowList::creditLimits));
    if (s.showsOpeningBalances())
        layout->addWidget(rowsSection(NewAccountDialogState::RowList::openingBalances));
    layout->addStretch();
    refreshPrimary();
}

// Builds one of the two row lists, heading and add button included, from the same code. Only
// opening balances get the hint and a debit or credit side. The new widgets are recorded in the
// members of their list, which rebuild() has cleared before; a call without that would append to
// rows that are already there.
QWidget* NewAccountDialog::rowsSection(NewAccountDialogState::RowList list)
{
    using namespace new_account_dialog;
    NewAccountDialogState& s = *m_state;
    const bool opening = list == NewAccountDialogState::RowList::openingBalances;
    auto* section = new QWidget(m_body);
    auto* layout = new QVBoxLayout(section);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* head = new QHBoxLayout;
    head->addWidget(heading(t(opening ? QStringLiteral("openingBalance") : QStringLiteral("creditLimit")), section), 1);
    auto* add = textButton(t(QStringLiteral("add")),
                           opening ? QStringLiteral("addOpeningButton") : QStringLiteral("addCreditButton"), section);
    connect(add, &QPushButton::clicked, this, [this, list] {
        m_state->addRow(list);
        QTimer::singleShot(0, this, &NewAccountDialog::rebuild);
    });
    head->addWidget(add);
    layout->addLayout(head);
    (opening ? m_addOpening : m_addCredit) = add;
    if (opening) {
        m_openingHint = new QLabel(t(NewAccountDialogState::openingHintKey(s.type)), section);
        m_openingHint->setObjectName(QStringLiteral("openingHint"));
        m_openingHint->setWordWrap(true);
        QPalette palette = m_openingHint->palette();
        palette.setColor(QPalette::WindowText, ThemeColors::of(this).muted);
        m_openingHint->setPalette(palette);
        m_openingHint->setStyleSheet(themedSheet(QStringLiteral("font-size: @fontCaption;")));
        layout->addWidget(m_openingHint);
    }
    const auto& rows = s.rows(list);
    // Each row's callbacks hold its position, not the row itself, so they are valid only while the
    // list keeps its order. After row 1 of rows 0, 1 and 2 is removed, the widget of the last row
    // still reports 2 although its data is now at 1; the rebuild after each add or remove creates
    // widgets with matching positions.
    for (int i = 0; i < rows.size(); ++i) {
        ObRow::Options options;
        options.currencies = s.currencies;
        options.shownCurrency = s.shownCurrencyIndex(rows[i]);
        options.amount = rows[i].amountText;
        // Left unset for credit limits, which have no side. That is also why onSide passes only
        // the position and no list.
        if (opening)
            options.isDebit = rows[i].isDebit;
        options.removable = s.canRemoveRows(list);
        // Currency and amount are only stored, without a rebuild, so the field keeps its focus and
        // cursor while the user types.
        options.onCurrency = [this, list, i](const QString& id) { m_state->setCurrency(list, i, id); };
        options.onAmount = [this, list, i](const QString& text) { m_state->setAmount(list, i, text); };
        options.onSide = [this, i](bool isDebit) {
            m_state->setSide(i, isDebit);
            QTimer::singleShot(0, this, &NewAccountDialog::rebuild);
        };
        options.onRemove = [this, list, i] {
            m_state->removeRow(list, i);
            QTimer::singleShot(0, this, &NewAccountDialog::rebuild);
        };
        auto* row = new ObRow(std::move(options), section);
        layout->addWidget(row);
        (opening ? m_openingRows : m_creditRows).append(row);
    }
    return section;
}

// Repeats the button's own condition, because the method is public and can be called without a
// click. The pointer guards against the dialog being destroyed during save(): no member may be
// touched after that call until it has been tested. On failure the button is drawn again from the
// state, and a failure without a text shows no message. The ids go to the callback before
// accept(), so they have arrived when exec() returns.
void NewAccountDialog::submit()
{
    if (!m_state->primaryEnabled())
        return;
    const QPointer<NewAccountDialog> alive(this);
    const NewAccountDialogState::SaveOutcome outcome = m_state->save();
    if (!alive)
        return;
    if (!outcome.saved) {
        refreshPrimary();
        if (!outcome.error.isEmpty())
            AppNotify::error(outcome.error);
        return;
    }
    if (m_onSaved)
        m_onSaved(outcome.ids.accountId, outcome.ids.coaAccountId);
    accept();
}

// The result of exec() is not needed: the callback runs only after a save, so an untouched value
// means the form was closed without one. The callback may hold a reference to the local value
// because the dialog is declared after it and is destroyed first. The environment is copied into
// the group callback, and the account's type is passed on as the fixed type, which hides the type
// chooser of the group form.
std::optional<CreatedPartyAccount> showNewAccountDialog(QWidget* context, const PartiesEnvironment& env,
                                                        const std::optional<QString>& type,
                                                        const std::optional<Account>& existing)
{
    std::optional<CreatedPartyAccount> saved;
    NewAccountDialog dialog(
        NewAccountDialogState::Options{env, type, existing},
        [&saved](const QString& accountId, const QString& coaAccountId) {
            saved = CreatedPartyAccount{accountId, coaAccountId};
        },
        [env](QWidget* parent, const QString& groupType) { return showGroupFormDialog(parent, env, std::nullopt, groupType); },
        context);
    dialog.exec();
    return saved;
}

// QDialog answers Enter by clicking the default button, which would save from any field. A line
// edit receives the key before the dialog does, so its returnPressed handlers have already moved
// the focus when the event is taken here. Other keys, such as Escape to cancel, keep QDialog's
// handling.
void NewAccountDialog::keyPressEvent(QKeyEvent* event)
{
    // Enter moves between the fields; only the buttons save.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
