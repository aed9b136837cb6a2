#pragma once

#include <QImage>
#include <QList>
#include <QObject>
#include <QString>

#include <optional>

// One code found in a picture; the text is none when the code could not be read whole.
struct ScannedCode {
    std::optional<QString> text;
    QString format; // "EAN-13" or "EAN-8"
};

// What one camera frame gave: the codes found in it, possibly none.
struct BarcodeDetection {
    QList<ScannedCode> barcodes;
};

// Reads the retail codes of a shop's goods (EAN-13, with UPC-A as its leading-zero form, and
// EAN-8) from a picture: several rows across the picture are read as bars and spaces, in both
// directions, and a code counts only when its check digit agrees.
QList<ScannedCode> decodeBarcodes(const QImage& picture);

// The camera side of the till's scanner: frames come in (from a camera where one exists, or
// from any picture source), each frame in which a code is read becomes a detection, and the
// torch is switched on and off.
class BarcodeScanner : public QObject {
    Q_OBJECT
public:
    explicit BarcodeScanner(QObject* parent = nullptr);
    ~BarcodeScanner() override;

    // Whether a camera is there to feed frames; without one, only submitted pictures count.
    bool cameraAvailable() const;
    void start();
    void stop();
    bool running() const { return m_running; }

    // Decodes one frame and reports a detection when it holds a code.
    void submitFrame(const QImage& frame);

    bool torch() const { return m_torch; }
    void setTorch(bool on);

signals:
    void detected(const BarcodeDetection& detection);
    void torchChanged(bool on);

private:
    bool m_running = false;
    bool m_torch = false;
};
