// CCharacterInteraction: whether a proposal is possible for its two parties, and the requirement lines
// the interface shows for it (the same conditions, each with a met or failed mark).
#include <string>
#include <vector>

#include "brennagardlib/core/stringutils.h"
#include "brennagardlib/script/internationalizedtext.h"
#include "source/characters/character.h"
#include "source/characters/characterinteraction.h"
#include "source/characters/localisedtext.h"
#include "source/characters/textscopecontext.h"
#include "source/military/diplomaticrelation.h"

namespace {

bool g_allPossible = false;

// The party when its id names a character, else null.
CCharacter* Found(CCharacter* character) { return IsValidCharacter(character) ? character : nullptr; }

bool AtWar(const CCharacter& actor, const CCharacter& recipient) {
    const CDiplomaticRelation* relation = actor.GetRelationWith(&recipient);
    return relation && relation->HasWar();
}

// One requirement flag of the class: whether it applies, its line and whether it holds.
struct SRequirement {
    bool (CCharacterInteraction::*applies)() const;
    const char* line;
    bool (*holds)(const CCharacter& actor, const CCharacter& recipient);
};

// In the order of the requirement lines; the test takes them in its own order (IsPossible).
constexpr SRequirement REQUIREMENTS[] = {
    {&CCharacterInteraction::RequiresActorMasterOfRecipient, "INTERACTION_REQUIRES_ACTOR_MASTER_OF_RECIPIENT",
     [](const CCharacter& a, const CCharacter& r) { return r.IsVassalOf(&a); }},
    {&CCharacterInteraction::RequiresRecipientMasterOfActor, "INTERACTION_REQUIRES_RECIPIENT_MASTER_OF_ACTOR",
     [](const CCharacter& a, const CCharacter& r) { return a.IsVassalOf(&r); }},
    {&CCharacterInteraction::RequiresActorLiegeOfRecipient, "INTERACTION_REQUIRES_ACTOR_LIEGE_OF_RECIPIENT",
     [](const CCharacter& a, const CCharacter& r) { return r.GetLiege() == &a; }},
    {&CCharacterInteraction::RequiresRecipientLiegeOfActor, "INTERACTION_REQUIRES_RECIPIENT_LIEGE_OF_ACTOR",
     [](const CCharacter& a, const CCharacter& r) { return a.GetLiege() == &r; }},
    {&CCharacterInteraction::RequiresRecipientInCourt, "INTERACTION_REQUIRES_RECIPIENT_IN_COURT",
     [](const CCharacter& a, const CCharacter& r) { return r.GetHost() == &a; }},
    {&CCharacterInteraction::RequiresAtPeace, "INTERACTION_REQUIRES_AT_PEACE",
     [](const CCharacter& a, const CCharacter& r) { return !AtWar(a, r); }},
    {&CCharacterInteraction::RequiresAtWar, "INTERACTION_REQUIRES_AT_WAR",
     [](const CCharacter& a, const CCharacter& r) { return AtWar(a, r); }},
    {&CCharacterInteraction::RequiresIndependentActor, "INTERACTION_REQUIRES_INDEPENDENT_ACTOR",
     [](const CCharacter& a, const CCharacter&) { return a.GetLiege() == &a; }},
    {&CCharacterInteraction::RequiresIndependentRecipient, "INTERACTION_REQUIRES_INDEPENDENT_RECIPIENT",
     [](const CCharacter&, const CCharacter& r) { return r.GetLiege() == &r; }},
    {&CCharacterInteraction::RequiresRecipientInPrison, "INTERACTION_REQUIRES_IS_IN_PRISON",
     [](const CCharacter&, const CCharacter& r) { return r.IsPrisoner(); }},
    {&CCharacterInteraction::RequiresMaleRecipient, "INTERACTION_REQUIRES_MALE",
     [](const CCharacter&, const CCharacter& r) { return !r.IsFemale(); }},
};
constexpr size_t REQUIREMENT_COUNT = sizeof(REQUIREMENTS) / sizeof(REQUIREMENTS[0]);

// Whether the requirement of the index holds (or does not apply). A template per index, so that each
// requirement's class question is its own call site: the daily pass asks every waiting offer all of them,
// and one call site taking eleven targets in turn missed its prediction at nearly every call.
template <size_t INDEX>
bool Holds(const CCharacterInteraction& interaction, const CCharacter& actor, const CCharacter& recipient) {
    constexpr const SRequirement& requirement = REQUIREMENTS[INDEX];
    return !(interaction.*requirement.applies)() || requirement.holds(actor, recipient);
}

// The requirements of the indices, in the order given, stopping at the first that fails.
template <size_t... INDICES>
bool HoldAll(const CCharacterInteraction& interaction, const CCharacter& actor, const CCharacter& recipient) {
    return (Holds<INDICES>(interaction, actor, recipient) && ...);
}

// The test's order, by index in REQUIREMENTS: the relations and prison, then (after the costs) the male
// recipient and independence.
bool HoldRelations(const CCharacterInteraction& interaction, const CCharacter& actor,
                   const CCharacter& recipient) {
    return HoldAll<0, 1, 2, 3, 4, 5, 6, 9>(interaction, actor, recipient);
}
bool HoldLateSteps(const CCharacterInteraction& interaction, const CCharacter& actor,
                   const CCharacter& recipient) {
    return HoldAll<10, 7, 8>(interaction, actor, recipient);
}

void AddLine(std::string& lines, bool met, const std::string& text) {
    if (!lines.empty()) lines += "\n";
    lines += FormatConditionMark(met, "\xA7!") + text;
}

}  // namespace

