/*
 * Supplies the building blocks of a data entry form: text and date fields, a dropdown, cards, a
 * header and rows of action buttons. Text and date fields scroll themselves into view when they
 * gain focus, Enter in a text field submits or moves on, and a form card sorts its Tab order by
 * where the controls stand. Values leave through callbacks given at construction. Setting a date,
 * an index or a line of text from code does not run them, so an owner can load a record without
 * hearing its own values back; the text area is the exception.
 */
#include "ui/widgets/depot_form.h"

#include "base/localization/translate.h"
#include "ui/theme/breakpoints.h"
#include "ui/theme/theme_colors.h"
#include "ui/theme/typography.h"
#include "ui/widgets/confirm_delete.h"
#include "ui/widgets/day_time_pickers.h"
#include "ui/widgets/hijri_date_line.h"
#include "ui/widgets/progress_ring.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QFocusEvent>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The colours of the widget's theme are written into the sheet as text at the time of the call.
// arg() fills %1 to %3 first, then themedSheet() replaces the @ names.
QString depotUnderlineSheet(const QWidget* widget, const QString& selector)
{
    const ThemeColors colours = ThemeColors::of(widget);
    // The dimmed line needs its alpha written out as #AARRGGBB; plain name() would drop it, and
    // the disabled line would look like the enabled one.
    QColor dimmed = colours.border;
    dimmed.setAlphaF(0.6);
    return themedSheet(QStringLiteral("%1 { border: none; border-bottom: 1px solid %2; border-top-left-radius: 4px; "
                                      "border-top-right-radius: 4px; padding: 10px 4px; font-size: @fontBody; }"
                                      "%1:disabled { border-bottom: 1px solid %3; }"
                                      "%1:focus { border-bottom: 2px solid @accent; }")
                           .arg(selector, colours.border.name(), dimmed.name(QColor::HexArgb)));
}

bool depotEnterKey(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

} // namespace

