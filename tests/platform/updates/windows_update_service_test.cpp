/*
 * Drives WindowsUpdateService against a local test server and a recording installer, from the
 * update check through download, verification and unpacking to the launch of the scripts. The
 * fixture builds the service over temporary folders and turns its callbacks into plain return
 * values by running the event loop until they arrive. Outcomes are read from those values, the
 * files on disk, the recorded installer calls and the service's log. No script is run and the test
 * process does not exit, because the installer only takes notes.
 */
#include "platform/updates/package_files.h"
#include "platform/updates/update_exception.h"
#include "platform/updates/update_installer.h"
#include "platform/updates/windows_update_service.h"
#include "support/cloud_test_server.h"
#include "support/temp_folder.h"
#include "support/wait.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <quazip.h>
#include <quazipfile.h>
#include <quazipnewinfo.h>

#include <gtest/gtest.h>

namespace {

const QString updatePath = QStringLiteral("/api/mobile/v1/app-update");

// Returns the finished archive's bytes, which the tests both serve and hash. The file is read back
// only after zip.close(), since the directory is written then and earlier bytes would not form a
// whole archive.
QByteArray makeZip(const QString& path, const QList<QPair<QString, QByteArray>>& entries)
{
    QuaZip zip(path);
    EXPECT_TRUE(zip.open(QuaZip::mdCreate));
    for (const auto& [name, data] : entries) {
        QuaZipFile file(&zip);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly, QuaZipNewInfo(name)));
        file.write(data);
        file.close();
    }
    zip.close();
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return f.readAll();
}

// Gives lowercase hex, the form the log and the updater script are expected to show, so tests can
// compare against it directly.
QString sha256Of(const QByteArray& data)
{
    return QString::fromLatin1(QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex());
}

// Stands in for the platform installer and records the calls. The service owns the installer, so
// the records live in a separate Calls object that the fixture keeps and can read at any time.
struct FakeInstaller final : UpdateInstaller {
    struct Calls {
        QStringList elevated, hidden, detached;
        int exits = 0;
        // Setting this to false plays a user who declines the prompt. The script path is recorded
        // either way, so a test can see what was asked for.
        bool allowElevation = true;
    };
    explicit FakeInstaller(Calls& calls)
        : m_calls(calls)
    {
    }
    bool startElevated(const QString& script) override
    {
        m_calls.elevated << script;
        return m_calls.allowElevation;
    }
    bool startHidden(const QString& script) override
    {
        m_calls.hidden << script;
        return true;
    }
    bool startDetached(const QString& script) override
    {
        m_calls.detached << script;
        return true;
    }
    // Counts and returns instead of ending the process, which lets a test wait for the exit
    // request and then inspect the results.
    void exitApplication() override { ++m_calls.exits; }
    Calls& m_calls;
};

class WindowsUpdateServiceTest : public TempFolderTest {
protected:
    void SetUp() override
    {
        TempFolderTest::SetUp();
        QDir().mkpath(path("tmp"));
        QDir().mkpath(path("install"));
        // The installation folder exists and can be written to, so the default setup needs no
        // elevation. The old exe closes at the end of SetUp, before a service is created.
        QFile exe(path("install/kestrovan.exe"));
        ASSERT_TRUE(exe.open(QIODevice::WriteOnly));
        exe.write("old build");
    }

    // Each call replaces the previous service, so a reference from an earlier call is dangling
    // afterwards. The fixed process id 4242 makes the probe file name and the log text
    // predictable.
    WindowsUpdateService& service(const QString& executable = {}, int checkTimeoutMs = 12000)
    {
        UpdateSetup setup{m_server.address(),
                          path("tmp"),
                          path("support"),
                          QStringLiteral("1.4.0"),
                          executable.isEmpty() ? path("install/kestrovan.exe") : executable,
                          4242,
                          checkTimeoutMs};
        m_service = std::make_unique<WindowsUpdateService>(setup, std::make_unique<FakeInstaller>(m_calls));
        return *m_service;
    }

    // An empty result means that nothing was offered, but it is also what a callback that never
    // came would leave. The expectation on the wait tells the two apart.
    std::optional<AppUpdateInfo> check(WindowsUpdateService& s)
    {
        bool done = false;
        std::optional<AppUpdateInfo> result;
        s.checkForUpdate([&](const std::optional<AppUpdateInfo>& update) {
            result = update;
            done = true;
        });
        EXPECT_TRUE(processEventsUntil([&] { return done; }));
        return result;
    }

