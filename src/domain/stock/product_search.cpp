#include "domain/stock/product_search.h"

#include "database/schema_tables.h"

#include <algorithm>
#include <thread>

namespace {

// Between the fields of one product, and between products: neither occurs in a searched text,
// so a hit never spans two fields or two products.
constexpr QChar fieldSeparator(u'\x1f');
constexpr QChar productSeparator(u'\x1e');

void appendFields(QString& text, const Product& product)
{
    bool first = true;
    const auto add = [&](const std::optional<QString>& value) {
        if (!value || value->isEmpty())
            return;
        if (!first)
            text.append(fieldSeparator);
        first = false;
        text.append(value->toLower());
    };
    add(product.nameEn);
    add(product.nameAr);
    add(product.barcode);
    add(product.sku);
    add(product.customField1);
    add(product.customField2);
    add(product.customField3);
}

// One pass over text[from, stop) whose first product is `product`, counting the products as it
// passes their ends: the needle's first letter is looked for and the rest compared where it
// stands. A plain loop: with a frequent first letter every call of a library search costs more
// than it passes.
void passOver(const char16_t* text, qsizetype from, qsizetype stop, const char16_t* wanted, qsizetype length, int product,
              ProductSearch::Found& out)
{
    const char16_t first = wanted[0];
    const char16_t end = productSeparator.unicode();
    for (qsizetype at = from; at < stop; ++at) {
        const char16_t letter = text[at];
        if (letter == end) {
            ++product;
        } else if (letter == first && std::equal(wanted + 1, wanted + length, text + at + 1)) {
            out.at.push_back(static_cast<qint32>(at));
            if (out.products.isEmpty() || out.products.constLast() != product)
                out.products.append(product);
        }
    }
}

// Runs job(0) ... job(parts - 1), the first on the calling thread, and returns when all are done.
template <typename Job>
void inParts(int parts, const Job& job)
{
    std::vector<std::thread> helpers;
    helpers.reserve(static_cast<size_t>(parts - 1));
    for (int part = 1; part < parts; ++part)
        helpers.emplace_back(job, part);
    job(0);
    for (std::thread& helper : helpers)
        helper.join();
}

// The parts' answers one after the other, moved whole when there is one part.
void joinPieces(std::vector<ProductSearch::Found>& pieces, ProductSearch::Found& found)
{
    if (pieces.size() == 1) {
        found.products = std::move(pieces[0].products);
        found.at = std::move(pieces[0].at);
        return;
    }
    size_t places = 0;
    qsizetype hits = 0;
    for (const ProductSearch::Found& piece : pieces) {
        places += piece.at.size();
        hits += piece.products.size();
    }
    found.at.reserve(places);
    found.products.reserve(hits);
    for (ProductSearch::Found& piece : pieces) {
        found.at.insert(found.at.end(), piece.at.begin(), piece.at.end());
        // Places of one product may fall on both sides of a cut: the product is named once.
        const bool split = !found.products.isEmpty() && !piece.products.isEmpty()
            && found.products.constLast() == piece.products.constFirst();
        found.products.append(piece.products.mid(split ? 1 : 0));
    }
}

bool searchable(const QString& needle)
{
    return !needle.contains(fieldSeparator) && !needle.contains(productSeparator);
}

} // namespace

ProductSearch::ProductSearch(const QList<Product>& products)
{
    reset(products);
}

void ProductSearch::reset(const QList<Product>& products)
{
    m_text.clear();
    m_starts.clear();
    m_starts.reserve(products.size() + 1);
    for (const Product& product : products)
        append(product);
}

void ProductSearch::append(const Product& product)
{
    m_starts.append(m_text.size());
    appendFields(m_text, product);
    m_text.append(productSeparator);
}

QStringView ProductSearch::fieldsOf(qsizetype index) const
{
    const qsizetype start = m_starts[index];
    const qsizetype end = index + 1 < m_starts.size() ? m_starts[index + 1] - 1 : m_text.size() - 1;
    return QStringView(m_text).mid(start, end - start);
}

QList<int> ProductSearch::matches(const QString& text, int limit) const
{
    const QString query = text.trimmed().toLower();
    if (query.isEmpty() || limit <= 0)
        return {};
    return scan(query, limit);
}

