#include "print/pdf_layout.h"

#include "base/log.h"
#include "print/bounded_image.h"

#include <QBuffer>
#include <QGlyphRun>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QRawFont>
#include <QRegularExpression>
#include <QTextLayout>

#include <algorithm>
#include <atomic>
#include <cmath>

namespace pdf {

void Element::flowPieces(const Node& self, const Context&, std::vector<FlowPiece>& pieces) const
{
    pieces.push_back({self});
}

namespace {

constexpr double kUnlimited = 1e7;

std::atomic<bool> plainTextsComposed{true};

// The x of a child of the given width placed inside box along the direction.
double placeAlong(const Context& context, const QRectF& box, double width, Cross cross)
{
    switch (cross) {
    case Cross::Center:
        return box.left() + (box.width() - width) / 2;
    case Cross::End:
        return context.rightToLeft() ? box.left() : box.right() - width;
    case Cross::Start:
    case Cross::Stretch:
        break;
    }
    return context.rightToLeft() ? box.right() - width : box.left();
}

void fillLine(QPainter& painter, const Line& line, const QRectF& rect)
{
    if (line.visible())
        painter.fillRect(rect, line.color);
}

// ---- text

// The glyphs of plain characters in one face, each shaped alone once: most cells of a long
// table are dates, numbers, codes and amounts, and shaping each of them through a text layout
// was most of its print's time. A character is plain when it shapes to one glyph of the face
// itself (no fallback) in a left-to-right run; two plain characters follow each other as
// composed only when shaping the pair gives their own glyphs, moved at most by a kerning of the
// first (no ligature, no other placement), which is asked once per pair.
class PlainFace {
public:
    // The font is one made for its device already: the device itself may be gone by the time a
    // character is first met.
    explicit PlainFace(QFont font)
        : m_font(std::move(font))
    {
    }

    // A line of plain characters laid as the text engine would lay it, in 1/64 point.
    struct Line {
        int width = 0;       // the advance of the whole line, where a following text would start
        int natural = 0;     // its width with the ink of its last glyph, as the text engine measures it
        int longestWord = 0; // the widest run between spaces, measured so
        // Letters, digits and the stops within a figure only: the line breaks at its spaces alone.
        bool breaksOnlyAtSpaces = true;
    };

    // The line of a text every character and neighbour of which is plain; none otherwise.
    std::optional<Line> line(const QString& text)
    {
        if (text.isEmpty() || text.front().isSpace() || text.back().isSpace())
            return std::nullopt;
        Line line;
        int word = 0;
        int before = -1;
        bool afterSpace = false;
        int lastOverhang = 0;
        for (const QChar c : text) {
            const Glyph* glyph = plain(c.unicode());
            if (!glyph)
                return std::nullopt;
            // A pair's kerning widens or narrows the glyph before it.
            int kern = 0;
            if (before >= 0) {
                const std::optional<int> pair = pairs(before, glyph->slot);
                if (!pair)
                    return std::nullopt;
                kern = *pair;
            }
            line.width += kern + glyph->advance;
            if (!afterSpace)
                word += kern;
            afterSpace = c == u' ';
            if (afterSpace) {
                // A line that ends in a space is measured without its last glyph's ink.
                line.longestWord = std::max(line.longestWord, word);
                word = 0;
            } else {
                word += glyph->advance;
                lastOverhang = glyph->overhang;
            }
            line.breaksOnlyAtSpaces = line.breaksOnlyAtSpaces
                && (c.isLetterOrNumber() || c == u' ' || c == u'.' || c == u',' || c == u':' || c == u'#');
            before = glyph->slot;
        }
        line.longestWord = std::max(line.longestWord, word + lastOverhang);
        line.natural = line.width + lastOverhang;
        return line;
    }

    int ascent() const { return m_ascent; }
    int height() const { return m_height; }

    // Draws a plain text (one line() accepted) with its pen-side start at the point, in 1/64.
    // A wrapped line: the characters [start, end) and their advance, without the spaces after.
    struct Span {
        qsizetype start = 0;
        qsizetype end = 0;
        int advance = 0;
    };

    // The lines of a plain text (one line() accepted with breaksOnlyAtSpaces) wrapped at its
    // spaces within the room, word by word while a word's ink fits (up to the edge itself); none
    // where a word alone does not fit, so that the text engine decides how it overflows.
    std::optional<std::vector<Span>> wrap(QStringView text, int room)
    {
        const qsizetype n = text.size();
        std::vector<int> advance(size_t(n), 0);
        std::vector<int> overhang(size_t(n), 0);
        for (qsizetype i = 0; i < n; ++i) {
            const Glyph* glyph = plain(text[i].unicode());
            const Glyph* next = i + 1 < n ? plain(text[i + 1].unicode()) : nullptr;
            advance[size_t(i)] = glyph->advance + (next ? pairs(glyph->slot, next->slot).value_or(0) : 0);
            overhang[size_t(i)] = glyph->overhang;
        }
        std::vector<Span> spans;
        qsizetype pos = 0;
        while (pos < n) {
            Span span{pos, -1, 0};
            int x = 0;
            while (pos < n) {
                int ink = x;
                qsizetype j = pos;
                for (; j < n && text[j] != u' '; ++j)
                    ink += advance[size_t(j)];
                const int wordEnd = ink;
                ink += overhang[size_t(j - 1)];
                if (span.end < 0 && ink > room)
                    return std::nullopt;
                if (ink > room)
                    break;
                span.end = j;
                span.advance = wordEnd;
                x = wordEnd;
                for (; j < n && text[j] == u' '; ++j)
                    x += advance[size_t(j)];
                pos = j;
            }
            spans.push_back(span);
        }
        return spans;
    }

    void draw(QPainter& painter, QStringView text, int x, int y)
    {
        QList<quint32> glyphs;
        QList<QPointF> positions;
        glyphs.reserve(text.size());
        positions.reserve(text.size());
        int before = -1;
        for (const QChar c : text) {
            const Glyph* glyph = plain(c.unicode());
            if (before >= 0)
                x += m_glyphs[size_t(before)].advance + pairs(before, glyph->slot).value_or(0);
            glyphs.append(glyph->index);
            positions.append(QPointF(x / 64.0, y / 64.0));
            before = glyph->slot;
        }
        QGlyphRun run;
        run.setRawFont(m_raw);
        run.setGlyphIndexes(glyphs);
        run.setPositions(positions);
        painter.drawGlyphRun(QPointF(0, 0), run);
    }

private:
    struct Glyph {
        quint32 index = 0;
        int advance = 0; // 1/64 point
        int overhang = 0; // how far its ink passes its advance when it ends a line
        int slot = -1;   // its place among the plain characters met
    };
    enum class Known : quint8 { Unasked, Plain, Not };

    // Characters that keep their order and shape in a left-to-right run: no right-to-left letter,
    // Arabic number, mark, control or mirrored bracket.
    static bool mayBePlain(char16_t u)
    {
        if (u >= kTable || u < 0x20)
            return false;
        const QChar c(u);
        if (c.hasMirrored())
            return false;
        switch (c.direction()) {
        case QChar::DirWS:
            return u == u' ';
        case QChar::DirL:
        case QChar::DirEN:
        case QChar::DirES:
        case QChar::DirET:
        case QChar::DirCS:
        case QChar::DirON:
            return c.category() != QChar::Mark_NonSpacing && c.category() != QChar::Other_Format;
        default:
            return false;
        }
    }

    // The glyphs and places the text engine gives the text as one unwrapped left-to-right line.
    struct Shaped {
        QList<quint32> glyphs;
        QList<QPointF> positions;
        QRawFont raw;
        int width = 0;
        int natural = 0;
        int ascent = 0;
        int height = 0;
        bool oneRun = false;
    };
    Shaped shape(const QString& text) const
    {
        QTextLayout layout(text, m_font);
        QTextOption option(Qt::AlignLeft | Qt::AlignAbsolute);
        option.setTextDirection(Qt::LeftToRight);
        option.setWrapMode(QTextOption::NoWrap);
        layout.setTextOption(option);
        layout.beginLayout();
        QTextLine line = layout.createLine();
        if (line.isValid()) {
            line.setLineWidth(kUnlimited);
            line.setPosition(QPointF(0, 0));
        }
        layout.endLayout();
        Shaped shaped;
        if (!line.isValid())
            return shaped;
        const QList<QGlyphRun> runs = layout.glyphRuns();
        shaped.oneRun = runs.size() == 1;
        if (shaped.oneRun) {
            shaped.glyphs = runs.front().glyphIndexes();
            shaped.positions = runs.front().positions();
            shaped.raw = runs.front().rawFont();
        }
        shaped.width = qRound(line.horizontalAdvance() * 64);
        shaped.natural = qRound(line.naturalTextWidth() * 64);
        shaped.ascent = qRound(line.ascent() * 64);
        shaped.height = qRound(line.height() * 64);
        return shaped;
    }

