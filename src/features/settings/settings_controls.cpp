/*
 * Builds the widgets that settings sections are composed of, coloured from ThemeColors at
 * construction. Values come in through constructors, and for some also through setValue or
 * setBusy; what the user does goes out through a callback that may be empty. Containers take over
 * the child widgets handed to them, so a caller builds the children first. Text inputs work in a
 * circle: the callback tells the owner, the owner hands the value back with setValue, and a text
 * that already matches is left alone. _EditLock wraps a finished form and filters its events, so
 * the controls themselves know nothing of permissions.
 */
#include "features/settings/settings_controls.h"

#include "base/localization/translate.h"
#include "ui/theme/theme_colors.h"
#include "ui/widgets/line_icons.h"
#include "ui/widgets/progress_ring.h"

#include <QCheckBox>
#include <QChildEvent>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace {
namespace settings_controls {

QColor colour(QRgb rgba)
{
    return QColor::fromRgba(rgba);
}

// A switch whose state reads without colour: a white knob at the end of the track when on, at
// its start when off (mirrored in right-to-left), the track in the accent when on.
class KnobSwitch : public QCheckBox {
public:
    KnobSwitch(QColor offTrack, QWidget* parent)
        : QCheckBox(parent)
        , m_offTrack(std::move(offTrack))
    {
        setCursor(Qt::PointingHandCursor);
    }
    QSize sizeHint() const override { return {38, 22}; }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    // The track is painted by hand and does not follow the style's own check box geometry, so the
    // whole widget takes the click.
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Centres the 34 by 18 track in whatever size the layout gives; at the hinted 38 by 22 it
        // is offset by 2 pixels each way.
        const QRectF track = QRectF(0, 0, 34, 18).translated((width() - 34) / 2.0, (height() - 18) / 2.0);
        QColor fill = isChecked() ? colour(accentColor) : m_offTrack;
        if (!isEnabled())
            fill.setAlphaF(0.5);
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        painter.drawRoundedRect(track, 9, 9);
        // The != works as an exclusive or: checked in left-to-right puts the knob on the right,
        // checked in right-to-left gives true != true, so it goes left.
        const bool atEnd = isChecked() != (layoutDirection() == Qt::RightToLeft);
        // The knob is 14 wide with a 2-pixel gap to the track's edge. With the track from 2 to 36,
        // the on position starts at 36 - 16 = 20 and ends at 34.
        const QRectF knob(atEnd ? track.right() - 16 : track.left() + 2, track.top() + 2, 14, 14);
        painter.setBrush(Qt::white);
        painter.setPen(QPen(QColor(0, 0, 0, 60), 1));
        painter.drawEllipse(knob);
    }

private:
    QColor m_offTrack;
};

// pointDelta is added to the font the label has from its parent, so sizes stay relative to the
// application's font: a base of 10 points with a delta of -2 gives 8.
QLabel* textLabel(const QString& text, QWidget* parent, int pointDelta, int weight, const QColor& colour, bool wrap = true)
{
    auto* label = new QLabel(text, parent);
    QFont font = label->font();
    font.setPointSizeF(font.pointSizeF() + pointDelta);
    font.setWeight(QFont::Weight(weight));
    label->setFont(font);
    label->setWordWrap(wrap);
    label->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(colour.name()));
    return label;
}

QString underlineSheet(const ThemeColors& theme, const char* type)
{
    // The numbered places are filled first and @accent is left for themedSheet. The same %1 serves
    // all three selectors, so the focus and disabled rules apply to the same widget type as the
    // base rule.
    return themedSheet(QStringLiteral("%1 { border: none; border-bottom: 1px solid %2; background: transparent; color: %3;"
                                      " padding: 4px 2px; }"
                                      " %1:focus { border-bottom: 2px solid @accent; } %1:disabled { color: %4; }")
                           .arg(QString::fromLatin1(type), theme.border.name(), theme.text.name(), theme.muted.name()));
}

} // namespace settings_controls
} // namespace

