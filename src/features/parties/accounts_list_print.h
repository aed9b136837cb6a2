#pragma once

#include "features/parties/accounts_list_print_state.h"
#include "features/parties/parties_environment.h"
#include "ui/widgets/print_preview_dialog.h"

#include <functional>
#include <memory>

class QWidget;

// What the accounts list's preview opens with: the build action over the choices, the preview
// state, and the type drop-down and the two name-order chips.
struct AccountsListPrint {
    std::shared_ptr<AccountsPrintChoices> choices;
    BuildPdf build;
    PrintPreviewOptions preview;
};
AccountsListPrint accountsListPrint(const PartiesEnvironment& env, const AccountsListQuery& list,
                                    std::function<InvoicePrintRef()> ref, std::function<QDateTime()> clock = {});

// "accounts_list.pdf" in the print preview over context; returns when it closes.
void openAccountsListPrint(QWidget* context, const PartiesEnvironment& env, const AccountsListQuery& list);
