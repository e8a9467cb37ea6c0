// CCharacter: conception, the delivery of the children due and the setting up of a newborn.
#include <algorithm>
#include <memory>
#include <ostream>
#include <vector>

#include "brennagardlib/core/defines.h"
#include "brennagardlib/core/log.h"
#include "brennagardlib/core/luadefines.h"
#include "brennagardlib/core/random.h"
#include "brennagardlib/session/messagehandler.h"
#include "brennagardlib/session/messagevalue.h"
#include "source/characters/character.h"
#include "source/characters/charactermanager.h"
#include "source/characters/messagerecipient.h"
#include "source/characters/playermessage.h"
#include "source/characters/pregnancy.h"
#include "source/map/culture.h"
#include "source/map/modifiertype.h"
#include "source/map/province.h"
#include "source/titles/dynasty.h"
#include "source/titles/landedtitle.h"
#include "source/titles/trait.h"
#include "source/titles/traitdatabase.h"
#include "source/world/worldcontext.h"
#include "source/world/worldevents.h"
#include "source/world/worldplayers.h"

namespace {

const char* const SOURCE = "characterbirths";

// The draw tag of a newborn's values.
constexpr int32_t DRAW_NEWBORN = 37;
// The day-table offsets of the conception test and of the twins test.
constexpr uint32_t DAILY_DRAW_OFFSET_CONCEPTION = 4988;
constexpr uint32_t DAILY_DRAW_OFFSET_TWINS = 5000;
// The script generator's seed of the bastard's birth on-action.
constexpr uint32_t BASTARD_BIRTH_SEED = 7001;

int32_t Draw() { return GetGameRandom(DRAW_NEWBORN, 0); }

// A draw taken modulo a count; an empty list takes the draw and picks nothing (-1).
int32_t DrawIndex(size_t count) {
    const int32_t draw = Draw();
    return count == 0 ? -1 : static_cast<int32_t>(static_cast<uint32_t>(draw) % count);
}

int32_t CharacterDefine(int32_t index) {
    return CDefines::GetInstance()->GetCharacterValue(index).GetRaw() / 1000;
}

// The fertility of a woman near the end of her fertile years: a share by how close she is to it.
CFixedPoint AgeFactor(int32_t age, int32_t highestFertileAge) {
    if (age > highestFertileAge - 5) return CFixedPoint::FromRaw(330);
    if (age > highestFertileAge - 10) return CFixedPoint::FromRaw(500);
    if (age > highestFertileAge - 15) return CFixedPoint::FromRaw(700);
    if (age > highestFertileAge - 20) return CFixedPoint::FromRaw(900);
    return CFixedPoint(1);
}

// The inbreeding chance in percent of a child of the two (0: no test): parents, children, siblings,
// grandparents and grandchildren 20; anyone else 5 within one dynasty.
int32_t InbreedingChance(const CCharacter* mother, const CCharacter* father) {
    const int32_t kinship = mother->GetKinship(father);
    if ((kinship >= CCharacter::KINSHIP_MOTHER && kinship <= CCharacter::KINSHIP_MATERNAL_GRANDMOTHER) ||
        (kinship >= 16 && kinship <= 19))
        return 20;
    return father->GetDynasty() == mother->GetDynasty() ? 5 : 0;
}

}  // namespace

int32_t CCharacter::GetOwnAttribute(int32_t attribute) const {
    const int32_t type = AttributeKindToIndex(attribute);
    return std::max(m_attributes.GetBase(attribute) + GetModifierTotal().GetValue(type).GetRaw() / 1000, 0);
}

void CCharacter::Impregnate(CCharacter* father, bool bastard) {
    CDate due = GetWorldDate();
    due.AddMonths(9);
    m_unborn.push_back(std::make_unique<CPregnancy>(this, father, due, bastard));
}