    const Glyph* plain(char16_t u)
    {
        if (u >= kTable)
            return nullptr;
        if (m_known[u] == Known::Unasked) {
            m_known[u] = Known::Not;
            if (mayBePlain(u) && m_glyphs.size() < kSlots) {
                const Shaped alone = shape(QString(QChar(u)));
                const bool sameFace = m_glyphs.empty()
                    || (alone.raw == m_raw && alone.ascent == m_ascent && alone.height == m_height);
                if (alone.oneRun && alone.glyphs.size() == 1 && alone.glyphs.front() != 0 && sameFace) {
                    if (m_glyphs.empty()) {
                        m_raw = alone.raw;
                        m_ascent = alone.ascent;
                        m_height = alone.height;
                    }
                    m_glyphs.push_back({alone.glyphs.front(), alone.width, u == u' ' ? 0 : std::max(0, alone.natural - alone.width),
                                        int(m_glyphs.size())});
                    m_slotOf[u] = m_glyphs.back().slot;
                    m_chars.push_back(u);
                    m_known[u] = Known::Plain;
                }
            }
        }
        return m_known[u] == Known::Plain ? &m_glyphs[size_t(m_slotOf[u])] : nullptr;
    }

    // The kerning of a pair of plain characters, when shaping them together moves nothing else.
    std::optional<int> pairs(int first, int second)
    {
        Pair& pair = m_pairs[size_t(first * kSlots + second)];
        if (pair.known == Known::Unasked) {
            const Glyph& a = m_glyphs[size_t(first)];
            const Glyph& b = m_glyphs[size_t(second)];
            const QChar chars[2] = {QChar(m_chars[size_t(first)]), QChar(m_chars[size_t(second)])};
            const Shaped both = shape(QString(chars, 2));
            pair.known = Known::Not;
            if (both.oneRun && both.raw == m_raw && both.glyphs == QList<quint32>{a.index, b.index} && both.positions.size() == 2
                && both.positions[0].x() == 0 && both.positions[1].y() == both.positions[0].y()) {
                const int kern = qRound(both.positions[1].x() * 64) - a.advance;
                if (both.width == a.advance + kern + b.advance) {
                    pair.known = Known::Plain;
                    pair.kern = qint16(kern);
                }
            }
        }
        return pair.known == Known::Plain ? std::optional<int>(pair.kern) : std::nullopt;
    }

    static constexpr char16_t kTable = 0x2100;
    static constexpr int kSlots = 160;
    QFont m_font;
    QRawFont m_raw;
    int m_ascent = 0;
    int m_height = 0;
    std::vector<Glyph> m_glyphs;
    std::vector<char16_t> m_chars;
    std::vector<Known> m_known = std::vector<Known>(kTable, Known::Unasked);
    std::vector<qint16> m_slotOf = std::vector<qint16>(kTable, -1);
    struct Pair {
        Known known = Known::Unasked;
        qint16 kern = 0;
    };
    std::vector<Pair> m_pairs = std::vector<Pair>(size_t(kSlots * kSlots));
};

// While a document is measured or written, the texts laid last keep their lines, so a text
// measured and then painted at the same width (or a figure measured, then painted in a wider
// cell) is shaped once. Pages are written as they fill, so a long table's texts are kept a page
// at a time: what is kept is bounded by the ring, not by the table.
class ShapedRing {
public:
    std::shared_ptr<QTextLayout> keep(std::shared_ptr<QTextLayout> layout)
    {
        if (m_depth == 0)
            return layout;
        if (m_kept.size() < kSize)
            m_kept.push_back(layout);
        else
            m_kept[m_next] = layout;
        m_next = (m_next + 1) % kSize;
        return layout;
    }
    // A face made once for a device: a font made again for each text looked up its families
    // and fallbacks each time; one kept keeps the engines it found.
    QFont font(const QStringList& families, double size, bool bold, QPaintDevice* device, PlainFace** plain = nullptr)
    {
        QFont font;
        font.setFamilies(families);
        font.setPointSizeF(size);
        font.setWeight(bold ? QFont::Bold : QFont::Normal);
        font.setHintingPreference(QFont::PreferNoHinting);
        if (plain)
            *plain = nullptr;
        if (m_depth == 0)
            return font;
        const QString key = families.join(QChar(0x1F)) + QChar(0x1E) + QString::number(size, 'g', 17) + (bold ? u'b' : u'r')
            + QString::number(device ? device->logicalDpiY() : 0);
        auto found = m_fonts.find(key);
        if (found == m_fonts.end()) {
            QFont made = device ? QFont(font, device) : font;
            found = m_fonts.insert(key, {made, std::make_shared<PlainFace>(made)});
        }
        if (plain && plainTextsComposed.load(std::memory_order_relaxed))
            *plain = found->plain.get();
        return found->font;
    }
    // A generation names one document on one thread, drawn from one count for all threads: a
    // statement measured on the screen's thread is written on a worker, whose own first document
    // would otherwise share a number with it and take its faces, gone with its measure.
    void enter()
    {
        if (m_depth++ == 0)
            m_generation = nextGeneration.fetch_add(1, std::memory_order_relaxed) + 1;
    }
    // Which document the faces were made for; 0 outside any.
    quint64 generation() const { return m_depth > 0 ? m_generation : 0; }
    // Nothing is kept past the outermost document: no font outlives the application.
    void leave()
    {
        if (--m_depth > 0)
            return;
        m_kept.clear();
        m_next = 0;
        m_fonts.clear();
    }

private:
    static constexpr size_t kSize = 2048;
    std::vector<std::shared_ptr<QTextLayout>> m_kept;
    size_t m_next = 0;
    struct Face {
        QFont font;
        std::shared_ptr<PlainFace> plain;
    };
    QHash<QString, Face> m_fonts;
    int m_depth = 0;
    quint64 m_generation = 0;
    static inline std::atomic<quint64> nextGeneration{0};
};

ShapedRing& shapedRing()
{
    thread_local ShapedRing ring;
    return ring;
}

struct ShapingScope {
    ShapingScope() { shapedRing().enter(); }
    ~ShapingScope() { shapedRing().leave(); }
    ShapingScope(const ShapingScope&) = delete;
    ShapingScope& operator=(const ShapingScope&) = delete;
};

class Text : public Element {
public:
    Text(QString text, TextStyle style)
        : m_text(std::move(text))
        , m_style(std::move(style))
    {
        m_text.replace(QLatin1Char('\n'), QChar::LineSeparator);
    }

    double naturalWidth(const Context& context) const override
    {
        if (!sameContext(context) || m_natural < 0) {
            if (const PlainFace::Line* line = plainLine(context)) {
                m_natural = std::ceil(line->natural / 64.0 * 100 + 1) / 100;
                m_naturalHeight = m_plainFace->height() / 64.0;
                return m_natural;
            }
            const auto layout = layOut(context, kUnlimited, false);
            double widest = 0;
            for (int i = 0; i < layout->lineCount(); ++i)
                widest = std::max(widest, layout->lineAt(i).naturalTextWidth());
            // A hair more so that measuring the text again at this width never wraps it.
            m_natural = std::ceil(widest * 100 + 1) / 100;
            m_naturalHeight = layout->boundingRect().height();
        }
        return m_natural;
    }

    double minimumWidth(const Context& context) const override
    {
        if (!m_style.wrap || m_style.breakWords)
            return m_style.wrap ? 0 : naturalWidth(context);
        if (!sameContext(context) || m_minimum < 0) {
            if (const PlainFace::Line* line = plainLine(context); line && line->breaksOnlyAtSpaces) {
                m_minimum = std::ceil(line->longestWord / 64.0 * 100 + 1) / 100;
                return m_minimum;
            }
            // At no width every line holds one word: the widest line is the longest word.
            const auto layout = layOut(context, 0, true);
            double widest = 0;
            for (int i = 0; i < layout->lineCount(); ++i)
                widest = std::max(widest, layout->lineAt(i).naturalTextWidth());
            m_minimum = std::ceil(widest * 100 + 1) / 100;
        }
        return m_minimum;
    }

