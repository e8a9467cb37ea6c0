// CValueDistributor: rescaling to the total, moving whole steps between entries, locks, and the
// correction that stops when no entry can move.
#include <gtest/gtest.h>

#include <vector>

#include "brennagardlib/gui/valuedistributor.h"

namespace {

CScrollRange Range(int32_t min, int32_t max, int32_t step) {
    return CScrollRange(CFixedPoint::FromRaw(min), CFixedPoint::FromRaw(max), CFixedPoint::FromRaw(step));
}

std::vector<int32_t> Values(const CValueDistributor& distributor) {
    std::vector<int32_t> values;
    for (int32_t i = 0; i < distributor.GetCount(); ++i)
        values.push_back(distributor.GetEntry(i).value.GetRaw());
    return values;
}

// Three members 0..100 step 1 with total 150: 50 each.
CValueDistributor Three() {
    CValueDistributor distributor;
    for (int32_t i = 0; i < 3; ++i) distributor.AddEntry(Range(0, 100000, 1000));
    distributor.SetTotal(CFixedPoint::FromRaw(150000));
    return distributor;
}

TEST(ValueDistributorTest, AnEmptyStartSharesTheTotalInSteps) {
    EXPECT_EQ(Values(Three()), (std::vector<int32_t>{50000, 50000, 50000}));
}

TEST(ValueDistributorTest, MovesKeepTheTotal) {
    struct SCase {
        const char* what;
        int32_t index;
        int32_t value;
        std::vector<int32_t> expected;
    };
    const std::vector<SCase> cases = {
        {"raise takes a step from each other in turn", 0, 60000, {60000, 45000, 45000}},
        {"a part step is cut off", 0, 52500, {52000, 49000, 49000}},
        {"lower gives a step to each other in turn", 2, 40000, {55000, 55000, 40000}},
        {"the others give only what they have", 0, 100000, {100000, 25000, 25000}},
    };
    for (const SCase& c : cases) {
        CValueDistributor distributor = Three();
        distributor.SetValue(c.index, CFixedPoint::FromRaw(c.value));
        EXPECT_EQ(Values(distributor), c.expected) << c.what;
    }
    // Past what the others hold: the raised entry gets only what they gave.
    CValueDistributor distributor;
    distributor.AddEntry(Range(0, 100000, 1000));
    distributor.AddEntry(Range(0, 20000, 1000));
    distributor.SetTotal(CFixedPoint::FromRaw(60000));
    EXPECT_EQ(Values(distributor), (std::vector<int32_t>{40000, 20000}));
    distributor.SetValue(0, CFixedPoint::FromRaw(90000));
    EXPECT_EQ(Values(distributor), (std::vector<int32_t>{60000, 0}));
}

TEST(ValueDistributorTest, ALockedEntryNeitherMovesNorIsMoved) {
    CValueDistributor distributor = Three();
    distributor.GetEntry(1).locked = true;
    distributor.SetValue(0, CFixedPoint::FromRaw(60000));
    EXPECT_EQ(Values(distributor), (std::vector<int32_t>{60000, 50000, 40000}));
    distributor.SetValue(1, CFixedPoint::FromRaw(70000));
    distributor.SetValue(1, CFixedPoint::FromRaw(10000));
    EXPECT_EQ(Values(distributor), (std::vector<int32_t>{60000, 50000, 40000}));
}

TEST(ValueDistributorTest, TheLastGiverIsPassedOverOnceInTheNextCall) {
    CValueDistributor distributor = Three();
    distributor.SetValue(0, CFixedPoint::FromRaw(51000));
    EXPECT_EQ(distributor.GetLastIndex(), 1);
    // Member 1 gave last: member 2 gives this time (else 52, 48, 50).
    distributor.SetValue(0, CFixedPoint::FromRaw(52000));
    EXPECT_EQ(Values(distributor), (std::vector<int32_t>{52000, 49000, 49000}));
}

TEST(ValueDistributorTest, TheCorrectionStopsWhenNoEntryCanMoveAStep) {
    // The room up to the maximum is no whole number of steps: half a step is left that nothing takes.
    CValueDistributor distributor;
    distributor.AddEntry(Range(0, 10500, 1000));
    distributor.SetTotal(CFixedPoint::FromRaw(20000));
    EXPECT_EQ(Values(distributor), (std::vector<int32_t>{10000}));
    // An entry without a step never moves.
    CValueDistributor stepless;
    stepless.AddEntry(Range(0, 10000, 0));
    stepless.SetTotal(CFixedPoint::FromRaw(5000));
    EXPECT_EQ(Values(stepless), (std::vector<int32_t>{-5}));
}

}  // namespace
