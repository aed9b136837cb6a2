#pragma once

#include "features/parties/accounts_list_queries.h"
#include "print/accounts_list_pdf.h"

#include <QString>
#include <QVariant>

class AppDatabase;

// The print dialog's choices, alive while it is open: they start from the list and never go back.
struct AccountsPrintChoices {
    QString typeFilter = QStringLiteral("all");
    QString sort = QStringLiteral("type");
    // Changes with either choice, so the preview builds again.
    QVariant previewState() const { return QVariant(typeFilter + QLatin1Char('|') + sort); }
};

// Every account the choices and the list's search keep, in the printed order, with its current
// balances (a chosen year never applies), ready for the print.
AccountsPdfInput accountsPdfInput(AppDatabase& db, const QString& tenantId, const QString& search,
                                  const AccountsPrintChoices& choices);
