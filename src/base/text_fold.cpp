/*
 * Case-folds text for searching, once for QString and once for raw UTF-8, both through
 * QChar::toCaseFolded. The UTF-8 path handles ASCII bytes directly and takes longer sequences
 * through decode, folding and encode.
 */
#include "base/text_fold.h"

#include <QChar>

namespace {

// The code point of a valid sequence starting at text[i], and its length; 0 when not valid.
int decode(const unsigned char* text, std::size_t size, std::size_t i, char32_t& point)
{
    const unsigned char lead = text[i];
    int length = 0;
    char32_t value = 0;
    // 0xC0 and 0xC1 could only begin over-long forms and 0xF5 upward would pass the last code
    // point, so they are refused along with stray continuation bytes.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        value = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        value = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        value = lead & 0x07;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the buffer is refused before a byte past it is read.
    if (i + std::size_t(length) > size)
        return 0;
    for (int k = 1; k < length; ++k) {
        const unsigned char next = text[i + std::size_t(k)];
        if ((next & 0xC0) != 0x80)
            return 0;
        value = (value << 6) | (next & 0x3F);
    }
    // Over-long forms, surrogates and points past the last one are not text.
    const char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    // least is indexed by the sequence length: E0 80 80 decodes to 0, below the 0x800 for three
    // bytes, and is refused.
    if (value < least[length] || (value >= 0xD800 && value <= 0xDFFF) || value > 0x10FFFF)
        return 0;
    point = value;
    return length;
}

void encode(char32_t point, std::string& out)
{
    if (point < 0x80) {
        out.push_back(char(point));
    } else if (point < 0x800) {
        out.push_back(char(0xC0 | (point >> 6)));
        out.push_back(char(0x80 | (point & 0x3F)));
    } else if (point < 0x10000) {
        out.push_back(char(0xE0 | (point >> 12)));
        out.push_back(char(0x80 | ((point >> 6) & 0x3F)));
        out.push_back(char(0x80 | (point & 0x3F)));
    } else {
        out.push_back(char(0xF0 | (point >> 18)));
        out.push_back(char(0x80 | ((point >> 12) & 0x3F)));
        out.push_back(char(0x80 | ((point >> 6) & 0x3F)));
        out.push_back(char(0x80 | (point & 0x3F)));
    }
}

} // namespace

QString foldForSearch(const QString& text)
{
    QString out;
    out.reserve(text.size());
    // UCS-4 joins surrogate pairs, so a letter stored as two QChars is folded whole.
    for (const char32_t point : text.toUcs4())
        out.append(QChar::fromUcs4(QChar::toCaseFolded(point)));
    return out;
}

// text must not point into out, which is cleared before the first byte is read.
void foldUtf8ForSearch(const char* text, std::size_t size, std::string& out)
{
    out.clear();
    out.reserve(size);
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    for (std::size_t i = 0; i < size;) {
        const unsigned char lead = bytes[i];
        if (lead < 0x80) {
            out.push_back(lead >= 'A' && lead <= 'Z' ? char(lead + ('a' - 'A')) : char(lead));
            ++i;
            continue;
        }
        char32_t point = 0;
        const int length = decode(bytes, size, i, point);
        if (length == 0) {
            out.push_back(char(lead));
            ++i;
            continue;
        }
        // The folded point may need a different number of bytes, so i advances by the length read,
        // not the length written.
        encode(QChar::toCaseFolded(point), out);
        i += std::size_t(length);
    }
}
