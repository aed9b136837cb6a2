/*
 * Asks the cloud service for a newer release, fetches its ZIP, compares the SHA-256, unpacks it
 * into a staging folder and hands over to batch scripts that replace the installation once the
 * program has exited. Network answers arrive through callbacks run from the reply's finished
 * signal. downloadAndInstall chains downloadAndStage and install, and download just moves the
 * bytes to disk. The steps meet in paths derived from the setup, and a marker file written by the
 * updater script tells later checks which package was installed last.
 */
#include "platform/updates/windows_update_service.h"

#include "platform/business_files/active_account.h"

#include "base/atomic_file.h"
#include "base/exception_text.h"
#include "base/log.h"
#include "platform/updates/package_files.h"
#include "platform/updates/update_exception.h"
#include "platform/updates/update_installer.h"
#include "platform/updates/update_scripts.h"
#include "platform/updates/version_compare.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrlQuery>

#include <algorithm>
#include <cmath>
#include <memory>
#include <stdexcept>

namespace {

bool isLoopbackHost(const QString& host)
{
    return host == QLatin1String("127.0.0.1") || host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0;
}

// A download address may carry a signed query; the log keeps only where it points.
QString urlForLog(const QString& url)
{
    return QUrl(url).toString(QUrl::RemoveQuery | QUrl::RemoveUserInfo | QUrl::RemoveFragment);
}

// The name the error has for the log line of a failed check.
QString jsonTypeName(const QJsonValue& value)
{
    switch (value.type()) {
    case QJsonValue::Bool:
        return QStringLiteral("bool");
    case QJsonValue::Double:
        // JSON has one number type, so the value decides: 3 and 3.0 are both "int", 3.5 is
        // "double".
        return std::floor(value.toDouble()) == value.toDouble() ? QStringLiteral("int") : QStringLiteral("double");
    case QJsonValue::String:
        return QStringLiteral("String");
    case QJsonValue::Array:
        return QStringLiteral("List<dynamic>");
    case QJsonValue::Object:
        return QStringLiteral("Map<String, dynamic>");
    // Covers an explicit null as well as a member that is absent.
    default:
        return QStringLiteral("null");
    }
}

QString memberText(const QJsonObject& object, const char* key)
{
    // Numbers are accepted as text, so a version sent as 2.5 becomes "2.5". Other types and absent
    // members give an empty string, which checkForUpdate treats as missing for the required
    // fields.
    const QJsonValue value = object.value(QLatin1String(key));
    if (value.isString())
        return value.toString().trimmed();
    if (value.isDouble())
        return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    return {};
}

// Carries the error's type name to the log line of a failed check. It derives from
// std::runtime_error, so its catch clause has to stand before the one for std::exception, or the
// name would be lost.
struct CheckFailure : std::runtime_error {
    CheckFailure(const QString& type, const QString& text)
        : std::runtime_error(text.toStdString())
        , typeName(type)
    {
    }
    QString typeName;
};

QJsonObject decodeObject(const QByteArray& body)
{
    // An empty body counts as an object without members, so the check ends with "no active
    // release" and not with a parse error.
    if (body.trimmed().isEmpty())
        return {};
    QJsonParseError error{};
    // QJsonDocument takes just an object or array at the top level. Inside the added brackets a
    // bare null or string parses too, and the size test refuses a body such as "1, 2", which would
    // become two elements.
    const QJsonDocument doc = QJsonDocument::fromJson("[" + body + "]", &error);
    if (error.error != QJsonParseError::NoError || doc.array().size() != 1)
        throw CheckFailure(QStringLiteral("FormatException"), error.errorString());
    const QJsonValue value = doc.array().at(0);
    return value.isObject() ? value.toObject() : QJsonObject();
}

} // namespace

WindowsUpdateService::WindowsUpdateService(UpdateSetup setup, std::unique_ptr<UpdateInstaller> installer,
                                           QNetworkAccessManager* network)
    : m_setup(std::move(setup))
    , m_installer(std::move(installer))
    , m_network(network)
{
    // A network manager passed in stays the caller's; it is not put into m_ownedNetwork, so the
    // destructor leaves it alone.
    if (!m_network) {
        m_ownedNetwork = new QNetworkAccessManager(QCoreApplication::instance());
        m_network = m_ownedNetwork;
    }
}

