/*
 * Supplies the shared parts of the on-screen statements: fonts, colours, labels, bands, the header
 * and footer, and the paper in its scrolling area. The header and the paper follow their own
 * resize events, changing layout or inset at breakpoint::stacked, while restackStatementBoxes and
 * statementContentWidth let a view arrange its own boxes by width. The sizes in statementScroll,
 * _StatementPaper::insetFor and statementContentWidth describe one geometry and must agree. Most
 * widgets take their colours when built; the paper's sheet and border read the palette again at
 * each paint.
 */
#include "features/reports/statement_frame.h"

#include "base/localization/translate.h"
#include "base/user_names.h"
#include "print/pdf_fonts.h"
#include "print/statement_pdf.h"
#include "ui/theme/breakpoints.h"
#include "ui/theme/statement_colors.h"
#include "ui/theme/theme_colors.h"

#include <QDir>
#include <QFontDatabase>
#include <QGraphicsDropShadowEffect>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// Family names as the font database reports them; a name stays empty when its file could not be
// registered.
struct StatementFaces {
    QString inter;
    QString arabic;
};

// Registers the fonts on the first call and keeps the result for the life of the program, a failed
// load included. The first call must come after the application object exists, since the font
// database needs it.
const StatementFaces& faces()
{
    static const StatementFaces loaded = [] {
        StatementFaces found;
        const QDir folder(PdfFonts::assetFolder());
        // The loop goes on after the family name is found, because each file adds a weight:
        // without the bold and extra bold files, 700 and 800 would have no face of their own to
        // match.
        for (const char* file :
             {"fonts/Inter/Inter-Regular.otf", "fonts/Inter/Inter-Bold.otf", "fonts/Inter/Inter-ExtraBold.otf"}) {
            const int id = QFontDatabase::addApplicationFont(folder.filePath(QLatin1String(file)));
            if (id >= 0 && found.inter.isEmpty())
                found.inter = QFontDatabase::applicationFontFamilies(id).value(0);
        }
        const int arabic = QFontDatabase::addApplicationFont(folder.filePath(QLatin1String(PdfFonts::kFallbackPath)));
        if (arabic >= 0)
            found.arabic = QFontDatabase::applicationFontFamilies(arabic).value(0);
        return found;
    }();
    return loaded;
}

QString longDate(const QDate& date)
{
    return _pdfLongDate(date, [](const QString& key) { return kv::t(key); });
}

// Reads the period without checking it, so the caller has to make sure that it is set, as the
// header's constructor does.
QString fiscalYearText(const StatementBiz& biz)
{
    return kv::t(QStringLiteral("fiscalYear")) + QStringLiteral(": ") + longDate(biz.period->first.date()) + QStringLiteral(" - ")
        + longDate(biz.period->second.date());
}

void setFontSize(QLabel* label, double pixels, int weight)
{
    label->setFont(statementFont(pixels, weight));
}

} // namespace

QString statementFontFamily()
{
    return faces().inter;
}

QFont statementFont(double pixels, int weight)
{
    QFont font;
    QStringList families;
    if (!faces().inter.isEmpty())
        families << faces().inter;
    if (!faces().arabic.isEmpty())
        families << faces().arabic;
    if (!families.isEmpty())
        font.setFamilies(families);
    // Points at the logical 96 per inch, so that fractional pixel sizes survive.
    font.setPointSizeF(pixels * 72.0 / 96.0);
    font.setWeight(static_cast<QFont::Weight>(weight));
    return font;
}

_StatementPalette _StatementPalette::light()
{
    // The values are matched to the struct's fields by position. Nearly all are QColor, so a
    // swapped pair would still compile; a field added to the struct needs its value at the same
    // place here and in darkPalette.
    return {QColor::fromRgba(statementLight::bandGreen),
            QColor::fromRgba(statementLight::bandNavy),
            QColor::fromRgba(statementLight::bandRed),
            QColor(Qt::white),
            QColor::fromRgba(statementLight::accentGreen),
            QColor::fromRgba(statementLight::accentNavy),
            QColor::fromRgba(statementLight::tintGreen),
            QColor::fromRgba(statementLight::tintNavy),
            QColor::fromRgba(statementLight::tintRed),
            QColor::fromRgba(statementLight::accentRed),
            QColor::fromRgba(statementLight::tintWarn),
            QColor::fromRgba(statementLight::rule),
            QColor::fromRgba(statementLight::ink),
            QColor::fromRgba(statementLight::inkMuted),
            QColor::fromRgba(statementLight::rowAlt),
            QColor(Qt::white),
            false};
}