QWidget* settingsRule(QWidget* parent, const QColor& colour)
{
    using namespace settings_controls;
    auto* line = new QWidget(parent);
    line->setFixedHeight(1);
    line->setAttribute(Qt::WA_StyledBackground);
    line->setStyleSheet(QStringLiteral("background: %1;").arg(colour.name()));
    return line;
}

SectionPage sectionScrollPage(QWidget* owner)
{
    SectionPage out;
    // Created without a parent; the scroll area takes ownership in setWidget below.
    out.page = new QWidget;
    out.column = new QVBoxLayout(out.page);
    out.column->setContentsMargins(20, 20, 20, 20);
    out.column->setSpacing(16);
    auto* scroll = new QScrollArea(owner);
    scroll->setFrameShape(QFrame::NoFrame);
    // Lets the page follow the width of the viewport, so wrapping labels break their lines instead
    // of keeping the page at its own size hint.
    scroll->setWidgetResizable(true);
    scroll->setWidget(out.page);
    // The owner must not have a layout yet, since a widget accepts only one.
    out.outer = new QVBoxLayout(owner);
    out.outer->setContentsMargins(0, 0, 0, 0);
    out.outer->setSpacing(0);
    // The stretch gives the scroll area all spare height, so a footer added to outer later keeps
    // its natural height at the bottom.
    out.outer->addWidget(scroll, 1);
    return out;
}

_SectionCard::_SectionCard(const QString& icon, const QColor& iconColour, const QString& title, QWidget* child,
                           QWidget* parent)
    : QWidget(parent)
{
    using namespace settings_controls;
    setObjectName(QStringLiteral("sectionCard"));
    const ThemeColors theme = ThemeColors::of(this);
    // A QWidget subclass does not paint a style sheet's background and border by itself; without
    // this attribute the card would have neither.
    setAttribute(Qt::WA_StyledBackground);
    // The rule is bound to the object name, because an unqualified one would also put the border
    // and background on every child. The name set above and the selector must match.
    setStyleSheet(QStringLiteral("#sectionCard { background: %1; border: 1px solid %2; border-radius: 4px; }")
                      .arg(theme.surfaceAlt.name(), theme.border.name()));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 14, 16, 16);
    column->setSpacing(12);
    auto* header = new QHBoxLayout;
    header->setSpacing(8);
    header->addWidget(textLabel(icon, this, 2, 400, iconColour, false));
    auto* titleLabel = textLabel(title, this, 1, 700, theme.text);
    titleLabel->setObjectName(QStringLiteral("sectionCardTitle"));
    header->addWidget(titleLabel, 1);
    column->addLayout(header);
    // A null child leaves a card with only its header; otherwise the card becomes the parent and
    // deletes the child with itself.
    if (child) {
        child->setParent(this);
        column->addWidget(child);
    }
}

_OptionDivider::_OptionDivider(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("optionDivider"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 10, 0, 10);
    column->addWidget(settingsRule(this, ThemeColors::of(this).border));
}

_PartSeparator::_PartSeparator(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("partSeparator"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 26, 0, 26);
    column->setSpacing(4);
    column->addWidget(settingsRule(this, ThemeColors::of(this).border));
    column->addWidget(settingsRule(this, ThemeColors::of(this).border));
}

QList<QWidget*> _separated(const QList<QWidget*>& views)
{
    // Three views a, b, c become a, divider, b, divider, c; an empty list stays empty. The
    // dividers are created without a parent, so the caller must place every entry of the result in
    // a widget, as _SettingsPart does.
    QList<QWidget*> joined;
    for (QWidget* view : views) {
        if (!joined.isEmpty())
            joined.append(new _OptionDivider);
        joined.append(view);
    }
    return joined;
}

