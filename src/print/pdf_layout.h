#pragma once

#include "base/page_format.h"

#include <QByteArray>
#include <QColor>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QPagedPaintDevice;
class QPainter;
class QPaintDevice;
class QRectF;

// A small layout layer over QPdfWriter and QPainter. Every length is in PDF points; texts are
// laid out with Qt's text engine, so Dari and Pashto are shaped and run right to left.
namespace pdf {

// The faces every text of a document is set in; the fallback families serve the characters the
// base faces lack.
struct Theme {
    QString baseFamily;
    QString boldFamily;
    QStringList fallbackFamilies;
    QColor textColor = QColor(0, 0, 0);
};

// Start and End follow the document's direction; Left and Right stay where they are.
enum class Align { Start, Center, End, Left, Right };
// Where children sit across a row (top to bottom) or a column (along the direction); Stretch
// gives them the whole cross size.
enum class Cross { Start, Center, End, Stretch };

struct Sides {
    double top = 0;
    double right = 0;
    double bottom = 0;
    double left = 0;
    static Sides all(double value) { return {value, value, value, value}; }
    static Sides symmetric(double horizontal, double vertical) { return {vertical, horizontal, vertical, horizontal}; }
};

struct Line {
    double width = 0;
    QColor color = QColor(0, 0, 0);
    bool visible() const { return width > 0; }
};

struct Borders {
    Line top;
    Line right;
    Line bottom;
    Line left;
    static Borders all(Line line) { return {line, line, line, line}; }
};

// What every element is measured and drawn with: one set of metrics, from the writer itself.
struct Context {
    const Theme& theme;
    Qt::LayoutDirection direction;
    QPaintDevice* device;
    // The device's vertical dots per inch, asked once: each text asks it at every measure.
    int dpi = 0;
    bool rightToLeft() const { return direction == Qt::RightToLeft; }
};

class Element;
using Node = std::shared_ptr<const Element>;

// One piece of a page flow. A table row carries the header that opens every page it continues on.
struct FlowPiece {
    Node element;
    Node repeatHeader;
    bool keepWithNext = false;
    bool gap = false; // spacing, dropped at the top of a page
};

class Element {
public:
    virtual ~Element() = default;
    // The width the content takes when nothing limits it.
    virtual double naturalWidth(const Context& context) const = 0;
    // The narrowest width it can take without breaking a word; the natural width by default.
    virtual double minimumWidth(const Context& context) const { return naturalWidth(context); }
    virtual double height(const Context& context, double width) const = 0;
    virtual void paint(QPainter& painter, const Context& context, const QRectF& box) const = 0;
    // By default an element stays whole on one page; columns break between their children and
    // tables between their rows.
    virtual void flowPieces(const Node& self, const Context& context, std::vector<FlowPiece>& pieces) const;
};

struct TextStyle {
    double size = 10;
    bool bold = false;
    std::optional<QColor> color; // the theme's text colour when absent
    Align align = Align::Start;
    bool wrap = true;
    // Without it a wrapping text breaks only at spaces; a word longer than the line overflows.
    bool breakWords = true;
};
// Line breaks ("\n") start new lines; an empty text still takes one line. A text that may not
// wrap and is wider than its room is drawn smaller to fit, never cut. In a right-to-left text a
// signed number keeps its sign before its digits.
Node text(const QString& text, TextStyle style = {});

// A text of plain characters (figures, dates, codes, most Latin words) on one line is drawn from
// its characters' glyphs, each shaped once a document, as its laid-out line would be drawn. Off,
// every text is laid out, as the paper is compared against.
void setPlainTextsComposed(bool composed);

// Empty room of a fixed size.
Node space(double height, double width = 0);

struct Item {
    Item(Node node, double flex = 0)
        : node(std::move(node))
        , flex(flex)
    {
    }
    Node node;
    double flex; // 0: the child's natural width; above 0: its share of the width left over
};
inline Item expanded(Node node, double flex = 1)
{
    return Item(std::move(node), flex);
}

struct RowOptions {
    double spacing = 0;
    Cross cross = Cross::Start;
};
// Children side by side from the start edge.
Node row(std::vector<Item> children, RowOptions options = {});

struct ColumnOptions {
    double spacing = 0;
    Cross cross = Cross::Stretch;
};
Node column(std::vector<Node> children, ColumnOptions options = {});

struct WrapOptions {
    double spacing = 0;
    double runSpacing = 0;
};
// Children at their natural widths, running on to a new line where the width ends.
Node wrap(std::vector<Node> children, WrapOptions options = {});

struct BoxOptions {
    std::optional<QColor> fill;
    Borders borders;
    double radius = 0;
    Sides padding;
    std::optional<double> width;  // placed at the start edge when narrower than its room
    std::optional<double> height; // the content is clipped to it
};
// The child may be empty: a filled box is a bar or a rule.
Node box(Node child, BoxOptions options = {});

enum class Fit { Contain, Cover };
struct ImageOptions {
    Fit fit = Fit::Contain;
    std::optional<double> width;
    std::optional<double> height;
    // Without a fixed height the image is as high as its proportions make it, at most this.
    std::optional<double> maxHeight;
};
// PNG or JPEG bytes. Bytes that are no image the writer reads are left out (and logged).
Node image(const QByteArray& bytes, ImageOptions options = {});
// False when the bytes are no image the writer reads, or a picture too large to decode
// (bounded_image's limits).
bool isReadableImage(const QByteArray& bytes);

// The child laid out at the design width and drawn scaled from its top-left corner; it takes
// the scaled size.
Node scaled(Node child, double scale, double designWidth);

// The child is chosen for the width it gets.
Node byWidth(std::function<Node(double width)> build);

// A column's width: a share of what the other columns leave, its widest cell, fixed points, or
// fitted: between its longest word and its widest cell, as the room allows (the fitted columns
// share what is left by how much more they would take; when even their longest words do not
// fit, every fitted column is narrowed alike and its unwrappable texts are drawn smaller).
//
// Tight and shared columns are laid out together, in the room the fixed and widest-cell
// columns leave. A tight column (figures, dates, codes) is as wide as its widest unbroken
// text, no wider; a shared column (words) takes the rest in proportion to its share, never
// narrower than its longest word nor wider than its widest cell unless nothing else can take
// the room. Where the longest texts do not fit, the header rows' words are drawn smaller
// first; only when the rows themselves do not fit is every column narrowed alike, its
// unwrappable texts drawn smaller.
struct ColumnWidth {
    enum class Kind { Flex, Intrinsic, Fixed, Fitted, Tight, Shared };
    Kind kind = Kind::Flex;
    double value = 1;
    static ColumnWidth flex(double share = 1) { return {Kind::Flex, share}; }
    static ColumnWidth intrinsic() { return {Kind::Intrinsic, 0}; }
    static ColumnWidth fixed(double points) { return {Kind::Fixed, points}; }
    static ColumnWidth fitted() { return {Kind::Fitted, 0}; }
    static ColumnWidth tight() { return {Kind::Tight, 0}; }
    static ColumnWidth shared(double share = 1) { return {Kind::Shared, share}; }
    bool operator==(const ColumnWidth&) const = default;
};
// Columns without an entry take a share of 1.
using ColumnWidths = QMap<int, ColumnWidth>;

struct Cell {
    Cell(Node content = {}, std::optional<QColor> fill = std::nullopt)
        : content(std::move(content))
        , fill(fill)
    {
    }
    Node content;
    std::optional<QColor> fill;
};

struct TableRow {
    QList<Cell> cells;
    std::optional<QColor> fill;
    // The row's own inner space and closing line, in place of the table's.
    std::optional<Sides> padding;
    std::optional<Line> bottomRule;
};

struct TableBorders {
    Line top;
    Line bottom;
    Line left;
    Line right;
    Line horizontal; // between rows
    Line vertical;   // between columns
    static TableBorders all(Line line) { return {line, line, line, line, line, line}; }
};

struct TableOptions {
    ColumnWidths widths;
    TableBorders borders;
    Sides cellPadding;
    // The first rows are the header, repeated at the top of every page the table continues on.
    int headerRows = 0;
    // The last row (a totals row) goes to the next page with what follows the table rather
    // than leave it alone there.
    bool keepLastRowWithNext = false;
};
// Columns run left to right whatever the direction; right-to-left prints mirror their rows and
// widths (rtlCells, rtlColumnWidths) so that the first column stands at the right.
Node table(QList<TableRow> rows, TableOptions options = {});

// Pages of one or more formats, written to PDF bytes.
class Document {
public:
    explicit Document(Theme theme, Qt::LayoutDirection direction = Qt::LeftToRight);