_StatementPalette _StatementPalette::darkPalette()
{
    return {QColor::fromRgba(statementDark::bandGreen),
            QColor::fromRgba(statementDark::bandNavy),
            QColor::fromRgba(statementDark::bandRed),
            QColor(Qt::white),
            QColor::fromRgba(statementDark::accentGreen),
            QColor::fromRgba(statementDark::accentNavy),
            QColor::fromRgba(statementDark::tintGreen),
            QColor::fromRgba(statementDark::tintNavy),
            QColor::fromRgba(statementDark::tintRed),
            QColor::fromRgba(statementDark::accentRed),
            QColor::fromRgba(statementDark::tintWarn),
            QColor::fromRgba(statementDark::rule),
            QColor::fromRgba(statementDark::ink),
            QColor::fromRgba(statementDark::inkMuted),
            QColor::fromRgba(statementDark::rowAlt),
            QColor::fromRgba(statementDark::paper),
            true};
}

// Whatever theme is not the dark one gets the light palette.
_StatementPalette _StatementPalette::of(const QWidget* widget)
{
    return ThemeColors::of(widget) == ThemeColors::dark() ? darkPalette() : light();
}

// Turns leading and trailing into a fixed left or right and marks it AlignAbsolute, which keeps
// QLabel from mirroring it again. Trailing in a right-to-left screen becomes absolute left. The
// direction is read at the moment of the call, so the result has to be worked out again if the
// direction changes.
Qt::Alignment statementAlignment(Qt::Alignment alignment)
{
    // A Latin name in a right-to-left screen still starts at the right: the side comes from the
    // screen's direction, not from the text's.
    const bool rtl = QGuiApplication::layoutDirection() == Qt::RightToLeft;
    // Qt gives leading and left the same value, and trailing and right too, so AlignAbsolute is
    // what tells a side that is already fixed. Such a side and a centred alignment pass through
    // unchanged.
    Qt::Alignment horizontal = alignment & Qt::AlignHorizontal_Mask;
    if (horizontal & Qt::AlignLeading && !(horizontal & Qt::AlignAbsolute))
        horizontal = Qt::AlignAbsolute | (rtl ? Qt::AlignRight : Qt::AlignLeft);
    else if (horizontal & Qt::AlignTrailing && !(horizontal & Qt::AlignAbsolute))
        horizontal = Qt::AlignAbsolute | (rtl ? Qt::AlignLeft : Qt::AlignRight);
    return horizontal | (alignment & Qt::AlignVertical_Mask);
}

// The label has no parent until the caller puts it in a layout. Its transparent background lets a
// band's or the paper's fill show through, and the text can be selected with the mouse for
// copying.
QLabel* statementLabel(const QString& text, double pixels, int weight, const QColor& colour, Qt::Alignment alignment)
{
    auto* label = new QLabel(text);
    setFontSize(label, pixels, weight);
    label->setAlignment(statementAlignment(alignment));
    label->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(colour.name()));
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

// The label takes the spare width, which pushes the value to the end. The bold switch affects the
// label alone, as the value is 700 either way; without a valueColor the value shares the label's
// colour.
QWidget* _stRowW(const QString& label, const QString& value, const QColor& color, bool bold, double size,
                 std::optional<QColor> valueColor)
{
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(10, 2, 10, 3);
    layout->setSpacing(8);
    layout->addWidget(statementLabel(label, size, bold ? 700 : 400, color), 1);
    layout->addWidget(statementLabel(value, size, 700, valueColor.value_or(color), Qt::AlignTrailing | Qt::AlignVCenter));
    return row;
}

// The outer widget exists for the gap of 3 above the band: as a margin of the band itself it would
// be filled with the background. The selector names the band because QLabel is a QFrame too, and a
// plain QFrame rule would reach the labels inside.
QWidget* _stSubtotalW(const QString& label, const QString& value, const QColor& background, const QColor& textColor)
{
    auto* outer = new QWidget;
    auto* margin = new QVBoxLayout(outer);
    margin->setContentsMargins(0, 3, 0, 0);
    auto* band = new QFrame;
    band->setObjectName(QStringLiteral("subtotalBand"));
    band->setStyleSheet(QStringLiteral("QFrame#subtotalBand { background: %1; }").arg(background.name()));
    auto* layout = new QHBoxLayout(band);
    layout->setContentsMargins(10, 5, 10, 5);
    layout->addWidget(statementLabel(label, 9.5, 700, textColor), 1);
    layout->addWidget(statementLabel(value, 9.5, 700, textColor, Qt::AlignTrailing | Qt::AlignVCenter));
    margin->addWidget(band);
    return outer;
}

