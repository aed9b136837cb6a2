#pragma once

#include <QColor>
#include <QImage>
#include <QList>
#include <QRectF>
#include <QString>

class QPainter;

// A miniature of one A4 invoice design, drawn from boxes and lines only (no text), so the three
// designs can be told apart by layout and colour. Laid out for a page 150 units wide; every unit
// is multiplied by the scale s = page width in pixels / 150, while lengths given in pixels (the
// double rule, the table's lines, the borders) stay as they are.
struct SketchMark {
    enum class Kind { box, banner };
    Kind kind = Kind::box;
    QRectF rect;
    QColor fill;                     // none when invalid
    double radius = 0;               // corner radius in pixels
    QColor border;                   // none when invalid
    double borderWidth = 0;          // in pixels
    // Which block the mark belongs to ("header", "rule", "stripe", "info", "table", "terms",
    // "totals", "footer"), so a reader can find it.
    QString part;
};

struct InvoiceDesignSketch {
    QRectF page;             // the white page, width : height = 1 : 1.414
    double scale = 1;        // s
    QList<SketchMark> marks; // in painting order
};

// The design "modern" or "classic"; any other value draws the detailed design. With a banner the
// modern design shows it inside its green block, the others across the whole header. Mirrored
// for a right-to-left reader, as the printed invoice is.
InvoiceDesignSketch invoiceDesignSketch(const QString& design, double pageWidth, bool withBanner, bool rightToLeft = false);

// Paints the page (white, a soft shadow and a thin border) and its marks at origin; the banner
// is scaled to fit inside its mark, keeping its shape.
void paintInvoiceDesignSketch(QPainter& painter, const InvoiceDesignSketch& sketch, const QImage& banner = QImage());
