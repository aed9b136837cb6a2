/*
 * Supplies the widgets the documents screens are put together from: header, badges, search bar,
 * dropdown, text field, side panel and table. They hold no business data; what the user does goes
 * back through the callbacks given at construction. A table is built in one pass:
 * DocumentsTableFrame asks its spec for cells, the DocumentsCell functions make them with a width
 * or a weight, and documentsPlaceSlots lays out header and rows by the same rule so that columns
 * line up. Colours are read from the theme at construction, so a new theme needs new widgets.
 */
#include "features/documents/documents_kit.h"

#include "base/localization/translate.h"
#include "domain/documents/document_files.h"
#include "ui/theme/breakpoints.h"
#include "ui/theme/theme_colors.h"
#include "ui/theme/typography.h"
#include "ui/widgets/document_preview/document_file_actions.h"
#include "ui/widgets/elided_label.h"
#include "ui/widgets/list_pager.h"
#include "ui/widgets/progress_ring.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOption>
#include <QVBoxLayout>

namespace {

// Writes a colour as style sheet text with its own opacity, which QColor::name() would leave out.
// Pure red at 0.12 becomes "rgba(255, 0, 0, 0.12)".
QString documentsTint(const QColor& colour, double alpha)
{
    return QStringLiteral("rgba(%1, %2, %3, %4)").arg(colour.red()).arg(colour.green()).arg(colour.blue()).arg(alpha);
}

// A row that answers a tap anywhere outside its buttons.
class DocumentsTapRow : public QFrame {
public:
    DocumentsTapRow(std::function<void()> tap, QWidget* parent)
        : QFrame(parent)
        , m_tap(std::move(tap))
    {
        // The hand cursor appears just where a tap does something.
        if (m_tap)
            setCursor(Qt::PointingHandCursor);
    }

protected:
    // Acts on release and not on press, so dragging off the row before letting go cancels the tap.
    // Buttons inside the row accept their own mouse events, which then do not reach it. The
    // callback comes last because it may lead to the row being replaced.
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        QFrame::mouseReleaseEvent(event);
        if (m_tap && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            m_tap();
    }

private:
    std::function<void()> m_tap;
};

// Wraps each cell in a holder with 12 px at either side and gives it a fixed width or a share of
// what is left. In a 900 px row with columns of 56 and 110 px and one weighted column, that one
// gets 734 px, 710 of them for its content.
void documentsPlaceSlots(QHBoxLayout* cells, const QList<DocumentsSized>& cellSlots)
{
    for (const DocumentsSized& slot : cellSlots) {
        auto* holder = new QWidget(cells->parentWidget());
        auto* pad = new QHBoxLayout(holder);
        pad->setContentsMargins(12, 0, 12, 0);
        // A slot without content still takes up its column, so the cells after it stay under their
        // headers.
        if (slot.content) {
            slot.content->setParent(holder);
            pad->addWidget(slot.content);
        }
        if (slot.width) {
            // The fixed width includes the side padding: a column of 56 px leaves 32 px for its
            // content.
            holder->setFixedWidth(*slot.width);
            cells->addWidget(holder);
        } else {
            holder->setMinimumWidth(0);
            // Ignored keeps the content's preferred width out of the sum. Otherwise a long text in
            // one row would widen its column there and break the line with the header.
            holder->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
            cells->addWidget(holder, slot.weight);
        }
    }
}

// Draws a one-line label's text cut with an ellipsis to its width less the side padding.
// False when the whole text fits, for the label to draw itself.
bool documentsPaintElided(QLabel* label)
{
    const QString full = label->text();
    // The style sheet's padding is already outside the contents.
    const int room = label->contentsRect().width();
    // Returning before a painter exists matters: the caller then runs QLabel::paintEvent, which
    // opens a painter of its own on the same widget.
    if (label->fontMetrics().horizontalAdvance(full) <= room)
        return false;
    QPainter painter(label);
    // QLabel's own painting is skipped in this case, so the style sheet's background and rounded
    // corners have to be drawn here before the text.
    QStyleOption option;
    option.initFrom(label);
    label->style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, label);
    painter.setPen(label->palette().color(QPalette::WindowText));
    painter.drawText(label->contentsRect(), Qt::AlignVCenter | Qt::AlignLeading,
                     label->fontMetrics().elidedText(full, Qt::ElideRight, room));
    return true;
}

} // namespace