_SettingsPart::_SettingsPart(const QString& icon, const QString& title, const QString& description,
                             const QList<QWidget*>& children, QWidget* parent)
    : QWidget(parent)
{
    using namespace settings_controls;
    setObjectName(QStringLiteral("settingsPart"));
    const ThemeColors theme = ThemeColors::of(this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    auto* header = new QHBoxLayout;
    header->setSpacing(8);
    header->addWidget(textLabel(icon, this, 2, 400, colour(accentColor), false));
    header->addWidget(textLabel(title, this, 1, 700, theme.text), 1);
    column->addLayout(header);
    column->addWidget(textLabel(description, this, 0, 400, theme.muted));
    // Each entry is used without a null test, so children must hold real widgets. Setting the
    // parent also gives the new dividers their owner.
    for (QWidget* child : _separated(children)) {
        child->setParent(this);
        column->addWidget(child);
    }
}

_GroupLabel::_GroupLabel(const QString& title, const QString& subtitle, QWidget* parent)
    : QWidget(parent)
{
    using namespace settings_controls;
    setObjectName(QStringLiteral("groupLabel"));
    const ThemeColors theme = ThemeColors::of(this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    column->addWidget(textLabel(title, this, -1, 600, theme.muted));
    // An empty subtitle gets no label at all, so the layout adds no blank line or spacing for it.
    if (!subtitle.isEmpty())
        column->addWidget(textLabel(subtitle, this, -2, 400, theme.muted));
}

_Field::_Field(const QString& label, QWidget* child, QWidget* parent)
    : QWidget(parent)
{
    using namespace settings_controls;
    setObjectName(QStringLiteral("settingsField"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    auto* caption = textLabel(label, this, -1, 600, ThemeColors::of(this).muted);
    caption->setObjectName(QStringLiteral("fieldLabel"));
    column->addWidget(caption);
    if (child) {
        child->setParent(this);
        column->addWidget(child);
    }
}

_Toggle::_Toggle(const QString& title, const QString& subtitle, bool value, std::function<void(bool)> onChanged,
                 QWidget* parent)
    : QWidget(parent)
{
    using namespace settings_controls;
    setObjectName(QStringLiteral("settingsToggle"));
    const ThemeColors theme = ThemeColors::of(this);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(textLabel(title, this, 0, 500, theme.text));
    if (!subtitle.isEmpty())
        texts->addWidget(textLabel(subtitle, this, -1, 400, theme.muted));
    row->addLayout(texts, 1);
    m_switch = new KnobSwitch(theme.border, this);
    m_switch->setObjectName(QStringLiteral("toggleSwitch"));
    m_switch->setAccessibleName(title);
    // Set before the signal is connected, so showing the initial value is not reported as a change
    // by the user. Once connected, toggled also fires when code flips the switch through toggle().
    m_switch->setChecked(value);
    m_switch->setEnabled(static_cast<bool>(onChanged));
    if (onChanged)
        connect(m_switch, &QCheckBox::toggled, this, [onChanged](bool on) { onChanged(on); });
    row->addWidget(m_switch, 0, Qt::AlignVCenter);
}

_DropField::_DropField(const QString& label, const QString& value, Options options,
                       std::function<void(const QString&)> onChanged, QWidget* parent)
    : QWidget(parent)
    , m_options(std::move(options))
{
    setObjectName(QStringLiteral("dropField"));
    const ThemeColors theme = ThemeColors::of(this);
    // Has no parent until the _Field at the end of this constructor takes it over.
    m_box = new QComboBox;
    m_box->setObjectName(QStringLiteral("dropFieldBox"));
    m_box->setStyleSheet(QStringLiteral("QComboBox { border: 1px solid %1; border-radius: 4px; padding: 4px 8px; }")
                             .arg(theme.border.name()));
    // Starts at the first option, which therefore stands when nothing matches. The loop runs to
    // the end, so among options with the same value the last one is selected.
    int selected = 0;
    for (int i = 0; i < m_options.size(); ++i) {
        m_box->addItem(m_options[i].second, m_options[i].first);
        if (m_options[i].first == value)
            selected = i;
    }
    // -1 is Qt's index for no selection, the only valid one for an empty list.
    m_box->setCurrentIndex(m_options.isEmpty() ? -1 : selected);
    // activated, not currentIndexChanged: picking the item already shown still reports it.
    connect(m_box, &QComboBox::activated, this, [this, onChanged](int index) {
        if (onChanged && index >= 0 && index < m_options.size())
            onChanged(m_options[index].first);
    });
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(new _Field(label, m_box, this));
}

_Inp::_Inp(const QString& value, const QString& hint, InpKeyboard keyboard, std::function<void(const QString&)> onChanged,
           bool enabled, QWidget* parent)
    : QWidget(parent)
    , m_value(value)
{
    using namespace settings_controls;
    setObjectName(QStringLiteral("settingsInp"));
    m_edit = new QLineEdit(value, this);
    m_edit->setObjectName(QStringLiteral("inpEdit"));
    m_edit->setPlaceholderText(hint);
    m_edit->setEnabled(enabled);
    m_edit->setStyleSheet(underlineSheet(ThemeColors::of(this), "QLineEdit"));
    switch (keyboard) {
    case InpKeyboard::email:
        m_edit->setInputMethodHints(Qt::ImhEmailCharactersOnly);
        break;
    case InpKeyboard::phone:
        m_edit->setInputMethodHints(Qt::ImhDialableCharactersOnly);
        break;
    case InpKeyboard::number:
        m_edit->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
        break;
    case InpKeyboard::text:
        break;
    }
    // textEdited fires for typing but not for setText, so a value coming in through setValue is
    // not sent back to the owner.
    connect(m_edit, &QLineEdit::textEdited, this, [onChanged](const QString& text) {
        if (onChanged)
            onChanged(text);
    });
    // The keyboard's "next": Enter moves on to the following field.
    connect(m_edit, &QLineEdit::returnPressed, this, [this] { focusNextChild(); });
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_edit);
}

void _Inp::setValue(const QString& value)
{
    // m_value is the last value handed in by the owner and is not moved by typing.
    if (value == m_value)
        return;
    m_value = value;
    // Setting the text would move the caret to the end. If the field held "10" and the user typed
    // "105", the owner's "105" updates m_value, equals the text already shown and leaves the caret
    // where it is.
    if (m_edit->text() != value)
        m_edit->setText(value);
}

_TextArea::_TextArea(const QString& value, const QString& hint, std::function<void(const QString&)> onChanged,
                     QWidget* parent)
    : QWidget(parent)
    , m_value(value)
{
    using namespace settings_controls;
    setObjectName(QStringLiteral("settingsTextArea"));
    m_edit = new QPlainTextEdit(value, this);
    m_edit->setObjectName(QStringLiteral("textAreaEdit"));
    m_edit->setPlaceholderText(hint);
    // Tab would otherwise be inserted into the text and keyboard users could not leave the field
    // with it.
    m_edit->setTabChangesFocus(true);
    const QFontMetrics metrics(m_edit->font());
    // The 16 pixels leave room for the padding and frame: a line spacing of 15 gives 3 * 15 + 16 =
    // 61.
    m_edit->setFixedHeight(metrics.lineSpacing() * 3 + 16);
    m_edit->setStyleSheet(underlineSheet(ThemeColors::of(this), "QPlainTextEdit"));
    // QPlainTextEdit has no counterpart to textEdited, so this also fires when setValue replaces
    // the text, and the callback then receives the owner's own value.
    connect(m_edit, &QPlainTextEdit::textChanged, this, [this, onChanged] {
        if (onChanged)
            onChanged(m_edit->toPlainText());
    });
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_edit);
}

void _TextArea::setValue(const QString& value)
{
    if (value == m_value)
        return;
    // Stored before the text is replaced, because setPlainText runs the callback at once. If the
    // owner answers it with setValue of the same value, the test above ends that inner call.
    m_value = value;
    if (m_edit->toPlainText() != value)
        m_edit->setPlainText(value);
}

_SaveBtn::_SaveBtn(bool busy, std::function<void()> onPressed, const QString& label, QWidget* parent)
    : QWidget(parent)
    , m_label(label)
{
    using namespace settings_controls;
    setObjectName(QStringLiteral("saveBtn"));
    m_button = new QPushButton(this);
    m_button->setObjectName(QStringLiteral("saveBtnButton"));
    m_button->setCursor(Qt::PointingHandCursor);
    m_button->setMinimumHeight(34);
    m_button->setStyleSheet(themedSheet(QStringLiteral("QPushButton { background: @accent; color: @gray900; font-weight: 600;"
                                                       " border: none; border-radius: 4px; padding: 6px 16px; }"
                                                       " QPushButton:disabled { background: @accent; }")));
    // A layout on the button itself centres the spinner over the place where the label is drawn.
    auto* inside = new QHBoxLayout(m_button);
    inside->setContentsMargins(0, 0, 0, 0);
    m_spinner = new ProgressRing(16, colour(onAccentColor), 2, m_button);
    inside->addWidget(m_spinner, 0, Qt::AlignCenter);
    connect(m_button, &QPushButton::clicked, this, [this, onPressed] {
        // The button does not turn busy by itself; the owner calls setBusy when its work starts
        // and again when it ends.
        if (!m_busy && onPressed)
            onPressed();
    });
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(m_button);
    // Comes last because it uses both the button and the spinner, and it is what gives the button
    // its first text.
    setBusy(busy);
}

void _SaveBtn::setBusy(bool busy)
{
    m_busy = busy;
    m_button->setEnabled(!busy);
    m_button->setText(busy ? QString() : QStringLiteral("✓  ") + m_label);
    // The label is gone while busy, so a least width keeps the button from collapsing around the
    // 16-pixel spinner; 0 lets the label decide again.
    m_button->setMinimumWidth(busy ? 64 : 0);
    m_spinner->setVisible(busy);
}

_NoEditBanner::_NoEditBanner(QWidget* parent)
    : QWidget(parent)
{
    using namespace settings_controls;
    setObjectName(QStringLiteral("noEditBanner"));
    const ThemeColors theme = ThemeColors::of(this);
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#noEditBanner { border: 1px solid %1; border-radius: 4px; background: %2; }")
                      .arg(theme.border.name(), theme.surface.name()));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 8, 12, 8);
    row->setSpacing(8);
    auto* lock = new QLabel(this);
    lock->setPixmap(lockIcon(theme.muted, 16).pixmap(16, 16));
    row->addWidget(lock);
    auto* text = textLabel(kv::t(QStringLiteral("noPermissionEdit")), this, 0, 400, theme.muted);
    text->setObjectName(QStringLiteral("noEditText"));
    row->addWidget(text, 1);
}

