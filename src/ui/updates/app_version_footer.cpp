/*
 * Shows the version and, where the service can install, two buttons that take turns: one to check,
 * one to update. Showing the footer creates an UpdateCheck whose changed signal calls render();
 * hiding it deletes the check. render() derives the whole display from m_updateCheck, so it has to
 * run after every change to that pointer.
 */
#include "ui/updates/app_version_footer.h"

#include "base/localization/translate.h"
#include "platform/updates/update_providers.h"
#include "platform/updates/windows_update_service.h"
#include "ui/theme/theme_colors.h"
#include "ui/updates/run_windows_update.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

AppVersionFooter::AppVersionFooter(QWidget* parent)
    : AppVersionFooter(windowsUpdateService(), parent)
{
}

AppVersionFooter::AppVersionFooter(WindowsUpdateService& service, QWidget* parent)
    : QWidget(parent)
    , m_service(service)
{
    setObjectName(QStringLiteral("versionFooter"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Both buttons are created together or not at all, so render() tests only m_check before it
    // uses either.
    if (m_service.canInstall()) {
        m_check = new QPushButton(this);
        m_check->setObjectName(QStringLiteral("checkForUpdates"));
        m_check->setFlat(true);
        connect(m_check, &QPushButton::clicked, this, [this] {
            // The check is null while the footer is hidden, and a click during a running check
            // starts no second one.
            if (m_updateCheck && !m_updateCheck->checking())
                m_updateCheck->refresh();
        });
        layout->addWidget(m_check);
        m_update = new QPushButton(this);
        m_update->setObjectName(QStringLiteral("updateAvailable"));
        connect(m_update, &QPushButton::clicked, this, [this] {
            if (m_updateCheck && m_updateCheck->update())
                runWindowsUpdate(this, m_service, *m_updateCheck->update());
        });
        layout->addWidget(m_update);
    }
    m_version = new QLabel(this);
    m_version->setObjectName(QStringLiteral("versionLabel"));
    m_version->setStyleSheet(themedSheet(QStringLiteral("color:@slate400;font-size:@fontCaption;")));
    layout->addWidget(m_version);
    render();
}

// The check lives only while the footer is on screen.
void AppVersionFooter::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A further show event without a hide in between keeps the existing check and its result.
    if (!m_service.canInstall() || m_updateCheck)
        return;
    m_updateCheck = new UpdateCheck(m_service, this);
    connect(m_updateCheck, &UpdateCheck::changed, this, &AppVersionFooter::render);
    m_updateCheck->refresh();
}

void AppVersionFooter::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // Deleting the check also ends its connection to render(). The pointer is cleared before
    // render() because that reads it.
    delete m_updateCheck;
    m_updateCheck = nullptr;
    render();
}

void AppVersionFooter::render()
{
    const QString version = appVersion();
    m_version->setText(version.isEmpty() ? QString() : QStringLiteral("v") + version);
    if (!m_check)
        return;
    // No check yet counts as checking, so the button starts disabled with the waiting text until
    // the first result.
    const bool checking = !m_updateCheck || m_updateCheck->checking();
    const std::optional<AppUpdateInfo> update = m_updateCheck ? m_updateCheck->update() : std::nullopt;
    m_check->setVisible(!update);
    m_check->setEnabled(!checking);
    m_check->setText(
        checking ? QStringLiteral("⟳ ") + kv::t(QStringLiteral("checkingForUpdates"), QStringLiteral("Checking for updates…"))
                 : QStringLiteral("↻ ") + kv::t(QStringLiteral("checkForUpdates"), QStringLiteral("Check for updates")));
    m_update->setVisible(update.has_value());
    if (update) {
        const QString text = kv::t(QStringLiteral("updateAvailable"), QStringLiteral("Update available")) + QStringLiteral(" · v")
            + update->version;
        // Leaves 16 pixels of the footer's width for the button's own frame, but never elides
        // below 80: a width of 200 gives 184, a width of 60 gives 80. The tooltip keeps the full
        // text.
        m_update->setText(m_update->fontMetrics().elidedText(text, Qt::ElideRight, std::max(80, width() - 16)));
        m_update->setToolTip(text);
    }
}
