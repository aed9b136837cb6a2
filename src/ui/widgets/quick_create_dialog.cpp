#include "ui/widgets/quick_create_dialog.h"

#include "base/exception_text.h"
#include "base/localization/translate.h"
#include "ui/theme/theme_colors.h"
#include "ui/widgets/app_notify.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <stdexcept>

namespace {

QString createText()
{
    return kv::t(QStringLiteral("create"), QStringLiteral("Create"));
}

} // namespace

QuickCreateDialog::QuickCreateDialog(const QString& title, int maxWidth, QWidget* parent)
    : QDialog(parent)
{
    setMaximumWidth(maxWidth);
    setModal(true);
    setWindowTitle(title);
    auto* layout = new QVBoxLayout(this);
    auto* titleLabel = new QLabel(title, this);
    titleLabel->setObjectName(QStringLiteral("title"));
    QFont bold = titleLabel->font();
    bold.setBold(true);
    titleLabel->setFont(bold);
    layout->addWidget(titleLabel);
    m_body = new QVBoxLayout;
    layout->addLayout(m_body);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    m_cancel = new QPushButton(kv::t(QStringLiteral("cancel"), QStringLiteral("Cancel")), this);
    m_cancel->setObjectName(QStringLiteral("cancel"));
    m_cancel->setAutoDefault(false);
    m_create = new QPushButton(createText(), this);
    m_create->setObjectName(QStringLiteral("create"));
    m_create->setAutoDefault(false);
    m_create->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border-radius: 6px; "
                                           "padding: 6px 16px; } QPushButton:disabled { opacity: 0.6; }")
                                .arg(QColor::fromRgba(accentColor).name()));
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_create);
    layout->addLayout(buttons);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void QuickCreateDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (m_firstField)
        QTimer::singleShot(0, m_firstField, [field = m_firstField] { field->setFocus(Qt::OtherFocusReason); });
}

void QuickCreateDialog::setSaving(bool saving)
{
    m_saving = saving;
    m_cancel->setEnabled(!saving);
    m_create->setEnabled(!saving);
    m_create->setText(saving ? QStringLiteral("…") : createText());
}

void QuickCreateDialog::submit(const std::function<std::optional<QString>()>& refusal, const std::function<void()>& write)
{
    // The second click of a double click finds the record already made.
    if (m_saving || m_done)
        return;
    if (const std::optional<QString> reason = refusal()) {
        AppNotify::error(*reason);
        return;
    }
    setSaving(true);
    QPointer<QuickCreateDialog> alive(this);
    try {
        write();
        if (!alive)
            return;
        m_done = true;
        setSaving(false);
        accept();
        return;
    } catch (const std::exception& error) {
        if (alive)
            AppNotify::error(kv::t(QStringLiteral("error"), QStringLiteral("Error")) + QStringLiteral(": ")
                             + exceptionText(error));
    }
    if (alive)
        setSaving(false);
}
