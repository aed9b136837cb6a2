#include "features/settings/password_section.h"

#include "base/localization/translate.h"
#include "features/settings/password_section_state.h"
#include "features/settings/settings_controls.h"
#include "ui/theme/theme_colors.h"
#include "ui/widgets/app_notify.h"
#include "ui/widgets/dialog_barrier.h"
#include "ui/widgets/later_render.h"
#include "ui/widgets/layout_clearing.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
namespace password_section {

// The section's two action colours are the theme's accent and danger; text on a filled bar is
// the accent's own dark.
QColor accent()
{
    return QColor::fromRgba(accentColor);
}
QColor onAccent()
{
    return QColor::fromRgba(onAccentColor);
}

QLabel* dialogTitle(const QString& text, QWidget* parent)
{
    auto* title = new QLabel(text, parent);
    title->setObjectName(QStringLiteral("dialogTitle"));
    title->setWordWrap(true);
    title->setStyleSheet(QStringLiteral("font-weight: 700; font-size: 16px; color: %1;").arg(ThemeColors::of(parent).text.name()));
    return title;
}

QLabel* fieldCaption(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setStyleSheet(QStringLiteral("font-weight: 600; color: %1;").arg(ThemeColors::of(parent).muted.name()));
    return label;
}

QLineEdit* maskedField(QWidget* parent, const QString& hint)
{
    auto* field = new QLineEdit(parent);
    field->setEchoMode(QLineEdit::Password);
    field->setPlaceholderText(hint);
    field->setClearButtonEnabled(false);
    const ThemeColors theme = ThemeColors::of(parent);
    field->setStyleSheet(themedSheet(QStringLiteral("QLineEdit { border: 1px solid %1; border-radius: 4px; padding: 7px 8px;"
                                                    " background: %2; color: %3; } QLineEdit:focus { border-color: @accent; }")
                                         .arg(theme.border.name(), theme.surface.name(), theme.text.name())));
    return field;
}

QPushButton* fullWidthButton(const QString& label, const QColor& colour, QWidget* parent)
{
    auto* button = new QPushButton(label, parent);
    button->setCursor(Qt::PointingHandCursor);
    button->setMinimumHeight(38);
    button->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border: none; border-radius: 4px;"
                                         " font-weight: 700; padding: 8px; } QPushButton:disabled { background: %3; }")
                              .arg(colour.name(), onAccent().name(), colour.darker(130).name()));
    return button;
}

void setupDialog(QDialog* dialog, int maxWidth)
{
    dialog->setObjectName(dialog->metaObject()->className());
    dialog->setMaximumWidth(maxWidth);
    dialog->setMinimumWidth(std::min(maxWidth, 340));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowFlag(Qt::FramelessWindowHint);
    const ThemeColors theme = ThemeColors::of(dialog);
    dialog->setStyleSheet(QStringLiteral("QDialog#%1 { background: %2; border: 1px solid %3; border-radius: 6px; }")
                              .arg(dialog->objectName(), theme.surface.name(), theme.border.name()));
}

} // namespace password_section
} // namespace

void setDialogButtonBusy(QPushButton* button, bool busy, const QString& label)
{
    button->setEnabled(!busy);
    // A text spinner keeps the button's size; the label returns when the work ends.
    button->setText(busy ? QStringLiteral("…") : label);
}

_ActionBtn::_ActionBtn(const QString& icon, const QString& label, const QColor& colour, bool filled,
                       std::function<void()> action, QWidget* parent)
    : QPushButton(icon + QStringLiteral("  ") + label, parent)
{
    using namespace password_section;
    setObjectName(QStringLiteral("actionBtn"));
    setCursor(Qt::PointingHandCursor);
    setMinimumHeight(44);
    const ThemeColors theme = ThemeColors::of(this);
    if (filled)
        setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border: none; border-radius: 6px; font-weight: 700;"
                                     " text-align: left; padding: 10px 14px; }")
                          .arg(colour.name(), onAccent().name()));
    else
        setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border: 1px solid %3; border-radius: 6px;"
                                     " font-weight: 700; text-align: left; padding: 10px 14px; }")
                          .arg(theme.surface.name(), colour.name(), theme.border.name()));
    connect(this, &QPushButton::clicked, this, [action = std::move(action)] {
        if (action)
            action();
    });
}

