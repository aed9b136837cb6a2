/*
 * Builds the settings pages for keyboard shortcuts and interface languages, with the dialogs that
 * capture a key and add a language. Each tab creates a state object as its child and sends clicks
 * to it; the state's changed signal then brings a full redraw of the rows through a LaterRender.
 * Both tabs connect their signals and draw once before they call load, so what the load reports is
 * not missed. The dialogs hang on the window, not on the tab: the capture dialog answers through
 * one signal, the add dialog talks to the language state directly.
 */
#include "features/settings/advance_cards.h"

#include "base/localization/translate.h"
#include "features/settings/languages_card_state.h"
#include "features/settings/settings_controls.h"
#include "ui/theme/theme_colors.h"
#include "ui/widgets/app_notify.h"
#include "ui/widgets/confirm_delete.h"
#include "ui/widgets/dialog_barrier.h"
#include "ui/widgets/later_render.h"
#include "ui/widgets/layout_clearing.h"
#include "ui/widgets/shimmer_loading.h"

#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
namespace advance_cards {

QColor accent()
{
    return QColor::fromRgba(accentColor);
}

// Common frame of both dialogs. WA_DeleteOnClose makes a dialog delete itself once closed, so a
// pointer to it must not be kept past that moment.
void setupDialog(QDialog* dialog, int width)
{
    // The class name becomes the object name, and the style sheet below selects by it. The border
    // and background therefore stay on the dialog and do not spread to the widgets inside it.
    dialog->setObjectName(dialog->metaObject()->className());
    // The width may vary between the two limits: a dialog set up with 420 can shrink to 340, while
    // one set up with 300 would be fixed at 300.
    dialog->setMinimumWidth(std::min(width, 340));
    dialog->setMaximumWidth(width);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowFlag(Qt::FramelessWindowHint);
    const ThemeColors theme = ThemeColors::of(dialog);
    dialog->setStyleSheet(QStringLiteral("QDialog#%1 { background: %2; border: 1px solid %3; border-radius: 6px; }")
                              .arg(dialog->objectName(), theme.surface.name(), theme.border.name()));
}

QLabel* label(const QString& text, QWidget* parent, const QColor& colour, int pixels = 13, int weight = 400)
{
    // Wrapping lets long translations grow downwards instead of forcing the dialog or card wider.
    auto* out = new QLabel(text, parent);
    out->setWordWrap(true);
    out->setStyleSheet(QStringLiteral("color: %1; font-size: %2px; font-weight: %3;").arg(colour.name()).arg(pixels).arg(weight));
    return out;
}

// Needs a parent, since the theme colours are looked up from it.
QPushButton* plainButton(const QString& text, QWidget* parent)
{
    const ThemeColors theme = ThemeColors::of(parent);
    auto* button = new QPushButton(text, parent);
    button->setCursor(Qt::PointingHandCursor);
    // Push buttons in a dialog are auto-default unless told otherwise, and Return in a text field
    // would then press one of them. With this off, Return in the add dialog just moves between the
    // fields.
    button->setAutoDefault(false);
    button->setMinimumHeight(34);
    button->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border: 1px solid %3; border-radius: 4px;"
                                         " padding: 6px 14px; } QPushButton:disabled { color: %4; }")
                              .arg(theme.surface.name(), theme.text.name(), theme.border.name(), theme.muted.name()));
    return button;
}

QPushButton* filledButton(const QString& text, const QColor& colour, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setCursor(Qt::PointingHandCursor);
    button->setAutoDefault(false);
    button->setMinimumHeight(34);
    // The disabled look is a paler shade of the given colour, so one function serves any fill
    // colour.
    button->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border: none; border-radius: 4px;"
                                         " padding: 6px 14px; font-weight: 700; } QPushButton:disabled { background: %3; }")
                              .arg(colour.name(), QColor::fromRgba(onAccentColor).name(), colour.lighter(140).name()));
    return button;
}

QToolButton* iconButton(const QString& icon, const QString& tooltip, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setText(icon);
    button->setToolTip(tooltip);
    // The button's text is a bare symbol, which tells a screen reader little, so the tooltip's
    // words serve as its spoken name too.
    button->setAccessibleName(tooltip);
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}


