/*
 * Builds the text of two cooperating batch scripts as lists of lines joined with CRLF. The copy
 * script may run elevated and ends by writing its exit code to a result file; the updater script
 * calls it or waits for that file, then judges the outcome and restarts the program. Both must
 * therefore be given the same result file, copy log and stage.
 */
#include "platform/updates/update_scripts.h"

#include <QStringList>

namespace {

// Inside set "NAME=value" a percent sign would start a variable; doubled it stands for itself.
QString batchValue(QString text)
{
    // A folder "C:\100%" is written as "C:\100%%", which cmd.exe reads back as "C:\100%".
    return text.replace(QLatin1Char('%'), QLatin1String("%%"));
}

QString setLine(const char* name, const QString& value)
{
    // The quotes enclose the whole assignment, so an ampersand in a path stays part of the value.
    // Both texts go into a single arg call, so a "%1" inside a path is not taken for a
    // placeholder.
    return QStringLiteral("set \"%1=%2\"").arg(QLatin1String(name), batchValue(value));
}

QString joinCrLf(const QStringList& lines)
{
    return lines.join(QLatin1String("\r\n")) + QLatin1String("\r\n");
}

} // namespace

// Log lines put the redirection first: "echo ... PID 1234>>file" would read "4>>" as a handle.
// ping stands in for a one-second sleep because timeout refuses to run without a console.
QString buildWindowsCopyBat(const QString& copyLog, const QString& resultFile, qint64 pid, const QString& stageDir,
                            const QString& installDir)
{
    const QString id = QString::number(pid);
    // errorlevel comes from find, the last command of the pipe: 1 means the PID is no longer
    // listed. WAITED rises by one for about each second, and at 30 the process is killed. After
    // that comes a pause of about two seconds before the copy. robocopy with /E adds and
    // overwrites but deletes nothing from the installation, and /IS /IT copy files that look
    // unchanged as well. RC saves its exit code before later commands can change ERRORLEVEL, and
    // the result file is written last, because its appearance tells the updater that copying is
    // over.
    return joinCrLf({
        QStringLiteral("@echo off"),
        QStringLiteral("setlocal EnableExtensions"),
        setLine("LOG", copyLog),
        setLine("RESULT", resultFile),
        QStringLiteral(">>\"%LOG%\" echo [%date% %time%] Copy step started (user: %USERNAME%) - waiting for app PID %1 to exit")
            .arg(id),
        QStringLiteral("set /a WAITED=0"),
        QStringLiteral(":waitapp"),
        QStringLiteral("tasklist /FI \"PID eq %1\" 2>nul | find \"%1\" >nul").arg(id),
        QStringLiteral("if errorlevel 1 goto appgone"),
        QStringLiteral("if %WAITED% GEQ 30 goto forcekill"),
        QStringLiteral("set /a WAITED+=1"),
        QStringLiteral("ping -n 2 127.0.0.1 >nul"),
        QStringLiteral("goto waitapp"),
        QStringLiteral(":forcekill"),
        QStringLiteral(">>\"%LOG%\" echo [%date% %time%] App still running after 30s - force-killing PID %1").arg(id),
        QStringLiteral("taskkill /F /PID %1 >>\"%LOG%\" 2>&1").arg(id),
        QStringLiteral(":appgone"),
        QStringLiteral("ping -n 3 127.0.0.1 >nul"),
        QStringLiteral(">>\"%LOG%\" echo [%date% %time%] Copying new build over install dir..."),
        QStringLiteral("robocopy \"%1\" \"%2\" /E /IS /IT /R:3 /W:2 /NP /NFL /NDL /NJH /NJS >>\"%LOG%\" 2>&1")
            .arg(batchValue(stageDir), batchValue(installDir)),
        QStringLiteral("set \"RC=%ERRORLEVEL%\""),
        QStringLiteral(">>\"%LOG%\" echo [%date% %time%] robocopy exit %RC%"),
        QStringLiteral(">\"%RESULT%\" echo %RC%"),
        QStringLiteral("exit /b %RC%"),
    });
}

