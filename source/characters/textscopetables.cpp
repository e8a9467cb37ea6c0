// The names of each kind of text scope: the steps from one object to the next and the texts an object
// gives, with the title lists of a character.
#include <string>

#include "brennagardlib/core/fixedpoint.h"
#include "brennagardlib/core/luadefines.h"
#include "brennagardlib/script/internationalizedtext.h"
#include "source/characters/character.h"
#include "source/characters/characterinteraction.h"
#include "source/characters/charactertext.h"
#include "source/characters/demesne.h"
#include "source/characters/eventscope.h"
#include "source/characters/localisedtext.h"
#include "source/characters/objective.h"
#include "source/characters/textscopecontext.h"
#include "source/effects/eventscopetext.h"
#include "source/map/province.h"
#include "source/military/casusbelli.h"
#include "source/titles/dynasty.h"
#include "source/titles/jobtitle.h"
#include "source/titles/landedtitle.h"
#include "source/titles/minortitle.h"
#include "source/world/worldcontext.h"
#include "source/world/worldlists.h"

namespace {

template <size_t N>
constexpr int32_t Count(const STextKeyword (&)[N]) {
    return static_cast<int32_t>(N);
}

// ---- Characters ----

const STextKeyword CHARACTER_STEPS[] = {
    {"Father", 0},     {"Mother", 1},  {"Location", 2},  {"FirstSpouse", 3}, {"Liege", 4},
    {"Chancellor", 5}, {"Marshal", 6}, {"Spymaster", 7}, {"PlotTarget", 8},
};

const STextKeyword CHARACTER_VALUES[] = {
    {"GetFullName", 0},     {"GetName", 0},         {"GetBestName", 1},       {"GetDynName", 2},
    {"GetID", 3},           {"GetDaimyoTitles", 4}, {"GetHatamotoTitles", 5}, {"GetClanLeaderTitles", 6},
    {"GetHighestTitle", 7}, {"GetInfo", 8},         {"GetClan", 9},           {"GetClanName", 10},
    {"HeShe", 11},          {"HisHer", 12},         {"GetPlotName", 13},
};

void CharacterStep(const void* object, CTextScopeContext& context, int32_t value) {
    const CCharacter* character = static_cast<const CCharacter*>(object);
    switch (value) {
        case 0:
            context.SetCharacterScope(character->GetFather());
            break;
        case 1:
            context.SetCharacterScope(character->GetMother());
            break;
        case 2:
            context.SetProvinceScope(character->GetLocation());
            break;
        case 3:
            if (character->GetSpouses().GetCount() > 0)
                context.SetCharacterScope(character->GetCurrentSpouse());
            break;
        case 4:
            context.SetCharacterScope(character->GetLiege());
            break;
        case 5:
        case 6:
        case 7:
            context.SetCharacterScope(character->FindCourtierWithJobKind(value - 5));
            break;
        case 8: {
            const CObjective* ambition = character->GetAmbition();
            context.SetCharacterScope(ambition ? ambition->GetTargetCharacter() : GetNullCharacter());
            break;
        }
        default:
            break;
    }
}

void CharacterValue(const void* object, std::string& out, int32_t value) {
    const CCharacter* character = static_cast<const CCharacter*>(object);
    switch (value) {
        case 0:
        case 2:
            out += character->GetFullName();
            break;
        case 1:
            out += character->GetTitledName(character->GetDemesne().GetPrimaryTitle());
            break;
        case 3:
            out += std::to_string(character->GetId().GetId());
            break;
        case 4:
            out += GetTitlesText(character, 3);
            break;
        case 5:
            out += GetTitlesText(character, 2);
            break;
        case 6:
            out += GetClanLeaderTitlesText(character);
            break;
        case 7:
            out += GetHighestTitleText(character);
            break;
        case 8: {
            const CCharacter* liege = character->GetLiege();
            if (IsValidCharacter(liege)) out += MakeFromKeyWith1("LIEGE_NAME", "LIEGE", liege->GetFullName());
            break;
        }
        case 9: {
            const CDynasty* dynasty = character->GetDynasty();
            if (dynasty) out += dynasty->GetName();
            break;
        }
        case 10:
            out += character->GetClan()->GetLocalizedName();
            break;
        case 11:
            out += LocalizeKey(character->IsFemale() ? "EV_SHE" : "EV_HE");
            break;
        case 12:
            out += LocalizeKey(character->IsFemale() ? "EV_HER" : "EV_HIS");
            break;
        case 13: {
            const CObjective* ambition = character->GetAmbition();
            if (ambition) out += ambition->GetDescription();
            break;
        }
        default:
            break;
    }
}

// ---- Provinces ----

const STextKeyword PROVINCE_STEPS[] = {{"Owner", 0}};
const STextKeyword NAME_VALUES[] = {{"GetName", 0}};

void ProvinceStep(const void* object, CTextScopeContext& context, int32_t) {
    const CLandedTitle* county = static_cast<const CProvince*>(object)->GetCountyTitle();
    context.SetCharacterScope(county ? county->GetHolder() : GetNullCharacter());
}

void ProvinceValue(const void* object, std::string& out, int32_t) {
    out += static_cast<const CProvince*>(object)->GetName();
}

// ---- Titles ----

const STextKeyword LANDED_TITLE_VALUES[] = {{"GetFullName", 0}, {"GetDeedName", 1}};
const STextKeyword OFFICE_VALUES[] = {{"GetFullName", 0}};

void LandedTitleValue(const void* object, std::string& out, int32_t value) {
    const CLandedTitle* title = static_cast<const CLandedTitle*>(object);
    out += value == 0 ? title->GetName() : title->GetDeedText();
}

void OfficeValue(const void* object, std::string& out, int32_t) {
    out += static_cast<const CTitle*>(object)->GetLocalizedName();
}

// ---- Interactions ----

const STextKeyword ACTION_STEPS[] = {
    {"Actor", 0},          {"Recipient", 1},           {"ActorExtra", 2},
    {"RecipientExtra", 3}, {"ThirdPartyCharacter", 4}, {"ThirdPartyTitle", 5},
};
const STextKeyword ACTION_VALUES[] = {
    {"GetName", 0}, {"GetIsValidDesc", 1}, {"HonorCost", 2}, {"MoneyCost", 3}, {"GetOfferDesc", 4},
};

void ActionStep(const void* object, CTextScopeContext& context, int32_t value) {
    const CCharacterInteraction* interaction = static_cast<const CCharacterInteraction*>(object);
    switch (value) {
        case 0:
            context.SetCharacterScope(interaction->GetActor());
            break;
        case 1:
            context.SetCharacterScope(interaction->GetRecipient());
            break;
        case 2:
            context.SetCharacterScope(interaction->GetFirstCharacter());
            break;
        case 3:
            context.SetCharacterScope(interaction->GetSecondCharacter());
            break;
        case 4:
            context.SetCharacterScope(interaction->GetThirdCharacter());
            break;
        case 5: {
            // Only a landed title can be an interaction's further title; without one the scope stays.
            const CLandedTitle* title = interaction->GetChosenTitle();
            if (title && title->IsValid()) context.SetLandedTitleScope(title);
            break;
        }
        default:
            break;
    }
}

// How deep the interaction texts that expand their own interaction (the requirements, the offer) are
// nested: an offer text naming [GetOfferDesc] would otherwise expand itself without end.
thread_local int32_t g_interactionTextDepth = 0;

void ActionValue(const void* object, std::string& out, int32_t value) {
    const CCharacterInteraction* interaction = static_cast<const CCharacterInteraction*>(object);
    CFixedPoint cost;
    switch (value) {
        case 0:
            out += interaction->GetTitleText();
            break;
        case 1:
        case 4: {
            if (g_interactionTextDepth > 0) break;
            ++g_interactionTextDepth;
            if (value == 4) {
                out += interaction->GetOfferText();
            } else {
                std::string lines;
                std::string description;
                interaction->GetRequirementTexts(lines, true, description);
                out += lines;
            }
            --g_interactionTextDepth;
            break;
        }
        case 2:
            interaction->GetHonorCost(cost, nullptr);
            out += FixedToString(cost);
            break;
        case 3:
            interaction->GetMoneyCost(cost, nullptr);
            out += FixedToString(cost);
            break;
        default:
            break;
    }
}

// ---- Casus belli ----

const STextKeyword CASUS_BELLI_STEPS[] = {{"Title", 0}};
const STextKeyword CASUS_BELLI_VALUES[] = {
    {"GetName", 0}, {"GetOnAdd", 1}, {"GetOnSuccess", 2}, {"GetOnFail", 3}, {"GetOnReveseDemand", 4},
};

void CasusBelliStep(const void* object, CTextScopeContext& context, int32_t) {
    context.SetLandedTitleScope(static_cast<const CCasusBelli*>(object)->GetLandedTitle());
}

void CasusBelliValue(const void* object, std::string& out, int32_t value) {
    // The texts of being added, succeeding, failing and the reverse demand come with the wars' messages.
    if (value == 0) out += static_cast<const CCasusBelli*>(object)->GetName();
}

// ---- Event scopes ----

std::vector<STextKeyword> MakeEventKeywords(const SScopeTextName* names, int32_t count) {
    std::vector<STextKeyword> keywords;
    for (int32_t i = 0; i < count; ++i) keywords.push_back({names[i].name, names[i].index});
    return keywords;
}

void EventStep(const void* object, CTextScopeContext& context, int32_t value) {
    const SEventScopeTextSubject subject =
        EventScopeResolveSubScope(*static_cast<const CEventScope*>(object), value);
    switch (subject.kind) {
        case SEventScopeTextSubject::CHARACTER:
            context.SetCharacterScope(subject.character);
            break;
        case SEventScopeTextSubject::PROVINCE: {
            const CProvince* province = FindWorldProvince(subject.province);
            if (province) context.SetProvinceScope(province);
            break;
        }
        case SEventScopeTextSubject::TITLE:
            context.SetLandedTitleScope(subject.title);
            break;
        case SEventScopeTextSubject::SCOPE_OBJECT:
            context.SetEventScope(subject.scope);
            break;
        default:
            break;
    }
}

// GetFromRelation and GetPrevRelation are known names that write nothing.
void EventValue(const void*, std::string&, int32_t) {}

// ---- The global scope ----

const STextKeyword GLOBAL_STEPS[] = {{"ShogunClaimant", 0}};
const STextKeyword GLOBAL_VALUES[] = {{"GetDate", 0}, {"GetShogunateClaimMonths", 1}};

void GlobalStep(const void*, CTextScopeContext& context, int32_t) {
    const CWorldContext* world = GetWorldContext();
    const CCharacter* claimant = world ? world->GetClaimant() : nullptr;
    context.SetCharacterScope(claimant ? claimant : GetNullCharacter());
}

void GlobalValue(const void*, std::string& out, int32_t value) {
    if (value == 0)
        out += GetWorldDate().ToString();
    else
        out += std::to_string(NDefines::NCharacter::SHOGUNATE_CLAIM_MONTH);
}

struct STables {
    std::vector<STextKeyword> eventSteps;
    std::vector<STextKeyword> eventValues;
    STextScopeKindTable kinds[CTextScope::KIND_COUNT];

