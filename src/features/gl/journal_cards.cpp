/*
 * Draws the journal list's heading and its entry cards, in a wide or a compact layout that the
 * caller picks. A card builds its labels once from its own copy of the data, so a change of layout
 * takes a new card. Taps reach the callback through the card's mouse release or, once the texts
 * are selectable, through an event filter on the labels. ClampedLabel wraps its text in
 * linesFor(), and both its height and its painting rely on that one method so that they agree.
 */
#include "features/gl/journal_cards.h"

#include "base/localization/translate.h"
#include "ui/theme/palette.h"
#include "ui/widgets/elided_label.h"
#include "ui/widgets/tap_frame.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QTextLayout>
#include <QVBoxLayout>

namespace {

constexpr QRgb kAmber = tone::warning;
// Stretch factors of record, details, debit and credit, used by the heading and by wide cards. Of
// 1100 free pixels the columns get about 300, 400, 200 and 200.
const int kShares[] = {3, 4, 2, 2};

QString colorName(QRgb rgb)
{
    return QColor::fromRgba(rgb).name();
}

// The sheet sets no font, because a font in a style sheet would win over the one set here. A size
// of 12 becomes 9 points, as one pixel is 0.75 points at 96 dpi.
void styleText(QWidget* label, QRgb color, double pointSize, int weight)
{
    label->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(colorName(color)));
    QFont font = label->font();
    font.setPointSizeF(pointSize * 0.75); // the sizes are given in logical pixels
    font.setWeight(QFont::Weight(weight));
    label->setFont(font);
}

} // namespace

JournalColors JournalColors::ofPalette(const JournalPalette& palette)
{
    // The values follow the field order of JournalColors. All six have the same type, so two
    // swapped ones would still compile.
    return {palette.value(QStringLiteral("bdr")),       palette.value(QStringLiteral("txt")),
            palette.value(QStringLiteral("mut")),       palette.value(QStringLiteral("cyan500")),
            palette.value(QStringLiteral("debitTint")), palette.value(QStringLiteral("creditTint"))};
}

JournalColors JournalColors::headingOf(const JournalPalette& palette)
{
    return {palette.value(QStringLiteral("bdr")),
            palette.value(QStringLiteral("txt")),
            palette.value(QStringLiteral("mut")),
            hue::cyan500,
            hue::red400,
            hue::emerald400};
}

JournalCurrencyChip::JournalCurrencyChip(const QString& code, QRgb color, QWidget* parent)
    : QLabel(code, parent)
{
    setObjectName(QStringLiteral("journalCurrencyChip"));
    setStyleSheet(QStringLiteral("color: white; background: %1; border-radius: 4px; padding: 1px 5px; font-weight: 700;")
                      .arg(colorName(color)));
    QFont small = font();
    small.setPointSizeF(7.5);
    setFont(small);
    // The chip keeps the size its text needs; spare room in the row goes elsewhere.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

JournalCardHeading::JournalCardHeading(const JournalColors& colors, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("journalCardHeading"));
    auto* row = new QHBoxLayout(this);
    // The cards' border and inner margin, so the names stand over their columns.
    row->setContentsMargins(13, 4, 13, 4);
    // The gap has to equal that of the wide card, or the names drift away from their columns.
    row->setSpacing(12);
    // These name the labels for lookup, while the words below pick the translation; the two lists
    // differ in the fourth place only.
    const char* keys[] = {"record", "details", "debit", "credit"};
    // The credit side's accounting word: "credit" alone reads as a sale on credit in Dari and Pashto.
    const char* words[] = {"record", "details", "debit", "accountingCredit"};
    for (int i = 0; i < 4; ++i) {
        auto* label = new QLabel(kv::t(QString::fromLatin1(words[i])), this);
        label->setObjectName(QStringLiteral("heading_") + QString::fromLatin1(keys[i]));
        styleText(label, colors.mut, 12, QFont::DemiBold);
        // The two amounts end at the trailing edge, as amount() does with alignEnd in wide cards.
        if (i >= 2)
            label->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
        row->addWidget(label, kShares[i]);
    }
}

