/*
 * Tests the bar chart as whole pictures, as bar geometry with hit testing, and as a blend between
 * two sets of values. chartOf and fixedLook supply the same labels, colours and fonts to the
 * tests, and render paints them into a bitmap of fixed size, so that two drawings can be compared
 * pixel by pixel. The picture test has two modes: it normally compares with stored images, but
 * with KESTROVAN_WRITE_GOLDEN set it replaces them and reports itself as skipped. Fonts and
 * widgets are created here, so a QApplication must exist before the tests run.
 */
#include "ui/widgets/bar_chart_widget.h"

#include <QDir>
#include <QFontDatabase>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

namespace {

// The sign is taken off first so that the threshold works on the magnitude: -1200 gives "-1.2K",
// while 650 stays "650".
QString shortAmount(double v)
{
    const double a = std::abs(v);
    const QString sign = v < 0 ? QStringLiteral("-") : QString();
    if (a >= 1000.0)
        return sign + QString::number(a / 1000.0, 'f', 1) + u'K';
    return sign + QString::number(std::llround(a));
}

BarChartLook fixedLook()
{
    // A face shipped with the program, so the pictures do not follow the machine's fonts.
    static const QString family = [] {
        // The static initialiser runs once, so the font is registered once per process. A failed
        // load returns -1 and leaves the family empty; Qt then picks a font itself, and text may
        // differ from the stored pictures.
        const int id = QFontDatabase::addApplicationFont(QDir(QStringLiteral(KESTROVAN_TEST_ASSET_DIR))
                                                             .filePath(QStringLiteral("fonts/Inter/Inter-Regular.otf")));
        return id >= 0 ? QFontDatabase::applicationFontFamilies(id).value(0) : QString();
    }();
    BarChartLook look;
    look.grid = QColor(0xE5, 0xE7, 0xEB);
    look.muted = QColor(0x6B, 0x72, 0x80);
    look.text = QColor(0x11, 0x18, 0x27);
    look.tooltipFill = QColor(0xF9, 0xFA, 0xFB);
    look.tooltipBorder = QColor(0xE5, 0xE7, 0xEB);
    look.labelFont = QFont(family);
    look.labelFont.setPixelSize(10);
    // Copied after the family and pixel size are set, so the two fonts differ only in weight.
    look.valueFont = look.labelFont;
    look.valueFont.setBold(true);
    return look;
}

BarChartData chartOf(const std::vector<std::vector<double>>& values)
{
    BarChartData data;
    data.series = {{QStringLiteral("Sales"), QColor(0x10, 0xB9, 0x81)}, {QStringLiteral("Profit"), QColor(0x3B, 0x82, 0xF6)}};
    // There are seven labels however many rows of values are passed; the geometry test relies on
    // this when it gives two rows and expects 14 bars.
    data.groupLabels = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
    data.values = values;
    std::vector<double> all;
    for (const auto& group : values)
        all.insert(all.end(), group.begin(), group.end());
    // The axis is worked out from the values of both series together, so they share one scale.
    data.axis = barChartAxis(all);
    data.axisLabel = shortAmount;
    data.valueLabel = [](double v) { return QString::number(v, 'f', 2); };
    data.barWidth = 10;
    return data;
}

QImage render(const BarChartData& data, const std::optional<BarChartBar>& hovered = std::nullopt)
{
    QImage image(360, 220, QImage::Format_ARGB32);
    // A new QImage has uninitialised pixels, so without this fill the background would vary
    // between runs.
    image.fill(Qt::white);
    QPainter painter(&image);
    BarChartWidget::paintChart(painter, QRectF(0, 0, 360, 220), data, fixedLook(), hovered, Qt::LeftToRight);
    return image;
}

// The share of pixels that differ by more than a little in any channel.
double differingShare(const QImage& a, const QImage& b)
{
    // Images of different size count as wholly different, which also keeps the loop from reading
    // outside the smaller one.
    if (a.size() != b.size())
        return 1.0;
    qint64 differing = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            // A difference of exactly 40 is still tolerated, and alpha is not compared.
            if (std::abs(qRed(p) - qRed(q)) > 40 || std::abs(qGreen(p) - qGreen(q)) > 40 || std::abs(qBlue(p) - qBlue(q)) > 40)
                ++differing;
        }
    return double(differing) / double(a.width() * a.height());
}

