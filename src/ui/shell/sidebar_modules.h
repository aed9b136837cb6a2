#pragma once

#include <QList>
#include <QString>

// One module of the sidebar, in its fixed order; Ctrl+1 to Ctrl+9 open the first nine.
struct SidebarModule {
    QString label;    // the English label
    QString labelKey; // its translation key
    QString english;  // the default translation
    QString icon;     // a glyph standing for the icon
    QString route;
};

const QList<SidebarModule>& sidebarModules();

// Whether the module's entry is the current one at location.
bool isActiveModule(const SidebarModule& module, const QString& location);