// A built-in key: name over description, the keys at the end.
QWidget* _shortcutRow(const ThemeColors& theme, const QString& name, const QString& keys, const QString& description,
                      QWidget* parent)
{
    auto* row = new QWidget(parent);
    row->setObjectName(QStringLiteral("builtInKeyRow"));
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 6, 0, 6);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(label(name, row, theme.text, 13, 600));
    texts->addWidget(label(description, row, theme.muted, 12));
    // The stretch of 1 gives the texts all spare width and pushes the key cap to the end of the
    // row.
    line->addLayout(texts, 1);
    // The key names are shown as written, whatever the language.
    auto* cap = new _KeyCap(keys, row);
    cap->setLayoutDirection(Qt::LeftToRight);
    line->addWidget(cap);
    return row;
}

} // namespace advance_cards
} // namespace

// Styled by object name, so the border and fill apply to this label and not to other labels around
// it. The heavier bottom edge gives it the look of a key.
_KeyCap::_KeyCap(const QString& text, QWidget* parent)
    : QLabel(text, parent)
{
    setObjectName(QStringLiteral("keyCap"));
    const ThemeColors theme = ThemeColors::of(this);
    setStyleSheet(
        QStringLiteral("QLabel#keyCap { border: 1px solid %1; border-bottom-width: 2px; border-radius: 4px; padding: 3px 8px;"
                       " background: %2; color: %3; font-family: monospace; font-size: 12px; font-weight: 600; }")
            .arg(theme.border.name(), theme.surface.name(), theme.text.name()));
}

// The capture state holds the key under consideration and decides on refusal and saving; the
// dialog only draws it and reports the outcome. All endings, by button or otherwise, run through
// finish, so that a caller hears one answer.
_KeyCaptureDialog::_KeyCaptureDialog(const ShortcutAction& action, std::optional<KeyBinding> current, ShortcutMap others,
                                     QWidget* parent)
    : QDialog(parent)
    , m_state(action, current, std::move(others))
{
    using namespace advance_cards;
    setupDialog(this, 420);
    const ThemeColors theme = ThemeColors::of(this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(22, 20, 22, 20);
    column->setSpacing(12);
    auto* title = label(kv::t(action.labelKey), this, theme.text, 16, 700);
    title->setObjectName(QStringLiteral("dialogTitle"));
    column->addWidget(title);
    auto* hint = label(kv::t(QStringLiteral("shortcutPressKeys")), this, theme.muted);
    hint->setAlignment(Qt::AlignCenter);
    column->addWidget(hint);
    m_box = new QWidget(this);
    m_box->setObjectName(QStringLiteral("captureBox"));
    // A plain widget does not take the keyboard focus by default; without this policy the box
    // would get no key events to capture.
    m_box->setFocusPolicy(Qt::StrongFocus);
    // Makes the plain widget paint the frame and background that refresh sets in its style sheet.
    m_box->setAttribute(Qt::WA_StyledBackground);
    m_box->setMinimumHeight(64);
    auto* boxLine = new QVBoxLayout(m_box);
    m_shown = new QLabel(m_box);
    m_shown->setObjectName(QStringLiteral("capturedKeys"));
    m_shown->setAlignment(Qt::AlignCenter);
    // Keeps a combination such as Ctrl + K in its written order when the interface runs right to
    // left.
    m_shown->setLayoutDirection(Qt::LeftToRight);
    boxLine->addWidget(m_shown);
    column->addWidget(m_box);
    m_refusal = label(QString(), this, theme.danger, 12);
    m_refusal->setObjectName(QStringLiteral("captureRefusal"));
    column->addWidget(m_refusal);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    auto* cancel = plainButton(kv::t(QStringLiteral("cancel")), this);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    m_clear = plainButton(kv::t(QStringLiteral("shortcutClear")), this);
    m_clear->setObjectName(QStringLiteral("clearButton"));
    m_save = filledButton(kv::t(QStringLiteral("save")), accent(), this);
    m_save->setObjectName(QStringLiteral("saveButton"));
    buttons->addStretch();
    buttons->addWidget(cancel);
    buttons->addWidget(m_clear);
    buttons->addWidget(m_save);
    column->addLayout(buttons);
    connect(cancel, &QPushButton::clicked, this, [this] { finish(std::nullopt); });
    // Clearing hands out a marker binding rather than no value, because no value already means
    // that the dialog was cancelled. The receiver can thus tell "remove the key" from "leave it as
    // it was".
    connect(m_clear, &QPushButton::clicked, this, [this] { finish(KeyCaptureState::clearMarker()); });
    // The right to save is asked again at the click, besides the enabling done in refresh.
    connect(m_save, &QPushButton::clicked, this, [this] {
        if (m_state.maySave())
            finish(m_state.pending());
    });
    // Closed any other way (Escape, a press outside): no result.
    connect(this, &QDialog::finished, this, [this](int) { finish(std::nullopt); });
    // The box has no key handling of its own; the dialog sees its events first through this
    // filter.
    m_box->installEventFilter(this);
    // Shows the state's starting value, before any key has been pressed.
    refresh();
}

// The focus is set from the event loop after the show has been dealt with, so the box ends up with
// it rather than a button. The box is also the timer's context: if it is destroyed first, the call
// is dropped.
void _KeyCaptureDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    QTimer::singleShot(0, m_box, [box = m_box] { box->setFocus(Qt::OtherFocusReason); });
}

