#pragma once

#include "base/page_format.h"
#include "print/invoice_pdf.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>

// One printed line of an account's balance cell: the amount and code, red when owed the other way.
struct AccountsPdfBalance {
    QString text;
    bool negative = false;
};

struct AccountsPdfRow {
    QString name;
    QString type;
    QString phone;
    QList<AccountsPdfBalance> balances; // none prints "—"
};

// The list as the accounts screen hands it over: filtered, searched and sorted already.
struct AccountsPdfInput {
    QList<AccountsPdfRow> rows;
    QString typeChoice = QStringLiteral("all");
    QString sortChoice = QStringLiteral("type");
    // The moment written as "Generated on"; the local clock when none.
    std::function<QDateTime()> clock;
};

// The type column's text of an account type; other values unchanged.
QString accountsPdfTypeLabel(const std::function<QString(const QString& key, const QString& english)>& tr, const QString& type);

// "Accounts List" as PDF bytes in the language given: letterhead, caption line and the five-column
// table. Reads only the settings; a read that fails reaches the caller.
QByteArray buildAccountsPdf(const PageFormat& format, const QString& languageCode, const AccountsPdfInput& input,
                            const InvoicePrintRef& ref);
