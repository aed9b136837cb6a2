#pragma once

#include <QDialog>
#include <QPointer>
#include <QToolButton>

#include <functional>

class TillCodeScanner;
class QLabel;
class QPushButton;

// The camera sheet over the lower part of the window: a close button, the title and the torch
// above the camera picture. It lets the first code of an opening through and closes.
class TillScanSheet : public QDialog {
    Q_OBJECT
public:
    TillScanSheet(QWidget* over, std::function<void(const QString&)> onScanned);

    TillCodeScanner* scanner() const { return m_scanner; }
    QPushButton* torchButton() const { return m_torch; }
    QPushButton* closeButton() const { return m_close; }

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    void place();

    std::function<void(const QString&)> m_onScanned;
    TillCodeScanner* m_scanner = nullptr;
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
    TillScanSheet* sheet() const { return m_sheet; }
    void openScanner();

private:
    std::function<void(const QString&)> m_onScanned;
    QPointer<TillScanSheet> m_sheet;
};

// The code-scanner glyph, drawn in one colour.
QIcon scannerIcon(const QColor& colour, int size = 20);
