#include <gtest/gtest.h>

#include <string>

#include "platform/render/RenderQuality.h"

namespace {

using namespace Platform;

// Feeds `frames` frames of `interval` seconds each from `start`; answers the clock after the last one.
double Feed(QualityGovernor& g, double start, int frames, double interval, int* changes = nullptr) {
    double now = start;
    for (int i = 0; i < frames; ++i) {
        now += interval;
        if (g.OnFrame(now, interval) && changes) ++*changes;
    }
    return now;
}

TEST(RenderQualityTest, TierNamesReadBackAndNothingElseIsATier) {
    for (QualityTier t : {QualityTier::Low, QualityTier::Medium, QualityTier::High}) {
        SCOPED_TRACE(QualityTierName(t));
        EXPECT_EQ(ParseQualityTier(QualityTierName(t)), t);
    }
    for (const char* text : {"", "auto", "High", "ultra", "low "}) EXPECT_FALSE(ParseQualityTier(text)) << text;
}

TEST(RenderQualityTest, EachLowerTierSpendsNoMoreOnAnySetting) {
    const QualitySettings tiers[] = {SettingsOf(QualityTier::High), SettingsOf(QualityTier::Medium),
                                     SettingsOf(QualityTier::Low)};
    for (int i = 1; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_LE(tiers[i].samples, tiers[i - 1].samples);
        EXPECT_LE(tiers[i].shadowMapSize, tiers[i - 1].shadowMapSize);
        EXPECT_LE(tiers[i].waterCells, tiers[i - 1].waterCells);
        EXPECT_LE(tiers[i].bufferScale, tiers[i - 1].bufferScale);
        EXPECT_NE(tiers[i], tiers[i - 1]);
    }
    EXPECT_EQ(tiers[0].samples, 4);
    EXPECT_EQ(tiers[0].bufferScale, 1.0f);
    EXPECT_GE(tiers[2].bufferScale, 0.5f);  // text stays readable
}

TEST(RenderQualityTest, SlowFramesAfterTheStartDropOneTierAtATimeDownToLow) {
    QualityGovernor g;
    EXPECT_TRUE(g.automatic());
    EXPECT_EQ(g.tier(), QualityTier::High);
    const double slow = 0.1;  // 10 frames a second
    int changes = 0;
    // The first seconds load and compile: however slow, they are not judged.
    double now = Feed(g, 0.0, 19, slow, &changes);
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(g.tier(), QualityTier::High);
    now = Feed(g, now, 20, slow, &changes);  // a window of a second and a half, then settling
    EXPECT_EQ(g.tier(), QualityTier::Medium);
    EXPECT_EQ(changes, 1);
    EXPECT_NEAR(g.lastMedian(), slow, 1e-9);
    // The new tier settles before it is judged, then drops again; low is the floor.
    now = Feed(g, now, 10 * QualityGovernor::kWindowFrames, slow, &changes);
    EXPECT_EQ(g.tier(), QualityTier::Low);
    EXPECT_EQ(changes, 2);
}

TEST(RenderQualityTest, AVerySlowMachineIsJudgedByTimeNotByAFullWindowOfFrames) {
    QualityGovernor g;
    const double crawl = 0.125;  // 8 frames a second: 60 frames would take 7.5 s
    double now = Feed(g, 0.0, 17, crawl);  // the start-up
    ASSERT_EQ(g.tier(), QualityTier::High);
    const double judged = now;
    int changes = 0;
    while (changes == 0 && now - judged < 10.0) now = Feed(g, now, 1, crawl, &changes);
    EXPECT_EQ(g.tier(), QualityTier::Medium);
    EXPECT_LE(now - judged, QualityGovernor::kWindowSeconds + 2 * crawl);
    // A pause of a few long frames alone is not a window.
    QualityGovernor h;
    Feed(h, 0.0, 200, 1.0 / 60.0);
    Feed(h, 10.0, QualityGovernor::kMinWindowFrames - 1, 1.0);
    EXPECT_EQ(h.tier(), QualityTier::High);
}

TEST(RenderQualityTest, AFastMachineKeepsHighAndASlowWindowWithFastSpellsIsJudgedByItsMedian) {
    QualityGovernor g;
    double now = Feed(g, 0.0, 2000, 1.0 / 60.0);
    EXPECT_EQ(g.tier(), QualityTier::High);
    // Stutters (a third of the frames, a tenth of a second each) do not make a slow machine.
    for (int i = 0; i < 10 * QualityGovernor::kWindowFrames; ++i) {
        const double interval = i % 3 == 0 ? 0.1 : 1.0 / 60.0;
        now += interval;
        g.OnFrame(now, interval);
    }
    EXPECT_EQ(g.tier(), QualityTier::High);
    // Just above the limit is slow, just below is not.
    QualityGovernor edge;
    Feed(edge, 0.0, 2000, QualityGovernor::kSlowFrame * 0.98);
    EXPECT_EQ(edge.tier(), QualityTier::High);
    Feed(edge, 100.0, 70, QualityGovernor::kSlowFrame * 1.02);
    EXPECT_EQ(edge.tier(), QualityTier::Medium);
}

TEST(RenderQualityTest, ADroppedTierIsNeverTakenAgainSoTheChoiceDoesNotFlipFlop) {
    QualityGovernor g;
    double now = Feed(g, 0.0, 85, 0.05);  // start-up, then one window and a little
    ASSERT_EQ(g.tier(), QualityTier::Medium) << "one window of slow frames, one drop";
    // The lower tier draws fast: it stays, however long.
    now = Feed(g, now, 5000, 1.0 / 60.0);
    EXPECT_EQ(g.tier(), QualityTier::Medium);
}

TEST(RenderQualityTest, AForcedTierIgnoresFrameTimesAndNonsenseIntervalsAreNotFrames) {
    for (QualityTier t : {QualityTier::Low, QualityTier::Medium, QualityTier::High}) {
        SCOPED_TRACE(QualityTierName(t));
        QualityGovernor g(t);
        EXPECT_FALSE(g.automatic());
        int changes = 0;
        Feed(g, 0.0, 1000, 0.2, &changes);
        EXPECT_EQ(changes, 0);
        EXPECT_EQ(g.tier(), t);
    }
    QualityGovernor g;
    for (double bad : {0.0, -1.0}) Feed(g, 10.0, 1000, bad);
    EXPECT_EQ(g.tier(), QualityTier::High);
}

}  // namespace
