// Character creation and naming: CCharacterManager::CreateCharacter and the name rules of CCharacter.
// Every draw comes from the shared game generator in the order written here; peers replay it exactly.
#include "brennagardlib/core/luadefines.h"
#include "brennagardlib/core/random.h"
#include "source/characters/character.h"
#include "source/characters/charactermanager.h"
#include "source/map/culture.h"
#include "source/map/culturedatabase.h"
#include "source/map/province.h"
#include "source/titles/dynasty.h"
#include "source/titles/trait.h"
#include "source/titles/traitdatabase.h"
#include "source/world/worldcontext.h"

namespace {

// Draw tags of character creation, of fertility and of naming.
constexpr int32_t DRAW_CREATION = 52;
constexpr int32_t DRAW_FERTILITY = 37;
constexpr int32_t DRAW_NAME = 38;

int32_t Draw(int32_t site = DRAW_CREATION) { return GetGameRandom(site, 0); }

// The trait at the draw's position in the list.
CTrait* TraitAt(const std::vector<CTrait*>& list, int32_t draw) {
    return list[static_cast<size_t>(draw) % list.size()];
}

// A trait roll: a draw; when it is a multiple of `chance`, a second draw picks a trait of the list. An
// empty list rolls nothing (mended: the pick divided by the list size). Null when nothing was picked.
CTrait* RollTrait(const std::vector<CTrait*>& list, int32_t chance) {
    if (list.empty()) return nullptr;
    if (Draw() % chance != 0) return nullptr;
    return TraitAt(list, Draw());
}

// The birth date of a new character: the age's whole years before today and a drawn day more; without an
// age (negative), a drawn age (16 to 31 for a woman, 23 to 42 for a man) and a drawn day less.
CDate DrawBirthDate(int32_t age, bool female) {
    const int32_t today = GetWorldDate().GetRaw();
    if (age >= 0) {
        const int32_t r = Draw();
        return CDate(today - age * CDate::HOURS_PER_YEAR - (r % 366) * CDate::HOURS_PER_DAY);
    }
    const int32_t r1 = Draw();
    const int32_t years = female ? 16 + r1 % 16 : 23 + r1 % 20;
    const int32_t r2 = Draw();
    return CDate(today - years * CDate::HOURS_PER_YEAR + (r2 % 365) * CDate::HOURS_PER_DAY);
}

// The base attributes (martial, diplomacy, intrigue), one growth step per year of childhood, then the
// low attributes raised.
void DrawAttributes(CCharacter* character, int32_t years) {
    const int32_t adultAge = CCharacter::GetAdultAge();
    character->SetAttribute(CAttributes::MARTIAL, Draw() % 3);
    character->SetAttribute(CAttributes::DIPLOMACY, Draw() % 3);
    character->SetAttribute(CAttributes::INTRIGUE, Draw() % 3);

    // Growth: one step per year of childhood, each with an attribute draw and an amount draw.
    for (int32_t i = 0, steps = std::min(years, adultAge); i < steps; ++i) {
        const int32_t attributeDraw = Draw();
        const int32_t amountDraw = Draw();
        character->GrowAttribute(attributeDraw, amountDraw);
    }

    // Low attributes: the draws are made even when no attribute changes.
    int32_t low = 0;
    for (int32_t a : {CAttributes::MARTIAL, CAttributes::INTRIGUE, CAttributes::DIPLOMACY}) {
        if (character->GetEffectiveAttribute(a) < 3) ++low;
    }
    for (int32_t i = 1; i < low; ++i) {
        const int32_t k = Draw() % 3;
        const int32_t effective = character->GetEffectiveAttribute(k);
        if (effective < 4) character->SetAttribute(k, std::max(effective, 0));
    }
}

// Fertility, health and the starting honour.
void DrawConstitution(CCharacter* character) {
    const int32_t f1 = Draw(DRAW_FERTILITY);
    const int32_t f2 = Draw(DRAW_FERTILITY);
    character->SetFertility(CFixedPoint::FromRaw(400 + 100 * (f1 % 4 + f2 % 4)));
    character->SetHealth(CFixedPoint(std::max(3 + Draw() % 7, 0)));
    character->SetHonor(NDefines::NCharacter::START_HONOR);
}

// A priest's trait, the home province, then the rolls of personality, lifestyle, congenital, health and
// education traits (an adult rolls more), each taken when he may gain it.
void DrawTraits(CCharacter* character, bool priest, const CProvince* province, int32_t years) {
    const bool adult = years >= CCharacter::GetAdultAge();
    const CTraitDatabase* traits = GetTraitDatabase();
    if (priest && !traits->GetPriestTraits().empty()) {
        character->AddTrait(TraitAt(traits->GetPriestTraits(), Draw()), false);
    }
    character->SetProvinceId(province ? province->GetId() : 0);

    auto addIfAllowed = [character](CTrait* trait) {
        if (trait && character->CanGainTrait(trait)) character->AddTrait(trait, false);
    };
    for (int32_t i = 0, rolls = adult ? 4 : 1; i < rolls; ++i)
        addIfAllowed(RollTrait(traits->GetPersonalityTraits(), 4));
    if (adult) addIfAllowed(RollTrait(traits->GetLifestyleTraits(), 3));
    addIfAllowed(RollTrait(traits->GetCongenitalTraits(), 4));
    if (adult) {
        CTrait* health = RollTrait(traits->GetHealthTraits(), 5);
        if (health && (!health->IsIncapacitating() || years > 60)) addIfAllowed(health);
    }
    // Education: never the first education trait (the untaught one); one trait alone gives no choice.
    const std::vector<CTrait*>& education = traits->GetEducationTraits();
    if (adult && !character->HasEducationTrait() && education.size() > 1) {
        const size_t index = 1 + static_cast<size_t>(Draw()) % (education.size() - 1);
        addIfAllowed(education[index]);
    }
}

}  // namespace

