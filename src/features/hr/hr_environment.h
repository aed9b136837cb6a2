#pragma once

#include "session/business_worker_job.h"
#include "session/module_environment.h"
#include "ui/state/tab_hub_state.h"

#include <QDate>
#include <QTime>

#include <functional>
#include <optional>

class QWidget;
struct JalaliDate;

// What the HR screens work with besides the module basics; the workspace fills it from the
// running application (applicationHrEnvironment), tests with their own stand-ins.
struct HrEnvironment : ModuleEnvironment {
    using ModuleEnvironment::ModuleEnvironment;

    // Runs a write off the interface thread; without it, a later turn of the loop on the database.
    WorkerRun runOnWorker;
    // The question before a delete: depotConfirmDelete unless a test stands in.
    std::function<bool(QWidget* parent, const PermissionTest& guard)> confirmDelete;
    // The same question with its own message (a row that employees still carry says how many);
    // confirmDeleteAction titled "deleteThisEntry" unless a test stands in.
    std::function<bool(QWidget* parent, const QString& message, const PermissionTest& guard)> confirmDeleteSaying;
    // The form's date pickers; the program's dialogs when not given.
    std::function<std::optional<QDate>(QWidget* parent, const QDate& initial, const QDate& first, const QDate& last)> pickDay;
    std::function<std::optional<JalaliDate>(QWidget* parent, JalaliDate initial)> pickSolarDay;
    // The shifts' time picker: pickTimeOfDay unless a test stands in.
    std::function<std::optional<QTime>(QWidget* parent, const QTime& initial)> pickTime;
    // The question before a page's back button drops typed input: confirmDropTypedInput unless a
    // test stands in.
    std::function<bool(QWidget* parent)> confirmDropTyped;
    // The photo picker: pickEmployeePhoto unless a test stands in.
    std::function<void(QWidget* context, std::function<void(std::optional<QString>)> done)> pickPhoto;
};
