// CLandBattle: the land battle's sides, start and the end of a battle that lost a side.
#include "source/military/landbattle.h"

#include "source/map/province.h"
#include "source/military/battleside.h"

CLandBattle::CLandBattle() = default;

CLandBattle::~CLandBattle() = default;

void CLandBattle::Init() {
    m_attacker = std::make_unique<CBattleSide>(this, weak_from_this(), true);
    m_defender = std::make_unique<CBattleSide>(this, weak_from_this(), false);
}

int CLandBattle::GetKeyword() const { return TOKEN_LAND_COMBAT; }

CBattleSide* CLandBattle::GetAttackerSide() const { return static_cast<CBattleSide*>(m_attacker.get()); }

CBattleSide* CLandBattle::GetDefenderSide() const { return static_cast<CBattleSide*>(m_defender.get()); }

void CLandBattle::OnStart() {
    GetAttackerSide()->Deploy(*GetDefenderSide());
    GetDefenderSide()->Deploy(*GetAttackerSide());
    if (m_location) m_location->SetBattle(weak_from_this());
    CCombat::OnStart();
}

bool CLandBattle::DailyUpdate() {
    // A side without armies ends the battle before anything else happens that day (also a battle read
    // from a save whose armies were all unknown). The day's fighting comes with the battle rules.
    return m_attacker->GetUnitCount() == 0 || m_defender->GetUnitCount() == 0;
}
