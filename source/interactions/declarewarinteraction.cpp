// CDeclareWarInteraction: the test, the honour cost and the start of a war between two clans.
#include "source/interactions/declarewarinteraction.h"

#include <memory>

#include "brennagardlib/core/list.h"
#include "brennagardlib/core/luadefines.h"
#include "brennagardlib/core/soundsystem.h"
#include "brennagardlib/core/stringutils.h"
#include "brennagardlib/script/keywords.h"
#include "brennagardlib/session/chronicle.h"
#include "source/characters/character.h"
#include "source/characters/demesne.h"
#include "source/characters/localisedtext.h"
#include "source/interactions/interactionevents.h"
#include "source/map/province.h"
#include "source/military/diplomaticrelation.h"
#include "source/military/unit.h"
#include "source/military/war.h"
#include "source/titles/landedtitle.h"
#include "source/world/worldcontext.h"
#include "source/world/worldlists.h"
#include "source/world/worldplayers.h"

namespace {

// DECLARE_WAR_INTERACTION of the cost table.
constexpr int DECLARE_WAR_ROW = 11;

// The hostage the relation keeps for the clan, when he is living and still held by that clan.
bool HoldsLivingHostage(const CDiplomaticRelation& relation, const CLandedTitle* clan) {
    const CCharacter* hostage = relation.GetHostage(clan);
    // A hostage named by the relation counts only while he lives and this clan is the one holding
    // him; a dead man or one held elsewhere adds no cost.
    return IsValidCharacter(hostage) && hostage->IsLiving() && hostage->GetHostageAt() == clan;
}

bool OwnedByClan(const CProvince* province, const CLandedTitle* clan) {
    // Null counts as land not owned by the clan, so a failed province lookup can be passed
    // straight in.
    if (!province) return false;
    const CCharacter* owner = province->GetOwner();
    return IsValidCharacter(owner) && owner->GetClan() == clan;
}

// Whether an army of the character stands on, or marches through, land of the clan.
bool HasTroopsOnLandOf(const CCharacter& character, const CLandedTitle* clan) {
    for (const CUnit* unit : character.GetDemesne().GetUnits()) {
        if (OwnedByClan(unit->GetLocation(), clan)) return true;
        // A standing unit is judged by its location alone. For a moving one the provinces of its
        // path count too, so troops merely bound for the clan's land already match.
        if (!unit->IsMoving()) continue;
        for (int32_t id : unit->GetPath()) {
            if (OwnedByClan(FindWorldProvince(id), clan)) return true;
        }
    }
    return false;
}

}  // namespace

CDeclareWarInteraction::CDeclareWarInteraction(CCharacter* actor, CCharacter* recipient)
    : CCharacterInteraction(actor, recipient) {}

int CDeclareWarInteraction::GetType() const { return TOKEN_DECLARE_WAR_INTERACTION; }

int CDeclareWarInteraction::GetCostIndex() const { return DECLARE_WAR_ROW; }

bool CDeclareWarInteraction::IsShown() const {
    const CCharacter* actor = GetActor();
    return !GetRecipient()->GetRelationWith(actor)->HasWar();
}

bool CDeclareWarInteraction::IsPossibleForClass(bool /*flag*/) const {
    const CCharacter* actor = GetActor();
    const CCharacter* recipient = GetRecipient();
    // The clans are compared, not the two characters, so members of one clan cannot start a war
    // with each other this way.
    return actor->GetClan() != recipient->GetClan() && !actor->IsRebel() && !recipient->IsRebel();
}

void CDeclareWarInteraction::CalcHonorCost(CFixedPoint& value, std::string* text) const {
    CalcWarHonorCost(value, text, false);
}