TEST(BarChartWidget, TheDashboardChartsMatchTheirPictures)
{
    struct Case {
        const char* name;
        std::vector<std::vector<double>> values;
    };
    const Case cases[] = {
        {"positive", {{1200, 300}, {800, 200}, {0, 0}, {2500, 900}, {400, 100}, {1800, 650}, {950, 310}}},
        {"mixed_sign", {{1200, 300}, {-400, -650}, {0, 0}, {2500, 900}, {-150, -300}, {600, -20}, {950, 310}}},
        {"empty", {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}}},
    };
    const QDir golden(QStringLiteral(KESTROVAN_GOLDEN_DIR));
    const bool write = std::getenv("KESTROVAN_WRITE_GOLDEN") != nullptr;
    for (const Case& c : cases) {
        const QImage drawn = render(chartOf(c.values));
        const QString file = golden.filePath(QStringLiteral("bar_chart_%1.png").arg(QLatin1String(c.name)));
        if (write) {
            ASSERT_TRUE(drawn.save(file)) << file.toStdString();
            continue;
        }
        const QImage expected(file);
        ASSERT_FALSE(expected.isNull()) << "missing picture " << file.toStdString();
        // The picture has 360 x 220 = 79200 pixels, so fewer than 396 may differ. EXPECT lets the
        // remaining cases run after a mismatch.
        EXPECT_LT(differingShare(drawn, expected.convertToFormat(QImage::Format_ARGB32)), 0.005) << c.name;
    }
    if (write)
        GTEST_SKIP() << "pictures written";
}

TEST(BarChartWidget, BarsStandOnTheZeroLineAndTheTouchedBarShowsItsTooltip)
{
    const BarChartData data = chartOf({{100, -40}, {50, 20}});
    const QRectF plot = BarChartWidget::plotRectIn(QRectF(0, 0, 360, 220), data, fixedLook());
    const BarChartGeometry geometry(data, plot);
    const double zero = geometry.yOf(0);
    ASSERT_EQ(geometry.bars().size(), 14u) << "seven days of two series, the days without values at 0";
    // Bars are ordered by group, then by series: index 0 is 100, index 1 is -40 and index 2 is the
    // 50 of the second group.
    const BarChartBar& up = geometry.bars()[0];
    const BarChartBar& down = geometry.bars()[1];
    EXPECT_NEAR(up.rect.bottom(), zero, 0.01);
    EXPECT_NEAR(down.rect.top(), zero, 0.01) << "a loss is drawn below the zero line";
    EXPECT_NEAR(up.rect.width(), 10, 0.01) << "bars have their pixel width";
    EXPECT_NEAR(up.rect.top(), geometry.yOf(100), 0.01);
    // y grows downwards, so a larger value has a smaller y.
    EXPECT_LT(geometry.yOf(125), geometry.yOf(100)) << "the axis reaches a quarter past the largest value";

    const std::optional<BarChartBar> hit = geometry.barAt(down.rect.center());
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->group, 0u);
    EXPECT_EQ(hit->series, 1u);
    EXPECT_EQ(hit->value, -40);
    EXPECT_FALSE(geometry.barAt(QPointF(plot.left() - 20, plot.center().y())));

    // The tooltip paints its box in the alternate surface colour over the plot.
    const QImage plain = render(data);
    const QImage touched = render(data, hit);
    // Here the pictures must differ: at least 159 of the 79200 pixels have to change.
    EXPECT_GT(differingShare(plain, touched), 0.002);

    // The widget finds the same bar under the pointer, mirrored in a right-to-left layout.
    BarChartWidget widget;
    widget.setLook(fixedLook());
    widget.resize(360, 220);
    widget.setData(data, false);
    // Built from the widget's own plot rectangle, so the points touched below match its layout.
    const BarChartGeometry own(data, widget.plotRect());
    widget.touchAt(own.bars()[2].rect.center());
    ASSERT_TRUE(widget.hoveredBar());
    EXPECT_EQ(widget.hoveredBar()->group, 1u);
    widget.setLayoutDirection(Qt::RightToLeft);
    // Reflects x about the widget's width and keeps y; the geometry itself stays in left-to-right
    // coordinates.
    const QPointF mirrored(widget.width() - own.bars()[2].rect.center().x(), own.bars()[2].rect.center().y());
    widget.touchAt(mirrored);
    ASSERT_TRUE(widget.hoveredBar());
    EXPECT_EQ(widget.hoveredBar()->group, 1u);
    widget.touchAt(std::nullopt);
    EXPECT_FALSE(widget.hoveredBar());
}

TEST(BarChartWidget, ANewSetOfValuesSlidesFromTheOldOne)
{
    // The old set has one group and the new one two, so the extra group rises from 0: halfway, its
    // 10 is 5, while 100 falling to 0 is 50.
    const std::vector<std::vector<double>> from{{0, 100}};
    const std::vector<std::vector<double>> to{{50, 0}, {10, 10}};
    EXPECT_EQ(barChartBlend(from, to, 0.0), (std::vector<std::vector<double>>{{0, 100}, {0, 0}}));
    EXPECT_EQ(barChartBlend(from, to, 0.5), (std::vector<std::vector<double>>{{25, 50}, {5, 5}}));
    EXPECT_EQ(barChartBlend(from, to, 1.0), to);

    BarChartWidget widget;
    widget.setData(chartOf({{1, 1}}), false);
    EXPECT_FALSE(widget.animating());
    // The flag is checked straight after the call, so the test needs no event loop or waiting.
    widget.setData(chartOf({{5, 5}}), true);
    EXPECT_TRUE(widget.animating()) << "a change of figures animates";
}

} // namespace