// With elevate set, the copy script has been started separately, so this one polls for the result
// file up to 600 times, about a second apart; otherwise it calls the copy script itself. Success
// and failure both lead to the relaunch, so the user gets a running program either way.
QString buildWindowsUpdaterBat(const QString& copyBat, const QString& copyLog, const QString& exeName, const QString& installDir,
                               const QString& markerFile, const QString& updateLog, bool elevate, const QString& sha256,
                               const QString& resultFile, const QString& stageDir)
{
    // RC starts at 98 so that a copy step that never reports counts as failed. robocopy codes
    // below 8 mean no copy errors: a result of 1 goes on to the fc comparison, 8 goes to
    // copyfailed. The short ping after the result file appears leaves time for its content, since
    // the redirection creates the file before echo fills it. The marker is written only after fc
    // finds both executables equal. The closing rmdir removes the script folder only if it is
    // empty, hence the deletions before it.
    return joinCrLf({
        QStringLiteral("@echo off"),
        QStringLiteral("setlocal EnableExtensions"),
        setLine("STAGE", stageDir),
        setLine("INSTALL", installDir),
        setLine("EXE", exeName),
        setLine("LOG", updateLog),
        setLine("COPYBAT", copyBat),
        setLine("COPYLOG", copyLog),
        setLine("RESULT", resultFile),
        setLine("ELEVATE", elevate ? QStringLiteral("1") : QStringLiteral("0")),
        setLine("MARKER", markerFile),
        setLine("SHA", sha256),
        QStringLiteral("set \"RC=98\""),
        QStringLiteral(">>\"%LOG%\" echo [%date% %time%] Updater started (elevated copy: %ELEVATE%)"),
        QStringLiteral("if \"%ELEVATE%\"==\"1\" goto awaitresult"),
        QStringLiteral("call \"%COPYBAT%\""),
        QStringLiteral("goto readresult"),
        QStringLiteral(":awaitresult"),
        QStringLiteral("set /a WAITED=0"),
        QStringLiteral(":waitresult"),
        QStringLiteral("if exist \"%RESULT%\" goto readresult"),
        QStringLiteral("if %WAITED% GEQ 600 goto report"),
        QStringLiteral("set /a WAITED+=1"),
        QStringLiteral("ping -n 2 127.0.0.1 >nul"),
        QStringLiteral("goto waitresult"),
        QStringLiteral(":readresult"),
        QStringLiteral("ping -n 2 127.0.0.1 >nul"),
        QStringLiteral("if exist \"%RESULT%\" set /p RC=<\"%RESULT%\""),
        QStringLiteral(":report"),
        QStringLiteral("if exist \"%COPYLOG%\" type \"%COPYLOG%\" >>\"%LOG%\""),
        QStringLiteral(
            "if not exist \"%RESULT%\" >>\"%LOG%\" echo [%date% %time%] Copy step never reported a result (did it start?)"),
        QStringLiteral("if %RC% GEQ 8 goto copyfailed"),
        QStringLiteral("fc /b \"%STAGE%\\%EXE%\" \"%INSTALL%\\%EXE%\" >nul 2>&1"),
        QStringLiteral("if errorlevel 1 goto exediffers"),
        QStringLiteral(">>\"%LOG%\" echo [%date% %time%] UPDATE COMPLETE - installed exe verified (robocopy exit %RC%)"),
        QStringLiteral(">\"%MARKER%\" echo %SHA%"),
        QStringLiteral("goto relaunch"),
        QStringLiteral(":exediffers"),
        QStringLiteral(">>\"%LOG%\" echo [%date% %time%] UPDATE FAILED - installed %EXE% still differs from the downloaded one "
                       "(robocopy exit %RC%)"),
        QStringLiteral("goto relaunch"),
        QStringLiteral(":copyfailed"),
        QStringLiteral(">>\"%LOG%\" echo [%date% %time%] UPDATE FAILED (exit %RC%) - relaunching existing version"),
        QStringLiteral(":relaunch"),
        QStringLiteral(">>\"%LOG%\" echo [%date% %time%] Relaunching %EXE%..."),
        QStringLiteral("start \"\" \"%INSTALL%\\%EXE%\""),
        QStringLiteral("rmdir /s /q \"%STAGE%\" 2>nul"),
        QStringLiteral("del /f /q \"%COPYBAT%\" \"%COPYLOG%\" \"%RESULT%\" 2>nul"),
        // Deleting the running script from inside needs the goto trick; its private folder goes with it.
        QStringLiteral("(goto) 2>nul & del \"%~f0\" & rmdir \"%~dp0\" 2>nul"),
    });
}
