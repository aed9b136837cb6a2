/*
 * Reads a printed PDF back from its bytes and offers the measurements the print tests share. Text
 * goes from the reader through text() into the whitespace-free forms, and find() turns a match in
 * that compact form back into a box on the page. Pictures go from render() to inkBox(), which must
 * be given the same scale so that its pixels become points again. The free functions at the end
 * make pictures and encoded images as input.
 */
#include "pdf_read_back.h"

#include "print/pdf_fonts.h"

#include <QPainter>
#include <QRandomGenerator>
#include <QPdfSelection>
#include <QRegularExpression>

pdf::Theme testTheme()
{
    PdfFonts::setAssetFolder(QStringLiteral(KESTROVAN_TEST_ASSET_DIR));
    return PdfFonts::theme();
}

PdfReadBack::PdfReadBack(const QByteArray& bytes)
{
    // The document reads from the buffer, so the buffer is a member and declared before the
    // document, which makes it outlive it.
    m_buffer.setData(bytes);
    m_buffer.open(QIODevice::ReadOnly);
    m_document.load(&m_buffer);
}

QString PdfReadBack::text(int page) const
{
    return m_document.getAllText(page).text();
}

QRectF PdfReadBack::find(int page, const QString& needle) const
{
    // The reader breaks lines between glyphs of one word, so texts are matched without whitespace.
    const QString all = text(page);
    QString compact;
    // For each kept character, its place in the full text. From "12 .3 5" come "12.35" and the
    // places 0, 1, 3, 4, 6.
    QList<int> indexes;
    for (int i = 0; i < all.size(); ++i) {
        if (!all.at(i).isSpace()) {
            compact += all.at(i);
            indexes << i;
        }
    }
    QString wanted = needle;
    wanted.remove(QRegularExpression(QStringLiteral("\\s")));
    const qsizetype at = compact.indexOf(wanted);
    // An empty needle would match at 0 and ask for the place before it, so it counts as not found.
    if (at < 0 || wanted.isEmpty())
        return {};
    // In the example above ".35" is found at 2, so first is 3, last is 6 and the selection is 4
    // long, the space inside it included.
    const int first = indexes[at];
    const int last = indexes[at + wanted.size() - 1];
    return m_document.getSelectionAtIndex(page, first, last - first + 1).boundingRectangle();
}

QString PdfReadBack::compactText(int page) const
{
    return text(page).remove(QRegularExpression(QStringLiteral("\\s")));
}

QString PdfReadBack::compactTextOfAll() const
{
    QString all;
    for (int p = 0; p < pageCount(); ++p)
        all += compactText(p);
    return all;
}

QString missingInOrder(const QString& text, const QStringList& needles)
{
    // The search goes on behind the last match, so equal needles need as many occurrences. Only
    // the needles are stripped here: the text must come in compact already. An empty needle is
    // never reported.
    qsizetype from = 0;
    for (QString needle : needles) {
        needle.remove(QRegularExpression(QStringLiteral("\\s")));
        const qsizetype at = text.indexOf(needle, from);
        if (at < 0)
            return needle;
        from = at + needle.size();
    }
    return {};
}

QImage PdfReadBack::render(int page, double scale) const
{
    const QSize size = (pageSize(page) * scale).toSize();
    // Pages render on a transparent ground; lay them on white paper.
    QImage paper(size, QImage::Format_ARGB32);
    paper.fill(Qt::white);
    QPainter painter(&paper);
    painter.drawImage(0, 0, m_document.render(page, size));
    painter.end();
    return paper;
}

QRectF inkBox(const QImage& page, double scale, const QRectF& area)
{
    const QRect pixels = QRectF(area.topLeft() * scale, area.size() * scale).toAlignedRect() & page.rect();
    // The bounds start inside out, so the first dark pixel sets all four; right stays -1 when
    // there is none.
    int left = pixels.right() + 1, right = -1, top = pixels.bottom() + 1, bottom = -1;
    for (int y = pixels.top(); y <= pixels.bottom(); ++y) {
        for (int x = pixels.left(); x <= pixels.right(); ++x) {
            if (qGray(page.pixel(x, y)) < 200) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    if (right < 0)
        return {};
    // The bounds are inclusive, hence the + 1: pixels 10 to 19 at scale 2 give a left of 5 and a
    // width of 5.
    return QRectF(left / scale, top / scale, (right - left + 1) / scale, (bottom - top + 1) / scale);
}

QByteArray testPng(int width, int height, QColor color)
{
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    return bytes;
}

QImage grainyPicture(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    // The fixed seed makes the grain the same in each run.
    QRandomGenerator random(7);
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const quint32 noise = random.generate();
            row[x] = qRgb(int((x * 200 / width + (noise & 0x3F)) % 256), int((y * 200 / height + ((noise >> 8) & 0x3F)) % 256),
                          120 + int((noise >> 16) & 0x3F));
        }
    }
    return image;
}

QByteArray encodedImage(const QImage& image, const char* format, int quality)
{
    QByteArray bytes;
    QBuffer out(&bytes);
    out.open(QIODevice::WriteOnly);
    image.save(&out, format, quality);
    return bytes;
}
