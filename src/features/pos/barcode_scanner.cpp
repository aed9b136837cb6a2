/*
 * Finds EAN-13 and EAN-8 codes in a picture and reports them for frames submitted while the
 * scanner runs. decodeBarcodes turns rows of gray pixels into bar and space runs, and readRow
 * tries both formats at the dark runs. A reader checks guards, digit widths and the check digit,
 * and a failure moves the search on to the next bar. submitFrame drops frames until start() is
 * called and emits detected() when a code was read.
 */
#include "features/pos/barcode_scanner.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace {

// Run widths of each digit, in modules, as the left-hand odd (L) set draws them: space, bar,
// space, bar. The even (G) set is the right-hand (R) set read backwards; R has L's widths.
constexpr std::array<std::array<int, 4>, 10> kLRuns{{{3, 2, 1, 1},
                                                     {2, 2, 2, 1},
                                                     {2, 1, 2, 2},
                                                     {1, 4, 1, 1},
                                                     {1, 1, 3, 2},
                                                     {1, 2, 3, 1},
                                                     {1, 1, 1, 4},
                                                     {1, 3, 1, 2},
                                                     {1, 2, 1, 3},
                                                     {3, 1, 1, 2}}};
// Which of the left six digits of an EAN-13 are even, per first digit; bit 5 is the first.
constexpr std::array<int, 10> kFirstDigitParity{0b000000, 0b001011, 0b001101, 0b001110, 0b010011,
                                                0b011001, 0b011100, 0b010101, 0b010110, 0b011010};

// Neighbouring pixels on one side of the threshold. runsOf makes dark and light alternate, which
// the readers' fixed offsets rely on.
struct Run {
    bool dark;
    double width;
};

// The digit whose widths are nearest, and whether it was of the even set; none when nothing
// is near enough.
std::optional<std::pair<int, bool>> readDigit(const Run* runs, bool allowEven)
{
    // Scaling the four runs to seven modules makes the match independent of the code's size:
    // widths 6, 4, 2, 2 total 14 and become 3, 2, 1, 1, the odd 0.
    const double total = runs[0].width + runs[1].width + runs[2].width + runs[3].width;
    if (total <= 0)
        return std::nullopt;
    double best = 1e9;
    std::optional<std::pair<int, bool>> found;
    for (int digit = 0; digit < 10; ++digit) {
        for (int even = 0; even <= (allowEven ? 1 : 0); ++even) {
            double error = 0;
            for (int k = 0; k < 4; ++k) {
                const int modules = even ? kLRuns[digit][3 - k] : kLRuns[digit][k];
                error += std::abs(runs[k].width * 7.0 / total - modules);
            }
            if (error < best) {
                best = error;
                found = std::make_pair(digit, even == 1);
            }
        }
    }
    // The error is summed over the four runs, in modules; a nearest digit 1.6 or more away counts
    // as unread.
    return best < 1.6 ? found : std::nullopt;
}

// Accepts runs of 0.5 to 1.6 modules; with a module of 4 pixels that is 2 to 6.4 pixels.
bool guardFits(const Run* runs, int count, double module)
{
    for (int k = 0; k < count; ++k) {
        if (runs[k].width < module * 0.5 || runs[k].width > module * 1.6)
            return false;
    }
    return true;
}

// Compares the last digit with the one the weighted sum demands. For 12345670 the sum is
// 3+2+9+4+15+6+21 = 60, and the outer remainder turns 10 - 0 into 0, the last digit.
bool checkDigitHolds(const QString& digits)
{
    int sum = 0;
    const int n = static_cast<int>(digits.size());
    for (int i = 0; i < n - 1; ++i) {
        // Weights 3 and 1 alternate from the digit next to the check digit.
        const int weight = ((n - 1 - i) % 2 == 1) ? 3 : 1;
        sum += digits[i].digitValue() * weight;
    }
    return (10 - sum % 10) % 10 == digits[n - 1].digitValue();
}

std::optional<ScannedCode> readEan13(const std::vector<Run>& runs, size_t i)
{
    // The 59 runs are start guard 3, six digits of 4, middle guard 5, six digits of 4 and end
    // guard 3, which puts the middle guard at 27, the right half at 32 and the end guard at 56.
    if (i + 59 > runs.size())
        return std::nullopt;
    const Run* r = runs.data() + i;
    const double module = (r[0].width + r[1].width + r[2].width) / 3.0;
    if (!guardFits(r, 3, module) || !guardFits(r + 27, 5, module) || !guardFits(r + 56, 3, module))
        return std::nullopt;
    QString digits;
    int parity = 0;
    for (int d = 0; d < 6; ++d) {
        const auto digit = readDigit(r + 3 + 4 * d, true);
        if (!digit)
            return std::nullopt;
        digits.append(QChar(u'0' + digit->first));
        parity = (parity << 1) | (digit->second ? 1 : 0);
    }
    for (int d = 0; d < 6; ++d) {
        const auto digit = readDigit(r + 32 + 4 * d, false);
        if (!digit)
            return std::nullopt;
        digits.append(QChar(u'0' + digit->first));
    }
    // The first digit has no bars of its own; it is the index of the parity pattern, so 001011
    // gives 1. Read from the wrong end, a code shows six even digits, 111111, which is not in the
    // table.
    const auto first = std::find(kFirstDigitParity.begin(), kFirstDigitParity.end(), parity);
    if (first == kFirstDigitParity.end())
        return std::nullopt;
    digits.prepend(QChar(u'0' + static_cast<int>(first - kFirstDigitParity.begin())));
    if (!checkDigitHolds(digits))
        return std::nullopt;
    return ScannedCode{digits, QStringLiteral("EAN-13")};
}

