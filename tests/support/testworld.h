// A world without the game state for the world layer's tests: a character manager, the world's flags and
// wars, and the one fake of the world services that serves them, installed while it lives.
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "brennagardlib/core/persistentlist.h"
#include "source/characters/charactermanager.h"
#include "source/titles/landedtitle.h"
#include "source/titles/titledatabase.h"
#include "tests/support/testworldservices.h"

class CTestWorld {
public:
    CTestWorld() {
        m_services.m_characterManager = &m_characters;
        m_services.m_flags = &m_flags;
        m_services.m_keepWars = true;
        CPersistentList::SetCurrentDateProvider(&GetWorldDate);
    }
    // A title must not keep a holder who goes with this world.
    ~CTestWorld() {
        if (!GetTitleDatabase()) return;
        for (CLandedTitle* title : GetTitleDatabase()->GetLandedTitles()) {
            CCharacter* holder = title->GetHolder();
            if (holder->IsValid() && m_characters.Holds(holder)) title->Reset();
        }
    }
    CTestWorld(const CTestWorld&) = delete;
    CTestWorld& operator=(const CTestWorld&) = delete;

    // What the world layer's tests ask of a world, under the names the game state gives them.
    CCharacterManager& GetCharacterManager() { return m_characters; }
    CDate GetDate() const { return m_services.m_context.GetDate(); }
    void SetDate(CDate date) { m_services.m_context.SetDate(date); }
    void SetLandProvinceCount(int32_t count) { m_services.m_context.SetLandProvinceCount(count); }
    bool IsGameStarted() const { return m_services.m_context.IsGameStarted(); }
    void SetGameStarted(bool started) { m_services.m_context.SetGameStarted(started); }
    bool IsRealmRebuildEnabled() const { return m_services.IsRealmRebuildEnabled(); }
    void SetRealmRebuildEnabled(bool enabled) { m_services.SetRealmRebuildEnabled(enabled); }
    void SetProvinces(const std::vector<CProvince*>& provinces) { m_services.SetProvinces(provinces); }
    const CList<CWar*>& GetWars() const { return *m_services.GetWarList(); }
    CWar* AddWar(std::unique_ptr<CWar> war) { return m_services.AddWar(std::move(war)); }
    CPersistentList& GetFlags() { return m_flags; }
    CTestWorldServices& GetServices() { return m_services; }

private:
    // The services go first, then the flags, then the characters.
    CCharacterManager m_characters;
    CPersistentList m_flags;
    CTestWorldServices m_services;
};
