#pragma once

#include "domain/parties/quick_create.h"

#include <QDialog>

#include <optional>

class AppDatabase;
class QLineEdit;
class QPushButton;

// Adds a warehouse by its English name and writes the row itself. Checks no rights.
class CreateWarehouseDialog : public QDialog {
    Q_OBJECT
public:
    CreateWarehouseDialog(AppDatabase& db, QString tenantId, QWidget* parent = nullptr);

    using QDialog::show;
    // The stored warehouse, or none when closed without creating.
    static std::optional<QuickWarehouse> show(QWidget* context, AppDatabase& db, const QString& tenantId);

    const std::optional<QuickWarehouse>& created() const { return m_created; }
    bool isSaving() const { return m_saving; }
    void save();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void setSaving(bool saving);

    AppDatabase& m_db;
    QString m_tenantId;
    QLineEdit* m_nameEn = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_create = nullptr;
    bool m_saving = false;
    std::optional<QuickWarehouse> m_created;
};
