#pragma once

#include <QList>
#include <QString>

// One start-up step as the splash lists it. The labels are fixed texts, not a description of
// the work done in the step of the same index.
struct InitStep {
    QString label;
    QString labelKey;
    bool done = false;

    InitStep markedDone() const { return {label, labelKey, true}; }
    bool operator==(const InitStep&) const = default;
};

// The four steps, none done.
inline QList<InitStep> initialInitSteps()
{
    return {
        {QStringLiteral("Opening database…"), QStringLiteral("initStepOpeningDb")},
        {QStringLiteral("Loading translations…"), QStringLiteral("initStepLoadingTranslations")},
        {QStringLiteral("Initializing services…"), QStringLiteral("initStepInitServices")},
        {QStringLiteral("Preparing workspace…"), QStringLiteral("initStepPreparingWorkspace")},
    };
}
