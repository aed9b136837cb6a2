#pragma once

#include <QWidget>

#include <optional>

class QVariantAnimation;

// A grey block with a light band sweeping through it while data loads. A missing width or
// height fills the space the parent gives.
class ShimmerLoading : public QWidget {
    Q_OBJECT

public:
    ShimmerLoading(std::optional<double> width, std::optional<double> height, double cornerRadius = 0, QWidget* parent = nullptr);

    // Runs only while shown.
    QVariantAnimation* animation() const { return m_animation; }
    double value() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    double m_radius;
    QVariantAnimation* m_animation;
};