JournalEntryCard::JournalEntryCard(const JournalEntryCardData& data, bool compact, const JournalColors& colors,
                                   std::function<void()> onTap, QWidget* parent)
    : QFrame(parent)
    , m_data(data)
    , m_compact(compact)
    , m_colors(colors)
    , m_onTap(std::move(onTap))
{
    setObjectName(QStringLiteral("journalEntryCard"));
    setCursor(Qt::PointingHandCursor);
    const QColor fill = QColor::fromRgba(colors.bdr);
    // The border has the full colour and the fill about 30 % of it (77 of 255). The rule is bound
    // to the object name so that the labels inside, which are frames too, get no border.
    setStyleSheet(
        QStringLiteral("QFrame#journalEntryCard { border: 1px solid %1; border-radius: 4px; background: rgba(%2, %3, %4, 77); }")
            .arg(fill.name())
            .arg(fill.red())
            .arg(fill.green())
            .arg(fill.blue()));
    if (compact) {
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(12, 10, 12, 10);
        column->setSpacing(6);
        auto* top = new QHBoxLayout;
        top->setSpacing(6);
        // Only the date stretches, so the amounts and the arrow take just the width they need.
        top->addWidget(dateBlock(colors.mut, 11), 1);
        top->addWidget(amount(data.debitText, data.debitCurrency, colors.debitTint, true, false));
        // The arrow points from the debit to the credit in the reading direction.
        auto* arrow = new QLabel(layoutDirection() == Qt::RightToLeft || QGuiApplication::layoutDirection() == Qt::RightToLeft
                                     ? QStringLiteral("←")
                                     : QStringLiteral("→"),
                                 this);
        arrow->setObjectName(QStringLiteral("journalCardArrow"));
        styleText(arrow, colors.mut, 13, QFont::Normal);
        top->addWidget(arrow);
        top->addWidget(amount(data.creditText, data.creditCurrency, colors.creditTint, true, false));
        column->addLayout(top);
        auto* summary = new ClampedLabel(data.title, 2, this);
        summary->setObjectName(QStringLiteral("journalCardSummary"));
        styleText(summary, colors.txt, 12, QFont::Normal);
        // ClampedLabel paints its text itself with the palette's WindowText, so the colour is put
        // there as well as in the style sheet.
        QPalette ink = summary->palette();
        ink.setColor(QPalette::WindowText, QColor::fromRgba(colors.txt));
        summary->setPalette(ink);
        column->addWidget(summary);
    } else {
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(12, 10, 12, 10);
        row->setSpacing(12);
        row->addWidget(dateBlock(colors.txt, 12), kShares[0]);
        auto* summary = new ElidedLabel(data.title, this);
        summary->setObjectName(QStringLiteral("journalCardSummary"));
        styleText(summary, colors.mut, 12, QFont::Normal);
        row->addWidget(summary, kShares[1]);
        row->addWidget(amount(data.debitText, data.debitCurrency, colors.debitTint, false, true), kShares[2]);
        row->addWidget(amount(data.creditText, data.creditCurrency, colors.creditTint, false, true), kShares[3]);
    }
}

// The size goes to styleText() and so counts in logical pixels, whatever the parameter's name
// says. The block reads m_data and m_colors, which are set before the constructor's body calls it.
QWidget* JournalEntryCard::dateBlock(QRgb color, int pointSize)
{
    auto* block = new QWidget(this);
    block->setObjectName(QStringLiteral("journalCardDate"));
    auto* column = new QVBoxLayout(block);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    auto* date = new QLabel(m_data.dateText, block);
    date->setObjectName(QStringLiteral("journalCardDateText"));
    styleText(date, color, pointSize, QFont::Normal);
    column->addWidget(date);
    // A missing reference or edit note gets no label at all, so a plain entry's block is only as
    // high as its date.
    if (m_data.refLabel) {
        auto* ref = new ElidedLabel(*m_data.refLabel, block);
        ref->setObjectName(QStringLiteral("journalCardRefLabel"));
        styleText(ref, m_colors.cyan500, 10.5, QFont::DemiBold);
        column->addWidget(ref);
    }
    if (m_data.editedLabel) {
        auto* edited = new ElidedLabel(QStringLiteral("✎ ") + *m_data.editedLabel, block);
        edited->setObjectName(QStringLiteral("journalCardEdited"));
        styleText(edited, kAmber, 10, QFont::DemiBold);
        column->addWidget(edited);
    }
    return block;
}

