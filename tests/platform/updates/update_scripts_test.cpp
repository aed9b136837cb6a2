/*
 * Compares the two generated Windows batch scripts with their complete expected text, so any
 * change in wording, quoting or line order shows up as a failure. The copy script waits for the
 * app to end, copies the stage over the installation and writes the exit code to a result file.
 * The updater script either calls that copy script or waits for its result file, then verifies the
 * installed exe, records the hash and relaunches. The scripts meet only through these files, so
 * their paths must agree.
 */
#include "platform/updates/update_scripts.h"

#include <gtest/gtest.h>

namespace {

// The expected texts are raw strings with plain line feeds, while the builders emit CRLF. Text
// passed here must not already contain CRLF, or the carriage returns would double.
QString crlf(const char* text)
{
    return QString::fromUtf8(text).replace(QLatin1Char('\n'), QLatin1String("\r\n"));
}

} // namespace

TEST(UpdateScripts, CopyScriptMatchesItsGoldenText)
{
    // The install path ends in 100% to check escaping: a batch file needs %% for a literal percent
    // sign. The result file is written only after robocopy ends, so its presence tells the updater
    // that the copy is over. Its redirection stands before echo because "echo 1>file" would take
    // the digit as a stream number.
    const QString expected = crlf(R"(@echo off
setlocal EnableExtensions
set "LOG=C:\Users\amina\AppData\Local\Temp\kv_update_scripts_Ab12Cd\kv_update_copy.log"
set "RESULT=C:\Users\amina\AppData\Local\Temp\kv_update_scripts_Ab12Cd\kv_update_result.txt"
>>"%LOG%" echo [%date% %time%] Copy step started (user: %USERNAME%) - waiting for app PID 4242 to exit
set /a WAITED=0
:waitapp
tasklist /FI "PID eq 4242" 2>nul | find "4242" >nul
if errorlevel 1 goto appgone
if %WAITED% GEQ 30 goto forcekill
set /a WAITED+=1
ping -n 2 127.0.0.1 >nul
goto waitapp
:forcekill
>>"%LOG%" echo [%date% %time%] App still running after 30s - force-killing PID 4242
taskkill /F /PID 4242 >>"%LOG%" 2>&1
:appgone
ping -n 3 127.0.0.1 >nul
>>"%LOG%" echo [%date% %time%] Copying new build over install dir...
robocopy "C:\Users\amina\AppData\Local\Temp\kv_update_stage" "C:\Program Files\Kestrovan 100%%" /E /IS /IT /R:3 /W:2 /NP /NFL /NDL /NJH /NJS >>"%LOG%" 2>&1
set "RC=%ERRORLEVEL%"
>>"%LOG%" echo [%date% %time%] robocopy exit %RC%
>"%RESULT%" echo %RC%
exit /b %RC%
)");
    const QString scripts = QStringLiteral("C:\\Users\\amina\\AppData\\Local\\Temp\\kv_update_scripts_Ab12Cd\\");
    EXPECT_EQ(buildWindowsCopyBat(scripts + "kv_update_copy.log", scripts + "kv_update_result.txt", 4242,
                                  QStringLiteral("C:\\Users\\amina\\AppData\\Local\\Temp\\kv_update_stage"),
                                  QStringLiteral("C:\\Program Files\\Kestrovan 100%")),
              expected);
}