    double height(const Context& context, double width) const override
    {
        // A text that does not wrap has the lines of its natural layout at any width.
        if (!m_style.wrap) {
            naturalWidth(context);
            return m_naturalHeight;
        }
        if (!sameContext(context) || width != m_measuredWidth) {
            if (fitsOnOnePlainLine(context, width)) {
                m_measuredWidth = width;
                m_measuredHeight = m_plainFace->height() / 64.0;
                return m_measuredHeight;
            }
            if (const auto wrapped = plainWrap(context, width)) {
                m_measuredWidth = width;
                m_measuredHeight = double(wrapped->size()) * m_plainFace->height() / 64.0;
                return m_measuredHeight;
            }
            const auto layout = layOut(context, width, m_style.wrap);
            m_measuredWidth = width;
            m_measuredHeight = layout->boundingRect().height();
        }
        return m_measuredHeight;
    }

    void paint(QPainter& painter, const Context& context, const QRectF& box) const override
    {
        if (paintPlain(painter, context, box))
            return;
        painter.save();
        painter.setPen(m_style.color.value_or(context.theme.textColor));
        // A figure wider than its room, or a word when words may not break, is made smaller
        // rather than split or cut.
        const double needed = !m_style.wrap ? naturalWidth(context) : m_style.breakWords ? 0 : minimumWidth(context);
        if (needed > box.width() + 0.01 && box.width() > 0) {
            const double factor = box.width() / needed;
            const auto layout = layOut(context, needed, m_style.wrap);
            painter.translate(box.topLeft());
            painter.scale(factor, factor);
            layout->draw(&painter, QPointF(0, 0));
        } else {
            layOut(context, box.width(), m_style.wrap)->draw(&painter, box.topLeft());
        }
        painter.restore();
    }

private:
    // The text's one line from its characters' glyphs, when they are all plain in its face.
    const PlainFace::Line* plainLine(const Context& context) const
    {
        const int dpi = context.dpi;
        font(context, dpi);
        if (!m_plainFace)
            return nullptr;
        if (m_plainIn != m_fontIn) {
            m_plain = m_plainFace->line(m_text);
            m_plainIn = m_fontIn;
        }
        return m_plain ? &*m_plain : nullptr;
    }

    // Whether the text engine would lay the text as one line at the width, as plainLine has it.
    // A wrapping line also breaks where the last glyph's ink passes the width, so a wrapping
    // text keeps a margin beyond any plain glyph's overhang.
    bool fitsOnOnePlainLine(const Context& context, double width) const
    {
        const PlainFace::Line* line = plainLine(context);
        if (!line)
            return false;
        const int room = int(std::max(width, 0.0) * 64);
        // A wrapping line breaks where its ink would pass the width.
        return m_style.wrap ? line->natural <= room : line->width <= room;
    }

    // Draws a text that fits on one plain line as its layout would, without laying it out.
    // The lines of a wrapping plain text at the width; none where the text engine is to lay it.
    std::optional<std::vector<PlainFace::Span>> plainWrap(const Context& context, double width) const
    {
        if (!m_style.wrap)
            return std::nullopt;
        const PlainFace::Line* line = plainLine(context);
        if (!line || !line->breaksOnlyAtSpaces)
            return std::nullopt;
        return m_plainFace->wrap(m_text, int(std::max(width, 0.0) * 64));
    }

    // Draws a plain text as its layout would, without laying it out; false where it is to be laid.
    bool paintPlain(QPainter& painter, const Context& context, const QRectF& box) const
    {
        if (!plainLine(context))
            return false;
        // Drawn smaller, as paint() does, by its layout.
        const double needed = !m_style.wrap ? naturalWidth(context) : m_style.breakWords ? 0 : minimumWidth(context);
        if (needed > box.width() + 0.01 && box.width() > 0)
            return false;
        std::vector<PlainFace::Span> spans;
        if (fitsOnOnePlainLine(context, box.width())) {
            spans.push_back({0, m_text.size(), m_plain->width});
        } else if (auto wrapped = plainWrap(context, box.width())) {
            spans = std::move(*wrapped);
        } else {
            return false;
        }
        const int room = int(std::max(box.width(), 0.0) * 64);
        const Qt::Alignment align = alignment(context);
        // Pens are set, not saved and restored: every drawing sets its own, and a table's texts
        // share a few colours.
        painter.setPen(m_style.color.value_or(context.theme.textColor));
        int y = int(box.top() * 64) + m_plainFace->ascent();
        for (const PlainFace::Span& span : spans) {
            const int offset = align & Qt::AlignRight ? room - span.advance : align & Qt::AlignHCenter ? (room - span.advance) / 2 : 0;
            m_plainFace->draw(painter, QStringView(m_text).sliced(span.start, span.end - span.start), int(box.left() * 64) + offset, y);
            y += m_plainFace->height();
        }
        return true;
    }

    // Measurements are kept for the faces and direction they were taken with. Compared field by
    // field: a long table asks this of every cell several times, and a key text made at each
    // ask was a fifteenth of its print's time.
    bool sameContext(const Context& context) const
    {
        const Theme& theme = context.theme;
        if (m_measuredIn && m_measuredIn->direction == context.direction && m_measuredIn->baseFamily == theme.baseFamily
            && m_measuredIn->boldFamily == theme.boldFamily && m_measuredIn->fallbackFamilies == theme.fallbackFamilies)
            return true;
        m_measuredIn = MeasuredIn{theme.baseFamily, theme.boldFamily, theme.fallbackFamilies, context.direction};
        m_laid.reset();
        m_fontDpi = -1;
        m_plainIn = 0;
        m_natural = -1;
        m_minimum = -1;
        m_measuredWidth = -1;
        return false;
    }

    // The face is asked of the ring once a document (a key made at each ask cost as much as
    // the look-up saved).
    QFont font(const Context& context, int dpi) const
    {
        if (m_fontDpi == dpi && m_fontIn == shapedRing().generation())
            return m_font;
        QStringList families{m_style.bold ? context.theme.boldFamily : context.theme.baseFamily};
        families += context.theme.fallbackFamilies;
        m_font = shapedRing().font(families, m_style.size, m_style.bold, context.device, &m_plainFace);
        m_fontDpi = dpi;
        m_fontIn = shapedRing().generation();
        return m_font;
    }

    // The text engine aligns lines only by absolute sides, so the start and end are resolved here.
    Qt::Alignment alignment(const Context& context) const
    {
        const bool rtl = context.rightToLeft();
        switch (m_style.align) {
        case Align::Start:
            return rtl ? Qt::AlignRight : Qt::AlignLeft;
        case Align::Center:
            return Qt::AlignHCenter;
        case Align::End:
            return rtl ? Qt::AlignLeft : Qt::AlignRight;
        case Align::Left:
            return Qt::AlignLeft;
        case Align::Right:
            return Qt::AlignRight;
        }
        return Qt::AlignLeft;
    }

    // A text without a right-to-left letter (a phone number, an e-mail address) keeps its own
    // order in a right-to-left print; only its alignment follows the document.
    Qt::LayoutDirection baseDirection(const Context& context) const
    {
        if (!context.rightToLeft())
            return Qt::LeftToRight;
        for (const QChar c : m_text) {
            const QChar::Direction direction = c.direction();
            if (direction == QChar::DirR || direction == QChar::DirAL)
                return Qt::RightToLeft;
        }
        return Qt::LeftToRight;
    }

    // Beside a right-to-left letter (a Dari word, the Afghani sign) the reading order would set
    // "-" and "+" apart from the digits after them, and in a left-to-right print would put the
    // figure after a right-to-left currency sign typed before it ("؋ 120.00"); each such number
    // is embedded as a left-to-right run (the writer's fonts know the embedding marks, not the
    // isolates).
    const QString& shownText() const
    {
        if (!m_isolated) {
            const bool mixed = std::any_of(m_text.cbegin(), m_text.cend(), [](QChar c) {
                return c.direction() == QChar::DirR || c.direction() == QChar::DirAL;
            });
            static const QRegularExpression afterSign(QStringLiteral("(\\p{Sc}\\s*)([-+\\x{2212}]?\\d[\\d,.]*)"));
            // Not a hyphen inside a date or a code: the sign stands after no letter or digit.
            static const QRegularExpression signedNumber(
                QStringLiteral("(?<![\\p{L}\\p{N}\\x{202A}])([-+\\x{2212}]\\d[\\d,.]*)"));
            QString isolated = m_text;
            if (mixed) {
                isolated.replace(afterSign, QStringLiteral("\\1\u202A\\2\u202C"));
                isolated.replace(signedNumber, QStringLiteral("\u202A\\1\u202C"));
            }
            m_isolated = std::move(isolated);
        }
        return *m_isolated;
    }

