// CCharacter: the hostages given when a new game starts, and the choice of a hostage.
#include "source/characters/characterhostages.h"

#include <vector>

#include "source/characters/character.h"
#include "source/characters/charactermanager.h"
#include "source/military/diplomaticrelation.h"
#include "source/titles/landedtitle.h"
#include "source/world/worldcontext.h"
#include "source/world/worldlists.h"

namespace {

// The scores of a courtier as a hostage: the base, a son's base, the kin's, a woman's, an office
// holder's and the giver's wife's share; the years of age that cost a point.
constexpr int32_t BASE_SCORE = 50;
constexpr int32_t SON_SCORE = 100;
constexpr int32_t KIN_BONUS = 10;
constexpr int32_t WOMAN_PENALTY = -15;
constexpr int32_t OFFICE_PENALTY = -10;
constexpr int32_t WIFE_BONUS = 30;
constexpr int32_t YEARS_PER_POINT = 5;
// A created hostage is this old, plus the giver's age modulo 3.
constexpr int32_t CREATED_HOSTAGE_AGE = 16;

int32_t HostageScore(const CCharacter* giver, const CCharacter* courtier) {
    int32_t score = courtier->GetFather() == giver ? SON_SCORE : BASE_SCORE;
    if (courtier->GetDynasty() == giver->GetDynasty()) score += KIN_BONUS;
    if (courtier->IsFemale()) score += WOMAN_PENALTY;
    if (courtier->HasJobTitle()) score += OFFICE_PENALTY;
    if (courtier->GetCurrentSpouse() == giver) score += WIFE_BONUS;
    return score - courtier->GetAge() / YEARS_PER_POINT;
}

}  // namespace

CCharacter* ChooseHostage(CCharacter* giver, const CCharacter* receiver) {
    CLandedTitle* receiverClan = receiver->FindClan();
    CDiplomaticRelation* relation = giver->FindClan()->GetRelationWith(receiverClan);
    if (relation->IsReal()) {
        CCharacter* held = relation->GetHostage(receiverClan);
        if (held->IsValid() && held->IsLiving()) return held;
    }
    CCharacter* best = GetNullCharacter();
    int32_t bestScore = 0;
    for (CCharacter* courtier : giver->GetDemesne().GetCourtiers()) {
        if (courtier->IsHostage() || courtier->HoldsTitles() || !courtier->IsLiving()) continue;
        const int32_t score = HostageScore(giver, courtier);
        if (score > bestScore) {
            best = courtier;
            bestScore = score;
        }
    }
    return best;
}

CCharacter* ChooseOrCreateHostage(CCharacter* giver, const CCharacter* receiver, CProvince* home) {
    CCharacter* hostage = ChooseHostage(giver, receiver);
    if (hostage->IsValid()) return hostage;
    CCharacterManager* manager = GetWorldCharacterManager();
    if (!manager) return hostage;
    return manager->CreateCharacter(giver, giver->GetCulture(), false, giver->GetDynasty(), home,
                                    CREATED_HOSTAGE_AGE + giver->GetAge() % 3, false);
}

void CCharacter::GiveStartHostages() {
    // A copy: the list is the history's and is not changed here.
    const std::vector<CCharacter*> owed = m_court.GetHostageList();
    for (CCharacter* receiver : owed) {
        // A home province of 0 (none) leaves the choice to the creation: the giver's first province.
        CCharacter* hostage =
            HoldsTitles() ? ChooseOrCreateHostage(this, receiver, FindWorldProvince(m_province)) : this;
        if (!hostage->IsValid()) continue;
        // The title that holds the receiver's realm: his primary title, else his employer's.
        CLandedTitle* holder = receiver->HoldsTitles()
                                   ? receiver->GetDemesne().GetPrimaryTitle()
                                   : receiver->GetEmployer()->GetDemesne().GetPrimaryTitle();
        hostage->SetHostage(holder);
    }
}
