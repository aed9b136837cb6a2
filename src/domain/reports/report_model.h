#pragma once

#include "base/page_slice.h"
#include "domain/reports/report_currency_view.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <any>
#include <optional>

// How a column sorts when it asks for more than the table's text rule.
enum class ReportSortKind { Text, Number, Date };

struct ReportColumn {
    // The on-screen title; it also names the column for sorting, hiding and the stored choice.
    QString label;
    // Share of the free width when the column has no fixed width.
    int flex = 1;
    // Figures: aligned to the end, monospaced.
    bool numeric = false;
    std::optional<double> width;
    std::optional<ReportSortKind> sortKind;

    // A column of a fixed width (a share of 3 of what is left over), sorted and aligned by its kind.
    static ReportColumn fixed(QString label, double width, ReportSortKind sort);
    // A column without a fixed width: its share of the free width.
    static ReportColumn flexible(QString label, int flex, ReportSortKind sort);

    bool operator==(const ReportColumn&) const = default;
};

// What a coloured cell says (a status, a kind); the screen picks the colour, the print none.
enum class ReportCellTone { Good, Warning, Bad, Info };

// One cell: what it shows and, for amounts, quantities, other figures and dates, the value
// behind it. A money cell keeps its base-currency amount and takes its text from the display
// currency, so a change of currency redraws without a query.
struct ReportCell {
    enum class Kind { Text, Money, Quantity, Number, Date };

    Kind kind = Kind::Text;
    // The text of a text cell; of a number cell the text it shows, when not fmtQty's.
    QString text;
    double value = 0.0;
    QDateTime date;
    // A hint under the pointer; "{amount}" in it reads as hintAmount in the display currency.
    QString hint;
    double hintAmount = 0.0;
    std::optional<ReportCellTone> tone;

    static ReportCell ofText(QString text);
    static ReportCell ofMoney(double baseAmount);
    static ReportCell ofQty(double quantity);
    static ReportCell ofNumber(double value, QString text = {});
    // A quantity with a base-currency amount beside it: "{amount}" in text reads as the amount
    // in the display currency; value keeps the quantity for sorting.
    static ReportCell ofQtyAndMoney(double quantity, QString text, double baseAmount);
    static ReportCell ofDate(QDateTime date);
    ReportCell toned(ReportCellTone cellTone) const
    {
        ReportCell cell = *this;
        cell.tone = cellTone;
        return cell;
    }

    // The same cell, marked good when the figure is 0 or more and bad below.
    ReportCell markedBySign() const;
    bool isFigure() const { return kind == Kind::Money || kind == Kind::Quantity || kind == Kind::Number; }
    QString shownText(const ReportCurrencyView& view) const;
    QString shownHint(const ReportCurrencyView& view) const;
    ReportCell withHint(QString text, double amount = 0.0) const;

    bool operator==(const ReportCell&) const = default;
};

struct ReportRow {
    QList<ReportCell> cells;
    // Rows of one customer, product, currency ... share a key and are summed into one.
    std::optional<QString> key;

    bool operator==(const ReportRow&) const = default;
};

struct ReportMetaLine {
    QString label;
    QString value;

    bool operator==(const ReportMetaLine&) const = default;
};

// A statistic tile above a report's table: its label, its figure and whether it reads as good or
// bad news (the screen picks the colour).
struct ReportTile {
    enum class Tone { Neutral, Positive, Negative };

    QString label;
    ReportCell value;
    Tone tone = Tone::Neutral;
    // What the figure covers, when its label cannot say it all.
    QString toolTip = {};

    bool operator==(const ReportTile&) const = default;
};

// What one report shows, filled by the report's computation and read alike by the table, the
// PDF and the CSV export.
class ReportModel {
public:
    static constexpr int kRowsPerPage = PageSlice<int>::kPageSize;

    QString title;
    // The filter lines printed above the table.
    QList<ReportMetaLine> meta;
    QList<ReportColumn> columns;
    // The tiles above the table, in order.
    QList<ReportTile> tiles;
    // "Sales_By_Currency.pdf"; the CSV takes the same name.
    QString pdfFileName;
    // What an empty table says instead of its tab's text, when the figures know better.
    QString emptyText;
    // A report read a page at a time: the number of rows of the whole report, while rows() holds
    // only the page read last (none after the tab's computation).
    std::optional<int> pagedRowCount;
    // A chip's options found among the figures themselves (the users of the entries read), by
    // the chip's id, each a label and the value it stands for; the screen offers them once
    // the figures are in.
    QHash<QString, QList<QPair<QString, QString>>> chipOptions;
    // A statement with a layout of its own (sections, subtotals, its own paper) carries its
    // figures here, in the type its view and print take; a table leaves it empty.
    std::any layout;

    const QList<ReportRow>& rows() const { return m_rows; }
    void addRow(QList<ReportCell> cells, std::optional<QString> key = std::nullopt);
    // Adds the cells to the row of the key: figure cells of the same kind are summed, every
    // other cell keeps what the row had first. A key not seen yet starts a row at the end.
    void addToGroup(const QString& key, QList<ReportCell> cells);
    std::optional<int> rowOfKey(const QString& key) const;
    void clearRows();

    const std::optional<QList<ReportCell>>& totals() const { return m_totals; }
    void setTotals(QList<ReportCell> cells) { m_totals = std::move(cells); }
    // A totals row: label in the first column, and in every other column the sum of its cells
    // when all of them are figures of one kind; empty otherwise.
    QList<ReportCell> sumRow(const QString& label) const;

    // Columns whose label is not hidden, in order.
    QList<int> visibleColumnIndexes(const QSet<QString>& hidden) const;
    QList<ReportColumn> visibleColumns(const QSet<QString>& hidden) const;
    // The texts of a row, cut to the visible columns; a missing cell is the empty text.
    QStringList rowTexts(int row, const QSet<QString>& hidden, const ReportCurrencyView& view) const;
    std::optional<QStringList> totalsTexts(const QSet<QString>& hidden, const ReportCurrencyView& view) const;

    // Row indexes in display order, sorted by the column of that label when there is one.
    QList<int> displayOrder(const std::optional<QString>& sortLabel, bool ascending, const ReportCurrencyView& view) const;
    // One page of 15 positions of the display order.
    static PageSlice<int> page(const QList<int>& order, int requestedPage) { return PageSlice<int>::of(order, requestedPage); }

    // The export's file name: the PDF's, ending ".csv".
    QString csvFileName() const;

private:
    QList<ReportRow> m_rows;
    QHash<QString, int> m_rowOfKey;
    std::optional<QList<ReportCell>> m_totals;
};

// One page of a report read a page at a time, in the order the table shows it.
struct ReportPageRequest {
    int offset = 0;
    int limit = ReportModel::kRowsPerPage;
    // The label of the column the table is sorted by; none: the report's own order.
    std::optional<QString> sortLabel;
    bool ascending = true;

    bool operator==(const ReportPageRequest&) const = default;
};

// The table's order of two cell texts: by number when both read as one once everything but
// digits, "." and "-" is removed ("1,234.50" as 1234.5, "INV-00012" as -12), else by their
// lower-case texts. Negative, 0 or positive.
int compareReportCellTexts(const QString& a, const QString& b);
