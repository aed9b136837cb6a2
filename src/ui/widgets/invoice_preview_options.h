#pragma once

#include "ui/widgets/print_preview_dialog.h"

#include <memory>

// The print preview of a saved invoice: A4, A5, Letter and the 80 mm roll, and the
// "printDecimals" chip that turns the flag over and renders again. The flag lives as long as
// the dialog; it is not stored.
PrintPreviewOptions invoicePreviewOptions(const std::shared_ptr<bool>& showDecimals);
