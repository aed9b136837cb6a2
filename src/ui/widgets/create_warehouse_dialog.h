#pragma once

#include "domain/parties/quick_create.h"
#include "ui/widgets/quick_create_dialog.h"

#include <optional>

class AppDatabase;
class QLineEdit;

// Adds a warehouse by its English name and writes the row itself. Checks no rights.
class CreateWarehouseDialog : public QuickCreateDialog {
    Q_OBJECT
public:
    CreateWarehouseDialog(AppDatabase& db, QString tenantId, QWidget* parent = nullptr);

    using QDialog::show;
    // The stored warehouse, or none when closed without creating.
    static std::optional<QuickWarehouse> show(QWidget* context, AppDatabase& db, const QString& tenantId);

    const std::optional<QuickWarehouse>& created() const { return m_created; }
    void save();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    AppDatabase& m_db;
    QString m_tenantId;
    QLineEdit* m_nameEn = nullptr;
    std::optional<QuickWarehouse> m_created;
};
