/*
 * Draws the ledger statement of one account, either as a strip of balance chips or as a panel with
 * toolbar, currency filter, summary tiles and a table of rows. What is shown comes from m_state: a
 * user action changes the state, reload() reads from the database, rebuild() replaces the whole
 * content widget, and startAggregates() then fetches the sums in the background, which leads to
 * one more rebuild. A live query calls the same reload() when the ledger tables change. Reading
 * older rows is the one path that adds to the table in place. The free functions build cells, rows
 * and detail tables, and the card's methods arrange them and look after the scroll position. The
 * database, the sign-in, the sums and the dialogs come through m_env and may be left unset.
 */
#include "ui/widgets/currency_ledger_card.h"

#include "base/localization/translate.h"
#include "base/log.h"
#include "database/app_database.h"
#include "platform/router/router.h"
#include "session/app_state.h"
#include "session/background_reader.h"
#include "session/router_provider.h"
#include "ui/theme/theme_colors.h"
#include "ui/widgets/account_statement_print.h"
#include "ui/widgets/date_range_dialog.h"
#include "ui/widgets/elided_label.h"
#include "ui/widgets/horizontal_scroll_area.h"
#include "ui/widgets/line_icons.h"
#include "ui/widgets/tap_frame.h"
#include "ui/widgets/wrap_row.h"

#include <QApplication>
#include <QEvent>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Kept as plain QRgb values and turned into a QColor where they are used: green for credit figures
// and the paid badge, amber for the brought-forward rows.
constexpr QRgb green = hue::green600;
constexpr QRgb amber = tone::warning;
// Heights of a row's main line and of one line in a detail table. The row widget around them has
// no fixed height, so it grows by the detail tables added under its main line.
constexpr int bodyRowHeight = 30;
constexpr int detailLineHeight = 22;

QString ledgerTr(const QString& key)
{
    return kv::t(key);
}

// The same lookup as ledgerTr, wrapped as a callable for the state methods and label helpers that
// take the translation as a parameter.
LedgerTranslate translator()
{
    return [](const QString& key) { return kv::t(key); };
}

// fromRgba keeps the alpha part of the value, which the QColor constructor taking a QRgb would
// drop.
QColor accent()
{
    return QColor::fromRgba(accentColor);
}

// The number passed in is not the final point size: it is scaled by 0.75, so 12 gives a 9 point
// font and 10.5 gives 7.875. The font comes in by value, so the caller's own font stays as it was.
QFont sized(QFont font, double points, QFont::Weight weight = QFont::Normal)
{
    font.setPointSizeF(points * 0.75);
    font.setWeight(weight);
    return font;
}

// A fixed-width font gives each digit the same width, so figures line up from row to row.
QFont mono(double points, QFont::Weight weight = QFont::Normal)
{
    return sized(QFontDatabase::systemFont(QFontDatabase::FixedFont), points, weight);
}

// HexArgb writes the alpha too, so a translucent colour survives the style sheet. The rule has no
// selector, which makes Qt apply it to the widget and its children; use it on labels and other
// widgets without children of their own.
QString colourSheet(const QColor& colour)
{
    return QStringLiteral("color: %1;").arg(colour.name(QColor::HexArgb));
}

// A small line icon drawn in one colour; the shapes are ours.
QIcon drawnIcon(const QColor& colour, int size, const std::function<void(QPainter&, double)>& draw)
{
    // The pixmap has twice the wanted size in each direction and is painted in real pixels. For
    // size 14 that is 28 by 28, with a pen 14 / 6 = 2.33 pixels wide, which shows as about 1.17
    // once the ratio is set below.
    QPixmap pixmap(size * 2, size * 2);
    // A new QPixmap starts with undefined content, so it has to be cleared before anything is
    // drawn on it.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(colour, size / 6.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // The callback receives the side length in real pixels and places its points as fractions of
    // it, so one shape serves every size.
    draw(painter, size * 2.0);
    // Painting has to end before the pixmap is changed and copied into the icon. The ratio is set
    // after the drawing, because set earlier it would scale the painter's coordinates and the
    // shape would come out twice too large.
    painter.end();
    pixmap.setDevicePixelRatio(2.0);
    return QIcon(pixmap);
}

// The outlines have no fill, so the lower sheet, from 0.6 to 0.9 of the height, shows across the
// bottom edge of the body, which ends at 0.7.
QIcon printerIcon(const QColor& c, int size = 14)
{
    return drawnIcon(c, size, [](QPainter& p, double s) {
        p.drawRect(QRectF(s * 0.28, s * 0.1, s * 0.44, s * 0.25));
        p.drawRoundedRect(QRectF(s * 0.1, s * 0.35, s * 0.8, s * 0.35), s * 0.06, s * 0.06);
        p.drawRect(QRectF(s * 0.28, s * 0.6, s * 0.44, s * 0.3));
    });
}

QIcon listIcon(const QColor& c, int size = 14)
{
    return drawnIcon(c, size, [](QPainter& p, double s) {
        for (double y : {0.25, 0.5, 0.75})
            p.drawLine(QPointF(s * 0.15, s * y), QPointF(s * 0.85, s * y));
    });
}

// The path goes down the right side and back along the bottom, where the heights 0.9 and 0.8 take
// turns and give the jagged lower edge.
QIcon receiptIcon(const QColor& c, int size = 14)
{
    return drawnIcon(c, size, [](QPainter& p, double s) {
        QPainterPath path;
        path.moveTo(s * 0.2, s * 0.1);
        path.lineTo(s * 0.8, s * 0.1);
        path.lineTo(s * 0.8, s * 0.9);
        path.lineTo(s * 0.65, s * 0.8);
        path.lineTo(s * 0.5, s * 0.9);
        path.lineTo(s * 0.35, s * 0.8);
        path.lineTo(s * 0.2, s * 0.9);
        path.closeSubpath();
        p.drawPath(path);
        p.drawLine(QPointF(s * 0.35, s * 0.35), QPointF(s * 0.65, s * 0.35));
        p.drawLine(QPointF(s * 0.35, s * 0.55), QPointF(s * 0.65, s * 0.55));
    });
}

// The frame is left open at its top right corner, where the arrow passes through.
QIcon openInNewIcon(const QColor& c, int size = 12)
{
    return drawnIcon(c, size, [](QPainter& p, double s) {
        p.drawPolyline(QPolygonF({QPointF(s * 0.45, s * 0.15), QPointF(s * 0.15, s * 0.15), QPointF(s * 0.15, s * 0.85),
                                  QPointF(s * 0.85, s * 0.85), QPointF(s * 0.85, s * 0.55)}));
        p.drawLine(QPointF(s * 0.5, s * 0.5), QPointF(s * 0.88, s * 0.12));
        p.drawPolyline(QPolygonF({QPointF(s * 0.6, s * 0.12), QPointF(s * 0.88, s * 0.12), QPointF(s * 0.88, s * 0.4)}));
    });
}

QIcon historyIcon(const QColor& c, int size = 14)
{
    return drawnIcon(c, size, [](QPainter& p, double s) {
        // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock. The
        // arc starts at 100 degrees and sweeps 300, ending at 40, which leaves a gap of 60 degrees
        // at the upper right.
        p.drawArc(QRectF(s * 0.12, s * 0.12, s * 0.76, s * 0.76), 100 * 16, 300 * 16);
        p.drawLine(QPointF(s * 0.5, s * 0.3), QPointF(s * 0.5, s * 0.52));
        p.drawLine(QPointF(s * 0.5, s * 0.52), QPointF(s * 0.66, s * 0.62));
    });
}

// The fixed size keeps the icon from being stretched or squeezed by the row it stands in, so the
// text beside it is what gives way.
QLabel* iconLabel(const QIcon& icon, int size, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setPixmap(icon.pixmap(size, size));
    label->setFixedSize(size, size);
    return label;
}