    // The text's lines at the width. The last ones laid are taken again while the ring holds
    // them: at the same width and wrapping as they are; a single unwrapped line that fits is only
    // given the new width (its place is aligned within it when drawn).
    std::shared_ptr<QTextLayout> layOut(const Context& context, double width, bool wrapLines) const
    {
        width = std::max(width, 0.0);
        const int dpi = context.dpi;
        if (std::shared_ptr<QTextLayout> laid = m_laidDpi == dpi ? m_laid.lock() : nullptr) {
            if (m_laidWrap == wrapLines && m_laidWidth == width)
                return laid;
            if (!wrapLines && !m_laidWrap && laid->lineCount() == 1) {
                QTextLine line = laid->lineAt(0);
                if (line.textLength() == laid->text().size() && line.naturalTextWidth() <= width) {
                    line.setLineWidth(width);
                    m_laidWidth = width;
                    return laid;
                }
            }
        }
        const Qt::LayoutDirection direction = baseDirection(context);
        auto layout = shapedRing().keep(std::make_shared<QTextLayout>(shownText(), font(context, dpi), context.device));
        layout->setCacheEnabled(true);
        QTextOption option(alignment(context) | Qt::AlignAbsolute);
        option.setTextDirection(direction);
        option.setWrapMode(!wrapLines              ? QTextOption::NoWrap
                               : m_style.breakWords ? QTextOption::WrapAtWordBoundaryOrAnywhere
                                                    : QTextOption::WordWrap);
        layout->setTextOption(option);
        layout->beginLayout();
        double y = 0;
        for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
            line.setLineWidth(width);
            line.setPosition(QPointF(0, y));
            y += line.height();
        }
        layout->endLayout();
        m_laid = layout;
        m_laidDpi = dpi;
        m_laidWidth = width;
        m_laidWrap = wrapLines;
        return layout;
    }

    struct MeasuredIn {
        QString baseFamily;
        QString boldFamily;
        QStringList fallbackFamilies;
        Qt::LayoutDirection direction;
    };

    QString m_text;
    TextStyle m_style;
    mutable std::optional<MeasuredIn> m_measuredIn;
    mutable double m_natural = -1;
    mutable double m_naturalHeight = 0;
    mutable double m_minimum = -1;
    mutable std::optional<QString> m_isolated;
    mutable double m_measuredWidth = -1;
    mutable double m_measuredHeight = 0;
    mutable QFont m_font;
    mutable int m_fontDpi = -1;
    mutable quint64 m_fontIn = 0;
    // The plain face of the font, and the text's plain line in it, for the document m_fontIn.
    mutable PlainFace* m_plainFace = nullptr;
    mutable std::optional<PlainFace::Line> m_plain;
    mutable quint64 m_plainIn = 0;
    // The lines laid last, while the ring keeps them.
    mutable std::weak_ptr<QTextLayout> m_laid;
    mutable int m_laidDpi = -1;
    mutable double m_laidWidth = -1;
    mutable bool m_laidWrap = false;
};

// ---- space

class Space : public Element {
public:
    Space(double height, double width)
        : m_height(height)
        , m_width(width)
    {
    }
    double naturalWidth(const Context&) const override { return m_width; }
    double height(const Context&, double) const override { return m_height; }
    void paint(QPainter&, const Context&, const QRectF&) const override {}

private:
    double m_height;
    double m_width;
};

// ---- row

class Row : public Element {
public:
    Row(std::vector<Item> children, RowOptions options)
        : m_options(options)
    {
        for (Item& item : children) {
            if (item.node)
                m_children.push_back(std::move(item));
        }
    }

    double naturalWidth(const Context& context) const override
    {
        double total = gaps();
        for (const Item& item : m_children)
            total += item.node->naturalWidth(context);
        return total;
    }

    double height(const Context& context, double width) const override
    {
        const std::vector<double> widths = childWidths(context, width);
        double tallest = 0;
        for (size_t i = 0; i < m_children.size(); ++i)
            tallest = std::max(tallest, m_children[i].node->height(context, widths[i]));
        return tallest;
    }

    void paint(QPainter& painter, const Context& context, const QRectF& box) const override
    {
        const std::vector<double> widths = childWidths(context, box.width());
        double offset = 0;
        for (size_t i = 0; i < m_children.size(); ++i) {
            const Node& child = m_children[i].node;
            const double childHeight = m_options.cross == Cross::Stretch ? box.height() : child->height(context, widths[i]);
            double y = box.top();
            if (m_options.cross == Cross::Center)
                y += (box.height() - childHeight) / 2;
            else if (m_options.cross == Cross::End)
                y += box.height() - childHeight;
            const double x = context.rightToLeft() ? box.right() - offset - widths[i] : box.left() + offset;
            child->paint(painter, context, QRectF(x, y, widths[i], childHeight));
            offset += widths[i] + m_options.spacing;
        }
    }

private:
    double gaps() const { return m_children.empty() ? 0 : m_options.spacing * double(m_children.size() - 1); }

    std::vector<double> childWidths(const Context& context, double width) const
    {
        std::vector<double> widths(m_children.size(), 0);
        double left = std::max(0.0, width - gaps());
        double shares = 0;
        for (size_t i = 0; i < m_children.size(); ++i) {
            if (m_children[i].flex > 0) {
                shares += m_children[i].flex;
                continue;
            }
            widths[i] = std::min(m_children[i].node->naturalWidth(context), left);
            left -= widths[i];
        }
        for (size_t i = 0; i < m_children.size(); ++i) {
            if (m_children[i].flex > 0)
                widths[i] = left * m_children[i].flex / shares;
        }
        return widths;
    }

    std::vector<Item> m_children;
    RowOptions m_options;
};

// ---- column

class Column : public Element {
public:
    Column(std::vector<Node> children, ColumnOptions options)
        : m_options(options)
    {
        for (Node& child : children) {
            if (child)
                m_children.push_back(std::move(child));
        }
    }

    double naturalWidth(const Context& context) const override
    {
        double widest = 0;
        for (const Node& child : m_children)
            widest = std::max(widest, child->naturalWidth(context));
        return widest;
    }

    double height(const Context& context, double width) const override
    {
        double total = gaps();
        for (const Node& child : m_children)
            total += child->height(context, childWidth(context, child, width));
        return total;
    }

    void paint(QPainter& painter, const Context& context, const QRectF& box) const override
    {
        double y = box.top();
        for (const Node& child : m_children) {
            const double width = childWidth(context, child, box.width());
            const double childHeight = child->height(context, width);
            child->paint(painter, context, QRectF(placeAlong(context, box, width, m_options.cross), y, width, childHeight));
            y += childHeight + m_options.spacing;
        }
    }

    void flowPieces(const Node& self, const Context& context, std::vector<FlowPiece>& pieces) const override
    {
        // Only a stretched column can hand its children to the page one by one.
        if (m_options.cross != Cross::Stretch) {
            Element::flowPieces(self, context, pieces);
            return;
        }
        for (size_t i = 0; i < m_children.size(); ++i) {
            if (i > 0 && m_options.spacing > 0)
                pieces.push_back({space(m_options.spacing), {}, false, true});
            m_children[i]->flowPieces(m_children[i], context, pieces);
        }
    }

private:
    double gaps() const { return m_children.empty() ? 0 : m_options.spacing * double(m_children.size() - 1); }

    double childWidth(const Context& context, const Node& child, double width) const
    {
        return m_options.cross == Cross::Stretch ? width : std::min(width, child->naturalWidth(context));
    }

    std::vector<Node> m_children;
    ColumnOptions m_options;
};

// ---- wrap

class Wrap : public Element {
public:
    Wrap(std::vector<Node> children, WrapOptions options)
        : m_options(options)
    {
        for (Node& child : children) {
            if (child)
                m_children.push_back(std::move(child));
        }
    }