_EditLock::_EditLock(bool canEdit, QWidget* child, QWidget* parent)
    : QWidget(parent)
    , m_locked(!canEdit)
    , m_child(child)
{
    setObjectName(QStringLiteral("editLock"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    if (m_locked) {
        column->addWidget(new _NoEditBanner(this));
        column->addSpacing(16);
    }
    if (child) {
        child->setParent(this);
        column->addWidget(child);
        if (m_locked) {
            // Pointer events skip the child and everything in it and go to the lock instead, from
            // where an unused wheel turn travels up to the scroll area.
            child->setAttribute(Qt::WA_TransparentForMouseEvents);
            makeInert(child);
        }
    }
}

void _EditLock::makeInert(QWidget* widget)
{
    widget->installEventFilter(this);
    widget->setFocusPolicy(Qt::NoFocus);
    // findChildren already returns all descendants, so a deeply nested widget is reached more than
    // once. That does no harm, as Qt moves an already installed filter instead of adding a second
    // one.
    for (QWidget* inner : widget->findChildren<QWidget*>())
        makeInert(inner);
}

bool _EditLock::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::ChildAdded:
        // A control added later is as deaf as the rest.
        if (auto* added = qobject_cast<QWidget*>(static_cast<QChildEvent*>(event)->child()))
            QTimer::singleShot(0, this, [this, guard = QPointer<QWidget>(added)] {
                // The widget may be deleted before the timer runs; the QPointer is then null. If
                // the lock goes first, Qt drops the call because the lock is its context object.
                if (guard)
                    makeInert(guard);
            });
        // The event is only observed; the watched widget still has to handle it.
        return false;
    // Clicks and keys stop here; the wheel passes on, so the page under the form still scrolls.
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
        return true;
    default:
        return QObject::eventFilter(watched, event);
    }
}
