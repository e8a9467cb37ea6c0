// The start and the end of a combat: on-actions, the player's messages, the war's battle record and score.
#include <algorithm>
#include <memory>
#include <string>

#include "brennagardlib/core/random.h"
#include "brennagardlib/script/internationalizedtext.h"
#include "brennagardlib/session/chronicle.h"
#include "brennagardlib/session/messagehandler.h"
#include "brennagardlib/session/messagevalue.h"
#include "source/characters/character.h"
#include "source/characters/eventscope.h"
#include "source/map/modifier.h"
#include "source/map/modifiertype.h"
#include "source/map/province.h"
#include "source/military/battleresult.h"
#include "source/military/combat.h"
#include "source/military/combatside.h"
#include "source/military/diplomaticrelation.h"
#include "source/military/siege.h"
#include "source/military/unit.h"
#include "source/military/war.h"
#include "source/titles/landedtitle.h"
#include "source/world/worldcontext.h"
#include "source/world/worldevents.h"
#include "source/world/worldplayers.h"

namespace {

// The random log's tags of the on-action seeds of the start and of the end.
constexpr int32_t DRAW_ON_ACTION = 5;
constexpr int32_t DRAW_START = 0;
constexpr int32_t DRAW_END = 1;
// A battle is recorded when its two loss ratios, times four, exceed this.
constexpr CFixedPoint SIGNIFICANT_LOSSES = CFixedPoint::FromRaw(100);

CCharacter* LocalPlayer() {
    CCharacter* player = FindLocalPlayerCharacter();
    return player && player->IsValid() ? player : nullptr;
}

// A scope seeded with one draw of the shared generator, dated today. The draw is taken also when no
// on-action list exists, so that every machine draws alike.
CEventScope MakeScope(int32_t detail) {
    CEventScope scope(static_cast<uint32_t>(GetGameRandom(DRAW_ON_ACTION, detail)));
    if (const CWorldContext* world = GetWorldContext()) scope.SetDate(world->GetDate());
    return scope;
}

void Fire(const char* name, CEventScope& scope) {
    if (CWorldEvents* events = GetWorldEvents()) events->Fire(name, scope);
}

void FireForCharacter(const char* name, CCharacter* character, int32_t detail) {
    CEventScope scope = MakeScope(detail);
    scope.SetCharacter(character);
    Fire(name, scope);
}

// "on_battle_won" or "on_battle_lost" for every party of the side (FROM the location), the party's
// values recomputed after, then the commander's own on-action when he is valid.
void FireOutcome(const CCombatSide& side, const CProvince* location, bool won) {
    for (CCharacter* party : side.GetParticipants()) {
        CEventScope scope = MakeScope(DRAW_END);
        scope.SetCharacter(party);
        CEventScope from(scope);
        from.SetProvince(location ? location->GetId() : 0);
        scope.SetFrom(from);
        Fire(won ? "on_battle_won" : "on_battle_lost", scope);
        party->MarkModifiersDirty();
    }
    CCharacter* commander = side.GetCommander();
    if (commander->IsValid())
        FireForCharacter(won ? "on_battle_won_commander" : "on_battle_lost_commander", commander, DRAW_END);
}

// Men of a fixed-point count in whole men / 1000, as the record and the report count them.
int32_t Thousands(CFixedPoint men) { return men.GetRaw() / 1000; }

int32_t SumLosses(const CCombatSide& side) {
    int32_t losses = 0;
    for (int32_t category = 0; category < REGIMENT_CATEGORY_COUNT; ++category)
        losses += Thousands(side.GetMenLost(category));
    return losses;
}

int32_t SumStart(const CCombatSide& side) {
    int32_t men = 0;
    for (int32_t category = 0; category < REGIMENT_CATEGORY_COUNT; ++category)
        men += Thousands(side.GetMenAtStart(category));
    return men;
}

void FillSideResult(const CCombatSide& side, CBattleSideResult& result) {
    for (int32_t category = 0; category < REGIMENT_CATEGORY_COUNT; ++category)
        result.SetStrength(category, Thousands(side.GetMenAtStart(category)));
    result.SetLosses(SumLosses(side));
    CCharacter* commander = side.GetCommander();
    if (commander->IsValid()) result.SetLeader(commander);
    const CListNode<CUnit*>* first = side.GetUnits().GetHead();
    result.SetFirstUnit(first ? first->GetValue() : nullptr);
}

// The war held by the relation of the two characters, or null.
CWar* FindWarBetween(const CCharacter* a, const CCharacter* b) {
    const CDiplomaticRelation* relation = a->GetRelationWith(b);
    return relation ? relation->GetWar() : nullptr;
}

int32_t LeaderValue(const CCharacter* leader, int32_t modifier) {
    return leader->IsValid() ? leader->GetModifierTotal().GetValue(modifier).ToInt() : 0;
}

// The report's keys of one side under OUR or ENEMY.
void AppendSide(CTextParameterList& parameters, const std::string& prefix, const CCombatSide& side) {
    static const char* const CATEGORY_KEYS[REGIMENT_CATEGORY_COUNT] = {"INF", "CAV", "ART"};
    for (int32_t category : {REGIMENT_CAVALRY, REGIMENT_INFANTRY, REGIMENT_ARQUEBUSIERS}) {
        const int32_t start = Thousands(side.GetMenAtStart(category));
        const int32_t lost = Thousands(side.GetMenLost(category));
        const std::string key = prefix + CATEGORY_KEYS[category];
        parameters.Append(key + "START", std::to_string(start));
        parameters.Append(key + "LOST", "-" + std::to_string(lost));
        parameters.Append(key + "END", std::to_string(start - lost));
    }
    const CCharacter* leader = side.GetCommander();
    parameters.Append(prefix + "LEADER", leader->IsValid() ? leader->GetFullName() : std::string());
    parameters.Append(prefix + "FIRE", std::to_string(LeaderValue(leader, MODIFIER_LEADER_FIRE)));
    parameters.Append(prefix + "SHOCK", std::to_string(LeaderValue(leader, MODIFIER_LEADER_SHOCK)));
    parameters.Append(prefix + "MANEUVER", std::to_string(LeaderValue(leader, MODIFIER_LEADER_MANEUVER)));
    parameters.Append(prefix + "SIEGE", std::to_string(LeaderValue(leader, MODIFIER_LEADER_SIEGE)));
}

void PostMessage(const char* type, const CTextParameterList& parameters, const CCharacter* first,
                 const CProvince* location, const CCharacter* second) {
    CMessageHandler* messages = CMessageHandler::GetInstance();
    messages->PostMessage(std::make_unique<CMessageValue>(messages->FindMessageType(type), parameters,
                                                          first->GetId(), location ? location->GetId() : 0,
                                                          second->GetId(), CId()));
}

}  // namespace