// One line of text with an ellipsis, in a colour, size and weight.
ElidedLabel* ledgerText(const QString& text, const QColor& colour, double size, QFont::Weight weight, bool underline = false)
{
    // Made without a parent: the layout it is added to places it under a widget, which then owns
    // it. The same holds for the other cell builders here.
    auto* label = new ElidedLabel(text);
    QFont font = sized(label->font(), size, weight);
    font.setUnderline(underline);
    label->setFont(font);
    label->setStyleSheet(colourSheet(colour));
    // A date or a Latin text in a right-to-left row still starts at the row's reading side.
    const bool rtl = QApplication::layoutDirection() == Qt::RightToLeft;
    // AlignAbsolute tells Qt not to mirror the flag again. Without it, AlignRight in a
    // right-to-left layout would be turned back to the left side.
    label->setAlignment((rtl ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignAbsolute | Qt::AlignVCenter);
    // A default name for finding the label; expenseDetailLine replaces it with its own.
    label->setObjectName(QStringLiteral("ledgerText"));
    return label;
}

// A muted monospaced figure read left to right, at the trailing edge of the reading direction.
QWidget* ledgerNumber(const QString& text, const ThemeColors& colours, double size, QFont::Weight weight)
{
    auto* cell = new QWidget;
    auto* layout = new QHBoxLayout(cell);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* label = new ElidedLabel(text);
    label->setObjectName(QStringLiteral("ledgerNumber"));
    label->setFont(mono(size, weight));
    label->setStyleSheet(colourSheet(colours.muted));
    // Only the label is forced left to right. The cell keeps the direction of the application, so
    // the stretch added first pushes the figure to the right in a left-to-right layout and to the
    // left in a right-to-left one.
    label->setLayoutDirection(Qt::LeftToRight);
    layout->addStretch(1);
    layout->addWidget(label);
    return cell;
}

// An amount: the symbol and the figure as one strip read left to right, pushed to the trailing
// edge of the reading direction; without a value its placeholder.
QWidget* ledgerAmount(std::optional<double> value, const QString& symbol, const QColor& colour, QFont::Weight weight, double size,
                      const ThemeColors& colours)
{
    auto* cell = new QWidget;
    cell->setObjectName(QStringLiteral("ledgerAmount"));
    auto* layout = new QHBoxLayout(cell);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The stretch comes first and the layout follows the reading direction, so what is added after
    // it ends up at the trailing edge, be it the dash or the amount.
    layout->addStretch(1);
    // Zero is a value and is drawn as a figure; only a missing value gives the dash. The entry
    // rows build on this: a credit passes no value for the debit column, and a debit passes none
    // for the credit column.
    if (!value) {
        auto* dash = new QLabel(QStringLiteral("—"));
        dash->setObjectName(QStringLiteral("ledgerPlaceholder"));
        dash->setFont(sized(dash->font(), size));
        dash->setStyleSheet(colourSheet(colours.muted));
        layout->addWidget(dash);
        return cell;
    }
    auto* strip = new QWidget;
    strip->setObjectName(QStringLiteral("ledgerAmountStrip"));
    // Fixed to left to right so that the symbol stays in front of the figure in a right-to-left
    // layout too, while the cell around the strip still follows the application.
    strip->setLayoutDirection(Qt::LeftToRight);
    auto* stripLayout = new QHBoxLayout(strip);
    stripLayout->setContentsMargins(0, 0, 0, 0);
    stripLayout->setSpacing(3);
    // Without a symbol no label is made, so the strip has no empty label and no spacing before the
    // figure.
    if (!symbol.isEmpty()) {
        auto* mark = new QLabel(symbol);
        mark->setObjectName(QStringLiteral("ledgerSymbol"));
        mark->setFont(sized(mark->font(), size - 1, QFont::Medium));
        mark->setStyleSheet(colourSheet(colours.muted));
        // The symbol is the part that is limited, at 44 pixels, so a long one cannot take the room
        // the figure needs.
        mark->setMaximumWidth(44);
        stripLayout->addWidget(mark);
    }
    // The figure keeps its whole width: a cut amount would read as another number.
    auto* figure = new QLabel(fmtMoney(*value));
    figure->setObjectName(QStringLiteral("ledgerFigure"));
    figure->setFont(mono(size, weight));
    figure->setStyleSheet(colourSheet(colour));
    figure->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    stripLayout->addWidget(figure);
    layout->addWidget(strip);
    return cell;
}

// One entry of a grid row. ledgerRow puts the content into its layout, so the row widget owns it
// from then on; span says how many of the six columns it covers.
struct Cell {
    QWidget* content = nullptr; // none: an empty cell
    int span = 1;
};

// A row of the grid: each cell takes its columns' share of the width.
QWidget* ledgerRow(const std::vector<Cell>& cells, int height, int margin = 10)
{
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("ledgerRowCells"));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(margin, 0, margin, 0);
    layout->setSpacing(0);
    // Counts on across the cells and does not start again for each. With spans 2, 1, 1, 1, 1 the
    // first cell adds up the flex of columns 0 and 1, the second takes column 2, and so on.
    int column = 0;
    for (const Cell& cell : cells) {
        int flex = 0;
        // A span below 1 counts as 1. The loop below stops after the sixth column, so a span that
        // reaches further adds nothing and a cell past the end gets a flex of 0.
        const int span = std::max(1, cell.span);
        for (int i = 0; i < span && column < 6; ++i, ++column)
            flex += kLedgerCols[column].flex;
        // An empty cell still needs a widget in the layout; left out, its columns would give up
        // their share and the cells after it would no longer stand under their headings.
        QWidget* content = cell.content ? cell.content : new QWidget;
        content->setMinimumWidth(0);
        // With the Ignored policy and no minimum width, the text inside a cell has no say in its
        // width. The flex values alone decide, which is what lines up the columns of rows that are
        // laid out separately.
        content->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        layout->addWidget(content, flex);
    }
    // A height of 0 or less leaves the row at its natural height.
    if (height > 0)
        row->setFixedHeight(height);
    return row;
}

// A body row: its background, bottom border and, when it links somewhere, the tap.
class LedgerRowWidget : public QFrame {
public:
    // An empty link makes the row inert: no hand cursor and no navigation on release. The
    // brought-forward rows are made that way, with an empty callback as well.
    LedgerRowWidget(QString link, std::function<void(const QString&)> navigate, QWidget* parent = nullptr)
        : QFrame(parent)
        , m_link(std::move(link))
        , m_navigate(std::move(navigate))
    {
        setObjectName(QStringLiteral("ledgerRow"));
        // Puts the target on the widget as a dynamic property, so it can be read from outside
        // without knowing this class.
        setProperty("link", m_link);
        if (!m_link.isEmpty())
            setCursor(Qt::PointingHandCursor);
    }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        // Both conditions are settled before the base class handles the event.
        const bool tapped = releasedInside(this, event) && !m_link.isEmpty();
        // The base handler runs before the tap is carried out, so nothing here touches the row
        // once the navigation has begun.
        QFrame::mouseReleaseEvent(event);
        if (tapped)
            runTapCopy(m_navigate, m_link);
    }

private:
    QString m_link;
    std::function<void(const QString&)> m_navigate;
};

QString headingSheet(const ThemeColors& colours)
{
    return colourSheet(colours.muted);
}

// end is true for the headings over figure columns. AlignTrailing is mirrored by Qt in a
// right-to-left layout, so such a heading stays on the same side as the amounts below it, which
// ledgerAmount pushes to the trailing edge.
QLabel* detailHeading(const QString& text, const ThemeColors& colours, bool end)
{
    auto* label = new QLabel(text);
    QFont font = sized(label->font(), 9.5, QFont::Bold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0.3);
    label->setFont(font);
    label->setStyleSheet(headingSheet(colours));
    label->setWordWrap(true);
    label->setAlignment((end ? Qt::AlignTrailing : Qt::AlignLeading) | Qt::AlignVCenter);
    return label;
}