DocumentsHeader::DocumentsHeader(const QString& title, const QString& description, const QString& actionLabel,
                                 std::function<void()> action, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("documentsHeader"));
    const ThemeColors colours = ThemeColors::of(parent);
    auto* grid = new QBoxLayout(QBoxLayout::LeftToRight, this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(10);
    m_texts = new QWidget(this);
    auto* texts = new QVBoxLayout(m_texts);
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(2);
    auto* heading = new QLabel(title, m_texts);
    heading->setObjectName(QStringLiteral("documentsTitle"));
    heading->setStyleSheet(QStringLiteral("font-size: %1px; font-weight: bold;").arg(fontPx::display));
    texts->addWidget(heading);
    auto* line = new QLabel(description, m_texts);
    line->setWordWrap(true);
    line->setStyleSheet(QStringLiteral("font-size: %1px; color: %2;").arg(fontPx::body).arg(colours.muted.name()));
    texts->addWidget(line);
    grid->addWidget(m_texts, 1);
    // An empty action means the header has no button at all, for instance where the user may not
    // add anything.
    if (action) {
        m_action = new QPushButton(QStringLiteral("+  ") + actionLabel, this);
        m_action->setObjectName(QStringLiteral("documentsAdd"));
        m_action->setProperty("variant", QStringLiteral("primary"));
        m_action->setMinimumHeight(38);
        connect(m_action, &QPushButton::clicked, this, std::move(action));
        grid->addWidget(m_action, 0, Qt::AlignVCenter);
    }
}

// Puts the button beside the texts from breakpoint::medium upwards and below them under that
// width. Turning the direction of the one layout keeps the widgets and their stretch as they are.
void DocumentsHeader::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (auto* grid = qobject_cast<QBoxLayout*>(layout()))
        grid->setDirection(event->size().width() >= breakpoint::medium ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
}

DocumentsIconAction::DocumentsIconAction(const QString& symbol, const QColor& colour, const QString& tooltip,
                                         std::function<void()> action, QWidget* parent)
    : QToolButton(parent)
{
    setText(symbol);
    setToolTip(tooltip);
    setAccessibleName(tooltip);
    setFixedSize(34, 34);
    const ThemeColors colours = ThemeColors::of(parent);
    // Without an action the mark is muted on a tint of the border: still seen, plainly inert.
    const QColor drawn = action ? colour : colours.muted;
    const QColor tint = action ? colour : colours.border;
    setStyleSheet(QStringLiteral("QToolButton { color: %1; background: %2; border: none; border-radius: 6px; font-size: %3px; }")
                      .arg(drawn.name(), documentsTint(tint, 0.12))
                      .arg(fontPx::bodyLarge));
    // The inert variant gets neither a hand cursor nor a connection, and carries a property by
    // which it can be told apart.
    if (action) {
        setCursor(Qt::PointingHandCursor);
        connect(this, &QToolButton::clicked, this, std::move(action));
    } else {
        setProperty("inert", true);
    }
}

// The badge grows no wider than its text. The full text is also the tooltip, since a narrow column
// may cut what is drawn.
DocumentsBadge::DocumentsBadge(const QString& text, const QColor& colour, QWidget* parent)
    : QLabel(text, parent)
{
    setObjectName(QStringLiteral("documentsBadge"));
    setStyleSheet(
        QStringLiteral("color: %1; background: %2; border-radius: 4px; padding: 3px 8px; font-size: %3px; font-weight: 600;")
            .arg(colour.name(), documentsTint(colour, 0.12))
            .arg(fontPx::small));
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    setToolTip(text);
}

