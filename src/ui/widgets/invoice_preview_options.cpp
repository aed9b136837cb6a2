#include "ui/widgets/invoice_preview_options.h"

#include "base/localization/translate.h"
#include "ui/widgets/print_option_chip.h"

PrintPreviewOptions invoicePreviewOptions(const std::shared_ptr<bool>& showDecimals)
{
    PrintPreviewOptions options;
    options.pageFormats = invoicePageFormats();
    options.previewState = [showDecimals] { return QVariant(*showDecimals); };
    options.extraControls = [showDecimals](const PreviewRebuild& rebuild) {
        auto* chip = new PrintOptionChip(kv::t(QStringLiteral("printDecimals")), *showDecimals, {});
        chip->setObjectName(QStringLiteral("printDecimals"));
        QObject::connect(chip, &QAbstractButton::clicked, chip,
                         [showDecimals, rebuild] { rebuild([showDecimals] { *showDecimals = !*showDecimals; }); });
        return QList<QWidget*>{chip};
    };
    return options;
}
