#pragma once

#include "base/page_format.h"
#include "database/schema_inventory.h"
#include "print/letterhead.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>

#include <optional>

// One line of a depot voucher's detail block: the label's key, its English text for a print
// language without one, and the value.
struct DepotVoucherRow {
    QString key;
    QString english;
    QString value;
};

// What a depot voucher shows, made from the row and the names its screen found ("—" for one it
// could not find).
struct DepotVoucher {
    QString titleKey;
    QString titleEnglish;
    QString number;
    QDateTime date;
    QList<DepotVoucherRow> rows;
    QString narration; // empty prints "-"
    std::optional<double> totalAmount; // the amount in words, with currencyCode
    QString currencyCode;
    QString fileName;
    QString previewTitle;
    QString shareText;
};

// quantity × cost to the cent, as the row, the totals, the posting and the voucher show it.
double depotStockInTotal(double qty, double cost);

DepotVoucher depotInVoucher(const DepotStockIn& stockIn, const QString& accountName, const QString& itemName,
                            const QString& currencyCode);
DepotVoucher depotOutVoucher(const DepotStockOut& stockOut, const QString& expenseTypeName, const QString& itemName);

// The print language's text of a key: its table's entry when there is one (even an empty one),
// else the English text.
QString depotPrintText(const QHash<QString, QString>& texts, const QString& key, const QString& english);

// A one-page PDF: the full page above 100 mm of width, else the roll laid out for 80 mm and
// scaled by the width (0.5 to 1.5). Right to left for the right-to-left print languages.
QByteArray buildDepotVoucherPdf(const DepotVoucher& voucher, const PrintLetterhead& letterhead,
                                const QHash<QString, QString>& texts, const QString& languageCode, const PageFormat& format);
// The same with fonts taken beforehand on the interface thread, for a worker thread.
QByteArray buildDepotVoucherPdf(const DepotVoucher& voucher, const PrintLetterhead& letterhead,
                                const QHash<QString, QString>& texts, const QString& languageCode, const PageFormat& format,
                                pdf::Theme theme);