QSize DocumentsBadge::minimumSizeHint() const
{
    // May shrink below its text: the text is then cut.
    return {fontMetrics().horizontalAdvance(QStringLiteral("…")) + 16, QLabel::minimumSizeHint().height()};
}

void DocumentsBadge::paintEvent(QPaintEvent* event)
{
    if (!documentsPaintElided(this))
        QLabel::paintEvent(event);
}

// Uses rich text so that the label and the mark of a required field can differ in colour. The text
// is escaped first, so a "<" or "&" in a translation is shown and not read as markup.
DocumentsFieldLabel::DocumentsFieldLabel(const QString& text, bool required, QWidget* parent)
    : QLabel(parent)
{
    setObjectName(QStringLiteral("documentsFieldLabel"));
    const ThemeColors colours = ThemeColors::of(parent);
    setTextFormat(Qt::RichText);
    setText(QStringLiteral("<span style=\"color:%1; font-size:%2px; font-weight:500;\">%3</span>")
                .arg(colours.muted.name())
                .arg(fontPx::small)
                .arg(text.toHtmlEscaped())
            + (required ? QStringLiteral("<span style=\"color:%1;\"> *</span>").arg(colours.danger.name()) : QString()));
    setContentsMargins(0, 0, 0, 6);
}

// A column title that can be cut when its column is narrow; the tooltip keeps the whole title
// readable.
DocumentsHeaderText::DocumentsHeaderText(const QString& text, QWidget* parent)
    : QLabel(text, parent)
{
    setObjectName(QStringLiteral("documentsHeaderText"));
    setStyleSheet(QStringLiteral("color: %1; font-size: %2px; font-weight: 600;")
                      .arg(ThemeColors::of(parent).muted.name())
                      .arg(fontPx::caption));
    setToolTip(text);
}

QSize DocumentsHeaderText::minimumSizeHint() const
{
    // Unlike the badge this label has no side padding, so the width of the ellipsis alone is
    // enough.
    return {fontMetrics().horizontalAdvance(QStringLiteral("…")), QLabel::minimumSizeHint().height()};
}

void DocumentsHeaderText::paintEvent(QPaintEvent* event)
{
    if (!documentsPaintElided(this))
        QLabel::paintEvent(event);
}

// Lays out a file's glyph with its name above its size, and returns the row so that the caller can
// add buttons after them. The layout is installed on the holder, which must not have one already.
QHBoxLayout* documentsFileTitle(QWidget* holder, const QString& fileName, const QString& sizeText)
{
    const ThemeColors colours = ThemeColors::of(holder);
    auto* row = new QHBoxLayout(holder);
    const FileGlyph glyph = fileGlyph(fileName);
    auto* icon = new QLabel(glyph.symbol, holder);
    icon->setStyleSheet(QStringLiteral("color: %1; font-size: %2px;").arg(glyph.colour.name()).arg(fontPx::heading));
    row->addWidget(icon);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(0);
    // Elided labels stand at the start edge of a right-to-left screen even with a Latin name.
    auto* name = new ElidedLabel(fileName, holder);
    name->setObjectName(QStringLiteral("documentFileName"));
    // The name takes the width that is left and does not ask for its own, so a long file name is
    // cut and cannot push the row wider.
    name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    texts->addWidget(name);
    auto* size = new ElidedLabel(sizeText, holder);
    size->setObjectName(QStringLiteral("documentFileSize"));
    size->setStyleSheet(QStringLiteral("color: %1; font-size: %2px;").arg(colours.muted.name()).arg(fontPx::caption));
    texts->addWidget(size);
    row->addLayout(texts, 1);
    return row;
}

