#pragma once

#include "domain/reports/report_model.h"
#include "ui/state/report_table_state.h"
#include "ui/widgets/report_style.h"

#include <QColor>
#include <QList>
#include <QWidget>

#include <functional>
#include <memory>

class ReportColumnFilter;
class ReportStat;
class ReportTable;

// What the three ledger-style tabs share: the section title, the filter bar, the tiles and the
// table taking the rest of the page. The table shows the given model; the view keeps it, so the
// CSV export reads what the table shows.
class LedgerViewFrame : public QWidget {
    Q_OBJECT
public:
    LedgerViewFrame(QWidget* parent = nullptr);

    const ReportModel* model() const { return m_model.get(); }
    ReportTable* table() const { return m_table; }
    const QList<ReportStat*>& stats() const { return m_stats; }
    ReportColumnFilter* columnFilter() const { return m_columns; }
    QSet<QString> hiddenColumns() const { return m_hidden; }
    // The rows in the order the table shows them (its sort applied).
    QList<int> displayOrder() const;

protected:
    // Lays out the page; filters are the bar's controls before the column chooser; under, when
    // given, goes below the table.
    void build(const QString& title, QList<QWidget*> filters, ReportColumnFilter* columns, QList<ReportStat*> stats,
               std::shared_ptr<const ReportModel> model, const QString& emptyText, const QSet<QString>& hidden,
               ReportCellColors colors = {}, QWidget* under = nullptr);

private:
    std::shared_ptr<const ReportModel> m_model;
    ReportTable* m_table = nullptr;
    ReportColumnFilter* m_columns = nullptr;
    QList<ReportStat*> m_stats;
    QSet<QString> m_hidden;
};

// The column chooser of a ledger-style tab over its translated labels.
ReportColumnFilter* ledgerColumnFilter(const QString& prefKey, const QStringList& labels,
                                       std::function<void(const QSet<QString>&)> onHidden);

// A tile of a ledger-style tab.
ReportStat* ledgerStat(const QString& key, const QString& value, const QColor& colour, ReportGlyph glyph);

// How a ledger-style tab draws one of its tiles: the label key, the colour and the glyph.
struct LedgerStatLook {
    QString key;
    QColor colour;
    ReportGlyph glyph;
};
// The model's tiles in order, each drawn as its look says; tiles without a look are left out.
QList<ReportStat*> ledgerStats(const ReportModel& model, const QList<LedgerStatLook>& looks);
