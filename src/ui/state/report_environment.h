#pragma once

#include "base/page_format.h"
#include "domain/reports/report_model.h"
#include "session/module_environment.h"
#include "ui/state/report_filter_dropdown_state.h"
#include "ui/state/report_tab_declaration.h"

#include <QHash>
#include <QList>
#include <QString>

#include <any>
#include <functional>
#include <optional>

struct FiscalYear;
class QObject;
class QWidget;

// What a report preview opens with: the document job's preparer, the file name and the title.
struct ReportPreviewRequest {
    std::function<ReportPrintJob(const QString& languageCode, const PageFormat& format)> prepare;
    QString fileName;
    QString title;
};

// What every report screen works with beyond a module's: the fiscal years that set its default
// period and its notice, the runner of its computations, its preview. The composition root fills
// it from the running application; tests give their own.
struct ReportEnvironment : NavigatingEnvironment {
    using NavigatingEnvironment::NavigatingEnvironment;

    using Failed = std::function<void(const QString& error)>;

    // The working fiscal year (none while there is none).
    std::function<std::optional<FiscalYear>()> workingYear;
    // True while fiscal years exist but none is the working year: the screen shows its notice.
    std::function<bool()> noReportingYear;
    // Calls back on every change of either, while the receiver lives.
    std::function<void(QObject* receiver, std::function<void()> changed)> onYearsChanged;
    // Runs a tab's computation off the interface thread, newest request per owner only; the
    // default is a report job of the owner.
    std::function<void(QObject* owner, std::function<std::any(AppDatabase&)> compute, std::function<void(std::any)> done,
                       Failed failed)>
        run;
    // Opens the print preview; the default is the report preview over the open business.
    std::function<void(QWidget* context, const ReportPreviewRequest& request)> preview;
    // The interface language's code, for the print's default language.
    std::function<QString()> languageCode;

    bool showsNoReportingYear() const { return noReportingYear && noReportingYear(); }
};