    // Content that flows over as many pages of the format as it needs; with an unbounded height
    // it is one page as high as its content.
    void addFlow(const PageFormat& format, std::vector<Node> content);
    // The same with pageFooter at the bottom of every page of the section, inside its margins.
    void addFlow(const PageFormat& format, std::vector<Node> content, Node pageFooter);
    // One page of its own format; content beyond its height is cut off.
    void addPage(const PageFormat& format, Node content);

    // The PDF bytes; while a PrintCapture stands on this thread the pages go to its printer
    // instead and the bytes are empty.
    QByteArray save() const;
    // Paints the pages onto a printer as they are written to a PDF: text and lines, never a
    // picture of the page, each page at its own size and from the paper's corner. A printer
    // that cannot change its paper while it prints keeps the first page's.
    void print(QPagedPaintDevice& printer) const;
    // The height an element takes at a width, with the writer's metrics.
    double measure(const Node& node, double width) const;

private:
    // Lays the pages out with the metrics of a 72 dpi PDF writer and paints them onto target.
    void render(QPagedPaintDevice& target, QPaintDevice& metrics) const;

    struct Section {
        PageFormat format;
        std::vector<Node> content;
        bool flows = true;
        Node pageFooter;
    };

    Theme m_theme;
    Qt::LayoutDirection m_direction;
    std::vector<Section> m_sections;
};

// While one stands, every document saved on its thread is painted onto the printer in place of
// its bytes: a print from the same builder that made the preview, page for page.
class PrintCapture {
public:
    explicit PrintCapture(QPagedPaintDevice& printer);
    ~PrintCapture();
    PrintCapture(const PrintCapture&) = delete;
    PrintCapture& operator=(const PrintCapture&) = delete;
    // How many documents went to the printer.
    int documents() const { return m_documents; }

private:
    friend class Document;
    QPagedPaintDevice& m_printer;
    PrintCapture* m_outer;
    int m_documents = 0;
};

// While one stands, every document written on its thread says how many of its pages are
// written, after each page (a long print's preview shows it while it waits).
class PageProgress {
public:
    explicit PageProgress(std::function<void(int pages)> written);
    ~PageProgress();
    PageProgress(const PageProgress&) = delete;
    PageProgress& operator=(const PageProgress&) = delete;

private:
    friend class Document;
    std::function<void(int pages)> m_written;
    PageProgress* m_outer;
};

} // namespace pdf