// Takes the keys meant for the box. A combination that is also a shortcut arrives twice: first as
// ShortcutOverride, which is accepted to claim it, then as KeyPress, which goes to the capture
// state. Changing the state on the override as well would count one press twice.
bool _KeyCaptureDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_box && (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress)) {
        auto* key = static_cast<QKeyEvent*>(event);
        // The override asks before the press whether a key is wanted; it is answered as the press would be.
        const QKeyEvent press(QEvent::KeyPress, key->key(), key->modifiers(), key->text(), key->isAutoRepeat());
        // The test runs on a copy typed as KeyPress, so both events get the same answer. A key
        // claimed in the first step but refused in the second would be lost to everyone.
        if (!KeyBinding::fromKeyEvent(press))
            return false; // left to the dialog: Escape closes it, Tab moves on
        if (event->type() == QEvent::ShortcutOverride) {
            // The workspace's own shortcuts do not fire while a key is captured.
            event->accept();
            return true;
        }
        // The capture state judges the key and may refuse it, so what is shown is read back from
        // the state instead of being taken from the event.
        m_state.onKey(*key);
        refresh();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// Draws everything that depends on the capture state: the keys, the frame, the refusal and the
// save button. It must run after each change of m_state, since the state itself does not trigger a
// redraw here.
void _KeyCaptureDialog::refresh()
{
    using namespace advance_cards;
    const ThemeColors theme = ThemeColors::of(this);
    const std::optional<KeyBinding>& pending = m_state.pending();
    m_shown->setText(pending ? pending->display() : kv::t(QStringLiteral("shortcutNotSet")));
    m_shown->setStyleSheet(
        QStringLiteral("font-size: 20px; font-weight: 700; color: %1;").arg((pending ? theme.text : theme.muted).name()));
    // A refusal turns the frame to the danger colour, together with the text below the box.
    const QColor frame = m_state.hasRefusal() ? theme.danger : accent();
    m_box->setStyleSheet(QStringLiteral("QWidget#captureBox { border: 2px solid %1; border-radius: 6px; background: %2; }")
                             .arg(frame.name(), theme.background.name()));
    m_refusal->setText(m_state.refusalText());
    // Hidden rather than left empty, so the layout keeps no gap for it.
    m_refusal->setVisible(m_state.hasRefusal());
    m_save->setEnabled(m_state.maySave());
}

// Reports the result once and closes the dialog if it is still open. Cancel, for example, emits
// chosen with no value and calls done, which emits finished and enters here again; the guard ends
// that second call. On Escape the dialog is already hidden when finished arrives, so the result
// goes out and done is not called again.
void _KeyCaptureDialog::finish(std::optional<KeyBinding> result)
{
    if (m_finished)
        return;
    // Set before the signal goes out, so a receiver that closes the dialog cannot cause a second
    // answer.
    m_finished = true;
    m_result = std::move(result);
    emit chosen(m_result);
    // The clear marker is a value as well, so clearing counts as accepted just like saving; only a
    // missing result is a rejection.
    if (isVisible())
        done(m_result ? QDialog::Accepted : QDialog::Rejected);
}

// Lays out two cards: the bindings a user may change, filled by rebuild, and the fixed keys, which
// are built here once and carry no buttons.
_ShortcutsTab::_ShortcutsTab(SettingsEnvironment env, QWidget* parent)
    : QWidget(parent)
{
    using namespace advance_cards;
    setObjectName(QStringLiteral("shortcutsTab"));
    // The state is a child of the tab and is deleted with it.
    m_state = new ShortcutsCardState(std::move(env), this);
    const ThemeColors theme = ThemeColors::of(this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);

    auto* body = new QWidget;
    auto* bodyColumn = new QVBoxLayout(body);
    bodyColumn->setContentsMargins(0, 0, 0, 0);
    bodyColumn->setSpacing(4);
    bodyColumn->addWidget(label(kv::t(QStringLiteral("shortcutsDesc")), body, theme.muted, 12));
    auto* rows = new QWidget(body);
    // This inner layout holds the shortcut rows alone, so rebuild can empty it without touching
    // the description above or the restore button below.
    m_rows = new QVBoxLayout(rows);
    m_rows->setContentsMargins(0, 0, 0, 0);
    m_rows->setSpacing(0);
    bodyColumn->addWidget(rows);
    m_restore = new QPushButton(QStringLiteral("↺  ") + kv::t(QStringLiteral("shortcutsRestoreDefaults")), body);
    m_restore->setObjectName(QStringLiteral("restoreDefaults"));
    m_restore->setFlat(true);
    m_restore->setCursor(Qt::PointingHandCursor);
    // The %1 passes through themedSheet unfilled and receives the muted colour afterwards; @accent
    // is left for themedSheet to replace.
    m_restore->setStyleSheet(
        themedSheet(QStringLiteral(
                        "QPushButton { color: @accent; background: transparent; border: none; padding: 6px 0; font-weight: 600; }"
                        " QPushButton:disabled { color: %1; }"))
            .arg(theme.muted.name()));
    // Nothing is redrawn at the click; the rows follow once the state reports a change.
    connect(m_restore, &QPushButton::clicked, this, [this] { m_state->restoreDefaults(); });
    bodyColumn->addWidget(m_restore, 0, Qt::AlignLeading);
    column->addWidget(new _SectionCard(QStringLiteral("⌨"), theme.muted, kv::t(QStringLiteral("keyboardShortcuts")), body, this));

    auto* builtIn = new QWidget;
    auto* builtInColumn = new QVBoxLayout(builtIn);
    builtInColumn->setContentsMargins(0, 0, 0, 0);
    builtInColumn->setSpacing(0);
    builtInColumn->addWidget(_shortcutRow(theme, kv::t(QStringLiteral("navigateSidebarShortcut")), QStringLiteral("Ctrl + 1 … 9"),
                                          kv::t(QStringLiteral("navigateSidebarShortcutDesc")), builtIn));
    builtInColumn->addWidget(_shortcutRow(theme, kv::t(QStringLiteral("toggleFullscreen")),
                                          QStringLiteral("Ctrl + Shift + Enter"), kv::t(QStringLiteral("toggleFullscreenDesc")),
                                          builtIn));
    builtInColumn->addWidget(_shortcutRow(theme, kv::t(QStringLiteral("closePanel")), QStringLiteral("Escape"),
                                          kv::t(QStringLiteral("closePanelDesc")), builtIn));
    auto* note = new QWidget(builtIn);
    note->setObjectName(QStringLiteral("shortcutsNote"));
    note->setAttribute(Qt::WA_StyledBackground);
    // The note's background is the accent at an alpha of 28 out of 255, about 11 percent. The
    // parts are written out as rgba because QColor::name() without a format would drop the alpha.
    QColor tint = accent();
    tint.setAlpha(28);
    note->setStyleSheet(QStringLiteral("QWidget#shortcutsNote { background: rgba(%1, %2, %3, %4); border-radius: 4px; }")
                            .arg(tint.red())
                            .arg(tint.green())
                            .arg(tint.blue())
                            .arg(tint.alpha()));
    auto* noteLine = new QHBoxLayout(note);
    noteLine->setContentsMargins(10, 8, 10, 8);
    // Aligned to the top, the symbol stays beside the first line when the note wraps over several.
    noteLine->addWidget(label(QStringLiteral("ⓘ"), note, accent()), 0, Qt::AlignTop);
    noteLine->addWidget(label(kv::t(QStringLiteral("shortcutsNote")), note, theme.text, 12), 1);
    builtInColumn->addSpacing(8);
    builtInColumn->addWidget(note);
    column->addWidget(
        new _SectionCard(QStringLiteral("🔒"), theme.muted, kv::t(QStringLiteral("shortcutsBuiltIn")), builtIn, this));

    // Drawn after the handler that changed the state has returned (a row's clear, a key caught).
    (new LaterRender(this, [this] { rebuild(); }))->follow(m_state, &ShortcutsCardState::changed);
    connect(m_state, &ShortcutsCardState::failed, this, [](const QString& message) { AppNotify::error(message); });
    // Draws the rows from what the state holds now, so the card is not blank until the load brings
    // a change.
    rebuild();
    m_state->load();
}

// Throws the rows away and builds one for each module action, in the order of that list. Row
// widgets live only until the next change, so nothing outside should hold on to them.
void _ShortcutsTab::rebuild()
{
    using namespace advance_cards;
    clearLayout(m_rows);
    const ThemeColors theme = ThemeColors::of(this);
    const bool editable = m_state->mayEditRows();
    // The new rows need the widget that carries the layout as parent, not the tab itself.
    QWidget* holder = m_rows->parentWidget();
    for (const ShortcutAction& action : moduleShortcutActions()) {
        const std::optional<KeyBinding> binding = m_state->binding(action.id);
        auto* row = new QWidget(holder);
        row->setObjectName(QStringLiteral("shortcutRow_") + action.id);
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 8, 0, 8);
        line->setSpacing(8);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        texts->addWidget(label(kv::t(action.labelKey), row, theme.text, 13, 600));
        texts->addWidget(label(kv::t(action.descKey), row, theme.muted, 12));
        line->addLayout(texts, 1);
        auto* chip = new QPushButton(row);
        chip->setObjectName(QStringLiteral("keyChip"));
        chip->setFlat(true);
        // Without the right to edit, the chip still shows the key but cannot be pressed.
        chip->setEnabled(editable);
        chip->setLayoutDirection(Qt::LeftToRight);
        chip->setText(binding ? binding->display() : kv::t(QStringLiteral("shortcutNotSet")));
        chip->setCursor(Qt::PointingHandCursor);
        chip->setStyleSheet(
            QStringLiteral("QPushButton { border: 1px solid %1; border-bottom-width: 2px; border-radius: 4px; padding: 3px 8px;"
                           " background: %2; color: %3; font-family: %4; font-size: 12px; font-weight: 600; }")
                .arg(theme.border.name(), theme.surface.name(), (binding ? theme.text : theme.muted).name(),
                     binding ? QStringLiteral("monospace") : QStringLiteral("inherit")));
        line->addWidget(chip);
        auto* change = iconButton(QStringLiteral("✎"), kv::t(QStringLiteral("shortcutChange")), row);
        change->setObjectName(QStringLiteral("changeKey"));
        change->setEnabled(editable);
        line->addWidget(change);
        auto* clear = iconButton(QStringLiteral("✕"), kv::t(QStringLiteral("shortcutClear")), row);
        clear->setObjectName(QStringLiteral("clearKey"));
        // With no binding there is nothing to clear, so the button needs both the right to edit
        // and a key.
        clear->setEnabled(editable && binding.has_value());
        line->addWidget(clear);
        // The handlers run long after the loop has moved on, so they capture a copy of the id and
        // not the loop's reference.
        const QString id = action.id;
        connect(chip, &QPushButton::clicked, this, [this, id] { rebind(id); });
        connect(change, &QToolButton::clicked, this, [this, id] { rebind(id); });
        connect(clear, &QToolButton::clicked, this, [this, id] { m_state->clear(id); });
        // A rule goes before each row but the first: three rows give two rules and none at either
        // end.
        if (m_rows->count() > 0)
            m_rows->addWidget(settingsRule(holder, theme.border));
        m_rows->addWidget(row);
    }
    // Restoring changes the same bindings as the rows do, so it follows the same right.
    m_restore->setEnabled(m_state->mayEditRows());
}

