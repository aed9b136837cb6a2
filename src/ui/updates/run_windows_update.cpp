/*
 * Takes an update from the question to the installation. After a yes it shows a progress dialog
 * and hands the service two callbacks, one that feeds the dialog and one that removes it and
 * reports a failure. The callbacks hold QPointers, since the calling widget or the dialog may be
 * destroyed before they run.
 */
#include "ui/updates/run_windows_update.h"

#include "base/localization/translate.h"
#include "platform/updates/update_exception.h"
#include "platform/updates/windows_update_service.h"
#include "ui/updates/update_progress_dialog.h"
#include "ui/widgets/app_notify.h"
#include "ui/widgets/owned_dialog.h"

#include <QMessageBox>
#include <QPointer>

namespace {

// Only a click on the accept button counts as yes; closing the box any other way is a no. The box
// is tested again after exec() before its clicked button is read.
bool askUpdateNow(QWidget* parent)
{
    OwnedDialog<QMessageBox> box(parent);
    box->setIcon(QMessageBox::Information);
    box->setWindowTitle(kv::t(QStringLiteral("updateNow"), QStringLiteral("Update now")));
    box->setText(kv::t(QStringLiteral("updateRestartPrompt"), QStringLiteral("The app will restart to finish the update.")));
    box->addButton(kv::t(QStringLiteral("cancel"), QStringLiteral("Cancel")), QMessageBox::RejectRole);
    QPushButton* yes = box->addButton(kv::t(QStringLiteral("updateNow"), QStringLiteral("Update now")), QMessageBox::AcceptRole);
    box.exec();
    return box && box->clickedButton() == yes;
}

// Rethrows the error to sort it by type, so it must not be null. An unknown type gives empty text,
// and the notice then ends after "Update failed: ".
QString failureText(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const UpdateException& e) {
        return e.message();
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return {};
    }
}

} // namespace

void runWindowsUpdate(QWidget* parent, WindowsUpdateService& service, const AppUpdateInfo& update,
                      std::function<void()> beforeExit, UpdateConfirm confirm)
{
    // The question can run an event loop in which the parent is destroyed, so the parent is tested
    // again before the dialog is created on it.
    QPointer<QWidget> caller(parent);
    const bool yes = confirm ? confirm(parent) : askUpdateNow(parent);
    if (!yes || !caller)
        return;
    QPointer<UpdateProgressDialog> progress = new UpdateProgressDialog(parent);
    progress->setAttribute(Qt::WA_DeleteOnClose, false);
    // show() returns at once, where exec() would hold back the start of the download below.
    progress->show();
    service.downloadAndInstall(
        update, std::move(beforeExit),
        [progress](double fraction) {
            if (progress)
                progress->setFraction(fraction);
        },
        [caller, progress](std::exception_ptr error) {
            if (progress) {
                // The dialog ignores close events, so it is hidden instead. deleteLater() leaves
                // the deletion to the event loop, after this callback has returned.
                progress->hide();
                progress->deleteLater();
            }
            if (!caller)
                return;
            AppNotify::error(kv::t(QStringLiteral("updateFailed"), QStringLiteral("Update failed")) + QStringLiteral(": ")
                                 + failureText(error),
                             std::nullopt, AppNotify::kErrorDurationMs);
        });
}
