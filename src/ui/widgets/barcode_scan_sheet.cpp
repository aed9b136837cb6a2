/*
 * Shows camera frames in a modal sheet until one yields a barcode. scan() runs the sheet,
 * offerFrame() feeds the session, and an accepted code is stored before the dialog closes. Closing
 * without one leaves the code empty.
 */
#include "ui/widgets/barcode_scan_sheet.h"

#include "base/localization/translate.h"
#include "ui/theme/theme_colors.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QToolButton>
#include <QVBoxLayout>

BarcodeScanSheet::BarcodeScanSheet(QWidget* context)
    : QDialog(context)
{
    setObjectName(QStringLiteral("barcodeScanSheet"));
    setModal(true);
    // The selector uses the object name set above, so the black background applies to this dialog
    // and not to dialogs nested in it.
    setStyleSheet(QStringLiteral("QDialog#barcodeScanSheet { background: black; } QLabel, QToolButton { color: white; }"));
    const QWidget* window = context ? context->window() : nullptr;
    const QRect area = window ? window->geometry() : QRect(0, 0, 800, 600);
    // Multiplying first keeps the integer division exact enough: 600 * 65 / 100 is 390, while 65 /
    // 100 alone would be 0.
    const int height = area.height() * 65 / 100;
    setGeometry(area.left(), area.bottom() - height, area.width(), height);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(8, 6, 8, 6);
    m_close = new QToolButton;
    m_close->setObjectName(QStringLiteral("scanClose"));
    m_close->setText(QString::fromUtf8("\u2715"));
    m_close->setAutoRaise(true);
    connect(m_close, &QToolButton::clicked, this, &QDialog::reject);
    bar->addWidget(m_close);
    auto* title = new QLabel(kv::t(QStringLiteral("scanBarcode")));
    title->setStyleSheet(themedSheet(QStringLiteral("font-weight: bold; font-size: @fontSubtitle;")));
    bar->addWidget(title, 1);
    m_torch = new QToolButton;
    m_torch->setObjectName(QStringLiteral("scanTorch"));
    m_torch->setCheckable(true);
    m_torch->setText(QString::fromUtf8("\U0001F526"));
    m_torch->setAutoRaise(true);
    connect(m_torch, &QToolButton::toggled, this, [this](bool on) { m_torchOn = on; });
    bar->addWidget(m_torch);
    layout->addLayout(bar);

    // This text stands until the first frame's picture replaces it.
    m_view = new QLabel(kv::t(QStringLiteral("cameraNotAvailable")));
    m_view->setObjectName(QStringLiteral("scanView"));
    m_view->setAlignment(Qt::AlignCenter);
    m_view->setScaledContents(false);
    layout->addWidget(m_view, 1);
    m_session.start();
}

void BarcodeScanSheet::offerFrame(const QImage& frame)
{
    // Frames may still arrive after a code was taken; they must not change the answer.
    if (m_session.handled())
        return;
    m_view->setPixmap(QPixmap::fromImage(frame).scaled(m_view->size(), Qt::KeepAspectRatioByExpanding));
    if (const auto code = m_session.offer(BarcodeScanner::detect(frame))) {
        m_code = code;
        accept();
    }
}

std::optional<QString> BarcodeScanSheet::scan(QWidget* context)
{
    BarcodeScanSheet sheet(context);
    // Blocks in a nested event loop, during which frames are handled. The code is copied out
    // before the sheet is destroyed.
    sheet.exec();
    return sheet.code();
}
