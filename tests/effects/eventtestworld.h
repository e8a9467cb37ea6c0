// Test support for the event manager: a started world of a few characters and provinces, the effect
// doubles that write to the journal, events read from text, and a host that records the option orders
// and windows the manager asks for; the world's game state says who plays whom and which machine hosts.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "brennagardlib/core/random.h"
#include "source/application/gamestate.h"
#include "source/application/playerinfo.h"
#include "source/characters/eventscope.h"
#include "source/effects/event.h"
#include "source/effects/eventhost.h"
#include "source/effects/eventmanager.h"
#include "source/effects/onactionmanager.h"
#include "tests/characters/demesneworld.h"
#include "tests/effects/effectdoubles.h"
#include "tests/support/scriptmemoryio.h"

namespace eventtest {

// What the manager asked of the host, in order: "order <event> <option> P<recipient>" and
// "window <event> P<recipient> first|other".
class CRecordingHost : public CEventHost {
public:
    void PostOptionOrder(const CEvent& event, const CEventScope& scope, int32_t option) override {
        m_calls.push_back("order " + std::to_string(event.GetNumber()) + " " + std::to_string(option) + " " +
                          effecttest::Who(scope));
    }
    void OpenEventWindow(const CEvent& event, const CEventScope& scope, bool isFirstRecipient) override {
        m_calls.push_back("window " + std::to_string(event.GetNumber()) + " " + effecttest::Who(scope) +
                          (isFirstRecipient ? " first" : " other"));
    }

    std::vector<std::string> m_calls;
};

class EventWorldTest : public demesnetest::DemesneWorldTest {
protected:
    void SetUp() override {
        DemesneWorldTest::SetUp();
        effecttest::Journal().clear();
        m_doubles = std::make_unique<effecttest::CInstalledDoubles>();
        CEventManager::GetInstance()->SetHost(&m_host);
        SetHostMachine(true);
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

    // This machine (0) is the host or another machine.
    void SetHostMachine(bool host) { m_state->SetSessionRole(host, 0); }
    // The player is this machine's primary local player and the remote one another machine's player;
    // the AI plays every other character.
    void SetPlayers(CCharacter* player, CCharacter* remote) {
        CPlayerInfo local("local", 0);
        local.SetPrimaryLocal(true);
        m_state->AddPlayer(local);
        m_state->SetLocalPlayerCharacter(CObjectRef(player));
        m_state->SetController(CObjectRef(player), CONTROLLER_LOCAL_PLAYER);
        if (remote) m_state->SetController(CObjectRef(remote), CONTROLLER_REMOTE_PLAYER);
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