// The control after from in the focus order, as Tab would reach it, past those inside within.
void depotFocusNext(QWidget* from, const QWidget* within)
{
    // The focus chain is a ring, so coming back to from means that no other control qualified, and
    // the focus stays where it is.
    for (QWidget* next = from->nextInFocusChain(); next && next != from; next = next->nextInFocusChain()) {
        if (within && within->isAncestorOf(next))
            continue;
        if ((next->focusPolicy() & Qt::TabFocus) && next->isVisible() && next->isEnabled() && !next->focusProxy()) {
            next->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

void depotUnderlineDecoration(QLineEdit* field, const QString& hint, const QIcon* prefixIcon)
{
    field->setPlaceholderText(hint);
    field->setStyleSheet(depotUnderlineSheet(field, QStringLiteral("QLineEdit")));
    if (prefixIcon)
        field->addAction(*prefixIcon, QLineEdit::LeadingPosition);
}

// For boxes whose focus look is set by the caller instead of by a :focus rule. The result fits one
// focus state, so it has to be built again when focus comes or goes, as DepotDateField::restyle()
// does.
QString depotUnderlineBox(const QWidget* widget, bool focused, const QString& selector)
{
    const QString line
        = focused ? QStringLiteral("2px solid @accent") : QStringLiteral("1px solid ") + ThemeColors::of(widget).border.name();
    return themedSheet(selector + QStringLiteral(" { border: none; border-bottom: ") + line + QStringLiteral("; }"));
}

// A null control, or one outside any scroll area, leaves area null and ends the call. The nearest
// area is served first; the call at the end then treats that area as the control within the next
// one out.
void depotEnsureVisible(QWidget* control)
{
    QScrollArea* area = nullptr;
    for (QWidget* up = control ? control->parentWidget() : nullptr; up && !area; up = up->parentWidget())
        area = qobject_cast<QScrollArea*>(up);
    if (!area || !area->widget())
        return;
    QWidget* view = area->viewport();
    // The control's position in the content less the scroll offset gives its top in the viewport:
    // at 900 in the content with the bar at 500 it stands at 400.
    const int top = control->mapTo(area->widget(), QPoint(0, 0)).y() - area->verticalScrollBar()->value();
    const std::optional<int> target
        = depotEnsureVisibleScroll(top, control->height(), view->height(), area->verticalScrollBar()->value());
    if (!target)
        return;
    QScrollBar* bar = area->verticalScrollBar();
    // No start value is set, so the motion begins at the bar's current value. The bar owns it
    // until DeleteWhenStopped frees it.
    auto* motion = new QPropertyAnimation(bar, "value", bar);
    motion->setDuration(180);
    motion->setEndValue(std::clamp(*target, bar->minimum(), bar->maximum()));
    motion->start(QAbstractAnimation::DeleteWhenStopped);
    // The areas around this one bring it into view in their turn.
    depotEnsureVisible(area);
}

DepotLabeled::DepotLabeled(const QString& label, bool required, QWidget* child, QWidget* parent)
    : QWidget(parent)
    , m_child(child)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    auto* caption = new QLabel;
    caption->setObjectName(QStringLiteral("depotLabel"));
    caption->setTextFormat(Qt::RichText);
    // The caption is rich text for the sake of the coloured star, so the label is escaped and an &
    // or an angle bracket in it shows as written.
    caption->setText(label.toHtmlEscaped()
                     + (required ? themedSheet(QStringLiteral("<span style=\"color:@danger\"> *</span>")) : QString()));
    caption->setStyleSheet(themedSheet(QStringLiteral("font-size: @fontSmall; font-weight: 600;")));
    layout->addWidget(caption);
    layout->addWidget(child);
}

DepotTextField::DepotTextField(Options options, QWidget* parent)
    : QLineEdit(parent)
    , m_options(std::move(options))
{
    depotUnderlineDecoration(this, m_options.hint);
    setEnabled(m_options.enabled);
    if (m_options.numeric) {
        setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
        setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    }
    // textEdited, unlike textChanged, stays quiet on setText(), so values put in by code do not
    // come back to the owner. The handler reads m_options of this field, which lives as long as
    // the connection.
    if (m_options.onChanged)
        connect(this, &QLineEdit::textEdited, this, [this](const QString& text) { m_options.onChanged(text); });
}

void DepotTextField::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    depotEnsureVisible(this);
    // After the click has placed the cursor, or the selection would be undone at once.
    if (m_options.numeric)
        QTimer::singleShot(0, this, [this] { selectAll(); });
}

// Enter never reaches QLineEdit, so returnPressed is not emitted, and accepting the event keeps a
// dialog around the field from pressing its default button. With onSubmitted set the focus is
// dropped first, so the edit is finished before the callback runs; without it Enter works like
// Tab.
void DepotTextField::keyPressEvent(QKeyEvent* event)
{
    if (depotEnterKey(event->key())) {
        event->accept();
        if (m_options.onSubmitted) {
            clearFocus();
            m_options.onSubmitted();
        } else {
            focusNextChild();
        }
        return;
    }
    QLineEdit::keyPressEvent(event);
}

DepotTextArea::DepotTextArea(DepotTextField::Options options, int lines, QWidget* parent)
    : QPlainTextEdit(parent)
    , m_options(std::move(options))
{
    setPlaceholderText(m_options.hint);
    setEnabled(m_options.enabled);
    // Tab would otherwise be typed into the text and hold the keyboard user in the field.
    setTabChangesFocus(true);
    setStyleSheet(depotUnderlineSheet(this, QStringLiteral("QPlainTextEdit")));
    // At least two lines, plus one font height as room for the padding: with a line spacing of 17
    // and a height of 16, asking for one line gives 2 × 17 + 16 = 50, and four lines give 84.
    setFixedHeight(fontMetrics().lineSpacing() * std::max(2, lines) + fontMetrics().height());
    // QPlainTextEdit has no signal for user edits alone, so a setPlainText() from code runs
    // onChanged as well.
    if (m_options.onChanged)
        connect(this, &QPlainTextEdit::textChanged, this, [this] { m_options.onChanged(toPlainText()); });
}

void DepotTextArea::focusInEvent(QFocusEvent* event)
{
    QPlainTextEdit::focusInEvent(event);
    depotEnsureVisible(this);
}

// The wrapper takes no focus itself, so Tab stops once, at the control. The layout makes the
// wrapper the control's parent, and the filter lets it see the control's keys first.
DepotFocusable::DepotFocusable(QWidget* control, std::function<void()> onActivate, QWidget* parent)
    : QWidget(parent)
    , m_control(control)
    , m_onActivate(std::move(onActivate))
{
    setFocusPolicy(Qt::NoFocus);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(control);
    control->installEventFilter(this);
}

// Watches the control's focus and keys. Focus events are passed on after use. Enter and Space are
// swallowed, because a button that also handled them could click and run the same action a second
// time.
bool DepotFocusable::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_control)
        return QWidget::eventFilter(watched, event);
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
        m_control->update();
        if (event->type() == QEvent::FocusIn)
            depotEnsureVisible(m_control);
        return false;
    }
    if (event->type() != QEvent::KeyPress)
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->isAutoRepeat() || !m_control->hasFocus())
        return false;
    if (!depotEnterKey(key->key()) && key->key() != Qt::Key_Space)
        return false;
    if (m_onActivate)
        m_onActivate();
    return true;
}

