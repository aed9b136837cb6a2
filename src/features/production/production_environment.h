#pragma once

#include "session/business_worker_job.h"
#include "session/module_environment.h"
#include "ui/state/tab_hub_state.h"
#include "ui/widgets/print_preview_dialog.h"

#include <exception>
#include <functional>

class AppDatabase;
class QObject;
class QWidget;
class StateNode;

// A voucher the screen asks to be shown: the preview's title, file and share text, the builder
// for sharing and the preparation the preview makes its document from on a worker.
struct ProductionPrintRequest {
    QString title;
    QString fileName;
    QString shareText;
    BuildPdf build;
    PreparePdf prepare;
};

// What the production screens work with besides the module basics. The workspace fills it from
// the running application (applicationProductionEnvironment); tests pass their own stand-ins.
struct ProductionEnvironment : ModuleEnvironment {
    using ModuleEnvironment::ModuleEnvironment;

    // Runs work(AppDatabase&) off the interface thread, then done(error or null) on it unless
    // receiver is gone by then.
    WorkerRun runOnWorker;
    // The question before a delete: confirmDeleteAction unless a test stands in.
    std::function<bool(QWidget* parent, const PermissionTest& guard)> confirmDelete;
    // The question before the back button drops typed lines: confirmDropTypedInput unless a test
    // stands in.
    std::function<bool(QWidget* parent)> confirmDropTyped;
    // The texts of a print language (the chosen one's, else the interface's, else the key),
    // taken on the interface thread.
    std::function<std::function<QString(const QString& key)>(const QString& language)> printTexts;
    // The batch switch as it stands, and the node that tells of its change (none in tests,
    // which redraw by hand).
    std::function<bool()> useBatch;
    StateNode* useBatchNode = nullptr;
    // Shows a voucher in the print preview; tests look at the request instead.
    std::function<void(QWidget* context, const ProductionPrintRequest& request)> showPrint;
};
