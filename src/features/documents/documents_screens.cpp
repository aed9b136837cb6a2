/*
 * Connects the documents screens to the running application by filling a DocumentsEnvironment with
 * lambdas over the database provider, the permissions, the sync push, the clock, the dialogs and
 * the file helpers. The registered factory builds a fresh environment for the signed-in user each
 * time it makes a hub screen, so registration has to come before the screen is looked up by name.
 */
#include "features/documents/documents_screens.h"

#include "database/sync_push.h"
#include "features/documents/documents_hub_screen.h"
#include "session/app_state.h"
#include "session/permission_state.h"
#include "session/signed_in_session.h"
#include "ui/shell/screen_registry.h"
#include "ui/shell/signed_in_screen.h"
#include "ui/widgets/confirm_delete.h"
#include "ui/widgets/document_preview/document_file_actions.h"

DocumentsEnvironment applicationDocumentsEnvironment(const SignedIn& who)
{
    DocumentsEnvironment env(who);
    // The provider is asked on each call, so the environment keeps no database pointer from the
    // time it was built.
    env.database = [] { return dbProvider().get(); };
    env.permissions = &currentPermissions();
    env.schedulePush = [] { requestSyncPush(); };
    env.clock = [] { return QDateTime::currentDateTime(); };
    env.confirm = [](QWidget* parent, const QString& message, const QString& title, const PermissionTest& guard) {
        return confirmDeleteAction(parent, message, title, guard);
    };
    env.pickFile = [](QWidget* parent) -> std::optional<DocumentsPickedFile> {
        std::optional<PickedDocumentFile> picked = pickDocumentFile(parent);
        // No picked file becomes nullopt, which a caller must test before using the result.
        if (!picked)
            return std::nullopt;
        return DocumentsPickedFile{picked->fileName, std::move(picked->bytes)};
    };
    env.previewFile = [](QWidget* parent, const QString& dataBase64, const QString& fileName) {
        previewDocumentFile(parent, dataBase64, fileName);
    };
    env.downloadFile = [](QWidget* parent, const QString& dataBase64, const QString& fileName) {
        downloadDocumentFile(parent, dataBase64, fileName);
    };
    return env;
}

void registerDocumentsScreens()
{
    registerScreen(QStringLiteral("DocumentsHubScreen"), signedInScreen([](const RouteMatch&, const SignedIn& who) -> QWidget* {
                       return new DocumentsHubScreen(applicationDocumentsEnvironment(who));
                   }));
}