std::optional<ScannedCode> readEan8(const std::vector<Run>& runs, size_t i)
{
    // Here the count is 3 + 16 + 5 + 16 + 3 = 43, and no digit is hidden in the parity, so even
    // digits are not allowed.
    if (i + 43 > runs.size())
        return std::nullopt;
    const Run* r = runs.data() + i;
    const double module = (r[0].width + r[1].width + r[2].width) / 3.0;
    if (!guardFits(r, 3, module) || !guardFits(r + 19, 5, module) || !guardFits(r + 40, 3, module))
        return std::nullopt;
    QString digits;
    for (int d = 0; d < 4; ++d) {
        const auto digit = readDigit(r + 3 + 4 * d, false);
        if (!digit)
            return std::nullopt;
        digits.append(QChar(u'0' + digit->first));
    }
    for (int d = 0; d < 4; ++d) {
        const auto digit = readDigit(r + 24 + 4 * d, false);
        if (!digit)
            return std::nullopt;
        digits.append(QChar(u'0' + digit->first));
    }
    if (!checkDigitHolds(digits))
        return std::nullopt;
    return ScannedCode{digits, QStringLiteral("EAN-8")};
}

// Bars and spaces of one row, from its first bar; the threshold lies halfway between the
// row's darkest and lightest pixels.
std::vector<Run> runsOf(const std::vector<int>& gray)
{
    std::vector<Run> runs;
    if (gray.empty())
        return runs;
    const auto [low, high] = std::minmax_element(gray.begin(), gray.end());
    // A row whose gray values span less than 40 is taken as blank.
    if (*high - *low < 40)
        return runs;
    const int threshold = (*low + *high) / 2;
    for (const int value : gray) {
        const bool dark = value < threshold;
        if (runs.empty() || runs.back().dark != dark)
            runs.push_back({dark, 1});
        else
            runs.back().width += 1;
    }
    return runs;
}

void readRow(std::vector<Run> runs, QList<ScannedCode>& found)
{
    for (size_t i = 0; i < runs.size(); ++i) {
        if (!runs[i].dark)
            continue;
        // A code needs a light margin before its start guard.
        if (i == 0)
            continue;
        std::optional<ScannedCode> code = readEan13(runs, i);
        if (!code)
            code = readEan8(runs, i);
        if (!code)
            continue;
        // Both directions of a row write to one list, so a text already there is not added twice.
        const bool known
            = std::any_of(found.cbegin(), found.cend(), [&](const ScannedCode& other) { return other.text == code->text; });
        if (!known)
            found.append(*code);
        return;
    }
}

} // namespace

QList<ScannedCode> decodeBarcodes(const QImage& picture)
{
    QList<ScannedCode> found;
    if (picture.isNull())
        return found;
    const QImage gray = picture.convertToFormat(QImage::Format_Grayscale8);
    const int rows = 9;
    for (int k = 1; k <= rows && found.isEmpty(); ++k) {
        // Rows lie at tenths of the height: 480 pixels give 48, 96 and on to 432, so the index
        // stays below the height.
        const int y = gray.height() * k / (rows + 1);
        const uchar* line = gray.constScanLine(y);
        std::vector<int> values(line, line + gray.width());
        readRow(runsOf(values), found);
        // The same row read from the right finds a code held upside down.
        std::reverse(values.begin(), values.end());
        readRow(runsOf(values), found);
    }
    return found;
}

TillCodeScanner::TillCodeScanner(QObject* parent)
    : QObject(parent)
{
}

TillCodeScanner::~TillCodeScanner()
{
    stop();
}

bool TillCodeScanner::cameraAvailable() const
{
    // This build carries no camera binding: frames come only from submitFrame.
    return false;
}

void TillCodeScanner::start()
{
    m_running = true;
}

void TillCodeScanner::stop()
{
    // Running ends before the torch signal goes out, so a slot that asks running() gets false.
    m_running = false;
    if (m_torch)
        setTorch(false);
}

void TillCodeScanner::submitFrame(const QImage& frame)
{
    if (!m_running)
        return;
    const QList<ScannedCode> codes = decodeBarcodes(frame);
    if (!codes.isEmpty())
        emit detected(BarcodeDetection{codes});
}

void TillCodeScanner::setTorch(bool on)
{
    // Asking for the present state ends here, so a slot calling back with the same value cannot
    // loop.
    if (m_torch == on)
        return;
    m_torch = on;
    emit torchChanged(on);
}
