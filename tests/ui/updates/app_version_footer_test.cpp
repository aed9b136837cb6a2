/*
 * Checks the version footer and the update run behind it against a local test server that records
 * its requests. The fixture builds an update service with or without an installer, and the
 * server's replies decide whether a release is on offer. Results arrive through the event loop, so
 * the tests turn it with processEventsUntil() and then look at the widgets and at the number of
 * requests. The progress dialog and the version tracker are tested by themselves, without a
 * server.
 */
#include "platform/updates/update_installer.h"
#include "platform/updates/update_providers.h"
#include "platform/updates/windows_update_service.h"
#include "support/cloud_test_server.h"
#include "support/temp_folder.h"
#include "support/wait.h"
#include "ui/updates/app_version_footer.h"
#include "ui/updates/run_windows_update.h"
#include "ui/updates/update_progress_dialog.h"
#include "ui/widgets/notification_host.h"

#include <QCoreApplication>
#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

const QString updatePath = QStringLiteral("/api/mobile/v1/app-update");

// Stands for the Windows installer: the footer only asks whether one exists.
struct NoOpInstaller final : UpdateInstaller {
    bool startElevated(const QString&) override { return false; }
    bool startHidden(const QString&) override { return false; }
    bool startDetached(const QString&) override { return false; }
    void exitApplication() override {}
};

class AppVersionFooterTest : public TempFolderTest {
protected:
    void SetUp() override
    {
        TempFolderTest::SetUp();
        // The application version is global to the process, so TearDown() clears it for the tests
        // that follow.
        QCoreApplication::setApplicationVersion(QStringLiteral("1.4.0"));
        QDir().mkpath(path("tmp"));
    }
    void TearDown() override
    {
        QCoreApplication::setApplicationVersion(QString());
        TempFolderTest::TearDown();
    }

    std::unique_ptr<WindowsUpdateService> service(bool installs)
    {
        // The version and folders match the ones set in SetUp(). Without an installer the service
        // reports that it cannot install, which is the state of a system where updates are not
        // offered.
        UpdateSetup setup{m_server.address(),
                          path("tmp"),
                          path("support"),
                          QStringLiteral("1.4.0"),
                          path("install/kestrovan.exe"),
                          4242,
                          12000};
        return std::make_unique<WindowsUpdateService>(setup, installs ? std::make_unique<NoOpInstaller>() : nullptr);
    }

    void offerRelease(const QString& version)
    {
        // The digest has the 64 characters of a SHA-256 but belongs to no package here; the footer
        // tests stop before a download. A later reply set for the same path takes the place of the
        // earlier one, which lets a test first offer nothing and then a release.
        const QJsonObject release{{"version", version},
                                  {"downloadUrl", m_server.address().toString() + QStringLiteral("/pkg.zip")},
                                  {"sha256", QString(64, QLatin1Char('a'))}};
        m_server.on("GET", updatePath,
                    CloudTestServer::Reply{200, QJsonDocument(QJsonObject{{"release", release}}).toJson(QJsonDocument::Compact)});
    }

    int updateChecks() const
    {
        int count = 0;
        for (const auto& request : m_server.requests())
            count += request.path == updatePath;
        return count;
    }

    CloudTestServer m_server;
};

TEST_F(AppVersionFooterTest, WhereUpdatesAreNotInstalledOnlyTheVersionShows)
{
    // A newer release is on offer, so the missing buttons and the zero requests come from the
    // missing installer and not from having nothing to show.
    offerRelease(QStringLiteral("1.5.0"));
    auto updates = service(false);
    AppVersionFooter footer(*updates);
    footer.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(footer.versionLabel()->text(), QStringLiteral("v1.4.0"));
    EXPECT_EQ(footer.checkButton(), nullptr);
    EXPECT_EQ(footer.updateButton(), nullptr);
    EXPECT_TRUE(footer.findChildren<QPushButton*>().isEmpty()) << "no update button is offered";
    EXPECT_EQ(updateChecks(), 0);

#ifndef Q_OS_WIN
    // The program's own service on this system installs nothing either.
    EXPECT_FALSE(windowsUpdateService().canInstall());
#endif
}

TEST_F(AppVersionFooterTest, EachShowingChecksAndAnOfferedUpdateReplacesTheCheckRow)
{
    m_server.on("GET", updatePath, CloudTestServer::Reply{200, R"({"release":null})"});
    auto updates = service(true);
    auto* footer = new AppVersionFooter(*updates);
    NotificationHost host(footer);
    host.show();
    // No events have been processed since show(), so the reply cannot have arrived and the busy
    // state can be seen without a race.
    EXPECT_EQ(footer->checkButton()->text(), QStringLiteral("⟳ Checking for updates…"));
    EXPECT_FALSE(footer->checkButton()->isEnabled());
    ASSERT_TRUE(processEventsUntil([&] { return footer->checkButton()->isEnabled(); }));
    EXPECT_EQ(footer->checkButton()->text(), QStringLiteral("↻ Check for updates"));
    // isVisibleTo() asks whether the button would show along with the footer, so the answer does
    // not depend on the window itself being on screen.
    EXPECT_FALSE(footer->updateButton()->isVisibleTo(footer));
    EXPECT_EQ(updateChecks(), 1);

    offerRelease(QStringLiteral("1.5.0"));
    footer->checkButton()->click();
    ASSERT_TRUE(processEventsUntil([&] { return footer->updateButton()->isVisibleTo(footer); }));
    EXPECT_EQ(updateChecks(), 2);
    EXPECT_EQ(footer->updateButton()->toolTip(), QStringLiteral("Update available · v1.5.0"));
    EXPECT_FALSE(footer->checkButton()->isVisibleTo(footer));
    EXPECT_EQ(footer->versionLabel()->text(), QStringLiteral("v1.4.0"));

    // Hiding and showing again must bring the count from 2 to 3, as one request goes out for each
    // time the footer is shown.
    host.hide();
    host.show();
    ASSERT_TRUE(processEventsUntil([&] { return updateChecks() == 3; })) << "showing the footer again checks again";
}

