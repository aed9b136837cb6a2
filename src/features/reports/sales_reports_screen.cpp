/*
 * Builds the sales screen from a given spec or from the declared tabs; the two show switches call
 * their providers again each time they are asked, while the language is read once, when the
 * switches are built.
 */
#include "features/reports/sales_reports_screen.h"

#include "base/localization/translate.h"
#include "session/feature_flags_provider.h"

SalesReportsScreen::SalesReportsScreen(ReportEnvironment environment, std::optional<ReportScreenSpec> spec, QWidget* parent)
    : ReportTabsScreen(spec ? std::move(*spec) : salesReportsScreenSpec(applicationSwitches()), std::move(environment), parent)
{
}

SalesReportSwitches SalesReportsScreen::applicationSwitches()
{
    SalesReportSwitches switches;
    switches.showCategory = [] { return showCategoryProvider().get(); };
    switches.showBrand = [] { return showBrandProvider().get(); };
    switches.languageCode = kv::interfaceLanguage();
    return switches;
}