// The layout passed in must already belong to a widget, because that widget becomes the parent of
// the button and the hint.
void documentsAddPickButton(QVBoxLayout* content, const QString& label, const QString& objectName, std::function<void()> pick)
{
    QWidget* inner = content->parentWidget();
    auto* button = new QPushButton(QStringLiteral("📎  ") + label, inner);
    button->setObjectName(objectName);
    button->setProperty("variant", QStringLiteral("outlined"));
    QObject::connect(button, &QPushButton::clicked, button, std::move(pick));
    content->addWidget(button);
    // The size shown is made from kMaxAttachmentBytes, so the hint follows when that constant
    // changes.
    auto* limit = new QLabel(
        kv::t(QStringLiteral("maxFileSizeHint")).replace(QStringLiteral("{size}"), documentSizeText(kMaxAttachmentBytes)), inner);
    limit->setStyleSheet(
        QStringLiteral("color: %1; font-size: %2px;").arg(ThemeColors::of(inner).muted.name()).arg(fontPx::caption));
    content->addWidget(limit);
}

// A framed combo box whose items pair a visible label with a value; the callback receives the
// value, not the label.
DocumentsDropdown::DocumentsDropdown(QList<Item> items, const QString& value, std::function<void(const QString&)> changed,
                                     const QString& icon, QWidget* parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("documentsDropdown"));
    const ThemeColors colours = ThemeColors::of(parent);
    setFixedHeight(42);
    setStyleSheet(QStringLiteral("#documentsDropdown { background: %1; border: 1px solid %2; border-radius: 4px; }")
                      .arg(colours.surface.name(), colours.border.name()));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(icon.isEmpty() ? 12 : 10, 0, icon.isEmpty() ? 12 : 10, 0);
    row->setSpacing(8);
    if (!icon.isEmpty()) {
        auto* mark = new QLabel(icon, this);
        mark->setStyleSheet(QStringLiteral("color: %1;").arg(colours.muted.name()));
        row->addWidget(mark);
    }
    m_combo = new QComboBox(this);
    m_combo->setFrame(false);
    m_combo->setStyleSheet(QStringLiteral("font-size: %1px;").arg(fontPx::body));
    // The preferred width comes from six characters and not from the longest label, so one long
    // name among the items does not stretch the bar or panel around it.
    m_combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_combo->setMinimumContentsLength(6);
    row->addWidget(m_combo, 1);
    setItems(items, value);
    // activated is sent when the user picks an item, not when code sets the index, so filling the
    // list does not call back. It is also sent when the current item is picked again, so the
    // callback may get an unchanged value.
    connect(m_combo, &QComboBox::activated, this, [this, changed = std::move(changed)](int index) {
        if (changed)
            changed(m_combo->itemData(index).toString());
    });
}

QString DocumentsDropdown::value() const
{
    return m_combo->currentData().toString();
}

// Replaces the items and selects the given value without any signal from the combo box. A value
// that is not in the list selects the first item: findData gives -1 and max turns it into 0. With
// no items nothing is selected, and value() returns an empty string.
void DocumentsDropdown::setItems(const QList<Item>& items, const QString& value)
{
    const QSignalBlocker quiet(m_combo);
    m_combo->clear();
    for (const Item& item : items)
        m_combo->addItem(item.label, item.value);
    m_combo->setCurrentIndex(std::max(0, m_combo->findData(value)));
}

// Takes over the given filter widgets and reports each change of the search text. The list may
// hold null entries for filters that are not wanted.
DocumentsFilterBar::DocumentsFilterBar(const QString& hint, std::function<void(const QString&)> changed, QList<QWidget*> filters,
                                       QWidget* parent)
    : QWidget(parent)
    , m_filters(std::move(filters))
{
    setObjectName(QStringLiteral("documentsFilterBar"));
    const ThemeColors colours = ThemeColors::of(parent);
    m_field = new QLineEdit(this);
    m_field->setObjectName(QStringLiteral("documentsSearch"));
    m_field->setPlaceholderText(QStringLiteral("🔍  ") + hint);
    m_field->setClearButtonEnabled(true);
    m_field->setMinimumHeight(42);
    m_field->setStyleSheet(
        QStringLiteral("QLineEdit { background: %1; border: 1px solid %2; border-radius: 4px; padding: 0 10px; }"
                       "QLineEdit:focus { border: 1.4px solid %3; }")
            .arg(colours.surface.name(), colours.border.name(), colours.accent.name()));
    // textChanged, not textEdited: the clear button's emptying is reported too, once.
    connect(m_field, &QLineEdit::textChanged, this, [changed = std::move(changed)](const QString& text) {
        if (changed)
            changed(text);
    });
    for (QWidget* filter : m_filters)
        if (filter)
            filter->setParent(this);
    // arrange() uses each entry without a check, so the nulls must be gone before it runs.
    m_filters.removeAll(nullptr);
    // Starts in the wide form, as the width is not known yet; the first resize corrects it if
    // needed.
    arrange(false);
}

