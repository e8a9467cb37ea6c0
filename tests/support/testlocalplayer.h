// A player context for tests whose only player is one given character, installed while it lives.
#pragma once

#include <cstdlib>
#include <string>

#include "source/characters/playercontext.h"

class CTestLocalPlayer : public CPlayerContext {
public:
    explicit CTestLocalPlayer(CCharacter* player) : m_player(player) { SetPlayerContext(this); }
    ~CTestLocalPlayer() override { SetPlayerContext(nullptr); }
    // Nothing here asks the players for their character manager.
    CCharacterManager& GetCharacterManager() override { std::abort(); }
    bool HasHumanController(const CCharacter* character) const override { return character == m_player; }
    void RemoveHumanStatus(CCharacter*) override {}
    void TransferPlayer(CCharacter*, CCharacter*) override {}
    CCharacter* GetLocalPlayerCharacter() const override { return m_player; }
    std::string GetPlayerNameOf(const CCharacter*) const override { return "player"; }

private:
    CCharacter* m_player;
};