WindowsUpdateService::~WindowsUpdateService()
{
    delete m_ownedNetwork.data();
}

QString WindowsUpdateService::logPath() const
{
    return QDir(m_setup.tempFolder).filePath(QStringLiteral("kv_update.log"));
}

QString WindowsUpdateService::stagePath() const
{
    return QDir(m_setup.tempFolder).filePath(QStringLiteral("kv_update_stage"));
}

// The version enters the file name unchanged, so it must have passed isPlainVersionText first;
// "1.4.0" gives kv_update_1.4.0.zip.
QString WindowsUpdateService::zipPathFor(const QString& version) const
{
    return QDir(m_setup.tempFolder).filePath(QStringLiteral("kv_update_%1.zip").arg(version));
}

// The marker lies in the support folder, apart from the temporary files, because later runs of the
// program read it.
QString WindowsUpdateService::markerPath() const
{
    return QDir(m_setup.supportFolder).filePath(QStringLiteral("kv_update_installed.txt"));
}

void WindowsUpdateService::log(const QString& message) const
{
    logDebug("Update", message);
    QFile file(logPath());
    // The file is opened and closed for each message, since the updater script appends to the same
    // log. If it cannot be opened the line is skipped: a logging problem does not stop an update.
    if (file.open(QIODevice::WriteOnly | QIODevice::Append)) {
        const QString line = QLatin1Char('[') + QDateTime::currentDateTime().toString(Qt::ISODateWithMs) + QLatin1String("] ")
            + message + QLatin1Char('\n');
        file.write(line.toUtf8());
    }
}

QString WindowsUpdateService::truncateForLog(const QString& text, int limit)
{
    if (text.size() <= limit)
        return text;
    // With a limit of 5, "abcdefgh" becomes "abcde…(8 chars)"; the number is the full length, not
    // the part cut off.
    return text.left(limit) + QStringLiteral("…(%1 chars)").arg(text.size());
}

bool WindowsUpdateService::isAllowedDownloadUrl(const QUrl& url) const
{
    // The package must come from the host that announced it. Plain http passes just for the
    // loopback names, which lets a local server stand in for the service.
    if (!url.isValid() || url.host().compare(m_setup.serverAddress.host(), Qt::CaseInsensitive) != 0)
        return false;
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("https") || (scheme == QLatin1String("http") && isLoopbackHost(url.host()));
}

