#include "domain/reports/sales_line_day_spans.h"

#include "database/sales_kept_totals.h"
#include "domain/reports/sales_report_reads.h"

#include <algorithm>

namespace {

constexpr qint64 kDay = 86400;
constexpr qint64 kBlockDays = 32;

struct Span {
    qint64 first = 0, last = 0, rows = 0;
    bool block = false;
    qint64 bucket = 0;
};

} // namespace

std::vector<std::pair<qint64, qint64>>
salesDatePageSpans(const SalesReportFilter& values, const SalesDatePageStart& start, qint64 limit, bool newestFirst,
                   const std::function<std::vector<SalesBucketCount>(const QString& buckets, const SqlArgs& args)>& kept,
                   const std::function<qint64(qint64 first, qint64 last)>& edge)
{
    const qint64 needed = start.offset + limit;
    // Whether a span has seconds on the page's side of the bound (which falls between days).
    const auto onPageSide = [&](const Span& span) {
        return !start.bound || (newestFirst ? span.first <= *start.bound : span.last >= *start.bound);
    };
    const auto keptSpans = [&](const std::vector<std::pair<qint64, qint64>>& blocks,
                               const std::vector<std::pair<qint64, qint64>>& days, std::vector<Span>& out) {
        forKeptRanges(blocks, days, [&](const QString& buckets, const SqlArgs& args) {
            for (const SalesBucketCount& count : kept(buckets, args)) {
                const qint64 length = count.span == 32 ? kBlockDays : 1;
                const Span span{count.bucket * length * kDay, (count.bucket + 1) * length * kDay - 1, count.rows,
                                count.span == 32, count.bucket};
                if (span.rows > 0 && onPageSide(span))
                    out.push_back(span);
            }
        });
    };
    // A block the bound falls in counts some lines already passed: none of its lines are
    // counted until its days are read.
    const auto wholly = [&](const Span& span) {
        return !start.bound || (newestFirst ? span.last <= *start.bound : span.first >= *start.bound);
    };
    // The spans in the order's direction up to the one that completes the page.
    const auto taken = [&](std::vector<Span> spans) {
        std::sort(spans.begin(), spans.end(),
                  [newestFirst](const Span& a, const Span& b) { return newestFirst ? a.first > b.first : a.first < b.first; });
        qint64 rows = 0;
        std::size_t count = 0;
        while (count < spans.size() && rows < needed) {
            rows += wholly(spans[count]) ? spans[count].rows : 0;
            ++count;
        }
        spans.resize(count);
        return spans;
    };

    const auto [from, to] = periodSeconds(values);
    const SalesKeptParts parts = salesKeptPartsWithin(from, to);
    std::vector<Span> spans;
    keptSpans(parts.blocks, parts.days, spans);
    for (const auto& [first, last] : parts.seconds) {
        const Span span{first, last, edge(first, last)};
        if (span.rows > 0 && onPageSide(span))
            spans.push_back(span);
    }
    spans = taken(std::move(spans));

    // The blocks taken are read by their days, so that days without such lines are left out
    // and a block the bound falls in counts only its days on the page's side.
    std::vector<std::pair<qint64, qint64>> blockDays;
    std::vector<Span> refined;
    for (const Span& span : spans) {
        if (span.block) {
            const std::pair<qint64, qint64> days{span.bucket * kBlockDays, span.bucket * kBlockDays + kBlockDays - 1};
            // Blocks side by side are read as one range of days.
            if (!blockDays.empty() && (blockDays.back().second + 1 == days.first || days.second + 1 == blockDays.back().first))
                blockDays.back() = {std::min(blockDays.back().first, days.first), std::max(blockDays.back().second, days.second)};
            else
                blockDays.push_back(days);
        } else {
            refined.push_back(span);
        }
    }
    keptSpans({}, blockDays, refined);
    if (!blockDays.empty())
        refined = taken(std::move(refined));

    std::vector<std::pair<qint64, qint64>> out;
    out.reserve(refined.size());
    for (const Span& span : refined)
        out.emplace_back(span.first, span.last);
    return out;
}
