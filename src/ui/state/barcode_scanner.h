#pragma once

#include <QImage>
#include <QString>
#include <QStringList>

#include <optional>

// The camera scanner's reading of one picture: the Code 128 symbols (code set B: letters in
// both cases, digits and signs) found along a few rows across it, each checked against its
// check symbol. A camera feeds frames; tests feed pictures.
class BarcodeScanner {
public:
    // The codes found in the picture, each once, in the order first read from the top.
    static QStringList detect(const QImage& picture);

    // The bar and space widths in modules of one symbol value (0 … 105, and 106 for the stop).
    static QString patternOf(int value);
};

// One opening of the scan sheet: only the first code of the first detection counts, every
// later detection is ignored until the sheet opens again.
class BarcodeScanSession {
public:
    void start() { m_handled = false; }
    bool handled() const { return m_handled; }
    // The code to hand on, none when a code was already handed on or there is none.
    std::optional<QString> offer(const QStringList& detected);

private:
    bool m_handled = false;
};