void WindowsUpdateService::checkForUpdate(CheckHandler done)
{
    // No cloud service configured: nothing to ask.
    if (m_setup.serverAddress.isEmpty()) {
        // Here the handler runs before checkForUpdate returns, unlike the network path, so callers
        // must have their state ready before the call.
        done(std::nullopt);
        return;
    }
    // Scheme, host and port stay; a path or query in the configured address is dropped before the
    // API path is appended.
    QString server = m_setup.serverAddress.toString(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment);
    while (server.endsWith(QLatin1Char('/')))
        server.chop(1);
    QUrl url(server + QLatin1String("/api/mobile/v1/app-update"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("platform"), QStringLiteral("windows"));
    url.setQuery(query);
    log(QStringLiteral("checkForUpdate → GET ") + url.toString());

    QNetworkRequest request(url);
    // A redirect is not followed, so a 302 arrives as an ordinary status and ends below as "no
    // update".
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    QNetworkReply* reply = m_network->get(request);
    // Shared between the timer and the finished handler, which both run after this function has
    // returned. The timer is a child of the reply and goes with it.
    auto timedOut = std::make_shared<bool>(false);
    auto* timer = new QTimer(reply);
    timer->setSingleShot(true);
    // The flag is set before abort(), because aborting brings on finished(), and the handler needs
    // the flag to tell a time-out from another network failure.
    QObject::connect(timer, &QTimer::timeout, reply, [reply, timedOut] {
        *timedOut = true;
        reply->abort();
    });
    timer->start(m_setup.checkTimeoutMs);

    QObject::connect(reply, &QNetworkReply::finished, reply, [this, reply, timedOut, done] {
        // Deletion is deferred to the event loop, so the reply stays readable below and is
        // released on each of the early returns.
        reply->deleteLater();
        try {
            if (*timedOut)
                throw CheckFailure(QStringLiteral("TimeoutException"),
                                   QStringLiteral("no answer within %1 ms").arg(m_setup.checkTimeoutMs));
            const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
            // No status means that no HTTP answer arrived, for example when the host could not be
            // reached.
            if (!status.isValid())
                throw CheckFailure(QStringLiteral("NetworkException"), reply->errorString());
            const QByteArray body = reply->readAll();
            if (status.toInt() != 200) {
                log(QStringLiteral("  ✗ HTTP %1 (body: %2)").arg(status.toInt()).arg(truncateForLog(QString::fromUtf8(body))));
                done(std::nullopt);
                return;
            }
            const QJsonValue releaseValue = decodeObject(body).value(QLatin1String("release"));
            if (!releaseValue.isObject()) {
                log(QStringLiteral("  ✗ no active release for platform=windows (server replied release=%1). Check the admin "
                                   "panel pushed a release and it is marked active.")
                        .arg(jsonTypeName(releaseValue)));
                done(std::nullopt);
                return;
            }
            const QJsonObject release = releaseValue.toObject();
            const QString version = memberText(release, "version");
            const QString downloadUrl = memberText(release, "downloadUrl");
            // Lower case here lets the value be compared directly with the marker.
            const QString sha256 = memberText(release, "sha256").toLower();
            if (version.isEmpty() || downloadUrl.isEmpty() || sha256.isEmpty()) {
                log(QStringLiteral("  ✗ release missing required fields (version=\"%1\", downloadUrl=\"%2\", sha256=%3)")
                        .arg(version, truncateForLog(urlForLog(downloadUrl), 120),
                             sha256.isEmpty() ? QStringLiteral("empty") : QStringLiteral("set")));
                done(std::nullopt);
                return;
            }
            const QString installed = m_setup.installedVersion.trimmed();
            log(QStringLiteral("  server version=%1, installed version=%2").arg(version, installed));
            // An equal version ends here too: isNewerVersion returns false when no part differs.
            if (!isNewerVersion(installed, version)) {
                log(QStringLiteral("  ✗ server version is NOT newer than installed → no update offered. The published "
                                   "version must be higher than the running program's version (%1).")
                        .arg(installed));
                done(std::nullopt);
                return;
            }
            // The version goes into a file name and the address decides what is run: both are checked.
            if (!isPlainVersionText(version)) {
                log(QStringLiteral("  ✗ release version \"%1\" is not digits and dots → no update offered.")
                        .arg(truncateForLog(version, 40)));
                done(std::nullopt);
                return;
            }
            if (!isAllowedDownloadUrl(QUrl(downloadUrl))) {
                log(QStringLiteral("  ✗ download address %1 is not https on the cloud service's host → no update offered.")
                        .arg(truncateForLog(urlForLog(downloadUrl), 120)));
                done(std::nullopt);
                return;
            }
            QString marker;
            // If the marker cannot be opened, the text stays empty and the comparison below blocks
            // nothing.
            QFile markerFile(markerPath());
            if (markerFile.open(QIODevice::ReadOnly))
                marker = QString::fromUtf8(markerFile.readAll()).trimmed().toLower();
            // Example: 1.4.0 is installed, the release says 1.5.0, and its hash is already in the
            // marker. The package was copied, yet the program in it still calls itself 1.4.0.
            // Without this test the same package would be offered again after each installation.
            if (!marker.isEmpty() && marker == sha256) {
                log(QStringLiteral("  ✗ package sha256=%1 was already installed, yet the program still reports %2 while the "
                                   "release says %3: the uploaded package is mislabelled → no update offered.")
                        .arg(sha256, installed, version));
                done(std::nullopt);
                return;
            }
            log(QStringLiteral("  ✓ update available: %1 → %2, url=%3").arg(installed, version, urlForLog(downloadUrl)));
            AppUpdateInfo info;
            info.version = version;
            info.title = memberText(release, "title");
            // Absent or non-text notes leave the optional unset, while an empty string is kept as
            // present but empty.
            if (release.value(QLatin1String("notes")).isString())
                info.notes = release.value(QLatin1String("notes")).toString().trimmed();
            const QJsonValue size = release.value(QLatin1String("fileSize"));
            // 0 stands for an unknown size; download uses this value just for progress when the
            // answer has no Content-Length.
            info.fileSize = size.isDouble() ? static_cast<qint64>(size.toDouble()) : 0;
            info.downloadUrl = downloadUrl;
            info.sha256 = sha256;
            info.installedVersion = installed;
            done(info);
        } catch (const CheckFailure& failure) {
            log(QStringLiteral("  ✗ check failed: %1: %2").arg(failure.typeName, QString::fromUtf8(failure.what())));
            done(std::nullopt);
        } catch (const std::exception& failure) {
            log(QStringLiteral("  ✗ check failed: Exception: %1").arg(QString::fromUtf8(failure.what())));
            done(std::nullopt);
        }
    });
}

// Streams the package into zipPath and reports the end through done, with a null pointer for
// success. A partial file is left in place on failure; downloadAndStage removes it.
void WindowsUpdateService::download(const AppUpdateInfo& update, const QString& zipPath, ProgressHandler progress,
                                    DoneHandler done)
{
    // The handlers outlive this call, so file, byte count and failure are held by shared pointers
    // that both lambdas copy.
    auto file = std::make_shared<QFile>(zipPath);
    if (!file->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        done(std::make_exception_ptr(std::runtime_error(file->errorString().toStdString())));
        return;
    }
    QNetworkRequest request{QUrl(update.downloadUrl)};
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    QNetworkReply* reply = m_network->get(request);
    auto received = std::make_shared<qint64>(0);
    auto failure = std::make_shared<std::exception_ptr>();
    const qint64 fallbackTotal = update.fileSize;

    auto statusOk = [reply] { return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() == 200; };
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [=] {
        // Once a write has failed, or when the status is not 200, the body stays unread, which
        // keeps an error page out of the ZIP.
        if (*failure || !statusOk())
            return;
        const QByteArray chunk = reply->readAll();
        if (file->write(chunk) != chunk.size()) {
            *failure = std::make_exception_ptr(std::runtime_error(file->errorString().toStdString()));
            // The failure is stored first, since abort() leads to the finished handler, which then
            // passes on the write error and not the abort.
            reply->abort();
            return;
        }
        *received += chunk.size();
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        // 500 bytes received of a Content-Length of 2000 give 0.25. With neither a length nor a
        // file size, total is 0 and nothing is reported until the final 1.0. The clamp covers an
        // announced size smaller than the real one.
        const qint64 total = length.isValid() ? length.toLongLong() : fallbackTotal;
        if (total >= 1 && progress)
            progress(std::clamp(static_cast<double>(*received) / static_cast<double>(total), 0.0, 1.0));
    });
    QObject::connect(reply, &QNetworkReply::finished, reply, [=] {
        reply->deleteLater();
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        if (!*failure && status.isValid() && status.toInt() == 200) {
            // Takes the bytes that arrived with the end of the transfer and were not yet read by
            // the readyRead handler.
            const QByteArray rest = reply->readAll();
            if (file->write(rest) != rest.size())
                *failure = std::make_exception_ptr(std::runtime_error(file->errorString().toStdString()));
        }
        // Closing flushes the data and must come before done, whose handler hashes the file and
        // deletes it.
        file->close();
        if (!*failure) {
            // Only the status is judged here. A body cut short after a 200 is found by the hash
            // comparison in downloadAndStage.
            if (!status.isValid())
                *failure = std::make_exception_ptr(std::runtime_error(reply->errorString().toStdString()));
            else if (status.toInt() != 200)
                *failure = std::make_exception_ptr(UpdateException(QStringLiteral("Download failed (%1).").arg(status.toInt())));
        }
        if (*failure) {
            done(*failure);
            return;
        }
        if (progress)
            progress(1.0);
        done(nullptr);
    });
}