// Lays out the field and the filters again, side by side or one below the other. A widget accepts
// a new layout only once the old one is gone, hence the delete first. Deleting a layout leaves its
// widgets alive, so the typed text and the chosen filters survive.
void DocumentsFilterBar::arrange(bool narrow)
{
    m_narrow = narrow;
    delete layout();
    auto* row = new QBoxLayout(narrow ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight, this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    if (narrow) {
        // Lifts the limits of the wide form: setFixedWidth sets both the minimum and the maximum,
        // so both have to be reset before the field can fill the column.
        m_field->setMinimumWidth(0);
        m_field->setMaximumWidth(QWIDGETSIZE_MAX);
    } else {
        m_field->setFixedWidth(280);
    }
    // Only the vertical alignment is given, so in the narrow form the field still stretches across
    // the whole width.
    row->addWidget(m_field, 0, Qt::AlignVCenter);
    for (QWidget* filter : m_filters) {
        if (narrow) {
            filter->setMinimumWidth(0);
            filter->setMaximumWidth(QWIDGETSIZE_MAX);
        } else {
            filter->setFixedWidth(220);
        }
        row->addWidget(filter, 0, Qt::AlignVCenter);
    }
    // Takes up the spare width, so the fixed fields stay together at the start edge.
    if (!narrow)
        row->addStretch(1);
}

void DocumentsFilterBar::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const bool narrow = event->size().width() < breakpoint::oneRow;
    // The layout is rebuilt only when the width crosses the breakpoint, not at each step of a
    // resize.
    if (narrow != m_narrow)
        arrange(narrow);
}

// Holds one of two editors: up to one line makes a QLineEdit in m_line, more makes a
// QPlainTextEdit in m_box. Just one of the two pointers is set, and text() and takeFocus() choose
// by m_line. Enter is reported from the single-line form alone; in the box it starts a new line.
DocumentsTextField::DocumentsTextField(const QString& text, const QString& hint, int maxLines,
                                       std::function<void(const QString&)> edited, std::function<void(const QString&)> submitted,
                                       QWidget* parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("documentsTextField"));
    const ThemeColors colours = ThemeColors::of(parent);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    const QString look = QStringLiteral("background: %1; color: %2; border: 1px solid %3; border-radius: 4px; font-size: %4px;")
                             .arg(colours.background.name(), colours.text.name(), colours.border.name())
                             .arg(fontPx::body);
    const QString focused = QStringLiteral("border: 1.4px solid %1;").arg(colours.accent.name());
    if (maxLines <= 1) {
        m_line = new QLineEdit(text, this);
        m_line->setPlaceholderText(hint);
        m_line->setStyleSheet(QStringLiteral("QLineEdit { %1 padding: 11px 12px; } QLineEdit:focus { %2 }").arg(look, focused));
        // textEdited reports typing but not text set by code, so the callback hears just what the
        // user changed.
        connect(m_line, &QLineEdit::textEdited, this, [edited](const QString& value) {
            if (edited)
                edited(value);
        });
        if (submitted)
            // The moving-on action: the text to the screen, the focus to the next field.
            connect(m_line, &QLineEdit::returnPressed, this, [this, submitted = std::move(submitted)] {
                // The text is read before the focus moves, so handlers that run on the focus
                // change cannot alter what is submitted.
                const QString value = m_line->text();
                // The next field Tab would reach, passing over labels and hidden parts.
                for (QWidget* next = m_line->nextInFocusChain(); next && next != m_line; next = next->nextInFocusChain())
                    if ((next->focusPolicy() & Qt::TabFocus) && next->isVisible() && next->isEnabled()) {
                        next->setFocus(Qt::TabFocusReason);
                        break;
                    }
                // Comes after the focus change, because the callback may rebuild the part of the
                // screen that holds this field. If the search came back round to m_line without a
                // match, the focus has stayed where it was.
                submitted(value);
            });
        column->addWidget(m_line);
    } else {
        m_box = new QPlainTextEdit(text, this);
        m_box->setPlaceholderText(hint);
        // Tab moves on to the next field as it does elsewhere in the panel, where the box would
        // otherwise insert a tab character.
        m_box->setTabChangesFocus(true);
        m_box->setStyleSheet(
            QStringLiteral("QPlainTextEdit { %1 padding: 5px 8px; } QPlainTextEdit:focus { %2 }").arg(look, focused));
        // Shows maxLines lines at once, with 24 px for padding and frame: four lines at a spacing
        // of 18 px give 96 px. Longer text scrolls inside the box.
        m_box->setFixedHeight(m_box->fontMetrics().lineSpacing() * maxLines + 24);
        // QPlainTextEdit has no signal for typing alone, so text set by code is reported too. The
        // starting text is not, as it was set before this connection was made.
        connect(m_box, &QPlainTextEdit::textChanged, this, [this, edited] {
            if (edited)
                edited(m_box->toPlainText());
        });
        column->addWidget(m_box);
    }
}

