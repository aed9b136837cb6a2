#pragma once

// What the ledger screens' screenshot programs share: settling a drawn widget, saving it as a
// picture, and finding a chart account of the drawn business by its code.
#include "database/app_database.h"

#include <QCoreApplication>
#include <QDir>
#include <QWidget>

#include <cstdio>

inline void settleShot()
{
    for (int i = 0; i < 6; ++i)
        QCoreApplication::processEvents();
}

inline void saveShot(QWidget& widget, const QString& folder, const QString& name)
{
    widget.show();
    settleShot();
    const QString file = QDir(folder).filePath(name);
    const bool ok = widget.grab().save(file);
    std::printf("%s %s\n", ok ? "wrote" : "could not write", qPrintable(file));
}

inline QString coaIdOf(AppDatabase& db, const QString& tenant, const QString& code)
{
    return db.customSelect(QStringLiteral("SELECT id FROM coa_accounts WHERE tenant_id = ? AND account_code = ?"), {tenant, code})
        .scalar()
        .toText();
}