void WindowsUpdateService::downloadAndStage(const AppUpdateInfo& update, ProgressHandler progress, DoneHandler done)
{
    // Checked again here: the caller may hand in an update that did not come from checkForUpdate.
    if (!isPlainVersionText(update.version)) {
        done(std::make_exception_ptr(UpdateException(QStringLiteral("The update's version is not valid."))));
        return;
    }
    if (!isAllowedDownloadUrl(QUrl(update.downloadUrl))) {
        done(std::make_exception_ptr(UpdateException(QStringLiteral("The update's download address is not allowed."))));
        return;
    }
    const QString zipPath = zipPathFor(update.version);
    log(QStringLiteral("downloadAndInstall v%1 ← %2").arg(update.version, urlForLog(update.downloadUrl)));
    download(update, zipPath, std::move(progress), [this, update, zipPath, done](std::exception_ptr error) {
        // The partial package goes at once; the next attempt opens the file afresh and starts from
        // zero.
        if (error) {
            log(QStringLiteral("  ✗ download failed: ") + exceptionText(error, QString()));
            QFile::remove(zipPath);
            done(error);
            return;
        }
        try {
            log(QStringLiteral("  downloaded %1 bytes (expected %2)").arg(QFileInfo(zipPath).size()).arg(update.fileSize));
            const QString actual = fileSha256(zipPath);
            // Nothing is unpacked before the hash matches. fileSha256 returns lower case, so the
            // expected value is lowered as well, in case the caller filled it in otherwise.
            if (actual != update.sha256.toLower()) {
                log(QStringLiteral("  ✗ sha256 mismatch: got %1, expected %2").arg(actual, update.sha256.toLower()));
                QFile::remove(zipPath);
                throw UpdateException(QStringLiteral("Downloaded update failed its integrity check. Please try again."));
            }
            log(QStringLiteral("  ✓ sha256 verified"));
            QDir stage(stagePath());
            // The copy step takes the whole stage, so files left from an earlier package would end
            // up in the installation.
            if (stage.exists())
                stage.removeRecursively();
            if (!QDir().mkpath(stagePath()))
                throw std::runtime_error("Cannot create the staging folder.");
            try {
                unpackZipInto(zipPath, stagePath());
            } catch (const std::exception& e) {
                // A failed extraction can leave some entries written, so stage and ZIP are both
                // removed before the error goes on to the outer handler, which passes it to done.
                log(QStringLiteral("  ✗ extract failed: ") + QString::fromUtf8(e.what()));
                QDir(stagePath()).removeRecursively();
                QFile::remove(zipPath);
                throw;
            }
            // From here on the stage alone is needed, and the updater script deletes that after
            // the copy.
            QFile::remove(zipPath);
            done(nullptr);
        } catch (...) {
            done(std::current_exception());
        }
    });
}

