/*
 * Reads Code 128 symbols from a picture by sampling rows. Each row becomes a list of alternating
 * dark and light run lengths; from each dark run in turn, readFrom tries to match a start, data
 * symbols, a check symbol and a stop against the pattern table. Widths are compared relative to
 * the symbol's own total, so the scale of the picture does not matter. The session then lets one
 * code through per start.
 */
#include "ui/state/barcode_scanner.h"

#include <QColor>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace {

// Code 128 symbol values 0 … 105 as bar, space, bar, space, bar, space widths; 106 is the stop
// (its seventh element the closing bar).
constexpr std::array<const char*, 107> patterns
    = {"212222", "222122", "222221", "121223", "121322", "131222", "122213", "122312", "132212", "221213", "221312", "231212",
       "112232", "122132", "122231", "113222", "123122", "123221", "223211", "221132", "221231", "213212", "223112", "312131",
       "311222", "321122", "321221", "312212", "322112", "322211", "212123", "212321", "232121", "111323", "131123", "131321",
       "112313", "132113", "132311", "211313", "231113", "231311", "112133", "112331", "132131", "113123", "113321", "133121",
       "313121", "211331", "231131", "213113", "213311", "213131", "311123", "311321", "331121", "312113", "312311", "332111",
       "314111", "221411", "431111", "111224", "111422", "121124", "121421", "141122", "141221", "112214", "112412", "122114",
       "122411", "142112", "142211", "241211", "221114", "413111", "241112", "134111", "111242", "121142", "121241", "114212",
       "124112", "124211", "411212", "421112", "421211", "212141", "214121", "412121", "111143", "111341", "131141", "114113",
       "114311", "411113", "411311", "113141", "114131", "311141", "411131", "211412", "211214", "211232", "2331112"};

constexpr int startB = 104;
constexpr int stopValue = 106;

// The widths of six runs from `at` as whole modules, the symbol being 11 modules wide.
QString modulesOf(const std::vector<int>& runs, size_t at, size_t count, double modulesWide)
{
    // Runs of 6, 3, 3, 6, 3 and 12 pixels add up to 33, so a module is 3 pixels and the text is
    // 211214, the start B pattern.
    double sum = 0.0;
    for (size_t i = 0; i < count; ++i)
        sum += runs[at + i];
    const double module = sum / modulesWide;
    QString text;
    for (size_t i = 0; i < count; ++i) {
        const int width = static_cast<int>(std::lround(runs[at + i] / module));
        // No element is wider than four modules; the empty text returned here equals no table
        // entry, so the caller's comparison fails.
        if (width < 1 || width > 4)
            return {};
        text += QChar(u'0' + width);
    }
    return text;
}

int valueOf(const QString& pattern)
{
    // The stop is left out because it has seven elements and readFrom tests for it separately.
    for (int value = 0; value < stopValue; ++value) {
        if (pattern == QLatin1String(patterns[static_cast<size_t>(value)]))
            return value;
    }
    return -1;
}

// A symbol read from the first dark run at `from`: start B, data, check and stop.
std::optional<QString> readFrom(const std::vector<int>& runs, size_t from)
{
    if (from + 6 > runs.size() || modulesOf(runs, from, 6, 11.0) != QLatin1String(patterns[startB]))
        return std::nullopt;
    std::vector<int> values;
    size_t at = from + 6;
    while (at + 7 <= runs.size()) {
        // The stop is tried before a data symbol, over seven runs and 13 modules instead of six
        // and 11.
        if (modulesOf(runs, at, 7, 13.0) == QLatin1String(patterns[stopValue]))
            break;
        const int value = valueOf(modulesOf(runs, at, 6, 11.0));
        // Values from 103 up are start symbols, which cannot occur inside a code.
        if (value < 0 || value >= 103)
            return std::nullopt;
        values.push_back(value);
        at += 6;
    }
    // Either the runs ended before a stop, or there is not at least one data symbol besides the
    // check.
    if (at + 7 > runs.size() || values.size() < 2)
        return std::nullopt;
    // The check symbol comes last before the stop. It is taken off before the characters are
    // built, since it may be above 95 in a valid code.
    const int check = values.back();
    values.pop_back();
    long sum = startB;
    // Each value is weighted by its position from 1: "AB" has values 33 and 34, so 104 + 33 + 68 =
    // 205, and 205 % 103 = 102 must be the check.
    for (size_t i = 0; i < values.size(); ++i)
        sum += static_cast<long>(values[i]) * static_cast<long>(i + 1);
    if (sum % 103 != check)
        return std::nullopt;
    QString code;
    for (const int value : values) {
        if (value > 95)
            return std::nullopt; // code set changes and function symbols are not read
        code += QChar(static_cast<char16_t>(value + 32));
    }
    return code;
}

// The runs of one row, dark and light alternating, starting with the first dark run.
std::vector<int> runsOfRow(const QImage& picture, int y)
{
    std::vector<int> lightness(static_cast<size_t>(picture.width()));
    int darkest = 255;
    int lightest = 0;
    for (int x = 0; x < picture.width(); ++x) {
        const int value = qGray(picture.pixel(x, y));
        lightness[static_cast<size_t>(x)] = value;
        darkest = std::min(darkest, value);
        lightest = std::max(lightest, value);
    }
    std::vector<int> runs;
    // A row with too little contrast gives no runs, so faint noise is not split into bars.
    if (lightest - darkest < 40)
        return runs;
    // The threshold is relative to the row: with extremes 20 and 220, anything below 120 is dark.
    const int threshold = (darkest + lightest) / 2;
    bool started = false;
    bool dark = true;
    int length = 0;
    for (const int value : lightness) {
        const bool isDark = value < threshold;
        if (!started) {
            if (!isDark)
                continue;
            started = true;
            dark = true;
            length = 0;
        }
        if (isDark == dark) {
            ++length;
        } else {
            runs.push_back(length);
            dark = isDark;
            length = 1;
        }
    }
    // A trailing light run is dropped. Even positions are therefore dark and odd ones light, which
    // the step of two in detect depends on.
    if (started && dark)
        runs.push_back(length);
    return runs;
}

} // namespace

QString BarcodeScanner::patternOf(int value)
{
    if (value < 0 || value > stopValue)
        return {};
    return QLatin1String(patterns[static_cast<size_t>(value)]);
}

QStringList BarcodeScanner::detect(const QImage& picture)
{
    QStringList found;
    if (picture.isNull())
        return found;
    const int rows = std::min(picture.height(), 9);
    for (int i = 0; i < rows; ++i) {
        // Rows are spread evenly inside the picture: a height of 100 is read at 10, 20 and so on
        // to 90.
        const int y = picture.height() * (i + 1) / (rows + 1);
        const std::vector<int> runs = runsOfRow(picture, y);
        // Every dark run may start a symbol: a picture can hold marks before it.
        for (size_t from = 0; from < runs.size(); from += 2) {
            if (const auto code = readFrom(runs, from)) {
                if (!found.contains(*code))
                    found << *code;
                // The first code that passes its check ends this row.
                break;
            }
        }
    }
    return found;
}

std::optional<QString> BarcodeScanSession::offer(const QStringList& detected)
{
    if (m_handled || detected.isEmpty() || detected.first().isEmpty())
        return std::nullopt;
    // Set only when a code is handed on, so an empty detection does not use up the session.
    m_handled = true;
    return detected.first();
}