    double naturalWidth(const Context& context) const override
    {
        double total = m_children.empty() ? 0 : m_options.spacing * double(m_children.size() - 1);
        for (const Node& child : m_children)
            total += child->naturalWidth(context);
        return total;
    }

    double height(const Context& context, double width) const override
    {
        double total = 0;
        for (const Run& run : runs(context, width))
            total += run.height;
        const size_t count = runs(context, width).size();
        return total + (count > 0 ? m_options.runSpacing * double(count - 1) : 0);
    }

    void paint(QPainter& painter, const Context& context, const QRectF& box) const override
    {
        double y = box.top();
        for (const Run& run : runs(context, box.width())) {
            double offset = 0;
            for (size_t i = run.first; i < run.last; ++i) {
                const double width = std::min(m_children[i]->naturalWidth(context), box.width());
                const double x = context.rightToLeft() ? box.right() - offset - width : box.left() + offset;
                m_children[i]->paint(painter, context, QRectF(x, y, width, m_children[i]->height(context, width)));
                offset += width + m_options.spacing;
            }
            y += run.height + m_options.runSpacing;
        }
    }

private:
    struct Run {
        size_t first = 0;
        size_t last = 0;
        double height = 0;
    };

    std::vector<Run> runs(const Context& context, double width) const
    {
        std::vector<Run> result;
        Run run;
        double used = 0;
        for (size_t i = 0; i < m_children.size(); ++i) {
            const double childWidth = std::min(m_children[i]->naturalWidth(context), width);
            if (run.last > run.first && used + m_options.spacing + childWidth > width) {
                result.push_back(run);
                run = Run{i, i, 0};
                used = 0;
            }
            used += (run.last > run.first ? m_options.spacing : 0) + childWidth;
            run.height = std::max(run.height, m_children[i]->height(context, childWidth));
            run.last = i + 1;
        }
        if (run.last > run.first)
            result.push_back(run);
        return result;
    }

    std::vector<Node> m_children;
    WrapOptions m_options;
};

// ---- box

class Box : public Element {
public:
    Box(Node child, BoxOptions options)
        : m_child(std::move(child))
        , m_options(std::move(options))
    {
    }

    double naturalWidth(const Context& context) const override
    {
        if (m_options.width)
            return *m_options.width;
        return (m_child ? m_child->naturalWidth(context) : 0) + horizontalExtra();
    }

    double height(const Context& context, double width) const override
    {
        if (m_options.height)
            return *m_options.height;
        const double inner = std::max(0.0, ownWidth(width) - horizontalExtra());
        return (m_child ? m_child->height(context, inner) : 0) + verticalExtra();
    }

    void paint(QPainter& painter, const Context& context, const QRectF& room) const override
    {
        const double width = ownWidth(room.width());
        const QRectF rect(placeAlong(context, room, width, Cross::Start), room.top(), width, height(context, room.width()));
        const Borders& b = m_options.borders;
        painter.save();
        if (m_options.radius > 0) {
            painter.setRenderHint(QPainter::Antialiasing);
            const bool even = b.top.visible() && b.top.width == b.right.width && b.top.width == b.bottom.width
                && b.top.width == b.left.width && b.top.color == b.right.color && b.top.color == b.bottom.color
                && b.top.color == b.left.color;
            const double inset = even ? b.top.width / 2 : 0;
            QPainterPath path;
            path.addRoundedRect(rect.adjusted(inset, inset, -inset, -inset), m_options.radius, m_options.radius);
            painter.setPen(even ? QPen(b.top.color, b.top.width) : QPen(Qt::NoPen));
            painter.setBrush(m_options.fill ? QBrush(*m_options.fill) : QBrush(Qt::NoBrush));
            painter.drawPath(path);
            if (!even)
                paintSides(painter, rect);
        } else {
            if (m_options.fill)
                painter.fillRect(rect, *m_options.fill);
            paintSides(painter, rect);
        }
        if (m_child) {
            const Sides& p = m_options.padding;
            const QRectF inner(rect.left() + b.left.width + p.left, rect.top() + b.top.width + p.top,
                               std::max(0.0, rect.width() - horizontalExtra()), std::max(0.0, rect.height() - verticalExtra()));
            if (m_options.height)
                painter.setClipRect(rect, Qt::IntersectClip);
            m_child->paint(painter, context,
                           QRectF(inner.topLeft(), QSizeF(inner.width(), m_child->height(context, inner.width()))));
        }
        painter.restore();
    }

private:
    double ownWidth(double room) const { return m_options.width ? std::min(*m_options.width, room) : room; }
    double horizontalExtra() const
    {
        return m_options.padding.left + m_options.padding.right + m_options.borders.left.width + m_options.borders.right.width;
    }
    double verticalExtra() const
    {
        return m_options.padding.top + m_options.padding.bottom + m_options.borders.top.width + m_options.borders.bottom.width;
    }

    void paintSides(QPainter& painter, const QRectF& rect) const
    {
        const Borders& b = m_options.borders;
        fillLine(painter, b.top, QRectF(rect.left(), rect.top(), rect.width(), b.top.width));
        fillLine(painter, b.bottom, QRectF(rect.left(), rect.bottom() - b.bottom.width, rect.width(), b.bottom.width));
        fillLine(painter, b.left, QRectF(rect.left(), rect.top(), b.left.width, rect.height()));
        fillLine(painter, b.right, QRectF(rect.right() - b.right.width, rect.top(), b.right.width, rect.height()));
    }

    Node m_child;
    BoxOptions m_options;
};

// ---- image

class Picture : public Element {
public:
    Picture(QImage picture, ImageOptions options)
        : m_image(std::move(picture))
        , m_options(options)
    {
    }

    double naturalWidth(const Context&) const override
    {
        if (m_image.isNull())
            return 0;
        if (m_options.width)
            return *m_options.width;
        if (m_options.height)
            return *m_options.height * m_image.width() / m_image.height();
        return m_image.width();
    }

    double height(const Context&, double width) const override
    {
        if (m_image.isNull())
            return 0;
        if (m_options.height)
            return *m_options.height;
        const double w = m_options.width ? std::min(*m_options.width, width) : width;
        const double proportional = w * m_image.height() / m_image.width();
        return m_options.maxHeight ? std::min(proportional, *m_options.maxHeight) : proportional;
    }

    void paint(QPainter& painter, const Context& context, const QRectF& room) const override
    {
        if (m_image.isNull())
            return;
        const double width = m_options.width ? std::min(*m_options.width, room.width()) : room.width();
        const QRectF rect(placeAlong(context, room, width, Cross::Start), room.top(), width, height(context, room.width()));
        const double sx = rect.width() / m_image.width();
        const double sy = rect.height() / m_image.height();
        const double factor = m_options.fit == Fit::Cover ? std::max(sx, sy) : std::min(sx, sy);
        const QSizeF size(m_image.width() * factor, m_image.height() * factor);
        const QRectF target(rect.center().x() - size.width() / 2, rect.center().y() - size.height() / 2, size.width(),
                            size.height());
        painter.save();
        painter.setClipRect(rect, Qt::IntersectClip);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(target, m_image);
        painter.restore();
    }

private:
    QImage m_image;
    ImageOptions m_options;
};

// ---- scaled

class Scaled : public Element {
public:
    Scaled(Node child, double scale, double designWidth)
        : m_child(std::move(child))
        , m_scale(scale)
        , m_designWidth(designWidth)
    {
    }

    double naturalWidth(const Context&) const override { return m_designWidth * m_scale; }
    double height(const Context& context, double) const override { return m_child->height(context, m_designWidth) * m_scale; }

    void paint(QPainter& painter, const Context& context, const QRectF& box) const override
    {
        painter.save();
        painter.translate(box.topLeft());
        painter.scale(m_scale, m_scale);
        m_child->paint(painter, context, QRectF(0, 0, m_designWidth, m_child->height(context, m_designWidth)));
        painter.restore();
    }

private:
    Node m_child;
    double m_scale;
    double m_designWidth;
};

// ---- chosen by width

class ByWidth : public Element {
public:
    explicit ByWidth(std::function<Node(double)> build)
        : m_build(std::move(build))
    {
    }