// The layout takes over the child as the paper's own. The shadow is stronger on a dark theme, with
// an alpha of 77 against 15, and is chosen once, here.
_StatementPaper::_StatementPaper(QWidget* child, QWidget* parent)
    : QFrame(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(28, 28, 28, 28);
    layout->addWidget(child);
    const _StatementPalette palette = _StatementPalette::of(this);
    auto* shadow = new QGraphicsDropShadowEffect(this);
    shadow->setBlurRadius(14);
    shadow->setOffset(0, 4);
    shadow->setColor(QColor(0, 0, 0, palette.dark ? 77 : 15));
    setGraphicsEffect(shadow);
}

// The width is the paper's outer width, the same measure statementContentWidth passes to insetFor.
void _StatementPaper::applyWidth(int width)
{
    m_inset = insetFor(width);
    layout()->setContentsMargins(m_inset, m_inset, m_inset, m_inset);
}

void _StatementPaper::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    applyWidth(event->size().width());
}

// Replaces QFrame's own painting, so the border and the fill come from here alone. The half-pixel
// inset keeps the one-pixel border sharp and inside the widget.
void _StatementPaper::paintEvent(QPaintEvent*)
{
    const _StatementPalette palette = _StatementPalette::of(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(palette.rule, 1));
    p.setBrush(palette.paper);
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
}

