#include "ui/widgets/create_warehouse_dialog.h"

#include "ui/theme/theme_colors.h"
#include "base/translated_text.h"
#include "ui/widgets/app_notify.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <stdexcept>

CreateWarehouseDialog::CreateWarehouseDialog(AppDatabase& db, QString tenantId, QWidget* parent)
    : QDialog(parent)
    , m_db(db)
    , m_tenantId(std::move(tenantId))
{
    setMaximumWidth(560);
    setModal(true);
    const QString title = translatedOr(QStringLiteral("createWarehouse"), QStringLiteral("Create Warehouse"));
    setWindowTitle(title);
    auto* layout = new QVBoxLayout(this);
    auto* titleLabel = new QLabel(title, this);
    titleLabel->setObjectName(QStringLiteral("title"));
    QFont bold = titleLabel->font();
    bold.setBold(true);
    titleLabel->setFont(bold);
    layout->addWidget(titleLabel);
    layout->addWidget(new QLabel(QStringLiteral("Name (English) *"), this));
    m_nameEn = new QLineEdit(this);
    m_nameEn->setObjectName(QStringLiteral("nameEn"));
    m_nameEn->setPlaceholderText(QStringLiteral("e.g. Main Warehouse"));
    layout->addWidget(m_nameEn);
    connect(m_nameEn, &QLineEdit::returnPressed, this, &CreateWarehouseDialog::save);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    m_cancel = new QPushButton(translatedOr(QStringLiteral("cancel"), QStringLiteral("Cancel")), this);
    m_cancel->setObjectName(QStringLiteral("cancel"));
    m_cancel->setAutoDefault(false);
    m_create = new QPushButton(translatedOr(QStringLiteral("create"), QStringLiteral("Create")), this);
    m_create->setObjectName(QStringLiteral("create"));
    m_create->setAutoDefault(false);
    m_create->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border-radius: 6px; "
                                           "padding: 6px 16px; }")
                                .arg(QColor::fromRgba(accentColor).name()));
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_create);
    layout->addLayout(buttons);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_create, &QPushButton::clicked, this, &CreateWarehouseDialog::save);
}

void CreateWarehouseDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    QTimer::singleShot(0, m_nameEn, [field = m_nameEn] { field->setFocus(Qt::OtherFocusReason); });
}

void CreateWarehouseDialog::keyPressEvent(QKeyEvent* event)
{
    // Enter saves wherever the focus is, even on the cancel button; inside the name field the
    // field itself saves.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !m_nameEn->hasFocus()) {
        save();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void CreateWarehouseDialog::setSaving(bool saving)
{
    m_saving = saving;
    m_cancel->setEnabled(!saving);
    m_create->setEnabled(!saving);
    m_create->setText(saving ? QStringLiteral("…") : translatedOr(QStringLiteral("create"), QStringLiteral("Create")));
}

void CreateWarehouseDialog::save()
{
    // The second click of a double click finds the record already made.
    if (m_saving || m_created)
        return;
    if (m_nameEn->text().trimmed().isEmpty()) {
        AppNotify::error(translatedOr(QStringLiteral("nameEnglishRequired"), QStringLiteral("Name in English is required")));
        return;
    }
    setSaving(true);
    QPointer<CreateWarehouseDialog> alive(this);
    try {
        QuickWarehouse stored = createQuickWarehouse(m_db, m_nameEn->text(), m_tenantId);
        if (!alive)
            return;
        m_created = std::move(stored);
        setSaving(false);
        accept();
        return;
    } catch (const std::exception& error) {
        if (alive)
            AppNotify::error(QStringLiteral("Error: ") + QString::fromUtf8(error.what()));
    }
    if (alive)
        setSaving(false);
}

std::optional<QuickWarehouse> CreateWarehouseDialog::show(QWidget* context, AppDatabase& db, const QString& tenantId)
{
    CreateWarehouseDialog dialog(db, tenantId, context);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.created();
}