// Stacks finished lines in a frame and takes them over through its layout. The style is addressed
// to the frame's object name, so the lines inside do not get the background and the borders as
// well.
QWidget* detailShell(const std::vector<QWidget*>& lines, const ThemeColors& colours)
{
    auto* shell = new QFrame;
    shell->setObjectName(QStringLiteral("ledgerDetailShell"));
    shell->setStyleSheet(
        QStringLiteral("#ledgerDetailShell { background: %1; border-top: 1px solid %2; border-bottom: 1px solid %2; }")
            .arg(colours.background.name(), colours.border.name()));
    auto* layout = new QVBoxLayout(shell);
    layout->setContentsMargins(0, 4, 0, 4);
    layout->setSpacing(0);
    for (QWidget* line : lines)
        layout->addWidget(line);
    return shell;
}

QWidget* itemsDetailTable(const std::vector<LedgerItemLine>& items, const QString& symbol, const ThemeColors& colours)
{
    // The spans add up to the six columns of the main table: the item lies under date and
    // description, the quantity under module, the price under debit and the total under credit,
    // with the balance column left empty. Heading and lines must use the same spans to stay
    // aligned.
    std::vector<QWidget*> lines;
    lines.push_back(ledgerRow({{detailHeading(ledgerTr(QStringLiteral("item")), colours, false), 2},
                               {detailHeading(ledgerTr(QStringLiteral("qty")), colours, true), 1},
                               {detailHeading(ledgerTr(QStringLiteral("price")), colours, true), 1},
                               {detailHeading(ledgerTr(QStringLiteral("total")), colours, true), 1},
                               {nullptr, 1}},
                              detailLineHeight));
    for (const LedgerItemLine& item : items) {
        QWidget* line = ledgerRow({{ledgerText(item.name, colours.text, 10.5, QFont::Normal), 2},
                                   {ledgerNumber(qtyWithUnit(item.unit, item.qty), colours, 10.5, QFont::Normal), 1},
                                   {ledgerAmount(item.price, symbol, colours.muted, QFont::Medium, 10.5, colours), 1},
                                   {ledgerAmount(item.total, symbol, colours.text, QFont::DemiBold, 10.5, colours), 1},
                                   {nullptr, 1}},
                                  detailLineHeight);
        // Replaces the general name set by ledgerRow, so item lines can be told from other rows.
        line->setObjectName(QStringLiteral("ledgerItemLine"));
        lines.push_back(line);
    }
    return detailShell(lines, colours);
}

QWidget* journalLinesDetailTable(const std::vector<LedgerJournalLine>& journal, const QString& symbol, const ThemeColors& colours)
{
    // The account text covers the first three columns, which puts the debit and credit of each
    // line right under the debit and credit columns of the main table.
    std::vector<QWidget*> lines;
    lines.push_back(ledgerRow({{detailHeading(ledgerTr(QStringLiteral("accountName")), colours, false), 3},
                               {detailHeading(ledgerTr(QStringLiteral("debit")), colours, true), 1},
                               {detailHeading(ledgerTr(QStringLiteral("accountingCredit")), colours, true), 1},
                               {nullptr, 1}},
                              detailLineHeight));
    for (const LedgerJournalLine& entry : journal) {
        const QString text = ledgerJournalLineText(translator(), entry);
        // Only a side above zero is shown as an amount. A line with debit 50 and credit 0 shows 50
        // in the debit column and the dash in the credit column, not a figure of zero.
        QWidget* line = ledgerRow({{ledgerText(text, colours.text, 10.5, QFont::Normal), 3},
                                   {ledgerAmount(entry.debit > 0 ? std::optional(entry.debit) : std::nullopt, symbol,
                                                 colours.danger, QFont::DemiBold, 10.5, colours),
                                    1},
                                   {ledgerAmount(entry.credit > 0 ? std::optional(entry.credit) : std::nullopt, symbol,
                                                 QColor::fromRgba(green), QFont::DemiBold, 10.5, colours),
                                    1},
                                   {nullptr, 1}},
                                  detailLineHeight);
        line->setObjectName(QStringLiteral("ledgerJournalLine"));
        lines.push_back(line);
    }
    return detailShell(lines, colours);
}

QWidget* expenseDetailLine(const LedgerExpenseDetail& detail, const ThemeColors& colours)
{
    // The category is there in any case; reference, employee and notes join only when they are set
    // and not empty. An expense with notes alone gives two parts with one separator between them.
    QStringList parts{ledgerTr(QStringLiteral("category")) + QStringLiteral(": ") + detail.category};
    if (detail.referenceNo && !detail.referenceNo->isEmpty())
        parts << ledgerTr(QStringLiteral("reference")) + QStringLiteral(": ") + *detail.referenceNo;
    if (detail.employee && !detail.employee->isEmpty())
        parts << ledgerTr(QStringLiteral("employee")) + QStringLiteral(": ") + *detail.employee;
    if (detail.notes && !detail.notes->isEmpty())
        parts << ledgerTr(QStringLiteral("notes")) + QStringLiteral(": ") + *detail.notes;
    // All parts share one label, so when the room runs out the line is shortened as a whole
    // instead of wrapping.
    auto* label = ledgerText(parts.join(QStringLiteral("  ·  ")), colours.muted, 10.5, QFont::Normal);
    label->setObjectName(QStringLiteral("ledgerExpenseLine"));
    label->setContentsMargins(10, 2, 10, 2);
    return detailShell({label}, colours);
}

QToolButton* toolbarIconButton(const QIcon& icon, const QString& tooltip, bool active)
{
    auto* button = new QToolButton;
    button->setIcon(icon);
    button->setIconSize(QSize(14, 14));
    button->setFixedSize(26, 26);
    button->setToolTip(tooltip);
    // An auto-raised button shows its frame only under the mouse. An active one keeps its frame at
    // all times and also gets the accent border and a tint with alpha 31 of 255, about 12 percent.
    button->setAutoRaise(!active);
    if (active)
        button->setStyleSheet(QStringLiteral("QToolButton { border: 1px solid %1; background: %2; border-radius: 4px; }")
                                  .arg(accent().name(), QColor(16, 185, 129, 31).name(QColor::HexArgb)));
    return button;
}

} // namespace

// Binds the card to the running application. The database and the router are looked up at each
// call and not captured here, so the environment itself holds neither of them.
CurrencyLedgerCardEnvironment CurrencyLedgerCardEnvironment::application()
{
    CurrencyLedgerCardEnvironment env;
    env.database = [] { return dbProvider().get(); };
    env.signedIn = applicationSignIn();
    env.navigate = [](const QString& location) { routerProvider().go(location); };
    env.pickDateRange = [](QWidget* context, std::optional<QDateTime> from, std::optional<QDateTime> to) {
        return showAppDateRangeDialog(context, from, to);
    };
    // The dialog gets the card's own state, so it starts from the filters and rows the card has at
    // that moment.
    env.openPrint = [](QWidget* context, const CurrencyLedgerCardState& state) {
        openAccountStatementPrintDialog(context, state, receiptIcon(ThemeColors::of(context).text));
    };
    env.runAggregates = [](QObject* context, std::function<LedgerStatementAggregates(AppDatabase&)> work,
                           std::function<void(LedgerStatementAggregates)> done) {
        // Each card keeps one reader for its sums, found again by its object name among the direct
        // children, so repeated reloads reuse it and do not pile up objects. As a child of the
        // card it is deleted along with it.
        auto* job = context->findChild<BackgroundReader*>(QStringLiteral("ledgerAggregates"), Qt::FindDirectChildrenOnly);
        if (!job) {
            job = new BackgroundReader(context);
            job->setObjectName(QStringLiteral("ledgerAggregates"));
        }
        // A failed sum counts as none: the card shows no message for it.
        job->start(std::move(work), std::move(done),
                   [](const QString& error) { logWarning("Ledger", QStringLiteral("statement sums failed: ") + error); });
    };
    return env;
}