// Builds the box without a parent; the caller places it, and text comes back pointing to a label
// that the box owns. The labels let mouse events through, so a click anywhere in the box goes
// straight to the button.
QPushButton* depotDateBox(const QString& objectName, const QString& textName, QLabel*& text)
{
    auto* box = new QPushButton;
    box->setObjectName(objectName);
    box->setFocusPolicy(Qt::StrongFocus);
    box->setMinimumHeight(38);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(4, 0, 4, 0);
    row->setSpacing(8);
    auto* mark = new QLabel(box);
    mark->setPixmap(box->style()->standardIcon(QStyle::SP_FileDialogDetailedView).pixmap(fontPx::body, fontPx::body));
    mark->setAttribute(Qt::WA_TransparentForMouseEvents);
    text = new QLabel(box);
    text->setObjectName(textName);
    text->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(mark);
    row->addWidget(text, 1);
    return box;
}

DepotDateField::DepotDateField(QDateTime date, std::function<void(const QDateTime&)> onChanged, QWidget* parent, Picker picker,
                               HijriPicker hijriPicker)
    : QWidget(parent)
    , m_date(std::move(date))
    , m_onChanged(std::move(onChanged))
    , m_picker(picker ? std::move(picker) : Picker(pickDayInRange))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    m_box = depotDateBox(QStringLiteral("depotDateBox"), QStringLiteral("depotDateText"), m_text);
    connect(m_box, &QPushButton::clicked, this, &DepotDateField::open);
    // The mouse arrives through clicked, Enter and Space through the wrapper, and both lead to
    // open().
    auto* focusable = new DepotFocusable(
        m_box, [this] { open(); }, this);
    column->addWidget(focusable);
    m_hijri = new HijriDateLine(
        m_date, [this](const QDateTime& picked) { choose(picked); }, this,
        hijriPicker ? HijriDateLine::Picker(std::move(hijriPicker)) : HijriDateLine::Picker());
    m_hijri->setObjectName(QStringLiteral("depotHijriLine"));
    column->addWidget(m_hijri);
    // The box's underline follows its focus.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
        if (old == m_box || now == m_box)
            restyle();
    });
    setDate(m_date);
}

QWidget* DepotDateField::hijriLine() const
{
    return m_hijri;
}

// Brings the box and the Hijri line to the same day without telling the owner; choose() is the way
// that reports.
void DepotDateField::setDate(const QDateTime& date)
{
    m_date = date;
    m_text->setText(date.date().toString(QStringLiteral("dd/MM/yyyy")));
    m_hijri->setDate(date);
    restyle();
}

void DepotDateField::restyle()
{
    m_box->setStyleSheet(depotUnderlineBox(m_box, m_box->hasFocus(), QStringLiteral("QPushButton#depotDateBox"))
                         + QStringLiteral("QPushButton#depotDateBox { background: transparent; text-align: left; }"));
}

void DepotDateField::open()
{
    const QPointer<DepotDateField> alive(this);
    // The picker may run an event loop of its own, in which the owner can delete this field, so
    // alive is tested before any member is used again.
    const std::optional<QDate> day = m_picker(this, m_date.date(), QDate(2020, 1, 1), QDate(2100, 1, 1));
    if (!alive || !day)
        return;
    // Just the day is replaced: 1 May 14:30 with 3 May picked becomes 3 May 14:30.
    choose(QDateTime(*day, m_date.time()));
}