CCharacter* CCharacterManager::CreateCharacter(CCharacter* employer, CCulture* culture, bool female,
                                               CDynasty* dynasty, CProvince* province, int32_t age,
                                               bool priest) {
    CheckNotInParallelPass("character creation");
    const bool hasEmployer = employer && employer->IsValid();
    if (!province && hasEmployer) province = employer->GetDemesne().GetFirstProvince();
    if (!culture || !culture->IsValid()) culture = CCultureDatabase::GetInstance()->GetDefaultCulture();

    CCharacter* character = new CCharacter();
    character->CreateId(CId(ID_TYPE_CHARACTER, static_cast<uint32_t>(NewId())));
    character->SetMother(GetNullCharacter());
    character->SetFather(GetNullCharacter());

    character->SetBirthDate(DrawBirthDate(age, female));
    character->UpdateAge();
    const int32_t years = character->GetAge();
    DrawAttributes(character, years);
    DrawConstitution(character);
    DrawTraits(character, priest, province, years);

    character->SetFemale(female);
    character->SetCulture(culture->IsValid() || !province ? culture : province->GetCulture());
    character->SetDynasty(dynasty, dynasty ? dynasty->GetId() : CId());
    character->SetName(character->ChooseName());
    AddLiving(character);
    if (hasEmployer) {
        character->SetEmployer(employer);
        character->SetHost(employer);
        // He lives at his employer's court.
        if (!employer->GetDemesne().GetCourtiers().Contains(character))
            employer->GetDemesne().AddCourtier(character);
    }
    character->GeneratePortraitProperties();
    // The dna from a local generator seeded with one shared draw.
    CLcgRandom dnaRandom(static_cast<uint32_t>(Draw()));
    character->SetDnaCode(CCharacterDna::CreateRandom(dnaRandom));
    character->RecalculateModifiers();
    if (character->GetDynasty()->IsRebel()) character->SetRebel(true);
    return character;
}

std::string CCharacter::ChooseName() const {
    const int32_t c = GetGameRandom(DRAW_NAME, 0) % 100;
    const CCulture* culture = m_culture;
    const CCharacter* father = GetFather() ? GetFather() : GetNullCharacter();
    const CCharacter* mother = GetMother() ? GetMother() : GetNullCharacter();
    const CCharacter* between = nullptr;
    const CCharacter* candidate = nullptr;
    int32_t paternal, maternal, parent;
    if (m_female) {
        paternal = culture->GetPaternalGrandmotherNameChance();
        maternal = culture->GetMaternalGrandmotherNameChance();
        parent = culture->GetMotherNameChance();
    } else {
        paternal = culture->GetPaternalGrandfatherNameChance();
        maternal = culture->GetMaternalGrandfatherNameChance();
        parent = culture->GetFatherNameChance();
    }
    if (c < paternal) {
        between = father;
        candidate = m_female ? father->GetMother() : father->GetFather();
    } else if (c < paternal + maternal) {
        between = mother;
        candidate = m_female ? mother->GetMother() : mother->GetFather();
    } else if (c < paternal + maternal + parent) {
        between = m_female ? mother : father;
        candidate = between;
    }
    if (between && between->IsValid() && candidate && candidate->IsValid() &&
        IsNameUnique(candidate->GetDisplayName()) && !candidate->GetDisplayName().empty()) {
        return candidate->GetDisplayName();
    }
    const int32_t draw = GetGameRandom(DRAW_NAME, 0);
    return m_female ? culture->GetFemaleName(draw) : culture->GetMaleName(draw);
}

bool CCharacter::IsNameUnique(const std::string& name) const {
    const CCharacter* father = GetFather() ? GetFather() : GetNullCharacter();
    if (!father->IsValid()) return true;
    for (const CCharacter* sibling : father->GetChildren()) {
        if (sibling != this && sibling->IsFemale() == m_female && sibling->GetDisplayName() == name)
            return false;
    }
    const CCharacter* grandfather = father->GetFather();
    if (!grandfather || !grandfather->IsValid()) return true;
    for (const CCharacter* uncle : grandfather->GetChildren()) {
        if (uncle == father || uncle->IsFemale()) continue;
        for (const CCharacter* cousin : uncle->GetChildren()) {
            if (cousin->IsFemale() == m_female && cousin->GetDisplayName() == name) return false;
        }
    }
    return true;
}
