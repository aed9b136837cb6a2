#pragma once

#include <QString>

#include <memory>

// The install half of an update, which only Windows has: starting cmd.exe on a script,
// elevated or hidden, and leaving the program. Elsewhere there is none and the update button
// is not offered.
class UpdateInstaller {
public:
    virtual ~UpdateInstaller() = default;
    // cmd.exe /d /c "<script>", hidden, with the "runas" verb; false when refused or impossible.
    virtual bool startElevated(const QString& script) = 0;
    // cmd.exe /d /c "<script>", hidden; false when the shell refused.
    virtual bool startHidden(const QString& script) = 0;
    // cmd.exe /d /c <script> as a detached process.
    virtual bool startDetached(const QString& script) = 0;
    // Waits 300 ms, closes the window (at most 2 s) and exits with code 0.
    virtual void exitApplication() = 0;
};

// The installer of this platform, or nothing where updates are not installed.
std::unique_ptr<UpdateInstaller> platformUpdateInstaller();