void CCharacter::LogPregnancyDraws(const CDayContext& day, uint8_t read) const {
    static constexpr uint32_t OFFSETS[] = {DAILY_DRAW_OFFSET_IMPREGNATION, DAILY_DRAW_OFFSET_CONCEPTION,
                                           DAILY_DRAW_OFFSET_TWINS};
    for (size_t i = 0; i < 3; ++i) {
        if ((read & (PREGNANCY_READ_WAIT << i)) != 0)
            Log(SOURCE, __LINE__, LOGCAT_RANDOM)
                << "thread random " << GetDailyDraw(day, OFFSETS[i]) << std::endl;
    }
}

uint8_t CCharacter::TestPregnancy(const CDayContext& day) {
    uint8_t read = PREGNANCY_READ_WAIT;
    const int32_t wait = GetDailyDraw(day, DAILY_DRAW_OFFSET_IMPREGNATION);
    m_nextImpregnation = NDefines::NCharacter::DEFAULT_IMPREGNATION_INTERVAL + wait % 10;
    const int32_t highest = CharacterDefine(CDefines::CHARACTER_MAX_PREGNANCY_AGE);
    // The prisoner mark lies on a line of the record that the daily walk reads for nothing else: it is
    // asked last, of a woman of bearing age.
    if (!m_female || !m_unborn.empty() || m_age < GetAdultAge() || m_age > highest || m_prisoner) return read;
    // The current spouse is looked up once (the null character when he has none).
    CCharacter* partner = GetCurrentSpouse();
    if (!IsValidCharacter(partner) || partner->IsPrisoner()) return read;

    // Her last child's date is asked before his living children are counted: a recent birth ends the
    // step without the walk over his children's records.
    const CList<CCharacter*>& children = GetChildren();
    const int32_t ownChildren = children.GetCount();
    if (ownChildren > 0) {
        const CCharacter* last = children.GetTail()->GetValue();
        if (last) {
            CDate allowed = last->GetBirthDate();
            allowed.AddMonths(CharacterDefine(CDefines::CHARACTER_MONTHS_BETWEEN_CHILDREN));
            if (!(allowed < day.GetDate())) return read;
        }
    }
    // A younger wife waits longer: one factor for each living wife before her.
    int32_t factor = 1;
    for (const CCharacter* wife : partner->GetSpouses()) {
        if (wife == this) break;
        if (wife && wife->IsLiving()) factor *= NDefines::NCharacter::WIFE_RANK_IMPREGNATION_INTERVAL;
    }
    m_nextImpregnation = NDefines::NCharacter::KING_IMPREGNATION_INTERVAL * factor;

    const CFixedPoint fertility = GetFertility() * AgeFactor(m_age, highest);
    const CFixedPoint own = fertility - CFixedPoint::FromRaw(50) * CFixedPoint(ownChildren);
    // The chance in whole percent with his living children counted (each lowers it).
    auto chanceWith = [&own, partner](int32_t partnerChildren) {
        const CFixedPoint his =
            partner->GetFertility() - CFixedPoint::FromRaw(150) * CFixedPoint(partnerChildren);
        CFixedPoint chance = std::min(own, his) * CFixedPoint(50);
        chance = std::min(std::max(chance, CFixedPoint(1)), CFixedPoint(50));
        return chance.ToIntRounded();
    };

    read |= PREGNANCY_READ_CONCEPTION;
    const int32_t conception = GetDailyDraw(day, DAILY_DRAW_OFFSET_CONCEPTION);
    const int32_t roll = conception % 9125;
    // The chance without his children is never below the chance with them: a roll that fails the first
    // fails the second, and nearly every roll fails it, so his children's records are read only for a
    // roll that may succeed.
    if (roll >= chanceWith(0) * NDefines::NCharacter::KING_IMPREGNATION_INTERVAL) return read;
    int32_t partnerChildren = 0;
    for (const CCharacter* child : partner->GetChildren()) {
        if (child && child->IsLiving()) ++partnerChildren;
    }
    if (roll >= chanceWith(partnerChildren) * NDefines::NCharacter::KING_IMPREGNATION_INTERVAL) return read;
    Impregnate(partner, false);
    read |= PREGNANCY_READ_TWINS;
    if (GetDailyDraw(day, DAILY_DRAW_OFFSET_TWINS) % 100 < 3) Impregnate(partner, false);
    return read;
}

