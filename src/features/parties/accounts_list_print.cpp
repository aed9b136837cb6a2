/*
 * Prepares the accounts list for printing: a function that builds the PDF, and preview controls
 * for the type filter and the sort. Both hold the same choices through a shared pointer, so what
 * is picked in the preview reaches the next build without touching the query of the list on
 * screen. openAccountsListPrint() ties this to the running application and shows the dialog.
 */
#include "features/parties/accounts_list_print.h"

#include "base/localization/translate.h"
#include "features/parties/accounts_ledger_state.h"
#include "session/app_state.h"
#include "ui/widgets/print_option_chip.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QStyle>
#include <QWidget>

namespace {

QString listTitle()
{
    return kv::t(QStringLiteral("accountsListReport"), QStringLiteral("Accounts List"));
}

} // namespace

AccountsListPrint accountsListPrint(const PartiesEnvironment& env, const AccountsListQuery& list,
                                    std::function<InvoicePrintRef()> ref, std::function<QDateTime()> clock)
{
    AccountsListPrint print;
    // Starts from the list's own filter and sort. The page number is not taken over.
    print.choices = std::make_shared<AccountsPrintChoices>(AccountsPrintChoices{list.typeFilter, list.sort});
    // The search is copied and stays fixed, while the choices are shared and read again at each
    // build.
    print.build = [env, search = list.search, choices = print.choices, ref = std::move(ref),
                   clock = std::move(clock)](const PageFormat& format, const QString& language) {
        // Asked for at each build, so a rebuild works with the reference as it is then; without a
        // function a default one is used.
        const InvoicePrintRef current = ref ? ref() : InvoicePrintRef{};
        AccountsPdfInput input = accountsPdfInput(current.database(), env.tenant(), search, *choices);
        input.clock = clock;
        return buildAccountsPdf(format, language, input, current);
    };
    print.preview.previewState = [choices = print.choices] { return choices->previewState(); };
    print.preview.extraControls = [choices = print.choices](const PreviewRebuild& rebuild) {
        // Made without a parent and handed back in the list; the combo box and the chips are its
        // children and go with it.
        auto* row = new QWidget;
        row->setObjectName(QStringLiteral("accountsPrintOptions"));
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(6);
        auto* type = new QComboBox(row);
        type->setObjectName(QStringLiteral("printTypeFilter"));
        for (const QString& filter : AccountsLedgerState::typeFilters())
            type->addItem(kv::t(AccountsLedgerState::typeFilterLabelKey(filter)), filter);
        // findData() gives -1 for a filter not in the list, which would leave the box blank; index
        // 0 is "all".
        type->setCurrentIndex(std::max(0, type->findData(choices->typeFilter)));
        // activated comes only from the user's pick, so setting the index above starts no rebuild.
        QObject::connect(type, &QComboBox::activated, type, [type, choices, rebuild](int index) {
            const QString filter = type->itemData(index).toString();
            // The change is handed to rebuild as a function, not made here, so rebuild decides
            // when it is applied.
            rebuild([choices, filter] { choices->typeFilter = filter; });
        });
        layout->addWidget(type);
        for (const auto& [key, sort] : {std::pair(QStringLiteral("sortAZ"), QStringLiteral("name_asc")),
                                        std::pair(QStringLiteral("sortZA"), QStringLiteral("name_desc"))}) {
            // Neither chip is on while the list's type order holds.
            auto* chip = new PrintOptionChip(
                kv::t(key), choices->sort == sort,
                [choices, rebuild, sort] { rebuild([choices, sort] { choices->sort = sort; }); }, row);
            chip->setObjectName(key);
            chip->setShowsCheckBox(false);
            layout->addWidget(chip);
        }
        row->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        return QList<QWidget*>{row};
    };
    return print;
}

void openAccountsListPrint(QWidget* context, const PartiesEnvironment& env, const AccountsListQuery& list)
{
    // Held until this function returns, because the preview environment below gets only a plain
    // pointer to its database.
    const InvoicePrintRef current = InvoicePrintRef::fromApplication();
    const AccountsListPrint print = accountsListPrint(env, list, [] { return InvoicePrintRef::fromApplication(); });
    showPrintPreviewDialog(
        print.build, context, context->style()->standardIcon(QStyle::SP_DirHomeIcon), QStringLiteral("accounts_list.pdf"),
        PrintPreviewEnvironment{current.db.get(), localePod().get(), env.tenant()}, listTitle(), listTitle(), print.preview);
}
