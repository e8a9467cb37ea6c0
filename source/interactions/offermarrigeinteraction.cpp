// COfferMarrigeInteraction: the test, texts and acceptance of a marriage or betrothal offer.
#include "source/interactions/offermarrigeinteraction.h"

#include "brennagardlib/core/luadefines.h"
#include "brennagardlib/core/stringutils.h"
#include "brennagardlib/script/internationalizedtext.h"
#include "brennagardlib/script/keywords.h"
#include "source/characters/character.h"
#include "source/characters/localisedtext.h"
#include "source/characters/textscopecontext.h"
#include "source/interactions/interactiontext.h"

namespace {

// Decides whether two characters can be offered to each other, explains the conditions line by
// line and carries out an accepted offer. Actor and recipient conduct the deal, while the first
// and second character are the pair to be wed; the pair starts as actor and recipient and can be
// set to others, such as their children. CanMarryPair is the test of a pair that
// IsPossibleForClass and the texts build on. If either partner is under age when a function runs,
// the offer is treated as a betrothal, otherwise as a marriage.
bool IsUnderAge(const CCharacter* character) { return character->GetAge() < CCharacter::GetAdultAge(); }

// The pointers are compared first: most characters serve someone else, and the father's record then
// need not be read.
bool LivesAtFathersCourt(const CCharacter* character) {
    return character->GetEmployer() == character->GetFather() && IsValidCharacter(character->GetFather());
}

bool HasLivingBetrothed(const CCharacter* character) {
    const CCharacter* betrothed = character->GetBetrothed();
    // A betrothed who has died no longer stands in the way of a new offer.
    return IsValidCharacter(betrothed) && betrothed->IsLiving();
}

// A child who may be married off by his parent: no hostage, and serving that parent.
bool IsMarriageableChildOf(const CCharacter* child, const CCharacter* parent) {
    return !child->IsHostage() && child->GetEmployer() == parent;
}

// The spouse-count line of one partner: the limit is 1 for a woman or when the other is under age.
void AddSpouseLine(std::string& text, const CCharacter* partner, const CCharacter* other, bool betrothal) {
    const int32_t limit =
        partner->IsFemale() || IsUnderAge(other) ? 1 : NDefines::NCharacter::MAX_NUMBER_OF_MARRIAGES;
    // Strictly below, as the new spouse needs a place too. If the define were 3, a man with 2
    // living spouses could take an adult; for a partner under age his limit is 1 and the same man
    // fails.
    const bool met = partner->CountLivingSpouses() < limit;
    std::string line;
    if (betrothal) {
        line = MakeFromKeyWith1("INTERACTION_REQUIRES_NO_SPOUSE_BETROTHAL", "NAME", partner->GetFullName());
    } else if (partner->IsFemale()) {
        line = MakeFromKeyWith1("INTERACTION_REQUIRES_NO_OTHER_SPOUSE", "NAME", partner->GetFullName());
    } else {
        // Reached only for a man when both partners are of age, so the limit shown is the define.
        line = LocalizeKeyWithArgs("INTERACTION_REQUIRES_AT_MOST_SPOUSES", "NAME", partner->GetFullName(),
                                   "MAX", std::to_string(limit));
    }
    AddRequirementLine(text, met, line);
}

// Puts both names into the text in the order given, for conditions that concern the pair and not
// one partner.
std::string PairLine(const char* key, const CCharacter* a, const CCharacter* b) {
    return LocalizeKeyWithArgs(key, "NAME1", a->GetFullName(), "NAME2", b->GetFullName());
}

}  // namespace

COfferMarrigeInteraction::COfferMarrigeInteraction(CCharacter* actor, CCharacter* recipient)
    : CMarriageInteraction(actor, recipient) {
    // Without a further choice the offer is for the two themselves.
    SetFirstCharacter(actor);
    SetSecondCharacter(recipient);
}

int COfferMarrigeInteraction::GetType() const { return TOKEN_OFFER_MARRIGE_INTERACTION; }

