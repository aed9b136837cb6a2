#pragma once

#include <QString>

// The two batch scripts that replace the installation once the program has exited. Paths are
// given in Windows form; the texts use CRLF line ends as cmd.exe expects.

// Waits for the program's process to end (ending it after 30 s), copies the stage over the
// installation and writes the copy tool's exit code into the result file.
QString buildWindowsCopyBat(const QString& copyLog, const QString& resultFile, qint64 pid, const QString& stageDir,
                            const QString& installDir);

// Runs or awaits the copy step, checks the installed executable against the staged one,
// records the verified package in the marker, restarts the program and cleans up.
QString buildWindowsUpdaterBat(const QString& copyBat, const QString& copyLog, const QString& exeName, const QString& installDir,
                               const QString& markerFile, const QString& updateLog, bool elevate, const QString& sha256,
                               const QString& resultFile, const QString& stageDir);