// ---- The start ----

void CCombat::OnStart() {
    const int32_t locationId = m_location ? m_location->GetId() : 0;
    for (const CCombatSide* side : {m_attacker.get(), m_defender.get()}) {
        const std::vector<CCharacter*>& parties = side->GetParticipants();
        if (parties.empty() || !parties.front()->IsValid()) continue;
        CEventScope scope = MakeScope(DRAW_START);
        scope.SetProvince(locationId);
        Fire(side->IsAttacker() ? "on_battle_start_attacker" : "on_battle_start_defender", scope);
    }
    for (const CCombatSide* side : {m_attacker.get(), m_defender.get()}) {
        CCharacter* commander = side->GetCommander();
        if (!commander->IsValid()) continue;
        FireForCharacter(
            side->IsAttacker() ? "on_battle_start_attacker_commander" : "on_battle_start_defender_commander",
            commander, DRAW_START);
    }
    if (GetType() == TYPE_LAND_BATTLE && m_location) m_location->SetBattle(weak_from_this());

    CCharacter* player = LocalPlayer();
    if (!player) return;
    const bool attacking = m_attacker->IsParticipant(player);
    const bool defending = m_defender->IsParticipant(player);
    const CCharacter* owner = m_location ? m_location->GetOwner() : GetNullCharacter();
    const bool siege = GetType() == TYPE_SIEGE;
    const bool ownLocation = siege && owner == player;
    if (!attacking && !defending && !ownLocation) return;
    CTextParameterList parameters;
    parameters.Append("MESSENGER", CMessageHandler::LocalizeKey("MESSAGE_HEAD_MARS"));
    parameters.Append("ATTACKER", m_attacker->GetPartyNames());
    parameters.Append("PROV", m_location ? m_location->GetName() : std::string());
    if (siege) {
        parameters.Append("DEFENDER", owner->GetFullName());
        if (attacking) PostMessage("SIEGETHEM", parameters, player, m_location, owner);
        if (ownLocation) PostMessage("SIEGEUS", parameters, player, m_location, owner);
        return;
    }
    parameters.Append("DEFENDER", m_defender->GetPartyNames());
    if (attacking) PostMessage("ATTACKTHEM", parameters, player, m_location, owner);
    if (defending)
        PostMessage("ATTACKUS", parameters, m_attacker->GetParticipants().front(), m_location, player);
}

// ---- The end ----