QString DocumentsTextField::text() const
{
    return m_line ? m_line->text() : m_box->toPlainText();
}

void DocumentsTextField::takeFocus()
{
    if (m_line)
        m_line->setFocus();
    else
        m_box->setFocus();
}

// Builds a side panel with a title and close button on top, a scrolling middle and the save button
// at the bottom. Title and save button stand outside the scroll area, so they stay in reach
// however many fields are added. Closing and saving are left wholly to the two callbacks.
DocumentsPanel::DocumentsPanel(const QString& title, std::function<void()> close, const QString& saveLabel,
                               std::function<void()> save, QWidget* parent)
    : QFrame(parent)
    , m_saveLabel(saveLabel)
{
    setObjectName(QStringLiteral("documentsPanel"));
    const ThemeColors colours = ThemeColors::of(parent);
    setStyleSheet(QStringLiteral("#documentsPanel { border: 1px solid %1; border-radius: 8px; background: %2; }")
                      .arg(colours.border.name(), colours.surface.name()));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 12, 16, 16);
    auto* top = new QHBoxLayout;
    auto* heading = new QLabel(title, this);
    heading->setObjectName(QStringLiteral("documentsPanelTitle"));
    heading->setStyleSheet(QStringLiteral("font-size: %1px; font-weight: bold;").arg(fontPx::subtitle));
    top->addWidget(heading, 1);
    auto* closer = new QToolButton(this);
    closer->setObjectName(QStringLiteral("documentsPanelClose"));
    closer->setText(QStringLiteral("✕"));
    closer->setAutoRaise(true);
    closer->setToolTip(kv::t(QStringLiteral("close")));
    closer->setAccessibleName(closer->toolTip());
    connect(closer, &QToolButton::clicked, this, std::move(close));
    top->addWidget(closer);
    column->addLayout(top);
    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    // The inner widget follows the width of the panel, and with the horizontal bar off the fields
    // have to fit that width; only the height scrolls.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Needs no parent here, as setWidget below takes ownership. Screens reach it through
    // content()->parentWidget() to give their fields a parent.
    auto* inner = new QWidget;
    m_content = new QVBoxLayout(inner);
    m_content->setContentsMargins(0, 0, 0, 0);
    m_content->setSpacing(8);
    scroll->setWidget(inner);
    column->addWidget(scroll, 1);
    m_save = new QPushButton(QStringLiteral("💾  ") + saveLabel, this);
    m_save->setObjectName(QStringLiteral("documentsPanelSave"));
    m_save->setProperty("variant", QStringLiteral("primary"));
    m_save->setMinimumHeight(40);
    connect(m_save, &QPushButton::clicked, this, std::move(save));
    column->addWidget(m_save);
}

