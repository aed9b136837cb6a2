/*
 * Pins down how changes spread through the state nodes: a Pod holds a value that can be set, a
 * Provider computes on read and normally keeps the result, and dependsOn lets an invalidation
 * reach dependents. Signal spies count the announcements and captured counters show how often a
 * computation ran.
 */
#include "base/pod.h"
#include "base/provider.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <stdexcept>

TEST(Pod, TellsWatchersOnlyWhenTheValueChangesAndInvalidationRestoresTheInitialValue)
{
    Pod<QString> locale(QStringLiteral("en"));
    QSignalSpy changes(&locale, &StateNode::changed);

    locale.set(QStringLiteral("en"));
    EXPECT_EQ(changes.count(), 0);

    locale.set(QStringLiteral("fa"));
    EXPECT_EQ(locale.get(), QStringLiteral("fa"));
    EXPECT_EQ(changes.count(), 1);

    // Counts as a change because the value goes from fa back to en.
    locale.invalidate();
    EXPECT_EQ(locale.get(), QStringLiteral("en"));
    EXPECT_EQ(changes.count(), 2);
}

TEST(Provider, ComputesOnceUntilItOrADependencyIsInvalidated)
{
    Pod<int> base(2);
    int computations = 0;
    Provider<int> doubled([&] {
        ++computations;
        return base.get() * 2;
    });
    doubled.dependsOn(base);

    EXPECT_EQ(doubled.get(), 4);
    EXPECT_EQ(doubled.get(), 4);
    EXPECT_EQ(computations, 1);

    base.set(5);
    // Checked before the next get, because that read computes 10 and fills the cache again.
    EXPECT_FALSE(doubled.hasCachedValue());
    EXPECT_EQ(doubled.get(), 10);
    EXPECT_EQ(computations, 2);

    doubled.invalidate();
    EXPECT_EQ(doubled.get(), 10);
    EXPECT_EQ(computations, 3);
}

TEST(Provider, InvalidationTravelsDownAChainAndTellsEachWatcher)
{
    Pod<int> source(1);
    Provider<int> middle([&] { return source.get() + 1; });
    middle.dependsOn(source);
    Provider<int> top([&] { return middle.get() * 10; });
    top.dependsOn(middle);
    EXPECT_EQ(top.get(), 20);

    QSignalSpy middleChanges(&middle, &StateNode::changed);
    QSignalSpy topChanges(&top, &StateNode::changed);
    // One set must reach top through middle and announce each once; the next read then gives (4 +
    // 1) * 10 = 50.
    source.set(4);

    EXPECT_EQ(middleChanges.count(), 1);
    EXPECT_EQ(topChanges.count(), 1);
    EXPECT_EQ(top.get(), 50);
}

TEST(Provider, ACycleOfDependenciesEndsInsteadOfLooping)
{
    Provider<int> first([] { return 1; });
    Provider<int> second([] { return 2; });
    first.dependsOn(second);
    second.dependsOn(first);
    QSignalSpy firstChanges(&first, &StateNode::changed);

    // The links lead from first to second and back to first, so a count of one shows that closing
    // the cycle doesn't announce first again.
    first.invalidate();
    EXPECT_EQ(firstChanges.count(), 1);
}

TEST(Provider, AFailedComputationKeepsNothingSoTheNextReadTriesAgain)
{
    bool fail = true;
    int computations = 0;
    Provider<int> flaky([&] {
        ++computations;
        if (fail)
            throw std::runtime_error("not ready");
        return 7;
    });

    EXPECT_THROW(flaky.get(), std::runtime_error);
    fail = false;
    EXPECT_EQ(flaky.get(), 7);
    EXPECT_EQ(computations, 2);
}

TEST(Provider, WithoutCachingEveryReadSeesTheSourceAsItIsNow)
{
    // A plain int can't announce a change, so the 3 is seen only because nothing was cached.
    int source = 1;
    Provider<int> live([&] { return source; }, Provider<int>::Caching::None);
    EXPECT_EQ(live.get(), 1);
    source = 3;
    EXPECT_EQ(live.get(), 3);
    EXPECT_FALSE(live.hasCachedValue());
}

TEST(Provider, ADestroyedDependentIsSkipped)
{
    Pod<int> source(1);
    {
        Provider<int> shortLived([&] { return source.get(); });
        shortLived.dependsOn(source);
    }
    source.set(2); // must not touch the destroyed provider
    EXPECT_EQ(source.get(), 2);
}