void CCombat::EndBattle(bool attackerLost) {
    if (m_ended) return;
    m_ended = true;
    if (GetType() == TYPE_SIEGE) return;
    if (m_attacker->GetParticipants().empty() || m_defender->GetParticipants().empty()) return;
    CCharacter* firstAttacker = m_attacker->GetParticipants().front();
    CCharacter* firstDefender = m_defender->GetParticipants().front();
    // Rebels beaten in the field: a rising put down.
    if ((attackerLost ? firstAttacker : firstDefender)->IsRebel())
        CountInChronicle(CChronicle::RISINGS_PUT_DOWN);

    // The record names the war's attacker as its attacker.
    auto record = std::make_unique<CBattleResult>();
    record->SetName(m_location ? m_location->GetName() : std::string());
    record->SetLocation(m_location);
    record->SetResult(!attackerLost);
    FillSideResult(*m_attacker, record->GetAttacker());
    FillSideResult(*m_defender, record->GetDefender());
    CWar* war = FindWarBetween(firstAttacker, firstDefender);
    if (war && !war->GetAttackers().Contains(firstAttacker->GetClan())) record->SwapSides();
    // After the swap the record's result says whether the war's attackers won the battle.
    const bool warAttackersWon = record->GetResult();
    const CFixedPoint ratios = record->GetDefender().GetLossRatio() + record->GetAttacker().GetLossRatio();
    if (war && ratios * CFixedPoint(4) > SIGNIFICANT_LOSSES) war->KeepBattleResult(std::move(record));

    // The score goes to the side of the war that won the battle. (Scored by whether the war's leader
    // fought on the battle's attacking side, a battle lost scored for the loser and one won by a war
    // defender who was attacked for the attackers.)
    if (war && war->HasBothSides()) {
        if (warAttackersWon) {
            war->AddAttackerScore(1);
        } else {
            war->AddDefenderScore(1);
        }
    }

    const CCombatSide& winner = attackerLost ? *m_defender : *m_attacker;
    const CCombatSide& loser = attackerLost ? *m_attacker : *m_defender;
    FireOutcome(winner, m_location, true);
    FireOutcome(loser, m_location, false);

    CCharacter* player = LocalPlayer();
    const bool playerDefends = player && m_defender->IsParticipant(player);
    const bool playerAttacks = player && m_attacker->IsParticipant(player);
    if (!playerDefends && !playerAttacks) return;
    // OUR is the player's own side, ENEMY the other.
    const CCombatSide& ours = playerDefends ? *m_defender : *m_attacker;
    const CCombatSide& theirs = playerDefends ? *m_attacker : *m_defender;
    const bool playerLost = playerDefends ? !attackerLost : attackerLost;
    CTextParameterList parameters;
    parameters.Append("OURPRESTIGE", FormatChangeLine("P", 0, 1));
    parameters.Append("ENEMYPRESTIGE", FormatChangeLine("P", 0, 1));
    parameters.Append("OURTRADITION", FormatChangeLine("T", 0, 1));
    parameters.Append("ENEMYTRADITION", FormatChangeLine("T", 0, 1));
    parameters.Append("OUREXHAUSTION", FormatChangeLine("WE", 0, -1));
    parameters.Append("ENEMYEXHAUSTION", FormatChangeLine("WE", 0, -1));
    AppendSide(parameters, "OUR", ours);
    AppendSide(parameters, "ENEMY", theirs);
    parameters.Append("WINORLOSE", LocalizeKey(playerLost ? "YOU_LOST" : "YOU_WON"));
    parameters.Append("PROV", m_location ? m_location->GetName() : std::string());
    parameters.Append("MESSENGER", CMessageHandler::LocalizeKey("MESSAGE_HEAD_MARS"));
    parameters.Append("NAME", GetName());
    parameters.Append("USLOSS", std::to_string(SumLosses(ours)));
    parameters.Append("THEIRLOST", std::to_string(SumLosses(theirs)));
    parameters.Append("USNUM", std::to_string(SumStart(ours)));
    parameters.Append("THEIRNUM", std::to_string(SumStart(theirs)));
    parameters.Append("OTHER", theirs.GetPartyNames());
    parameters.Append("RESULT", LocalizeKey(playerLost ? "RESULT_LOSS" : "RESULT_WON"));
    parameters.Append("OTHERRESULT", LocalizeKey(playerLost ? "RESULT_WON" : "RESULT_LOSS"));
    PostMessage("LANDBATTLEOVER", parameters, player, m_location, firstDefender);
}

// ---- A siege won ----

