/*
 * Asks for one required name and stores the warehouse through createQuickWarehouse. Enter in the
 * field, Enter elsewhere in the dialog and the create button all lead to save, which gives submit
 * a check and a write. The stored row lands in m_created, where show picks it up.
 */
#include "ui/widgets/create_warehouse_dialog.h"

#include "base/localization/translate.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// The database is kept by reference and must outlive the dialog.
CreateWarehouseDialog::CreateWarehouseDialog(AppDatabase& db, QString tenantId, QWidget* parent)
    : QuickCreateDialog(kv::t(QStringLiteral("createWarehouse"), QStringLiteral("Create Warehouse")), 560, parent)
    , m_db(db)
    , m_tenantId(std::move(tenantId))
{
    body()->addWidget(new QLabel(kv::t(QStringLiteral("nameEnglishRequiredLabel"), QStringLiteral("Name (English) *")), this));
    m_nameEn = new QLineEdit(this);
    m_nameEn->setObjectName(QStringLiteral("nameEn"));
    m_nameEn->setPlaceholderText(kv::t(QStringLiteral("warehouseNameExample"), QStringLiteral("e.g. Main Warehouse")));
    body()->addWidget(m_nameEn);
    setFirstField(m_nameEn);
    connect(m_nameEn, &QLineEdit::returnPressed, this, &CreateWarehouseDialog::save);
    connect(createButton(), &QPushButton::clicked, this, &CreateWarehouseDialog::save);
}

void CreateWarehouseDialog::keyPressEvent(QKeyEvent* event)
{
    // Enter saves wherever the focus is, even on the cancel button; inside the name field the
    // field itself saves.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !m_nameEn->hasFocus()) {
        save();
        // Passing the key on as well would let QDialog click its default button, if there is one,
        // after the save.
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void CreateWarehouseDialog::save()
{
    submit(
        [this]() -> std::optional<QString> {
            // A name of spaces alone trims to nothing and is refused like an empty one.
            if (m_nameEn->text().trimmed().isEmpty())
                return kv::t(QStringLiteral("nameEnglishRequired"), QStringLiteral("Name in English is required"));
            return std::nullopt;
        },
        [this] { m_created = createQuickWarehouse(m_db, m_nameEn->text(), m_tenantId); });
}

std::optional<QuickWarehouse> CreateWarehouseDialog::show(QWidget* context, AppDatabase& db, const QString& tenantId)
{
    CreateWarehouseDialog dialog(db, tenantId, context);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.created();
}
