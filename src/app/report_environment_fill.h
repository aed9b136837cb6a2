#pragma once

struct ReportEnvironment;

// Fills a report screen's environment from the running application: the open business, the
// signed-in user's rights, the clock, the router, the fiscal years, the report jobs and the
// report preview.
void fillReportEnvironment(ReportEnvironment& env);
