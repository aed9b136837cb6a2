#pragma once

#include "features/catalogue/bulk_import_state.h"
#include "features/catalogue/catalogue_environment.h"

#include <QDialog>

#include <memory>

class QBoxLayout;
class QVBoxLayout;

// The modal dialog of the bulk product import: the template, the file choice, the progress of
// the run with its cancel, the summary and the file of refused rows. While a run is in
// progress its title button cancels and escape does nothing.
class BulkImportDialog : public QDialog {
    Q_OBJECT
public:
    explicit BulkImportDialog(CatalogueEnvironment env, QWidget* parent = nullptr);
    ~BulkImportDialog() override;

    BulkImportState& state() { return *m_state; }
    // The folder of the error files (the temporary folder unless a test chooses one).
    void setErrorFolder(const QString& folder) { m_errorFolder = folder; }

    void downloadTemplate();
    void pickAndImport();
    void cancelImport() { m_state->cancel(); }
    void exportErrorReport();
    void resetForAnotherFile() { m_state->resetForAnotherFile(); }

    static ImportMessages translatedMessages();

public slots:
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void rebuild();
    // Grows the dialog to show the current view whole, as far as the screen allows.
    void fitToView();
    QWidget* buildIdle();
    QWidget* buildPreparing();
    QWidget* buildRunning();
    QWidget* buildSummary();
    QWidget* buildError();
    QWidget* statChip(const QString& name, const QString& colour, const QString& label, const QString& value, QWidget* parent);
    // The chips of the rows imported, failed and the time taken, shared by the running and the summary views.
    QWidget* importedChip(QWidget* parent);
    QWidget* failedChip(QWidget* parent);
    QWidget* elapsedChip(QWidget* parent);
    // What a finished or stopped run did, and the button to save its error report.
    void addRunTotals(QBoxLayout* column, QWidget* parent);
    void addExportErrors(QBoxLayout* column, QWidget* parent);

    CatalogueEnvironment m_env;
    std::shared_ptr<BulkImportState> m_state;
    QString m_errorFolder;
    QVBoxLayout* m_root = nullptr;
    QWidget* m_body = nullptr;
    QWidget* m_title = nullptr;
};