void CSiege::OnVictory(bool byAssault) {
    if (!m_location) return;
    const CDate today = GetWorldDate();
    CCharacter* attackingCommander = m_attacker->GetCommander();
    CCharacter* defendingCommander = m_defender->GetCommander();
    const std::vector<CCharacter*> attackers = m_attacker->GetParticipants();
    const bool defenders = !m_defender->GetParticipants().empty();
    // Taken before the transfer: a holder change may end the siege and empty its sides.
    const std::string partyNames = m_attacker->GetPartyNames();
    const int32_t losses = m_attacker->GetLosses();

    // The province goes to the owner of the army the attacking commander leads, else to the first party.
    CCharacter* holder = nullptr;
    if (attackingCommander->IsValid()) {
        const CUnit* led = attackingCommander->GetUnit();
        if (led) holder = led->GetOwner();
    }
    if ((!holder || !holder->IsValid()) && !attackers.empty()) holder = attackers.front();
    CCharacter* previous = m_location->GetOwner();
    CLandedTitle* county = m_location->GetCountyTitle();
    if (holder && holder->IsValid() && county && county->IsValid() && county->GetHolder() != holder) {
        // The score goes to the side of the war the new holder fights on. (Counted by whether the war's
        // leader himself besieged, an ally's siege scored for the enemy.) It is counted before the castle
        // changes hands: a lord who loses his last castle loses his realm with it, and his clan's war
        // may end there.
        CWar* war = previous ? FindWarBetween(holder, previous) : nullptr;
        if (war && war->HasBothSides()) {
            if (war->GetAttackers().Contains(holder->GetClan())) {
                war->AddAttackerScore(3);
            } else {
                war->AddDefenderScore(3);
            }
        }
        // A conquest, not an inheritance: the lord who held the castle lives on, and when it was his last
        // his loss of realm follows (his court is scattered, he is taken in or dies). Handed over as an
        // inheritance, he kept a court in no province, whose every member then died the next day as
        // found nowhere.
        county->SetHolder(holder, false, false, false);
        m_location->SetConquered(today);
        CountInChronicle(CChronicle::CASTLES_TAKEN);
        m_location->RefreshModifiers(today);
    }
    m_location->SetGarrison(CFixedPoint::FromRaw(100));

    // The on-actions: the base scope costs no draw; every other scope one.
    CEventScope base(0u);
    base.SetProvince(m_location->GetId());
    {
        CEventScope winners = MakeScope(DRAW_START);
        winners.SetProvince(m_location->GetId());
        winners.SetFrom(base);
        Fire("on_siege_won", winners);
        if (byAssault) Fire("on_assault_won", winners);
    }
    if (defenders) {
        CEventScope losers = MakeScope(DRAW_START);
        losers.SetProvince(m_location->GetId());
        losers.SetFrom(base);
        Fire("on_siege_lost", losers);
    }
    if (attackingCommander->IsValid())
        FireForCharacter("on_siege_won_commander", attackingCommander, DRAW_START);
    if (defendingCommander->IsValid())
        FireForCharacter("on_siege_lost_commander", defendingCommander, DRAW_START);

    // The report to the local player who besieged or lost the province.
    CCharacter* player = LocalPlayer();
    CCharacter* besieged = GetBesiegedOwner();
    if (!player || !besieged->IsValid() || attackers.empty()) return;
    const bool playerAttacked = std::find(attackers.begin(), attackers.end(), player) != attackers.end();
    const bool playerLost = besieged == player;
    if (!playerAttacked && !playerLost) return;
    CTextParameterList parameters;
    player->FillTextScope(parameters);
    parameters.Append("MESSENGER", CMessageHandler::LocalizeKey("MESSAGE_HEAD_MARS"));
    parameters.Append("PROV", m_location->GetName());
    parameters.Append("TIME", std::to_string(m_total));
    std::string winner;
    parameters.Append("WINNER", GetCharacterFullName(m_location->GetOwner(), winner));
    parameters.Append("REASON", CMessageHandler::LocalizeKey(byAssault ? "SIEGE_ASSAULT" : "SIEGE_DEFEAT"));
    parameters.Append("RESDESC", CMessageHandler::LocalizeKey(byAssault ? "SIEGE_REASON_DESC_KILL"
                                                                        : "SIEGE_REASON_DESC_LIVE"));
    parameters.Append("RESULT", CMessageHandler::LocalizeKey(playerLost ? "RESULT_LOSS" : "RESULT_WON"));
    parameters.Append("NUM", FixedToStringDecimals(CFixedPoint::FromRaw(losses), 0));
    parameters.Append("ATTACKER", partyNames);
    PostMessage("SIEGEOVER", parameters, besieged, m_location, attackers.front());
}
