#pragma once

#include "database/schema_inventory.h"
#include "features/depot/depot_environment.h"

#include <QHash>
#include <QString>

class QWidget;

// The print language's texts as a print takes them on the interface thread: the cached table
// of that language when one is loaded, else the interface language's.
QHash<QString, QString> depotPrintTexts(const QString& languageCode);

// The preview of a stock in's or a stock out's voucher on the roll, A4, A5 and Letter; the
// document is made on a worker thread. The names are those the row's screen shows.
void printDepotInEntry(QWidget* parent, const DepotEnvironment& env, const DepotStockIn& stockIn, const QString& accountName,
                       const QString& itemName, const QString& currencyCode);
void printDepotOutEntry(QWidget* parent, const DepotEnvironment& env, const DepotStockOut& stockOut,
                        const QString& expenseTypeName, const QString& itemName);