    double naturalWidth(const Context& context) const override
    {
        const Node& child = at(kUnlimited);
        return child ? child->naturalWidth(context) : 0;
    }
    double height(const Context& context, double width) const override
    {
        const Node& child = at(width);
        return child ? child->height(context, width) : 0;
    }
    void paint(QPainter& painter, const Context& context, const QRectF& box) const override
    {
        if (const Node& child = at(box.width()))
            child->paint(painter, context, box);
    }

private:
    const Node& at(double width) const
    {
        if (width != m_width || !m_built) {
            m_child = m_build(width);
            m_width = width;
            m_built = true;
        }
        return m_child;
    }

    std::function<Node(double)> m_build;
    mutable Node m_child;
    mutable double m_width = -1;
    mutable bool m_built = false;
};

// ---- table

class Table;

// Rows first to last of a table, flowed as one piece.
class TableRows : public Element {
public:
    TableRows(std::shared_ptr<const Table> table, int first, int last)
        : m_table(std::move(table))
        , m_first(first)
        , m_last(last)
    {
    }
    double naturalWidth(const Context& context) const override;
    double height(const Context& context, double width) const override;
    void paint(QPainter& painter, const Context& context, const QRectF& box) const override;

private:
    std::shared_ptr<const Table> m_table;
    int m_first;
    int m_last;
};

class Table : public Element, public std::enable_shared_from_this<Table> {
public:
    Table(QList<TableRow> rows, TableOptions options)
        : m_rows(std::move(rows))
        , m_options(std::move(options))
    {
        for (const TableRow& row : m_rows)
            m_columns = std::max(m_columns, int(row.cells.size()));
        m_options.headerRows = std::clamp(m_options.headerRows, 0, int(m_rows.size()));
    }

    int rowCount() const { return int(m_rows.size()); }

    double naturalWidth(const Context& context) const override
    {
        double total = 0;
        for (int c = 0; c < m_columns; ++c) {
            const ColumnWidth width = m_options.widths.value(c);
            if (width.kind == ColumnWidth::Kind::Tight || width.kind == ColumnWidth::Kind::Shared) {
                const Needs needs = needsOf(context, c);
                total += needs.widest + needs.padding;
                continue;
            }
            total += width.kind == ColumnWidth::Kind::Fixed ? width.value
                : width.kind == ColumnWidth::Kind::Fitted                  ? fittedWidth(context, c)
                                                                           : contentWidth(context, c);
        }
        return total;
    }

    double height(const Context& context, double width) const override { return rowsHeight(context, width, 0, rowCount()); }

    void paint(QPainter& painter, const Context& context, const QRectF& box) const override
    {
        paintRows(painter, context, box, 0, rowCount());
    }

    void flowPieces(const Node&, const Context&, std::vector<FlowPiece>& pieces) const override
    {
        const auto self = shared_from_this();
        Node header;
        if (m_options.headerRows > 0) {
            header = std::make_shared<TableRows>(self, 0, m_options.headerRows);
            pieces.push_back({header, {}, true});
        }
        for (int r = m_options.headerRows; r < rowCount(); ++r)
            pieces.push_back({std::make_shared<TableRows>(self, r, r + 1), header,
                              m_options.keepLastRowWithNext && r == rowCount() - 1});
    }

    double rowsHeight(const Context& context, double width, int first, int last) const
    {
        const std::vector<double>& widths = columnWidths(context, width);
        double total = 0;
        for (int r = first; r < last; ++r)
            total += rowHeight(context, widths, r);
        return total;
    }

    void paintRows(QPainter& painter, const Context& context, const QRectF& box, int first, int last) const
    {
        const std::vector<double>& widths = columnWidths(context, box.width());
        const TableBorders& b = m_options.borders;
        double y = box.top();
        for (int r = first; r < last; ++r) {
            const TableRow& row = m_rows[r];
            const Sides pad = innerSpace(row);
            const double h = rowHeight(context, widths, r);
            const QRectF rowRect(box.left(), y, box.width(), h);
            if (row.fill)
                painter.fillRect(rowRect, *row.fill);
            double x = box.left();
            for (int c = 0; c < m_columns; ++c) {
                const QRectF cellRect(x, y, widths[c], h);
                if (c < row.cells.size()) {
                    const Cell& cell = row.cells[c];
                    if (cell.fill)
                        painter.fillRect(cellRect, *cell.fill);
                    if (cell.content) {
                        const double inner = std::max(0.0, widths[c] - pad.left - pad.right);
                        cell.content->paint(painter, context,
                                            QRectF(x + pad.left, y + pad.top, inner, cell.content->height(context, inner)));
                    }
                }
                x += widths[c];
            }
            // Each row draws both its edges; a line shared with the next row is drawn twice in
            // the same place, and a row that ends a page keeps its closing line.
            const Line& top = r == 0 ? b.top : b.horizontal;
            const Line& bottom = row.bottomRule ? *row.bottomRule : (r == rowCount() - 1 ? b.bottom : b.horizontal);
            fillLine(painter, top, QRectF(box.left(), y - top.width / 2, box.width(), top.width));
            fillLine(painter, bottom, QRectF(box.left(), y + h - bottom.width / 2, box.width(), bottom.width));
            fillLine(painter, b.left, QRectF(box.left() - b.left.width / 2, y, b.left.width, h));
            fillLine(painter, b.right, QRectF(box.right() - b.right.width / 2, y, b.right.width, h));
            x = box.left();
            for (int c = 0; c + 1 < m_columns; ++c) {
                x += widths[c];
                fillLine(painter, b.vertical, QRectF(x - b.vertical.width / 2, y, b.vertical.width, h));
            }
            y += h;
        }
    }

private:
    double contentWidth(const Context& context, int column) const
    {
        return widestCell(column, [&](const Node& cell, const TableRow&) { return cell->naturalWidth(context); })
            + m_options.cellPadding.left + m_options.cellPadding.right;
    }

    // The widest cell with its own row's inner space.
    double fittedWidth(const Context& context, int column) const
    {
        return widestCell(column,
                          [&](const Node& cell, const TableRow& row) { return cell->naturalWidth(context) + padding(row); });
    }

    double minimumContentWidth(const Context& context, int column) const
    {
        return widestCell(column,
                          [&](const Node& cell, const TableRow& row) { return cell->minimumWidth(context) + padding(row); });
    }

    double widestCell(int column, const std::function<double(const Node& cell, const TableRow& row)>& measure) const
    {
        double widest = 0;
        for (const TableRow& row : m_rows) {
            if (column < row.cells.size() && row.cells[column].content)
                widest = std::max(widest, measure(row.cells[column].content, row));
        }
        return widest;
    }

    // The row's inner space, its sides narrowed as the widths were made.
    Sides innerSpace(const TableRow& row) const
    {
        Sides pad = row.padding.value_or(m_options.cellPadding);
        pad.left *= m_paddingKept;
        pad.right *= m_paddingKept;
        return pad;
    }

    double padding(const TableRow& row) const
    {
        const Sides& pad = row.padding.value_or(m_options.cellPadding);
        return pad.left + pad.right;
    }

    // What a tight or shared column asks for, without inner space: its body rows' longest
    // unbroken text, its header rows' longest word, its widest cell; and the most inner space
    // (both sides) a row of it has.
    struct Needs {
        bool shared = false;
        double share = 0;
        double body = 0;
        double header = 0;
        double widest = 0;
        double padding = 0;
        double least() const { return std::max(body, header); }
        // The width at which its widest text takes two lines at most.
        double comfortable() const { return shared ? std::max(least(), std::min(widest, widest / 2 + least() / 2)) : least(); }
    };

    Needs needsOf(const Context& context, int column) const
    {
        Needs needs;
        const ColumnWidth spec = m_options.widths.value(column);
        needs.shared = spec.kind == ColumnWidth::Kind::Shared;
        needs.share = std::max(0.0, spec.value);
        for (int r = 0; r < rowCount(); ++r) {
            const TableRow& row = m_rows[r];
            if (column >= row.cells.size() || !row.cells[column].content)
                continue;
            const Node& cell = row.cells[column].content;
            double& least = r < m_options.headerRows ? needs.header : needs.body;
            least = std::max(least, cell->minimumWidth(context));
            needs.widest = std::max(needs.widest, cell->naturalWidth(context));
            needs.padding = std::max(needs.padding, padding(row));
        }
        needs.widest = needs.shared ? std::max(needs.widest, needs.least()) : needs.least();
        return needs;
    }