bool IsAllInteractionsPossible() { return g_allPossible; }

void SetAllInteractionsPossible(bool on) { g_allPossible = on; }

bool CCharacterInteraction::IsPossible(bool flag) const {
    if (g_allPossible) return true;
    // The kind's own test comes first: it is the step that fails most often when the AI walks a court or
    // a list of vassals, while the steps below look the parties up by id and weigh the honour cost
    // through the actor's opinion of the recipient. Every step only asks, so the answer is the same in
    // any order; a missing party is the null character to the kind's test, never a null pointer.
    if (!IsPossibleForClass(flag)) return false;
    if (GetActorId() == GetNullCharacter()->GetId() || GetRecipientId() == GetNullCharacter()->GetId())
        return false;
    if (GetActorId() == GetRecipientId()) return false;
    CCharacter* actor = Found(GetActor());
    CCharacter* recipient = Found(GetRecipient());
    if (!actor || !recipient) return false;
    if (actor->IsRebel() || recipient->IsRebel()) return false;
    if (!actor->IsLiving() || !recipient->IsLiving()) return false;
    if (GetAnswer() == ANSWER_NEW && recipient->HasIncomingActionFrom(actor)) return false;
    if (!HoldRelations(*this, *actor, *recipient)) return false;
    if (GetAnswer() == ANSWER_NEW || IsAutoAccept()) {
        CFixedPoint money;
        GetMoneyCost(money, nullptr);
        if (money != CFixedPoint() && actor->GetWealth() < money) return false;
        CFixedPoint honor;
        GetHonorCost(honor, nullptr);
        if (!(actor->GetHonor() > honor)) return false;
    }
    return HoldLateSteps(*this, *actor, *recipient);
}

void CCharacterInteraction::GetRequirementTexts(std::string& lines, bool newOffer,
                                                std::string& description) const {
    lines.clear();
    description.clear();
    CCharacter* actor = Found(GetActor());
    CCharacter* recipient = Found(GetRecipient());
    if (!actor || !recipient) return;
    std::string text;
    if (actor == recipient) AddLine(text, false, LocalizeKey("INTERACTION_REQUIRES_NO_SELF"));
    if (actor->IsRebel() || recipient->IsRebel()) AddLine(text, false, LocalizeKey("INTERACTION_NO_REBEL"));
    if (newOffer && recipient->HasIncomingActionFrom(actor))
        AddLine(text, false, LocalizeKey("INTERACTION_REQUIRES_NO_OTHER_PROPOSALS"));
    for (size_t index = 0; index < REQUIREMENT_COUNT; ++index) {
        const SRequirement& requirement = REQUIREMENTS[index];
        if (!(this->*requirement.applies)()) continue;
        AddLine(text, requirement.holds(*actor, *recipient), LocalizeKey(requirement.line));
    }
    CFixedPoint money;
    GetMoneyCost(money, nullptr);
    if (money != CFixedPoint())
        AddLine(text, actor->GetWealth() >= money,
                MakeFromKeyWith1("INTERACTION_REQUIRES_MONEY", "COST", FixedToStringDecimals(money, 2)));
    CFixedPoint honor;
    std::string honorText;
    GetHonorCost(honor, &honorText);
    // The mark says what the test asks: an honour greater than the cost.
    if (honor > CFixedPoint()) AddLine(text, actor->GetHonor() > honor, honorText);
    std::string classText;
    std::vector<std::string> arguments;
    GetClassRequirementText(classText, newOffer, arguments);
    if (!classText.empty()) text += (text.empty() ? "" : "\n") + classText;
    CTextScopeContext context;
    context.Bind(CTextScope::ACTION, this);
    lines = context.Substitute(text);
    const std::string key = GetName() + "_DESC";
    switch (arguments.size() / 2) {
        case 0:
            description = LocalizeKey(key);
            break;
        case 1:
            description = MakeFromKeyWith1(key, arguments[0], arguments[1]);
            break;
        case 2:
            description = LocalizeKeyWithArgs(key, arguments[0], arguments[1], arguments[2], arguments[3]);
            break;
        default:
            description = MakeFromKeyWith3(key, arguments[0], arguments[1], arguments[2], arguments[3],
                                           arguments[4], arguments[5]);
    }
}
