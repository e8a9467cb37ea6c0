// A host of the in-game screen for tests: every query answers a plain game (single player, the host, not
// at war, not over), every order does nothing; tests override what they watch.
#pragma once

#include <string>

#include "source/ingame/gameidler.h"

class CStubIdlerHost : public CGameIdlerHost {
public:
    void ExecuteCommands() override {}
    void UpdateClock(float) override {}
    void RunAIQueue(double) override {}
    void PostPauseGame(const std::string&, bool, bool) override {}
    void PostDecreaseSpeed() override {}
    void PostAutosave() override {}
    bool IsHost() const override { return true; }
    std::string GetLocalPlayerName() const override { return "Kenji"; }
    CCharacter* GetPlayerCharacter() const override { return nullptr; }
    bool IsPlayerAtWar() const override { return false; }
    bool HasPlayerDied() const override { return false; }
    int32_t GetMonth() const override { return 1; }
    int32_t GetYear() const override { return 1570; }
    bool HasRunOut() const override { return false; }
    bool IsPastEnd() const override { return false; }
    bool IsEnded() const override { return false; }
    void SetEnded() override {}
    int32_t GetAutosaveSetting() const override { return 0; }
    bool IsMusicAudible() const override { return false; }
    void RenderFrame() override {}
    void ApplyMapMode(int32_t) override {}
    void LeaveToFrontEnd(bool) override {}
    void Quit(int32_t) override {}
    void SaveSettings() override {}
    bool IsLiveSelectable(const CSelectable*) const override { return true; }
};
