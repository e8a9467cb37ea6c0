// Test support for the game clock and the daily update: a platform clock the test drives, a recorder of
// the commands the game state posts, a frame runner that counts frames, and AI holders that take time.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "brennagardlib/core/random.h"
#include "brennagardlib/core/system.h"
#include "brennagardlib/session/order.h"
#include "source/interactions/characterai.h"
#include "tests/support/gameworld.h"
#include "tests/support/recordinglogsink.h"
#include "tests/support/testclock.h"

namespace timetest {

// The time of the test clock and how much every reading of it advances it (tests/support/testclock.h).
using testclock::CTestClock;
using testclock::CTestClockSystem;
using testclock::g_now;
using testclock::g_stepPerRead;
// The commands posted by the game state, oldest first.
inline std::vector<std::unique_ptr<CCommand>> g_posted;
// Frames run from inside a daily update, and what each one does besides counting.
inline int g_frames = 0;
inline std::function<void()> g_onFrame;

// An AI holder that counts its steps and takes `seconds` of the test clock each.
class CTimedAI : public CCharacterAI {
public:
    CTimedAI(CCharacter* owner, double seconds, std::vector<CTimedAI*>* log = nullptr)
        : CCharacterAI(owner), m_seconds(seconds), m_log(log) {}
    // Each slice takes m_seconds; a step has m_slices slices.
    bool UpdateSlice() override {
        ++m_runs;
        g_now += m_seconds;
        if (m_log) m_log->push_back(this);
        if (++m_sliceOfStep < m_slices) return true;
        m_sliceOfStep = 0;
        return false;
    }
    double m_seconds;
    std::vector<CTimedAI*>* m_log;
    int m_runs = 0;
    int m_slices = 1;
    int m_sliceOfStep = 0;
};

// Keyword ids of the posted commands, in order.
inline std::vector<int32_t> PostedTypes() {
    std::vector<int32_t> types;
    for (const auto& command : g_posted) types.push_back(command->GetType());
    return types;
}

// A world (GameWorldTest) with the test clock, the recorder and the counting frame runner installed, the
// shared generator seeded, this machine the host (machine id 1) and smoothing on.
class TimeTest : public gametest::GameWorldTest {
protected:
    void SetUp() override {
        GameWorldTest::SetUp();
        g_now = 100.0;
        g_stepPerRead = 0.0;
        g_posted.clear();
        g_frames = 0;
        g_onFrame = nullptr;
        CSystem::SetInstance(new CTestClockSystem);
        CGameState::SetCommandPoster([](CCommand* command) { g_posted.emplace_back(command); });
        CGameState::SetFrameRunner([] {
            ++g_frames;
            if (g_onFrame) g_onFrame();
        });
        CGameState::SetSmoothingEnabled(true);
        SetGameRandomSeed(12345);
        SetGameRandomCount(0);
        ResetGameRandom();
        m_state->SetSessionRole(true, 1);
        m_state->StoreRandomCheckValues();
    }

    void TearDown() override {
        CGameState::SetCommandPoster(nullptr);
        CGameState::SetFrameRunner(nullptr);
        CGameState::SetSmoothingEnabled(true);
        CGameState::SetParallelThreadCount(0);
        GameWorldTest::TearDown();
        CSystem::ReleaseInstance();
        g_posted.clear();
        g_onFrame = nullptr;
    }

    // The text of the logged lines of the category, in order.
    std::vector<std::string> LinesOf(uint32_t category) const { return TextsOfCategory(m_log, category); }
};

}  // namespace timetest
