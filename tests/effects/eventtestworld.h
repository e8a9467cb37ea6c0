// Test support for the event manager: a started world of a few characters and provinces, the effect
// doubles that write to the journal, events read from text, and a host that records what the manager
// asks of the session and the interface.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "brennagardlib/core/random.h"
#include "source/effects/event.h"
#include "source/effects/eventhost.h"
#include "source/effects/eventmanager.h"
#include "source/effects/eventscope.h"
#include "source/effects/onactionmanager.h"
#include "tests/characters/demesneworld.h"
#include "tests/effects/effectdoubles.h"
#include "tests/support/scriptmemoryio.h"

namespace eventtest {

// What the manager asked of the host, in order: "order <event> <option> P<recipient>" and
// "window <event> P<recipient> first|other".
class CRecordingHost : public CEventHost {
public:
    bool IsHost() const override { return m_host; }
    bool IsAIControlled(const CCharacter* character) const override {
        return character != m_player && character != m_remotePlayer;
    }
    bool IsLocalPrimaryPlayer(const CCharacter* character) const override { return character == m_player; }
    void PostOptionOrder(const CEvent& event, const CEventScope& scope, int32_t option) override {
        m_calls.push_back("order " + std::to_string(event.GetNumber()) + " " + std::to_string(option) + " " +
                          effecttest::Who(scope));
    }
    void OpenEventWindow(const CEvent& event, const CEventScope& scope, bool isFirstRecipient) override {
        m_calls.push_back("window " + std::to_string(event.GetNumber()) + " " + effecttest::Who(scope) +
                          (isFirstRecipient ? " first" : " other"));
    }

    bool m_host = true;
    const CCharacter* m_player = nullptr;
    const CCharacter* m_remotePlayer = nullptr;
    std::vector<std::string> m_calls;
};

class EventWorldTest : public demesnetest::DemesneWorldTest {
protected:
    void SetUp() override {
        DemesneWorldTest::SetUp();
        effecttest::Journal().clear();
        m_doubles = std::make_unique<effecttest::CInstalledDoubles>();
        CEventManager::GetInstance()->SetHost(&m_host);
        SetGameRandomSeed(1234);
    }
    void TearDown() override {
        CEventManager::DestroyInstance();
        COnActionManager::DestroyInstance();
        CEventManager::SetStatisticsEnabled(false);
        CEventManager::ClearStatistics();
        m_doubles.reset();
        DemesneWorldTest::TearDown();
    }

    // Reads the text as an event file into the manager.
    void LoadEvents(const std::string& text) { CEventManager::GetInstance()->ReadFile(*TextParser(text)); }
    // A scope of the character on the world's date, seeded with the seed.
    CEventScope ScopeOf(CCharacter* character, uint32_t seed = 5) const {
        CEventScope scope(seed);
        scope.SetDate(m_state->GetDate());
        scope.SetCharacter(character);
        return scope;
    }

    CRecordingHost m_host;
    std::unique_ptr<effecttest::CInstalledDoubles> m_doubles;
};

}  // namespace eventtest