// Passes the same text the button was built with, symbol included, which is why the label is kept
// in m_saveLabel. The two places must stay alike or the text would differ after a save.
void DocumentsPanel::setSaving(bool saving)
{
    setButtonBusy(m_save, saving, QStringLiteral("💾  ") + m_saveLabel, ThemeColors::of(this).onAccent);
}

namespace DocumentsCell {

DocumentsSized header(const QString& label, QWidget* parent, std::optional<int> width, int weight)
{
    return {weight, width, new DocumentsHeaderText(label, parent)};
}

// Makes a text cell of one line that is cut, or of up to maxLines lines that wrap. Emphasis
// selects the main text colour and size in place of the small muted ones.
DocumentsSized text(const QString& value, QWidget* parent, bool emphasis, std::optional<int> width, int weight, int maxLines)
{
    const ThemeColors colours = ThemeColors::of(parent);
    // One line: an elided label, at the start edge whatever the text's script.
    QLabel* label = maxLines > 1 ? new QLabel(value, parent) : new ElidedLabel(value, parent);
    if (maxLines > 1)
        // A wrapped label aligns by its text's script: held to the screen's start edge instead.
        label->setAlignment(Qt::AlignVCenter | Qt::AlignAbsolute
                            | (parent->layoutDirection() == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft));
    label->setWordWrap(maxLines > 1);
    // Caps the height at the allowed lines plus 4 px: two lines at a spacing of 16 px give 36 px,
    // and a longer text is cut there.
    label->setMaximumHeight(label->fontMetrics().lineSpacing() * maxLines + 4);
    // The tooltip goes by the length of the text, not by whether it was really cut: 41 characters
    // get one, 40 do not.
    label->setToolTip(value.size() > 40 ? value : QString());
    label->setStyleSheet(
        emphasis ? QStringLiteral("color: %1; font-size: %2px; font-weight: 500;").arg(colours.text.name()).arg(fontPx::body)
                 : QStringLiteral("color: %1; font-size: %2px;").arg(colours.muted.name()).arg(fontPx::small));
    return {weight, width, label};
}

// The number is shown as given, so callers holding an index from zero add one. Its width of 56
// matches the "#" header.
DocumentsSized index(int number, QWidget* parent)
{
    auto* label = new QLabel(QString::number(number), parent);
    label->setStyleSheet(QStringLiteral("color: %1; font-size: %2px; font-weight: 500;")
                             .arg(ThemeColors::of(parent).muted.name())
                             .arg(fontPx::small));
    return {1, 56, label};
}

// Of the 92 px the holder's padding takes 24, which leaves 68 for the 34 px button.
DocumentsSized action(DocumentsIconAction* action)
{
    return {1, 92, action};
}

// No width is set, so the content shares the free space by its weight.
DocumentsSized custom(QWidget* content, int weight)
{
    return {weight, std::nullopt, content};
}

} // namespace DocumentsCell