// Hands everything on to the constructor below with the application's environment; the other one
// lets the caller supply the environment.
CurrencyLedgerCard::CurrencyLedgerCard(QString accountType, QString accountId, CurrencyLedgerCardMode mode, bool showDateFilter,
                                       bool showCurrencyFilter, bool showDetailToggle, bool showPrint,
                                       std::optional<FiscalYearView> fiscalYearView, QWidget* parent)
    : CurrencyLedgerCard(CurrencyLedgerCardEnvironment::application(), std::move(accountType), std::move(accountId), mode,
                         showDateFilter, showCurrencyFilter, showDetailToggle, showPrint, std::move(fiscalYearView), parent)
{
}

CurrencyLedgerCard::CurrencyLedgerCard(CurrencyLedgerCardEnvironment env, QString accountType, QString accountId,
                                       CurrencyLedgerCardMode mode, bool showDateFilter, bool showCurrencyFilter,
                                       bool showDetailToggle, bool showPrint, std::optional<FiscalYearView> fiscalYearView,
                                       QWidget* parent)
    : QFrame(parent)
    , m_env(std::move(env))
    , m_state(std::move(accountType), std::move(accountId), mode, std::move(fiscalYearView))
    , m_showDateFilter(showDateFilter)
    , m_showCurrencyFilter(showCurrencyFilter)
    , m_showDetailToggle(showDetailToggle)
    , m_showPrint(showPrint)
    , m_alive(std::make_shared<bool>(true))
{
    // buildPanel addresses the background and border to this name, so both have to change
    // together.
    setObjectName(QStringLiteral("currencyLedgerCard"));
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    if (const auto db = m_env.database ? m_env.database() : nullptr) {
        // What the card shows follows these tables; the live query runs once now.
        m_watch = db->addLiveQuery({QStringLiteral("currency_ledger_entries"), QStringLiteral("currency_running_balances"),
                                    QStringLiteral("currencies")},
                                   [this] { reload(); });
    } else {
        // Without a database there is no live query and so no first reload; the card has to draw
        // itself once from its initial state.
        rebuild();
    }
}

CurrencyLedgerCard::~CurrencyLedgerCard()
{
    *m_alive = false;
    // The query's callback captures this, so it must be cancelled before the card is gone.
    if (m_watch)
        m_watch->cancel();
}

// The state is changed first and read afterwards, because reload works from whatever the state
// holds at that point. The filter and toggle handlers further down keep the same order.
void CurrencyLedgerCard::setFiscalYearView(std::optional<FiscalYearView> view)
{
    m_state.setFiscalYearView(std::move(view));
    reload();
}

// Reads the statement for the current state, draws it, then asks for the sums. The rows are on
// screen before the sums arrive, and the card is drawn a second time when they do.
void CurrencyLedgerCard::reload()
{
    const auto db = m_env.database ? m_env.database() : nullptr;
    // A call that arrives while a read is running is dropped, so two reads never work on m_state
    // inside one another. Without a database the content stays as it is.
    if (!db || m_reloading)
        return;
    m_reloading = true;
    try {
        // The sign-in is asked for again at each reload. When nobody is signed in the state is
        // told to forget, and the rebuild below then draws what is left of it.
        if (const std::optional<SignedIn> reader = m_env.signedIn ? m_env.signedIn() : std::nullopt)
            m_state.reload(*db, *reader, m_env.pageSize, m_env.walkThreshold);
        else
            m_state.forget();
    } catch (const std::exception& error) {
        // A read that fails counts as empty: the card shows what it has and no message.
        logWarning("Ledger", QStringLiteral("statement read failed: ") + QString::fromUtf8(error.what()));
    }
    // Reached after a caught failure too. If the flag stayed set, each later reload would return
    // at the check above and the card would stop updating.
    m_reloading = false;
    rebuild();
    startAggregates();
}

void CurrencyLedgerCard::startAggregates()
{
    // Without a source there is nothing to sum, and without a runner the card stays with the rows
    // it has read.
    if (!m_state.source() || !m_env.runAggregates)
        return;
    // The work gets its own copy of the source. It runs apart from the card, so it must not read
    // m_state, which another reload may change in the meantime.
    const LedgerStatementSource source = *m_state.source();
    // The result can arrive after the card is gone. The weak pointer expires when the card lets go
    // of m_alive, and the QPointer turns null when the object is destroyed; the callback checks
    // both before it touches anything.
    std::weak_ptr<bool> alive = m_alive;
    QPointer<CurrencyLedgerCard> self(this);
    m_env.runAggregates(
        this, [source](AppDatabase& db) { return source.aggregates(db); },
        [self, alive](LedgerStatementAggregates aggregates) {
            if (alive.expired() || !self)
                return;
            // Only the sums are handed to the state. No new read is started, so this path cannot
            // lead back to startAggregates and go round in a circle.
            self->m_state.applyAggregates(std::move(aggregates));
            // The sums fill the tiles and the brought-forward rows; the rows read stay.
            self->rebuild();
        });
}

// Throws away the content widget and builds a new one from m_state; it reads nothing from the
// database. It can be called at any time on the card's thread, also from a click on a button
// inside the old content.
void CurrencyLedgerCard::rebuild()
{
    // The scroll position has to be taken before the old body goes. A value of -1 stands for no
    // body, as on the first build and in chip mode.
    const int bodyScroll = m_body ? m_body->verticalScrollBar()->value() : -1;
    const int bodyMax = m_body ? m_body->verticalScrollBar()->maximum() : -1;
    if (m_content) {
        // Out of the card at once, deleted once the click that may have led here is over.
        m_layout->removeWidget(m_content);
        // Hidden before it loses its parent, since a widget without a parent counts as a window of
        // its own.
        m_content->hide();
        m_content->setParent(nullptr);
        m_content->deleteLater();
    }
    // Remembers the theme this content was drawn with; changeEvent compares against it to decide
    // whether a palette change calls for a new drawing.
    m_colours = ThemeColors::of(this);
    m_content = new QWidget(this);
    m_content->setObjectName(QStringLiteral("ledgerCardContent"));
    // These pointed into the content just dropped. Chip mode makes no table or body, so without
    // the reset they would be left pointing at deleted widgets; layoutTable and loadOlderRows take
    // null as the sign that there is no table.
    m_summaryHost = nullptr;
    m_tableScroll = nullptr;
    m_table = nullptr;
    m_body = nullptr;
    m_bodyRows = nullptr;
    m_layout->addWidget(m_content);
    if (m_state.mode() == CurrencyLedgerCardMode::compactChips)
        buildChips();
    else
        buildPanel();
    // Keep the reader where they were when only the sums arrived; else open at the newest row.
    if (m_body) {
        QScrollBar* bar = m_body->verticalScrollBar();
        // The new body has not been through a layout pass yet, so its size is worked out here and
        // the range is set by hand. Without that, setValue would be cut to the old range: rows 900
        // high in a view of 300 need a range of 0 to 600.
        m_body->widget()->adjustSize();
        bar->setRange(0, std::max(0, m_body->widget()->sizeHint().height() - m_body->viewport()->height()));
        // A reader who had scrolled away from the end keeps the position; one who was at the end
        // goes to the new end. With an old maximum of 600, a position of 250 is kept, while 600
        // moves to the bottom. The starting -1 and a list too short to scroll also open at the
        // bottom.
        const bool keep = bodyScroll >= 0 && bodyScroll < bodyMax;
        bar->setValue(keep ? bodyScroll : bar->maximum());
        if (!keep) {
            // The list opens at its newest row once it has its real height.
            QPointer<QScrollArea> body(m_body);
            // Queued, so it runs once control is back in the event loop. The QPointer covers the
            // case that the body has been deleted by then.
            QMetaObject::invokeMethod(
                this,
                [body] {
                    if (body)
                        body->verticalScrollBar()->setValue(body->verticalScrollBar()->maximum());
                },
                Qt::QueuedConnection);
        }
    }
}

