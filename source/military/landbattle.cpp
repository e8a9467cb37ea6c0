// CLandBattle: the land battle's sides and start; its day is in landbattleday.cpp.
#include "source/military/landbattle.h"

#include "source/map/province.h"
#include "source/military/battleside.h"

CLandBattle::CLandBattle() = default;

CLandBattle::~CLandBattle() = default;

void CLandBattle::Init() {
    // The sides are made here and not in the constructor because weak_from_this() stays empty
    // until a shared_ptr owns the battle.
    m_attacker = std::make_unique<CBattleSide>(this, weak_from_this(), true);
    m_defender = std::make_unique<CBattleSide>(this, weak_from_this(), false);
}

int CLandBattle::GetKeyword() const { return TOKEN_LAND_COMBAT; }

// The unchecked downcast relies on Init having stored a CBattleSide; before Init the result is
// null.
CBattleSide* CLandBattle::GetAttackerSide() const { return static_cast<CBattleSide*>(m_attacker.get()); }

CBattleSide* CLandBattle::GetDefenderSide() const { return static_cast<CBattleSide*>(m_defender.get()); }

void CLandBattle::OnStart() {
    // Init must have run before this, since both side pointers are dereferenced here.
    GetAttackerSide()->Deploy(*GetDefenderSide());
    GetDefenderSide()->Deploy(*GetAttackerSide());
    if (m_location) m_location->SetBattle(weak_from_this());
    CCombat::OnStart();
}