// Builds the whole table from the spec at once and does not keep the spec. Row, header and tint
// functions run during construction, so they may refer to data that lives only that long; tapRow
// and choosePage are copied because they are called later.
DocumentsTableFrame::DocumentsTableFrame(const DocumentsTableSpec& spec, QWidget* parent)
    : QFrame(parent)
{
    const ThemeColors colours = ThemeColors::of(parent);
    QFrame* frame = this;
    frame->setObjectName(QStringLiteral("documentsTable"));
    frame->setStyleSheet(
        QStringLiteral("#documentsTable { border: 1px solid %1; border-radius: 8px; }").arg(colours.border.name()));
    auto* outer = new QVBoxLayout(frame);
    outer->setContentsMargins(0, 0, 0, 0);
    if (spec.empty) {
        auto* box = new QWidget(frame);
        box->setObjectName(QStringLiteral("documentsEmpty"));
        auto* column = new QVBoxLayout(box);
        column->setContentsMargins(24, 40, 24, 40);
        auto* icon = new QLabel(spec.emptySymbol, box);
        icon->setAlignment(Qt::AlignCenter);
        icon->setStyleSheet(QStringLiteral("font-size: %1px; color: %2;").arg(fontPx::glyph).arg(colours.muted.name()));
        column->addWidget(icon);
        auto* text = new QLabel(spec.emptyText, box);
        text->setObjectName(QStringLiteral("documentsEmptyText"));
        text->setAlignment(Qt::AlignCenter);
        text->setStyleSheet(QStringLiteral("color: %1;").arg(colours.muted.name()));
        column->addWidget(text);
        outer->addWidget(box);
        // An empty list gets neither header nor pager, and m_scroll and m_body are not assigned on
        // this path.
        return;
    }
    auto* scroll = new QScrollArea(frame);
    m_scroll = scroll;
    scroll->setObjectName(QStringLiteral("documentsTableScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    auto* table = new QWidget;
    m_body = table;
    table->setObjectName(QStringLiteral("documentsTableBody"));
    // In a narrower window the table keeps this width and scrolls sideways, so the weighted
    // columns are not squeezed to nothing.
    table->setMinimumWidth(spec.minWidth);
    auto* rows = new QVBoxLayout(table);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    auto* head = new QFrame(table);
    head->setObjectName(QStringLiteral("documentsTableHeader"));
    head->setStyleSheet(QStringLiteral("#documentsTableHeader { background: %1; border-bottom: 1px solid %2; }")
                            .arg(colours.surfaceAlt.name(), colours.border.name()));
    auto* headCells = new QHBoxLayout(head);
    headCells->setContentsMargins(0, 10, 0, 10);
    headCells->setSpacing(0);
    // The header goes through the same placing as the rows, with the same side margins and no
    // spacing, which keeps titles above their columns.
    documentsPlaceSlots(headCells, spec.header(head));
    rows->addWidget(head);
    for (int i = 0; i < spec.rowCount; ++i) {
        // The spec's functions get the position in the whole list: with firstRow 20, the fourth
        // row of the page has index 23.
        const int index = spec.firstRow + i;
        auto* row = new DocumentsTapRow(
            spec.tapRow ? std::function<void()>([tap = spec.tapRow, index] { tap(index); }) : std::function<void()>(), table);
        row->setObjectName(QStringLiteral("documentsRow"));
        const bool tinted = spec.tinted && spec.tinted(index);
        row->setStyleSheet(
            QStringLiteral("#documentsRow { border-bottom: 1px solid %1; background: %2; }")
                .arg(colours.border.name(), tinted ? documentsTint(colours.accent, 0.08) : QStringLiteral("transparent")));
        auto* cells = new QHBoxLayout(row);
        cells->setContentsMargins(0, 8, 0, 8);
        cells->setSpacing(0);
        documentsPlaceSlots(cells, spec.row(index, row));
        rows->addWidget(row);
    }
    // The table is handed over once its rows are in place, so the size hint read next covers them
    // all.
    scroll->setWidget(table);
    // As high as its rows, no more: a short list keeps its rows' height; a long one scrolls.
    scroll->setMaximumHeight(table->sizeHint().height() + scroll->horizontalScrollBar()->sizeHint().height() + 2);
    scroll->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Maximum);
    outer->addWidget(scroll);
    // The pager needs more than 15 rows in the whole list and a way to change page: 15 rows show
    // none, 16 do.
    if (spec.totalRows > 15 && spec.choosePage) {
        auto* pager = new ListPager(spec.page, spec.pageCount, spec.totalRows, spec.choosePage, frame);
        pager->setObjectName(QStringLiteral("documentsPager"));
        outer->addWidget(pager);
    }
}