void CurrencyLedgerCard::buildChips()
{
    auto* layout = new QVBoxLayout(m_content);
    layout->setContentsMargins(0, 0, 0, 0);
    const auto chips = m_state.chips();
    // With no chips the card shrinks to a height of zero, so it leaves no gap where it stands.
    if (chips.empty()) {
        m_content->setFixedSize(0, 0);
        setFixedHeight(0);
        return;
    }
    // Undoes the fixed height of an earlier empty build. setFixedHeight sets both the minimum and
    // the maximum, so both have to be lifted or the chips would stay invisible.
    setMinimumHeight(0);
    setMaximumHeight(QWIDGETSIZE_MAX);
    const ThemeColors colours = ThemeColors::of(this);
    auto* wrap = new WrapRow(6, 4);
    for (const LedgerChip& chip : chips) {
        auto* frame = new QFrame;
        frame->setObjectName(QStringLiteral("ledgerChip"));
        frame->setStyleSheet(
            QStringLiteral("#ledgerChip { border: 1px solid %1; border-radius: 10px; }").arg(colours.border.name()));
        auto* row = new QHBoxLayout(frame);
        row->setContentsMargins(8, 2, 8, 2);
        row->setSpacing(0);
        // The space parts the code from the amount, as the row's own spacing is 0.
        auto* code = new QLabel(chip.code + QLatin1Char(' '));
        code->setObjectName(QStringLiteral("ledgerChipCode"));
        code->setFont(sized(code->font(), 11, QFont::Bold));
        code->setStyleSheet(colourSheet(accent()));
        // The amount comes from the state as finished text, so the sign cannot be tested here; the
        // separate negative flag picks the colour.
        auto* amount = new QLabel(chip.amount);
        amount->setObjectName(QStringLiteral("ledgerChipAmount"));
        amount->setFont(mono(11));
        amount->setStyleSheet(colourSheet(chip.negative ? colours.danger : colours.text));
        // Keeps the sign and digits in their written order in a right-to-left layout.
        amount->setLayoutDirection(Qt::LeftToRight);
        row->addWidget(code);
        row->addWidget(amount);
        wrap->add(frame);
    }
    layout->addWidget(wrap);
}

void CurrencyLedgerCard::buildPanel()
{
    const ThemeColors colours = ThemeColors::of(this);
    setStyleSheet(QStringLiteral("#currencyLedgerCard { background: %1; border: 1px solid %2; border-radius: 6px; }")
                      .arg(colours.surface.name(), colours.border.name()));
    auto* layout = new QVBoxLayout(m_content);
    // One pixel on each side leaves the card's border uncovered. layoutTable takes the same two
    // pixels off the width.
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);
    // The toolbar is built when at least one of its three parts is wanted, and buildToolbar then
    // tests each of them again.
    if (m_showDateFilter || m_showDetailToggle || m_showPrint)
        layout->addWidget(buildToolbar());
    // The flag given to the constructor is only passed along; the state decides whether the filter
    // row is shown.
    if (m_state.showsCurrencyFilter(m_showCurrencyFilter))
        layout->addWidget(buildCurrencyFilterRow());
    layout->addWidget(buildSummary());
    auto* divider = new QFrame;
    divider->setFrameShape(QFrame::HLine);
    divider->setStyleSheet(colourSheet(colours.border));
    layout->addWidget(divider);
    layout->addWidget(buildTable());
    // Takes up spare height at the bottom, so the blocks above keep to the top.
    layout->addStretch(1);
    // The new table has no width or height until this runs. A rebuild does not change the size of
    // the card by itself, so there may be no resize event to do it.
    layoutTable();
}

QWidget* CurrencyLedgerCard::buildToolbar()
{
    const ThemeColors colours = ThemeColors::of(this);
    auto* bar = new QFrame;
    bar->setObjectName(QStringLiteral("ledgerToolbar"));
    bar->setFixedHeight(32);
    bar->setStyleSheet(QStringLiteral("#ledgerToolbar { border-bottom: 1px solid %1; }").arg(colours.border.name()));
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(8, 3, 8, 3);
    row->setSpacing(6);
    if (m_showDateFilter) {
        // One bound is enough: a range with only a start or only an end counts as active, gets the
        // accent look and offers the clear button.
        const bool active = m_state.fromDate() || m_state.toDate();
        auto* button = new QToolButton;
        button->setObjectName(QStringLiteral("ledgerDateRange"));
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        button->setIcon(calendarIcon(active ? accent() : colours.muted, 14));
        const QString label = m_state.dateRangeLabel(translator());
        // The text is cut at 220 pixels, measured in the button's font, so a long range cannot
        // push the other buttons out of the toolbar. The tooltip has it in full.
        button->setText(button->fontMetrics().elidedText(label, Qt::ElideRight, 220));
        button->setToolTip(label);
        button->setAutoRaise(!active);
        if (active)
            button->setStyleSheet(
                QStringLiteral("QToolButton { color: %1; border: 1px solid %1; border-radius: 4px; background: %2; }")
                    .arg(accent().name(), QColor(16, 185, 129, 31).name(QColor::HexArgb)));
        connect(button, &QToolButton::clicked, this, &CurrencyLedgerCard::pickDateRange);
        row->addWidget(button);
        if (active) {
            auto* clear = new QToolButton;
            clear->setObjectName(QStringLiteral("ledgerDateClear"));
            clear->setText(QStringLiteral("×"));
            clear->setAutoRaise(true);
            clear->setFixedSize(20, 20);
            connect(clear, &QToolButton::clicked, this, &CurrencyLedgerCard::clearDateRange);
            row->addWidget(clear);
        }
    }
    row->addStretch(1);
    if (m_showPrint) {
        auto* print = toolbarIconButton(printerIcon(colours.text), ledgerTr(QStringLiteral("print")), false);
        print->setObjectName(QStringLiteral("ledgerPrint"));
        connect(print, &QToolButton::clicked, this, &CurrencyLedgerCard::openPrintDialog);
        row->addWidget(print);
    }
    if (m_showDetailToggle) {
        const bool detailed = m_state.detailed();
        // The button shows where a click leads, not where the card is: in detailed mode it has the
        // list icon and the text for switching to the summary. The highlight is what marks
        // detailed mode as on.
        auto* toggle = detailed
            ? toolbarIconButton(listIcon(accent()), ledgerTr(QStringLiteral("switchToSummaryLedger")), true)
            : toolbarIconButton(receiptIcon(colours.text), ledgerTr(QStringLiteral("switchToDetailedLedger")), false);
        toggle->setObjectName(QStringLiteral("ledgerDetailToggle"));
        connect(toggle, &QToolButton::clicked, this, &CurrencyLedgerCard::toggleDetailed);
        row->addWidget(toggle);
    }
    return bar;
}