TEST_F(AppVersionFooterTest, DecliningStartsNoDownloadAndAFailedUpdateSaysWhy)
{
    auto updates = service(true);
    auto* parent = new QWidget;
    NotificationHost host(parent);
    AppUpdateInfo update{QStringLiteral("1.5.0"),
                         {},
                         {},
                         m_server.address().toString() + QStringLiteral("/pkg.zip"),
                         0,
                         QString(64, QLatin1Char('a')),
                         QStringLiteral("1.4.0")};
    // This body does not hash to the 64 times 'a' promised above, so the download succeeds and the
    // integrity check is what fails.
    m_server.on("GET", QStringLiteral("/pkg.zip"), CloudTestServer::Reply{200, "not the package", "application/zip"});

    // The last argument answers the question whether to go on. After a refusal there must be
    // neither a dialog nor a request, which shows that the question comes before the download.
    runWindowsUpdate(parent, *updates, update, {}, [](QWidget*) { return false; });
    EXPECT_TRUE(parent->findChildren<UpdateProgressDialog*>().isEmpty());
    EXPECT_TRUE(m_server.requests().empty());

    runWindowsUpdate(parent, *updates, update, {}, [](QWidget*) { return true; });
    ASSERT_FALSE(parent->findChildren<UpdateProgressDialog*>().isEmpty());
    ASSERT_TRUE(processEventsUntil([&] { return !host.queue().notes().isEmpty(); }));
    EXPECT_EQ(host.queue().notes().back().title,
              QStringLiteral("Update failed: Downloaded update failed its integrity check. Please try again."));
    // An object released with deleteLater() stays a child of its parent until its deferred delete
    // event is handled, so those events are sent before looking for the dialog again.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(parent->findChildren<UpdateProgressDialog*>().isEmpty()) << "the progress dialog closes";
}

TEST(UpdateProgressDialog, ShowsThePercentThenTheInstallation)
{
    UpdateProgressDialog dialog;
    // A QProgressBar whose minimum and maximum are both 0 shows a busy bar without a percentage.
    EXPECT_EQ(dialog.bar()->maximum(), 0) << "no fraction before any progress";
    // 0.426 is 42.6 percent, which is rounded to 43, not cut to 42.
    dialog.setFraction(0.426);
    EXPECT_EQ(dialog.percentLabel()->text(), QStringLiteral("43%"));
    // A full download switches the dialog to the installation: the percent text goes and the bar
    // is busy again, as that step has no known length.
    dialog.setFraction(1.0);
    EXPECT_TRUE(dialog.installing());
    EXPECT_EQ(dialog.percentLabel()->text(), QString());
    EXPECT_EQ(dialog.bar()->maximum(), 0);
}

TEST(UpdateVersionTracker, ReportsAChangeOfVersionOnce)
{
    QTemporaryDir folder;
    QSettings settings(folder.filePath(QStringLiteral("prefs.ini")), QSettings::IniFormat);
    EXPECT_FALSE(UpdateVersionTracker::detectUpdate(settings, QStringLiteral("1.4.0"))) << "the very first start";
    // The first start stores the version without reporting it, which gives the next start
    // something to compare with.
    EXPECT_EQ(settings.value(QStringLiteral("last_launched_app_version")).toString(), QStringLiteral("1.4.0"));
    EXPECT_FALSE(UpdateVersionTracker::detectUpdate(settings, QStringLiteral("1.4.0")));
    // The spaces are trimmed before comparing and storing; otherwise the next start with "1.5.0"
    // would be reported as another update.
    const auto detected = UpdateVersionTracker::detectUpdate(settings, QStringLiteral(" 1.5.0 "));
    ASSERT_TRUE(detected);
    EXPECT_EQ(detected->from, QStringLiteral("1.4.0"));
    EXPECT_EQ(detected->to, QStringLiteral("1.5.0"));
    EXPECT_FALSE(UpdateVersionTracker::detectUpdate(settings, QStringLiteral("1.5.0")));
    // An empty version neither reports a change nor overwrites the stored one, as the line below
    // shows.
    EXPECT_FALSE(UpdateVersionTracker::detectUpdate(settings, QString())) << "no version known";
    EXPECT_EQ(settings.value(QStringLiteral("last_launched_app_version")).toString(), QStringLiteral("1.5.0"));
}

} // namespace
