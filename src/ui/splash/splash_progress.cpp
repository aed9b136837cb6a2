/*
 * Turns the list of steps into the figures and percent text of the splash.
 */
#include "ui/splash/splash_progress.h"

#include <cmath>

SplashProgress SplashProgress::from(const QList<InitStep>& steps, const std::optional<QString>& error)
{
    SplashProgress result;
    result.total = int(steps.size());
    for (const InitStep& step : steps)
        result.completed += step.done ? 1 : 0;
    result.progress = result.total == 0 ? 0.0 : double(result.completed) / result.total;
    // Relies on steps finishing in order: with two of four done, index 2 is the running one.
    if (!error && result.completed < result.total)
        result.currentIndex = result.completed;
    return result;
}

QString SplashProgress::percentText() const
{
    const double clamped = std::clamp(progress, 0.0, 1.0);
    return QString::number(int(std::floor(clamped * 100))) + u'%';
}