// Opens the capture dialog for one action. It returns null for an unknown id or when editing is
// not allowed; otherwise the returned dialog deletes itself on closing. The right is checked here
// too, because the state may have changed since the buttons were drawn.
_KeyCaptureDialog* _ShortcutsTab::rebind(const QString& actionId)
{
    const std::optional<ShortcutAction> action = shortcutActionById(actionId);
    if (!action || !m_state->mayEditRows())
        return nullptr;
    auto* dialog = new _KeyCaptureDialog(*action, m_state->binding(actionId), m_state->othersOf(actionId), window());
    // The dialog's parent is the window, so it can outlive this tab. The tab is therefore the
    // connection's context and is also watched by the pointer, and an answer that comes too late
    // is dropped.
    const QPointer<_ShortcutsTab> self(this);
    connect(dialog, &_KeyCaptureDialog::chosen, this, [self, actionId](const std::optional<KeyBinding>& result) {
        // All three outcomes, a key, the clear marker or no value, are passed on unchanged;
        // telling them apart is left to the state.
        if (self)
            self->m_state->applyCapture(actionId, result);
    });
    showOverBarrier(dialog, this);
    return dialog;
}

// Builds one card for the list and, with the right to edit, an add button below it. Messages about
// deleting and failing are shown from here, whereas the message for an added language comes from
// the add dialog.
_LanguagesTab::_LanguagesTab(SettingsEnvironment env, QWidget* parent)
    : QWidget(parent)
{
    using namespace advance_cards;
    setObjectName(QStringLiteral("languagesTab"));
    m_state = new LanguagesCardState(std::move(env), this);
    const ThemeColors theme = ThemeColors::of(this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    auto* body = new QWidget;
    m_body = new QVBoxLayout(body);
    m_body->setContentsMargins(0, 0, 0, 0);
    m_body->setSpacing(0);
    column->addWidget(new _SectionCard(QStringLiteral("🌐"), theme.muted, kv::t(QStringLiteral("languages")), body, this));
    // Asked once, while the tab is being built. Later redraws touch just the rows, so a right
    // gained or lost afterwards neither adds nor removes this button.
    if (m_state->canEdit()) {
        m_add = plainButton(QStringLiteral("+  ") + kv::t(QStringLiteral("addLanguage")), this);
        m_add->setObjectName(QStringLiteral("addLanguageButton"));
        connect(m_add, &QPushButton::clicked, this, [this] { _showAddLanguageDialog(); });
        column->addWidget(m_add, 0, Qt::AlignLeading);
    }
    // Drawn after the handler that changed the state has returned (a row's choice, a delete answered).
    (new LaterRender(this, [this] { rebuild(); }))->follow(m_state, &LanguagesCardState::changed);
    connect(m_state, &LanguagesCardState::deleted, this, [](const QString& message) { AppNotify::success(message); });
    connect(m_state, &LanguagesCardState::failed, this, [](const QString& message) { AppNotify::error(message); });
    rebuild();
    m_state->load();
}

// Draws the body for the current phase. Loading and failure each put a single widget there and
// return; only a finished load goes on to the list, or to a short text when the list is empty.
void _LanguagesTab::rebuild()
{
    using namespace advance_cards;
    clearLayout(m_body);
    const ThemeColors theme = ThemeColors::of(this);
    QWidget* holder = m_body->parentWidget();
    switch (m_state->phase()) {
    case LanguagesCardState::Phase::loading:
        m_body->addWidget(new ShimmerLoading(std::nullopt, 80.0, 4, holder));
        return;
    case LanguagesCardState::Phase::failed: {
        auto* failed = label(kv::t(QStringLiteral("failedLoadLanguages")), holder, theme.danger);
        failed->setObjectName(QStringLiteral("languagesFailed"));
        m_body->addWidget(failed);
        return;
    }
    case LanguagesCardState::Phase::loaded:
        break;
    }
    if (m_state->languages().isEmpty()) {
        auto* none = label(kv::t(QStringLiteral("noLanguages")), holder, theme.muted);
        none->setObjectName(QStringLiteral("noLanguages"));
        m_body->addWidget(none);
        return;
    }
    for (const Language& language : m_state->languages()) {
        // The rule is placed before the row, so the count is zero for the first language and the
        // list does not open with a line.
        if (m_body->count() > 0)
            m_body->addWidget(settingsRule(holder, theme.border));
        m_body->addWidget(_langRow(language));
    }
}

// Builds one language's row. The state answers separate questions for it: whether editing is
// allowed, whether deleting is offered, whether it may be done now and whether this is the
// language in use.
QWidget* _LanguagesTab::_langRow(const Language& language)
{
    using namespace advance_cards;
    const ThemeColors theme = ThemeColors::of(this);
    auto* row = new QWidget(m_body->parentWidget());
    row->setObjectName(QStringLiteral("languageRow_") + language.code);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 8, 0, 8);
    line->setSpacing(10);
    // A missing flag and an empty one both fall back to the globe; the value is tested before it
    // is read.
    const QString flag = language.flag && !language.flag->isEmpty() ? *language.flag : QStringLiteral("🌐");
    auto* flagLabel = new QLabel(flag, row);
    flagLabel->setObjectName(QStringLiteral("languageFlag"));
    flagLabel->setStyleSheet(QStringLiteral("font-size: 24px;"));
    line->addWidget(flagLabel);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* native = label(language.nameNative, row, theme.text, 14, 600);
    native->setObjectName(QStringLiteral("languageName"));
    texts->addWidget(native);
    // The English name is a help to an English reader only; a Dari or Pashto screen shows each
    // language by its own name.
    if (!kv::interfaceReadsDariNames()) {
        // A language with the English name German and the code de reads "German (de)".
        auto* english
            = label(language.nameEn + QStringLiteral(" (") + language.code + QStringLiteral(")"), row, theme.muted, 12);
        english->setObjectName(QStringLiteral("languageEnglishName"));
        texts->addWidget(english);
    }
    line->addLayout(texts, 1);
    if (m_state->canEdit()) {
        auto* edit = iconButton(QStringLiteral("✎"), kv::t(QStringLiteral("editTranslations")), row);
        edit->setObjectName(QStringLiteral("editTranslations"));
        // The handler keeps its own copy of the language, since the list it came from may be
        // replaced while the row is on screen.
        connect(edit, &QToolButton::clicked, this, [this, language] { m_state->openEditor(language); });
        line->addWidget(edit);
    }
    // Offering and permitting are two questions: a language can show the bin and still have it
    // disabled.
    if (m_state->offersDelete(language)) {
        auto* remove = iconButton(QStringLiteral("🗑"), kv::t(QStringLiteral("deleteLanguage")), row);
        remove->setObjectName(QStringLiteral("deleteLanguage"));
        remove->setEnabled(m_state->mayDelete(language));
        connect(remove, &QToolButton::clicked, this, [this, language] { _confirmDeleteLanguage(language); });
        line->addWidget(remove);
    }
    if (m_state->isCurrent(language)) {
        auto* pill = new QLabel(kv::t(QStringLiteral("active")), row);
        pill->setObjectName(QStringLiteral("activePill"));
        QColor green = accent();
        // The accent is used for the text if its contrast with the surface is at least 3. At 2.4,
        // for instance, a darker shade is taken: darker(150) divides the brightness by 1.5, so 210
        // becomes 140.
        pill->setStyleSheet(QStringLiteral("QLabel { background: rgba(%1, %2, %3, 40); color: %4; border-radius: 10px;"
                                           " padding: 3px 10px; font-size: 12px; font-weight: 700; }")
                                .arg(green.red())
                                .arg(green.green())
                                .arg(green.blue())
                                .arg(contrastRatio(green, theme.surfaceAlt) >= 3 ? green.name() : green.darker(150).name()));
        line->addWidget(pill);
    } else {
        // The language in use has the pill in this place, so it cannot be selected again.
        auto* select = new QPushButton(kv::t(QStringLiteral("select")), row);
        select->setObjectName(QStringLiteral("selectLanguage"));
        select->setFlat(true);
        select->setCursor(Qt::PointingHandCursor);
        select->setStyleSheet(themedSheet(QStringLiteral(
            "QPushButton { color: @accent; background: transparent; border: none; font-weight: 600; padding: 4px 8px; }")));
        connect(select, &QPushButton::clicked, this, [this, language] { m_state->select(language); });
        line->addWidget(select);
    }
    return row;
}