void WindowsUpdateService::downloadAndInstall(const AppUpdateInfo& update, std::function<void()> beforeExit,
                                              ProgressHandler progress, DoneHandler onFailure)
{
    // platformUpdateInstaller returns null away from Windows. Refusing here spares a download that
    // could not be installed.
    if (!m_installer) {
        onFailure(std::make_exception_ptr(UpdateException(QStringLiteral("Updates are installed only on Windows."))));
        return;
    }
    downloadAndStage(update, std::move(progress), [this, update, beforeExit, onFailure](std::exception_ptr error) {
        if (error) {
            onFailure(error);
            return;
        }
        try {
            // On success install ends the process through exitApplication, so there is just a
            // failure callback and none for success.
            install(update, beforeExit);
        } catch (...) {
            onFailure(std::current_exception());
        }
    });
}

// Prepares both scripts, starts them and leaves the program. The order matters: whatever can still
// fail with an exception comes before the updater starts, while the program can stay open.
// Afterwards the exit has to follow, because the copy script waits about 30 seconds for this
// process and then kills it.
void WindowsUpdateService::install(const AppUpdateInfo& update, const std::function<void()>& beforeExit)
{
    // The sync worker may be writing the open business: it ends before anything is handed over.
    ActiveAccount::stopSync();
    const QFileInfo executable(m_setup.executablePath);
    const QString installDir = QDir::toNativeSeparators(executable.absolutePath());
    const QString exeName = executable.fileName();
    // A real write in the program's folder decides, so an installation in a folder the user owns
    // is updated without an administrator prompt.
    const bool needsElevation = !isDirWritable(executable.absolutePath(), m_setup.pid);
    const QString stage = QDir::toNativeSeparators(stagePath());
    log(QStringLiteral("  extracted → %1; install dir=%2 exe=%3; needsElevation=%4; launching updater")
            .arg(stage, installDir, exeName, needsElevation ? QStringLiteral("true") : QStringLiteral("false")));

    // A fresh folder only this user can enter: an elevated cmd.exe runs what is in it.
    QTemporaryDir scripts(QDir(m_setup.tempFolder).filePath(QStringLiteral("kv_update_scripts_XXXXXX")));
    if (!scripts.isValid())
        throw std::runtime_error("Cannot create a folder for the update scripts.");
    // The scripts run after this object is destroyed and the program is gone, so the folder must
    // outlast both; the updater script removes it at its end.
    scripts.setAutoRemove(false);
    m_scriptFolder = scripts.path();
    const auto inScripts = [&](const char* name) { return QDir::toNativeSeparators(scripts.filePath(QLatin1String(name))); };
    const QString copyBat = inScripts("kv_update_copy.bat");
    const QString updaterBat = inScripts("kv_update.bat");
    const QString copyLog = inScripts("kv_update_copy.log");
    const QString result = inScripts("kv_update_result.txt");
    QDir().mkpath(m_setup.supportFolder);

    const auto writeScript = [](const QString& path, const QString& text) {
        // Paths are kept with backslashes for the batch text and turned back into Qt's form for
        // writing.
        if (!tryWriteFileAtomically(QDir::fromNativeSeparators(path), text.toUtf8()))
            throw std::runtime_error(QStringLiteral("Cannot write %1").arg(path).toStdString());
    };
    // Both scripts are complete on disk before either is started. They share copyLog, result and
    // stage, which is how the updater finds the outcome of a copy step it did not call itself.
    writeScript(copyBat, buildWindowsCopyBat(copyLog, result, m_setup.pid, stage, installDir));
    writeScript(updaterBat,
                buildWindowsUpdaterBat(copyBat, copyLog, exeName, installDir, QDir::toNativeSeparators(markerPath()),
                                       QDir::toNativeSeparators(logPath()), needsElevation, update.sha256.toLower(), result,
                                       stage));

    if (needsElevation) {
        log(QStringLiteral("  requesting administrator rights (UAC) for the copy step"));
        // The elevated copy is requested first, since the user can decline it. At that point
        // nothing has been replaced and no updater is running, so removing the script folder is
        // enough to cancel; the stage stays until the next download clears it.
        if (!m_installer->startElevated(copyBat)) {
            log(QStringLiteral("  ✗ UAC declined or elevation failed — update cancelled, app stays open"));
            QDir(m_scriptFolder).removeRecursively();
            throw UpdateException(QStringLiteral("Administrator permission is required to update Kestrovan. Click Update again "
                                                 "and choose \"Yes\" on the Windows prompt."));
        }
        log(QStringLiteral("  ✓ elevated copy step started"));
    }
    // The updater is started without the "runas" verb, and it is the script that relaunches the
    // program, so the new start does not inherit the rights given to the copy step.
    if (m_installer->startHidden(updaterBat)) {
        log(QStringLiteral("  updater started via ShellExecute (hidden)"));
    } else {
        // Second way to start the same script when the shell refuses; its result is not examined,
        // and the exit follows in both cases.
        m_installer->startDetached(updaterBat);
        log(QStringLiteral("  ShellExecute failed; updater started via detached cmd.exe"));
    }
    if (beforeExit) {
        // The updater is already running, so a std::exception from the caller's closing work is
        // logged and the exit goes ahead.
        try {
            beforeExit();
            log(QStringLiteral("  database closed cleanly"));
        } catch (const std::exception& e) {
            log(QStringLiteral("  ⚠ beforeExit failed: ") + QString::fromUtf8(e.what()));
        }
    }
    log(QStringLiteral("  updater launched; exiting app (pid %1)").arg(m_setup.pid));
    // The copy script is waiting for this PID to disappear, and copying begins after that.
    m_installer->exitApplication();
}
