/*
 * Starts the update scripts through cmd.exe and ends the program on Windows; on other platforms
 * the factory returns a null pointer, which callers must test for. Elevated and hidden starts
 * share one ShellExecuteW helper and differ in the verb.
 */
#include "platform/updates/update_installer.h"

#include <QtGlobal>

#ifdef Q_OS_WIN
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QProcess>
#include <QThread>

#include <windows.h>

#include <shellapi.h>

namespace {

bool shellExecuteHidden(const QString& script, const wchar_t* verb)
{
    const QString parameters = QStringLiteral("/d /c \"%1\"").arg(QDir::toNativeSeparators(script));
    // ShellExecuteW reports success as a value above 32, so a declined elevation prompt, which
    // gives an error code of 32 or less, returns false.
    const auto result = reinterpret_cast<INT_PTR>(
        ShellExecuteW(nullptr, verb, L"cmd.exe", reinterpret_cast<const wchar_t*>(parameters.utf16()), nullptr, SW_HIDE));
    return result > 32;
}

class WindowsUpdateInstaller final : public UpdateInstaller {
public:
    bool startElevated(const QString& script) override { return shellExecuteHidden(script, L"runas"); }
    bool startHidden(const QString& script) override { return shellExecuteHidden(script, L"open"); }
    bool startDetached(const QString& script) override
    {
        return QProcess::startDetached(QStringLiteral("cmd.exe"),
                                       {QStringLiteral("/d"), QStringLiteral("/c"), QDir::toNativeSeparators(script)});
    }
    void exitApplication() override
    {
        QThread::msleep(300);
        // Closing the windows gives them their close handling; the exit follows regardless.
        QMetaObject::invokeMethod(qApp, "closeAllWindows", Qt::DirectConnection);
        // The loop handles events for the full two seconds, so close handlers and the work they
        // queue can run before ExitProcess ends the process without unwinding the stack.
        QDeadlineTimer deadline(2000);
        while (!deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        ::ExitProcess(0);
    }
};

} // namespace

std::unique_ptr<UpdateInstaller> platformUpdateInstaller()
{
    return std::make_unique<WindowsUpdateInstaller>();
}
#else
std::unique_ptr<UpdateInstaller> platformUpdateInstaller()
{
    return nullptr;
}
#endif