QWidget* CurrencyLedgerCard::buildCurrencyFilterRow()
{
    const ThemeColors colours = ThemeColors::of(this);
    auto* strip = new QWidget;
    auto* row = new QHBoxLayout(strip);
    row->setContentsMargins(8, 4, 8, 4);
    row->setSpacing(6);
    // Builds one filter button and adds it to the row. No id stands for all currencies, and the
    // property then holds an empty string.
    const auto chip = [&](const QString& label, std::optional<QString> id, bool selected) {
        auto* button = new QPushButton(label);
        button->setObjectName(QStringLiteral("ledgerCurrencyChip"));
        button->setProperty("currencyId", id.value_or(QString()));
        button->setProperty("selected", selected);
        button->setFlat(true);
        button->setStyleSheet(
            selected ? QStringLiteral("QPushButton { background: %1; color: white; border-radius: 12px; padding: 2px 10px; }")
                           .arg(accent().name())
                     : QStringLiteral("QPushButton { border: 1px solid %1; border-radius: 12px; padding: 2px 10px; }")
                           .arg(colours.border.name()));
        // The id is captured by value, since the handler outlives this call. The click ends in a
        // rebuild that drops the very button that sent it, which works because rebuild deletes the
        // old content later and not at once.
        connect(button, &QPushButton::clicked, this, [this, id] { selectCurrency(id); });
        row->addWidget(button);
    };
    // The button for all currencies is marked while no single currency is selected, so one choice
    // shows as active even before the first click.
    chip(ledgerTr(QStringLiteral("all")), std::nullopt, !m_state.selectedCurrencyId());
    for (const auto& [id, code] : m_state.currencyFilterChips())
        chip(code, id, m_state.selectedCurrencyId() == id);
    row->addStretch(1);
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("ledgerCurrencyFilter"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Lets the strip grow to the width of the view, where the stretch at its end keeps the buttons
    // at the leading side. When the buttons need more room than that, the strip scrolls sideways.
    scroll->setWidgetResizable(true);
    scroll->setWidget(strip);
    scroll->setFixedHeight(36);
    return scroll;
}

QWidget* CurrencyLedgerCard::buildSummary()
{
    const ThemeColors colours = ThemeColors::of(this);
    auto* host = new QWidget;
    host->setObjectName(QStringLiteral("ledgerSummary"));
    auto* layout = new QVBoxLayout(host);
    layout->setContentsMargins(10, 10, 10, 10);
    const auto tiles = m_state.tiles();
    // No tiles means there is nothing to sum up yet, so a single line of text stands in their
    // place and the layout of the panel stays the same.
    if (tiles.empty()) {
        auto* none = new QLabel(ledgerTr(QStringLiteral("noBalanceYet")));
        none->setObjectName(QStringLiteral("ledgerNoBalance"));
        none->setStyleSheet(colourSheet(colours.muted));
        layout->addWidget(none);
        return host;
    }
    auto* wrap = new WrapRow(10, 10);
    for (const LedgerTile& tile : tiles) {
        auto* frame = new QFrame;
        frame->setObjectName(QStringLiteral("ledgerTile"));
        frame->setProperty("currencyId", tile.currencyId);
        // One width for each tile, so that tiles wrapped onto several lines stand in even columns.
        frame->setFixedWidth(220);
        frame->setStyleSheet(QStringLiteral("#ledgerTile { border: 1px solid %1; border-radius: 6px; background: %2; }")
                                 .arg(colours.border.name(), colours.surfaceAlt.name()));
        auto* column = new QVBoxLayout(frame);
        column->setContentsMargins(10, 8, 10, 8);
        column->setSpacing(4);
        auto* code = new QLabel(tile.code);
        code->setFont(sized(code->font(), 12, QFont::Bold));
        code->setStyleSheet(colourSheet(accent()));
        column->addWidget(code);
        // Adds one line with label and figure to the tile being built. The value is a plain
        // double, so a zero is written out as a figure and the dash does not appear in a tile.
        const auto line = [&](const QString& key, double value, const QColor& colour, bool bold, const char* name) {
            auto* row = new QWidget;
            row->setObjectName(QString::fromLatin1(name));
            auto* h = new QHBoxLayout(row);
            h->setContentsMargins(0, 0, 0, 0);
            auto* label = new QLabel(ledgerTr(key));
            label->setObjectName(QStringLiteral("ledgerTileLabel"));
            if (bold)
                label->setFont(sized(label->font(), 11, QFont::Bold));
            label->setStyleSheet(colourSheet(colours.muted));
            h->addWidget(label);
            h->addWidget(ledgerAmount(value, tile.symbol, colour, bold ? QFont::Bold : QFont::DemiBold, 11, colours), 1);
            column->addWidget(row);
        };
        line(QStringLiteral("accountingCredit"), tile.credit, QColor::fromRgba(green), false, "ledgerTileCredit");
        line(QStringLiteral("debit"), tile.debit, colours.danger, false, "ledgerTileDebit");
        // The flag on the tile only changes the label. The colour depends on the sign, and a
        // balance of exactly zero keeps the normal text colour.
        line(tile.closing ? QStringLiteral("closingBalance") : QStringLiteral("balance"), tile.balance,
             tile.balance < 0 ? colours.danger : colours.text, true, "ledgerTileBalance");
        wrap->add(frame);
    }
    layout->addWidget(wrap);
    return host;
}

QWidget* CurrencyLedgerCard::buildTable()
{
    const ThemeColors colours = ThemeColors::of(this);
    m_table = new QWidget;
    m_table->setObjectName(QStringLiteral("ledgerTable"));
    auto* column = new QVBoxLayout(m_table);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // The order has to match kLedgerCols: the loop below uses the same index for the heading and
    // for the column's numeric flag, and the cells of each row follow this order too.
    const QString keys[6] = {QStringLiteral("date"),  QStringLiteral("description"), QStringLiteral("module"),
                             QStringLiteral("debit"), QStringLiteral("accountingCredit"), QStringLiteral("balance")};
    std::vector<Cell> cells;
    for (int i = 0; i < 6; ++i) {
        auto* label = new ElidedLabel(ledgerTr(keys[i]));
        QFont font = sized(label->font(), 10, QFont::Bold);
        font.setLetterSpacing(QFont::AbsoluteSpacing, 0.2);
        label->setFont(font);
        label->setStyleSheet(colourSheet(colours.text));
        label->setAlignment((kLedgerCols[i].numeric ? Qt::AlignTrailing : Qt::AlignLeading) | Qt::AlignVCenter);
        cells.push_back({label, 1});
    }
    // The header stands outside the body's scroll area, so it stays in view while the rows scroll.
    // Its height of 26 is counted again in layoutTable.
    auto* header = ledgerRow(cells, 26);
    header->setObjectName(QStringLiteral("ledgerHeader"));
    // A plain QWidget does not paint its palette background unless this is set, so the colour
    // below would have no effect without it.
    header->setAutoFillBackground(true);
    QPalette palette = header->palette();
    palette.setColor(QPalette::Window, colours.surfaceAlt);
    header->setPalette(palette);
    column->addWidget(header);
    auto* divider = new QFrame;
    divider->setFrameShape(QFrame::HLine);
    column->addWidget(divider);

    m_body = new QScrollArea;
    m_body->setObjectName(QStringLiteral("ledgerBody"));
    m_body->setFrameShape(QFrame::NoFrame);
    m_body->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_body->setWidgetResizable(true);
    m_body->setFixedHeight(m_state.bodyHeight());
    auto* rows = new QWidget;
    // fillBody and loadOlderRows add to this layout, so it has to exist before the first of them
    // runs.
    m_bodyRows = new QVBoxLayout(rows);
    m_bodyRows->setContentsMargins(0, 0, 0, 0);
    m_bodyRows->setSpacing(0);
    m_body->setWidget(rows);
    column->addWidget(m_body);
    // The rows are filled in before the scroll signal is connected, so filling them cannot start a
    // read of older rows.
    fillBody();
    // Reading further back as the reader scrolls to the top.
    connect(m_body->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        // The read is queued because loadOlderRows changes the range and value of this same scroll
        // bar, which should not happen inside its own signal. Several calls can be waiting at
        // once, so loadOlderRows checks hasOlder again.
        if (value == 0 && m_state.hasOlder())
            QMetaObject::invokeMethod(
                this, [this] { loadOlderRows(); }, Qt::QueuedConnection);
    });

    // Header and body lie together inside this area and move sideways as one. The body's own
    // horizontal bar is off, as it would shift the rows away from their headings.
    m_tableScroll = new HorizontalScrollArea(m_table, true);
    m_tableScroll->setObjectName(QStringLiteral("ledgerTableScroll"));
    return m_tableScroll;
}

