/*
 * Holds a report's rows as typed cells and derives texts, totals and sort order from them on
 * demand. Rows are added singly or summed by key, with a key index that lives and dies with the
 * row list. Texts are made only when asked for, from the currency view passed in, so the stored
 * figures stay in the base currency. Sorting returns row indexes and leaves the rows where they
 * are, so key lookups stay valid. Totals are computed by one call and stored by another.
 */
#include "domain/reports/report_model.h"

#include "domain/reports/report_format.h"

#include <algorithm>
#include <cmath>
#include <numeric>

ReportCell ReportCell::ofText(QString text)
{
    ReportCell cell;
    cell.text = std::move(text);
    return cell;
}

ReportCell ReportCell::ofMoney(double baseAmount)
{
    ReportCell cell;
    cell.kind = Kind::Money;
    cell.value = baseAmount;
    return cell;
}

ReportCell ReportCell::ofQty(double quantity)
{
    ReportCell cell;
    cell.kind = Kind::Quantity;
    cell.value = quantity;
    return cell;
}

ReportCell ReportCell::ofQtyAndMoney(double quantity, QString text, double baseAmount)
{
    ReportCell cell = ofNumber(quantity, std::move(text));
    cell.hintAmount = baseAmount;
    return cell;
}

ReportCell ReportCell::ofNumber(double value, QString text)
{
    ReportCell cell;
    cell.kind = Kind::Number;
    cell.value = value;
    cell.text = std::move(text);
    return cell;
}

ReportCell ReportCell::ofDate(QDateTime date)
{
    ReportCell cell;
    cell.kind = Kind::Date;
    cell.date = std::move(date);
    return cell;
}

ReportCell ReportCell::markedBySign() const
{
    ReportCell cell = *this;
    cell.tone = value >= 0 ? ReportCellTone::Good : ReportCellTone::Bad;
    return cell;
}

QString ReportCell::shownText(const ReportCurrencyView& view) const
{
    switch (kind) {
    case Kind::Text:
        return text;
    case Kind::Money:
        return view.fmt(value);
    case Kind::Quantity:
        return fmtQty(value);
    case Kind::Number:
        // "20 ({amount})": a figure with a money part in the display currency.
        if (text.contains(QLatin1String("{amount}")))
            return QString(text).replace(QLatin1String("{amount}"), view.fmt(hintAmount));
        return text.isEmpty() ? fmtQty(value) : text;
    case Kind::Date:
        return reportReaderDate(date);
    }
    return text;
}

QString ReportCell::shownHint(const ReportCurrencyView& view) const
{
    if (!hint.contains(QLatin1String("{amount}")))
        return hint;
    return QString(hint).replace(QLatin1String("{amount}"), view.fmt(hintAmount));
}

ReportCell ReportCell::withHint(QString text, double amount) const
{
    ReportCell cell = *this;
    cell.hint = std::move(text);
    // hintAmount also feeds "{amount}" in a number cell's own text, so calling this on such a cell
    // changes that figure as well; without an amount it becomes 0.
    cell.hintAmount = amount;
    return cell;
}

void ReportModel::addRow(QList<ReportCell> cells, std::optional<QString> key)
{
    // The index is taken before the append, so it is the new row's position. A repeated key still
    // adds a row, but lookups and later grouping keep going to the first one.
    if (key && !m_rowOfKey.contains(*key))
        m_rowOfKey.insert(*key, int(m_rows.size()));
    m_rows.append(ReportRow{std::move(cells), std::move(key)});
}

void ReportModel::addToGroup(const QString& key, QList<ReportCell> cells)
{
    const auto found = m_rowOfKey.constFind(key);
    if (found == m_rowOfKey.cend()) {
        addRow(std::move(cells), key);
        return;
    }
    // Indexes in the key map stay right because rows are only appended or cleared together, never
    // removed or reordered.
    QList<ReportCell>& row = m_rows[*found].cells;
    for (qsizetype i = 0; i < cells.size(); ++i) {
        // A longer list widens the row: with two cells kept and three added, the third is appended
        // as it is.
        if (i >= row.size()) {
            row.append(cells.at(i));
            continue;
        }
        ReportCell& kept = row[i];
        const ReportCell& added = cells.at(i);
        // A number cell's own text would no longer match the sum, so the sum shows as a number.
        if (kept.isFigure() && kept.kind == added.kind) {
            // Money 100 plus money 50 keeps one cell of 150; a text cell or one of another kind
            // leaves the first value standing.
            kept.value += added.value;
            if (kept.kind == ReportCell::Kind::Number)
                kept.text.clear();
        }
    }
}