_PinBoxes::_PinBoxes(std::function<void(const QString&)> onChanged, QWidget* parent)
    : QWidget(parent)
    , m_onChanged(std::move(onChanged))
{
    setObjectName(QStringLiteral("pinBoxes"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    const ThemeColors theme = ThemeColors::of(this);
    for (int i = 0; i < 4; ++i) {
        auto* box = new QLineEdit(this);
        box->setObjectName(QStringLiteral("pinBox%1").arg(i));
        box->setMaxLength(1);
        box->setAlignment(Qt::AlignCenter);
        // A PIN is never shown in the clear.
        box->setEchoMode(QLineEdit::Password);
        box->setInputMethodHints(Qt::ImhDigitsOnly | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText);
        box->setMinimumHeight(44);
        box->setStyleSheet(themedSheet(QStringLiteral("QLineEdit { border: 1px solid %1; border-radius: 6px; background: %2;"
                                                      " color: %3; font-size: 18px; font-weight: 700; }"
                                                      " QLineEdit:focus { border: 2px solid @accent; }")
                                           .arg(theme.border.name(), theme.surfaceAlt.name(), theme.text.name())));
        box->installEventFilter(this);
        connect(box, &QLineEdit::textEdited, this, [this, i](const QString& text) {
            if (!text.isEmpty() && i < 3)
                m_boxes[i + 1]->setFocus();
            notify();
        });
        row->addWidget(box, 1);
        m_boxes.append(box);
    }
}

void _PinBoxes::notify()
{
    QStringList texts;
    for (QLineEdit* box : m_boxes)
        texts.append(box->text());
    if (m_onChanged)
        m_onChanged(joinedPin(texts));
}

bool _PinBoxes::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Backspace) {
        const int index = m_boxes.indexOf(static_cast<QLineEdit*>(watched));
        QStringList texts;
        for (QLineEdit* box : m_boxes)
            texts.append(box->text());
        if (const auto target = pinBackspaceTarget(texts, index)) {
            m_boxes[*target]->clear();
            m_boxes[*target]->setFocus();
            notify();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

_ChangePasswordDialog::_ChangePasswordDialog(Submit submit, QWidget* parent)
    : QDialog(parent)
{
    using namespace password_section;
    setupDialog(this, 420);
    m_state = new ChangePasswordDialogState(std::move(submit), this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(22, 20, 22, 20);
    column->setSpacing(10);
    column->addWidget(dialogTitle(kv::t(QStringLiteral("changePassword")), this));
    for (const char* key : {"currentPassword", "newPassword", "confirmNewPassword"}) {
        column->addWidget(fieldCaption(kv::t(QString::fromLatin1(key)), this));
        auto* field = maskedField(this, QStringLiteral("••••••••"));
        field->setObjectName(QString::fromLatin1(key));
        column->addWidget(field);
        m_fields.append(field);
    }
    connect(m_fields[0], &QLineEdit::returnPressed, m_fields[1], [this] { m_fields[1]->setFocus(); });
    connect(m_fields[1], &QLineEdit::returnPressed, m_fields[2], [this] { m_fields[2]->setFocus(); });
    connect(m_fields[2], &QLineEdit::returnPressed, this, &_ChangePasswordDialog::save);
    column->addSpacing(6);
    const QString label = kv::t(QStringLiteral("save"));
    m_save = fullWidthButton(label, accent(), this);
    m_save->setObjectName(QStringLiteral("saveButton"));
    connect(m_save, &QPushButton::clicked, this, &_ChangePasswordDialog::save);
    column->addWidget(m_save);
    connect(m_state, &ChangePasswordDialogState::refused, this, [](const QString& message) { AppNotify::error(message); });
    connect(m_state, &ChangePasswordDialogState::busyChanged, this,
            [this, label](bool busy) { setDialogButtonBusy(m_save, busy, label); });
    connect(m_state, &ChangePasswordDialogState::succeeded, this, [this] { done(QDialog::Accepted); });
}

void _ChangePasswordDialog::save()
{
    m_state->save(m_fields[0]->text(), m_fields[1]->text(), m_fields[2]->text());
}

_PinDialog::_PinDialog(bool changing, Submit submit, QWidget* parent)
    : QDialog(parent)
{
    using namespace password_section;
    setupDialog(this, 420);
    m_state = new PinDialogState(changing, std::move(submit), this);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(22, 20, 22, 20);
    column->setSpacing(10);
    column->addWidget(dialogTitle(kv::t(changing ? QStringLiteral("changePinCode") : QStringLiteral("createPinCode")), body));
    auto* hint = new QLabel(kv::t(QStringLiteral("enter4DigitsPin")), body);
    hint->setStyleSheet(QStringLiteral("color: %1;").arg(ThemeColors::of(this).muted.name()));
    column->addWidget(hint);
    const auto addRow = [&](const QString& key, std::function<void(const QString&)> keep) {
        column->addWidget(fieldCaption(kv::t(key), body));
        auto* row = new _PinBoxes(std::move(keep), body);
        row->setObjectName(key);
        column->addWidget(row);
        m_rows.append(row);
    };
    if (changing)
        addRow(QStringLiteral("currentPinCode"), [this](const QString& text) { m_state->setCurrent(text); });
    addRow(QStringLiteral("newPinCode"), [this](const QString& text) { m_state->setNext(text); });
    addRow(QStringLiteral("confirmPinCode"), [this](const QString& text) { m_state->setConfirmation(text); });
    column->addSpacing(6);
    const QString label = kv::t(QStringLiteral("save"));
    m_save = fullWidthButton(label, accent(), body);
    m_save->setObjectName(QStringLiteral("saveButton"));
    connect(m_save, &QPushButton::clicked, m_state, &PinDialogState::save);
    column->addWidget(m_save);
    scroll->setWidget(body);
    outer->addWidget(scroll);
    connect(m_state, &PinDialogState::refused, this, [](const QString& message) { AppNotify::error(message); });
    connect(m_state, &PinDialogState::busyChanged, this, [this, label](bool busy) { setDialogButtonBusy(m_save, busy, label); });
    connect(m_state, &PinDialogState::succeeded, this, [this] { done(QDialog::Accepted); });
    resize(420, changing ? 420 : 340);
}

_RemovePinDialog::_RemovePinDialog(Submit submit, QWidget* parent)
    : QDialog(parent)
{
    using namespace password_section;
    setupDialog(this, 380);
    m_state = new RemovePinDialogState(std::move(submit), this);
    const ThemeColors theme = ThemeColors::of(this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(22, 20, 22, 20);
    column->setSpacing(10);
    column->addWidget(dialogTitle(kv::t(QStringLiteral("removePinCode")), this));
    auto* description = new QLabel(kv::t(QStringLiteral("removePinConfirmDesc")), this);
    description->setWordWrap(true);
    description->setStyleSheet(QStringLiteral("color: %1;").arg(theme.muted.name()));
    column->addWidget(description);
    auto* fieldRow = new QHBoxLayout;
    m_field = maskedField(this, kv::t(QStringLiteral("pinOrPassword")));
    m_field->setObjectName(QStringLiteral("pinOrPasswordField"));
    fieldRow->addWidget(m_field, 1);
    auto* eye = new QToolButton(this);
    eye->setObjectName(QStringLiteral("revealToggle"));
    eye->setText(QStringLiteral("👁"));
    eye->setCheckable(true);
    eye->setAutoRaise(true);
    connect(eye, &QToolButton::toggled, this,
            [this](bool shown) { m_field->setEchoMode(shown ? QLineEdit::Normal : QLineEdit::Password); });
    fieldRow->addWidget(eye);
    column->addLayout(fieldRow);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(10);
    m_cancel = new QPushButton(kv::t(QStringLiteral("cancel")), this);
    m_cancel->setObjectName(QStringLiteral("cancelButton"));
    m_cancel->setMinimumHeight(38);
    m_cancel->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border: 1px solid %3; border-radius: 4px; }")
                                .arg(theme.surface.name(), theme.text.name(), theme.border.name()));
    connect(m_cancel, &QPushButton::clicked, this, [this] { done(QDialog::Rejected); });
    const QString label = kv::t(QStringLiteral("removePinCode"));
    m_remove = fullWidthButton(label, theme.danger, this);
    m_remove->setObjectName(QStringLiteral("removeButton"));
    m_remove->setStyleSheet(m_remove->styleSheet().replace(onAccent().name(), theme.background.name()));
    buttons->addWidget(m_cancel, 1);
    buttons->addWidget(m_remove, 1);
    column->addLayout(buttons);
    const auto confirm = [this] { m_state->confirm(m_field->text()); };
    connect(m_remove, &QPushButton::clicked, this, confirm);
    connect(m_field, &QLineEdit::returnPressed, this, confirm);
    connect(m_state, &RemovePinDialogState::refused, this, [](const QString& message) { AppNotify::error(message); });
    connect(m_state, &RemovePinDialogState::busyChanged, this, [this, label](bool busy) {
        setDialogButtonBusy(m_remove, busy, label);
        m_cancel->setEnabled(!busy);
    });
    connect(m_state, &RemovePinDialogState::succeeded, this, [this] { done(QDialog::Accepted); });
    m_field->setFocus();
}

_PasswordSection::_PasswordSection(SettingsEnvironment env, QString userId, QWidget* parent)
    : QWidget(parent)
{
    using namespace password_section;
    setObjectName(QStringLiteral("passwordSection"));
    m_state = new PasswordSectionState(std::move(env), std::move(userId), this);
    const SectionPage scroll = sectionScrollPage(this);
    auto* title = new QLabel(kv::t(QStringLiteral("password")), scroll.page);
    title->setObjectName(QStringLiteral("passwordTitle"));
    title->setStyleSheet(QStringLiteral("font-weight: 700; font-size: 16px; color: %1;").arg(ThemeColors::of(this).text.name()));
    scroll.column->addWidget(title);
    auto* change = new _ActionBtn(QStringLiteral("🔒"), kv::t(QStringLiteral("changePassword")), accent(), false,
                                  [this] { _openChangePasswordDialog(); }, scroll.page);
    change->setObjectName(QStringLiteral("changePasswordAction"));
    scroll.column->addWidget(change);
    auto* pinHolder = new QWidget(scroll.page);
    m_pinActions = new QVBoxLayout(pinHolder);
    m_pinActions->setContentsMargins(0, 0, 0, 0);
    m_pinActions->setSpacing(12);
    scroll.column->addWidget(pinHolder);
    scroll.column->addStretch();
    // Drawn after the handler that changed the state has returned (a dialog's answer, a button's click).
    (new LaterRender(this, [this] { render(); }))->follow(m_state, &PasswordSectionState::changed);
    render();
    m_state->loadPinStatus();
}

void _PasswordSection::render()
{
    using namespace password_section;
    clearLayout(m_pinActions);
    QWidget* holder = m_pinActions->parentWidget();
    if (m_state->isLoading()) {
        auto* spinner = new QProgressBar(holder);
        spinner->setObjectName(QStringLiteral("pinLoading"));
        spinner->setRange(0, 0);
        spinner->setTextVisible(false);
        spinner->setFixedHeight(4);
        m_pinActions->addWidget(spinner);
        return;
    }
    if (m_state->pinSet()) {
        auto* change = new _ActionBtn(QStringLiteral("✎"), kv::t(QStringLiteral("changePinCode")), accent(), false,
                                      [this] { _openPinDialog(true); }, holder);
        change->setObjectName(QStringLiteral("changePinAction"));
        m_pinActions->addWidget(change);
        auto* remove = new _ActionBtn(QStringLiteral("✕"), kv::t(QStringLiteral("removePinCode")), ThemeColors::of(this).danger,
                                      false, [this] { _openRemovePinDialog(); }, holder);
        remove->setObjectName(QStringLiteral("removePinAction"));
        m_pinActions->addWidget(remove);
        return;
    }
    auto* add = new _ActionBtn(QStringLiteral("+"), kv::t(QStringLiteral("addPinCode")), accent(), true,
                               [this] { _openPinDialog(false); }, holder);
    add->setObjectName(QStringLiteral("addPinAction"));
    m_pinActions->addWidget(add);
}

void _PasswordSection::showDialog(QDialog* dialog, std::function<void()> onTrue)
{
    m_dialog = dialog;
    QPointer<_PasswordSection> alive(this);
    connect(dialog, &QDialog::finished, this, [alive, onTrue = std::move(onTrue)](int result) {
        if (alive && result == QDialog::Accepted)
            onTrue();
    });
    // A click beside the dialog dismisses it without a result.
    showOverBarrier(dialog, this);
}

void _PasswordSection::_openChangePasswordDialog()
{
    QPointer<PasswordSectionState> state(m_state);
    auto* dialog = new _ChangePasswordDialog(
        [state](const QString& current, const QString& next, std::function<void(const std::optional<QString>&)> answer) {
            if (state)
                state->submitPasswordChange(current, next, std::move(answer));
        },
        this);
    showDialog(dialog, [] { AppNotify::success(kv::t(QStringLiteral("passwordChanged"))); });
}

void _PasswordSection::_openPinDialog(bool changing)
{
    QPointer<PasswordSectionState> state(m_state);
    auto* dialog = new _PinDialog(
        changing,
        [state, changing](const QString& current, const QString& next, std::function<void(const std::optional<QString>&)> answer) {
            if (state)
                state->submitPin(changing, current, next, std::move(answer));
        },
        this);
    showDialog(dialog, [this] {
        m_state->pinSaved();
        AppNotify::success(kv::t(QStringLiteral("pinSaved")));
    });
}

void _PasswordSection::_openRemovePinDialog()
{
    QPointer<PasswordSectionState> state(m_state);
    auto* dialog = new _RemovePinDialog(
        [state](const QString& typed, std::function<void(const std::optional<QString>&)> answer) {
            if (state)
                state->submitPinRemoval(typed, std::move(answer));
        },
        this);
    showDialog(dialog, [this] { m_state->pinRemoved(); });
}
