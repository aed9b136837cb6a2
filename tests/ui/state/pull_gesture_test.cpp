#include "ui/state/pull_gesture.h"

#include <gtest/gtest.h>

TEST(PullGesture, TwoNotchesUpAtTheTopPullAndAnythingElseStartsAgain)
{
    PullGesture gesture;
    EXPECT_FALSE(gesture.wheel(120, true));
    EXPECT_TRUE(gesture.wheel(120, true)) << "the second notch completes the pull";
    EXPECT_FALSE(gesture.wheel(120, true)) << "a new pull starts from nothing";

    EXPECT_FALSE(gesture.wheel(-120, true));
    EXPECT_FALSE(gesture.wheel(120, true)) << "a turn down in between resets";
    EXPECT_FALSE(gesture.wheel(120, false)) << "scrolling up the list is no pull";
    EXPECT_FALSE(gesture.wheel(120, true));
    EXPECT_TRUE(gesture.wheel(130, true));
}

TEST(PullGesture, ADragOfEightyDownFromTheTopPulls)
{
    PullGesture gesture;
    gesture.press(10, true);
    gesture.move(60);
    gesture.move(90);
    EXPECT_TRUE(gesture.release());

    gesture.press(10, true);
    gesture.move(60);
    EXPECT_FALSE(gesture.release()) << "50 is not far enough";

    gesture.press(10, false);
    gesture.move(200);
    EXPECT_FALSE(gesture.release()) << "a drag that starts inside the list scrolls it";
    EXPECT_FALSE(gesture.release()) << "no drag, no pull";
}