std::optional<int> ReportModel::rowOfKey(const QString& key) const
{
    const auto found = m_rowOfKey.constFind(key);
    if (found == m_rowOfKey.cend())
        return std::nullopt;
    return *found;
}

void ReportModel::clearRows()
{
    m_rows.clear();
    // The key map must go with the rows, or a later addToGroup would index into rows that no
    // longer exist.
    m_rowOfKey.clear();
    m_totals.reset();
}

QList<ReportCell> ReportModel::sumRow(const QString& label) const
{
    QList<ReportCell> totals;
    for (qsizetype column = 0; column < columns.size(); ++column) {
        if (column == 0) {
            totals.append(ReportCell::ofText(label));
            continue;
        }
        std::optional<ReportCell::Kind> kind;
        double sum = 0.0;
        // Without rows no column is summable, so kind is always set by the time it is read below.
        bool summable = !m_rows.isEmpty();
        for (const ReportRow& row : m_rows) {
            if (column >= row.cells.size() || !row.cells.at(column).isFigure()) {
                summable = false;
                break;
            }
            const ReportCell& cell = row.cells.at(column);
            // One differing kind blanks the whole column, since money and a quantity have no
            // common sum.
            if (kind && *kind != cell.kind) {
                summable = false;
                break;
            }
            kind = cell.kind;
            sum += cell.value;
        }
        if (!summable) {
            totals.append(ReportCell::ofText(QString()));
            continue;
        }
        // The sum carries no text of its own, so a number column's total shows through fmtQty.
        ReportCell total;
        total.kind = *kind;
        total.value = sum;
        totals.append(total);
    }
    return totals;
}

QList<int> ReportModel::visibleColumnIndexes(const QSet<QString>& hidden) const
{
    QList<int> visible;
    for (qsizetype i = 0; i < columns.size(); ++i) {
        // Hiding goes by label, so columns that share a label are hidden together.
        if (!hidden.contains(columns.at(i).label))
            visible.append(int(i));
    }
    return visible;
}

QList<ReportColumn> ReportModel::visibleColumns(const QSet<QString>& hidden) const
{
    QList<ReportColumn> visible;
    for (const int i : visibleColumnIndexes(hidden))
        visible.append(columns.at(i));
    return visible;
}

namespace {

QStringList textsOf(const QList<ReportCell>& cells, const QList<int>& visible, const ReportCurrencyView& view)
{
    QStringList texts;
    texts.reserve(visible.size());
    // Rows may be shorter than the column list; the gap becomes an empty text, so later texts stay
    // under their columns.
    for (const int i : visible)
        texts.append(i < cells.size() ? cells.at(i).shownText(view) : QString());
    return texts;
}

// What the table's text rule reads as a number: the text without everything but digits, "."
// and "-", when that is a decimal number.
std::optional<double> tableNumber(const QString& text)
{
    // "$-5.00" reads as -5 and "05/03/2024" as 5032024. Only ASCII digits are kept, so a date in
    // Persian digits has no number here.
    QString kept;
    for (const QChar c : text) {
        if ((c >= u'0' && c <= u'9') || c == u'.' || c == u'-')
            kept += c;
    }
    if (kept.isEmpty() || kept == QStringLiteral("-") || kept == QStringLiteral("."))
        return std::nullopt;
    bool ok = false;
    // "2025-03-21" keeps both hyphens, fails to parse and so counts as text.
    const double number = kept.toDouble(&ok);
    return ok && std::isfinite(number) ? std::optional<double>(number) : std::nullopt;
}

// A cell read as a number for a column that sorts by number: the figure itself, or what the
// table's text rule reads from its text.
std::optional<double> numberOf(const ReportCell& cell, const ReportCurrencyView& view)
{
    // A figure that is not finite counts as no number; its shown text is not tried.
    if (cell.isFigure())
        return std::isfinite(cell.value) ? std::optional<double>(cell.value) : std::nullopt;
    return tableNumber(cell.shownText(view));
}

} // namespace

QStringList ReportModel::rowTexts(int row, const QSet<QString>& hidden, const ReportCurrencyView& view) const
{
    if (row < 0 || row >= m_rows.size())
        return {};
    return textsOf(m_rows.at(row).cells, visibleColumnIndexes(hidden), view);
}

