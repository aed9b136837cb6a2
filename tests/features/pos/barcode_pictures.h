#pragma once

#include <QImage>
#include <QPainter>
#include <QString>

// Draws retail codes the way a label printer does, so the decoder is tested on pictures.
namespace barcode_pictures {

inline int checkDigit(const QString& digits)
{
    int sum = 0;
    for (int i = 0; i < digits.size(); ++i) {
        const int weight = ((digits.size() - i) % 2 == 1) ? 3 : 1;
        sum += digits[i].digitValue() * weight;
    }
    return (10 - sum % 10) % 10;
}

// The seven modules of a digit in the L set ('1' is a bar); R is its complement, G is R reversed.
inline QString lModules(int digit)
{
    static const char* l[]
        = {"0001101", "0011001", "0010011", "0111101", "0100011", "0110001", "0101111", "0111011", "0110111", "0001011"};
    return QString::fromLatin1(l[digit]);
}
inline QString rModules(int digit)
{
    QString r = lModules(digit);
    for (QChar& c : r)
        c = c == u'1' ? u'0' : u'1';
    return r;
}
inline QString gModules(int digit)
{
    QString g = rModules(digit);
    std::reverse(g.begin(), g.end());
    return g;
}

inline QImage picture(const QString& modules, int moduleWidth, int height)
{
    const int quiet = 10 * moduleWidth;
    QImage image(quiet * 2 + modules.size() * moduleWidth, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    for (int i = 0; i < modules.size(); ++i) {
        if (modules[i] == u'1')
            painter.fillRect(quiet + i * moduleWidth, height / 10, moduleWidth, height * 8 / 10, Qt::black);
    }
    return image;
}

} // namespace barcode_pictures

// The code of twelve digits with its check digit (or the one given, to draw a wrong one).
inline QImage ean13Picture(const QString& twelve, int moduleWidth = 2, int height = 120, int check = -1)
{
    using namespace barcode_pictures;
    static const char* parity[]
        = {"LLLLLL", "LLGLGG", "LLGGLG", "LLGGGL", "LGLLGG", "LGGLLG", "LGGGLL", "LGLGLG", "LGLGGL", "LGGLGL"};
    const QString digits = twelve + QString::number(check < 0 ? checkDigit(twelve) : check);
    QString modules = QStringLiteral("101");
    const char* pattern = parity[digits[0].digitValue()];
    for (int i = 1; i <= 6; ++i)
        modules += pattern[i - 1] == 'L' ? lModules(digits[i].digitValue()) : gModules(digits[i].digitValue());
    modules += QStringLiteral("01010");
    for (int i = 7; i <= 12; ++i)
        modules += rModules(digits[i].digitValue());
    modules += QStringLiteral("101");
    return picture(modules, moduleWidth, height);
}

inline QImage ean8Picture(const QString& seven, int moduleWidth = 2, int height = 100)
{
    using namespace barcode_pictures;
    const QString digits = seven + QString::number(checkDigit(seven));
    QString modules = QStringLiteral("101");
    for (int i = 0; i < 4; ++i)
        modules += lModules(digits[i].digitValue());
    modules += QStringLiteral("01010");
    for (int i = 4; i < 8; ++i)
        modules += rModules(digits[i].digitValue());
    modules += QStringLiteral("101");
    return picture(modules, moduleWidth, height);
}