    // Returns the error given to the completion callback. A null pointer means success, which is
    // why tests write ASSERT_FALSE(stage(...)) for a package that must go through.
    std::exception_ptr stage(WindowsUpdateService& s, const AppUpdateInfo& update, QList<double>* progress = nullptr)
    {
        bool done = false;
        std::exception_ptr error;
        s.downloadAndStage(
            update,
            [&](double f) {
                if (progress)
                    progress->append(f);
            },
            [&](std::exception_ptr e) {
                error = e;
                done = true;
            });
        EXPECT_TRUE(processEventsUntil([&] { return done; }));
        return error;
    }

    // Reads the log of the most recently created service and gives an empty string if the file
    // cannot be opened, so a missing log fails the text checks instead of stopping the test.
    QString logText() const
    {
        QFile f(m_service->logPath());
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

    // The hash is the caller's to choose, so a test can announce a wrong one. The two possible
    // sources of a total size are controlled separately: withLength for the response header and
    // fileSize for the release data.
    AppUpdateInfo servePackage(const QByteArray& zip, const QString& sha, bool withLength = true, qint64 fileSize = 0)
    {
        CloudTestServer::Reply reply{200, zip, "application/zip"};
        reply.sendContentLength = withLength;
        m_server.on("GET", "/files/kv.zip", reply);
        AppUpdateInfo info;
        info.version = QStringLiteral("1.5.0");
        info.downloadUrl = m_server.address().toString() + QStringLiteral("/files/kv.zip");
        info.sha256 = sha;
        info.fileSize = fileSize;
        info.installedVersion = QStringLiteral("1.4.0");
        return info;
    }

    // Members are destroyed in reverse order, so the service goes first. It holds an installer
    // that refers to m_calls, so m_calls must stay declared before m_service.
    CloudTestServer m_server;
    FakeInstaller::Calls m_calls;
    std::unique_ptr<WindowsUpdateService> m_service;
};

QByteArray releaseBody(const QJsonValue& release)
{
    return QJsonDocument(QJsonObject{{"release", release}}).toJson(QJsonDocument::Compact);
}

TEST_F(WindowsUpdateServiceTest, OffersOnlyANewerCompleteReleaseFromTheServiceHost)
{
    // The values are untidy on purpose: outer spaces, an uppercase hash and a fractional size. The
    // offered case expects them cleaned, for example 2048.7 as 2048 and ABCDEF as abcdef.
    const QString url = m_server.address().toString() + "/files/kv.zip";
    const QJsonObject good{{"version", " 1.5.0 "}, {"downloadUrl", url},  {"sha256", "ABCDEF"},
                           {"title", " New "},     {"notes", " Faster "}, {"fileSize", 2048.7}};
    // Copies the good release and changes one member, so a refusal can be traced to that member
    // alone.
    auto with = [&](const char* key, const QJsonValue& value) {
        QJsonObject release = good;
        release[QLatin1String(key)] = value;
        return releaseBody(release);
    };
    struct Case {
        const char* name;
        int status;
        QByteArray body;
        bool offered;
        QString logPart;
    };
    // A refusal by itself does not show its cause, so each case also names the log text that must
    // explain it. That keeps a case from passing for the wrong reason.
    const Case cases[] = {
        {"newer release", 200, releaseBody(good), true, "  ✓ update available: 1.4.0 → 1.5.0, url=" + url},
        {"release is null", 200, releaseBody(QJsonValue::Null), false,
         "  ✗ no active release for platform=windows (server replied release=null)."},
        {"no release member", 200, "{}", false, "(server replied release=null)"},
        {"same version", 200, with("version", "1.4.0"), false, "  ✗ server version is NOT newer than installed"},
        {"empty sha256", 200, with("sha256", ""), false,
         "  ✗ release missing required fields (version=\"1.5.0\", downloadUrl=\"" + url + "\", sha256=empty)"},
        {"http error", 503, "down for maintenance", false, "  ✗ HTTP 503 (body: down for maintenance)"},
        {"body not json", 200, "<html>", false, "  ✗ check failed: FormatException: "},
        {"version not plain", 200, with("version", "1.5.0-beta"), false, "is not digits and dots"},
        {"package on another host", 200, with("downloadUrl", "https://files.example.net/kv.zip"), false,
         "is not https on the cloud service's host"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_server.on("GET", updatePath, CloudTestServer::Reply{c.status, c.body});
        WindowsUpdateService& s = service();
        // Removes the log before each check, so the expected text cannot come from an earlier
        // case.
        QFile::remove(s.logPath());
        const auto update = check(s);
        EXPECT_EQ(update.has_value(), c.offered);
        EXPECT_TRUE(logText().contains(c.logPart)) << logText().toStdString();
        if (c.offered) {
            EXPECT_EQ(update->version, "1.5.0");
            EXPECT_EQ(update->title, "New");
            EXPECT_EQ(update->notes, QStringLiteral("Faster"));
            EXPECT_EQ(update->fileSize, 2048);
            EXPECT_EQ(update->sha256, "abcdef");
            EXPECT_EQ(update->installedVersion, "1.4.0");
        }
    }
    // Looks at the request of the last case. The check must name the platform and carry no
    // authorization header.
    const auto& request = m_server.lastRequest();
    EXPECT_EQ(request.url.query(), "platform=windows");
    EXPECT_FALSE(request.hasHeader("authorization"));
    EXPECT_TRUE(logText().contains("checkForUpdate → GET " + m_server.address().toString() + updatePath + "?platform=windows"));
}

TEST_F(WindowsUpdateServiceTest, APackageAlreadyInstalledUnderAnotherVersionIsNotOfferedAgain)
{
    QDir().mkpath(path("support"));
    QFile marker(path("support/kv_update_installed.txt"));
    ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
    // The marker has other letter case, a space and a line break, while the release says abcdef.
    // The comparison must ignore all of that. The offered 1.5.0 is newer than 1.4.0, so only the
    // marker can stop the offer.
    marker.write("ABCDEF \r\n");
    marker.close();
    m_server.on("GET", updatePath,
                CloudTestServer::Reply{200,
                                       releaseBody(QJsonObject{{"version", "1.5.0"},
                                                               {"downloadUrl", m_server.address().toString() + "/k.zip"},
                                                               {"sha256", "abcdef"}})});
    WindowsUpdateService& s = service();
    EXPECT_FALSE(check(s).has_value());
    EXPECT_TRUE(logText().contains("  ✗ package sha256=abcdef"));
}

TEST_F(WindowsUpdateServiceTest, ACheckWithoutAnswerInTimeYieldsNothing)
{
    m_server.on("GET", updatePath, CloudTestServer::Reply{.silent = true});
    // The 60 ms limit replaces the default 12 seconds so the silent server is given up on quickly.
    // The timeout must still reach the callback as an empty result.
    WindowsUpdateService& s = service({}, 60);
    EXPECT_FALSE(check(s).has_value());
    EXPECT_TRUE(logText().contains("  ✗ check failed: TimeoutException: "));
}

TEST_F(WindowsUpdateServiceTest, AVerifiedPackageIsUnpackedIntoTheStageAndTheZipRemoved)
{
    const QByteArray zip = makeZip(path("pkg.zip"), {{"kestrovan.exe", "new build"}, {"lib/core.dll", QByteArray(70000, 'c')}});
    WindowsUpdateService& s = service();
    QList<double> progress;
    // The announced hash is uppercase to show that verification ignores letter case.
    ASSERT_FALSE(stage(s, servePackage(zip, sha256Of(zip).toUpper()), &progress));

    QFile exe(s.stagePath() + "/kestrovan.exe");
    ASSERT_TRUE(exe.open(QIODevice::ReadOnly));
    EXPECT_EQ(exe.readAll(), "new build");
    EXPECT_EQ(QFileInfo(s.stagePath() + "/lib/core.dll").size(), 70000);
    // The zip is only needed until it is unpacked, and it must be gone by the time the callback
    // reports success.
    EXPECT_FALSE(QFile::exists(s.zipPathFor("1.5.0")));
    ASSERT_FALSE(progress.isEmpty());
    // Completion must be reported as exactly 1.0, and no earlier value may be zero or pass 1.0.
    EXPECT_EQ(progress.last(), 1.0);
    for (double f : progress)
        EXPECT_TRUE(f > 0.0 && f <= 1.0);
    EXPECT_TRUE(logText().contains("  ✓ sha256 verified"));
    // The expected size is the release's fileSize, which is 0 here, and the package is still
    // accepted: the hash decides, not this number.
    EXPECT_TRUE(logText().contains(QStringLiteral("  downloaded %1 bytes (expected 0)").arg(zip.size())));
}

TEST_F(WindowsUpdateServiceTest, WithoutAnySizeProgressIsReportedOnlyAtTheEnd)
{
    const QByteArray zip = makeZip(path("pkg.zip"), {{"kestrovan.exe", QByteArray(200000, 'n')}});
    WindowsUpdateService& s = service();
    QList<double> progress;
    // With no Content-Length and a fileSize of 0 there is no total to divide by, so no fraction
    // can be given until the download is complete.
    ASSERT_FALSE(stage(s, servePackage(zip, sha256Of(zip), false, 0), &progress));
    EXPECT_EQ(progress, QList<double>{1.0});
}

TEST_F(WindowsUpdateServiceTest, AChecksumMismatchDeletesTheZipAndUnpacksNothing)
{
    const QByteArray zip = makeZip(path("pkg.zip"), {{"kestrovan.exe", "tampered"}});
    WindowsUpdateService& s = service();
    // The hash is valid in form but belongs to other bytes, so the download itself succeeds and
    // only the comparison can fail.
    const QString expected = sha256Of("something else");
    const std::exception_ptr error = stage(s, servePackage(zip, expected));
    try {
        std::rethrow_exception(error);
    } catch (const UpdateException& e) {
        EXPECT_EQ(e.message(), "Downloaded update failed its integrity check. Please try again.");
    } catch (...) {
        FAIL() << "expected UpdateException";
    }
    EXPECT_TRUE(logText().contains("  ✗ sha256 mismatch: got " + sha256Of(zip) + ", expected " + expected));
    EXPECT_FALSE(QFile::exists(s.zipPathFor("1.5.0")));
    // The stage folder must not even exist, which shows that the hash is checked before unpacking
    // begins.
    EXPECT_FALSE(QDir(s.stagePath()).exists());
}

TEST_F(WindowsUpdateServiceTest, AnEntryLeavingTheStageRefusesThePackage)
{
    // The harmless entry comes first and the hash is correct, so the refusal rests on the second
    // name alone. The first file must still be absent afterwards: one bad name rejects the whole
    // package, not just that entry.
    const QByteArray zip = makeZip(path("pkg.zip"), {{"kestrovan.exe", "new"}, {"../x", "escaped"}});
    WindowsUpdateService& s = service();
    EXPECT_TRUE(stage(s, servePackage(zip, sha256Of(zip))));
    EXPECT_FALSE(QFile::exists(path("tmp/x")));
    EXPECT_FALSE(QFile::exists(s.stagePath() + "/kestrovan.exe"));
    EXPECT_TRUE(logText().contains("  ✗ extract failed: Unsafe entry in the update package: ../x"));
}

TEST_F(WindowsUpdateServiceTest, DownloadRefusals)
{
    m_server.on("GET", "/files/missing.zip", CloudTestServer::Reply{404, "not here", "text/plain"});
    AppUpdateInfo info{"1.5.0", {}, {}, m_server.address().toString() + "/files/missing.zip", 0, "ab", "1.4.0"};
    struct Case {
        const char* name;
        AppUpdateInfo update;
        QString message;
    };
    // Each variant changes one field of the same release, so its address or its version is the
    // only reason for the refusal.
    AppUpdateInfo otherHost = info;
    otherHost.downloadUrl = QStringLiteral("http://cloud.example.com/kv.zip");
    AppUpdateInfo badVersion = info;
    badVersion.version = QStringLiteral("../../evil");
    const Case cases[] = {
        {"http status", info, "Download failed (404)."},
        {"another host", otherHost, "The update's download address is not allowed."},
        {"version used in a file name", badVersion, "The update's version is not valid."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WindowsUpdateService& s = service();
        try {
            std::rethrow_exception(stage(s, c.update));
        } catch (const UpdateException& e) {
            EXPECT_EQ(e.message(), c.message);
        } catch (...) {
            ADD_FAILURE() << "expected UpdateException";
        }
        EXPECT_FALSE(QDir(s.stagePath()).exists());
    }
    // One request for three cases: only the 404 case reached the server. Address and version are
    // checked before any download starts.
    EXPECT_EQ(m_server.requests().size(), 1u); // the refused ones never went out
}

TEST_F(WindowsUpdateServiceTest, AWritableInstallationRunsTheCopyWithoutAskingForRights)
{
    const QByteArray zip = makeZip(path("pkg.zip"), {{"kestrovan.exe", "new"}});
    WindowsUpdateService& s = service();
    bool closed = false;
    bool failed = false;
    s.downloadAndInstall(
        servePackage(zip, sha256Of(zip)), [&] { closed = true; }, {}, [&](std::exception_ptr) { failed = true; });
    // Waiting for either outcome lets an error end the wait at once, and the next line then
    // reports it as such.
    ASSERT_TRUE(processEventsUntil([&] { return m_calls.exits == 1 || failed; }));
    EXPECT_FALSE(failed);
    EXPECT_TRUE(closed);
    EXPECT_TRUE(m_calls.elevated.isEmpty());
    ASSERT_EQ(m_calls.hidden.size(), 1);
    // The script path may use Windows separators, so it is converted before QFile opens it.
    QFile updater(QDir::fromNativeSeparators(m_calls.hidden.first()));
    ASSERT_TRUE(updater.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(updater.readAll());
    EXPECT_TRUE(text.contains("set \"ELEVATE=0\"\r\n"));
    // The updater script writes this hash to the marker file after a verified copy, and a later
    // check compares releases with it.
    EXPECT_TRUE(text.contains("set \"SHA=" + sha256Of(zip) + "\"\r\n"));
    // The scripts sit in a private folder of their own, not loose in the temporary folder.
    const QFileInfo folder(QFileInfo(updater).absolutePath());
    EXPECT_NE(folder.absoluteFilePath(), QFileInfo(path("tmp")).absoluteFilePath());
    // The mask must come out empty: others have no rights at all and the group cannot write.
    // Rights of 0700 pass, while 0755 fails through read and execute for others.
    EXPECT_EQ(folder.permissions() & (QFile::ReadOther | QFile::WriteOther | QFile::ExeOther | QFile::WriteGroup),
              QFile::Permissions());
    EXPECT_TRUE(QFile::exists(folder.absoluteFilePath() + "/kv_update_copy.bat"));
    // The write test on the installation folder leaves a file named after the process id only for
    // a moment. It must not remain next to the installed program.
    EXPECT_FALSE(QFile::exists(path("install/.kv_write_probe_4242")));
    EXPECT_TRUE(logText().contains("needsElevation=false; launching updater"));
    EXPECT_TRUE(logText().contains("  updater launched; exiting app (pid 4242)"));
}

TEST_F(WindowsUpdateServiceTest, ADeclinedElevationCancelsAndRemovesTheScripts)
{
    const QByteArray zip = makeZip(path("pkg.zip"), {{"kestrovan.exe", "new"}});
    m_calls.allowElevation = false;
    // A folder the probe cannot write to stands for a protected installation.
    WindowsUpdateService& s = service(path("missing/kestrovan.exe"));
    std::exception_ptr failure;
    s.downloadAndInstall(servePackage(zip, sha256Of(zip)), {}, {}, [&](std::exception_ptr e) { failure = e; });
    ASSERT_TRUE(processEventsUntil([&] { return failure != nullptr; }));
    try {
        std::rethrow_exception(failure);
    } catch (const UpdateException& e) {
        EXPECT_EQ(e.message(),
                  "Administrator permission is required to update Kestrovan. Click Update again and choose "
                  "\"Yes\" on the Windows prompt.");
    }
    ASSERT_EQ(m_calls.elevated.size(), 1);
    // Only the copy script is run with raised rights. After a refusal the updater must not start
    // and the app must stay open, hence no hidden start and no exit.
    EXPECT_TRUE(m_calls.elevated.first().endsWith("kv_update_copy.bat"));
    EXPECT_TRUE(m_calls.hidden.isEmpty());
    EXPECT_EQ(m_calls.exits, 0);
    // The scripts exist before the prompt appears, so declining has to remove their folder again.
    EXPECT_FALSE(QDir(s.scriptFolder()).exists());
    EXPECT_TRUE(logText().contains("  ✗ UAC declined or elevation failed — update cancelled, app stays open"));
}

TEST(UpdateLogText, LongTextsAreShortened)
{
    // A text exactly at the limit stays whole. With 7 characters and a limit of 5, the first 5 are
    // kept and the original length is added, so the log shows how much was cut.
    EXPECT_EQ(WindowsUpdateService::truncateForLog(QString(5, 'a'), 5), "aaaaa");
    EXPECT_EQ(WindowsUpdateService::truncateForLog(QString(7, 'a'), 5), QStringLiteral("aaaaa…(7 chars)"));
}

// Other platforms get a null installer, so callers must check for it. The service tests above do
// not depend on this because they pass their own installer.
TEST(UpdateInstallerPlatform, IsOfferedOnlyOnWindows)
{
#ifdef Q_OS_WIN
    EXPECT_NE(platformUpdateInstaller(), nullptr);
#else
    EXPECT_EQ(platformUpdateInstaller(), nullptr);
#endif
}

} // namespace