void CurrencyLedgerCard::fillBody()
{
    const ThemeColors colours = ThemeColors::of(this);
    if (m_state.bodyEmpty()) {
        auto* empty = new QLabel(ledgerTr(QStringLiteral("noTransactionsInPeriod")));
        empty->setObjectName(QStringLiteral("ledgerEmpty"));
        empty->setAlignment(Qt::AlignCenter);
        empty->setStyleSheet(colourSheet(colours.muted));
        m_bodyRows->addWidget(empty, 1);
        return;
    }
    m_bodyRows->addWidget(bodyRowsFor(0, m_state.rows().size()));
    // Takes up the free height under a short list, so that its rows stay at the top and are not
    // spread over the body.
    m_bodyRows->addStretch(1);
}

QWidget* CurrencyLedgerCard::bodyRowsFor(size_t first, size_t last)
{
    // Builds the rows from first up to but not including last as one block widget. fillBody asks
    // for the whole list, loadOlderRows only for the rows that were just added at the front.
    const ThemeColors colours = ThemeColors::of(this);
    const LedgerTranslate translate = translator();
    const bool detailed = m_state.detailed();
    auto* block = new QWidget;
    block->setObjectName(QStringLiteral("ledgerRows"));
    auto* column = new QVBoxLayout(block);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // Addressed to the object name that LedgerRowWidget sets, so the bottom border goes to the row
    // alone and not to each cell in it.
    const auto background = [](QWidget* row, const QColor& colour, const ThemeColors& c) {
        row->setStyleSheet(QStringLiteral("#ledgerRow { background: %1; border-bottom: 1px solid %2; }")
                               .arg(colour.name(QColor::HexArgb), c.border.name()));
    };
    // The brought-forward rows stand above the first row of the statement, once it is read.
    size_t position = 0;
    // Both conditions are needed: the block has to begin at row 0, and there must be nothing older
    // left to read. While older pages remain the rows are left out here, and the block for the
    // last page brings them.
    if (first == 0 && !m_state.hasOlder()) {
        for (const LedgerBroughtForward& bf : m_state.broughtForwardRows()) {
            auto* row = new LedgerRowWidget({}, {});
            row->setProperty("kind", QStringLiteral("broughtForward"));
            // An alpha of 0.07 leaves only a faint tint of amber, so the text in the same colour
            // remains readable on it.
            QColor tint = QColor::fromRgba(amber);
            tint.setAlphaF(0.07);
            background(row, tint, colours);
            auto* v = new QVBoxLayout(row);
            v->setContentsMargins(0, 0, 0, 0);
            auto* label = new QWidget;
            auto* h = new QHBoxLayout(label);
            h->setContentsMargins(0, 0, 0, 0);
            h->setSpacing(6);
            h->addWidget(iconLabel(historyIcon(QColor::fromRgba(amber)), 14, label));
            // When the currency is not known, a question mark stands for its code, and the amount
            // further down is shown without a symbol.
            h->addWidget(ledgerText(kv::t(QStringLiteral("broughtForwardClosedYears"),
                                          {{QStringLiteral("code"), bf.currency ? bf.currency->code : QStringLiteral("?")}}),
                                    QColor::fromRgba(amber), 11, QFont::DemiBold),
                         1);
            // The label covers date, description and module. Debit and credit stay empty, without
            // even a dash, and the amount goes into the balance column.
            v->addWidget(ledgerRow({{label, 3},
                                    {nullptr, 1},
                                    {nullptr, 1},
                                    {ledgerAmount(bf.amount, bf.currency ? bf.currency->symbol : QString(),
                                                  bf.amount < 0 ? colours.danger : colours.text, QFont::Bold, 11, colours),
                                     1}},
                                   bodyRowHeight));
            column->addWidget(row);
            // Counted into the striping: after one brought-forward row the first entry has
            // position 1 and gets the alternate background.
            ++position;
        }
    }
    for (size_t i = first; i < last; ++i, ++position) {
        const LedgerListRow& item = m_state.rows()[i];
        // An empty link decides two things below: the row does not react to a tap, and the
        // description of an entry is drawn as plain text without the icon.
        const QString link = m_state.rowLink(item);
        auto* row = new LedgerRowWidget(link, m_env.navigate);
        auto* v = new QVBoxLayout(row);
        v->setContentsMargins(0, 0, 0, 0);
        v->setSpacing(0);
        const QString date = fmtDate(item.date());
        bool details = false;
        // A row carries either an entry or an invoice. The else branch reads the invoice without a
        // test, so one of the two has to be set.
        if (item.entry) {
            const CurrencyLedgerEntry& entry = *item.entry;
            row->setProperty("kind", QStringLiteral("entry"));
            row->setProperty("entryId", entry.id);
            // Even positions get the normal surface, odd ones the alternate. The colour goes by
            // the position in the block, not by the entry itself.
            background(row, (position % 2 == 0) ? colours.surface : colours.surfaceAlt, colours);
            // Any direction other than "credit" is treated as a debit, so the amount always lands
            // in exactly one of the two columns.
            const bool credit = entry.direction == QLatin1String("credit");
            const QString symbol = m_state.symbolOf(entry.currencyId);
            QWidget* description = nullptr;
            const QString text = m_state.entryDescription(item, translate);
            if (!link.isEmpty()) {
                description = new QWidget;
                auto* h = new QHBoxLayout(description);
                h->setContentsMargins(0, 0, 0, 0);
                h->setSpacing(3);
                h->addWidget(ledgerText(text, accent(), 11, QFont::DemiBold, true));
                h->addWidget(iconLabel(openInNewIcon(accent()), 12, description));
                h->addStretch(1);
            } else {
                description = ledgerText(text, colours.text, 11, QFont::Normal);
            }
            // For a credit of 120 the debit column shows the dash, the credit column 120 in green,
            // and the last column the running balance that came with the row. Nothing is added up
            // here.
            v->addWidget(ledgerRow(
                {{ledgerText(date, colours.muted, 10.5, QFont::Normal), 1},
                 {description, 1},
                 {ledgerText(ledgerModuleLabelFor(translate, entry.referenceType), colours.muted, 10.5, QFont::Medium), 1},
                 {ledgerAmount(credit ? std::nullopt : std::optional(entry.amount), symbol, colours.danger, QFont::DemiBold, 11,
                               colours),
                  1},
                 {ledgerAmount(credit ? std::optional(entry.amount) : std::nullopt, symbol, QColor::fromRgba(green),
                               QFont::DemiBold, 11, colours),
                  1},
                 {ledgerAmount(item.runningBalance, symbol, item.runningBalance < 0 ? colours.danger : colours.text, QFont::Bold,
                               11, colours),
                  1}},
                bodyRowHeight));
            // Details are looked up by the reference id, so an entry without one has none. The
            // three lookups do not exclude each other: one row can show items, journal lines and
            // an expense line, in that order.
            if (detailed && entry.referenceId) {
                const auto& bundle = m_state.bundle();
                // Both a null pointer and an empty list mean that no table is drawn, so no heading
                // appears without lines under it.
                if (const auto* items = bundle.itemsFor(*entry.referenceId); items && !items->empty()) {
                    v->addWidget(itemsDetailTable(*items, symbol, colours));
                    details = true;
                }
                if (const auto lines = bundle.journalLines.value(*entry.referenceId); !lines.empty()) {
                    v->addWidget(journalLinesDetailTable(lines, symbol, colours));
                    details = true;
                }
                if (bundle.expenseDetails.contains(*entry.referenceId)) {
                    v->addWidget(expenseDetailLine(bundle.expenseDetails.value(*entry.referenceId), colours));
                    details = true;
                }
            }
        } else {
            const LedgerInfoInvoice& invoice = *item.invoice;
            row->setProperty("kind", QStringLiteral("invoice"));
            row->setProperty("invoiceId", invoice.invoiceId);
            QColor tint = colours.surfaceAlt;
            tint.setAlphaF(0.5);
            background(row, tint, colours);
            // An invoice without a currency gets an empty symbol, and ledgerAmount then writes the
            // figure alone.
            const QString symbol = invoice.currencyId ? m_state.symbolOf(*invoice.currencyId) : QString();
            auto* description = new QWidget;
            auto* h = new QHBoxLayout(description);
            h->setContentsMargins(0, 0, 0, 0);
            h->setSpacing(3);
            h->addWidget(ledgerText(m_state.invoiceDescription(item, translate), accent(), 11, QFont::DemiBold, true));
            h->addWidget(iconLabel(openInNewIcon(accent()), 12, description));
            auto* badge = new QLabel(ledgerTr(QStringLiteral("paid")));
            badge->setObjectName(QStringLiteral("ledgerPaidBadge"));
            badge->setFont(sized(badge->font(), 8.5, QFont::Bold));
            badge->setStyleSheet(QStringLiteral("color: %1; background: %2; border-radius: 4px; padding: 0 4px;")
                                     .arg(QColor::fromRgba(green).name(), QColor(22, 163, 74, 38).name(QColor::HexArgb)));
            h->addWidget(badge);
            h->addStretch(1);
            // The total is shown in the debit column, but in the muted colour. The credit and
            // balance columns hold the dash, as this row passes no running balance.
            v->addWidget(ledgerRow(
                {{ledgerText(date, colours.muted, 10.5, QFont::Normal), 1},
                 {description, 1},
                 {ledgerText(ledgerModuleLabelFor(translate, invoice.referenceType), colours.muted, 10.5, QFont::Medium), 1},
                 {ledgerAmount(invoice.total, symbol, colours.muted, QFont::Medium, 11, colours), 1},
                 {ledgerAmount(std::nullopt, symbol, colours.text, QFont::Normal, 11, colours), 1},
                 {ledgerAmount(std::nullopt, symbol, colours.text, QFont::Normal, 11, colours), 1}},
                bodyRowHeight));
            if (detailed) {
                const auto& bundle = m_state.bundle();
                // Sales and purchase items are kept in separate maps under the invoice id. Any
                // type other than "sales_invoice" is looked up among the purchase items.
                const auto items = invoice.referenceType == QLatin1String("sales_invoice")
                    ? bundle.saleItems.value(invoice.invoiceId)
                    : bundle.purchaseItems.value(invoice.invoiceId);
                if (!items.empty()) {
                    v->addWidget(itemsDetailTable(items, symbol, colours));
                    details = true;
                }
            }
        }
        // The gap closes off the last detail table; rows without details keep their plain height.
        if (details)
            v->addSpacing(6);
        column->addWidget(row);
    }
    return block;
}

