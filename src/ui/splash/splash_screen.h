#pragma once

#include "ui/splash/init_step.h"
#include "ui/splash/splash_progress.h"

#include <QWidget>

#include <optional>

class QFrame;
class QLabel;
class QVariantAnimation;
class QVBoxLayout;
class SplashProgressBar;

// The start-up checklist: logo and tagline, a card with the progress bar, the count and
// percentage of finished steps and one row per step, and the error box once start-up failed.
// It only shows what it is handed.
class SplashScreen : public QWidget {
    Q_OBJECT
public:
    explicit SplashScreen(QWidget* parent = nullptr);

    void setState(const QList<InitStep>& steps, const std::optional<QString>& error);
    const SplashProgress& progress() const { return m_progress; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    struct StepRow {
        QLabel* box = nullptr;
        QLabel* text = nullptr;
        QLabel* mark = nullptr;
    };

    void rebuild();
    void applyPulse(double value);
    void updateLogoSize();

    QList<InitStep> m_steps;
    std::optional<QString> m_error;
    SplashProgress m_progress;
    double m_pulse = 0.5;

    QLabel* m_logo = nullptr;
    QLabel* m_tagline = nullptr;
    QFrame* m_card = nullptr;
    QWidget* m_header = nullptr;
    QLabel* m_title = nullptr;
    QLabel* m_statusDot = nullptr;
    SplashProgressBar* m_bar = nullptr;
    QLabel* m_count = nullptr;
    QLabel* m_percent = nullptr;
    QVBoxLayout* m_rowsLayout = nullptr;
    QList<StepRow> m_rows;
    QLabel* m_errorBox = nullptr;
    QVariantAnimation* m_pulseAnimation = nullptr;
};
