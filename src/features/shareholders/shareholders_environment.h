#pragma once

#include "session/module_environment.h"

#include <QString>

#include <functional>

class QWidget;

// What the shareholder screens work with besides the module basics; the workspace fills it from
// the running application, tests with their own stand-ins.
struct ShareholdersEnvironment : ModuleEnvironment {
    using ModuleEnvironment::ModuleEnvironment;

    // The question before a delete: confirmDeleteAction unless a test stands in.
    std::function<bool(QWidget* parent, const QString& message, const QString& title, const QString& module)> confirmDelete;
    // The voucher's preview of an entry; the tests stand in for the dialog.
    std::function<void(QWidget* context, const QString& entryId, const QString& accountName)> printEntry;
};