bool CCharacter::IsBirthDue(CDate today) const {
    for (const std::unique_ptr<CPregnancy>& pregnancy : m_unborn) {
        if (!(today < pregnancy->GetDate())) return true;
    }
    return false;
}

bool CCharacter::DeliverBirths() {
    CCharacterManager* manager = GetWorldCharacterManager();
    if (!manager) return false;
    const CDate today = GetWorldDate();
    bool delivered = false;
    for (size_t i = 0; i < m_unborn.size();) {
        if (today < m_unborn[i]->GetDate()) {
            ++i;
            continue;
        }
        // The record leaves the list before anything of the birth runs: an on-action of the birth that
        // changes her pregnancies finds the list whole.
        std::unique_ptr<CPregnancy> record = std::move(m_unborn[i]);
        m_unborn.erase(m_unborn.begin() + static_cast<std::ptrdiff_t>(i));
        CCharacter* child = record->Deliver(*manager);
        delivered = true;
        Log(SOURCE, __LINE__, LOGCAT_GAME)
            << "Birth: " << child->GetFullName() << " (" << child->GetId().GetId() << ") to " << GetFullName()
            << " (" << GetId().GetId() << ")" << (child->IsBastard() ? ", a bastard" : "") << std::endl;
        const CWorldPlayers* players = GetWorldPlayers();
        if (players && GetMessageRecipient() == m_employer && IsValidCharacter(m_employer))
            RaiseNewbornMessage(child);
        if (child->IsBastard()) FireOnAction("on_bastard_birth", child, BASTARD_BIRTH_SEED);
    }
    return delivered;
}

void CCharacter::RaiseNewbornMessage(const CCharacter* child) const {
    const CCharacter* mother = child->GetMother();
    const CCharacter* father = child->GetFather();
    std::string named;
    if (IsValidCharacter(mother) && (mother->IsPlayable() || child->IsBastard())) {
        named = mother->GetFullName();
    } else if (IsValidCharacter(father)) {
        named = father->GetFullName();
    } else {
        named = child->GetDynasty()->GetName();
    }
    CTextParameterList parameters;
    FillTextScope(parameters);
    parameters.Append("MESSENGER", CMessageHandler::LocalizeKey("MESSAGE_HEAD_CHAN"));
    parameters.Append("CHILD", child->GetFullName());
    parameters.Append("SEX", CMessageHandler::LocalizeKey(child->IsFemale() ? "EV_DAUGHTER" : "EV_SON"));
    parameters.Append("CHAR", named);
    PostEffectMessage("NEWBORN", parameters, m_employer, m_employer->GetDemesne().GetFirstProvince(), m_host,
                      child->GetId());
}