// Also resets the first partner, so a pair of other characters has to be chosen after the actor
// and recipient are set, or the choice is lost.
void COfferMarrigeInteraction::SetActor(CCharacter* actor) {
    CMarriageInteraction::SetActor(actor);
    SetFirstCharacter(actor);
}

void COfferMarrigeInteraction::SetRecipient(CCharacter* recipient) {
    CMarriageInteraction::SetRecipient(recipient);
    SetSecondCharacter(recipient);
}

// Accepts null or invalid characters and answers false for them, so a pair that is not chosen yet
// can be passed in.
bool COfferMarrigeInteraction::CanMarryPair(const CCharacter* a, const CCharacter* b) {
    return IsValidCharacter(a) && IsValidCharacter(b) && a->CanMarry(b);
}

bool COfferMarrigeInteraction::RulesOutRecipient(const CCharacter* recipient) {
    // Looks at the recipient alone, before there is a pair to judge; the switch that makes all
    // interactions possible lifts the bar.
    return LivesAtFathersCourt(recipient) && !IsAllInteractionsPossible();
}

bool COfferMarrigeInteraction::CanArrangeAnyMarriage(const CCharacter* actor,
                                                     const CCharacter* recipient) const {
    // Arranging for children is open only between two men.
    if (actor->IsFemale() || recipient->IsFemale()) return false;
    for (const CCharacter* child : actor->GetChildren()) {
        if (!IsMarriageableChildOf(child, actor)) continue;
        // The child is tried with the recipient himself first, then with each of his marriageable
        // children. The search stops at the first pair that can marry, so the worst case is the
        // product of the two numbers of children.
        if (CanMarryPair(recipient, child)) return true;
        for (const CCharacter* other : recipient->GetChildren()) {
            if (IsMarriageableChildOf(other, recipient) && CanMarryPair(child, other)) return true;
        }
    }
    // The remaining combination, the actor himself with a child of the recipient. Actor with
    // recipient is not tried here, so a false answer says nothing about those two.
    for (const CCharacter* other : recipient->GetChildren()) {
        if (IsMarriageableChildOf(other, recipient) && CanMarryPair(actor, other)) return true;
    }
    return false;
}

bool COfferMarrigeInteraction::IsPossibleForClass(bool general) const {
    const CCharacter* actor = GetActor();
    const CCharacter* recipient = GetRecipient();
    // Someone serving at his father's court cannot deal for himself, whichever pair is chosen, so
    // this comes before the pair is looked at.
    if (LivesAtFathersCourt(actor) || LivesAtFathersCourt(recipient)) return false;
    const bool chosen = CanMarryPair(GetFirstCharacter(), GetSecondCharacter());
    // The strict question accepts only the chosen pair. The general one also accepts a pair that
    // cannot marry, provided some other match between the two families could be arranged.
    if (!general || chosen) return chosen;
    return CanArrangeAnyMarriage(actor, recipient);
}

std::string COfferMarrigeInteraction::GetFullText() const {
    const CCharacter* a = GetFirstCharacter();
    const CCharacter* b = GetSecondCharacter();
    CTextScopeContext context;
    // The action has to be bound before Substitute runs, so that the text can refer to this offer.
    context.Bind(CTextScope::ACTION, this);
    std::string text = context.Substitute(
        LocalizeKey(IsUnderAge(a) || IsUnderAge(b) ? "OFFER_BETROTHAL_FULL" : "OFFER_MARRIAGE_FULL"));
    // The offer text is kept and the warning added on a line of its own, so the player still sees
    // which pair he has chosen.
    if (!CanMarryPair(a, b)) text += "\n" + LocalizeKey("INVALID_MARRIAGE");
    return text;
}

