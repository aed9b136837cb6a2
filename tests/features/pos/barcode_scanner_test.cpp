/*
 * Feeds drawn barcode pictures to the decoder and to the till's scanner, with no camera involved.
 * The decoder test is a table of pictures and the exact texts wanted, where an empty list means
 * nothing may be read. The scanner test takes one object through not started, running and stopped,
 * so its signal counts add up from step to step.
 */
#include "barcode_pictures.h"
#include "features/pos/barcode_scanner.h"

#include <QSignalSpy>
#include <QTransform>

#include <gtest/gtest.h>

namespace barcode_scanner_test {

namespace {

// A white picture; a new QImage holds whatever the memory held, which may read as bars.
QImage blank(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

// Joins text and format so that one comparison covers both, as in "96385074 EAN-8". A code without
// text still takes a place in the list.
QStringList texts(const QList<ScannedCode>& codes)
{
    QStringList out;
    for (const ScannedCode& code : codes)
        out << code.text.value_or(QStringLiteral("<none>")) + QLatin1Char(' ') + code.format;
    return out;
}

// A printed label as a camera sees it: on a grey desk, a little blurred and noisy.
QImage onDesk(const QImage& label)
{
    QImage frame(label.width() + 80, label.height() + 60, QImage::Format_RGB32);
    frame.fill(QColor(150, 150, 150));
    QPainter painter(&frame);
    painter.drawImage(40, 30, label);
    // The painter lets go of the frame before its rows are rewritten through scanLine.
    painter.end();
    quint32 seed = 7;
    for (int y = 0; y < frame.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(frame.scanLine(y));
        for (int x = 0; x < frame.width(); ++x) {
            // The fixed seed gives the same noise on every run. The upper bits modulo 41, less 20,
            // range from -20 to 20, so after the clamp a black pixel ends at 0 to 20 and a white
            // one at 235 to 255.
            seed = seed * 1103515245u + 12345u;
            const int noise = static_cast<int>((seed >> 16) % 41) - 20;
            const int value = std::clamp(qGray(line[x]) + noise, 0, 255);
            line[x] = qRgb(value, value, value);
        }
    }
    return frame;
}

TEST(BarcodeDecoder, ReadsRetailCodesFromPictures)
{
    struct Case {
        const char* name;
        QImage picture;
        QStringList expected;
    };
    // The wrong check digit case draws 7 where 1 is right: the bars are well formed and only the
    // digit sum can reject them.
    const Case cases[] = {
        {"an EAN-13", ean13Picture(QStringLiteral("400638133393")), {"4006381333931 EAN-13"}},
        {"a UPC-A as its leading-zero EAN-13", ean13Picture(QStringLiteral("003600029145")), {"0036000291452 EAN-13"}},
        {"wide modules", ean13Picture(QStringLiteral("590123412345"), 4), {"5901234123457 EAN-13"}},
        {"thin modules", ean13Picture(QStringLiteral("978020137962"), 1), {"9780201379624 EAN-13"}},
        {"upside down",
         ean13Picture(QStringLiteral("400638133393")).transformed(QTransform().rotate(180)),
         {"4006381333931 EAN-13"}},
        {"an EAN-8", ean8Picture(QStringLiteral("9638507")), {"96385074 EAN-8"}},
        {"a label on a noisy desk", onDesk(ean13Picture(QStringLiteral("871125300120"), 3)), {"8711253001202 EAN-13"}},
        {"a wrong check digit", ean13Picture(QStringLiteral("400638133393"), 2, 120, 7), {}},
        {"a blank picture", blank(200, 100), {}},
        {"no picture", QImage(), {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(texts(decodeBarcodes(c.picture)), c.expected) << c.name;
}

TEST(BarcodeDecoder, TheScannerReportsFramesWithACodeWhileItRuns)
{
    TillCodeScanner scanner;
    EXPECT_FALSE(scanner.cameraAvailable());
    QSignalSpy detections(&scanner, &TillCodeScanner::detected);
    QSignalSpy torch(&scanner, &TillCodeScanner::torchChanged);

    scanner.submitFrame(ean8Picture(QStringLiteral("9638507")));
    EXPECT_EQ(detections.count(), 0) << "not started";
    scanner.start();
    scanner.submitFrame(blank(120, 80));
    EXPECT_EQ(detections.count(), 0) << "a frame without a code";
    scanner.submitFrame(ean8Picture(QStringLiteral("9638507")));
    ASSERT_EQ(detections.count(), 1);
    const auto detection = detections.first().first().value<BarcodeDetection>();
    ASSERT_EQ(detection.barcodes.size(), 1);
    EXPECT_EQ(detection.barcodes.first().text, std::optional<QString>(QStringLiteral("96385074")));

    // The second call changes nothing and must emit nothing. One signal for switching on and one
    // for the stop make the 2 counted below.
    scanner.setTorch(true);
    scanner.setTorch(true);
    EXPECT_TRUE(scanner.torch());
    scanner.stop();
    EXPECT_FALSE(scanner.torch()) << "the light goes off with the camera";
    EXPECT_EQ(torch.count(), 2);
    scanner.submitFrame(ean8Picture(QStringLiteral("9638507")));
    EXPECT_EQ(detections.count(), 1) << "stopped";
}

} // namespace

} // namespace barcode_scanner_test
