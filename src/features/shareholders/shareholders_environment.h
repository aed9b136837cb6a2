#pragma once

#include "session/module_environment.h"

#include <QString>

#include <functional>
#include <optional>

class QWidget;
class ReportModel;

// What the shareholder screens work with besides the module basics; the workspace fills it from
// the running application, tests with their own stand-ins.
struct ShareholdersEnvironment : ModuleEnvironment {
    using ModuleEnvironment::ModuleEnvironment;

    // The question before a delete: confirmDeleteAction unless a test stands in.
    std::function<bool(QWidget* parent, const QString& message, const QString& title, const QString& module)> confirmDelete;
    // The voucher's preview of an entry; the tests stand in for the dialog.
    std::function<void(QWidget* context, const QString& entryId, const QString& accountName)> printEntry;
    // A yes-or-no question before a posting the user should look at twice.
    std::function<bool(QWidget* parent, const QString& title, const QString& message)> confirm;
    // The statement of every entry of a shareholder.
    std::function<void(QWidget* context, const QString& accountId, const QString& accountName)> printStatement;
    // The party-account form on a new shareholder (no id) or an existing one, under the module's
    // rights; true after a save.
    std::function<bool(QWidget* context, const std::optional<QString>& accountId, const QString& module)> accountForm;
    // The account's own page (type and id), shown in place of the list until its back button
    // runs close.
    std::function<QWidget*(const QString& type, const QString& accountId, std::function<void()> close)> accountPage;
    // A report of rows through the report preview, the document made off the interface thread.
    std::function<void(QWidget* context, const ReportModel& model, const QString& fileName, const QString& title)> printReport;
};