QList<int> ProductSearch::containing(const QString& needle, const QList<int>* within) const
{
    if (!within)
        return scan(needle, -1);
    QList<int> found;
    if (!searchable(needle))
        return found;
    for (const int index : *within) {
        if (index >= 0 && index < m_starts.size() && fieldsOf(index).contains(needle))
            found.append(index);
    }
    return found;
}

QList<int> ProductSearch::scan(const QString& needle, int limit) const
{
    QList<int> found;
    if (!searchable(needle))
        return found;
    if (needle.isEmpty()) {
        for (qsizetype i = 0; i < m_starts.size() && (limit < 0 || found.size() < limit); ++i)
            found.append(static_cast<int>(i));
        return found;
    }
    // One search through all products' text; each hit names its product, and the search
    // goes on from the next product.
    qsizetype from = 0;
    while (limit < 0 || found.size() < limit) {
        const qsizetype at = m_text.indexOf(needle, from);
        if (at < 0)
            break;
        const auto next = std::upper_bound(m_starts.cbegin(), m_starts.cend(), at);
        const qsizetype index = (next - m_starts.cbegin()) - 1;
        found.append(static_cast<int>(index));
        if (next == m_starts.cend())
            break;
        from = *next;
    }
    return found;
}

ProductSearch::Found ProductSearch::find(const QString& needle, const Found* before) const
{
    Found found;
    found.needle = needle;
    if (needle.isEmpty()) {
        found.products = scan(needle, -1);
        return found;
    }
    if (!searchable(needle))
        return found;
    const char16_t* text = reinterpret_cast<const char16_t*>(m_text.utf16());
    const qsizetype size = m_text.size();
    const char16_t* wanted = reinterpret_cast<const char16_t*>(needle.utf16());
    const qsizetype length = needle.size();
    const qsizetype productCount = m_starts.size();
    if (productCount == 0)
        return found;
    // Cut into a part for each core when there is enough to look through; the parts' answers
    // follow each other in text order.
    const auto partsFor = [&](qsizetype work, qsizetype from) {
        return work < from || productCount < 2
            ? 1
            : static_cast<int>(std::clamp<qsizetype>(std::thread::hardware_concurrency(), 1, std::min<qsizetype>(8, productCount)));
    };
    if (before && !before->needle.isEmpty() && needle.startsWith(before->needle)) {
        // Typed on: the longer text can stand only where the shorter one stood.
        const qsizetype known = before->needle.size();
        const qsizetype places = static_cast<qsizetype>(before->at.size());
        const int parts = partsFor(places, kParallelNarrowFrom);
        std::vector<Found> pieces(static_cast<size_t>(parts));
        inParts(parts, [&](int part) {
            Found& piece = pieces[static_cast<size_t>(part)];
            const auto first = before->at.begin() + places * part / parts;
            const auto last = before->at.begin() + places * (part + 1) / parts;
            for (auto place = first; place != last; ++place) {
                const qint32 at = *place;
                if (at + length <= size && std::equal(wanted + known, wanted + length, text + at + known))
                    piece.at.push_back(at);
            }
            if (piece.at.empty())
                return;
            // The places come in text order: their products are found walking on through the starts.
            qsizetype product = (std::upper_bound(m_starts.cbegin(), m_starts.cend(), piece.at.front()) - m_starts.cbegin()) - 1;
            for (const qint32 at : piece.at) {
                while (product + 1 < productCount && m_starts[product + 1] <= at)
                    ++product;
                if (piece.products.isEmpty() || piece.products.constLast() != product)
                    piece.products.append(static_cast<int>(product));
            }
        });
        joinPieces(pieces, found);
        return found;
    }
    // A fresh search: the text is cut at product starts, each part one pass counting its products.
    const int parts = partsFor(size, kParallelSearchFrom);
    std::vector<Found> pieces(static_cast<size_t>(parts));
    const auto firstProduct = [&](int part) { return static_cast<int>(productCount * part / parts); };
    inParts(parts, [&](int part) {
        const int product = firstProduct(part);
        const qsizetype from = m_starts[product];
        const qsizetype to = part + 1 < parts ? m_starts[firstProduct(part + 1)] : size;
        pieces[static_cast<size_t>(part)].at.reserve(static_cast<size_t>(firstProduct(part + 1) - product));
        passOver(text, from, std::min(to, size - length + 1), wanted, length, product, pieces[static_cast<size_t>(part)]);
    });
    joinPieces(pieces, found);
    return found;
}
