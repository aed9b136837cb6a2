#pragma once

#include "ui/state/barcode_scanner.h"

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QString>

// A printed Code 128 (code set B) of the text as a camera would see it flat: quiet zones,
// `module` pixels per module, dark bars on a light page, an optional stray mark before it.
inline QImage code128Picture(const QString& text, int module = 3, bool strayMark = false, int checkOffset = 0)
{
    QList<int> values{104};
    long sum = 104;
    for (int i = 0; i < text.size(); ++i) {
        const int value = text.at(i).unicode() - 32;
        values << value;
        sum += static_cast<long>(value) * (i + 1);
    }
    values << static_cast<int>((sum + checkOffset) % 103) << 106;
    int modules = 0;
    for (const int value : values)
        for (const QChar width : BarcodeScanner::patternOf(value))
            modules += width.digitValue();
    const int quiet = 12 * module;
    QImage picture(modules * module + 2 * quiet + (strayMark ? 40 : 0), 80, QImage::Format_RGB32);
    picture.fill(QColor(245, 245, 240));
    QPainter painter(&picture);
    int x = quiet;
    if (strayMark) {
        painter.fillRect(6, 0, 5, picture.height(), QColor(30, 30, 30));
        x += 40;
    }
    for (const int value : values) {
        bool bar = true;
        for (const QChar width : BarcodeScanner::patternOf(value)) {
            const int pixels = width.digitValue() * module;
            if (bar)
                painter.fillRect(x, 8, pixels, picture.height() - 16, QColor(20, 20, 25));
            x += pixels;
            bar = !bar;
        }
    }
    return picture;
}