    STables() {
        int32_t count = 0;
        const SScopeTextName* steps = EventScopeSubScopeNames(count);
        eventSteps = MakeEventKeywords(steps, count);
        const SScopeTextName* values = EventScopeFunctionNames(count);
        eventValues = MakeEventKeywords(values, count);
        const STextScopeKindTable empty = {nullptr, 0, nullptr, nullptr, 0, nullptr};
        for (STextScopeKindTable& kind : kinds) kind = empty;
        kinds[CTextScope::CHARACTER] = {CHARACTER_STEPS,  Count(CHARACTER_STEPS),  CharacterStep,
                                        CHARACTER_VALUES, Count(CHARACTER_VALUES), CharacterValue};
        kinds[CTextScope::PROVINCE] = {PROVINCE_STEPS, Count(PROVINCE_STEPS), ProvinceStep,
                                       NAME_VALUES,    Count(NAME_VALUES),    ProvinceValue};
        kinds[CTextScope::LANDED_TITLE] = {
            nullptr, 0, nullptr, LANDED_TITLE_VALUES, Count(LANDED_TITLE_VALUES), LandedTitleValue};
        kinds[CTextScope::JOB_TITLE] = {nullptr,    0, nullptr, OFFICE_VALUES, Count(OFFICE_VALUES),
                                        OfficeValue};
        kinds[CTextScope::MINOR_TITLE] = kinds[CTextScope::JOB_TITLE];
        kinds[CTextScope::ACTION] = {ACTION_STEPS,  Count(ACTION_STEPS),  ActionStep,
                                     ACTION_VALUES, Count(ACTION_VALUES), ActionValue};
        kinds[CTextScope::CASUS_BELLI] = {CASUS_BELLI_STEPS,  Count(CASUS_BELLI_STEPS),  CasusBelliStep,
                                          CASUS_BELLI_VALUES, Count(CASUS_BELLI_VALUES), CasusBelliValue};
        kinds[CTextScope::EVENT_SCOPE] = {
            eventSteps.data(),  static_cast<int32_t>(eventSteps.size()),  EventStep,
            eventValues.data(), static_cast<int32_t>(eventValues.size()), EventValue};
        kinds[CTextScope::GLOBAL] = {GLOBAL_STEPS,  Count(GLOBAL_STEPS),  GlobalStep,
                                     GLOBAL_VALUES, Count(GLOBAL_VALUES), GlobalValue};
    }
};

}  // namespace

const STextScopeKindTable* GetTextScopeTables() {
    static const STables tables;
    return tables.kinds;
}
