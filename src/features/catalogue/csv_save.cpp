/*
 * Asks for a path, completes its extension and writes the text, reporting the result as a
 * CsvSaveOutcome.
 */
#include "features/catalogue/csv_save.h"

#include "base/csv_writer.h"
#include "base/localization/translate.h"
#include "features/catalogue/catalogue_environment.h"
#include "ui/widgets/app_notify.h"
#include "ui/widgets/file_pickers.h"

#include <QDir>

// Only the comparison is lower-cased: "Stock.CSV" comes back unchanged, "stock" becomes
// "stock.csv" and "stock.txt" becomes "stock.txt.csv".
QString csvPathWithExtension(const QString& path)
{
    return path.toLower().endsWith(QStringLiteral(".csv")) ? path : path + QStringLiteral(".csv");
}

CsvSaveOutcome saveCsvWithDialog(QWidget* parent, const CatalogueEnvironment& env, const QString& text,
                                 const QString& suggestedName)
{
    QString chosen;
    if (env.chooseSavePath) {
        chosen = env.chooseSavePath(parent, suggestedName);
    } else {
        chosen = pickFileToSave(parent, QString(), suggestedName, QStringLiteral("CSV (*.csv)"), PickedKind::document);
    }
    // This test must come before the extension is added, because an empty path would turn into
    // ".csv" and be written as a file.
    if (chosen.isEmpty())
        return CsvSaveOutcome::cancelled;
    if (!CsvWriter::saveText(csvPathWithExtension(chosen), text, CsvWriter::Bom::utf8)) {
        AppNotify::error(kv::t(QStringLiteral("exportFailed"), QStringLiteral("The file could not be written.")));
        return CsvSaveOutcome::failed;
    }
    return CsvSaveOutcome::saved;
}