std::optional<QStringList> ReportModel::totalsTexts(const QSet<QString>& hidden, const ReportCurrencyView& view) const
{
    if (!m_totals)
        return std::nullopt;
    return textsOf(*m_totals, visibleColumnIndexes(hidden), view);
}

int compareReportCellTexts(const QString& a, const QString& b)
{
    const auto left = tableNumber(a);
    const auto right = tableNumber(b);
    // One number is not enough: "12" against "abc" compares as text.
    if (left && right)
        return *left < *right ? -1 : (*right < *left ? 1 : 0);
    return a.toLower().compare(b.toLower());
}

QList<int> ReportModel::displayOrder(const std::optional<QString>& sortLabel, bool ascending,
                                     const ReportCurrencyView& view) const
{
    QList<int> order(m_rows.size());
    // Starts as 0, 1, 2 ...; with no sort label, or one that matches no column, this model order
    // is returned.
    std::iota(order.begin(), order.end(), 0);
    if (!sortLabel)
        return order;
    const auto found
        = std::find_if(columns.cbegin(), columns.cend(), [&](const ReportColumn& column) { return column.label == *sortLabel; });
    if (found == columns.cend())
        return order;
    const qsizetype column = found - columns.cbegin();
    const std::optional<ReportSortKind> kind = found->sortKind;
    // Stands in for cells a short row lacks: an empty text with no valid date. It is declared
    // outside the lambda because cellOf returns a reference to it.
    const ReportCell empty;
    const auto cellOf = [&](int row) -> const ReportCell& {
        const QList<ReportCell>& cells = m_rows.at(row).cells;
        return column < cells.size() ? cells.at(column) : empty;
    };
    const auto compare = [&](int left, int right) {
        const ReportCell& a = cellOf(left);
        const ReportCell& b = cellOf(right);
        if (kind == ReportSortKind::Number) {
            // A cell without a number sorts before every number.
            const auto x = numberOf(a, view);
            const auto y = numberOf(b, view);
            if (x && y)
                return *x < *y ? -1 : (*y < *x ? 1 : 0);
            // Descending order turns this round, so cells without a number then come last.
            return x ? 1 : (y ? -1 : 0);
        }
        if (kind == ReportSortKind::Date) {
            if (a.date.isValid() && b.date.isValid())
                return a.date < b.date ? -1 : (b.date < a.date ? 1 : 0);
            // Cells without a valid date come first when ascending and last when descending.
            return a.date.isValid() ? 1 : (b.date.isValid() ? -1 : 0);
        }
        if (kind == ReportSortKind::Text)
            return a.shownText(view).toLower().compare(b.shownText(view).toLower());
        // Cells that carry their value sort by it: read from the shown text, a date such as
        // 05/03/2024 would sort by its day first.
        if (a.kind == ReportCell::Kind::Date && b.kind == ReportCell::Kind::Date && a.date.isValid() && b.date.isValid())
            return a.date < b.date ? -1 : (b.date < a.date ? 1 : 0);
        // Money compares by its base amount here, so the display currency does not affect the
        // order.
        if (a.isFigure() && b.isFigure() && std::isfinite(a.value) && std::isfinite(b.value))
            return a.value < b.value ? -1 : (b.value < a.value ? 1 : 0);
        return compareReportCellTexts(a.shownText(view), b.shownText(view));
    };
    std::stable_sort(order.begin(), order.end(), [&](int left, int right) {
        const int result = compare(left, right);
        // Descending tests for a greater result instead of reversing the list, so equal rows keep
        // their model order both ways. Both tests are strict, as stable_sort requires.
        return ascending ? result < 0 : result > 0;
    });
    return order;
}

QString ReportModel::csvFileName() const
{
    QString name = pdfFileName;
    // The ending matches in any case: "Sales.PDF" gives "Sales.csv", and a name without it just
    // gains ".csv".
    if (name.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive))
        name.chop(4);
    return name + QStringLiteral(".csv");
}

ReportColumn ReportColumn::fixed(QString label, double width, ReportSortKind sort)
{
    // Built on flexible() so that both kinds of column derive alignment and sorting from the same
    // place; only the width is added.
    ReportColumn c = flexible(std::move(label), 3, sort);
    c.width = width;
    return c;
}

ReportColumn ReportColumn::flexible(QString label, int flex, ReportSortKind sort)
{
    ReportColumn c;
    c.label = std::move(label);
    c.flex = flex;
    // Sorting by number is what makes a column numeric, so the two cannot disagree in columns
    // built here.
    c.numeric = sort == ReportSortKind::Number;
    c.sortKind = sort;
    return c;
}
