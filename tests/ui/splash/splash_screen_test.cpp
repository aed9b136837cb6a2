/*
 * Checks the start-up screen in two layers. SplashProgress::from turns a step list and an optional
 * error into a count, a percentage text and the index of the running step; SplashScreen::setState
 * then shows the same facts in child labels. The widget tests look those labels up by object name,
 * so renaming one in the screen breaks them. Each test builds its own screen and feeds it whole
 * states, never single changes.
 */
#include "ui/splash/splash_progress.h"
#include "ui/splash/splash_screen.h"

#include <QLabel>

#include <gtest/gtest.h>

namespace splash_screen_test {

namespace {

// Marks the first count steps as done and leaves the rest open. The count must not exceed the
// length of the initial list, since indexing a QList past its end is invalid; the tests go up to
// 4.
QList<InitStep> stepsDone(int count)
{
    QList<InitStep> steps = initialInitSteps();
    for (int i = 0; i < count; ++i)
        steps[i] = steps[i].markedDone();
    return steps;
}

// A missing label yields a text that names it, so the comparison fails with a readable message
// instead of dereferencing null.
QString label(const SplashScreen& splash, const QString& name)
{
    auto* found = splash.findChild<QLabel*>(name);
    return found ? found->text() : QStringLiteral("<missing %1>").arg(name);
}

} // namespace

TEST(SplashProgress, DerivedFromTheStepsAndTheError)
{
    struct Case {
        const char* name;
        QList<InitStep> steps;
        std::optional<QString> error;
        int completed;
        const char* percent;
        int current;
    };
    // The current index is the first open step, so two done gives 2. It is -1 when nothing runs:
    // all steps done, an error present, or an empty list, which must also avoid dividing by zero.
    const Case cases[] = {
        {"nothing done", stepsDone(0), std::nullopt, 0, "0%", 0},
        {"two done", stepsDone(2), std::nullopt, 2, "50%", 2},
        {"all done", stepsDone(4), std::nullopt, 4, "100%", -1},
        {"failed after one", stepsDone(1), QStringLiteral("disk full"), 1, "25%", -1},
        {"no steps", {}, std::nullopt, 0, "0%", -1},
    };
    for (const Case& c : cases) {
        const SplashProgress progress = SplashProgress::from(c.steps, c.error);
        EXPECT_EQ(progress.completed, c.completed) << c.name;
        EXPECT_EQ(progress.percentText(), c.percent) << c.name;
        EXPECT_EQ(progress.currentIndex, c.current) << c.name;
    }
}

TEST(SplashProgress, ThePercentageIsTruncatedNotRounded)
{
    // Two of three steps is 66.67 percent, which rounding would show as 67%.
    QList<InitStep> steps(3, InitStep{"a", "", false});
    steps[0].done = true;
    steps[1].done = true;
    EXPECT_EQ(SplashProgress::from(steps, std::nullopt).percentText(), "66%");
}

TEST(SplashScreen, ShowsCountPercentageAndOneRowPerStep)
{
    SplashScreen splash;
    splash.resize(900, 700);
    splash.setState(stepsDone(0), std::nullopt);
    EXPECT_EQ(label(splash, "splashCount"), "0 of 4 tasks");
    EXPECT_EQ(label(splash, "splashPercent"), "0%");
    EXPECT_EQ(label(splash, "splashTagline"), "Enterprise Point of Sale");
    EXPECT_EQ(splash.findChild<QLabel*>("splashStatusDot")->property("dotColor").value<QColor>(), QColor(0x22, 0xC5, 0x5E));
    EXPECT_EQ(label(splash, "splashStepText0"), "Opening database…");
    EXPECT_EQ(label(splash, "splashStepMark0"), "…") << "the first step is the current one";
    EXPECT_EQ(label(splash, "splashStepMark1"), "");

    splash.setState(stepsDone(2), std::nullopt);
    EXPECT_EQ(label(splash, "splashPercent"), "50%");
    EXPECT_EQ(label(splash, "splashStepMark0"), "DONE");
    EXPECT_EQ(label(splash, "splashStepMark1"), "DONE");
    EXPECT_EQ(label(splash, "splashStepMark2"), "…");

    splash.setState(stepsDone(4), std::nullopt);
    EXPECT_EQ(label(splash, "splashPercent"), "100%");
    // The dot changes colour only once the last step is done; at zero steps, and after a failure,
    // it keeps the first colour.
    EXPECT_EQ(splash.findChild<QLabel*>("splashStatusDot")->property("dotColor").value<QColor>(), QColor(0x10, 0xB9, 0x81));
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(label(splash, QStringLiteral("splashStepMark%1").arg(i)), "DONE");
}

TEST(SplashScreen, AFailureShowsItsTextAndNoCurrentStep)
{
    SplashScreen splash;
    // A child of a hidden window reports isVisible() as false, so the screen must be shown before
    // the error label is checked.
    splash.show();
    splash.setState(stepsDone(1), QStringLiteral("Could not read the business list"));
    auto* error = splash.findChild<QLabel*>("splashError");
    ASSERT_NE(error, nullptr);
    EXPECT_TRUE(error->isVisible());
    EXPECT_TRUE(error->text().contains("Could not read the business list"));
    EXPECT_EQ(label(splash, "splashPercent"), "25%");
    EXPECT_EQ(label(splash, "splashStepMark1"), "") << "the failed step is drawn as a plain one";
    EXPECT_EQ(splash.findChild<QLabel*>("splashStatusDot")->property("dotColor").value<QColor>(), QColor(0x22, 0xC5, 0x5E));

    // The label pointer fetched earlier is read again below, so setState has to hide the error
    // label rather than delete and rebuild it.
    splash.setState(stepsDone(1), std::nullopt);
    EXPECT_FALSE(error->isVisible());
}

TEST(SplashScreen, TheLogoIsSmallerOnNarrowWindows)
{
    SplashScreen splash;
    splash.resize(1000, 800);
    splash.show();
    EXPECT_EQ(splash.findChild<QLabel*>("splashLogo")->height(), 60);
    // The resize happens while the window is showing, so the logo must follow a live size change
    // and not just the size at opening.
    splash.resize(650, 800);
    EXPECT_EQ(splash.findChild<QLabel*>("splashLogo")->height(), 46);
}

TEST(SplashScreen, AnEmptyStepListReadsZeroOfZero)
{
    SplashScreen splash;
    splash.setState({}, std::nullopt);
    EXPECT_EQ(label(splash, "splashCount"), "0 of 0 tasks");
    EXPECT_EQ(label(splash, "splashPercent"), "0%");
}

} // namespace splash_screen_test