bool CurrencyLedgerCard::loadOlderRows()
{
    // Reads one more page of older rows and puts it above those shown, without a rebuild. Returns
    // true only when the table has changed; with nothing left to read, no table or a failed read
    // it returns false and the table stays as it is.
    const auto db = m_env.database ? m_env.database() : nullptr;
    if (!db || !m_body || !m_state.hasOlder())
        return false;
    // Older rows are placed at the front of the list, so the growth in size tells which are new:
    // from 50 to 80 rows means that rows 0 to 29 have to be drawn.
    const size_t before = m_state.rows().size();
    try {
        if (!m_state.loadOlder(*db))
            return false;
    } catch (const std::exception& error) {
        logWarning("Ledger", QStringLiteral("statement page read failed: ") + QString::fromUtf8(error.what()));
        return false;
    }
    const size_t added = m_state.rows().size() - before;
    QScrollBar* bar = m_body->verticalScrollBar();
    // Measured before the new block goes in, as the difference afterwards is the distance by which
    // the view has to move.
    const int oldHeight = m_body->widget()->sizeHint().height();
    // Starts at row 0, so the brought-forward rows come along when this was the last page.
    QWidget* block = bodyRowsFor(0, added);
    m_bodyRows->insertWidget(0, block);
    m_body->widget()->adjustSize();
    // The rows in view stay where they were: the new ones grow the list above them.
    const int grown = m_body->widget()->sizeHint().height() - oldHeight;
    // The range has to grow before the value is set, or the new value would be cut to the old
    // maximum. With the bar at 0 and 900 pixels added above, it moves to 900 and the same rows
    // stay in view.
    bar->setRange(0, std::max(0, m_body->widget()->sizeHint().height() - m_body->viewport()->height()));
    bar->setValue(bar->value() + grown);
    return true;
}

void CurrencyLedgerCard::layoutTable()
{
    // In chip mode there is no table, but resize events still arrive here.
    if (!m_tableScroll || !m_table)
        return;
    // Takes off the one pixel that buildPanel leaves on each side; the result is held at 0 for a
    // card that has no width yet.
    const int available = std::max(0, width() - 2);
    const bool scrolls = CurrencyLedgerCardState::tableScrolls(available);
    m_table->setFixedWidth(CurrencyLedgerCardState::tableWidth(available));
    // The bar is switched fully on or off, so that it always agrees with the height reserved for
    // it below.
    m_tableScroll->setHorizontalScrollBarPolicy(scrolls ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    m_tableScroll->setProperty("scrolls", scrolls);
    // The header of 26, one pixel for the divider, the body and 2 more: a body of 300 gives 329. A
    // change of the header height in buildTable has to be made here as well.
    const int tableHeight = 26 + 1 + m_state.bodyHeight() + 2;
    m_table->setFixedHeight(tableHeight);
    // When the table scrolls sideways, the bar's height is added, so it stands below the last row
    // and does not cover it.
    m_tableScroll->setFixedHeight(tableHeight + (scrolls ? m_tableScroll->horizontalScrollBar()->sizeHint().height() : 0));
}

void CurrencyLedgerCard::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    // The table has a fixed width worked out from the width of the card, so the layouts do not
    // adapt it; each resize has to set it anew.
    layoutTable();
}

void CurrencyLedgerCard::changeEvent(QEvent* event)
{
    QFrame::changeEvent(event);
    // Only a new theme or language draws again: the card's own style sheet changes the palette too.
    const bool themeChanged = event->type() == QEvent::PaletteChange && ThemeColors::of(this) != m_colours;
    // Queued, because rebuild sets the card's style sheet and so brings on another palette change
    // while this one is still being handled. That second event finds m_colours up to date and ends
    // there.
    if (event->type() == QEvent::LanguageChange || themeChanged)
        QMetaObject::invokeMethod(
            this, [this] { rebuild(); }, Qt::QueuedConnection);
}

void CurrencyLedgerCard::pickDateRange()
{
    if (!m_env.pickDateRange)
        return;
    // The state keeps plain dates while the dialog takes date and time, so each bound is passed as
    // midnight of its day, and an open bound stays empty.
    std::optional<QDateTime> from;
    std::optional<QDateTime> to;
    if (m_state.fromDate())
        from = QDateTime(*m_state.fromDate(), QTime(0, 0));
    if (m_state.toDate())
        to = QDateTime(*m_state.toDate(), QTime(0, 0));
    const auto result = m_env.pickDateRange(this, from, to);
    // No result means the dialog was closed without a choice: the range in force stays, and
    // nothing is read again.
    if (!result)
        return;
    // Only the date of each bound is kept, and the time is dropped. The two sides are handled
    // separately, so a range can stay open at either end.
    m_state.setDateRange(result->from ? std::optional(result->from->date()) : std::nullopt,
                         result->to ? std::optional(result->to->date()) : std::nullopt);
    reload();
}

void CurrencyLedgerCard::clearDateRange()
{
    m_state.setDateRange(std::nullopt, std::nullopt);
    reload();
}

void CurrencyLedgerCard::toggleDetailed()
{
    // Goes through reload and not just rebuild, so the statement is read again under the new mode
    // before it is drawn.
    m_state.setDetailed(!m_state.detailed());
    reload();
}

void CurrencyLedgerCard::selectCurrency(std::optional<QString> currencyId)
{
    // No id stands for all currencies, which is what the first filter button passes.
    m_state.setSelectedCurrencyId(std::move(currencyId));
    reload();
}

void CurrencyLedgerCard::openPrintDialog()
{
    if (m_env.openPrint)
        m_env.openPrint(this, m_state);
}
