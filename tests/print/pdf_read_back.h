#pragma once

#include "print/pdf_layout.h"

#include <QBuffer>
#include <QImage>
#include <QPdfDocument>
#include <QRectF>
#include <QStringList>

// The print fonts from the build's assets, for every test of this program.
pdf::Theme testTheme();

// A PDF read back with QtPdf, to check where things landed. Coordinates are points from the
// top-left corner of the page.
class PdfReadBack {
public:
    explicit PdfReadBack(const QByteArray& bytes);

    bool ready() const { return m_document.status() == QPdfDocument::Status::Ready; }
    int pageCount() const { return m_document.pageCount(); }
    QSizeF pageSize(int page) const { return m_document.pagePointSize(page); }
    QString text(int page) const;
    // The text without any whitespace, as the reader splits words at random.
    QString compactText(int page) const;
    // Every page's compact text, one after the other.
    QString compactTextOfAll() const;
    // The box of the first occurrence on the page, whitespace ignored; a null rectangle when it is not there.
    QRectF find(int page, const QString& needle) const;
    // The page at the given pixels per point.
    QImage render(int page, double scale) const;

private:
    QBuffer m_buffer;
    mutable QPdfDocument m_document;
};

// Empty when every needle (whitespace ignored) comes after the one before it in the text, else
// the first needle missing.
QString missingInOrder(const QString& text, const QStringList& needles);

// The box of the pixels darker than light grey, in points; null when the area is blank.
QRectF inkBox(const QImage& page, double scale, const QRectF& area);

// A PNG of one colour.
QByteArray testPng(int width, int height, QColor color = QColor(0x10, 0xB9, 0x81));

// A photograph's worth of detail (a fixed grain over two gradients, the same every run): as a
// JPEG of 2400 x 1600 it weighs a few megabytes, as a PNG many more.
QImage grainyPicture(int width, int height);

// The picture in the given format (and quality, -1 for the format's own).
QByteArray encodedImage(const QImage& image, const char* format, int quality = -1);