TEST(UpdateScripts, UpdaterScriptMatchesItsGoldenText)
{
    // RC starts at 98 so that a missing result counts as a failure, since 8 and above goes to
    // copyfailed. A code such as 3 still needs fc to find both exe files equal before the marker
    // is written. All outcomes relaunch the app, and the stage is deleted only after that
    // comparison. The closing (goto) ends batch processing so the script can delete itself, and
    // rmdir removes its folder only if empty.
    const QString expected = crlf(R"(@echo off
setlocal EnableExtensions
set "STAGE=C:\Temp\kv_update_stage"
set "INSTALL=C:\Program Files\Kestrovan"
set "EXE=kestrovan.exe"
set "LOG=C:\Temp\kv_update.log"
set "COPYBAT=C:\Temp\s\kv_update_copy.bat"
set "COPYLOG=C:\Temp\s\kv_update_copy.log"
set "RESULT=C:\Temp\s\kv_update_result.txt"
set "ELEVATE=1"
set "MARKER=C:\Users\amina\AppData\Roaming\Kestrovan\kv_update_installed.txt"
set "SHA=9f86d081884c7d659a2feaa0c55ad015a3bf4f1b2b0b822cd15d6c15b0f00a08"
set "RC=98"
>>"%LOG%" echo [%date% %time%] Updater started (elevated copy: %ELEVATE%)
if "%ELEVATE%"=="1" goto awaitresult
call "%COPYBAT%"
goto readresult
:awaitresult
set /a WAITED=0
:waitresult
if exist "%RESULT%" goto readresult
if %WAITED% GEQ 600 goto report
set /a WAITED+=1
ping -n 2 127.0.0.1 >nul
goto waitresult
:readresult
ping -n 2 127.0.0.1 >nul
if exist "%RESULT%" set /p RC=<"%RESULT%"
:report
if exist "%COPYLOG%" type "%COPYLOG%" >>"%LOG%"
if not exist "%RESULT%" >>"%LOG%" echo [%date% %time%] Copy step never reported a result (did it start?)
if %RC% GEQ 8 goto copyfailed
fc /b "%STAGE%\%EXE%" "%INSTALL%\%EXE%" >nul 2>&1
if errorlevel 1 goto exediffers
>>"%LOG%" echo [%date% %time%] UPDATE COMPLETE - installed exe verified (robocopy exit %RC%)
>"%MARKER%" echo %SHA%
goto relaunch
:exediffers
>>"%LOG%" echo [%date% %time%] UPDATE FAILED - installed %EXE% still differs from the downloaded one (robocopy exit %RC%)
goto relaunch
:copyfailed
>>"%LOG%" echo [%date% %time%] UPDATE FAILED (exit %RC%) - relaunching existing version
:relaunch
>>"%LOG%" echo [%date% %time%] Relaunching %EXE%...
start "" "%INSTALL%\%EXE%"
rmdir /s /q "%STAGE%" 2>nul
del /f /q "%COPYBAT%" "%COPYLOG%" "%RESULT%" 2>nul
(goto) 2>nul & del "%~f0" & rmdir "%~dp0" 2>nul
)");
    // Nearly all arguments are strings, so swapping two would still compile. Distinct values make
    // a swap visible in the compared text.
    EXPECT_EQ(buildWindowsUpdaterBat(
                  QStringLiteral("C:\\Temp\\s\\kv_update_copy.bat"), QStringLiteral("C:\\Temp\\s\\kv_update_copy.log"),
                  QStringLiteral("kestrovan.exe"), QStringLiteral("C:\\Program Files\\Kestrovan"),
                  QStringLiteral("C:\\Users\\amina\\AppData\\Roaming\\Kestrovan\\kv_update_installed.txt"),
                  QStringLiteral("C:\\Temp\\kv_update.log"), true,
                  QStringLiteral("9f86d081884c7d659a2feaa0c55ad015a3bf4f1b2b0b822cd15d6c15b0f00a08"),
                  QStringLiteral("C:\\Temp\\s\\kv_update_result.txt"), QStringLiteral("C:\\Temp\\kv_update_stage")),
              expected);
}

TEST(UpdateScripts, WithoutElevationTheUpdaterRunsTheCopyItself)
{
    // The choice is made when the script runs: the call line is in the elevated text as well, and
    // ELEVATE decides whether it is reached.
    const QString text = buildWindowsUpdaterBat("c.bat", "c.log", "k.exe", "I", "m.txt", "u.log", false, "ab", "r.txt", "S");
    EXPECT_TRUE(text.contains(QStringLiteral("set \"ELEVATE=0\"\r\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("\r\ncall \"%COPYBAT%\"\r\n")));
}