// Returns null without opening anything when the state does not allow adding. The dialog shares
// the tab's state, so a language added there reaches this list through the same object.
QDialog* _LanguagesTab::_showAddLanguageDialog()
{
    if (!m_state->mayOpenAdd())
        return nullptr;
    auto* dialog = new _AddLanguageDialog(m_state, window());
    showOverBarrier(dialog, this);
    return dialog;
}

// Asks before deleting. The state is consulted first, so no question appears for a deletion it
// would not allow, and remove is called on a yes alone.
void _LanguagesTab::_confirmDeleteLanguage(const Language& language)
{
    if (!m_state->mayOpenDelete(language))
        return;
    const QString message = kv::t(QStringLiteral("deleteLanguageConfirm"),
                                  {{QStringLiteral("name"), language.nameNative}, {QStringLiteral("code"), language.code}});
    // The right was guarded just now.
    const bool yes
        = confirmDeleteAction(this, message, kv::t(QStringLiteral("deleteLanguage")), [](const QString&, char) { return true; });
    if (yes)
        m_state->remove(language);
}

// Collects the fields and leaves the judgement to the state: the input goes to add, and the
// outcome comes back as added, refused or failed.
_AddLanguageDialog::_AddLanguageDialog(LanguagesCardState* state, QWidget* parent)
    : QDialog(parent)
    , m_state(state)
{
    using namespace advance_cards;
    setupDialog(this, 440);
    const ThemeColors theme = ThemeColors::of(this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(22, 20, 22, 20);
    column->setSpacing(8);
    auto* title = label(kv::t(QStringLiteral("addLanguage")), this, theme.text, 16, 700);
    title->setObjectName(QStringLiteral("dialogTitle"));
    column->addWidget(title);
    // Puts a caption and its edit into the column at once, so the order of the calls below is the
    // order on screen. The edit is returned for the caller to name and connect.
    const auto field = [&](const QString& captionKey, const QString& hint) {
        column->addWidget(label(kv::t(captionKey), this, theme.muted, 12, 600));
        auto* edit = new QLineEdit(this);
        edit->setPlaceholderText(hint);
        edit->setStyleSheet(themedSheet(QStringLiteral("QLineEdit { border: 1px solid %1; border-radius: 4px; padding: 6px 8px;"
                                                       " background: %2; color: %3; } QLineEdit:focus { border-color: @accent; }")
                                            .arg(theme.border.name(), theme.background.name(), theme.text.name())));
        column->addWidget(edit);
        return edit;
    };
    m_code = field(QStringLiteral("languageCode"), kv::t(QStringLiteral("languageCodeHint")));
    m_code->setObjectName(QStringLiteral("languageCodeField"));
    m_english = field(QStringLiteral("nameEnglish"), kv::t(QStringLiteral("languageNameEnglishHint")));
    m_english->setObjectName(QStringLiteral("nameEnglishField"));
    m_native = field(QStringLiteral("nameNative"), kv::t(QStringLiteral("languageNameNativeHint")));
    m_native->setObjectName(QStringLiteral("nameNativeField"));
    m_flag = field(QStringLiteral("flagEmoji"), kv::t(QStringLiteral("languageFlagHint")));
    m_flag->setObjectName(QStringLiteral("flagField"));
    m_rtl = new QCheckBox(kv::t(QStringLiteral("rtlLanguage")), this);
    m_rtl->setObjectName(QStringLiteral("rtlSwitch"));
    column->addWidget(m_rtl);
    m_refusal = label(QString(), this, theme.danger, 12);
    m_refusal->setObjectName(QStringLiteral("addLanguageRefusal"));
    // Takes up no room until the state refuses an input.
    m_refusal->hide();
    column->addWidget(m_refusal);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* cancel = plainButton(kv::t(QStringLiteral("cancel")), this);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    m_create = filledButton(kv::t(QStringLiteral("create")), accent(), this);
    m_create->setObjectName(QStringLiteral("createButton"));
    buttons->addWidget(cancel);
    buttons->addWidget(m_create);
    column->addSpacing(6);
    column->addLayout(buttons);

    // Return walks from code to English name, native name and flag. In the flag field it leads no
    // further: nothing is connected there, and neither button is a default one, so creating takes
    // a deliberate press.
    connect(m_code, &QLineEdit::returnPressed, m_english, [this] { m_english->setFocus(); });
    connect(m_english, &QLineEdit::returnPressed, m_native, [this] { m_native->setFocus(); });
    connect(m_native, &QLineEdit::returnPressed, m_flag, [this] { m_flag->setFocus(); });
    connect(cancel, &QPushButton::clicked, this, [this] { done(QDialog::Rejected); });
    connect(m_create, &QPushButton::clicked, this, [this] {
        if (!m_state)
            return;
        // The old refusal is hidden before add is called. Done afterwards, it would wipe out a
        // refusal that add raises while it is still running.
        m_refusal->hide();
        // The values go in a fixed order: code, English name, native name, flag, direction. Once
        // add has taken them, the button stays off while the state is busy, so a second click
        // cannot send the same language again.
        if (m_state->add({m_code->text(), m_english->text(), m_native->text(), m_flag->text(), m_rtl->isChecked()}))
            m_create->setEnabled(!m_state->isBusy());
    });
    // Without a state the dialog can still be shown, but Create then does nothing.
    if (m_state) {
        connect(m_state, &LanguagesCardState::added, this, [this](const QString& message) {
            AppNotify::success(message);
            done(QDialog::Accepted);
        });
        // The dialog stays open with its fields as typed, so the input can be corrected and sent
        // again.
        connect(m_state, &LanguagesCardState::refused, this, [this](const QString& message) {
            m_refusal->setText(message);
            m_refusal->show();
            m_create->setEnabled(true);
        });
        // The message is ignored here because the languages tab already shows it from the same
        // signal; the dialog just has to let the user try again.
        connect(m_state, &LanguagesCardState::failed, this, [this](const QString&) { m_create->setEnabled(true); });
    }
    // Typing can begin at the code, where the chain of Return presses starts.
    m_code->setFocus();
}
