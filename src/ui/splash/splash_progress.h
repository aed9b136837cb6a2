#pragma once

#include "ui/splash/init_step.h"

#include <QString>

#include <optional>

// What the splash shows, derived from the steps and the error alone.
struct SplashProgress {
    int total = 0;
    int completed = 0;
    double progress = 0;   // completed / total, 0 without steps
    int currentIndex = -1; // the step being worked on; none (-1) once failed or all done

    static SplashProgress from(const QList<InitStep>& steps, const std::optional<QString>& error);

    // The whole percent, truncated: "0%", "25%", "100%".
    QString percentText() const;
    bool finished() const { return total > 0 && completed >= total; }
};
