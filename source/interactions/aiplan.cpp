// CAIPlan: the plan base, the plan-type names and what every plan does with the King's money and orders.
#include "source/interactions/aiplan.h"

#include "brennagardlib/session/order.h"
#include "brennagardlib/session/sessionrole.h"
#include "source/characters/character.h"
#include "source/interactions/aiking.h"
#include "source/world/worldcontext.h"

namespace {

// The plan type's number is the index into this table, so the order here has to follow the type
// values: type 0 reads "_CAI_PLAN_GATHERARMIES_". If the count grew without a new row, the last
// entries would be null.
constexpr const char* PLAN_TYPE_NAMES[AI_PLAN_TYPE_COUNT] = {
    "_CAI_PLAN_GATHERARMIES_",
    "_CAI_PLAN_GATHERFLEETS_",
    "_CAI_PLAN_LANDATTACK_",
    "_CAI_PLAN_NAVALATTACK_",
    "_CAI_PLAN_MOVEARMY_",
    "_CAI_PLAN_MOVEFLEET_",
    "_CAI_PLAN_TRANSPORT_",
    "_CAI_PLAN_BUILDARMY_",
    "_CAI_PLAN_BUILDFLEET_",
    "_CAI_PLAN_LANDCOMBAT_",
    "_CAI_PLAN_NAVALCOMBAT_",
    "_CAI_PLAN_CONQUER_",
    "_CAI_PLAN_DEFEND_",
    "_CAI_PLAN_NAVALDEFEND_",
    "_CAI_PLAN_BREAKBLOCKADE_",
    "_CAI_PLAN_BLOCKADE_",
    "_CAI_PLAN_INVASION_",
    "_CAI_PLAN_GARRISON_",
    "_CAI_PLAN_BOOST_STABILITY_",
    "_CAI_PLAN_BOOST_PRODUCTION_",
    "_CAI_PLAN_BOOST_LANDTECH_",
    "_CAI_PLAN_BOOST_NAVALTECH_",
    "_CAI_PLAN_BUILD_MANUFACTORY_",
    "_CAI_PLAN_DECLARE_WAR_",
    "_CAI_PLAN_OFFER_ROYAL_MARRIAGE_",
    "_CAI_PLAN_OFFER_VASSALIZATION_",
    "_CAI_PLAN_CANCEL_ROYAL_MARRIAGE_",
    "_CAI_PLAN_CANCEL_VASSALIZATION_",
    "_CAI_PLAN_OFFER_ANNEXATION_",
    "_CAI_PLAN_ASK_OFFER_PEACE_",
    "_CAI_PLAN_ASK_LEAVE_NATION_",
    "_CAI_PLAN_ASK_DECLARE_WAR_",
    "_CAI_PLAN_INVITE_ALLIANCE_",
    "_CAI_PLAN_JOIN_ALLIANCE_",
    "_CAI_PLAN_LEAVE_ALLIANCE_",
    "_CAI_PLAN_BAN_ALLIANCE_",
    "_CAI_PLAN_ASK_LEAVE_AREA_",
    "_CAI_PLAN_ASK_HOLD_AREA_",
    "_CAI_PLAN_SEND_ECONOMIC_AID_",
    "_CAI_PLAN_OFFER_PEACE_",
    "_CAI_PLAN_ALLY_AGAINST_",
    "_CAI_PLAN_EXPLORE_SEAZONE_",
    "_CAI_PLAN_EXPLORE_PROVINCE_",
    "_CAI_PLAN_GENOCIDE_",
    "_CAI_PLAN_BUILD_BAILIFF_",
    "_CAI_PLAN_BUILD_CITYRIGHTS_",
    "_CAI_PLAN_BUILD_COURTHOUSE_",
    "_CAI_PLAN_BUILD_FORTRESS_",
    "_CAI_PLAN_BUILD_BARRACK_",
    "_CAI_PLAN_BUILD_SHIPYARD_",
    "_CAI_PLAN_INSULT_",
    "_CAI_PLAN_CLAIM_THRONE_",
    "_CAI_PLAN_OFFER_AGREEMENT_",
    "_CAI_PLAN_CANCEL_AGREEMENT_",
    "_CAI_PLAN_MILITARY_ACCESS_",
    "_CAI_PLAN_REVOKE_ACCESS_",
    "_CAI_PLAN_CANCEL_ACCESS_",
    "_CAI_PLAN_GUARANTEE_",
    "_CAI_PLAN_WARNING_",
    "_CAI_PLAN_AIR_IDLE_",
};

}  // namespace