void CDeclareWarInteraction::CalcWarHonorCost(CFixedPoint& value, std::string* text, bool skipTroops) const {
    using namespace NDefines::NDiplomacy;
    const CCharacter* actor = GetActor();
    const CCharacter* recipient = GetRecipient();
    // The base goes first so that its cost and its text lines precede the war's own terms. With an
    // invalid party that base cost is all the caller gets.
    CCharacterInteraction::CalcHonorCost(value, text);
    if (!IsValidCharacter(actor) || !IsValidCharacter(recipient)) return;
    const CLandedTitle* attacker = actor->GetClan();
    const CLandedTitle* defender = recipient->GetClan();
    const CDiplomaticRelation* relation = attacker->GetRelationWith(defender);

    const CFixedPoint truce = relation->HasTruce() ? BREAK_TRUCE_HONOR_COST : CFixedPoint();
    // The same check is asked once for each side: here the attacker holds the hostage, in the next
    // term the defender does. Both terms can apply at once.
    const CFixedPoint kill =
        HoldsLivingHostage(*relation, attacker) ? KILL_HOSTAGE_HONOR_COST : CFixedPoint();
    const CFixedPoint held =
        HoldsLivingHostage(*relation, defender) ? ATTACK_WHEN_OTHER_HAS_HOSTAGE_HONOR_COST : CFixedPoint();
    // skipTroops is tested first, so the search through units and their paths is not run at all
    // and the term stays zero.
    const CFixedPoint troops =
        !skipTroops && HasTroopsOnLandOf(*actor, defender) ? HOSTILE_TROOPS_HONOR_COST : CFixedPoint();

    // The realms' sizes in provinces, vassals included; the comparisons stay in whole numbers.
    const int64_t a = actor->GetDemesne().CountProvinces(true);
    const int64_t b = recipient->GetDemesne().CountProvinces(true);
    CFixedPoint size;
    const char* sizeKey = nullptr;
    // The harsher test of each pair must come first, because its cases pass the milder one too.
    // Against b = 10, a = 4 is much bigger game (8 < 10), a = 7 bigger (875 < 1000), a = 8 to 13
    // gives no term, a = 14 is smaller (1050 > 1000) and a = 41 much smaller (41 > 40). At exactly
    // a = 40 the milder term still applies. A recipient without provinces counts as much smaller
    // once the actor has one; two empty realms give no term.
    if (2 * a < b) {
        size = ATTACKING_MUCH_BIGGER_HONOR;
        sizeKey = "ATTACKING_MUCH_BIGGER_HONOR";
    } else if (125 * a < 100 * b) {
        size = ATTACKING_BIGGER_HONOR;
        sizeKey = "ATTACKING_BIGGER_HONOR";
    } else if (a > 4 * b) {
        size = ATTACKING_MUCH_SMALLER_HONOR;
        sizeKey = "ATTACKING_MUCH_SMALLER_HONOR";
    } else if (75 * a > 100 * b) {
        size = ATTACKING_SMALLER_HONOR;
        sizeKey = "ATTACKING_SMALLER_HONOR";
    }
    // The sum is added to the value the caller passed in, with or without a text, and the lines
    // below use the same terms, so cost and text agree.
    value = value + truce + kill + held + troops + size;
    if (!text) return;
    const struct {
        CFixedPoint term;
        const char* key;
    } lines[] = {
        {truce, "TRUCE_HONOR_COST"},
        {kill, "KILL_HOSTAGE_HONOR_COST"},
        {held, "ATTACK_WHEN_OTHER_HAS_HOSTAGE_HONOR_COST"},
        {troops, "ATTACK_WHEN_HOSTILE_TROOPS_HONOR_COST"},
        {size, sizeKey},
    };
    for (const auto& line : lines) {
        // A term that did not apply is zero and gets no line. sizeKey stays null when the realms
        // are close in size, hence the check on the key.
        if (line.term == CFixedPoint() || !line.key) continue;
        *text += "\n   " + MakeFromKeyWith1(line.key, "COST", FormatColouredSignedFixed(line.term, 2, false));
    }
}

void CDeclareWarInteraction::OnAccept(CTextParameterList& /*parameters*/) {
    CountInChronicle(CChronicle::WARS_DECLARED);
    CCharacter* actor = GetActor();
    CCharacter* recipient = GetRecipient();
    CWorldLists* lists = GetWorldLists();
    if (!lists || !IsValidCharacter(actor) || !IsValidCharacter(recipient)) return;
    // The world's lists take ownership of the war; the pointer returned is only borrowed to fill
    // it in, and null ends the declaration here.
    CWar* war = lists->AddWar(std::make_unique<CWar>());
    if (!war) return;
    war->AddAttacker(actor->GetClan(), true);
    war->AddDefender(recipient->GetClan(), true);
    const CDate today = GetWorldDate();
    war->SetStartDate(today);
    war->SetActionDate(today);
    // The name is generated once both sides and the dates are set.
    war->GenerateName();
    recipient->AddOpinionModifier(actor, "declared_war");

    // The sound is the local machine's alone; the on-action changes the world, so it fires on every
    // machine alike whenever a player holds the recipient.
    const CCharacter* local = FindLocalPlayerCharacter();
    // Without a valid local character neither sound plays, and a player who is neither party hears
    // nothing.
    if (IsValidCharacter(local) && local == actor)
        CSoundSystem::GetInstance()->PlayEffect("we_start_war");
    else if (IsValidCharacter(local) && local == recipient)
        CSoundSystem::GetInstance()->PlayEffect("other_start_war");
    const CWorldPlayers* players = GetWorldPlayers();
    // Fired for the recipient with the actor as the other party; a recipient without a human
    // controller gets no on-action.
    if (players && players->HasHumanController(recipient))
        FireOnActionWithFrom("on_war_declared", recipient, actor);
}
