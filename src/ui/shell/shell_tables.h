#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// A page title: its translation key and English text.
struct PageTitle {
    QString key;
    QString english;
};

// The title of the page at location (a path without query): the first route prefix that
// matches, or none, when the title is the product name.
std::optional<PageTitle> pageTitleFor(const QString& location);
// The translated title, "Kestrovan" when no prefix matches.
QString pageTitleText(const QString& location);

// The tables the sync engine should fetch first while the page at location is shown.
QStringList tablesForRoute(const QString& location);
