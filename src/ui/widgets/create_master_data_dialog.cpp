#include "ui/widgets/create_master_data_dialog.h"

#include "ui/theme/theme_colors.h"
#include "base/translated_text.h"
#include "ui/widgets/app_notify.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>

#include <stdexcept>

namespace {

QLabel* fieldLabel(const QString& text, QWidget* parent)
{
    return new QLabel(text, parent);
}

QPushButton* createButton(QWidget* parent)
{
    auto* button = new QPushButton(translatedOr(QStringLiteral("create"), QStringLiteral("Create")), parent);
    button->setObjectName(QStringLiteral("create"));
    button->setAutoDefault(false);
    button->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border-radius: 6px; "
                                         "padding: 6px 16px; } QPushButton:disabled { opacity: 0.6; }")
                              .arg(QColor::fromRgba(accentColor).name()));
    return button;
}

} // namespace

CreateMasterDataDialog::CreateMasterDataDialog(MasterDataType type, OnCreate onCreate, QWidget* parent)
    : QDialog(parent)
    , m_onCreate(std::move(onCreate))
{
    setMaximumWidth(480);
    setModal(true);
    // The word "Create " stays English in every language.
    const QString title = QStringLiteral("Create ") + masterDataTypeLabel(type);
    setWindowTitle(title);
    auto* layout = new QVBoxLayout(this);
    auto* titleLabel = new QLabel(title, this);
    titleLabel->setObjectName(QStringLiteral("title"));
    QFont bold = titleLabel->font();
    bold.setBold(true);
    titleLabel->setFont(bold);
    layout->addWidget(titleLabel);

    m_nameEn = new QLineEdit(this);
    m_nameEn->setObjectName(QStringLiteral("nameEn"));
    m_nameEn->setPlaceholderText(QStringLiteral("e.g. Electronics, Kilogram, Nike"));
    m_nameAr = new QLineEdit(this);
    m_nameAr->setObjectName(QStringLiteral("nameAr"));
    m_nameAr->setPlaceholderText(QStringLiteral("نام په پشتو"));
    m_description = new QTextEdit(this);
    m_description->setObjectName(QStringLiteral("description"));
    m_description->setPlaceholderText(QStringLiteral("Any additional details…"));
    m_description->setAcceptRichText(false);
    m_description->setFixedHeight(m_description->fontMetrics().lineSpacing() * 2 + 14);
    m_description->installEventFilter(this);
    layout->addWidget(fieldLabel(QStringLiteral("Name (English) *"), this));
    layout->addWidget(m_nameEn);
    layout->addWidget(fieldLabel(translatedOr(QStringLiteral("namePashtoOptional"),
                                              QStringLiteral("Name (Pashto) (optional)")),
                                 this));
    layout->addWidget(m_nameAr);
    layout->addWidget(fieldLabel(translatedOr(QStringLiteral("descriptionOptional"),
                                              QStringLiteral("Description (optional)")),
                                 this));
    layout->addWidget(m_description);
    connect(m_nameEn, &QLineEdit::returnPressed, this, [this] { m_nameAr->setFocus(); });
    connect(m_nameAr, &QLineEdit::returnPressed, this, [this] { m_description->setFocus(); });

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    m_cancel = new QPushButton(translatedOr(QStringLiteral("cancel"), QStringLiteral("Cancel")), this);
    m_cancel->setObjectName(QStringLiteral("cancel"));
    m_cancel->setAutoDefault(false);
    m_create = createButton(this);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_create);
    layout->addLayout(buttons);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_create, &QPushButton::clicked, this, &CreateMasterDataDialog::save);
}

void CreateMasterDataDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    QTimer::singleShot(0, m_nameEn, [field = m_nameEn] { field->setFocus(Qt::OtherFocusReason); });
}

bool CreateMasterDataDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_description && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (!m_saving)
                save();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void CreateMasterDataDialog::setSaving(bool saving)
{
    m_saving = saving;
    m_cancel->setEnabled(!saving);
    m_create->setEnabled(!saving);
    m_create->setText(saving ? QStringLiteral("…") : translatedOr(QStringLiteral("create"), QStringLiteral("Create")));
}

void CreateMasterDataDialog::save()
{
    // The second click of a double click finds the record already made.
    if (m_saving || m_created)
        return;
    const std::optional<MasterDataNames> names =
        masterDataNames(m_nameEn->text(), m_nameAr->text(), m_description->toPlainText());
    if (!names) {
        AppNotify::error(translatedOr(QStringLiteral("nameEnglishRequired"), QStringLiteral("Name in English is required")));
        return;
    }
    setSaving(true);
    QPointer<CreateMasterDataDialog> alive(this);
    try {
        QVariant created = m_onCreate(*names);
        if (!alive)
            return;
        m_created = std::move(created);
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

std::optional<QVariant> CreateMasterDataDialog::show(QWidget* context, OnCreate onCreate, MasterDataType type)
{
    CreateMasterDataDialog dialog(type, std::move(onCreate), context);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.created();
}
