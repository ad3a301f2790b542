// The rule that gives a poor network link up, run without a link over requests lost at every nth or
// at random (seeded, so each run is the same every time), counting requests rather than time. The
// time a run would take on the device is worked out from the idle poll's pace and the link's own
// time limits: each failure costs the receive time-out, and each reopen the pause before it.

#include "link/DeviceLink.h"
#include "link/ReopenBudget.h"
#include "tests/core/CaseNames.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <random>

namespace {

using casenames::PrintTo;

// The device's idle poll: about 270,000 requests an hour.
constexpr std::int64_t PollsPerHour = 270000;
constexpr double PollMs = 3600000.0 / PollsPerHour;

// A run of the rule: the requests it took, the failures among them, and whether the link was given
// up at the last one.
struct RuleRun
{
    std::int64_t requests = 0;
    int failures = 0;
    bool givenUp = false;

    double Seconds() const
    {
        const DeviceIoLimits limits;
        const double answeredMs = double(requests - failures) * PollMs;
        const int reopens = givenUp ? failures - 1 : failures;
        return (answeredMs + failures * limits.m_nNetRecvTimeoutMs + reopens * limits.m_nNetReconnectPauseMs) / 1000;
    }
};

// Runs the rule over at most limit requests, request n lost when lost(n) says so.
RuleRun RunRule(const std::function<bool(std::int64_t)>& lost, std::int64_t limit)
{
    CReopenBudget budget;
    RuleRun run;
    while (run.requests < limit)
    {
        ++run.requests;
        if (!lost(run.requests))
        {
            budget.OnAnswered();
            continue;
        }
        ++run.failures;
        if (!budget.TakeFailure())
        {
            run.givenUp = true;
            break;
        }
    }
    return run;
}

// Loses each request with a chance of one in oneIn, as the simulated device does.
RuleRun RunAtRandom(int oneIn, unsigned seed, std::int64_t limit)
{
    std::mt19937 random(seed);
    return RunRule([&](std::int64_t) { return random() % unsigned(oneIn) == 0; }, limit);
}

// A device that loses every nth request is given up within the time the user would wait, however
// many of the requests between it answers.
struct PeriodicCase
{
    const char* name;
    int nth;
    double secondsAtMost;
};

class ReopenBudgetPeriodicTest : public ::testing::TestWithParam<PeriodicCase>
{
};

TEST_P(ReopenBudgetPeriodicTest, LinkIsGivenUpWithinItsTime)
{
    const PeriodicCase& c = GetParam();
    const RuleRun run = RunRule([&](std::int64_t n) { return n % c.nth == 0; }, 1000000);
    ASSERT_TRUE(run.givenUp);
    EXPECT_EQ(run.failures, NetQuickReopenLimit + 1);
    EXPECT_LE(run.Seconds(), c.secondsAtMost) << run.requests << " requests";
}

INSTANTIATE_TEST_SUITE_P(Losses, ReopenBudgetPeriodicTest,
                         ::testing::Values(PeriodicCase{"EveryRequest", 1, 16},
                                           PeriodicCase{"EveryFifth", 5, 30},
                                           PeriodicCase{"Every120th", 120, 30},
                                           PeriodicCase{"Every128th", 128, 30}),
                         casenames::CaseName());

// A device that loses every nth request, one in 129 or more rarely, answers a window's worth
// between five losses, so the reopen before them counts no more: each loss is mended in place for
// as long as the link runs, here eight hours of the idle poll.
struct KeptCase
{
    const char* name;
    int nth;
};

class ReopenBudgetKeptTest : public ::testing::TestWithParam<KeptCase>
{
};

TEST_P(ReopenBudgetKeptTest, LinkIsNeverGivenUp)
{
    const KeptCase& c = GetParam();
    constexpr std::int64_t requests = 8 * PollsPerHour;
    const RuleRun run = RunRule([&](std::int64_t n) { return n % c.nth == 0; }, requests);
    EXPECT_FALSE(run.givenUp) << "at failure " << run.failures << ", request " << run.requests;
}

INSTANTIATE_TEST_SUITE_P(Losses, ReopenBudgetKeptTest,
                         ::testing::Values(KeptCase{"Every129th", 129}, KeptCase{"Every1000th", 1000}),
                         casenames::CaseName());

// A device that loses one request in 1,000 at random keeps its link for over an hour of the idle
// poll in most runs, so the median run is longer than that.
TEST(ReopenBudgetTest, OneLossIn1000KeepsTheMedianRunOverAnHour)
{
    constexpr int runs = 21;
    int givenUp = 0;
    for (unsigned seed = 1; seed <= runs; ++seed)
        givenUp += RunAtRandom(1000, seed, PollsPerHour).givenUp ? 1 : 0;
    EXPECT_LT(givenUp, runs / 2 + 1);
}

// One in 2,000 keeps the link for eight hours of the idle poll in nine runs of ten at least.
TEST(ReopenBudgetTest, OneLossIn2000KeepsTheLinkForEightHours)
{
    constexpr int runs = 10;
    int givenUp = 0;
    for (unsigned seed = 1; seed <= runs; ++seed)
        givenUp += RunAtRandom(2000, seed, 8 * PollsPerHour).givenUp ? 1 : 0;
    EXPECT_LE(givenUp, 1);
}

// Reopens long past count no more: a link that failed as often as it may answers a window's worth
// of requests and may be reopened again, while one that answered a request fewer may not.
TEST(ReopenBudgetTest, ReopensOutsideTheWindowCountNoMore)
{
    for (const int answered : {NetReopenWindow - 1, NetReopenWindow})
    {
        CReopenBudget budget;
        for (int failure = 0; failure < NetQuickReopenLimit; ++failure)
            ASSERT_TRUE(budget.TakeFailure());
        for (int i = 0; i < answered; ++i)
            budget.OnAnswered();
        EXPECT_EQ(budget.TakeFailure(), answered == NetReopenWindow) << answered << " answered";
    }
}

} // namespace