// The day picker and the Hijri line both end here. The field shows the new date before the owner
// hears of it. The owner may answer by rebuilding the form and deleting this field, hence the test
// of alive after the callback. Focus then goes past the field as a whole, so the Hijri line is no
// stop on the way.
void DepotDateField::choose(const QDateTime& date)
{
    const QPointer<DepotDateField> alive(this);
    setDate(date);
    if (m_onChanged)
        m_onChanged(date);
    if (alive && isVisible())
        depotFocusNext(m_box, this);
}

DepotDropdown::DepotDropdown(std::optional<int> value, const QString& hint, const QStringList& items,
                             std::function<void(int)> onChanged, QWidget* parent)
    : QComboBox(parent)
{
    setStyleSheet(
        themedSheet(QStringLiteral("QComboBox { border: none; border-bottom: 1px solid palette(mid); padding: 4px 2px; }"
                                   "QComboBox:focus { border-bottom: 2px solid @accent; }")));
    addItems(items);
    setPlaceholderText(QStringLiteral("-- ") + hint + QStringLiteral(" --"));
    // Comes after addItems(), which may select the first row by itself. With three items 2 is
    // selected, while 3, a negative value or none gives -1 and the placeholder shows.
    setCurrentIndex(value && *value >= 0 && *value < count() ? *value : -1);
    // Only the user's picks reach the owner, not the index set above.
    connect(this, &QComboBox::activated, this, [onChanged = std::move(onChanged)](int index) {
        if (onChanged && index >= 0)
            onChanged(index);
    });
}

DepotFormCard::DepotFormCard(QWidget* parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("depotFormCard"));
    // Bound to the object name, since a rule for QFrame would also draw a border around the labels
    // inside.
    setStyleSheet(themedSheet(QStringLiteral("#depotFormCard { border: 1px solid palette(mid); border-radius: 10px; }")));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 14, 16, 16);
    layout->setSpacing(12);
    m_hint = new QLabel(this);
    m_hint->setObjectName(QStringLiteral("depotMandatoryHint"));
    m_hint->setWordWrap(true);
    m_hint->setTextFormat(Qt::RichText);
    // The translated hint may hold a star, which is cut out and coloured. The text on both sides
    // is escaped because the label is rich text. Without a star just the part before it is shown.
    const DepotHintParts parts = depotHintParts(kv::t(QStringLiteral("fieldsMandatoryHint")));
    QString text = parts.before.toHtmlEscaped();
    if (parts.star)
        text += themedSheet(QStringLiteral("<span style=\"color:@danger; font-weight:800\">*</span>"))
            + parts.after.toHtmlEscaped();
    m_hint->setText(text);
    m_hint->setStyleSheet(themedSheet(QStringLiteral("font-size: @fontBody; font-weight: 700;")));
    layout->addWidget(m_hint);
    auto* divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    divider->setObjectName(QStringLiteral("depotFormDivider"));
    layout->addWidget(divider);
    m_content = new QVBoxLayout;
    m_content->setContentsMargins(0, 0, 0, 0);
    m_content->setSpacing(12);
    layout->addLayout(m_content);
}

// Makes Tab follow what the eye sees and not the order in which the controls were created.
// Positions are mapped to the card, as the controls may sit in different parents.
void DepotFormCard::orderFocus()
{
    QList<QWidget*> controls;
    for (QWidget* child : findChildren<QWidget*>()) {
        if (child->focusPolicy() & Qt::TabFocus && child->isVisibleTo(this) && child->isEnabled() && !child->focusProxy())
            controls.append(child);
    }
    const bool rightToLeft = layoutDirection() == Qt::RightToLeft;
    const auto place = [this](QWidget* w) { return w->mapTo(this, QPoint(0, 0)); };
    // A row is the controls whose tops stand within half a line of each other.
    const int sameRow = fontMetrics().height() / 2;
    // With a font height of 16 the limit is 8: tops at 100 and 106 share a row, 100 and 112 do
    // not. Within a row a right-to-left layout compares right edges and puts the one furthest
    // right first.
    std::stable_sort(controls.begin(), controls.end(), [&](QWidget* a, QWidget* b) {
        const QPoint pa = place(a);
        const QPoint pb = place(b);
        if (std::abs(pa.y() - pb.y()) > sameRow)
            return pa.y() < pb.y();
        return rightToLeft ? pa.x() + a->width() > pb.x() + b->width() : pa.x() < pb.x();
    });
    for (qsizetype i = 1; i < controls.size(); ++i)
        QWidget::setTabOrder(controls[i - 1], controls[i]);
}

