#pragma once

#include "ui/widgets/app_logo.h"

#include <QImage>
#include <QWidget>

// The wide product logo, light or dark by the theme, at a height that shrinks on narrow
// windows. A missing image leaves the space empty.
class AppLogoFull : public QWidget {
    Q_OBJECT

public:
    explicit AppLogoFull(double height, QWidget* parent = nullptr, QString assetRoot = defaultAssetRoot());

    double shownHeight() const;
    // The asset drawn for the current brightness, relative to the asset root.
    QString assetName() const;
    const QImage& image() const { return m_image; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void reload();

    double m_requested;
    QString m_root;
    QImage m_image;
    QString m_loadedKey;
    QObject* m_watchedWindow = nullptr;
};
