#pragma once

#include "domain/reports/report_model.h"

#include <QList>
#include <QStringList>

// A report's rows and tiles as the base currency shows them without a symbol, for comparing whole.
inline QList<QStringList> reportRowTexts(const ReportModel& model)
{
    QList<QStringList> rows;
    for (int row = 0; row < model.rows().size(); ++row)
        rows << model.rowTexts(row, {}, ReportCurrencyView::fallback());
    return rows;
}

// Each tile as its label and its shown value.
inline QList<QStringList> reportTileTexts(const ReportModel& model)
{
    QList<QStringList> tiles;
    for (const ReportTile& tile : model.tiles)
        tiles << QStringList{tile.label, tile.value.shownText(ReportCurrencyView::fallback())};
    return tiles;
}
