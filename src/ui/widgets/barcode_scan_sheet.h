#pragma once

#include "ui/state/barcode_scanner.h"

#include <QDialog>
#include <QImage>

#include <optional>

class QLabel;
class QToolButton;

// The camera scan sheet: a modal sheet from the bottom of the window, 65 % of its height, on
// black, with the title, a close button on the leading side and a torch switch, the camera view
// below. Each opening has its own scanning session: the first code read closes the sheet and is
// its answer; however the sheet closes, the camera stops. The frames come from the camera when
// the computer has one, or from whoever calls offerFrame.
class BarcodeScanSheet : public QDialog {
    Q_OBJECT
public:
    explicit BarcodeScanSheet(QWidget* context);

    // One camera picture; the first one holding a code ends the scan.
    void offerFrame(const QImage& frame);
    const std::optional<QString>& code() const { return m_code; }
    bool torchOn() const { return m_torchOn; }
    QToolButton* torchButton() const { return m_torch; }
    QToolButton* closeButton() const { return m_close; }

    // Opens the sheet over the context and waits; the code read, none when closed without one.
    static std::optional<QString> scan(QWidget* context);

private:
    BarcodeScanSession m_session;
    std::optional<QString> m_code;
    bool m_torchOn = false;
    QLabel* m_view = nullptr;
    QToolButton* m_torch = nullptr;
    QToolButton* m_close = nullptr;
};
