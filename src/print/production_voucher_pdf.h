#pragma once

#include "base/page_format.h"
#include "print/pdf_layout.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// The printed voucher of a production run, manual or automatic: its number and the business over
// the date (and a manual run's comment), a table of what it consumed, a table of what it made,
// and its totals. A run longer
// than a page goes on over further pages, each table's header row repeated; a roll is one page
// as long as its content.

using ProductionVoucherTexts = QHash<QString, QHash<QString, QString>>; // language -> key -> text

// The chosen language's text of a key, else the current language's, else the key itself.
std::function<QString(const QString& key)> productionVoucherLookup(const ProductionVoucherTexts& texts,
                                                                   const QHash<QString, QString>& current,
                                                                   const QString& language);

// One table cell: 9 pt, bold in the header, 6 pt of room on every side (the table's padding).
// A figure never wraps; words break only at spaces.
pdf::Cell productionVoucherCell(const QString& text, bool header = false, bool figure = false);
// The titled table: the title in bold 11, 6 pt below it the header row on light grey and one
// row per line, grey rules of 0.6 pt; every row's cells reversed for a right-to-left print.
// Figure columns (figureColumns, by header index) are as wide as their widest figure, the
// others share what remains.
pdf::Node productionVoucherTable(const QString& title, const QStringList& headers, const QList<QStringList>& rows,
                                 const QList<int>& figureColumns, bool rtl);

struct ProductionVoucherRawLine {
    QString item;
    QString warehouse;
    QString unit;
    double qty = 0.0;
    double recycle = 0.0;
    double damage = 0.0;
    double cost = 0.0;
};

struct ProductionVoucherOutputLine {
    QString item;
    QString warehouse;
    QString unit;
    double qty = 0.0;
    double damage = 0.0;
    double cost = 0.0;
};

// Everything the voucher prints, taken beforehand: building it reads no database and no
// interface state, so it runs on a worker.
struct ManualProductionVoucher {
    QString number;
    QString comment;
    QDateTime entryDate;
    double totalRawCost = 0.0;
    double totalProducedCost = 0.0;
    QList<ProductionVoucherRawLine> raw;
    QList<ProductionVoucherOutputLine> output;
    QString businessName; // "Kestrovan" when empty
    PageFormat format;
    QString language;
    std::function<QString(const QString& key)> tr;
    pdf::Theme theme;
};

QByteArray buildManualProductionVoucherPdf(const ManualProductionVoucher& voucher);

// A cost percent as a whole percent, halves away from zero: 33.6 prints as "34%".
QString productionVoucherPercent(double percent);

struct AutoProductionVoucherOutputLine {
    QString item;
    QString warehouse;
    QString unit;
    double qty = 0.0;
    double costPercent = 0.0;
    double cost = 0.0;
};

// An automatic run's voucher, taken beforehand as the manual one is: its raw materials (their
// recycle unused), its outputs with their cost percents and the run's four totals in the base
// currency as stored.
struct AutoProductionVoucher {
    QString number;
    QDateTime entryDate;
    double totalRawCost = 0.0;
    double totalDamageCost = 0.0;
    double systemExpenses = 0.0;
    double totalRealCost = 0.0;
    QList<ProductionVoucherRawLine> raw;
    QList<AutoProductionVoucherOutputLine> output;
    QString businessName; // "Kestrovan" when empty
    PageFormat format;
    QString language;
    std::function<QString(const QString& key)> tr;
    pdf::Theme theme;
};

QByteArray buildAutoProductionVoucherPdf(const AutoProductionVoucher& voucher);
