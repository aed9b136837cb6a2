/*
 * Shows an update in two stages, driven by setFraction(): a measured download, then an
 * installation of unknown length. The user cannot dismiss the dialog, so its creator has to hide
 * or delete it.
 */
#include "ui/updates/update_progress_dialog.h"

#include "base/localization/translate.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

#include <cmath>

UpdateProgressDialog::UpdateProgressDialog(QWidget* parent)
    : QDialog(parent)
{
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    m_stage = new QLabel(kv::t(QStringLiteral("updateDownloading"), QStringLiteral("Downloading update…")), this);
    layout->addWidget(m_stage);
    m_bar = new QProgressBar(this);
    m_bar->setFixedHeight(6);
    m_bar->setTextVisible(false);
    m_bar->setRange(0, 0); // no fraction before the first progress
    layout->addWidget(m_bar);
    m_percent = new QLabel(QStringLiteral("0%"), this);
    layout->addWidget(m_percent);
}

void UpdateProgressDialog::setFraction(double fraction)
{
    // Installing is final: a late or repeated fraction cannot bring the download stage back.
    if (m_installing)
        return;
    if (fraction >= 1.0) {
        m_installing = true;
        m_stage->setText(kv::t(QStringLiteral("updateInstalling"), QStringLiteral("Installing update…")));
        m_bar->setRange(0, 0);
        m_percent->clear();
        return;
    }
    m_bar->setRange(0, 1000);
    // The bar counts in thousandths and the label in whole percent: 0.456 sets the bar to 456 and
    // the label to "46%".
    m_bar->setValue(int(std::lround(fraction * 1000)));
    m_percent->setText(QString::number(std::lround(fraction * 100)) + QLatin1Char('%'));
}

void UpdateProgressDialog::keyPressEvent(QKeyEvent* event)
{
    // QDialog turns Escape into reject(), which would dismiss the dialog.
    if (event->key() == Qt::Key_Escape)
        return;
    QDialog::keyPressEvent(event);
}

void UpdateProgressDialog::closeEvent(QCloseEvent* event)
{
    event->ignore();
}
