#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QSize>
#include <QString>
#include <QUrl>

// A picture of one colour in the given format, as a file of it would hold.
inline QByteArray encodedPicture(QSize size, const char* format, QColor fill = Qt::darkCyan)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(fill);
    QByteArray bytes;
    QBuffer out(&bytes);
    out.open(QIODevice::WriteOnly);
    image.save(&out, format);
    return bytes;
}

// A vector picture of the given size whose one image names the file at path: a reader that takes
// it draws that file of this computer into whatever it makes of it.
inline QByteArray svgNamingFile(const QString& path, QSize size)
{
    return QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
                          "width=\"%2\" height=\"%3\"><image x=\"0\" y=\"0\" width=\"%2\" height=\"%3\" xlink:href=\"%1\"/></svg>")
        .arg(QUrl::fromLocalFile(path).toString())
        .arg(size.width())
        .arg(size.height())
        .toUtf8();
}
