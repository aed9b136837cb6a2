/*
 * Shows a sheet over the lower part of a window, scans with the camera and hands the first barcode
 * that has text to a callback. BarcodeScanButton opens the sheet; a detection copies the text,
 * closes the sheet and then runs the callback. Accepting, rejecting and closing the visible dialog
 * all go through done, which stops the scanner.
 */
#include "features/pos/barcode_scan_sheet.h"

#include "base/localization/translate.h"
#include "features/pos/barcode_scanner.h"
#include "ui/theme/theme_colors.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

QIcon scannerIcon(const QColor& colour, int size)
{
    // Drawn at twice the asked size on a 24-unit grid: size 24 gives a 48-pixel pixmap and a scale
    // of 2, so the corner at 3 lands on pixel 6.
    QPixmap pixmap(size * 2, size * 2);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(size * 2 / 24.0, size * 2 / 24.0);
    painter.setPen(QPen(colour, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // The four corners of a viewfinder and the bars inside.
    painter.drawPolyline(QPolygonF({{3, 8}, {3, 3}, {8, 3}}));
    painter.drawPolyline(QPolygonF({{16, 3}, {21, 3}, {21, 8}}));
    painter.drawPolyline(QPolygonF({{21, 16}, {21, 21}, {16, 21}}));
    painter.drawPolyline(QPolygonF({{8, 21}, {3, 21}, {3, 16}}));
    for (const double x : {7.0, 10.0, 14.0, 17.0})
        painter.drawLine(QPointF(x, 8), QPointF(x, 16));
    // The painter must let go of the pixmap before it is copied into the icon.
    painter.end();
    return QIcon(pixmap);
}

BarcodeScanSheet::BarcodeScanSheet(QWidget* over, std::function<void(const QString&)> onScanned)
    : QDialog(over ? over->window() : nullptr, Qt::FramelessWindowHint | Qt::Dialog)
    , m_onScanned(std::move(onScanned))
{
    setObjectName(QStringLiteral("barcodeScanSheet"));
    setWindowModality(Qt::WindowModal);
    setAttribute(Qt::WA_DeleteOnClose);
    setStyleSheet(QStringLiteral("#barcodeScanSheet { background: black; } QLabel { color: white; }"
                                 "QPushButton { color: white; background: transparent; border: none; padding: 6px; }"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    auto* bar = new QHBoxLayout;
    m_close = new QPushButton(style()->standardIcon(QStyle::SP_DialogCloseButton), QString());
    m_close->setObjectName(QStringLiteral("scanClose"));
    m_close->setToolTip(kv::t(QStringLiteral("close")));
    connect(m_close, &QPushButton::clicked, this, &QDialog::reject);
    auto* title = new QLabel(kv::t(QStringLiteral("scanBarcode")));
    QFont font = title->font();
    font.setBold(true);
    title->setFont(font);
    m_torch = new QPushButton(kv::t(QStringLiteral("torch")));
    m_torch->setObjectName(QStringLiteral("scanTorch"));
    m_torch->setCheckable(true);
    bar->addWidget(m_close);
    bar->addWidget(title, 1);
    bar->addWidget(m_torch);
    layout->addLayout(bar);

    m_scanner = new BarcodeScanner(this);
    m_picture = new QLabel;
    m_picture->setAlignment(Qt::AlignCenter);
    m_picture->setText(m_scanner->cameraAvailable() ? QString() : kv::t(QStringLiteral("noCameraFound")));
    m_picture->setWordWrap(true);
    layout->addWidget(m_picture, 1);
    m_torch->setEnabled(m_scanner->cameraAvailable());
    connect(m_torch, &QPushButton::toggled, m_scanner, &BarcodeScanner::setTorch);
    // The button and the torch drive each other. setChecked emits toggled only on a change, so the
    // echo ends there.
    connect(m_scanner, &BarcodeScanner::torchChanged, m_torch, &QPushButton::setChecked);
    connect(m_scanner, &BarcodeScanner::detected, this, [this](const BarcodeDetection& detection) {
        // Once a code has been accepted, later detections are dropped. A first barcode without
        // text does not count, and scanning goes on.
        if (m_handled || detection.barcodes.isEmpty())
            return;
        const std::optional<QString>& text = detection.barcodes.first().text;
        if (!text)
            return;
        m_handled = true;
        // Callback and text are copied before accept(), which closes a sheet that deletes itself
        // on close; the call below then needs no member.
        const auto onScanned = m_onScanned;
        const QString code = *text;
        accept();
        if (onScanned)
            onScanned(code);
    });
    // Started last, so the signals are connected before scanning begins.
    m_scanner->start();
}

void BarcodeScanSheet::place()
{
    QWidget* host = parentWidget();
    if (!host)
        return;
    const QRect area = host->geometry();
    const int height = static_cast<int>(area.height() * 0.65);
    // bottom() is top + height - 1, hence the + 1. For a window with top 100 and height 800 the
    // sheet is 520 high and starts at 899 - 520 + 1 = 380.
    setGeometry(area.left(), area.bottom() - height + 1, area.width(), height);
}

void BarcodeScanSheet::showEvent(QShowEvent* event)
{
    place();
    QDialog::showEvent(event);
}

void BarcodeScanSheet::done(int result)
{
    m_scanner->stop();
    QDialog::done(result);
}

BarcodeScanButton::BarcodeScanButton(std::function<void(const QString&)> onScanned, QWidget* parent)
    : QToolButton(parent)
    , m_onScanned(std::move(onScanned))
{
    setObjectName(QStringLiteral("barcodeScanButton"));
    setIcon(scannerIcon(QColor::fromRgba(accentColor)));
    setIconSize(QSize(20, 20));
    setMinimumSize(36, 36);
    setAutoRaise(true);
    // Clicking does not take the keyboard focus from the widget that has it.
    setFocusPolicy(Qt::NoFocus);
    setToolTip(kv::t(QStringLiteral("scanBarcode")));
    connect(this, &QToolButton::clicked, this, &BarcodeScanButton::openScanner);
}

void BarcodeScanButton::openScanner()
{
    // Ends an earlier sheet first, so its scanner stops before the new one starts.
    if (m_sheet)
        m_sheet->close();
    m_sheet = new BarcodeScanSheet(this, m_onScanned);
    // open() returns at once; the scanned code comes through the callback.
    m_sheet->open();
}