    // Tight and shared columns in the room given; returns the room they took and sets the
    // share of their inner space the table keeps. They fill the room when fill is set
    // (nothing else would take what they leave).
    double shareColumns(const Context& context, std::vector<double>& widths, double room, bool fill) const
    {
        std::vector<int> group;
        std::vector<Needs> needs;
        for (int c = 0; c < m_columns; ++c) {
            const ColumnWidth::Kind kind = m_options.widths.value(c).kind;
            if (kind != ColumnWidth::Kind::Tight && kind != ColumnWidth::Kind::Shared)
                continue;
            group.push_back(c);
            needs.push_back(needsOf(context, c));
        }
        if (group.empty())
            return 0;
        room = std::max(0.0, room);
        double paddings = 0;
        double comfortable = 0;
        for (const Needs& n : needs) {
            paddings += n.padding;
            comfortable += n.comfortable();
        }
        // The inner space gives way (down to a third) before the words of a crowded table wrap
        // into more than two lines.
        constexpr double kLeastPadding = 1.0 / 3;
        double keep = 1;
        if (comfortable + paddings > room && paddings > 0)
            keep = std::clamp((room - comfortable) / paddings, kLeastPadding, 1.0);
        m_paddingKept = keep;

        double bodySum = 0;
        double leastSum = 0;
        for (const Needs& n : needs) {
            bodySum += n.body + keep * n.padding;
            leastSum += n.least() + keep * n.padding;
        }
        if (leastSum > room) {
            // The header rows' words give way first, alike; then every column, its figures
            // drawn smaller rather than split.
            const double headerPart = leastSum - bodySum;
            for (size_t i = 0; i < group.size(); ++i) {
                const Needs& n = needs[i];
                const double body = n.body + keep * n.padding;
                widths[size_t(group[i])] = bodySum <= room
                    ? body + (headerPart > 0 ? (n.least() - n.body) * (room - bodySum) / headerPart : 0)
                    : (bodySum > 0 ? body * room / bodySum : 0);
            }
            return room;
        }
        // Tight columns at their least; the shared ones take the rest by their shares, each
        // held between its longest word and its widest cell.
        double sharedRoom = room;
        double sharedWidest = 0;
        double shares = 0;
        std::vector<size_t> sharedAt;
        for (size_t i = 0; i < group.size(); ++i) {
            const Needs& n = needs[i];
            if (!n.shared) {
                widths[size_t(group[i])] = n.least() + keep * n.padding;
                sharedRoom -= widths[size_t(group[i])];
                continue;
            }
            sharedAt.push_back(i);
            sharedWidest += n.widest + keep * n.padding;
            shares += n.share;
        }
        if (sharedAt.empty()) {
            if (!fill)
                return room - sharedRoom;
            // Figures only: the room left is shared by how wide they are.
            const double taken = room - sharedRoom;
            for (int c : group)
                widths[size_t(c)] += taken > 0 ? sharedRoom * widths[size_t(c)] / taken : sharedRoom / double(group.size());
            return room;
        }
        if (sharedWidest <= sharedRoom) {
            const double extra = fill ? sharedRoom - sharedWidest : 0;
            for (size_t i : sharedAt)
                widths[size_t(group[i])] = needs[i].widest + keep * needs[i].padding
                    + (shares > 0 ? extra * needs[i].share / shares : extra / double(sharedAt.size()));
            return room - sharedRoom + sharedWidest + extra;
        }
        // The one level at which the shares, each held to its bounds, add up to the room.
        const auto widthAt = [&](size_t i, double level) {
            const Needs& n = needs[i];
            return std::clamp(level * n.share, n.least(), n.widest) + keep * n.padding;
        };
        const auto total = [&](double level) {
            double sum = 0;
            for (size_t i : sharedAt)
                sum += widthAt(i, level);
            return sum;
        };
        double low = 0;
        double high = 1;
        while (total(high) < sharedRoom && high < 1e9)
            high *= 2;
        for (int step = 0; step < 60; ++step) {
            const double middle = (low + high) / 2;
            (total(middle) < sharedRoom ? low : high) = middle;
        }
        double sum = 0;
        for (size_t i : sharedAt) {
            widths[size_t(group[i])] = widthAt(i, low);
            sum += widths[size_t(group[i])];
        }
        // What the search leaves over (a hair) goes to the first shared column.
        widths[size_t(group[sharedAt.front()])] += std::max(0.0, sharedRoom - sum);
        return room;
    }

    // Fitted columns between their longest word and their widest cell, in the room left.
    void fitColumns(const Context& context, std::vector<double>& widths, double room) const
    {
        std::vector<int> fitted;
        std::vector<double> least;
        std::vector<double> most;
        double leastSum = 0;
        double mostSum = 0;
        for (int c = 0; c < m_columns; ++c) {
            if (m_options.widths.value(c).kind != ColumnWidth::Kind::Fitted)
                continue;
            fitted.push_back(c);
            least.push_back(minimumContentWidth(context, c));
            most.push_back(std::max(least.back(), fittedWidth(context, c)));
            leastSum += least.back();
            mostSum += most.back();
        }
        if (fitted.empty())
            return;
        room = std::max(0.0, room);
        for (size_t i = 0; i < fitted.size(); ++i) {
            double width;
            if (mostSum <= room)
                // All at their widest; the rest shared by how wide they are.
                width = most[i] + (mostSum > 0 ? (room - mostSum) * most[i] / mostSum : 0);
            else if (leastSum <= room)
                width = least[i] + (mostSum > leastSum ? (room - leastSum) * (most[i] - least[i]) / (mostSum - leastSum) : 0);
            else
                width = leastSum > 0 ? least[i] * room / leastSum : 0;
            widths[size_t(fitted[i])] = width;
        }
    }

    const std::vector<double>& columnWidths(const Context& context, double width) const
    {
        if (width == m_widthsFor && int(m_widths.size()) == m_columns)
            return m_widths;
        std::vector<double> widths(m_columns, 0);
        m_paddingKept = 1;
        double taken = 0;
        double shares = 0;
        bool anyFitted = false;
        for (int c = 0; c < m_columns; ++c) {
            const ColumnWidth spec = m_options.widths.value(c);
            if (spec.kind == ColumnWidth::Kind::Flex) {
                shares += std::max(0.0, spec.value);
                continue;
            }
            if (spec.kind == ColumnWidth::Kind::Fitted) {
                anyFitted = true;
                continue;
            }
            if (spec.kind == ColumnWidth::Kind::Tight || spec.kind == ColumnWidth::Kind::Shared)
                continue;
            widths[c] = spec.kind == ColumnWidth::Kind::Fixed ? spec.value : contentWidth(context, c);
            taken += widths[c];
        }
        if (taken > width && taken > 0) {
            // Fitted and fixed columns wider than the table shrink together; shares get nothing.
            for (double& w : widths)
                w *= width / taken;
            taken = width;
        }
        double left = width - taken;
        left -= shareColumns(context, widths, left, !anyFitted && shares <= 0);
        left = std::max(0.0, left);
        if (anyFitted && shares <= 0) {
            fitColumns(context, widths, left);
            left = 0;
        } else if (anyFitted) {
            // Shares take what the fitted columns leave at their widest.
            fitColumns(context, widths, left);
            double fittedSum = 0;
            for (int c = 0; c < m_columns; ++c) {
                if (m_options.widths.value(c).kind == ColumnWidth::Kind::Fitted) {
                    widths[c] = std::min(widths[c], fittedWidth(context, c));
                    fittedSum += widths[c];
                }
            }
            left = std::max(0.0, left - fittedSum);
        }
        for (int c = 0; c < m_columns; ++c) {
            const ColumnWidth spec = m_options.widths.value(c);
            if (spec.kind == ColumnWidth::Kind::Flex && shares > 0)
                widths[c] = left * std::max(0.0, spec.value) / shares;
        }
        m_widths = std::move(widths);
        m_widthsFor = width;
        return m_widths;
    }

    double rowHeight(const Context& context, const std::vector<double>& widths, int r) const
    {
        const TableRow& row = m_rows[r];
        const Sides pad = innerSpace(row);
        double tallest = 0;
        for (int c = 0; c < std::min(m_columns, int(row.cells.size())); ++c) {
            if (row.cells[c].content)
                tallest
                    = std::max(tallest, row.cells[c].content->height(context, std::max(0.0, widths[c] - pad.left - pad.right)));
        }
        return tallest + pad.top + pad.bottom;
    }

