// The families completed at the start of a new game.
#include "source/history/historystart.h"

#include <cstdlib>
#include <vector>

#include "brennagardlib/core/gregoriandate.h"
#include "brennagardlib/core/random.h"
#include "source/characters/character.h"
#include "source/characters/charactermanager.h"
#include "source/history/historydatabase.h"
#include "source/map/map.h"
#include "source/map/province.h"
#include "source/world/worldcontext.h"

namespace {

// The call site of the game start's draws in the draw log.
constexpr int32_t DRAW_SITE = 52;
// Past this age of the mother no child is born.
constexpr int32_t LAST_MOTHER_AGE = 45;

int32_t Draw() { return GetGameRandom(DRAW_SITE, 0); }

bool CountsAsLiving(const CCharacter* character) {
    return IsValidCharacter(character) && character->IsLiving();
}

bool SharesAParent(const CCharacter* a, const CCharacter* b) {
    const CCharacter* parentsOfA[] = {a->GetFather(), a->GetMother()};
    for (const CCharacter* parent : parentsOfA) {
        if (IsValidCharacter(parent) && (parent == b->GetFather() || parent == b->GetMother())) return true;
    }
    return false;
}

// A lady of his court who may become his wife.
bool IsCandidateWife(const CCharacter* lord, const CCharacter* lady, int32_t adultAge) {
    return !lady->IsPrisoner() && !lady->HasJobTitle() && lady->GetFather() != lord &&
           !SharesAParent(lord, lady) && lord->GetMother() != lady && lady->IsFemale() &&
           lady->GetAge() >= adultAge && !lady->IsMarried();
}

}  // namespace

void ArrangeMissingMarriage(CCharacter* lord) {
    const int32_t adultAge = CCharacter::GetAdultAge();
    if (lord->IsFemale() || !lord->HoldsTitles() || !CountsAsLiving(lord) || lord->GetAge() < adultAge ||
        lord->IsMarried())
        return;
    const int32_t age = lord->GetAge();
    CCharacter* choice = nullptr;
    for (CCharacter* lady : lord->GetDemesne().GetCourtiers()) {
        if (!IsCandidateWife(lord, lady, adultAge)) continue;
        if (!choice) {
            choice = lady;
            continue;
        }
        const bool younger = lady->GetAge() < age && !(choice->GetAge() < age);
        if (younger || std::abs(lady->GetAge() - age) > std::abs(choice->GetAge() - age)) choice = lady;
    }
    if (!choice) return;
    if (choice->GetAge() + 5 + Draw() % 15 >= age) {
        lord->Marry(choice);
        return;
    }
    const bool older = Draw() % 10 > 8;
    const int32_t wifeAge = older ? age + Draw() % 5 : age - Draw() % 10;
    CCharacterManager* manager = CHistoryDatabase::GetWorldCharacters();
    if (!manager) return;
    CCharacter* wife = manager->CreateCharacter(lord, lord->GetCulture(), true, lord->GetDynasty(),
                                                lord->GetLocation(), wifeAge, false);
    lord->Marry(wife);
}

void CreateMissingChildren(CCharacter* lord) {
    if (lord->IsFemale() || !lord->IsMarried()) return;
    const int32_t adultAge = CCharacter::GetAdultAge();
    CCharacter* wife = lord->GetCurrentSpouse();
    if (lord->CountLivingChildren() < 2) {
        const int32_t wifeAge = wife->GetAge();
        const int32_t age = lord->GetAge();
        int32_t last = wifeAge - adultAge;
        if (lord->HasLivingChildren()) {
            for (const CCharacter* child : lord->GetChildren()) {
                last = child->GetAge();
                break;
            }
        }
        int32_t childAge = last - Draw() % 4 - 1;
        CCharacterManager* manager = CHistoryDatabase::GetWorldCharacters();
        while (manager && childAge > 0 && adultAge + childAge < wifeAge && adultAge + childAge < age &&
               wifeAge - childAge < LAST_MOTHER_AGE) {
            const bool female = Draw() % 2 == 0;
            CCharacter* child = manager->CreateCharacter(lord, lord->GetCulture(), female, lord->GetDynasty(),
                                                         lord->GetLocation(), childAge, false);
            child->SetMother(wife);
            child->SetFather(lord);
            wife->AddChild(child);
            lord->AddChild(child);
            childAge = childAge - 1 - Draw() % 4;
            // An adult age of 45 or more leaves no span for mothers: the loop could not have begun, and
            // the modulo below would divide by zero.
            const int32_t span = LAST_MOTHER_AGE - adultAge;
            if (span <= 0 || Draw() % span + adultAge < wifeAge - childAge || childAge < 1) break;
        }
    }
    lord->AssignSpouseAsMother();
}

void CompleteNewGame(const CDate& date) {
    CHistoryDatabase::GetInstance()->FinishHistory(date);
    // The wives and children made here hold no titles: the rulers are those of the start.
    std::vector<CCharacter*> rulers;
    CCharacterManager* manager = CHistoryDatabase::GetWorldCharacters();
    if (!manager) return;
    for (CCharacter* character : manager->GetLivingCharacters()) {
        if (character->HoldsTitles()) rulers.push_back(character);
    }
    for (CCharacter* ruler : rulers) {
        ArrangeMissingMarriage(ruler);
        CreateMissingChildren(ruler);
    }
    // The landless are placed at the courts of their kin or patrons, then every ruler's court is filled;
    // both walk a copy of the living, which the filling extends.
    const std::vector<CCharacter*> placed = manager->GetLivingCharacters();
    for (CCharacter* character : placed) character->SettleAtGameStart(false);
    for (CCharacter* character : placed) {
        if (character->IsPlayable()) character->FillCourt();
    }
    // The hostages the history's records ask for are given now, by the living in their order: the
    // records only list them, and the list is not saved.
    const std::vector<CCharacter*> living = manager->GetLivingCharacters();
    for (CCharacter* giver : living) giver->GiveStartHostages();
    // History gives no appearance: every character's is derived from his id and family, as a load
    // derives those a save lacks, so a new game and its save read back look alike.
    manager->GenerateMissingAppearance();
    // The provinces' modifiers and levies follow the holders that history and completion gave them.
    if (CMap* map = CMap::GetCurrent()) {
        for (int32_t id = 0; id < map->GetProvinceCount(); ++id) {
            if (CProvince* province = map->GetProvince(id)) province->RefreshModifiers(date);
        }
    }
}
