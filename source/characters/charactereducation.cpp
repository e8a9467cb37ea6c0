// CCharacter: the birthday of a child: a year's growth and, at the adult age, his education.
#include <algorithm>
#include <vector>

#include "brennagardlib/session/messagehandler.h"
#include "brennagardlib/session/messagevalue.h"
#include "source/characters/character.h"
#include "source/characters/playermessage.h"
#include "source/map/modifiertype.h"
#include "source/titles/landedtitle.h"
#include "source/titles/trait.h"
#include "source/titles/traitdatabase.h"
#include "source/world/worldcontext.h"
#include "source/world/worldplayers.h"

namespace {

// The day-table offsets of the growth step's two values and of the education's two draws.
constexpr uint32_t DAILY_DRAW_OFFSET_GROWTH = 3820;
constexpr uint32_t DAILY_DRAW_OFFSET_EDUCATION_FALLBACK = 3875;
constexpr uint32_t DAILY_DRAW_OFFSET_EDUCATION = 3880;

// A trait's weight as an education: its attribute, health and ten times its fertility values in whole
// units, at least 1.
int32_t Score(const CTrait* trait) {
    const int32_t score =
        trait->GetValue(MODIFIER_MARTIAL).ToInt() + trait->GetValue(MODIFIER_INTRIGUE).ToInt() +
        trait->GetValue(MODIFIER_DIPLOMACY).ToInt() + trait->GetValue(MODIFIER_HEALTH).ToInt() +
        10 * trait->GetValue(MODIFIER_FERTILITY).ToInt();
    return std::max(score, 1);
}

// The attribute the trait raises most: martial, intrigue, diplomacy, the first on a tie.
int32_t MainAttribute(const CTrait* trait) {
    const CFixedPoint martial = trait->GetValue(MODIFIER_MARTIAL);
    const CFixedPoint intrigue = trait->GetValue(MODIFIER_INTRIGUE);
    const CFixedPoint diplomacy = trait->GetValue(MODIFIER_DIPLOMACY);
    if (martial >= intrigue && martial >= diplomacy) return MODIFIER_MARTIAL;
    return intrigue >= diplomacy ? MODIFIER_INTRIGUE : MODIFIER_DIPLOMACY;
}

// The education held by a parent who is a valid character, else null.
const CTrait* ParentEducation(const CCharacter* parent) {
    if (!parent || !parent->IsValid()) return nullptr;
    for (const CTrait* trait : parent->GetTraits()) {
        if (trait->IsEducation()) return trait;
    }
    return nullptr;
}

}  // namespace

bool CCharacter::BirthdayStep(const CDayContext& day, bool allowGrowth) {
    if (allowGrowth && m_age <= GetAdultAge()) {
        GrowAttribute(GetDailyDraw(day, DAILY_DRAW_OFFSET_GROWTH),
                      GetDailyDraw(day, DAILY_DRAW_OFFSET_GROWTH + 1));
    }
    return BirthdayEducation(day);
}

bool CCharacter::BirthdayEducation(const CDayContext& day) {
    // The education follows a parent's: the father's, else the mother's; a child whose parents have
    // none may take any education alike.
    const std::vector<CTrait*>& education = GetTraitDatabase()->GetEducationTraits();
    if (m_age != GetAdultAge() || HasEducationTrait() || education.empty()) return false;
    const CTrait* source = ParentEducation(GetFather());
    if (!source) source = ParentEducation(GetMother());
    std::vector<int32_t> weights;
    int64_t sum = 0;
    for (CTrait* trait : education) {
        int32_t weight = 100;
        if (source) {
            if (trait->IsPriest() != source->IsPriest() || !CanGainTrait(trait)) {
                weight = 0;
            } else {
                const CFixedPoint a(Score(trait));
                const CFixedPoint b(Score(source));
                const CFixedPoint q = std::min(a / b, b / a);
                weight = (CFixedPoint(100) * q).ToInt();
                if (!trait->IsPriest() && MainAttribute(trait) == MainAttribute(source)) weight *= 5;
            }
        }
        weights.push_back(weight);
        sum += weight;
    }
    CTrait* chosen = nullptr;
    if (sum == 0) {
        // Mended: with one education trait alone there is no other to fall back on (the draw was taken
        // modulo 0); he gets none.
        if (education.size() > 1) {
            const uint32_t draw =
                static_cast<uint32_t>(GetDailyDraw(day, DAILY_DRAW_OFFSET_EDUCATION_FALLBACK));
            chosen = education[1 + draw % (education.size() - 1)];
        }
    } else {
        int64_t r = GetDailyDraw(day, DAILY_DRAW_OFFSET_EDUCATION) % sum;
        for (size_t i = 0; i < education.size(); ++i) {
            r -= weights[i];
            if (r <= 0) {
                chosen = education[i];
                break;
            }
        }
    }
    if (!chosen || !chosen->IsValid()) return false;
    AddTrait(chosen, false);
    const CWorldPlayers* players = GetWorldPlayers();
    const CCharacter* player = players ? players->GetLocalPlayerCharacter() : nullptr;
    if (!player || !player->IsValid() || player != m_employer) return false;
    const CCharacter* father = GetFather();
    return player->GetDynasty() == GetDynasty() || (father && father->GetDynasty() == player->GetDynasty());
}

void CCharacter::RaiseEducationMessage() const {
    CTextParameterList parameters;
    parameters.Append("COUNTRY", m_employer->GetDemesne().GetPrimaryTitle()->GetName());
    parameters.Append("NAME", GetFullName());
    const CTrait* education = nullptr;
    for (const CTrait* trait : GetTraits()) {
        if (trait->IsEducation()) education = trait;
    }
    parameters.Append("TRAIT", education ? education->GetName() : std::string());
    PostEffectMessage("CHAR_EDUCATED", parameters, this, nullptr, m_employer);
}
