#pragma once

// The main of a print benchmark: a GUI application on the offscreen platform (fonts need one,
// a display they do not), the print fonts from the build's assets, then the benchmarks.

#include "print/pdf_fonts.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include <functional>

// A benchmark that shows widgets runs under a QApplication.
template <class Application = QGuiApplication>
int runPrintBenchmarks(int argc, char** argv, const std::function<void()>& afterRun = {})
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    Application app(argc, argv);
    PdfFonts::setAssetFolder(QStringLiteral(KESTROVAN_BENCH_ASSET_DIR));
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (afterRun)
        afterRun();
    return 0;
}
