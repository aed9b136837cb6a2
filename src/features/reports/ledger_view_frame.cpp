/*
 * Lays out a ledger-style page from parts its caller made: the title, a filter row that scrolls
 * sideways when narrow, the tiles and the table. build does all the layout and keeps the model,
 * the hidden set and the widget pointers that the getters return, so these are null or empty
 * before it runs. The free functions make tiles and a column chooser of the kinds build takes.
 */
#include "features/reports/ledger_view_frame.h"

#include "base/localization/translate.h"
#include "features/reports/statement_frame.h"
#include "ui/widgets/report_column_filter.h"
#include "ui/widgets/report_page.h"
#include "ui/widgets/report_stat.h"
#include "ui/widgets/report_style.h"
#include "ui/widgets/report_table.h"

#include <QHBoxLayout>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

// The filter bar at full width, its chooser at the end; narrower than its controls it scrolls
// sideways and grows by the scroll bar, so nothing is cut off.
class FilterBarScroll : public QScrollArea {
public:
    explicit FilterBarScroll(QWidget* bar, QWidget* parent)
        : QScrollArea(parent)
    {
        setObjectName(QStringLiteral("ledgerFilterBar"));
        setFrameShape(QFrame::NoFrame);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        setWidgetResizable(true);
        setWidget(bar);
        viewport()->setAutoFillBackground(false);
        bar->setAutoFillBackground(false);
        // setWidget has to come first, because the height is measured from the held widget. The
        // width here is provisional until a resize event brings the laid-out one.
        fitHeight(width());
    }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QScrollArea::resizeEvent(event);
        fitHeight(event->size().width());
    }

private:
    // Adds the scroll bar's height only when the controls do not fit: if they need 900, a width of
    // 700 adds it and a width of 900 does not. The test reads the width and only the height is
    // set, so the resize this causes settles.
    void fitHeight(int width)
    {
        const QSize needed = widget()->minimumSizeHint();
        const int bar = needed.width() > width ? horizontalScrollBar()->sizeHint().height() : 0;
        setFixedHeight(needed.height() + bar);
    }
};

} // namespace

LedgerViewFrame::LedgerViewFrame(QWidget* parent)
    : QWidget(parent)
{
}

QList<int> LedgerViewFrame::displayOrder() const
{
    return m_table ? m_table->displayOrder() : QList<int>{};
}

// Call it once per frame: it installs a layout on this widget, and Qt refuses a second one.
void LedgerViewFrame::build(const QString& title, QList<QWidget*> filters, ReportColumnFilter* columns, QList<ReportStat*> stats,
                            std::shared_ptr<const ReportModel> model, const QString& emptyText, const QSet<QString>& hidden,
                            ReportCellColors colors, QWidget* under)
{
    m_model = std::move(model);
    m_columns = columns;
    // Copied before stats is moved into the tile row below.
    m_stats = stats;
    m_hidden = hidden;

    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->addWidget(new _SectionTitle(title, content));

    auto* controls = new QWidget;
    auto* bar = new QHBoxLayout(controls);
    bar->setContentsMargins(0, 0, 0, 0);
    bar->setSpacing(8);
    for (QWidget* filter : filters)
        bar->addWidget(filter);
    bar->addStretch();
    bar->addWidget(columns);
    column->addWidget(new FilterBarScroll(controls, content));
    column->addWidget(new ReportStatRow(std::move(stats), content));

    m_table = new ReportTable(emptyText, false, content);
    m_table->setObjectName(QStringLiteral("ledgerTable"));
    m_table->setModel(m_model, hidden, std::move(colors));
    column->addWidget(new ReportFill(m_table), 1);
    if (under)
        column->addWidget(under);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(new ReportPage(content, this));
}

// The untranslated key is also the object name, so a tile can be found by it in any language.
ReportStat* ledgerStat(const QString& key, const QString& value, const QColor& colour, ReportGlyph glyph)
{
    auto* stat = new ReportStat(kv::t(key), value, colour, reportGlyphIcon(glyph, colour, 18));
    stat->setObjectName(key);
    return stat;
}

ReportColumnFilter* ledgerColumnFilter(const QString& prefKey, const QStringList& labels,
                                       std::function<void(const QSet<QString>&)> onHidden)
{
    // The wrapper accepts an empty onHidden; calling an empty std::function directly would throw.
    return new ReportColumnFilter(prefKey, labels, [onHidden = std::move(onHidden)](const QSet<QString>& set) {
        if (onHidden)
            onHidden(set);
    });
}

QList<ReportStat*> ledgerStats(const ReportModel& model, const QList<LedgerStatLook>& looks)
{
    QList<ReportStat*> stats;
    // Tiles and looks are paired by position up to the shorter list, so four tiles with three
    // looks give three.
    for (qsizetype i = 0; i < looks.size() && i < model.tiles.size(); ++i)
        stats.append(ledgerStat(looks[i].key, model.tiles[i].value.shownText(ReportCurrencyView{}), looks[i].colour, looks[i].glyph));
    return stats;
}