    QList<TableRow> m_rows;
    TableOptions m_options;
    int m_columns = 0;
    mutable std::vector<double> m_widths;
    mutable double m_widthsFor = -1;
    // The share of the rows' inner space at the sides that the widths were made with.
    mutable double m_paddingKept = 1;
};

double TableRows::naturalWidth(const Context& context) const
{
    return m_table->naturalWidth(context);
}

double TableRows::height(const Context& context, double width) const
{
    return m_table->rowsHeight(context, width, m_first, m_last);
}

void TableRows::paint(QPainter& painter, const Context& context, const QRectF& box) const
{
    m_table->paintRows(painter, context, box, m_first, m_last);
}

// ---- pages

struct Placement {
    Node element;
    QRectF rect;
};

struct PlannedPage {
    PageFormat format;
    std::vector<Placement> placements;
    bool clip = false;
};

void setPageLayout(QPagedPaintDevice& device, const PageFormat& format)
{
    const QPageSize size(QSizeF(format.width, format.height), QPageSize::Point, QString(), QPageSize::ExactMatch);
    QPageLayout layout(size, QPageLayout::Portrait, QMarginsF(0, 0, 0, 0));
    // The layout draws its own margins: the painter starts at the paper's corner.
    layout.setMode(QPageLayout::FullPageMode);
    device.setPageLayout(layout);
}

thread_local PrintCapture* currentCapture = nullptr;
thread_local PageProgress* currentProgress = nullptr;

} // namespace

void setPlainTextsComposed(bool composed)
{
    plainTextsComposed.store(composed, std::memory_order_relaxed);
}

Node text(const QString& content, TextStyle style)
{
    return std::make_shared<Text>(content, std::move(style));
}

Node space(double height, double width)
{
    return std::make_shared<Space>(height, width);
}

Node row(std::vector<Item> children, RowOptions options)
{
    return std::make_shared<Row>(std::move(children), options);
}

Node column(std::vector<Node> children, ColumnOptions options)
{
    return std::make_shared<Column>(std::move(children), options);
}

Node wrap(std::vector<Node> children, WrapOptions options)
{
    return std::make_shared<Wrap>(std::move(children), options);
}

Node box(Node child, BoxOptions options)
{
    return std::make_shared<Box>(std::move(child), std::move(options));
}

Node image(const QByteArray& bytes, ImageOptions options)
{
    QImage picture = QImage::fromData(bytes);
    if (picture.isNull() && !bytes.isEmpty())
        logWarning("Print", QStringLiteral("left out an image of %1 bytes that is no PNG or JPEG").arg(bytes.size()));
    return std::make_shared<Picture>(std::move(picture), options);
}

bool isReadableImage(const QByteArray& bytes)
{
    return bounded_image::decode(bytes).ok();
}

Node scaled(Node child, double scale, double designWidth)
{
    return std::make_shared<Scaled>(std::move(child), scale, designWidth);
}

Node byWidth(std::function<Node(double width)> build)
{
    return std::make_shared<ByWidth>(std::move(build));
}

Node table(QList<TableRow> rows, TableOptions options)
{
    return std::make_shared<Table>(std::move(rows), std::move(options));
}

Document::Document(Theme theme, Qt::LayoutDirection direction)
    : m_theme(std::move(theme))
    , m_direction(direction)
{
}

void Document::addFlow(const PageFormat& format, std::vector<Node> content)
{
    std::erase(content, nullptr);
    m_sections.push_back({format, std::move(content), true, nullptr});
}

void Document::addFlow(const PageFormat& format, std::vector<Node> content, Node pageFooter)
{
    std::erase(content, nullptr);
    m_sections.push_back({format, std::move(content), true, std::move(pageFooter)});
}

void Document::addPage(const PageFormat& format, Node content)
{
    std::vector<Node> nodes;
    if (content)
        nodes.push_back(std::move(content));
    m_sections.push_back({format, std::move(nodes), false, nullptr});
}

double Document::measure(const Node& node, double width) const
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setResolution(72);
    const ShapingScope shaping;
    const Context context{m_theme, m_direction, &writer, writer.logicalDpiY()};
    return node ? node->height(context, width) : 0;
}

QByteArray Document::save() const
{
    if (PrintCapture* capture = currentCapture) {
        print(capture->m_printer);
        ++capture->m_documents;
        return {};
    }
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        // One device unit is one point, so the layout works in points throughout.
        writer.setResolution(72);
        writer.setCreator(QStringLiteral("Kestrovan"));
        render(writer, writer);
    }
    return buffer.data();
}

void Document::print(QPagedPaintDevice& printer) const
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter metrics(&buffer);
    metrics.setResolution(72);
    render(printer, metrics);
}

void Document::render(QPagedPaintDevice& target, QPaintDevice& metrics) const
{
    const ShapingScope shaping;
    const Context context{m_theme, m_direction, &metrics, metrics.logicalDpiY()};
    // Each page is written as soon as it is full, while its texts are still shaped from being
    // measured for it.
    QPainter painter;
    size_t written = 0;
    const auto write = [&](const PlannedPage& page) {
        setPageLayout(target, page.format);
        if (written == 0) {
            if (!painter.begin(&target))
                throw std::runtime_error("The PDF writer could not start a document");
        } else {
            target.newPage();
        }
        ++written;
        painter.save();
        // A printer counts in its own dots; the layout in points.
        painter.scale(target.logicalDpiX() / 72.0, target.logicalDpiY() / 72.0);
        if (page.clip)
            painter.setClipRect(QRectF(0, 0, page.format.width, page.format.height));
        for (const Placement& placement : page.placements)
            placement.element->paint(painter, context, placement.rect);
        painter.restore();
        if (currentProgress && currentProgress->m_written)
            currentProgress->m_written(int(written));
    };
    for (const Section& section : m_sections) {
        const PageFormat& format = section.format;
        const double width = std::max(0.0, format.width - format.marginLeft - format.marginRight);
        if (!section.flows || format.height <= 0) {
            // One page; an unbounded one is as high as its content.
            PlannedPage page{format, {}, section.flows ? false : true};
            double y = format.marginTop;
            for (const Node& node : section.content) {
                const double h = node->height(context, width);
                page.placements.push_back({node, QRectF(format.marginLeft, y, width, h)});
                y += h;
            }
            if (format.height <= 0)
                page.format.height = std::max(1.0, y + format.marginBottom);
            write(page);
            continue;
        }
        std::vector<FlowPiece> pieces;
        for (const Node& node : section.content)
            node->flowPieces(node, context, pieces);
        const double top = format.marginTop;
        const double footerHeight = section.pageFooter ? section.pageFooter->height(context, width) : 0.0;
        const double limit = format.height - format.marginBottom - footerHeight;
        PlannedPage page{format, {}};
        const auto close = [&] {
            if (section.pageFooter)
                page.placements.push_back({section.pageFooter, QRectF(format.marginLeft, limit, width, footerHeight)});
            write(page);
            page = PlannedPage{format, {}};
        };
        double y = top;
        const auto place = [&](const Node& node, double h) {
            page.placements.push_back({node, QRectF(format.marginLeft, y, width, h)});
            y += h;
        };
        for (size_t i = 0; i < pieces.size(); ++i) {
            const FlowPiece& piece = pieces[i];
            const double h = piece.element->height(context, width);
            double needed = h;
            if (piece.keepWithNext && i + 1 < pieces.size())
                needed += pieces[i + 1].element->height(context, width);
            if (y > top && y + needed > limit) {
                close();
                y = top;
                if (piece.gap)
                    continue;
                if (piece.repeatHeader)
                    place(piece.repeatHeader, piece.repeatHeader->height(context, width));
            }
            place(piece.element, h);
        }
        close();
    }
    if (painter.isActive())
        painter.end();
}

PrintCapture::PrintCapture(QPagedPaintDevice& printer)
    : m_printer(printer)
    , m_outer(currentCapture)
{
    currentCapture = this;
}

PrintCapture::~PrintCapture()
{
    currentCapture = m_outer;
}

PageProgress::PageProgress(std::function<void(int pages)> written)
    : m_written(std::move(written))
    , m_outer(currentProgress)
{
    currentProgress = this;
}

PageProgress::~PageProgress()
{
    currentProgress = m_outer;
}

} // namespace pdf
