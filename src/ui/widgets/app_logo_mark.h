#pragma once

#include "ui/widgets/app_logo.h"

#include <QImage>
#include <QWidget>

// The square product mark, filling its square (cropped when the image is not square) and
// clipped to the corner radius.
class AppLogoMark : public QWidget {
    Q_OBJECT

public:
    AppLogoMark(double size, double cornerRadius, QWidget* parent = nullptr, QString assetRoot = defaultAssetRoot());

    const QImage& image() const { return m_image; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double m_radius;
    QImage m_image;
};