void COfferMarrigeInteraction::GetClassRequirementText(std::string& text, bool,
                                                       std::vector<std::string>& arguments) const {
    // Both outputs are emptied first, so an incomplete pair returns no lines and not those of an
    // earlier call.
    text.clear();
    arguments.clear();
    const CCharacter* a = GetFirstCharacter();
    const CCharacter* b = GetSecondCharacter();
    if (!IsValidCharacter(a) || !IsValidCharacter(b)) return;
    const CCharacter* actor = GetActor();
    const CCharacter* recipient = GetRecipient();
    const bool betrothal = IsUnderAge(a) || IsUnderAge(b);
    AddRequirementLine(text, a->IsFemale() != b->IsFemale(),
                       PairLine("INTERACTION_REQUIRES_DIFFERENT_GENDER", a, b));
    // Called once each way, because the limit depends on both: the partner's sex and the other's
    // age.
    AddSpouseLine(text, a, b, betrothal);
    AddSpouseLine(text, b, a, betrothal);
    AddRequirementLine(text, !LivesAtFathersCourt(actor) && !LivesAtFathersCourt(recipient),
                       LocalizeKey("INTERACTION_REQUIRES_NOT_IN_FATHERS_COURT"));
    AddRequirementLine(text, !HasLivingBetrothed(a) && !HasLivingBetrothed(b),
                       LocalizeKey("INTERACTION_REQUIRES_NOT_BETROTHAL"));
    // The recipient must either serve the actor and also be staying with him, or hold titles. A
    // courtier of the actor who is hosted elsewhere and has no title fails.
    AddRequirementLine(
        text,
        (recipient->GetEmployer() == actor && recipient->GetHost() == actor) || recipient->HoldsTitles(),
        LocalizeKey("INTERACTION_REQUIRES_COURT_OR_RULER"));
    AddRequirementLine(text, !a->IsSiblingOf(b), PairLine("INTERACTION_REQUIRES_NOT_SIBLINGS", a, b));
    AddRequirementLine(text, !a->IsCloseKin(b, true, false),
                       PairLine("INTERACTION_REQUIRES_NOT_OFFSPRING", a, b));
    // Left out when the chosen pair can marry. Otherwise it tells whether another match could be
    // arranged: met if so, unmet if the two have nothing to offer each other.
    if (!IsPossibleForClass(false))
        AddRequirementLine(text, IsPossibleForClass(true),
                           LocalizeKey("INTERACTION_REQUIRES_ARRANGE_MARRIAGE"));
}

void COfferMarrigeInteraction::OnAccept(CTextParameterList&) {
    CCharacter* a = GetFirstCharacter();
    CCharacter* b = GetSecondCharacter();
    if (!IsValidCharacter(a) || !IsValidCharacter(b)) return;
    // Age is judged on acceptance, so a partner who has come of age since the offer was made is
    // married at once.
    if (IsUnderAge(a) || IsUnderAge(b)) {
        // Each valid father gains the honour; a missing one is skipped without holding up the
        // betrothal.
        for (CCharacter* father : {a->GetFather(), b->GetFather()}) {
            if (IsValidCharacter(father)) father->AddHonor(NDefines::NDiplomacy::BETROTHAL_HONOR);
        }
        a->SetBetrothal(b);
        return;
    }
    // The first marriage of both partners honours the groom and the bride's father. (Granting it only
    // when both already had a living spouse, a case the spouse limits all but rule out, never gave it.)
    if (!IsValidCharacter(a->GetCurrentSpouse()) && !IsValidCharacter(b->GetCurrentSpouse())) {
        // The pair can come in either order, so the roles are taken from the sex of a. The
        // requirement of different sexes makes one test enough.
        CCharacter* groom = a->IsFemale() ? b : a;
        CCharacter* bride = a->IsFemale() ? a : b;
        groom->AddHonor(NDefines::NDiplomacy::FIRST_MARRIAGE_HONOR);
        if (IsValidCharacter(bride->GetFather()))
            bride->GetFather()->AddHonor(NDefines::NDiplomacy::FIRST_MARRIAGE_HONOR);
    }
    a->Marry(b);
}