const char* GetAIPlanTypeName(int32_t type) {
    // A type outside 0 .. AI_PLAN_TYPE_COUNT - 1 gives null, which GetName relies on to fall back
    // to m_name.
    return type >= 0 && type < AI_PLAN_TYPE_COUNT ? PLAN_TYPE_NAMES[type] : nullptr;
}

// ---------------------------------------------------------------------------------------------------------
// The plan base

CAIPlan::CAIPlan(CAgent* parent)
    : CAgent(parent ? parent->GetCharacter() : nullptr), m_parentAgent(parent), m_root(this) {}

void CAIPlan::SetParent(CAgent* parent) {
    CAIPlan* plan = parent && parent->IsPlan() ? parent->AsPlan() : nullptr;
    // The root is copied from the parent at this moment, not looked up later. Under King -> A ->
    // B, A is its own root and B takes A; without a parent plan (null, or the King) the plan is
    // its own root.
    m_root = plan ? plan->GetRootPlan() : this;
    m_parentAgent = parent;
    CAgent::SetParent(parent);
}

void CAIPlan::Start() {
    m_startDate = GetWorldDate();
    CAgent::Start();
}

void CAIPlan::StartConcrete() {
    m_priority = 25.0f;
    // The qualified call runs the base start even when a derived class overrides Start.
    CAIPlan::Start();
    SetTimer(1);
}

std::string CAIPlan::GetName() const {
    const char* name = GetAIPlanTypeName(GetPlanType());
    return name ? name : m_name;
}

void CAIPlan::OnChildFailed(CAgent* child) {
    // The child is dropped before the plan fails, and a plan that is no longer active is not
    // failed again.
    DropChild(child);
    if (IsActive()) Fail();
}

// Keys are held by the root plan alone: this and the four methods below pass the call on until
// they reach the plan that is its own root.
void CAIPlan::JoinList(uint32_t key) {
    if (m_root != this) {
        m_root->JoinList(key);
    } else {
        CAgent::JoinList(key);
    }
}

// Called on any plan of the tree, this clears the lists of the root, and so those the whole tree
// shares.
void CAIPlan::LeaveAllLists() {
    if (m_root != this) {
        m_root->LeaveAllLists();
    } else {
        CAgent::LeaveAllLists();
    }
}

bool CAIPlan::HasKey(uint32_t key) const {
    return m_root != this ? m_root->HasKey(key) : CAgent::HasKey(key);
}

void CAIPlan::ForgetKey(uint32_t key) {
    if (m_root != this) {
        m_root->ForgetKey(key);
    } else {
        CAgent::ForgetKey(key);
    }
}

void CAIPlan::RememberKey(uint32_t key) {
    if (m_root != this) {
        m_root->RememberKey(key);
    } else {
        CAgent::RememberKey(key);
    }
}

// Climbs from the parent through plans only; the first agent that is neither King nor plan ends
// the search with null.
CAIKing* CAIPlan::FindKing() const {
    for (CAgent* agent = m_parentAgent; agent; agent = agent->GetParent()) {
        if (agent->IsKing()) return static_cast<CAIKing*>(agent);
        if (!agent->IsPlan()) break;
    }
    return nullptr;
}

CFixedPoint CAIPlan::GetSpendableMoney() const {
    const CAIKing* king = FindKing();
    return (king ? king->GetFreeMoney() : CFixedPoint()) + m_grantedBudget;
}

void CAIPlan::PayFromBudget(CFixedPoint price) {
    // The King pays only what the grant does not cover. With free money 100 and a grant of 30, a
    // price of 50 leaves 80, while a price of 10 gives 20 back and leaves 120. The character's
    // wealth is not touched here.
    if (CAIKing* king = FindKing()) king->SpendFreeMoney(price - m_grantedBudget);
    m_requestedBudget = CFixedPoint();
    m_grantedBudget = CFixedPoint();
}

bool CAIPlan::CanPayFromTreasury(CFixedPoint price) const {
    const CCharacter* character = GetCharacter();
    // Measured against the character's whole wealth, not the King's free money; a price equal to
    // the wealth can be paid.
    return character && character->IsValid() && !(price > character->GetWealth());
}

// Takes the command over: without a session role it is deleted here, so the caller must not use it
// afterwards.
void CAIPlan::PostOrder(CCommand* command) {
    CSessionRole* role = GetSessionRole();
    if (role) {
        role->PostCommand(command);
    } else {
        delete command;
    }
}

float CAIPlan::IsLowerPriority(const CAIPlan& other) const {
    // Gives 1.0 when the other plan's root has the lower priority, as with 10 against 25 here;
    // equal priorities give 0.0 both ways. The priorities of the subplans themselves do not count.
    return other.GetRootPlan()->GetPriority() < m_root->GetPriority() ? 1.0f : 0.0f;
}
