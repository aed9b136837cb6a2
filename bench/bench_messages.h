#pragma once

#include <QString>
#include <QtGlobal>

#include <cstdio>

// The services' debug lines, one per posting, would fill the terminal and time it with the run;
// warnings and errors still show.
inline void showOnlyWarnings()
{
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& message) {
        if (type != QtDebugMsg)
            std::fprintf(stderr, "%s\n", qPrintable(message));
    });
}
