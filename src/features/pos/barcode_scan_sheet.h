#pragma once

#include <QDialog>
#include <QPointer>
#include <QToolButton>

#include <functional>

class BarcodeScanner;
class QLabel;
class QPushButton;

// The camera sheet over the lower part of the window: a close button, the title and the torch
// above the camera picture. It lets the first code of an opening through and closes.
class BarcodeScanSheet : public QDialog {
    Q_OBJECT
public:
    BarcodeScanSheet(QWidget* over, std::function<void(const QString&)> onScanned);

    BarcodeScanner* scanner() const { return m_scanner; }
    QPushButton* torchButton() const { return m_torch; }
    QPushButton* closeButton() const { return m_close; }

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    void place();

    std::function<void(const QString&)> m_onScanned;
    BarcodeScanner* m_scanner = nullptr;
    QPushButton* m_close = nullptr;
    QPushButton* m_torch = nullptr;
    QLabel* m_picture = nullptr;
    bool m_handled = false;
};

// The green code-scanner button beside the search field; each press opens a new sheet.
class BarcodeScanButton : public QToolButton {
    Q_OBJECT
public:
    explicit BarcodeScanButton(std::function<void(const QString&)> onScanned, QWidget* parent = nullptr);

    // The sheet of the current opening, none when closed.
    BarcodeScanSheet* sheet() const { return m_sheet; }
    void openScanner();

private:
    std::function<void(const QString&)> m_onScanned;
    QPointer<BarcodeScanSheet> m_sheet;
};

// The code-scanner glyph, drawn in one colour.
QIcon scannerIcon(const QColor& colour, int size = 20);
