// The automatic register's monthly chart drawn as the screen draws it, wide and compact, against
// pictures: twelve months, the axis a quarter past the largest month, the year beside each month
// only from the tablet width.
#include "features/production/auto_production_state.h"
#include "ui/theme/palette.h"
#include "ui/widgets/bar_chart_widget.h"

#include <QDir>
#include <QFontDatabase>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cstdlib>

namespace auto_production_chart_test {

// Built by hand from named palette colours and one font at a fixed 10 pixels, so a picture changes
// with the chart's drawing and not with the look the program happens to use.
BarChartLook fixedLook()
{
    // A face shipped with the program, so the pictures do not follow the machine's fonts.
    static const QString family = [] {
        // The lambda fills a static, so the font is registered once and later calls reuse its
        // family name.
        const int id = QFontDatabase::addApplicationFont(QDir(QStringLiteral(KESTROVAN_TEST_ASSET_DIR))
                                                             .filePath(QStringLiteral("fonts/Inter/Inter-Regular.otf")));
        return id >= 0 ? QFontDatabase::applicationFontFamilies(id).value(0) : QString();
    }();
    BarChartLook look;
    look.grid = QColor::fromRgba(hue::gray200);
    look.muted = QColor::fromRgba(hue::gray500);
    look.text = QColor::fromRgba(hue::gray900);
    look.tooltipFill = QColor::fromRgba(hue::gray50);
    look.tooltipBorder = QColor::fromRgba(hue::gray200);
    look.labelFont = QFont(family);
    look.labelFont.setPixelSize(10);
    look.valueFont = look.labelFont;
    return look;
}

// Gives the share of pixels, 0 to 1, whose red, green or blue is off by more than 40 of 255.
// Smaller shifts, such as smoothed edges, do not count, and alpha is not compared.
double differingShare(const QImage& a, const QImage& b)
{
    // Images of different size count as wholly different, which also keeps the loop inside both.
    if (a.size() != b.size())
        return 1.0;
    qint64 differing = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            if (std::abs(qRed(p) - qRed(q)) > 40 || std::abs(qGreen(p) - qGreen(q)) > 40 || std::abs(qBlue(p) - qBlue(q)) > 40)
                ++differing;
        }
    return double(differing) / double(a.width() * a.height());
}

TEST(AutoProductionChart, TheMonthlyChartMatchesItsPicturesWideAndCompact)
{
    const struct {
        const char* name;
        int width; // the block's width, which decides bars and labels
        std::array<double, 12> months;
    } cases[] = {
        {"wide", 1000, {120, 80, 0, 240.5, 60, 0, 0, 0, 30, 0, 0, 100}},
        {"compact", 480, {120, 80, 0, 240.5, 60, 0, 0, 0, 30, 0, 0, 100}},
        {"empty", 1000, {}},
    };
    const QDir golden(QStringLiteral(KESTROVAN_GOLDEN_DIR));
    // With the variable set, to whatever value, the test writes the pictures instead of comparing.
    const bool write = std::getenv("KESTROVAN_WRITE_GOLDEN") != nullptr;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AutomaticProductionState state;
        AutoProductionFigures figures;
        // A fixed year, because the wide labels print it and the clock's year would change the
        // picture.
        figures.year = 2026;
        figures.monthRealCost = c.months;
        state.setFigures(figures);
        const BarChartData data = state._monthlyChart(c.width);
        QImage drawn(c.width, 180, QImage::Format_ARGB32);
        drawn.fill(QColor::fromRgba(hue::white));
        QPainter painter(&drawn);
        BarChartWidget::paintChart(painter, QRectF(0, 0, c.width, 180), data, fixedLook(), std::nullopt, Qt::LeftToRight);
        // Painting ends before the image is saved or compared, so both see the finished drawing.
        painter.end();
        const QString file = golden.filePath(QStringLiteral("auto_production_chart_%1.png").arg(QLatin1String(c.name)));
        if (write) {
            ASSERT_TRUE(drawn.save(file)) << file.toStdString();
            continue;
        }
        const QImage expected(file);
        ASSERT_FALSE(expected.isNull()) << "missing picture " << file.toStdString();
        // Fewer than 0.5 % may differ: under 900 of the 180,000 pixels at width 1000, under 432 of
        // the 86,400 at width 480.
        EXPECT_LT(differingShare(drawn, expected.convertToFormat(QImage::Format_ARGB32)), 0.005);
    }
    // Reported as skipped, so a run that compared nothing does not count as a pass.
    if (write)
        GTEST_SKIP() << "pictures written";
}

} // namespace auto_production_chart_test