void DepotFormCard::showEvent(QShowEvent* event)
{
    QFrame::showEvent(event);
    orderFocus();
}

void DepotFormCard::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    orderFocus();
}

DepotListCard::DepotListCard(const QString& title, QWidget* trailing, QWidget* parent)
    : QFrame(parent)
    , m_trailing(trailing)
{
    setObjectName(QStringLiteral("depotListCard"));
    setStyleSheet(QStringLiteral("#depotListCard { border: 1px solid %1; border-radius: 8px; background: %2; }")
                      .arg(ThemeColors::of(this).border.name(), ThemeColors::of(this).surface.name()));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(12);
    m_header = new QBoxLayout(QBoxLayout::TopToBottom);
    m_header->setContentsMargins(0, 0, 0, 0);
    m_title = new QLabel(title, this);
    m_title->setObjectName(QStringLiteral("depotListTitle"));
    m_title->setAlignment(Qt::AlignCenter);
    m_title->setStyleSheet(themedSheet(QStringLiteral("font-size: @fontTitle; font-weight: 700; border: none;")));
    m_header->addWidget(m_title, 1);
    if (m_trailing) {
        m_trailing->setParent(this);
        m_header->addWidget(m_trailing, 0, Qt::AlignTrailing);
    }
    column->addLayout(m_header);
    m_body = new QVBoxLayout;
    m_body->setContentsMargins(0, 0, 0, 0);
    m_body->setSpacing(0);
    column->addLayout(m_body, 1);
    arrange(0);
}

void DepotListCard::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    // With a contents width of 398 and side margins of 16 each, arrange() gets 366.
    arrange(contentsRect().width() - layout()->contentsMargins().left() - layout()->contentsMargins().right());
}

// Turns the one header layout instead of building another, so the title and the trailing control
// stay where they were added. The height plays no part, so a height that changes with the
// direction cannot flip it back.
void DepotListCard::arrange(int innerWidth)
{
    m_oneRow = depotListCardOneRow(innerWidth, m_trailing != nullptr);
    // LeftToRight follows the layout's direction, so in Dari the control stands at the left.
    m_header->setDirection(m_oneRow ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    m_header->setSpacing(m_oneRow ? 12 : 10);
}

DepotAddButton::DepotAddButton(std::function<void()> onPressed, const std::function<bool(PermAction)>& can, QWidget* parent)
    : QPushButton(QStringLiteral("+  ") + kv::t(QStringLiteral("add")), parent)
    , m_offered(!can || can(PermAction::add))
{
    setObjectName(QStringLiteral("depotAddButton"));
    setStyleSheet(themedSheet(QStringLiteral("QPushButton { background: @accent; color: @onAccent; border: none; "
                                             "border-radius: 6px; padding: 7px 16px; font-weight: 600; }")));
    if (!m_offered) {
        // Hidden and also without size, so a later show() would still take no room.
        setVisible(false);
        setFixedSize(0, 0);
    }
    connect(this, &QPushButton::clicked, this, [onPressed = std::move(onPressed)] {
        if (onPressed)
            onPressed();
    });
}

DepotFormHeader::DepotFormHeader(const QString& title, std::function<void()> onBack, QWidget* parent)
    : QWidget(parent)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    m_back = new QToolButton(this);
    m_back->setObjectName(QStringLiteral("depotFormBack"));
    m_back->setArrowType(layoutDirection() == Qt::RightToLeft ? Qt::RightArrow : Qt::LeftArrow);
    m_back->setToolTip(kv::t(QStringLiteral("back")));
    m_back->setAutoRaise(true);
    // Read before the move below empties onBack. Without a callback the button keeps its place in
    // the row but is disabled.
    m_back->setEnabled(static_cast<bool>(onBack));
    if (onBack)
        connect(m_back, &QToolButton::clicked, this, [onBack = std::move(onBack)] { onBack(); });
    auto* caption = new QLabel(title, this);
    caption->setObjectName(QStringLiteral("depotFormTitle"));
    caption->setStyleSheet(themedSheet(QStringLiteral("font-size: @fontTitle; font-weight: 700;")));
    row->addWidget(m_back);
    row->addWidget(caption, 1);
}