// Builds the labels once; later width changes only restyle them. Without a biz the header shows
// the built-in name and no contact lines, and without a period m_fiscalYear stays null.
_StatementHeader::_StatementHeader(const std::optional<StatementBiz>& biz, const QString& title, const QString& subtitle,
                                   QWidget* parent)
    : QWidget(parent)
{
    const _StatementPalette palette = _StatementPalette::of(parent);
    m_layout = new QBoxLayout(QBoxLayout::LeftToRight, this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(12);

    auto* business = new QWidget;
    auto* businessRow = new QHBoxLayout(business);
    businessRow->setContentsMargins(0, 0, 0, 0);
    businessRow->setSpacing(12);
    // Image data that cannot be decoded is treated like a missing logo: m_logo stays null and the
    // details start at the edge. The full-size image is kept so that each later scaling starts
    // from it and not from an already reduced copy.
    if (biz && biz->logo && m_logoImage.loadFromData(*biz->logo)) {
        m_logo = new QLabel;
        m_logo->setAlignment(Qt::AlignCenter);
        businessRow->addWidget(m_logo, 0, Qt::AlignTop);
    }
    auto* details = new QVBoxLayout;
    details->setSpacing(2);
    const QString name = biz && !biz->name.isEmpty() ? biz->name : QStringLiteral("Kestrovan");
    m_name = statementLabel(name, 14, 700, palette.ink);
    details->addWidget(m_name);
    if (biz) {
        // An empty string marks a line to leave out. The phone number stands between the
        // characters U+2066 and U+2069, a left-to-right isolate, so that its digits and signs keep
        // their order within right-to-left text.
        const QStringList lines
            = {biz->address,
               biz->phone.isEmpty()
                   ? QString()
                   : kv::t(QStringLiteral("phone")) + QStringLiteral(": ") + QChar(0x2066) + biz->phone + QChar(0x2069),
               biz->email.isEmpty() ? QString() : kv::t(QStringLiteral("email")) + QStringLiteral(": ") + biz->email};
        for (const QString& line : lines) {
            if (line.isEmpty())
                continue;
            QLabel* label = statementLabel(line, 8.5, 400, palette.inkMuted);
            m_contacts.append(label);
            details->addWidget(label);
        }
    }
    details->addStretch();
    businessRow->addLayout(details, 1);

    auto* titleBlock = new QWidget;
    m_titleColumn = new QVBoxLayout(titleBlock);
    m_titleColumn->setContentsMargins(0, 0, 0, 0);
    m_titleColumn->setSpacing(0);
    m_title = statementLabel(title.toUpper(), 20, 700, palette.ink);
    m_subtitle = statementLabel(subtitle, 11, 700, palette.accentGreen);
    m_titleColumn->addWidget(m_title);
    m_titleColumn->addSpacing(3);
    m_titleColumn->addWidget(m_subtitle);
    if (biz && biz->period) {
        m_fiscalYear = statementLabel(fiscalYearText(*biz), 8.5, 400, palette.inkMuted);
        m_titleColumn->addSpacing(4);
        m_titleColumn->addWidget(m_fiscalYear);
    }
    // The order matters: restyle finds the title block as item 1 of this layout.
    m_layout->addWidget(business, 1);
    m_layout->addWidget(titleBlock);
    // Starts in the wide form until the first resize event brings the real width. It has to come
    // last, as restyle uses the labels and both layout items without checking most of them.
    applyWidth(600);
}

// The logo is scaled when the form changes or when it has no pixmap yet, so going from 600 to 700
// wide leaves it alone. The comparison needs the old m_stacked, which is why that is assigned
// afterwards. A logo of 200 by 100 becomes 52 by 26 in the wide form.
void _StatementHeader::applyWidth(int width)
{
    const bool stacked = width < breakpoint::stacked;
    if (m_logo && (stacked != m_stacked || m_logo->pixmap().isNull())) {
        const int side = stacked ? 40 : 52;
        m_logo->setFixedSize(side, side);
        m_logo->setPixmap(m_logoImage.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    }
    m_stacked = stacked;
    restyle();
}

void _StatementHeader::restyle()
{
    m_layout->setDirection(m_stacked ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
    m_layout->setSpacing(m_stacked ? 10 : 12);
    const Qt::Alignment along = m_stacked ? Qt::AlignLeading : Qt::AlignTrailing;
    // The layout mirrors leading and trailing by itself, so the plain flags are enough here; the
    // labels below need statementAlignment because QLabel would go by the text's direction.
    m_layout->setAlignment(m_layout->itemAt(1)->widget(), (m_stacked ? Qt::AlignLeading : Qt::AlignTrailing) | Qt::AlignTop);
    m_name->setFont(statementFont(m_stacked ? 12.5 : 14, 700));
    m_title->setFont(statementFont(m_stacked ? 15 : 20, 700));
    m_subtitle->setFont(statementFont(m_stacked ? 10 : 11, 700));
    // m_fiscalYear is null without a period, hence the check in the loop.
    for (QLabel* label : {m_title, m_subtitle, m_fiscalYear}) {
        if (label)
            label->setAlignment(statementAlignment(along | Qt::AlignVCenter));
    }
}

// Works only when the width crosses the breakpoint, which spares restyling the labels at every
// step of a drag.
void _StatementHeader::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if ((event->size().width() < breakpoint::stacked) != m_stacked)
        applyWidth(event->size().width());
}

QString _StatementHeader::businessName() const
{
    return m_name->text();
}

// The texts come as displayed, so the phone line includes its translated caption and the two
// invisible isolate characters.
QStringList _StatementHeader::contactLines() const
{
    QStringList lines;
    for (const QLabel* label : m_contacts)
        lines << label->text();
    return lines;
}

QString _StatementHeader::fiscalYearLine() const
{
    return m_fiscalYear ? m_fiscalYear->text() : QString();
}

// The time is taken from the argument and written into the label once; it does not advance while
// the statement stays open.
_StatementFooter::_StatementFooter(const std::optional<StatementBiz>& biz, const QString& currencyCode, const QDateTime& now,
                                   QWidget* parent)
    : QWidget(parent)
{
    const _StatementPalette palette = _StatementPalette::of(parent);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 10, 0, 0);
    column->setSpacing(6);
    auto* rule = new QFrame;
    rule->setFixedHeight(1);
    rule->setStyleSheet(QStringLiteral("background: %1;").arg(palette.rule.name()));
    column->addWidget(rule);
    const QString prepared = biz && !biz->preparedBy.isEmpty()
        ? kv::t(QStringLiteral("preparedBy")) + QStringLiteral(": ") + shownUserName(biz->preparedBy)
        : QString();
    const QString date = kv::t(QStringLiteral("date")) + QStringLiteral(": ") + longDate(now.date()) + QLatin1Char(' ')
        + now.time().toString(QStringLiteral("HH:mm"));
    const QString amounts = kv::t(QStringLiteral("allAmountsIn"), {{QStringLiteral("code"), currencyCode}});
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    // There are three cells even without a preparer: the empty first one holds its share of the
    // width, so the date stays in the middle. texts() returns them in this order, with an empty
    // first entry in that case.
    m_cells
        = {statementLabel(prepared, 8, 400, palette.inkMuted), statementLabel(date, 8, 400, palette.inkMuted, Qt::AlignCenter),
           statementLabel(amounts, 8, 400, palette.inkMuted, Qt::AlignTrailing | Qt::AlignVCenter)};
    for (QLabel* cell : m_cells)
        row->addWidget(cell, 1);
    column->addLayout(row);
}

QStringList _StatementFooter::texts() const
{
    QStringList texts;
    for (const QLabel* cell : m_cells)
        texts << cell->text();
    return texts;
}

// Takes its colour from the theme's text colour and not from the statement palette.
_SectionTitle::_SectionTitle(const QString& text, QWidget* parent)
    : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_label = new QLabel(text);
    QFont font = statementFont(16, 800);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0.2);
    m_label->setFont(font);
    m_label->setStyleSheet(QStringLiteral("color: %1;").arg(ThemeColors::of(parent).text.name()));
    layout->addWidget(m_label);
}