void CCharacter::InitNewborn(bool bastard) {
    CCharacter* mother = IsValidCharacter(GetMother()) ? GetMother() : nullptr;
    CCharacter* father = IsValidCharacter(GetFather()) ? GetFather() : nullptr;
    m_bastard = bastard;
    SetAttribute(CAttributes::MARTIAL, Draw() % 3);
    SetAttribute(CAttributes::DIPLOMACY, Draw() % 3);
    SetAttribute(CAttributes::INTRIGUE, Draw() % 3);
    const int32_t f1 = Draw();
    const int32_t f2 = Draw();
    SetFertility(CFixedPoint::FromRaw(400 + 100 * (f1 % 4 + f2 % 4)));
    SetHealth(CFixedPoint(3 + Draw() % 7));
    SetHonor(NDefines::NCharacter::START_HONOR);

    CCharacter* employer = mother ? mother->GetEmployer() : nullptr;
    const CProvince* location = mother ? mother->GetLocation() : nullptr;
    SetProvinceId(location ? location->GetId() : 0);
    SetBirthDate(GetWorldDate());
    UpdateAge();
    if (IsValidCharacter(employer)) {
        SetEmployer(employer);
        SetHost(employer);
    }
    if (mother && mother->IsPrisoner()) Imprison(mother->GetHost());
    SetFemale(Draw() % 100 > 50);

    // Culture: the father's or the mother's by their diplomacy, else the place's, else an employer's.
    const int32_t fatherSkill = father ? father->GetOwnAttribute(CAttributes::DIPLOMACY) : 0;
    const int32_t motherSkill = mother ? mother->GetOwnAttribute(CAttributes::DIPLOMACY) : 0;
    const int32_t r = Draw() % (fatherSkill + motherSkill + 20);
    CCulture* culture = nullptr;
    if (father && father->GetCulture() && father->GetCulture()->IsValid() && r <= fatherSkill) {
        culture = father->GetCulture();
    } else if (mother && mother->GetCulture() && mother->GetCulture()->IsValid() &&
               r <= fatherSkill + motherSkill) {
        culture = mother->GetCulture();
    } else if (location) {
        culture = location->GetCulture();
    }
    for (const CCharacter* fallback : {father ? father->GetEmployer() : nullptr, employer}) {
        if (culture && culture->IsValid()) break;
        if (IsValidCharacter(fallback)) culture = fallback->GetCulture();
    }
    if (culture) SetCulture(culture);
    Draw();  // taken and not used: peers replay the same count

    CDynasty* dynasty = (bastard || (mother && mother->IsPlayable()))
                            ? (mother ? mother->GetDynasty() : nullptr)
                        : father ? father->GetDynasty()
                                 : nullptr;
    if (dynasty && dynasty->IsValid()) SetDynasty(dynasty, dynasty->GetId());
    SetName(ChooseName());

    InheritTraits(mother, father);
    if (!m_dna.IsSet()) GenerateDna(4);
    if (!m_properties.IsSet()) GeneratePortraitProperties();
    RecalculateModifiers();
    if (IsValidCharacter(employer)) employer->GetDemesne().SetTitlesDirty();
    CDynasty* own = GetDynasty();
    if (own->IsValid()) {
        for (CCharacter* member : own->GetLivingList()) {
            if (member && member->IsLiving() && member->GetDemesne().GetSeatTitle()->IsValid())
                member->GetDemesne().SetTitlesDirty();
        }
    }
}

void CCharacter::InheritTraits(const CCharacter* mother, const CCharacter* father) {
    const CTraitDatabase* database = GetTraitDatabase();
    if (mother && father) {
        const int32_t chance = InbreedingChance(mother, father);
        if (chance > 0 && Draw() % 100 < chance && database->GetInbredTrait()->IsValid())
            AddTrait(database->GetInbredTrait(), false);
    }
    std::vector<CTrait*> candidates;
    for (const CCharacter* parent : {mother, father}) {
        if (!parent) continue;
        for (CTrait* trait : parent->GetTraits()) {
            if (trait->IsCongenital()) candidates.push_back(trait);
        }
    }
    if (!candidates.empty()) {
        // Mended: a draw modulo one is always 0, so a trait that one parent alone carried never passed
        // on; a lone candidate is passed on with a draw modulo 2, as one of two would be.
        const size_t n = candidates.size();
        int32_t k = std::min(DrawIndex(n == 1 ? 2 : n), 3);
        while (!candidates.empty() && k > 0) {
            const auto at = candidates.begin() + DrawIndex(candidates.size());
            CTrait* trait = *at;
            if (CanGainTrait(trait)) {
                AddTrait(trait, false);
                --k;
            }
            candidates.erase(at);
        }
    }
    if (Draw() % 2 == 0) {
        // Mended: an empty personality list takes the draw and gives nothing (the pick divided by 0).
        const std::vector<CTrait*>& personality = database->GetPersonalityTraits();
        const int32_t index = DrawIndex(personality.size());
        if (index >= 0 && CanGainTrait(personality[static_cast<size_t>(index)]))
            AddTrait(personality[static_cast<size_t>(index)], false);
    }
}