QWidget* JournalEntryCard::amount(const QString& text, const QString& code, QRgb tint, bool semiBold, bool alignEnd)
{
    auto* box = new QWidget(this);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    // The stretch in front pushes text and chip to the trailing edge, under the heading's name.
    if (alignEnd)
        row->addStretch(1);
    auto* label = new QLabel(text, box);
    // The side is told by the tint alone, so a card's debit and credit tints have to differ for
    // the credit to get its own name.
    label->setObjectName(tint == m_colors.debitTint ? QStringLiteral("journalCardDebit") : QStringLiteral("journalCardCredit"));
    styleText(label, tint, 12, semiBold ? QFont::DemiBold : QFont::Normal);
    row->addWidget(label);
    if (!code.isEmpty())
        row->addWidget(new JournalCurrencyChip(code, tint, box));
    return box;
}

void JournalEntryCard::mouseReleaseEvent(QMouseEvent* event)
{
    // The hit test runs before the base class handles the event. The callback comes last and
    // nothing touches the card after it, since opening an entry may change the list that holds the
    // card.
    const bool tapped = releasedInside(this, event);
    QFrame::mouseReleaseEvent(event);
    if (tapped)
        runTapCopy(m_onTap);
}

void JournalEntryCard::setSelectableText()
{
    // The search goes down into the date and amount boxes as well. ClampedLabel is no QLabel, so a
    // compact card's summary is not part of it and its clicks still pass to the card.
    for (QLabel* label : findChildren<QLabel*>()) {
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        // A label with selectable text keeps the mouse events to itself, so without the filter a
        // click on it would not open the card.
        label->installEventFilter(this);
    }
}

bool JournalEntryCard::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        auto* label = qobject_cast<QLabel*>(watched);
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // The filter sees the release before the label does, but a selection dragged with the
        // mouse already exists by then, so the end of a drag is not taken for a tap.
        if (label && mouse->button() == Qt::LeftButton && !label->hasSelectedText() && m_onTap)
            m_onTap();
    }
    // The release is passed on so that the label can finish its own handling.
    return QFrame::eventFilter(watched, event);
}

ClampedLabel::ClampedLabel(const QString& text, int maxLines, QWidget* parent)
    : QWidget(parent)
    , m_text(text)
    , m_maxLines(maxLines)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // The full text stays readable here when the drawn one is cut.
    setToolTip(text);
}

QStringList ClampedLabel::linesFor(int width) const
{
    QStringList lines;
    if (width <= 0)
        return lines;
    QTextLayout layout(m_text, font());
    QTextOption option;
    // Breaks between words where it can, and inside a word that is wider than the line.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setTextDirection(layoutDirection());
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // The width has to be set before the line's length is read, as it decides how much text
        // the line takes.
        line.setLineWidth(width);
        // With two lines allowed, the first is added whole below; at the second, size() is 1, so
        // all remaining text goes into it. Text that fits is left without an ellipsis.
        if (lines.size() == m_maxLines - 1) {
            // The last line allowed takes the rest of the text and is cut to the width.
            lines << fontMetrics().elidedText(m_text.mid(line.textStart()).simplified(), Qt::ElideRight, width);
            break;
        }
        lines << m_text.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    return lines;
}

int ClampedLabel::heightForWidth(int width) const
{
    // At least one line high, even where linesFor() gives none, as for a width of 0.
    return int(std::max<qsizetype>(1, linesFor(width).size())) * fontMetrics().lineSpacing();
}

QSize ClampedLabel::sizeHint() const
{
    // Asks for the width of the first 40 characters at most. The height is worked out for 200
    // pixels or more, so a label not yet laid out does not ask for needless lines.
    return {fontMetrics().horizontalAdvance(m_text.left(40)), heightForWidth(std::max(width(), 200))};
}

QSize ClampedLabel::minimumSizeHint() const
{
    // One line and 40 pixels are enough to shrink to, so a long summary does not force the card
    // wide.
    return {40, fontMetrics().lineSpacing()};
}

void ClampedLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    int y = 0;
    // Leading means left or right by the layout direction; visualAlignment() turns it into the
    // actual side for the painter.
    const Qt::Alignment align = Qt::AlignLeading | Qt::AlignTop;
    for (const QString& line : linesFor(width())) {
        painter.drawText(QRect(0, y, width(), fontMetrics().lineSpacing()),
                         QStyle::visualAlignment(layoutDirection(), align).toInt(), line);
        y += fontMetrics().lineSpacing();
    }
}