QString _SectionTitle::text() const
{
    return m_label->text();
}

QString statementLongDate(const QDate& date)
{
    return longDate(date);
}

// The returned area has no parent and owns the paper through its holder. Because the holder is
// resized with the viewport, the paper receives the resize events that set its inset.
QWidget* statementScroll(_StatementPaper* paper)
{
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->viewport()->setBackgroundRole(QPalette::Window);
    auto* holder = new QWidget;
    holder->setBackgroundRole(QPalette::Window);
    holder->setAutoFillBackground(true);
    auto* row = new QHBoxLayout(holder);
    row->setContentsMargins(20, 20, 20, 20);
    paper->setMaximumWidth(1100);
    auto* column = new QVBoxLayout;
    column->addWidget(paper);
    // Takes the spare height, so a short statement keeps its own height at the top instead of
    // being stretched.
    column->addStretch();
    row->addStretch();
    // With 100 against 0 the paper gets the width first; once it reaches its maximum, the
    // stretches on both sides share the rest. In a view 1300 wide, 1260 remain inside the margins
    // and 80 stay free on each side.
    row->addLayout(column, 100);
    row->addStretch();
    scroll->setWidget(holder);
    return scroll;
}

// The frame owns the layout handed back through the last parameter, and the caller fills it. The
// name becomes part of a style sheet selector, so it has to be a valid identifier there.
QFrame* statementBand(const QString& name, const QColor& fill, int horizontal, int vertical, QHBoxLayout*& layout)
{
    auto* frame = new QFrame;
    frame->setObjectName(name);
    frame->setStyleSheet(QStringLiteral("QFrame#%1 { background: %2; }").arg(name, fill.name()));
    layout = new QHBoxLayout(frame);
    layout->setContentsMargins(horizontal, vertical, horizontal, vertical);
    layout->setSpacing(8);
    return frame;
}

bool restackStatementBoxes(const QList<QBoxLayout*>& rows, bool oneRow, bool alignTop, QWidget* paper)
{
    const QBoxLayout::Direction direction = oneRow ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom;
    // The first row's direction stands for all of them, so the rows passed together must be
    // switched together. Returning early also keeps repeated calls at the same form from causing a
    // new layout.
    if (rows.isEmpty() || rows.first()->direction() == direction)
        return false;
    for (QBoxLayout* boxes : rows) {
        boxes->setDirection(direction);
        // Stacked, each box keeps its own height.
        for (int i = 0; i < boxes->count(); ++i) {
            // Side by side, equal stretches divide the width evenly among the boxes.
            boxes->setStretch(i, oneRow ? 1 : 0);
            if (QLayoutItem* item = boxes->itemAt(i); item && alignTop)
                item->setAlignment(oneRow ? Qt::AlignTop : Qt::Alignment());
        }
        boxes->invalidate();
    }
    // The paper is measured again for the new layout.
    paper->layout()->invalidate();
    // Tells the layout around the paper that its size hint has changed. The paper must have a
    // layout of its own, as the line above uses it unchecked.
    paper->updateGeometry();
    return true;
}

// The 40 is the margin of 20 on both sides in statementScroll, and 1100 the maximum width set
// there. A view of 1300 gives a paper of 1100 and, with an inset of 28, a content width of 1044; a
// view of 1000 gives 960 and 904.
int statementContentWidth(int viewWidth)
{
    const int paperWidth = std::min(1100, viewWidth - 40);
    return paperWidth - 2 * _StatementPaper::insetFor(paperWidth);
}