DepotSaveCancel::DepotSaveCancel(bool saving, std::function<void()> onSave, std::function<void()> onCancel, const QString& label,
                                 QWidget* parent)
    : QWidget(parent)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    row->addStretch(1);
    if (onCancel) {
        m_cancel = new QPushButton(kv::t(QStringLiteral("cancel")), this);
        m_cancel->setObjectName(QStringLiteral("depotCancel"));
        // Only save is filled; cancel is the red outline.
        m_cancel->setStyleSheet(themedSheet(QStringLiteral("QPushButton { background: transparent; color: @danger; "
                                                           "border: 1px solid @danger; border-radius: 6px; padding: 7px 18px; "
                                                           "font-weight: 700; }")));
        m_cancel->setEnabled(!saving);
        connect(m_cancel, &QPushButton::clicked, this, [onCancel = std::move(onCancel)] { onCancel(); });
        row->addWidget(m_cancel);
    }
    m_save = new QPushButton(this);
    m_save->setObjectName(QStringLiteral("depotSave"));
    m_save->setMinimumWidth(110);
    m_save->setStyleSheet(themedSheet(QStringLiteral("QPushButton { background: @accent; color: @onAccent; border: none; "
                                                     "border-radius: 6px; padding: 7px 18px; font-weight: 600; }")));
    setButtonBusy(m_save, saving, label.isEmpty() ? kv::t(QStringLiteral("save")) : label, QColor(Qt::white));
    connect(m_save, &QPushButton::clicked, this, [onSave = std::move(onSave)] {
        if (onSave)
            onSave();
    });
    row->addWidget(m_save);
}

DepotEditDeleteButtons::DepotEditDeleteButtons(Actions actions, const std::function<bool(PermAction)>& can, QWidget* parent)
    : QWidget(parent)
{
    // Which actions exist is asked before any is moved out below. depotRowActions() has to answer
    // false for an empty one, because the click handler calls its action without a test.
    const DepotRowActions shown = depotRowActions(bool(actions.print), bool(actions.edit), bool(actions.remove), can);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    const auto button = [&](const char* name, const char* key, const QString& glyph, const QString& colour,
                            std::function<void()> action) {
        auto* b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(name));
        b->setText(glyph);
        b->setToolTip(kv::t(QString::fromLatin1(key)));
        b->setAutoRaise(true);
        b->setStyleSheet(themedSheet(QStringLiteral("QToolButton { color: ") + colour + QStringLiteral("; padding: 3px 6px; }")));
        connect(b, &QToolButton::clicked, this, [action = std::move(action)] { action(); });
        row->addWidget(b);
        return b;
    };
    if (shown.print)
        m_print = button("depotPrint", "print", QStringLiteral("\u2399"), QStringLiteral("@text"), std::move(actions.print));
    if (shown.edit)
        m_edit = button("depotEdit", "edit", QStringLiteral("\u270E"), QStringLiteral("@accent"), std::move(actions.edit));
    if (shown.remove)
        m_delete
            = button("depotDelete", "delete", QStringLiteral("\u2715"), QStringLiteral("@danger"), std::move(actions.remove));
}

// The wording is fixed here for all callers; guard goes through to confirmDeleteAction() as given,
// and its answer is handed back unchanged.
bool depotConfirmDelete(QWidget* parent, const PermissionTest& guard)
{
    return confirmDeleteAction(parent, kv::t(QStringLiteral("cannotBeUndone")), kv::t(QStringLiteral("deleteThisEntry")), guard);
}
